// Il programma: i due registri e le tre fasi, in quest'ordine.
#include <cstdlib>
#include <new>

#include "codicicorsi.h"
#include "console.h"
#include "sistema.h"

// I nodi e l'array dei registri vengono dalle zone di memoriaregistri.cpp, che non
// tornano al sistema prima della fine del programma.
std::list<corso, allocatoreregistri<corso>> daticorsi;
std::vector<std::string, allocatoreregistri<std::string>> codici;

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
    CaricaCorsi();
    // Da un ingresso che non si legge a parole non viene nessun corso, e nessun elenco.
    if (!IngressoInUtf16()) {
        // Un solo blocco della misura giusta: niente copie intermedie durante la crescita.
        codici.reserve(daticorsi.size());
        for (const corso &c : daticorsi)
            CreaCodice(c);
        VisualizzaCodici();
    }
    const bool riuscita = ChiudiConsole();
    TrattieniFinestra();
    return riuscita ? EXIT_SUCCESS : EXIT_FAILURE;
}
