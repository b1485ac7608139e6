// Zone dall'allocatore della libreria C, dove il sistema non ha pagine da mappare
// come su POSIX: le zone grandi le prende comunque dal sistema intere.
#include "zona.h"

#include <cstdlib>

void *PrendiZona(std::size_t byte) { return std::malloc(byte); }

void RendiZona(void *zona, std::size_t) { std::free(zona); }
