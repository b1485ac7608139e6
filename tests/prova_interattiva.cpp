// Il programma guidato una risposta alla volta, su pipe e su uno pseudo-terminale.
#include <gtest/gtest.h>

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

testing::AssertionResult Recita(Sessione &s, const std::vector<Passo> &copione)
{
    for (const Passo &passo : copione) {
        if (!passo.invio.empty())
            s.Invia(passo.invio);
        if (passo.atteso.empty() ? !s.Tace(300) : !s.Attendi(passo.atteso))
            return testing::AssertionFailure() << "dopo \"" << passo.invio << "\" atteso \"" << passo.atteso
                                               << "\", arrivato \"" << s.Resto() << "\"";
    }
    return testing::AssertionSuccess();
}

TEST(SuPipe, OgniDomandaArrivaPrimaDellaRisposta)
{
    Sessione s(Sessione::Canale::pipe);
    ASSERT_TRUE(Recita(s, {
                              {"", primaDescrizione},
                              {"Fisica\n", annoDelCorso},
                              {"2\n", cognome},
                              {"Bianchi\n", altraDescrizione},
                              // Le righe vuote non rispondono e non fanno ripetere la domanda.
                              {"\n   \n", ""},
                              // Una parola spezzata fra due invii, più risposte su una riga.
                              {"Ana", ""},
                              {"lisi 1 Rossi\n", annoDelCorso + cognome + altraDescrizione},
                          }));
    // "*" chiude subito, anche con l'ingresso ancora aperto.
    s.Invia("*\n");
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, ComeScritto(intestazione + "Fis2Bia\nAna1Ros\n"));
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

TEST(SuPipe, IngressoChiusoAMetaCorso)
{
    Sessione s(Sessione::Canale::pipe);
    ASSERT_TRUE(
        Recita(s, {
                      {"", primaDescrizione},
                      {"Fisica 2 Bianchi Ottica\n", annoDelCorso + cognome + altraDescrizione + annoDelCorso},
                  }));
    s.ChiudiIngresso();
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, ComeScritto(intestazione + "Fis2Bia\n"));
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

// Un ingresso non bloccante che non ha ancora la risposta non è un errore: si attende.
TEST(SuPipe, IngressoNonBloccante)
{
    Sessione s(Sessione::Canale::pipeNonBloccante);
    ASSERT_TRUE(Recita(s, {
                              {"", primaDescrizione},
                              {"", ""},
                              {"Fisica\n", annoDelCorso},
                              {"2 Bianchi *\n", cognome + altraDescrizione},
                          }));
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, ComeScritto(intestazione + "Fis2Bia\n"));
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

// Ciò che vede una persona al terminale: le domande, l'eco delle sue risposte e l'elenco.
TEST(AlTerminale, SchermoConEco)
{
    Sessione s(Sessione::Canale::terminale);
    ASSERT_TRUE(Recita(s, {
                              {"", primaDescrizione},
                              {"Fisica\n", "Fisica\r\n" + annoDelCorso},
                              {"2\n", "2\r\n" + cognome},
                              {"Bianchi\n", "Bianchi\r\n" + altraDescrizione},
                              {"Io 3 Re\n", "Io 3 Re\r\n" + annoDelCorso + cognome + altraDescrizione},
                              {"*\n", "*\r\n--- Elenco codici dei corsi ---\r\nFis2Bia\r\nIo3Re\r\n"},
                          }));
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, "");
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

} // namespace
