// La console del dialogo: risposte lette a parole, testi scritti attraverso un buffer.
// Tutto ciò che è stato scritto esce prima di ogni lettura dal sistema, così la
// domanda è visibile mentre il programma attende la risposta.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "copia.h"

// Salta gli spazi e legge una parola; false se l'ingresso finisce prima, o se non
// si può più leggere (anche a metà parola) o la console non si può più scrivere:
// allora non c'è una parola.
bool LeggiParola(std::string &parola);

// Salta gli spazi e legge un solo carattere, qualunque sia; false come sopra.
bool LeggiCarattere(signed char &carattere);

// Vero se l'ingresso comincia con il segno dell'ordine dei byte di UTF-16: non si
// legge a parole, nessuna risposta è stata presa e alla chiusura una riga lo dice.
bool IngressoInUtf16();

// Il buffer dell'uscita sta qui perché Scrivi si espanda dove è chiamata: una domanda
// di misura nota diventa così poche istruzioni di copia, senza chiamate. La sua misura,
// abbastanza grande perché un catalogo intero passi con poche chiamate al sistema, è
// anche quella di un blocco dell'ingresso.
namespace bufferuscita
{
constexpr std::size_t capienza = 1 << 16;
extern char testo[capienza]; // i byte accodati, console.accodati, in attesa di uscire
} // namespace bufferuscita

// Lo stato intero della console, dal primo uso alla chiusura, che lo riporta tutto
// insieme a quello iniziale. Sta qui per Scrivi; solo console.cpp e Scrivi lo toccano.
//
// Le posizioni nell'ingresso (inizio, letti, fineRisposta) contano i byte dal primo
// letto dal programma; quelle nel blocco (consumati, fine), i byte del buffer
// dell'ingresso. In ogni momento:
// - consumati <= fine <= capienza: il blocco [consumati, fine) è ancora da usare, e i
//   due byte dopo fine sono le sue sentinelle (console.cpp);
// - il blocco comincia alla posizione inizio dell'ingresso, e inizio + fine <= letti,
//   i byte letti in tutto, contati dove sono letti e solo lì: uguali, se non dopo
//   una scrittura fallita, che ferma il blocco a consumati, o con il segno di UTF-16,
//   che lo lascia vuoto;
// - fineRisposta <= letti è dove finisce l'ultima risposta presa: alla chiusura gli
//   ultimi letti - fineRisposta byte tornano all'ingresso. Alla fine dell'ingresso o a
//   un errore di lettura fineRisposta diventa letti: ciò che è stato letto è usato
//   tutto, e nulla torna;
// - accodati <= capienza byte di bufferuscita::testo attendono di uscire;
// - esaurito: il sistema non dà più nulla da leggere, per la fine dell'ingresso, un
//   errore di lettura, una scrittura fallita (un dialogo di cui non si vedono le
//   domande non prosegue) o il segno di UTF-16 in testa all'ingresso.
struct statoconsole {
    std::size_t consumati = 0;
    std::size_t fine = 0;
    std::uint64_t inizio = 0;
    std::uint64_t letti = 0;
    std::uint64_t fineRisposta = 0;
    bool esaurito = false; // il sistema non viene più interrogato (vedi sopra)
    bool inUtf16 = false;  // l'ingresso comincia con il segno di UTF-16: nessuna risposta
    int erroreLettura = 0;
    int erroreScrittura = 0; // dopo il primo errore l'uscita viene scartata
    int terminale = -1;      // ancora da chiedere al sistema
    std::size_t accodati = 0;
};

extern statoconsole console;

// Il testo che non sta nel buffer dell'uscita: lo riempie, lo svuota e continua.
void ScriviAlLimite(std::string_view testo);

inline void Scrivi(std::string_view testo)
{
    if (testo.size() > bufferuscita::capienza - console.accodati) {
        ScriviAlLimite(testo);
        return;
    }
    CopiaBreve(bufferuscita::testo + console.accodati, testo.data(), testo.size());
    console.accodati += testo.size();
}

// Scrive il testo e un fine riga; se l'uscita è un terminale, la riga esce subito.
void ScriviRiga(std::string_view riga);

// Restituisce all'ingresso i byte letti dopo l'ultima risposta presa (nessuno, dopo
// la fine dell'ingresso o un errore di lettura), invia il resto dell'uscita e la
// chiude, segnala gli errori di lettura e di scrittura incontrati e riporta la
// console allo stato iniziale. Non alloca memoria. causaArresto, se c'è, è
// ciò che ferma il programma adesso (la memoria finita): la sua riga sta fra quelle
// degli errori venuti prima e quella di una scrittura che fallisce solo ora.
// Restituisce false se c'è stato un errore o un arresto.
bool ChiudiConsole(const char *causaArresto = nullptr);

#endif
