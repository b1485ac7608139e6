// Il programma: i due registri e le tre fasi, in quest'ordine.
#include <cstdlib>
#include <new>

#include "codicicorsi.h"
#include "console.h"
#include "memoriaregistri.h"

// Creati in quest'ordine e distrutti all'inverso, codici per primo; la memoria
// dei loro nodi è creata prima di entrambi e rilasciata dopo.
static memoriaregistri memoria;
std::pmr::list<corso> daticorsi(&memoria);
std::pmr::vector<std::string> codici(&memoria);

namespace
{

// Chiamata da ogni allocazione che non trova memoria, al posto di un'eccezione che
// a sua volta potrebbe non trovarne: ciò che l'uscita aspetta esce per primo, la
// riga dell'errore per ultima, e nulla di tutto questo alloca.
[[noreturn]] void MemoriaEsaurita()
{
    ChiudiConsole();
    SegnalaErrore("memoria esaurita", 0);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main()
{
    std::set_new_handler(MemoriaEsaurita);
    CaricaCorsi();
    // Un solo blocco della misura giusta: niente copie intermedie durante la crescita.
    codici.reserve(daticorsi.size());
    for (const corso &c : daticorsi)
        CreaCodice(c);
    VisualizzaCodici();
    return ChiudiConsole() ? EXIT_SUCCESS : EXIT_FAILURE;
}
