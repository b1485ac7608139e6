// La memoria dei due registri: blocchi grandi presi dal sistema e dati via in ordine.
#ifndef MEMORIAREGISTRI_H
#define MEMORIAREGISTRI_H

#include <cstddef>

// I registri crescono soltanto e vengono rilasciati tutti insieme alla fine: ogni
// corso costa così i soli byte del suo nodo, e le pagine arrivano dal sistema a
// blocchi di 2 MiB già pronti (pagine grandi, dove il sistema le concede) invece
// che una alla volta, al primo accesso. Con i nodi presi uno a uno da operator new,
// un milione di corsi costava 31356 interruzioni di pagina invece di 164, e da 4 a 5
// volte il tempo (bench/misura, g++ 12 su Linux). Rende tutto al sistema quando è
// distrutta.
class memoriaregistri
{
  public:
    memoriaregistri() = default;
    memoriaregistri(const memoriaregistri &) = delete;
    memoriaregistri &operator=(const memoriaregistri &) = delete;
    ~memoriaregistri();

    // Un blocco allineato come chiesto; senza memoria decide il gestore di
    // std::set_new_handler, come per operator new, o std::bad_alloc.
    void *Prendi(std::size_t byte, std::size_t allineamento);

  private:
    struct testazona;

    // Una zona nuova dal sistema, tenuta per il rilascio; il suo primo byte utile.
    char *NuovaZona(std::size_t byte);

    testazona *zone = nullptr; // la più recente, e da lei tutte, per rilasciarle alla fine
    char *libero = nullptr;    // il resto del blocco corrente
    std::size_t restanti = 0;
};

#endif
