// La console: il buffer dell'ingresso, quello dell'uscita e il loro stato.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "errori.h"
#include "sistema.h"

char bufferuscita::testo[capienza];
statoconsole console;

namespace
{

constexpr std::size_t capienza = bufferuscita::capienza;

// Il buffer dell'ingresso. Dopo i byte del blocco ci sono sempre due sentinelle: uno
// spazio, che ferma la ricerca della fine di una parola, poi un byte che non lo è, che
// ferma il salto degli spazi; così nessuno dei due controlla il limite a ogni byte. Il
// margine lascia anche leggere otto byte alla volta fino alla prima.
constexpr std::size_t margine = 8;
char ingresso[capienza + margine] = {' ', '.'};

// Il segno dell'ordine dei byte (U+FEFF) che un foglio di calcolo o un editor mette in
// testa a un file: in UTF-8, poi in UTF-16 nei due ordini.
constexpr std::string_view segnoUtf8 = "\xEF\xBB\xBF";
constexpr std::string_view segni[] = {segnoUtf8, "\xFF\xFE", "\xFE\xFF"};

bool InizioDi(std::string_view testo, std::string_view segno)
{
    return testo.substr(0, segno.size()) == segno;
}

// Vero se i byte possono essere solo l'inizio di un segno.
bool ForseSegno(std::string_view inizio)
{
    return std::any_of(std::begin(segni), std::end(segni), [&](std::string_view segno) {
        return inizio.size() < segno.size() && InizioDi(segno, inizio);
    });
}

// Gli unici sei spazi, in qualunque localizzazione: blank, \t, \n, \v, \f, \r,
// cioè i bit 32 e da 9 a 13 della maschera; un solo salto invece di tre.
bool Spazio(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((std::uint64_t{1} << byte) & 0x100003E00) != 0;
}

void MettiSentinelle()
{
    ingresso[console.fine] = ' ';
    ingresso[console.fine + 1] = '.';
}

// Dopo una scrittura fallita il dialogo non prende più risposte, nemmeno fra i byte
// già letti: la prossima risposta trova il blocco finito, e alla chiusura quei byte
// tornano all'ingresso. Costa meno di un controllo a ogni risposta, che si pagherebbe
// a ogni corso (doc/prestazioni.md, "Le misure dietro i commenti").
void FermaIngresso()
{
    console.fine = console.consumati;
    MettiSentinelle();
}

void SvuotaUscita()
{
    if (console.accodati > 0 && console.erroreScrittura == 0 &&
        !ScriviUscita(bufferuscita::testo, console.accodati)) {
        console.erroreScrittura = errno;
        FermaIngresso();
    }
    console.accodati = 0;
}

// La risposta che finisce a ingresso[consumati] è presa: ciò che segue è ancora da usare.
void PrendiRisposta() { console.fineRisposta = console.inizio + console.consumati; }

// Legge nel blocco, dopo i suoi primi byte, e conta ciò che legge; false alla fine
// dell'ingresso o a un errore, che restano detti: il sistema non viene più interrogato,
// e ciò che l'ingresso ha dato è usato tutto, anche gli spazi in fondo e una parola
// troncata da un errore, così nulla torna all'ingresso.
bool LeggiNelBlocco(std::size_t dopo)
{
    const long quanti = LeggiIngresso(ingresso + dopo, capienza - dopo);
    if (quanti <= 0) {
        if (quanti < 0)
            console.erroreLettura = errno;
        console.esaurito = true;
        console.fineRisposta = console.letti;
        return false;
    }
    console.letti += static_cast<std::size_t>(quanti);
    console.fine = dopo + static_cast<std::size_t>(quanti);
    return true;
}

// Il primo blocco, appena letto: chi scrive nella pipe può mandare il segno a pezzi,
// e finché i byte possono esserne solo l'inizio si legge ancora nello stesso blocco;
// se l'ingresso finisce o fallisce prima, quei byte sono una risposta come le altre,
// e la fine o l'errore vengono dopo di loro. In testa all'ingresso, e solo lì, il
// segno di UTF-8 non fa parte di nessuna risposta: il blocco comincia dopo di lui, e
// come gli spazi prima della prima descrizione torna all'ingresso se nessuna risposta
// viene presa. Con quello di UTF-16 ogni altro byte è nullo e l'ingresso non si legge
// a parole: il blocco è vuoto e l'ingresso finito, e alla chiusura torna tutto.
void GuardaInizio()
{
    while (ForseSegno(std::string_view(ingresso, console.fine)) && LeggiNelBlocco(console.fine)) {
    }
    const std::string_view inizio(ingresso, console.fine);
    if (InizioDi(inizio, segnoUtf8)) {
        console.consumati = segnoUtf8.size();
    } else if (std::any_of(std::begin(segni) + 1, std::end(segni),
                           [&](std::string_view segno) { return InizioDi(inizio, segno); })) {
        console.inUtf16 = true;
        console.esaurito = true;
        console.fine = 0;
    }
}

// Porta nel buffer il blocco seguente dell'ingresso; false se non ce ne sono più.
// Una chiamata ogni 64 KiB: espansa nel salto degli spazi, lo allungherebbe tanto che
// il compilatore non espanderebbe più quello nella lettura di ogni risposta, che
// costerebbe di più (doc/prestazioni.md, "Le misure dietro i commenti"). GCC e clang
// capiscono l'attributo, gli altri lo ignorano.
[[gnu::noinline]] bool RiempiIngresso()
{
    if (console.esaurito)
        return false;
    SvuotaUscita();
    // Un dialogo di cui non si vedono le domande non prosegue.
    if (console.erroreScrittura != 0) {
        console.esaurito = true;
        return false;
    }
    const std::uint64_t inizio = console.letti;
    if (!LeggiNelBlocco(0))
        return false;
    console.inizio = inizio;
    console.consumati = 0;
    // Una volta sola, fuori dal percorso di ogni altro blocco.
    if (inizio == 0)
        GuardaInizio();
    MettiSentinelle();
    return true;
}

// Il primo byte da ingresso[da] in poi che non è uno spazio: al più la seconda
// sentinella, dopo la fine del blocco.
std::size_t DopoGliSpazi(std::size_t da)
{
    while (Spazio(ingresso[da]))
        ++da;
    return da;
}

// Gli spazi che arrivano alla fine del blocco, e quelli dei blocchi seguenti.
[[gnu::noinline]] bool SaltaSpaziNeiBlocchiSeguenti();

// La prima sentinella è uno spazio: alla fine del blocco il salto si ferma sulla
// seconda, e il blocco è usato tutto. I blocchi seguenti sono in una funzione a parte:
// con la chiamata a RiempiIngresso qui, ogni risposta pagava i registri da salvare
// per lei (doc/prestazioni.md, "Le misure dietro i commenti").
bool SaltaSpazi()
{
    const std::size_t dopo = DopoGliSpazi(console.consumati);
    if (dopo < console.fine) {
        console.consumati = dopo;
        return true;
    }
    return SaltaSpaziNeiBlocchiSeguenti();
}

bool SaltaSpaziNeiBlocchiSeguenti()
{
    do {
        console.consumati = console.fine;
        if (!RiempiIngresso())
            return false;
        console.consumati = DopoGliSpazi(console.consumati);
    } while (console.consumati >= console.fine);
    return true;
}

// Vero dove il primo byte in memoria è il meno significativo (x86, ARM, RISC-V).
bool PrimoBassoInMemoria()
{
    const std::uint16_t uno = 1;
    unsigned char primo;
    std::memcpy(&primo, &uno, 1);
    return primo == 1;
}

// Otto byte con il primo in memoria nel byte più basso, su qualunque architettura.
std::uint64_t OttoByteDa(const char *dove)
{
    std::uint64_t otto;
    std::memcpy(&otto, dove, sizeof otto);
    if (PrimoBassoInMemoria())
        return otto;
    std::uint64_t invertito = 0;
    for (int i = 0; i < 8; ++i, otto >>= 8)
        invertito = invertito << 8 | (otto & 0xFF);
    return invertito;
}

// Il bit alto di ogni byte minore di 0x21 (solo così un byte può essere uno spazio);
// esatto per il primo di quei byte, i seguenti possono essere segnati a torto.
std::uint64_t ForseSpazi(std::uint64_t otto)
{
    constexpr std::uint64_t uni = 0x0101010101010101;
    constexpr std::uint64_t alti = 0x8080808080808080;
    return (otto - uni * 0x21) & ~otto & alti;
}

// La posizione, da 0 a 7, del primo byte segnato: isolato il suo bit, 256 alla
// posizione, la moltiplicazione porta la posizione nel byte più alto.
std::size_t PrimoSegnato(std::uint64_t segnati)
{
    const std::uint64_t potenza = (segnati & (~segnati + 1)) >> 7;
    return static_cast<std::size_t>((potenza * 0x0001020304050607) >> 56);
}

// Il primo spazio da ingresso[da] in poi, al più la sentinella, otto byte alla volta.
// Un ciclo su un byte alla volta fa un salto a ogni byte, sbagliato alla fine di ogni
// parola, e costa più di quanto le istruzioni dicano (doc/prestazioni.md, "Le misure
// dietro i commenti").
std::size_t FineParola(std::size_t da)
{
    for (;;) {
        const std::uint64_t segnati = ForseSpazi(OttoByteDa(ingresso + da));
        if (segnati == 0) {
            da += 8;
            continue;
        }
        da += PrimoSegnato(segnati);
        if (Spazio(ingresso[da]))
            return da;
        ++da; // un byte di controllo, non uno spazio: la parola continua
    }
}

} // namespace

