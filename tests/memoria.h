// Una sessione intera nello stesso processo, con ingresso e uscita in memoria:
// l'ingresso arriva a pezzi della misura data, come da una pipe lenta.
#ifndef MEMORIA_H
#define MEMORIA_H

#include <cstddef>
#include <string>
#include <string_view>

struct EsitoInMemoria {
    std::string uscita;
    std::string errori;
    bool riuscita = false;
};

// erroreDopo: se non nullo, la lettura fallisce con questo errno a ingresso esaurito
// invece di trovarne la fine.
EsitoInMemoria EseguiInMemoria(std::string_view ingresso, std::size_t pezzo, int erroreDopo = 0);

#endif
