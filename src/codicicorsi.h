// Tipi, registri e operazioni condivisi dal programma codicicorsi.
#ifndef CODICICORSI_H
#define CODICICORSI_H

#include <list>
#include <string>
#include <vector>

#include "allocatoreregistri.h"

// Un corso come l'ha dato l'utente: l'anno resta il carattere battuto.
struct corso {
    std::string descrizione;
    signed char anno = 0;
    std::string docente;
};

// I due registri del programma, in ordine di immissione. I nodi e l'array vengono
// dalla memoria dei registri; i testi dall'allocatore comune.
extern std::list<corso, allocatoreregistri<corso>> daticorsi;
extern std::vector<std::string, allocatoreregistri<std::string>> codici;

// Dialogo di immissione: aggiunge a daticorsi un corso per ogni terna di risposte.
void CaricaCorsi();

// Aggiunge a codici il codice del corso ricevuto.
void CreaCodice(corso c);

// Scrive l'intestazione e i codici, uno per riga.
void VisualizzaCodici();

// Le tre fasi, in quest'ordine, poi la chiusura della console (ChiudiConsole):
// false se c'è stato un errore.
bool EseguiSessione();

#endif