bool LeggiParola(std::string &parola)
{
    if (!SaltaSpazi())
        return false;
    parola.clear();
    do {
        const std::size_t fine = FineParola(console.consumati);
        AccodaByte(parola, ingresso + console.consumati, fine - console.consumati);
        console.consumati = fine;
        // Arrivata alla sentinella, la parola può continuare nei byte seguenti.
    } while (console.consumati == console.fine && RiempiIngresso());
    // Solo uno spazio o la fine dell'ingresso chiudono una parola; una lettura
    // fallita la lascia tronca, e una parola tronca non è una risposta.
    if (console.consumati == console.fine && (console.erroreLettura != 0 || console.erroreScrittura != 0))
        return false;
    PrendiRisposta();
    return true;
}

bool LeggiCarattere(signed char &carattere)
{
    if (!SaltaSpazi())
        return false;
    // Il carattere per ultimo: scritto prima, potrebbe essere un byte di console (un
    // char può stare ovunque), e console andrebbe riletta.
    const std::size_t dove = console.consumati++;
    PrendiRisposta();
    carattere = static_cast<signed char>(ingresso[dove]);
    return true;
}

void ScriviAlLimite(std::string_view testo)
{
    while (!testo.empty()) {
        if (console.accodati == capienza)
            SvuotaUscita();
        const std::size_t parte = std::min(testo.size(), capienza - console.accodati);
        std::memcpy(bufferuscita::testo + console.accodati, testo.data(), parte);
        console.accodati += parte;
        testo.remove_prefix(parte);
    }
}

