// Le zone su Windows, dall'allocatore della libreria C: il sistema non ha pagine da
// mappare come su POSIX, e l'allocatore prende comunque dal sistema intere le zone grandi.
#include "zona.h"

#include <cstdlib>

void *PrendiZona(std::size_t byte) { return std::malloc(byte); }
