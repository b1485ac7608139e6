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

int main()
{
    try {
        CaricaCorsi();
        // Un solo blocco della misura giusta: niente copie intermedie durante la crescita.
        codici.reserve(daticorsi.size());
        for (const corso &c : daticorsi)
            CreaCodice(c);
        VisualizzaCodici();
    } catch (const std::bad_alloc &) {
        SegnalaErrore("memoria esaurita", 0);
        ChiudiConsole();
        return EXIT_FAILURE;
    }
    return ChiudiConsole() ? EXIT_SUCCESS : EXIT_FAILURE;
}
