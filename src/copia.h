// Copie di pochi byte: una parola dell'ingresso, un codice, un fine riga.
#ifndef COPIA_H
#define COPIA_H

#include <cstddef>
#include <cstring>
#include <string>

// I primi n byte e gli ultimi n: insieme coprono ogni misura da n a 2n.
template <std::size_t n> void PrimiEUltimi(char *dove, const char *da, std::size_t quanti)
{
    char primi[n];
    char ultimi[n];
    std::memcpy(primi, da, n);
    std::memcpy(ultimi, da + quanti - n, n);
    std::memcpy(dove, primi, n);
    std::memcpy(dove + quanti - n, ultimi, n);
}

// Fino a 16 byte con copie di misura fissa, che il compilatore fa in poche istruzioni,
// senza chiamare memcpy: quello di musl copia con un'istruzione di stringa, lenta a
// partire, e un byte alla volta ciò che non fa otto byte.
inline void CopiaBreve(char *dove, const char *da, std::size_t quanti)
{
    if (quanti > 16) {
        std::memcpy(dove, da, quanti);
    } else if (quanti >= 8) {
        PrimiEUltimi<8>(dove, da, quanti);
    } else if (quanti >= 4) {
        PrimiEUltimi<4>(dove, da, quanti);
    } else if (quanti > 0) {
        // Il primo, quello di mezzo e l'ultimo: ogni misura da uno a tre.
        dove[0] = da[0];
        dove[quanti / 2] = da[quanti / 2];
        dove[quanti - 1] = da[quanti - 1];
    }
}

// Aggiunge i byte in fondo al testo. Una scelta per libreria C, fatta dalla
// compilazione: accoda.cpp lascia la copia alla libreria C++ (e al memcpy della
// libreria C), accoda-musl.cpp la fa con CopiaBreve.
void AccodaByte(std::string &testo, const char *da, std::size_t quanti);

#endif
