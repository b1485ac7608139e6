// Le zone dall'allocatore della libreria C, dove il sistema non ha pagine da mappare
// come su POSIX: Windows, il cui allocatore prende comunque dal sistema intere le
// zone grandi, e WASI, dove la memoria del modulo cresce solo dalla sua fine.
#include "zona.h"

#include <cstdlib>

void *PrendiZona(std::size_t byte) { return std::malloc(byte); }