void ScriviRiga(std::string_view riga)
{
    Scrivi(riga);
    Scrivi(fineRiga);
    if (console.terminale < 0)
        console.terminale = UscitaTerminale() ? 1 : 0;
    if (console.terminale == 1)
        SvuotaUscita();
}

bool IngressoInUtf16() { return console.inUtf16; }

bool ChiudiConsole(const char *causaArresto)
{
    // Ciò che segue l'ultima risposta presa resta a chi legge l'ingresso dopo il
    // programma, dove l'ingresso si può riposizionare (un file); da una pipe non
    // torna indietro.
    if (console.letti > console.fineRisposta)
        RestituisciIngresso(console.letti - console.fineRisposta);
    // Le righe nell'ordine in cui gli errori sono capitati: una scrittura fallita
    // dopo l'arresto (qui sotto, nell'inviare il resto) viene dopo di esso.
    const int scritturaPrima = console.erroreScrittura;
    SvuotaUscita();
    if (console.erroreScrittura == 0 && !ChiudiUscita())
        console.erroreScrittura = errno;
    if (console.erroreLettura != 0)
        SegnalaErrore("errore di lettura dallo standard input", console.erroreLettura);
    if (console.inUtf16)
        SegnalaErrore("lo standard input è in UTF-16 e non si legge a parole: salvarlo come UTF-8, "
                      "o da Excel come Testo (delimitato da tabulazione)",
                      0);
    if (scritturaPrima != 0)
        SegnalaErrore("errore di scrittura sullo standard output", scritturaPrima);
    if (causaArresto != nullptr)
        SegnalaErrore(causaArresto, 0);
    if (scritturaPrima == 0 && console.erroreScrittura != 0)
        SegnalaErrore("errore di scrittura sullo standard output", console.erroreScrittura);
    const bool riuscita = console.erroreLettura == 0 && console.erroreScrittura == 0 && !console.inUtf16 &&
                          causaArresto == nullptr;
    console = statoconsole{};
    MettiSentinelle();
    return riuscita;
}
