// I testi che il programma scrive, byte per byte, e l'uscita di una sessione.
#ifndef TESTI_H
#define TESTI_H

#include <cctype>
#include <string>

inline const std::string primaDescrizione = "Descrizione del corso (*=fine): ";
inline const std::string annoDelCorso = "Anno del corso (1-3): ";
inline const std::string cognome = "Cognome del docente: ";
inline const std::string altraDescrizione = "Altra descrizione (*=fine): ";
inline const std::string intestazione = "--- Elenco codici dei corsi ---\n";

// Il segno dell'ordine dei byte (U+FEFF) in UTF-8, e la riga che rifiuta un ingresso in UTF-16.
inline const std::string segnoUtf8 = "\xEF\xBB\xBF";
inline const std::string rifiutoUtf16 =
    "codicicorsi: lo standard input è in UTF-16 e non si legge a parole: salvarlo come UTF-8, "
    "o da Excel come Testo (delimitato da tabulazione)\n";

// I primi byte di un segno, senza il resto: possono essere solo il suo inizio.
struct iniziodisegno {
    const char *nome;
    std::string byte;
};
inline const iniziodisegno iniziDiSegni[] = {
    {"EF", "\xEF"}, {"EF BB", "\xEF\xBB"}, {"FF", "\xFF"}, {"FE", "\xFE"}};

// I byte delle tre domande di ogni corso dopo la prima: anno, cognome, altra descrizione.
inline std::size_t MisuraCiclo() { return annoDelCorso.size() + cognome.size() + altraDescrizione.size(); }

inline std::string Ripeti(const std::string &testo, int volte)
{
    std::string ripetuto;
    for (int i = 0; i < volte; ++i)
        ripetuto += testo;
    return ripetuto;
}

// Le domande di una sessione con tanti corsi completi.
inline std::string Domande(int corsi)
{
    return primaDescrizione + Ripeti(annoDelCorso + cognome + altraDescrizione, corsi);
}

inline std::string Elenco(const std::string &righe) { return intestazione + righe; }

// Il nome di un caso come lo vuole GoogleTest: solo lettere, cifre e "_".
inline std::string NomeDiProva(std::string nome)
{
    for (char &c : nome)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return nome;
}

#endif
