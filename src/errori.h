// La riga di un errore, in italiano, sullo standard error.
#ifndef ERRORI_H
#define ERRORI_H

#include <cstddef>

// Un errore che il programma sa dire per nome: il suo valore di errno e il testo.
struct descrizioneerrore {
    int numero;
    const char *testo;
};

// Tutti, uno per riga in errori.cpp.
extern const descrizioneerrore descrizioniErrori[];
extern const std::size_t numeroDescrizioni;

// "codicicorsi: causa: descrizione dell'errore" (numeroErrore è un valore di errno;
// con 0, solo la causa). Non alloca memoria: serve anche quando la memoria è finita.
void SegnalaErrore(const char *causa, int numeroErrore);

#endif
