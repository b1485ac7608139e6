// Buffer di ingresso e di uscita della console.
#include "console.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "errori.h"
#include "sistema.h"

char bufferuscita::byte[capienza];
std::size_t bufferuscita::accodati = 0;

namespace
{

using bufferuscita::accodati;

// Abbastanza grande perché un catalogo intero passi con poche chiamate al sistema.
constexpr std::size_t capienza = bufferuscita::capienza;

// Dopo i byte letti ci sono sempre due sentinelle: uno spazio, che ferma la ricerca
// della fine di una parola, poi un byte che non lo è, che ferma il salto degli
// spazi; così nessuno dei due controlla il limite a ogni byte. Il margine lascia
// anche leggere otto byte alla volta fino alla prima.
constexpr std::size_t margine = 8;
char ingresso[capienza + margine];

long LeggiInizio(char *dove, std::size_t quanti);

// Lo stato della console dal primo uso alla chiusura, che lo riporta tutto insieme a
// quello iniziale: così le prove in memoria ripartono da capo a ogni sessione.
struct StatoConsole {
    std::size_t consumati = 0; // ingresso[consumati, letti) è ancora da usare
    std::size_t letti = 0;
    bool esaurito = false; // fine o errore: il sistema non viene più interrogato
    int erroreLettura = 0;
    // Dove finisce l'ultima risposta presa: ingresso[fineRisposta] nel blocco corrente,
    // più i byte letti dopo di essa nei blocchi precedenti (spazi saltati, l'inizio di
    // una parola, il segno in testa all'ingresso), che alla chiusura tornano
    // all'ingresso con il resto del blocco.
    std::size_t fineRisposta = 0;
    std::size_t portati = 0;
    std::size_t nonPresi = 0; // tolti dal blocco corrente da FermaIngresso
    int erroreScrittura = 0;  // dopo il primo errore l'uscita viene scartata
    bool inUtf16 = false;     // l'ingresso comincia con il segno di UTF-16: nessuna risposta
    int terminale = -1;       // ancora da chiedere al sistema
    // Da dove viene il blocco seguente: il primo da LeggiInizio, che guarda come
    // comincia l'ingresso, gli altri direttamente dal sistema.
    long (*leggi)(char *dove, std::size_t quanti) = LeggiInizio;
};

StatoConsole stato;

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

// Il primo blocco dell'ingresso, letto a parte: così il percorso di ogni altro blocco
// resta quello di prima, istruzione per istruzione. Chi scrive nella pipe può mandare il segno a pezzi:
// finché i byte possono esserne solo l'inizio, si legge ancora (una lettura che non
// dà nulla si ripete poi da sé, come alla fine di ogni blocco). In testa all'ingresso,
// e solo lì, il segno di UTF-8 non fa parte di nessuna risposta: esce dal blocco e,
// come gli spazi prima della prima descrizione, torna all'ingresso se nessuna
// risposta viene presa. Con quello di UTF-16 ogni altro byte è nullo e l'ingresso
// non si legge a parole: tutto torna all'ingresso, e il blocco è la fine.
long LeggiInizio(char *dove, std::size_t quanti)
{
    stato.leggi = LeggiIngresso;
    long letti = LeggiIngresso(dove, quanti);
    while (letti > 0 && ForseSegno(std::string_view(dove, static_cast<std::size_t>(letti)))) {
        const long altri = LeggiIngresso(dove + letti, quanti - static_cast<std::size_t>(letti));
        if (altri <= 0)
            break;
        letti += altri;
    }
    if (letti <= 0)
        return letti;
    const std::string_view inizio(dove, static_cast<std::size_t>(letti));
    if (InizioDi(inizio, segnoUtf8)) {
        const std::string_view resto = inizio.substr(segnoUtf8.size());
        stato.portati = segnoUtf8.size();
        std::memmove(dove, resto.data(), resto.size());
        return !resto.empty() ? static_cast<long>(resto.size()) : LeggiIngresso(dove, quanti);
    }
    if (std::any_of(std::begin(segni) + 1, std::end(segni),
                    [&](std::string_view segno) { return InizioDi(inizio, segno); })) {
        RestituisciIngresso(inizio.size());
        stato.inUtf16 = true;
        return 0;
    }
    return letti;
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
    ingresso[stato.letti] = ' ';
    ingresso[stato.letti + 1] = '.';
}

// Dopo una scrittura fallita il dialogo non prende più risposte, nemmeno fra i byte
// già letti: la prossima risposta trova il blocco finito, e alla chiusura quei byte
// tornano all'ingresso. Costa meno di un controllo a ogni risposta, il 3% delle
// istruzioni di un catalogo.
void FermaIngresso()
{
    // Il salto degli spazi può essere arrivato oltre la prima sentinella: allora non
    // resta nulla del blocco.
    if (stato.consumati >= stato.letti)
        return;
    stato.nonPresi = stato.letti - stato.consumati;
    stato.letti = stato.consumati;
    MettiSentinelle();
}

void SvuotaUscita()
{
    if (accodati > 0 && stato.erroreScrittura == 0 && !ScriviUscita(bufferuscita::byte, accodati)) {
        stato.erroreScrittura = errno;
        FermaIngresso();
    }
    accodati = 0;
}

// La risposta finita a ingresso[consumati] è presa: ciò che segue è ancora da usare.
void Presa()
{
    stato.fineRisposta = stato.consumati;
    stato.portati = 0;
}

// Porta nel buffer i byte seguenti dell'ingresso; false se non ce ne sono più.
bool RiempiIngresso()
{
    if (stato.esaurito)
        return false;
    SvuotaUscita();
    // Un dialogo di cui non si vedono le domande non prosegue.
    if (stato.erroreScrittura != 0) {
        stato.esaurito = true;
        return false;
    }
    const long quanti = stato.leggi(ingresso, capienza);
    if (quanti <= 0) {
        if (quanti < 0)
            stato.erroreLettura = errno;
        stato.esaurito = true;
        // Ciò che l'ingresso ha dato è usato tutto, anche gli spazi in fondo (il salto
        // degli spazi può essere andato oltre la sentinella) e una parola troncata da
        // un errore: nulla da restituire.
        stato.fineRisposta = stato.letti;
        stato.portati = 0;
        return false;
    }
    stato.portati += stato.letti - stato.fineRisposta;
    stato.fineRisposta = stato.consumati = 0;
    stato.letti = static_cast<std::size_t>(quanti);
    MettiSentinelle();
    return true;
}

bool SaltaSpazi()
{
    for (;;) {
        while (Spazio(ingresso[stato.consumati]))
            ++stato.consumati;
        if (stato.consumati < stato.letti)
            return true;
        if (!RiempiIngresso())
            return false;
    }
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
// Un ciclo su un byte alla volta costa il 2% di istruzioni in più e, a un milione di
// corsi, il 15-20% del tempo: un salto a ogni byte, sbagliato alla fine di ogni parola.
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
        const std::size_t fine = FineParola(stato.consumati);
        AccodaByte(parola, ingresso + stato.consumati, fine - stato.consumati);
        stato.consumati = fine;
        // Arrivata alla sentinella, la parola può continuare nei byte seguenti.
    } while (stato.consumati == stato.letti && RiempiIngresso());
    // Solo uno spazio o la fine dell'ingresso chiudono una parola; una lettura
    // fallita la lascia tronca, e una parola tronca non è una risposta.
    if (stato.consumati == stato.letti && (stato.erroreLettura != 0 || stato.erroreScrittura != 0))
        return false;
    Presa();
    return true;
}

