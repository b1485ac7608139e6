// Il canale della console sostituito da buffer in memoria.
#include "nelprocesso.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

} // namespace

long LeggiIngresso(char *dove, std::size_t quanti)
{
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
    canale.ingresso =
        tuttoIngresso.substr(tuttoIngresso.size() - canale.ingresso.size() - static_cast<std::size_t>(byte));
}

bool ScriviUscita(const char *testo, std::size_t quanti)
{
    if (quanti > canale.capienzaUscita - esito->uscita.size()) {
        esito->rifiutata.assign(testo, quanti);
        errno = ENOSPC;
        return false;
    }
    esito->uscita.append(testo, quanti);
    esito->scritture.emplace_back(testo, quanti);
    return true;
}

bool ChiudiUscita() { return true; }

bool UscitaTerminale() { return canale.terminale; }

void ScriviErrore(const char *testo, std::size_t quanti) { esito->errori.append(testo, quanti); }

EsitoNelProcesso EseguiNelProcesso(const CanaleNelProcesso &scelto)
{
    EsitoNelProcesso risultato;
    esito = &risultato;
    canale = scelto;
    tuttoIngresso = scelto.ingresso;
    daticorsi.clear();
    codici.clear();

    risultato.riuscita = EseguiSessione();
    risultato.restoIngresso = canale.ingresso;
    esito = nullptr;
    return risultato;
}
