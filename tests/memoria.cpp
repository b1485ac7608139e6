// Il canale della console sostituito da buffer in memoria.
#include "memoria.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "codicicorsi.h"
#include "console.h"
#include "sistema.h"

std::list<corso> daticorsi;
std::vector<std::string> codici;

namespace
{

std::string_view restante;
std::size_t misuraPezzo = 1;
int erroreFinale = 0;
// Points at the local result of EseguiInMemoria only while a session runs; the write functions
// dereference it without a check.
EsitoInMemoria *esito = nullptr;

} // namespace

long LeggiIngresso(char *dove, std::size_t quanti)
{
    // The error waits until all the input has been delivered, and then repeats on every further
    // read.
    if (restante.empty() && erroreFinale != 0) {
        errno = erroreFinale;
        return -1;
    }
    // With pezzo 4 and 10 bytes left, large requests get 4, 4, 2 and then 0, which means the end.
    // A pezzo of 0 would look like an immediate end.
    const std::size_t n = std::min({quanti, misuraPezzo, restante.size()});
    std::memcpy(dove, restante.data(), n);
    restante.remove_prefix(n);
    return static_cast<long>(n);
}

bool ScriviUscita(const char *testo, std::size_t quanti)
{
    esito->uscita.append(testo, quanti);
    return true;
}

bool ChiudiUscita() { return true; }

bool UscitaTerminale() { return false; }

void ScriviErrore(const char *testo, std::size_t quanti) { esito->errori.append(testo, quanti); }

EsitoInMemoria EseguiInMemoria(std::string_view ingresso, std::size_t pezzo, int erroreDopo)
{
    EsitoInMemoria risultato;
    esito = &risultato;
    restante = ingresso;
    misuraPezzo = pezzo;
    erroreFinale = erroreDopo;
    // The registers are global, so courses left by an earlier session would be listed again in
    // this one.
    daticorsi.clear();
    codici.clear();

    CaricaCorsi();
    for (const corso &c : daticorsi)
        CreaCodice(c);
    VisualizzaCodici();
    risultato.riuscita = ChiudiConsole();
    esito = nullptr;
    return risultato;
}
