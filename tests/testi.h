// I testi che il programma scrive, byte per byte, e l'uscita di una sessione.
#ifndef TESTI_H
#define TESTI_H

#include <string>

inline const std::string primaDescrizione = "Descrizione del corso (*=fine): ";
inline const std::string annoDelCorso = "Anno del corso (1-3): ";
inline const std::string cognome = "Cognome del docente: ";
inline const std::string altraDescrizione = "Altra descrizione (*=fine): ";
inline const std::string intestazione = "--- Elenco codici dei corsi ---\n";

// Le domande di una sessione con tanti corsi completi.
inline std::string Domande(int corsi)
{
    std::string testo = primaDescrizione;
    for (int i = 0; i < corsi; ++i)
        testo += annoDelCorso + cognome + altraDescrizione;
    return testo;
}

inline std::string Elenco(const std::string &righe) { return intestazione + righe; }

#endif
