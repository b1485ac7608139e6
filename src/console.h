// La console del dialogo: risposte lette a parole, testi scritti attraverso un buffer.
// Tutto ciò che è stato scritto esce prima di ogni lettura dal sistema, così la
// domanda è visibile mentre il programma attende la risposta.
#ifndef CONSOLE_H
#define CONSOLE_H

#include <cstddef>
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
// di misura nota diventa così poche istruzioni di copia, senza chiamate.
namespace bufferuscita
{
constexpr std::size_t capienza = 1 << 16;
extern char byte[capienza];
extern std::size_t accodati;
// Il testo che non sta nel buffer: lo riempie, lo svuota e continua.
void ScriviAlLimite(std::string_view testo);
} // namespace bufferuscita

inline void Scrivi(std::string_view testo)
{
    using namespace bufferuscita;
    if (testo.size() > capienza - accodati) {
        ScriviAlLimite(testo);
        return;
    }
    CopiaBreve(byte + accodati, testo.data(), testo.size());
    accodati += testo.size();
}

// Scrive il testo e un fine riga; se l'uscita è un terminale, la riga esce subito.
void ScriviRiga(std::string_view riga);

// Restituisce all'ingresso i byte letti dopo l'ultima risposta presa, invia il resto
// dell'uscita e la chiude, segnala gli errori di lettura e di scrittura incontrati e
// riporta la console allo stato iniziale. Non alloca memoria. Fermata, se c'è, è la
// causa che ferma il programma adesso (la memoria finita): la sua riga sta fra quelle
// degli errori venuti prima e quella di una scrittura che fallisce solo ora.
// Restituisce false se c'è stato un errore o una fermata.
bool ChiudiConsole(const char *fermata = nullptr);

#endif
