// Il programma guidato una risposta alla volta, su pipe e su uno pseudo-terminale.
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>

#include "processo.h"
#include "testi.h"

namespace
{

// Ciò che si manda e i byte che devono arrivare subito dopo; nessun byte atteso:
// non deve arrivare nulla, perché il programma aspetta ancora la stessa risposta.
struct Passo {
    std::string invio;
    std::string atteso;
};

struct Dialogo {
    const char *nome;
    Sessione::Canale canale;
    std::vector<Passo> copione;
    bool ingressoChiuso; // dopo il copione, invece di un "*"
    std::string fine;    // ciò che arriva dopo, fino alla fine del programma
    int segnale = 0;     // il segnale che termina il programma; senza, lo stato è 0
};

const Dialogo dialoghi[] = {
    {"su pipe, ogni domanda arriva prima della risposta",
     Sessione::Canale::pipe,
     {
         {"", primaDescrizione},
         {"Fisica\n", annoDelCorso},
         {"2\n", cognome},
         {"Bianchi\n", altraDescrizione},
         // Le righe vuote non rispondono e non fanno ripetere la domanda.
         {"\n   \n", ""},
         // Una parola spezzata fra due invii, più risposte su una riga.
         {"Ana", ""},
         {"lisi 1 Rossi\n", annoDelCorso + cognome + altraDescrizione},
         // "*" chiude subito, anche con l'ingresso ancora aperto.
         {"*\n", intestazione + "Fis2Bia\nAna1Ros\n"},
     },
     false,
     ""},
    {"su pipe, ingresso chiuso a metà corso",
     Sessione::Canale::pipe,
     {
         {"", primaDescrizione},
         {"Fisica 2 Bianchi Ottica\n", annoDelCorso + cognome + altraDescrizione + annoDelCorso},
     },
     true,
     intestazione + "Fis2Bia\n"},
    // Un ingresso non bloccante che non ha ancora la risposta non è un errore: si attende.
    {"su pipe non bloccante",
     Sessione::Canale::pipeNonBloccante,
     {
         {"", primaDescrizione},
         {"", ""},
         {"Fisica\n", annoDelCorso},
         {"2 Bianchi *\n", cognome + altraDescrizione},
     },
     false,
     intestazione + "Fis2Bia\n"},
    // Ciò che vede una persona al terminale: le domande, l'eco delle sue risposte e l'elenco.
    {"al terminale, con l'eco",
     Sessione::Canale::terminale,
     {
         {"", primaDescrizione},
         {"Fisica\n", "Fisica\r\n" + annoDelCorso},
         {"2\n", "2\r\n" + cognome},
         {"Bianchi\n", "Bianchi\r\n" + altraDescrizione},
         {"Io 3 Re\n", "Io 3 Re\r\n" + annoDelCorso + cognome + altraDescrizione},
         {"*\n", "*\r\n--- Elenco codici dei corsi ---\r\nFis2Bia\r\nIo3Re\r\n"},
     },
     false,
     ""},
    // Backspace corregge la riga; una freccia non sposta il cursore: il terminale ne
    // mostra il codice (^[[D) e lo manda, ed entra nella risposta.
    {"al terminale, Backspace e le frecce",
     Sessione::Canale::terminale,
     {
         {"", primaDescrizione},
         {"Fisx\x7fica\n", "Fisx\b \bica\r\n" + annoDelCorso},
         {"2\n", "2\r\n" + cognome},
         {"B\x1b[Dianchi\n", "B^[[Dianchi\r\n" + altraDescrizione},
         {"*\n", "*\r\n--- Elenco codici dei corsi ---\r\nFis2B\x1b[\r\n"},
     },
     false,
     ""},
    // Ctrl-D a metà riga manda ciò che la precede, un secondo Ctrl-D chiude l'ingresso:
    // "Ott" è l'ultima risposta, e il corso che comincia non è registrato.
    {"al terminale, Ctrl-D a metà riga, due volte",
     Sessione::Canale::terminale,
     {
         {"", primaDescrizione},
         {"Fisica 2 Bianchi Ott\x04", "Fisica 2 Bianchi Ott" + annoDelCorso + cognome + altraDescrizione},
         {"\x04", annoDelCorso + "--- Elenco codici dei corsi ---\r\nFis2Bia\r\n"},
     },
     false,
     ""},
    // Ctrl-C termina il programma: nessun elenco, nemmeno dei corsi completi.
    {"al terminale, Ctrl-C",
     Sessione::Canale::terminale,
     {
         {"", primaDescrizione},
         {"Fisica 2 Bianchi\n", "Fisica 2 Bianchi\r\n" + annoDelCorso + cognome + altraDescrizione},
         {"Ott", "Ott"},
         {"\x03", "^C"},
     },
     false,
     "",
     SIGINT},
};

// Nei nomi delle prove, il nome del dialogo invece dei suoi byte.
void PrintTo(const Dialogo &dialogo, std::ostream *flusso) { *flusso << dialogo.nome; }

class Dialoghi : public testing::TestWithParam<Dialogo>
{
};

TEST_P(Dialoghi, OgniRispostaDopoLaSuaDomanda)
{
    const Dialogo &dialogo = GetParam();
    Sessione s(dialogo.canale);
    for (const Passo &passo : dialogo.copione) {
        if (!passo.invio.empty())
            s.Invia(passo.invio);
        // Al terminale i fine riga sono già quelli che il terminale mostra.
        const std::string atteso =
            dialogo.canale == Sessione::Canale::terminale ? passo.atteso : ComeScritto(passo.atteso);
        ASSERT_TRUE(atteso.empty() ? s.Tace(300) : s.Attendi(atteso))
            << dialogo.nome << ": dopo \"" << passo.invio << "\" atteso \"" << passo.atteso
            << "\", arrivato \"" << s.Resto() << "\"";
    }
    if (dialogo.ingressoChiuso)
        s.ChiudiIngresso();
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, ComeScritto(dialogo.fine)) << dialogo.nome;
    if (dialogo.segnale != 0)
        EXPECT_EQ(esito.segnale, dialogo.segnale) << dialogo.nome << ": " << Descrivi(esito);
    else
        EXPECT_EQ(esito.stato, 0) << dialogo.nome << ": " << Descrivi(esito);
}

// I nomi dicono il canale: "su_pipe*" per i programmi che un terminale non lo hanno.
INSTANTIATE_TEST_SUITE_P(Copioni, Dialoghi, testing::ValuesIn(dialoghi),
                         [](const testing::TestParamInfo<Dialogo> &info) {
                             return NomeDiProva(info.param.nome);
                         });

} // namespace
