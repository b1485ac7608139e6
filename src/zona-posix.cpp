// Zone mappate dal sistema, allineate a 2 MiB perché possano andare a pagine grandi,
// e già popolate: una chiamata sola invece di un'interruzione per pagina.
#include "zona.h"

#include <cerrno>
#include <sys/mman.h>

#if !defined(MAP_ANONYMOUS) && defined(MAP_ANON)
#define MAP_ANONYMOUS MAP_ANON
#endif

void *PrendiZona(std::size_t byte)
{
    const std::size_t conMargine = byte + misuraZona;
    void *zona = mmap(nullptr, conMargine, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (zona == MAP_FAILED)
        return nullptr;
    auto *inizio = static_cast<char *>(zona);
    char *allineato = inizio + Scarto(inizio, misuraZona);
    if (allineato > inizio)
        munmap(inizio, static_cast<std::size_t>(allineato - inizio));
    munmap(allineato + byte, static_cast<std::size_t>(inizio + conMargine - (allineato + byte)));
    // Consigli propri di Linux: dove mancano, o il sistema non li conosce (EINVAL), le
    // pagine arrivano al primo accesso.
#ifdef MADV_HUGEPAGE
    madvise(allineato, byte, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // Pagine che non si possono avere ora (per esempio oltre il limite di memoria del
    // gruppo di processi) al primo accesso farebbero terminare il programma dal sistema:
    // allora la zona non c'è, e la memoria esaurita si dice.
    if (madvise(allineato, byte, MADV_POPULATE_WRITE) != 0 && errno == ENOMEM) {
        munmap(allineato, byte);
        return nullptr;
    }
#endif
    return allineato;
}
