// Con musl, che copia pochi byte lentamente: la misura nuova prima, poi la copia del
// programma. Con la copia della libreria C++ (e il memcpy di musl) il programma era
// molto più lento (doc/prestazioni.md, "Il programma statico con musl").
#include "copia.h"

void AccodaByte(std::string &testo, const char *da, std::size_t quanti)
{
    const std::size_t prima = testo.size();
    testo.resize(prima + quanti);
    CopiaBreve(&testo[prima], da, quanti);
}
