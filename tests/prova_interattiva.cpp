// Il programma guidato una risposta alla volta, su pipe e su uno pseudo-terminale.
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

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
    // Una prima lettura che non trova nulla (EAGAIN), poi le risposte, poi la fine
    // dell'ingresso senza "*": l'immissione si chiude come a ogni fine, senza errori.
    {"su pipe non bloccante, chiusa senza asterisco",
     Sessione::Canale::pipeNonBloccante,
     {
         {"", primaDescrizione},
         {"", ""},
         {"Fisica 2 Bianchi\n", annoDelCorso + cognome + altraDescrizione},
     },
     true,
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
    // Il primo byte del segno di UTF-8, poi Ctrl-D: il programma attende il resto del
    // segno, e il secondo Ctrl-D chiude l'ingresso; il byte è la descrizione.
    {"al terminale, Ctrl-D due volte dopo l'inizio di un segno",
     Sessione::Canale::terminale,
     {
         {"", primaDescrizione},
         {"\xEF\x04", "\xEF"},
         {"", ""},
         {"\x04", annoDelCorso + "--- Elenco codici dei corsi ---\r\n"},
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
    EXPECT_EQ(esito.errori, "") << dialogo.nome;
}

// I nomi dicono il canale: "su_pipe*" per i programmi che un terminale non lo hanno.
INSTANTIATE_TEST_SUITE_P(Copioni, Dialoghi, testing::ValuesIn(dialoghi),
                         [](const testing::TestParamInfo<Dialogo> &info) {
                             return NomeDiProva(info.param.nome);
                         });

// Il numero di chiamate al sistema nella riga "total" di strace -c.
long ChiamateContate(const std::string &conteggio)
{
    std::istringstream righe(conteggio);
    std::string riga;
    while (std::getline(righe, riga)) {
        std::istringstream campi(riga);
        std::vector<std::string> parole{std::istream_iterator<std::string>(campi), {}};
        if (parole.size() >= 5 && parole.back() == "total")
            return std::stol(parole[3]);
    }
    return -1;
}

// Su un ingresso non bloccante che tace, il programma attende senza girare a vuoto: in
// un secondo di silenzio una manciata di chiamate al sistema, con quelle dell'avvio,
// non le migliaia di una lettura ripetuta finché qualcosa arriva.
TEST(Attesa, IngressoNonBloccanteCheTace)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    FileTemporaneo conteggio;
    Sessione s(Sessione::Canale::pipeNonBloccante, {"strace", "-qq", "-c", "-o", conteggio.Nome()});
    ASSERT_TRUE(s.Attendi(primaDescrizione)) << s.Resto();
    EXPECT_TRUE(s.Tace(1000));
    s.Invia("*\n");
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
    const long chiamate = ChiamateContate(conteggio.Contenuto());
    EXPECT_GT(chiamate, 0) << conteggio.Contenuto();
    EXPECT_LT(chiamate, 200) << conteggio.Contenuto();
}

// Al terminale ogni riga dell'elenco esce da sé, in una scrittura sua, appena scritta.
TEST(Elenco, UnaScritturaPerRigaAlTerminale)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    FileTemporaneo traccia;
    Sessione s(Sessione::Canale::terminale,
               {"strace", "-qq", "-s", "1000", "-e", "trace=write", "-o", traccia.Nome()});
    ASSERT_TRUE(s.Attendi(primaDescrizione)) << s.Resto();
    s.Invia("Fisica 2 Bianchi Io 3 Re *\n");
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
    // Di ogni scrittura sullo standard output, i byte come li scrive strace.
    std::istringstream righe(traccia.Contenuto());
    std::vector<std::string> scritture;
    for (std::string riga; std::getline(righe, riga);)
        if (riga.rfind("write(1, \"", 0) == 0)
            scritture.push_back(riga.substr(10, riga.rfind("\", ") - 10));
    ASSERT_GE(scritture.size(), 3u) << traccia.Contenuto();
    // Le domande rimaste nel buffer escono con l'intestazione, poi un codice per scrittura.
    const std::string finale = "--- Elenco codici dei corsi ---\\n";
    const std::string &conIntestazione = scritture[scritture.size() - 3];
    EXPECT_EQ(
        conIntestazione.substr(conIntestazione.size() - std::min(conIntestazione.size(), finale.size())),
        finale)
        << traccia.Contenuto();
    EXPECT_EQ(std::vector<std::string>(scritture.end() - 2, scritture.end()),
              (std::vector<std::string>{"Fis2Bia\\n", "Io3Re\\n"}))
        << traccia.Contenuto();
}

} // namespace
