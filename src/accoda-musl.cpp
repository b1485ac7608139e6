// Con musl, che copia pochi byte lentamente: la misura nuova prima, poi la copia del
// programma. A un milione di corsi, con la copia della libreria C++ il programma
// statico con musl ci metteva 1,7 volte il tempo di quello con glibc.
#include "copia.h"

void AccodaByte(std::string &testo, const char *da, std::size_t quanti)
{
    const std::size_t prima = testo.size();
    testo.resize(prima + quanti);
    CopiaBreve(&testo[prima], da, quanti);
}
