// Una sessione intera nello stesso processo, con ingresso e uscita in memoria.
#ifndef NELPROCESSO_H
#define NELPROCESSO_H

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct CanaleNelProcesso {
    std::string_view ingresso;
    std::size_t pezzo = 1 << 16; // byte al più per lettura, come da una pipe lenta
    int erroreLettura = 0;       // se non nullo, l'errno della prima lettura dopo l'ingresso, poi la fine
    std::size_t capienzaUscita = std::numeric_limits<std::size_t>::max(); // oltre: ENOSPC
    bool terminale = false; // l'uscita si presenta come un terminale
};

struct EsitoNelProcesso {
    std::string uscita;
    std::vector<std::string> scritture; // l'uscita come è arrivata, una scrittura per elemento
    std::string rifiutata;              // i byte della scrittura che non ha trovato spazio
    std::string errori;
    std::string restoIngresso; // ciò che un altro lettore troverebbe ancora dopo il programma
    bool riuscita = false;
};

EsitoNelProcesso EseguiNelProcesso(const CanaleNelProcesso &canale);

#endif
