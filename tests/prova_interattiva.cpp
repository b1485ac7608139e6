// Il programma guidato una risposta alla volta, su pipe e su uno pseudo-terminale.
#include <gtest/gtest.h>

#include "processo.h"
#include "testi.h"

namespace
{

TEST(SuPipe, OgniDomandaArrivaPrimaDellaRisposta)
{
    Sessione s(Sessione::Canale::pipe);
    ASSERT_TRUE(s.Attendi(primaDescrizione)) << s.Resto();
    s.Invia("Fisica\n");
    ASSERT_TRUE(s.Attendi(annoDelCorso)) << s.Resto();
    s.Invia("2\n");
    ASSERT_TRUE(s.Attendi(cognome)) << s.Resto();
    s.Invia("Bianchi\n");
    ASSERT_TRUE(s.Attendi(altraDescrizione)) << s.Resto();

    // Una riga vuota non risponde e non fa ripetere la domanda.
    s.Invia("\n   \n");
    EXPECT_FALSE(s.Attendi(" ", 300));
    EXPECT_EQ(s.Resto(), "");

    // Più risposte su una riga, una parola spezzata fra due invii.
    s.Invia("Ana");
    EXPECT_FALSE(s.Attendi(" ", 300));
    EXPECT_EQ(s.Resto(), "");
    s.Invia("lisi 1 Rossi\n");
    ASSERT_TRUE(s.Attendi(annoDelCorso + cognome + altraDescrizione)) << s.Resto();

    // "*" chiude subito, anche con l'ingresso ancora aperto.
    s.Invia("*\n");
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, intestazione + "Fis2Bia\nAna1Ros\n");
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

TEST(SuPipe, IngressoChiusoAMetaCorso)
{
    Sessione s(Sessione::Canale::pipe);
    ASSERT_TRUE(s.Attendi(primaDescrizione)) << s.Resto();
    s.Invia("Fisica 2 Bianchi Ottica\n");
    ASSERT_TRUE(s.Attendi(annoDelCorso + cognome + altraDescrizione + annoDelCorso)) << s.Resto();
    s.ChiudiIngresso();
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, intestazione + "Fis2Bia\n");
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

// Un ingresso non bloccante che non ha ancora la risposta non è un errore: si attende.
TEST(SuPipe, IngressoNonBloccante)
{
    Sessione s(Sessione::Canale::pipeNonBloccante);
    ASSERT_TRUE(s.Attendi(primaDescrizione)) << s.Resto();
    EXPECT_FALSE(s.Attendi(" ", 200));
    s.Invia("Fisica\n");
    ASSERT_TRUE(s.Attendi(annoDelCorso)) << s.Resto();
    s.Invia("2 Bianchi *\n");
    ASSERT_TRUE(s.Attendi(cognome + altraDescrizione)) << s.Resto();
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, intestazione + "Fis2Bia\n");
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

// Ciò che vede una persona al terminale: le domande, l'eco delle sue risposte e l'elenco.
TEST(AlTerminale, SchermoConEco)
{
    Sessione s(Sessione::Canale::terminale);
    ASSERT_TRUE(s.Attendi(primaDescrizione)) << s.Resto();
    s.Invia("Fisica\n");
    ASSERT_TRUE(s.Attendi("Fisica\r\n" + annoDelCorso)) << s.Resto();
    s.Invia("2\n");
    ASSERT_TRUE(s.Attendi("2\r\n" + cognome)) << s.Resto();
    s.Invia("Bianchi\n");
    ASSERT_TRUE(s.Attendi("Bianchi\r\n" + altraDescrizione)) << s.Resto();
    s.Invia("Io 3 Re\n");
    ASSERT_TRUE(s.Attendi("Io 3 Re\r\n" + annoDelCorso + cognome + altraDescrizione)) << s.Resto();
    s.Invia("*\n");
    ASSERT_TRUE(s.Attendi("*\r\n--- Elenco codici dei corsi ---\r\nFis2Bia\r\nIo3Re\r\n")) << s.Resto();
    const Esito esito = s.Fine();
    EXPECT_EQ(esito.uscita, "");
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
}

} // namespace
