#include "memoriaregistri.h"

#include <new>

#include "zona.h"

namespace
{

constexpr std::size_t intestazione = 2 * alignof(std::max_align_t); // vedi mappatura

} // namespace

// In testa a ogni zona presa dal sistema.
struct memoriaregistri::mappatura {
    mappatura *seguente;
    std::size_t byte;
};

char *memoriaregistri::NuovaZona(std::size_t byte)
{
    static_assert(sizeof(mappatura) <= intestazione);
    void *zona;
    // Come operator new: senza memoria decide il gestore installato, se c'è.
    while ((zona = PrendiZona(byte)) == nullptr) {
        const std::new_handler gestore = std::get_new_handler();
        if (gestore == nullptr)
            throw std::bad_alloc();
        gestore();
    }
    mappature = new (zona) mappatura{mappature, byte};
    return reinterpret_cast<char *>(mappature) + intestazione;
}

memoriaregistri::~memoriaregistri()
{
    while (mappature != nullptr) {
        mappatura *questa = mappature;
        mappature = questa->seguente;
        RendiZona(questa, questa->byte);
    }
}

void *memoriaregistri::Prendi(std::size_t byte, std::size_t allineamento)
{
    // Un blocco grande (l'array dei codici) ha una zona tutta sua.
    if (byte > misuraZona / 4)
        return NuovaZona(Arrotonda(intestazione + byte, misuraZona));
    std::size_t scarto = Scarto(libero, allineamento);
    if (libero == nullptr || scarto + byte > restanti) {
        libero = NuovaZona(misuraZona);
        restanti = misuraZona - intestazione;
        scarto = 0;
    }
    void *blocco = libero + scarto;
    libero += scarto + byte;
    restanti -= scarto + byte;
    return blocco;
}
