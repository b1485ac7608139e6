// Dove il memcpy della libreria C è veloce anche su pochi byte (glibc, macOS, Windows).
#include "copia.h"

void AccodaByte(std::string &testo, const char *da, std::size_t quanti) { testo.append(da, quanti); }
