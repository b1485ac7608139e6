// Gli errori di lettura, di scrittura e di memoria: una riga sullo standard error,
// stato 1, e sullo standard output esattamente ciò che poteva arrivarci.
#include <csignal>
#include <gtest/gtest.h>

#include "processo.h"
#include "testi.h"

namespace
{

struct CasoDiErrore {
    const char *nome;
    Avvio avvio;
    std::string uscita;
    std::string errori;
};

Avvio Con(void (*prepara)(Avvio &))
{
    Avvio avvio;
    avvio.ingresso = "Fisica 2 Bianchi *\n";
    prepara(avvio);
    return avvio;
}

const std::string scrittura = "codicicorsi: errore di scrittura sullo standard output: ";
const std::string lettura = "codicicorsi: errore di lettura dallo standard input: ";

const CasoDiErrore casiDiErrore[] = {
    {"uscita su /dev/full", Con([](Avvio &a) { a.fileUscita = "/dev/full"; }), "",
     scrittura + "spazio esaurito sul dispositivo\n"},
    {"uscita chiusa", Con([](Avvio &a) { a.uscitaChiusa = true; }), "",
     scrittura + "descrittore di file non valido\n"},
    {"ingresso chiuso", Con([](Avvio &a) { a.ingressoChiuso = true; }), primaDescrizione + intestazione,
     lettura + "descrittore di file non valido\n"},
    {"ingresso da una directory", Con([](Avvio &a) { a.fileIngresso = "/"; }),
     primaDescrizione + intestazione, lettura + "è una directory\n"},
};

TEST(Errori, UnaRigaSulloStandardErrorEStatoUno)
{
    for (const CasoDiErrore &caso : casiDiErrore) {
        const Esito esito = Esegui(caso.avvio);
        EXPECT_EQ(esito.stato, 1) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.errori, caso.errori) << caso.nome;
        EXPECT_EQ(esito.uscita, caso.uscita) << caso.nome;
    }
}

// Una parola senza fine (NUL è un carattere come gli altri) in uno spazio di 256 MiB.
TEST(Errori, MemoriaEsaurita)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    Avvio avvio;
    avvio.fileIngresso = "/dev/zero";
    avvio.limiteMemoria = rlim_t{256} << 20;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, "codicicorsi: memoria esaurita\n");
    EXPECT_EQ(esito.uscita, primaDescrizione);
}

// Troppi corsi per lo spazio concesso: la memoria finisce nei registri.
TEST(Errori, MemoriaEsauritaNeiRegistri)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    Avvio avvio;
    for (int i = 0; i < 2000000; ++i)
        avvio.ingresso += "a 1 b\n";
    avvio.fileUscita = "/dev/null";
    avvio.limiteMemoria = rlim_t{64} << 20;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, "codicicorsi: memoria esaurita\n");
}

// Come ogni programma Unix, chi scrive su una pipe che nessuno legge finisce per SIGPIPE.
TEST(Errori, PipeSenzaLettore)
{
    Avvio avvio;
    avvio.ingresso = "Fisica 2 Bianchi *\n";
    avvio.lettoreAssente = true;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.segnale, SIGPIPE) << Descrivi(esito);
    EXPECT_EQ(esito.errori, "");
}

} // namespace
