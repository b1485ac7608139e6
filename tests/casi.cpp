/*
 * Each entry pairs the raw bytes of one whole session with the exact bytes the program must write
 * back, prompts included. The first entry spells its output out in full; later ones compose it
 * with Domande and Elenco, and sessions that stop early add the single prompts reached before the
 * input ran out. A course cut off before its surname leaves no code in the list, yet the list
 * heading is still expected. The table and the string it borrows are built during static
 * initialization in the order they are defined here, so lunga has to stay above casi.
 */
#include "casi.h"

#include "testi.h"

using namespace std::string_literals;

namespace
{

// Una parola lunga più del buffer di lettura, perché la attraversi.
const std::string lunga(100000, 'A');

} // namespace

// A code is the first three bytes of the description, one byte of year and the first three of the
// surname. Unspaced leftovers move on: "Fisica 12" gives year 1 and surname 2, hence Fis12, and in
// "Analisi matematica" the m becomes the year, hence Anamate. Domande(n) already ends with the
// request for the next description, so a half-entered second course adds only annoDelCorso and
// cognome. Keep the split literals: a hex escape swallows every hex digit after it, so "\xE8"
// joined to "Bia" would change the byte. The s suffix keeps text beyond an embedded NUL.
const std::vector<Caso> casi = {
    {"esempio completo su una riga", "Analisi 1 Rossi Fisica 2 Bianchi *",
     "Descrizione del corso (*=fine): Anno del corso (1-3): Cognome del docente: "
     "Altra descrizione (*=fine): Anno del corso (1-3): Cognome del docente: "
     "Altra descrizione (*=fine): --- Elenco codici dei corsi ---\nAna1Ros\nFis2Bia\n"},
    {"una risposta per riga", "Analisi\n1\nRossi\nFisica\n2\nBianchi\n*\n",
     Domande(2) + Elenco("Ana1Ros\nFis2Bia\n")},
    {"tabella dei codici", "Fisica 2 Bianchi\nAnalisi 1 Rossi\nIo 3 Re\ninformatica a de\nX 7 Verdi\n*\n",
     Domande(5) + Elenco("Fis2Bia\nAna1Ros\nIo3Re\ninfade\nX7Ver\n")},
    {"nessun corso", "*\n", primaDescrizione + intestazione},
    {"corsi identici elencati entrambi", "Fisica 2 Bianchi Fisica 2 Bianchi *",
     Domande(2) + Elenco("Fis2Bia\nFis2Bia\n")},
    {"codici uguali da corsi diversi", "Fisica 2 Bianchi Fisiologia 2 Bianco *",
     Domande(2) + Elenco("Fis2Bia\nFis2Bia\n")},
    {"maiuscole conservate", "FISICA 2 BIANCHI *", Domande(1) + Elenco("FIS2BIA\n")},
    {"descrizione di due parole", "Analisi matematica\n*\n", Domande(1) + Elenco("Anamate\n")},
    {"anno battuto come 12", "Fisica 12\n*\n", Domande(1) + Elenco("Fis12\n")},
    {"asterisco come anno e cognome", "Fisica * *\n*\n", Domande(1) + Elenco("Fis**\n")},
    {"due asterischi sono un corso", "** 1 Rossi *", Domande(1) + Elenco("**1Ros\n")},
    {"asterisco seguito da lettere", "*abc 2 Verdi *", Domande(1) + Elenco("*ab2Ver\n")},
    {"niente viene letto dopo l'asterisco", "Fisica 2 Bianchi\n* Analisi 1 Rossi\nOttica 3 Neri *\n",
     Domande(1) + Elenco("Fis2Bia\n")},
    {"fine riga CRLF", "Fisica\r\n2\r\nBianchi\r\n*\r\n", Domande(1) + Elenco("Fis2Bia\n")},
    {"tab, tab verticale e form feed", "\tFisica\v2\fBianchi \t\v\f\r\n*", Domande(1) + Elenco("Fis2Bia\n")},
    {"righe vuote non rispondono", "\n\n  \nFisica\n\n2\n   \nBianchi\n\n*\n",
     Domande(1) + Elenco("Fis2Bia\n")},
    {"megabyte di spazi", std::string(3 << 20, ' ') + "Fisica 2 Bianchi *", Domande(1) + Elenco("Fis2Bia\n")},
    {"parola più lunga del buffer", lunga + " 1 " + lunga + " *", Domande(1) + Elenco("AAA1AAA\n")},
    {"byte sopra 127 presi per byte", "\xC3\x89\xC3\xA9 3 \xC3\x91o\xC3\xB1o *",
     Domande(1) + Elenco("\xC3\x89\xC3"
                         "3\xC3\x91o\n")},
    {"NEL e NBSP non sono spazi", "\x85\xA0x 2 y\xA0 *", Domande(1) + Elenco("\x85\xA0x2y\xA0\n")},
    {"anno sopra 127", "Fisica \xE8 Bianchi *",
     Domande(1) + Elenco("Fis\xE8"
                         "Bia\n")},
    {"byte NUL ordinari", "Fi\0ica \0 \0\0x *"s, Domande(1) + Elenco("Fi\0\0\0\0x\n"s)},
    {"ingresso vuoto", "", primaDescrizione + intestazione},
    {"solo spazi", " \n\t\n", primaDescrizione + intestazione},
    {"finisce dopo la descrizione", "Fisica", primaDescrizione + annoDelCorso + intestazione},
    {"finisce negli spazi dopo la descrizione", "Fisica \n ", primaDescrizione + annoDelCorso + intestazione},
    {"finisce dopo l'anno", "Fisica 2", primaDescrizione + annoDelCorso + cognome + intestazione},
    {"finisce dopo il cognome", "Fisica 2 Bianchi", Domande(1) + Elenco("Fis2Bia\n")},
    {"finisce dopo il cognome e il fine riga", "Fisica 2 Bianchi\n", Domande(1) + Elenco("Fis2Bia\n")},
    {"finisce a metà del secondo corso", "Fisica 2 Bianchi Analisi 1",
     Domande(1) + annoDelCorso + cognome + Elenco("Fis2Bia\n")},
    // Il segno dell'ordine dei byte di UTF-8 che Excel e il Blocco note mettono in testa
    // a un file: solo lì non fa parte della prima descrizione.
    {"segno UTF-8 in testa", segnoUtf8 + "Fisica\r\n2\r\nBianchi\r\n*\r\n", Domande(1) + Elenco("Fis2Bia\n")},
    {"segno UTF-8 poi spazi", segnoUtf8 + "\r\n\tFisica 2 Bianchi *", Domande(1) + Elenco("Fis2Bia\n")},
    {"segno UTF-8 poi l'asterisco", segnoUtf8 + "*", primaDescrizione + intestazione},
    {"solo il segno UTF-8", segnoUtf8, primaDescrizione + intestazione},
    {"segno UTF-8 dopo uno spazio", " " + segnoUtf8 + "Fisica 2 Bianchi *",
     Domande(1) + Elenco(segnoUtf8 + "2Bia\n")},
    {"segno UTF-8 ripetuto", segnoUtf8 + segnoUtf8 + "Fisica 2 Bianchi *",
     Domande(1) + Elenco(segnoUtf8 + "2Bia\n")},
    {"segno UTF-8 nel secondo corso", "Fisica 2 Bianchi " + segnoUtf8 + "Ottica 3 Neri *",
     Domande(2) + Elenco("Fis2Bia\n" + segnoUtf8 + "3Ner\n")},
    {"inizio del segno UTF-8 e basta", "\xEF\xBBx 2 y\xEF *", Domande(1) + Elenco("\xEF\xBBx2y\xEF\n")},
    // La ü di Müller come la scrive un file UTF-8 del Blocco note, due byte, e come la
    // scrive Testo (delimitato da tabulazione) di Excel in Windows-1252, uno.
    {"da un file UTF-8 del Blocco note", segnoUtf8 + "Fisica\t2\tM\u00fcller\r\n*\r\n",
     Domande(1) + Elenco("Fis2M\xC3\xBC\n")},
    {"da un testo di Excel in Windows-1252", "Fisica\t2\tM\xFCller\r\n*\r\n",
     Domande(1) + Elenco("Fis2M\xFCl\n")},
    {"primo byte di un segno UTF-16 e basta", "\xFF k \xFE *", Domande(1) + Elenco("\xFFk\xFE\n")},
    {"segno UTF-16 dopo uno spazio", " \xFF\xFEZ 2 B *", Domande(1) + Elenco("\xFF\xFEZ2B\n")},
};
