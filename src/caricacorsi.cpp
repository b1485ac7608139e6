// Il dialogo di immissione dei corsi.
#include "codicicorsi.h"
#include "console.h"

namespace
{

// La descrizione fatta esattamente di un asterisco.
bool Fine(const std::string &descrizione) { return descrizione.size() == 1 && descrizione[0] == '*'; }

} // namespace

// Un ingresso che finisce prima di "*" chiude il dialogo come "*":
// il corso lasciato a metà non viene registrato.
void CaricaCorsi()
{
    corso lavoro;
    Scrivi("Descrizione del corso (*=fine): ");
    if (!LeggiParola(lavoro.descrizione))
        return;
    while (!Fine(lavoro.descrizione)) {
        Scrivi("Anno del corso (1-3): ");
        if (!LeggiCarattere(lavoro.anno))
            return;
        Scrivi("Cognome del docente: ");
        if (!LeggiParola(lavoro.docente))
            return;
        daticorsi.push_back(lavoro);
        Scrivi("Altra descrizione (*=fine): ");
        if (!LeggiParola(lavoro.descrizione))
            return;
    }
}
