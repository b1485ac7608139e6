// La memoria dei due registri: blocchi ritagliati in ordine da zone grandi, prese dal
// sistema e mai rese prima della fine del programma.
//
// I registri crescono soltanto e non tolgono nulla: ogni corso costa così i soli byte
// del suo nodo, e le pagine arrivano dal sistema a blocchi di 2 MiB già pronti
// (pagine grandi, dove il sistema le concede) invece che una alla volta, al primo
// accesso. Con i nodi presi uno a uno da operator new, le interruzioni di pagina e il
// tempo erano molte volte tanti (doc/prestazioni.md, "Dove va il tempo, e che cosa lo ha
// ridotto"). Le zone tornano al sistema con il programma: così nessun ordine
// fra la loro fine e quella dei registri, che le usano fino all'ultimo, può sbagliare.
#include <cstdlib>
#include <new>

#include "allocatoreregistri.h"
#include "zona.h"

namespace
{

char *libero = nullptr; // il resto della zona corrente
std::size_t restanti = 0;

// Una zona nuova dal sistema. Come operator new: senza memoria decide il gestore
// installato, se c'è.
char *NuovaZona(std::size_t byte)
{
    void *zona;
    while ((zona = PrendiZona(byte)) == nullptr) {
        const std::new_handler gestore = std::get_new_handler();
        if (gestore == nullptr) {
            // Senza eccezioni (WASI) il programma finisce qui: operator new della
            // libc++ di WASI, senza gestore, darebbe un puntatore nullo, e in
            // WebAssembly l'indirizzo 0 è memoria che si può scrivere.
#if defined(__cpp_exceptions)
            throw std::bad_alloc();
#else
            std::abort();
#endif
        }
        gestore();
    }
    return static_cast<char *>(zona);
}

} // namespace

void *PrendiBlocco(std::size_t byte, std::size_t allineamento)
{
    // Un blocco grande (l'array dei codici) ha una zona tutta sua.
    if (byte > misuraZona / 4)
        return NuovaZona(Arrotonda(byte, misuraZona));
    std::size_t scarto = Scarto(libero, allineamento);
    if (libero == nullptr || scarto + byte > restanti) {
        libero = NuovaZona(misuraZona);
        restanti = misuraZona;
        scarto = 0;
    }
    void *blocco = libero + scarto;
    libero += scarto + byte;
    restanti -= scarto + byte;
    return blocco;
}

// Nulla viene tolto dai registri: la memoria torna al sistema tutta insieme alla fine.
void RendiBlocco(void *, std::size_t) noexcept {}
