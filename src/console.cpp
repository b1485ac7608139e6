// Buffer di ingresso e di uscita della console.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sistema.h"

namespace
{

// Abbastanza grande perché un catalogo intero passi con poche chiamate al sistema.
constexpr std::size_t capienza = 1 << 16;

char ingresso[capienza];
std::size_t consumati = 0; // ingresso[consumati, letti) è ancora da usare
std::size_t letti = 0;
bool esaurito = false; // fine o errore: il sistema non viene più interrogato
int erroreLettura = 0;

char uscita[capienza];
std::size_t accodati = 0;
int erroreScrittura = 0; // dopo il primo errore l'uscita viene scartata
int terminale = -1;      // ancora da chiedere al sistema

// Gli unici sei spazi, in qualunque localizzazione: blank, \t, \n, \v, \f, \r.
bool Spazio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void SvuotaUscita()
{
    if (accodati > 0 && erroreScrittura == 0 && !ScriviUscita(uscita, accodati))
        erroreScrittura = errno;
    accodati = 0;
}

// Porta nel buffer i byte seguenti dell'ingresso; false se non ce ne sono più.
bool RiempiIngresso()
{
    if (esaurito)
        return false;
    SvuotaUscita();
    // Un dialogo di cui non si vedono le domande non prosegue.
    if (erroreScrittura != 0) {
        esaurito = true;
        return false;
    }
    const long quanti = LeggiIngresso(ingresso, capienza);
    if (quanti <= 0) {
        if (quanti < 0)
            erroreLettura = errno;
        esaurito = true;
        return false;
    }
    consumati = 0;
    letti = static_cast<std::size_t>(quanti);
    return true;
}

bool SaltaSpazi()
{
    for (;;) {
        while (consumati < letti) {
            if (!Spazio(ingresso[consumati]))
                return true;
            ++consumati;
        }
        if (!RiempiIngresso())
            return false;
    }
}

} // namespace

bool LeggiParola(std::string &parola)
{
    if (!SaltaSpazi())
        return false;
    parola.clear();
    do {
        const std::size_t inizio = consumati;
        while (consumati < letti && !Spazio(ingresso[consumati]))
            ++consumati;
        parola.append(ingresso + inizio, consumati - inizio);
    } while (consumati == letti && RiempiIngresso());
    // Solo uno spazio o la fine dell'ingresso chiudono una parola; una lettura
    // fallita la lascia tronca, e una parola tronca non è una risposta.
    return consumati < letti || (erroreLettura == 0 && erroreScrittura == 0);
}

bool LeggiCarattere(signed char &carattere)
{
    if (!SaltaSpazi())
        return false;
    carattere = static_cast<signed char>(ingresso[consumati++]);
    return true;
}

void Scrivi(std::string_view testo)
{
    while (!testo.empty()) {
        if (accodati == capienza)
            SvuotaUscita();
        const std::size_t parte = std::min(testo.size(), capienza - accodati);
        std::memcpy(uscita + accodati, testo.data(), parte);
        accodati += parte;
        testo.remove_prefix(parte);
    }
}

void ScriviRiga(std::string_view riga)
{
    Scrivi(riga);
    Scrivi(fineRiga);
    if (terminale < 0)
        terminale = UscitaTerminale() ? 1 : 0;
    if (terminale == 1)
        SvuotaUscita();
}

bool ChiudiConsole()
{
    // Ciò che segue l'ultima risposta resta a chi legge l'ingresso dopo il programma,
    // dove l'ingresso si può riposizionare (un file); da una pipe non torna indietro.
    if (consumati < letti)
        RestituisciIngresso(letti - consumati);
    SvuotaUscita();
    if (erroreScrittura == 0 && !ChiudiUscita())
        erroreScrittura = errno;
    if (erroreLettura != 0)
        SegnalaErrore("errore di lettura dallo standard input", erroreLettura);
    if (erroreScrittura != 0)
        SegnalaErrore("errore di scrittura sullo standard output", erroreScrittura);
    const bool riuscita = erroreLettura == 0 && erroreScrittura == 0;
    consumati = letti = accodati = 0;
    esaurito = false;
    erroreLettura = erroreScrittura = 0;
    terminale = -1;
    return riuscita;
}
