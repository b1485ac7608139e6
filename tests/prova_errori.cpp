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

void Controlla(const CasoDiErrore &caso)
{
    const Esito esito = Esegui(caso.avvio);
    EXPECT_EQ(esito.stato, 1) << caso.nome << ": " << Descrivi(esito);
    EXPECT_EQ(esito.errori, caso.errori) << caso.nome;
    EXPECT_EQ(esito.uscita, caso.uscita) << caso.nome;
}

TEST(Errori, UnaRigaSulloStandardErrorEStatoUno)
{
    for (const CasoDiErrore &caso : casiDiErrore)
        Controlla(caso);
}

const std::string memoriaEsaurita = "codicicorsi: memoria esaurita\n";

const CasoDiErrore casiDiMemoria[] = {
    // Una parola senza fine: NUL è un carattere come gli altri.
    {"parola senza fine in 256 MiB", Con([](Avvio &a) {
         a.fileIngresso = "/dev/zero";
         a.limiteMemoria = rlim_t{256} << 20;
     }),
     primaDescrizione, memoriaEsaurita},
    // Troppi corsi per lo spazio concesso: la memoria finisce nei registri.
    {"due milioni di corsi in 64 MiB", Con([](Avvio &a) {
         a.ingresso.clear();
         for (int i = 0; i < 2000000; ++i)
             a.ingresso += "a 1 b\n";
         a.fileUscita = "/dev/null";
         a.limiteMemoria = rlim_t{64} << 20;
     }),
     "", memoriaEsaurita},
};

TEST(Errori, MemoriaEsaurita)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    for (const CasoDiErrore &caso : casiDiMemoria)
        Controlla(caso);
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
