#include "memoriaregistri.h"

#include <new>

#include "zona.h"

namespace
{

constexpr std::size_t intestazione = 2 * alignof(std::max_align_t); // vedi testazona

} // namespace

// In testa a ogni zona presa dal sistema.
struct memoriaregistri::testazona {
    testazona *seguente;
    std::size_t byte;
};

char *memoriaregistri::NuovaZona(std::size_t byte)
{
    static_assert(sizeof(testazona) <= intestazione);
    void *zona;
    // Come operator new: senza memoria decide il gestore installato, se c'è.
    while ((zona = PrendiZona(byte)) == nullptr) {
        const std::new_handler gestore = std::get_new_handler();
        if (gestore == nullptr)
            throw std::bad_alloc();
        gestore();
    }
    zone = new (zona) testazona{zone, byte};
    return reinterpret_cast<char *>(zone) + intestazione;
}

memoriaregistri::~memoriaregistri()
{
    while (zone != nullptr) {
        testazona *questa = zone;
        zone = questa->seguente;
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