bool LeggiCarattere(signed char &carattere)
{
    if (!SaltaSpazi())
        return false;
    carattere = static_cast<signed char>(ingresso[stato.consumati++]);
    Presa();
    return true;
}

void bufferuscita::ScriviAlLimite(std::string_view testo)
{
    while (!testo.empty()) {
        if (accodati == capienza)
            SvuotaUscita();
        const std::size_t parte = std::min(testo.size(), capienza - accodati);
        std::memcpy(byte + accodati, testo.data(), parte);
        accodati += parte;
        testo.remove_prefix(parte);
    }
}

void ScriviRiga(std::string_view riga)
{
    Scrivi(riga);
    Scrivi(fineRiga);
    if (stato.terminale < 0)
        stato.terminale = UscitaTerminale() ? 1 : 0;
    if (stato.terminale == 1)
        SvuotaUscita();
}

bool IngressoInUtf16() { return stato.inUtf16; }

bool ChiudiConsole(const char *fermata)
{
    // Ciò che segue l'ultima risposta presa resta a chi legge l'ingresso dopo il
    // programma, dove l'ingresso si può riposizionare (un file); da una pipe non
    // torna indietro.
    const std::size_t nonUsati = stato.portati + (stato.letti - stato.fineRisposta) + stato.nonPresi;
    if (nonUsati > 0)
        RestituisciIngresso(nonUsati);
    // Le righe nell'ordine in cui gli errori sono capitati: una scrittura fallita
    // dopo la fermata (qui sotto, nell'inviare il resto) viene dopo di essa.
    const int scritturaPrima = stato.erroreScrittura;
    SvuotaUscita();
    if (stato.erroreScrittura == 0 && !ChiudiUscita())
        stato.erroreScrittura = errno;
    if (stato.erroreLettura != 0)
        SegnalaErrore("errore di lettura dallo standard input", stato.erroreLettura);
    if (stato.inUtf16)
        SegnalaErrore("lo standard input è in UTF-16 e non si legge a parole: salvarlo come UTF-8, "
                      "o da Excel come Testo (delimitato da tabulazione)",
                      0);
    if (scritturaPrima != 0)
        SegnalaErrore("errore di scrittura sullo standard output", scritturaPrima);
    if (fermata != nullptr)
        SegnalaErrore(fermata, 0);
    if (scritturaPrima == 0 && stato.erroreScrittura != 0)
        SegnalaErrore("errore di scrittura sullo standard output", stato.erroreScrittura);
    const bool riuscita =
        stato.erroreLettura == 0 && stato.erroreScrittura == 0 && !stato.inUtf16 && fermata == nullptr;
    stato = StatoConsole{};
    accodati = 0;
    MettiSentinelle();
    return riuscita;
}
