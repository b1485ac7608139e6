// Il canale verso il sistema operativo su cui poggia la console: uno per famiglia
// di sistemi (sistema-posix.cpp, sistema-win32.cpp), scelto dalla compilazione.
// Il programma usa i descrittori 0, 1 e 2; le prove nello stesso processo ne forniscono un altro.
#ifndef SISTEMA_H
#define SISTEMA_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// Ciò che chiude una riga dell'elenco, come lo vogliono i programmi del sistema.
extern const std::string_view fineRiga;

// Byte letti, 0 alla fine dell'ingresso, -1 con errno in caso di errore.
long LeggiIngresso(char *dove, std::size_t quanti);

// Riporta indietro di tanti byte la posizione dello standard input, dove si può
// (un file): ciò che il programma non ha usato resta da leggere a chi viene dopo.
void RestituisciIngresso(std::uint64_t byte);

// Scrive tutti i byte; false con errno in caso di errore.
bool ScriviUscita(const char *testo, std::size_t quanti);

// Chiude lo standard output, dove un errore di scrittura può ancora emergere.
bool ChiudiUscita();

bool UscitaTerminale();

void ScriviErrore(const char *testo, std::size_t quanti);

// Alla fine del programma, dopo l'elenco e le righe degli errori. Dove la finestra
// della console si chiude con il programma (Windows, avviato da Esplora risorse o da
// un collegamento: la console è solo sua), chiede Invio sulla console stessa e lo
// attende, così i codici restano da leggere; altrove non fa nulla.
void TrattieniFinestra();

#endif
