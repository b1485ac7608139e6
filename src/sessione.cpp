// La sessione: i due registri e le tre fasi, in quest'ordine. La esegue il programma
// (main.cpp), e nello stesso processo le prove e il fuzzer.
#include "codicicorsi.h"
#include "console.h"

// I nodi e l'array dei registri vengono dalla memoria dei registri: nel programma le
// zone di memoriaregistri.cpp, che non tornano al sistema prima della sua fine.
std::list<corso, allocatoreregistri<corso>> daticorsi;
std::vector<std::string, allocatoreregistri<std::string>> codici;

bool EseguiSessione()
{
    CaricaCorsi();
    // Da un ingresso che non si legge a parole non viene nessun corso, e nessun elenco.
    if (!IngressoInUtf16()) {
        // Un solo blocco della misura giusta: niente copie intermedie durante la crescita.
        codici.reserve(daticorsi.size());
        for (const corso &c : daticorsi)
            CreaCodice(c);
        VisualizzaCodici();
    }
    return ChiudiConsole();
}
