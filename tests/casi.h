// Sessioni complete: ciò che l'utente manda e ciò che il programma deve scrivere.
#ifndef CASI_H
#define CASI_H

#include <ostream>
#include <string>
#include <vector>

struct Caso {
    const char *nome;
    std::string ingresso;
    std::string uscita;
};

extern const std::vector<Caso> casi;

inline void PrintTo(const Caso &caso, std::ostream *flusso) { *flusso << caso.nome; }

#endif
