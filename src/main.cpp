// Il programma: i due registri e le tre fasi, in quest'ordine.
#include <cstdlib>
#include <new>

#include "codicicorsi.h"
#include "console.h"

// Creati in quest'ordine e distrutti all'inverso, codici per primo.
std::list<corso> daticorsi;
std::vector<std::string> codici;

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
