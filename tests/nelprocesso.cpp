// Il canale della console sostituito da buffer in memoria.
#include "nelprocesso.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "codicicorsi.h"
#include "console.h"
#include "sistema.h"

// I registri con l'allocatore comune: la memoria di ogni sessione torna libera alla
// successiva. Quella del programma (memoriaregistri.cpp) non rende mai le sue zone, e
// le migliaia di sessioni di un processo le accumulerebbero: la provano le prove che
// avviano il programma, con la memoria che finisce in ogni punto (prova_errori.cpp).
void *PrendiBlocco(std::size_t byte, std::size_t) { return ::operator new(byte); }

void RendiBlocco(void *blocco, std::size_t) noexcept { ::operator delete(blocco); }

const std::string_view fineRiga = "\n";

namespace
{

CanaleNelProcesso canale;
std::string_view tuttoIngresso; // canale.ingresso ne è la parte non ancora letta
EsitoNelProcesso *esito = nullptr;

// Le relazioni che statoconsole promette fra due chiamate (console.h), guardate a ogni
// chiamata che la console fa al canale: così una relazione rotta su una strada
// qualunque, prova o fuzzer, ferma il processo e dice dove. Il blocco dell'ingresso ha
// la misura del buffer dell'uscita.
void ControllaConsole(const char *chiamata)
{
    const statoconsole &c = console;
    const std::size_t capienza = bufferuscita::capienza;
    const char *rotta = nullptr;
    if (!(c.consumati <= c.fine && c.fine <= capienza))
        rotta = "consumati <= fine <= capienza";
    else if (!(c.inizio + c.fine <= c.letti))
        rotta = "inizio + fine <= letti";
    else if (!(c.fineRisposta <= c.letti))
        rotta = "fineRisposta <= letti";
    else if (!(c.accodati <= capienza))
        rotta = "accodati <= capienza";
    if (rotta == nullptr)
        return;
    std::fprintf(
        stderr,
        "console: in %s non vale %s (consumati %zu, fine %zu, inizio %llu, letti %llu, fineRisposta %llu, "
        "accodati %zu)\n",
        chiamata, rotta, c.consumati, c.fine, static_cast<unsigned long long>(c.inizio),
        static_cast<unsigned long long>(c.letti), static_cast<unsigned long long>(c.fineRisposta),
        c.accodati);
    std::abort();
}

// ChiudiConsole riporta la console allo stato iniziale: la sessione seguente comincia
// da capo.
void ControllaConsoleChiusa()
{
    const statoconsole &c = console;
    const statoconsole iniziale;
    if (c.consumati == iniziale.consumati && c.fine == iniziale.fine && c.inizio == iniziale.inizio &&
        c.letti == iniziale.letti && c.fineRisposta == iniziale.fineRisposta &&
        c.esaurito == iniziale.esaurito && c.inUtf16 == iniziale.inUtf16 &&
        c.erroreLettura == iniziale.erroreLettura && c.erroreScrittura == iniziale.erroreScrittura &&
        c.terminale == iniziale.terminale && c.accodati == iniziale.accodati)
        return;
    std::fputs("console: dopo ChiudiConsole lo stato non è quello iniziale\n", stderr);
    std::abort();
}

} // namespace

long LeggiIngresso(char *dove, std::size_t quanti)
{
    ControllaConsole("LeggiIngresso");
    // L'errore una volta sola, come un corrispondente caduto: chi legge ancora trova la
    // fine, e solo chi lo dimentica finisce senza dirlo.
    if (canale.ingresso.empty() && canale.erroreLettura != 0) {
        errno = std::exchange(canale.erroreLettura, 0);
        return -1;
    }
    const std::size_t n = std::min({quanti, canale.pezzo, canale.ingresso.size()});
    std::memcpy(dove, canale.ingresso.data(), n);
    canale.ingresso.remove_prefix(n);
    return static_cast<long>(n);
}

void RestituisciIngresso(std::uint64_t byte)
{
    ControllaConsole("RestituisciIngresso");
    canale.ingresso =
        tuttoIngresso.substr(tuttoIngresso.size() - canale.ingresso.size() - static_cast<std::size_t>(byte));
}

bool ScriviUscita(const char *testo, std::size_t quanti)
{
    ControllaConsole("ScriviUscita");
    if (quanti > canale.capienzaUscita - esito->uscita.size()) {
        esito->rifiutata.assign(testo, quanti);
        errno = ENOSPC;
        return false;
    }
    esito->uscita.append(testo, quanti);
    esito->scritture.emplace_back(testo, quanti);
    return true;
}

bool ChiudiUscita()
{
    ControllaConsole("ChiudiUscita");
    return true;
}

bool UscitaTerminale() { return canale.terminale; }

void ScriviErrore(const char *testo, std::size_t quanti)
{
    ControllaConsole("ScriviErrore");
    esito->errori.append(testo, quanti);
}

EsitoNelProcesso EseguiNelProcesso(const CanaleNelProcesso &scelto)
{
    EsitoNelProcesso risultato;
    esito = &risultato;
    canale = scelto;
    tuttoIngresso = scelto.ingresso;
    daticorsi.clear();
    codici.clear();

    risultato.riuscita = EseguiSessione();
    ControllaConsoleChiusa();
    risultato.restoIngresso = canale.ingresso;
    esito = nullptr;
    return risultato;
}
