// Bersaglio libFuzzer: dialogo, codici ed elenco su byte qualunque, nello stesso
// processo. Ciò che deve valere per ogni ingresso viene controllato qui; una
// violazione interrompe il fuzzer con abort().
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "codicicorsi.h"
#include "nelprocesso.h"
#include "testi.h"

namespace
{

void Verifica(bool condizione, const char *cosa)
{
    if (!condizione) {
        std::fprintf(stderr, "violato: %s\n", cosa);
        std::abort();
    }
}

// Gli spazi che separano le risposte, detti qui per conto proprio.
bool Spazio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool Parola(const std::string &testo)
{
    if (testo.empty())
        return false;
    for (char c : testo)
        if (Spazio(c))
            return false;
    return true;
}

// Comincia con un segno dell'ordine dei byte.
bool Comincia(std::string_view ingresso, std::string_view segno)
{
    return ingresso.substr(0, segno.size()) == segno;
}

bool InUtf16(std::string_view ingresso)
{
    return Comincia(ingresso, "\xFF\xFE") || Comincia(ingresso, "\xFE\xFF");
}

// Dove finisce ogni risposta, rifatto qui per conto proprio: nell'ordine, fino alla
// descrizione "*" compresa o alla fine dell'ingresso; prima di tutte, 0 (nessuna
// risposta presa). Il segno di UTF-8 in testa si salta come gli spazi. Asterisco
// dice se l'immissione è finita con "*".
std::vector<std::size_t> FiniRisposte(std::string_view ingresso, bool &asterisco)
{
    std::vector<std::size_t> fini{0};
    std::size_t i = Comincia(ingresso, segnoUtf8) ? segnoUtf8.size() : 0;
    int campo = 0; // 0 descrizione, 1 anno, 2 cognome
    asterisco = false;
    for (;;) {
        while (i < ingresso.size() && Spazio(ingresso[i]))
            ++i;
        if (i == ingresso.size())
            return fini;
        const std::size_t inizio = i;
        if (campo == 1)
            ++i;
        else
            while (i < ingresso.size() && !Spazio(ingresso[i]))
                ++i;
        fini.push_back(i);
        if (campo == 0 && ingresso.substr(inizio, i - inizio) == "*") {
            asterisco = true;
            return fini;
        }
        campo = (campo + 1) % 3;
    }
}

// Dove finisce l'immissione: subito dopo la descrizione "*", o alla fine dell'ingresso.
std::size_t FineImmissione(std::string_view ingresso)
{
    bool asterisco;
    const std::vector<std::size_t> fini = FiniRisposte(ingresso, asterisco);
    return asterisco ? fini.back() : ingresso.size();
}

// Quante domande intere fanno il testo, se è fatto soltanto di domande nell'ordine
// del dialogo; -1 se no.
int DomandeIntere(std::string_view testo)
{
    const std::string_view ciclo[] = {annoDelCorso, cognome, altraDescrizione};
    int domande = 0;
    for (std::string_view domanda = primaDescrizione; !testo.empty(); domanda = ciclo[(domande - 1) % 3]) {
        if (testo.substr(0, domanda.size()) != domanda)
            return -1;
        testo.remove_prefix(domanda.size());
        ++domande;
    }
    return domande;
}

// Con l'uscita che si riempie dopo tanti byte quanti il fuzzer sceglie: l'errore si
// dice, l'uscita è l'inizio di quella intera, e l'ingresso riparte subito dopo
// l'ultima risposta presa. Qui l'uscita fallisce sempre prima di ogni lettura (il
// buffer non arriva mai a riempirsi): chiedeva la risposta all'ultima domanda
// tentata, e le precedenti sono prese; con l'intestazione, il dialogo era finito.
void VerificaUscitaPiena(const CanaleNelProcesso &canale, const EsitoNelProcesso &intero)
{
    CanaleNelProcesso pieno = canale;
    pieno.pezzo = 3;
    pieno.capienzaUscita =
        canale.ingresso.empty() ? 0 : static_cast<unsigned char>(canale.ingresso[0]) * std::size_t{4};
    const EsitoNelProcesso esito = EseguiNelProcesso(pieno);
    if (esito.riuscita) {
        Verifica(esito.uscita == intero.uscita, "un'uscita che basta non cambia nulla");
        return;
    }
    Verifica(esito.errori ==
                 "codicicorsi: errore di scrittura sullo standard output: spazio esaurito sul dispositivo\n",
             "la scrittura fallita si dice");
    const std::string tentata = esito.uscita + esito.rifiutata;
    Verifica(intero.uscita.compare(0, tentata.size(), tentata) == 0,
             "l'uscita tentata è l'inizio di quella intera");
    std::size_t ripresa = FineImmissione(canale.ingresso);
    if (tentata.find(intestazione) == std::string::npos) {
        const int domande = DomandeIntere(tentata);
        bool asterisco;
        const std::vector<std::size_t> fini = FiniRisposte(canale.ingresso, asterisco);
        Verifica(domande >= 1 && static_cast<std::size_t>(domande) <= fini.size(),
                 "l'uscita fallita prima di una lettura è fatta di domande intere");
        ripresa = fini[static_cast<std::size_t>(domande) - 1];
    }
    Verifica(esito.restoIngresso == canale.ingresso.substr(ripresa),
             "dopo una scrittura fallita l'ingresso riparte dopo l'ultima risposta presa");
}

// Con un errore di lettura al posto della fine dell'ingresso, letto un byte alla volta
// (così fallisce anche la lettura che completerebbe un segno): se il dialogo arriva
// alla fine, l'errore si dice e nulla torna all'ingresso; l'ultima risposta, se
// finisce con l'ingresso ed è una parola, è troncata e non presa. L'uscita è allora
// quella dell'ingresso senza di lei, da cui il dialogo si chiude alla stessa domanda.
void VerificaLetturaFallita(const CanaleNelProcesso &canale, const EsitoNelProcesso &intero)
{
    CanaleNelProcesso fallita = canale;
    fallita.pezzo = 1;
    fallita.erroreLettura = EIO;
    const EsitoNelProcesso esito = EseguiNelProcesso(fallita);
    bool asterisco;
    const std::vector<std::size_t> fini = FiniRisposte(canale.ingresso, asterisco);
    const std::size_t risposte = fini.size() - 1;
    if (InUtf16(canale.ingresso) || (asterisco && fini.back() < canale.ingresso.size())) {
        Verifica(esito.uscita == intero.uscita && esito.errori == intero.errori &&
                     esito.restoIngresso == intero.restoIngresso,
                 "un errore dopo la fine del dialogo non cambia nulla");
        return;
    }
    const bool troncata = risposte > 0 && fini.back() == canale.ingresso.size() && risposte % 3 != 2;
    CanaleNelProcesso senza;
    senza.ingresso = canale.ingresso.substr(0, troncata ? fini[risposte - 1] : canale.ingresso.size());
    Verifica(esito.uscita == (troncata ? EseguiNelProcesso(senza).uscita : intero.uscita),
             "l'errore chiude il dialogo come la fine, senza la parola che tronca");
    Verifica(!esito.riuscita && esito.errori == "codicicorsi: errore di lettura dallo standard input: "
                                                "errore di input/output\n",
             "l'errore di lettura si dice");
    Verifica(esito.restoIngresso.empty(), "dopo un errore di lettura nulla torna all'ingresso");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t misura)
{
    CanaleNelProcesso canale;
    canale.ingresso = std::string_view(reinterpret_cast<const char *>(dati), misura);
    // Lo stesso ingresso a pezzi di tre byte: l'uscita non deve dipendere da come arriva.
    canale.pezzo = 3;
    const EsitoNelProcesso aPezzi = EseguiNelProcesso(canale);
    canale.pezzo = 1 << 16;
    const EsitoNelProcesso esito = EseguiNelProcesso(canale);
    Verifica(esito.uscita == aPezzi.uscita, "l'uscita dipende dalla misura delle letture");
    // In UTF-16: nessuna risposta, la prima domanda e la riga che lo dice.
    if (InUtf16(canale.ingresso)) {
        for (const EsitoNelProcesso *e : {&esito, &aPezzi}) {
            Verifica(!e->riuscita && e->errori == rifiutoUtf16, "l'ingresso in UTF-16 si rifiuta");
            Verifica(e->uscita == primaDescrizione, "in UTF-16 solo la prima domanda");
            Verifica(e->restoIngresso == canale.ingresso, "l'ingresso in UTF-16 resta tutto da leggere");
        }
        VerificaLetturaFallita(canale, esito);
        return 0;
    }
    Verifica(esito.riuscita && esito.errori.empty(), "nessun errore su un ingresso nello stesso processo");
    const std::string_view dopo = canale.ingresso.substr(FineImmissione(canale.ingresso));
    Verifica(esito.restoIngresso == dopo && aPezzi.restoIngresso == dopo,
             "ciò che segue l'asterisco resta da leggere");

    const std::string &uscita = esito.uscita;
    const std::size_t inizioElenco = uscita.find(intestazione);
    Verifica(inizioElenco != std::string::npos, "l'intestazione c'è");
    Verifica(uscita.find(intestazione, inizioElenco + 1) == std::string::npos,
             "l'intestazione c'è una volta sola");

    // Prima dell'elenco: le domande dei corsi registrati e al più quelle di un corso a metà.
    const int corsi = static_cast<int>(daticorsi.size());
    const std::string domande = uscita.substr(0, inizioElenco);
    const std::string complete = Domande(corsi);
    Verifica(domande == complete || domande == complete + annoDelCorso ||
                 domande == complete + annoDelCorso + cognome,
             "le domande corrispondono ai corsi registrati");

    // Dopo: un codice per corso, nell'ordine, ciascuno fatto dal suo corso.
    Verifica(codici.size() == daticorsi.size(), "un codice per corso");
    std::size_t posizione = inizioElenco + intestazione.size();
    auto codice = codici.begin();
    for (const corso &c : daticorsi) {
        Verifica(Parola(c.descrizione) && Parola(c.docente), "descrizione e cognome sono parole");
        Verifica(c.descrizione != "*", "l'asterisco non è un corso");
        Verifica(!Spazio(static_cast<char>(c.anno)), "l'anno non è uno spazio");
        const std::string atteso =
            c.descrizione.substr(0, 3) + static_cast<char>(c.anno) + c.docente.substr(0, 3);
        Verifica(*codice == atteso, "il codice viene dal suo corso");
        Verifica(codice->size() >= 3 && codice->size() <= 7, "il codice ha da tre a sette byte");
        Verifica(uscita.compare(posizione, atteso.size() + 1, atteso + '\n') == 0,
                 "il codice è elencato al suo posto");
        posizione += atteso.size() + 1;
        ++codice;
    }
    Verifica(posizione == uscita.size(), "nulla dopo l'ultimo codice");

    VerificaUscitaPiena(canale, esito);
    VerificaLetturaFallita(canale, esito);
    return 0;
}
