// Con musl, che copia pochi byte lentamente: la misura nuova prima, poi la copia del
// programma. A un milione di corsi, con la copia della libreria C++ (e il memcpy di
// musl) il programma ci metteva 1,9 volte il tempo con l'uscita su file.
#include "copia.h"

void AccodaByte(std::string &testo, const char *da, std::size_t quanti)
{
    const std::size_t prima = testo.size();
    testo.resize(prima + quanti);
    CopiaBreve(&testo[prima], da, quanti);
}
