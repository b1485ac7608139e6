// La memoria del modulo WebAssembly per l'allocatore della libreria C (WASI): sbrk
// al posto di quello della wasi-libc.
//
// Quello della wasi-libc comincia lo heap dove finisce la memoria che il modulo ha
// alla prima allocazione, e la memoria che c'è già resta inusata. Questo lo comincia
// a __heap_base, subito dopo i dati e la pila, e chiede altra memoria (memory.grow)
// solo quando quella che c'è è finita: così la memoria che chi ospita il modulo ha già
// fatto crescere, e toccato, prima di _start serve ai registri. Il primo accesso a una
// pagina di memoria costa (una macchina virtuale lo fa pagare caro: a un milione di
// corsi, la metà del tempo del programma), e la pagina web lo paga prima che arrivi il
// catalogo (web/wasi.js).
#include <cerrno>
#include <cstddef>
#include <cstdint>

extern "C" {
extern char __heap_base; // dal collegatore: la fine dei dati e della pila

void *sbrk(std::intptr_t incremento);
}

namespace
{

constexpr std::uintptr_t paginaWasm = 65536;

std::uintptr_t limite = reinterpret_cast<std::uintptr_t>(&__heap_base);

} // namespace

// Come sbrk di POSIX, ma senza restituire memoria: WebAssembly non la toglie al modulo.
void *sbrk(std::intptr_t incremento)
{
    const std::uintptr_t vecchio = limite;
    if (incremento < 0) {
        errno = EINVAL;
        return reinterpret_cast<void *>(-1);
    }
    const auto byte = static_cast<std::uintptr_t>(incremento);
    if (byte > UINTPTR_MAX - vecchio) {
        errno = ENOMEM;
        return reinterpret_cast<void *>(-1);
    }
    // La fine della memoria e quella chiesta in 64 bit: con 65536 pagine, i 4 GiB che
    // un modulo a 32 bit può avere, in 32 bit la fine sarebbe 0, e ogni richiesta
    // vorrebbe pagine che non ci sono anche dove la memoria basta.
    const std::uint64_t fine = std::uint64_t{__builtin_wasm_memory_size(0)} * paginaWasm;
    const std::uint64_t chiesta = std::uint64_t{vecchio} + byte;
    if (chiesta > fine) {
        const auto pagine = static_cast<std::size_t>((chiesta - fine + paginaWasm - 1) / paginaWasm);
        if (__builtin_wasm_memory_grow(0, pagine) == SIZE_MAX) {
            errno = ENOMEM;
            return reinterpret_cast<void *>(-1);
        }
    }
    limite = vecchio + byte;
    return reinterpret_cast<void *>(vecchio);
}
