// Costruzione dei codici dei corsi ed elenco.
#include "codicicorsi.h"
#include "console.h"

// Ogni chiamata riceve la propria copia del corso, mai quello del registro.
void CreaCodice(corso c) // NOLINT(performance-unnecessary-value-param)
{
    std::string codice;
    codice.append(c.descrizione, 0, 3);
    codice.push_back(static_cast<char>(c.anno));
    codice.append(c.docente, 0, 3);
    codici.push_back(std::move(codice));
}

void VisualizzaCodici()
{
    ScriviRiga("--- Elenco codici dei corsi ---");
    for (const std::string &codice : codici)
        ScriviRiga(codice);
}
