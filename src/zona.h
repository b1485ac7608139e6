// Le zone di memoria grandi su cui la memoria dei registri ritaglia i suoi blocchi:
// una scelta per sistema (zona-posix.cpp, zona-malloc.cpp), fatta dalla compilazione.
#ifndef ZONA_H
#define ZONA_H

#include <cstddef>
#include <cstdint>

// I byte di una zona e il suo allineamento: dove il sistema le dà, pagine grandi.
constexpr std::size_t misuraZona = std::size_t{2} << 20;

// Una zona di byte (un multiplo di misuraZona), allineata almeno quanto
// std::max_align_t; nullptr se il sistema non ha memoria.
void *PrendiZona(std::size_t byte);

// Multiplo è una potenza di due, come ogni allineamento: nessuna divisione.
inline std::size_t Arrotonda(std::size_t byte, std::size_t multiplo)
{
    return (byte + multiplo - 1) & ~(multiplo - 1);
}

// I byte da saltare perché l'indirizzo sia un multiplo di allineamento.
inline std::size_t Scarto(const char *indirizzo, std::size_t allineamento)
{
    const auto numero = reinterpret_cast<std::uintptr_t>(indirizzo);
    return Arrotonda(numero, allineamento) - numero;
}

#endif
