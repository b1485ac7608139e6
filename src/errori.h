// La riga di un errore, in italiano, sullo standard error.
#ifndef ERRORI_H
#define ERRORI_H

// "codicicorsi: causa: descrizione dell'errore" (numeroErrore è un valore di errno;
// con 0, solo la causa). Non alloca memoria: serve anche quando la memoria è finita.
void SegnalaErrore(const char *causa, int numeroErrore);

#endif
