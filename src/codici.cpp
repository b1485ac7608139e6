// Costruzione dei codici dei corsi ed elenco.
#include <algorithm>
#include <cstring>

#include "codicicorsi.h"
#include "console.h"

namespace
{

// Copia i primi tre caratteri del testo, o tutti se sono meno, e ne dice quanti.
// Tre byte si leggono sempre quando il testo ne ha almeno due, perché dopo l'ultimo
// c'è il terminatore: una copia di misura fissa, senza chiamate.
std::size_t PrimiTre(const std::string &testo, char *dove)
{
    if (testo.size() >= 2)
        std::memcpy(dove, testo.data(), 3);
    else
        dove[0] = testo.data()[0];
    return std::min<std::size_t>(testo.size(), 3);
}

} // namespace

// Ogni chiamata riceve la propria copia del corso, mai quello del registro.
void CreaCodice(corso c) // NOLINT(performance-unnecessary-value-param)
{
    // Al più sette byte: composti qui e messi nel registro in una volta.
    char codice[7];
    const std::size_t descrizione = PrimiTre(c.descrizione, codice);
    codice[descrizione] = static_cast<char>(c.anno);
    const std::size_t docente = PrimiTre(c.docente, codice + descrizione + 1);
    AccodaByte(codici.emplace_back(), codice, descrizione + 1 + docente);
}

void VisualizzaCodici()
{
    ScriviRiga("--- Elenco codici dei corsi ---");
    for (const std::string &codice : codici)
        ScriviRiga(codice);
}
