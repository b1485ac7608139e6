// Il programma: una sessione, poi la finestra trattenuta dove serve.
#include <cstdlib>
#include <new>

#include "codicicorsi.h"
#include "console.h"
#include "sistema.h"

namespace
{

// Chiamata da ogni allocazione che non trova memoria, al posto di un'eccezione che
// a sua volta potrebbe non trovarne: ciò che l'uscita aspetta esce per primo, poi
// le righe degli errori nell'ordine in cui sono capitati, e nulla di tutto questo alloca.
[[noreturn]] void MemoriaEsaurita()
{
    ChiudiConsole("memoria esaurita");
    TrattieniFinestra();
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main()
{
    std::set_new_handler(MemoriaEsaurita);
    const bool riuscita = EseguiSessione();
    TrattieniFinestra();
    return riuscita ? EXIT_SUCCESS : EXIT_FAILURE;
}
