// Il programma: i due registri e le tre fasi, in quest'ordine.
#include <cstdlib>
#include <new>

#include "codicicorsi.h"
#include "console.h"
#include "memoriaregistri.h"
#include "sistema.h"

// Creati in quest'ordine e distrutti all'inverso, codici per primo; la memoria
// dei loro nodi è creata prima di entrambi e rilasciata dopo. L'ordine è certo
// solo dentro un file: per questo la memoria sta qui, accanto ai registri.
static memoriaregistri memoria;
std::list<corso, allocatoreregistri<corso>> daticorsi;
std::vector<std::string, allocatoreregistri<std::string>> codici;

void *PrendiBlocco(std::size_t byte, std::size_t allineamento) { return memoria.Prendi(byte, allineamento); }

// Nulla viene tolto dai registri: la memoria torna al sistema tutta insieme alla fine.
void RendiBlocco(void *, std::size_t) noexcept {}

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
