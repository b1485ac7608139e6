// L'allocatore dei due registri: senza stato, chiede i blocchi alla memoria dei
// registri (memoriaregistri.cpp). È un allocatore del C++11 scritto tutto qui, e
// non ha bisogno di nulla che stia nel binario della libreria C++: così il
// programma si collega anche alle librerie che non hanno std::pmr (libc++ prima
// della 16, quella di macOS prima della 14).
#ifndef ALLOCATOREREGISTRI_H
#define ALLOCATOREREGISTRI_H

#include <cstddef>

// Un blocco di byte allineato come chiesto (al più come std::max_align_t); senza
// memoria decide il gestore di std::set_new_handler, come per operator new. Il
// programma li ritaglia dalle sue zone (memoriaregistri.cpp); le prove nello stesso processo li
// prendono dall'allocatore comune, e lì RendiBlocco li libera.
void *PrendiBlocco(std::size_t byte, std::size_t allineamento);
void RendiBlocco(void *blocco, std::size_t byte) noexcept;

template <typename T> struct allocatoreregistri {
    static_assert(alignof(T) <= alignof(std::max_align_t), "blocchi allineati al più come max_align_t");
    using value_type = T;

    allocatoreregistri() = default;
    // Implicito, come i requisiti degli allocatori vogliono la conversione fra tipi.
    // cppcheck-suppress noExplicitConstructor
    template <typename U> allocatoreregistri(const allocatoreregistri<U> &) noexcept {}

    // I contenitori non chiedono mai più di max_size() elementi (quello predefinito di
    // std::allocator_traits): il prodotto non trabocca.
    T *allocate(std::size_t quanti) { return static_cast<T *>(PrendiBlocco(quanti * sizeof(T), alignof(T))); }

    void deallocate(T *blocco, std::size_t quanti) noexcept { RendiBlocco(blocco, quanti * sizeof(T)); }
};

template <typename T, typename U>
bool operator==(const allocatoreregistri<T> &, const allocatoreregistri<U> &) noexcept
{
    return true;
}

template <typename T, typename U>
bool operator!=(const allocatoreregistri<T> &, const allocatoreregistri<U> &) noexcept
{
    return false;
}

#endif
