#include "memoriaregistri.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace
{

constexpr std::size_t paginaGrande = std::size_t{2} << 20;

constexpr std::size_t intestazione = 2 * alignof(std::max_align_t); // vedi mappatura

std::size_t Arrotonda(std::size_t byte, std::size_t multiplo)
{
    return (byte + multiplo - 1) / multiplo * multiplo;
}

// I byte da saltare perché l'indirizzo sia un multiplo di allineamento.
std::size_t Scarto(const char *indirizzo, std::size_t allineamento)
{
    const auto numero = reinterpret_cast<std::uintptr_t>(indirizzo);
    return Arrotonda(numero, allineamento) - numero;
}

// Una zona allineata a 2 MiB, così che il sistema possa darla a pagine grandi, e
// già popolata: una chiamata sola invece di un'interruzione per pagina.
void *Mappa(std::size_t byte)
{
    const std::size_t conMargine = byte + paginaGrande;
    void *zona = mmap(nullptr, conMargine, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zona == MAP_FAILED)
        throw std::bad_alloc();
    auto *inizio = static_cast<char *>(zona);
    char *allineato = inizio + Scarto(inizio, paginaGrande);
    if (allineato > inizio)
        munmap(inizio, static_cast<std::size_t>(allineato - inizio));
    munmap(allineato + byte, static_cast<std::size_t>(inizio + conMargine - (allineato + byte)));
    madvise(allineato, byte, MADV_HUGEPAGE);
    madvise(allineato, byte, MADV_POPULATE_WRITE); // dove non c'è, le pagine arrivano al primo accesso
    return allineato;
}

} // namespace

// In testa a ogni zona presa dal sistema.
struct memoriaregistri::mappatura {
    mappatura *seguente;
    std::size_t byte;
};

char *memoriaregistri::NuovaZona(std::size_t byte)
{
    static_assert(sizeof(mappatura) <= intestazione);
    mappature = new (Mappa(byte)) mappatura{mappature, byte};
    return reinterpret_cast<char *>(mappature) + intestazione;
}

memoriaregistri::~memoriaregistri()
{
    while (mappature != nullptr) {
        mappatura *questa = mappature;
        mappature = questa->seguente;
        munmap(questa, questa->byte);
    }
}

void *memoriaregistri::do_allocate(std::size_t byte, std::size_t allineamento)
{
    // Un blocco grande (l'array dei codici) ha una zona tutta sua.
    if (byte > paginaGrande / 4)
        return NuovaZona(Arrotonda(intestazione + byte, paginaGrande));
    std::size_t scarto = Scarto(libero, allineamento);
    if (libero == nullptr || scarto + byte > restanti) {
        libero = NuovaZona(paginaGrande);
        restanti = paginaGrande - intestazione;
        scarto = 0;
    }
    void *blocco = libero + scarto;
    libero += scarto + byte;
    restanti -= scarto + byte;
    return blocco;
}

// Nulla viene tolto dai registri: la memoria torna al sistema tutta insieme alla fine.
void memoriaregistri::do_deallocate(void *, std::size_t, std::size_t) {}

bool memoriaregistri::do_is_equal(const std::pmr::memory_resource &altra) const noexcept
{
    return this == &altra;
}
