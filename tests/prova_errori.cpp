// Gli errori di lettura, di scrittura e di memoria: una riga sullo standard error,
// stato 1, e sullo standard output esattamente ciò che poteva arrivarci.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

#include <unistd.h>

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
    {"ingresso da un socket non connesso", Con([](Avvio &a) { a.ingressoSocketNonConnesso = true; }),
     primaDescrizione + intestazione, lettura + "socket non connesso\n"},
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
         a.ingresso = Ripeti("a 1 b\n", 2000000);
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

// Il corrispondente cade dopo aver mandato questo: solo uno spazio chiude l'ultima
// parola, e il corso di cui la lettura fallita ha troncato una parola non c'è.
struct CasoDiConnessione {
    const char *nome;
    std::string inviato;
    std::string domande; // tutte arrivate prima che la connessione cada
    std::string codici;
};

const CasoDiConnessione casiDiConnessione[] = {
    {"parola troncata", "Analisi 1 Rossi Fisica 2 B", Domande(1) + annoDelCorso + cognome, "Ana1Ros\n"},
    {"descrizione troncata", "Analisi 1 Rossi Fis", Domande(1), "Ana1Ros\n"},
    {"corso completo prima della caduta", "Analisi 1 Rossi Fisica 2 Bianchi ", Domande(2),
     "Ana1Ros\nFis2Bia\n"},
};

TEST(Errori, ConnessioneAzzerata)
{
    for (const CasoDiConnessione &caso : casiDiConnessione) {
        Sessione s(Sessione::Canale::connessione);
        s.Invia(caso.inviato);
        ASSERT_TRUE(s.Attendi(caso.domande)) << caso.nome << ": arrivato \"" << s.Resto() << "\"";
        s.AzzeraIngresso();
        const Esito esito = s.Fine();
        EXPECT_EQ(esito.uscita, Elenco(caso.codici)) << caso.nome;
        EXPECT_EQ(esito.errori, lettura + "connessione azzerata dal corrispondente\n") << caso.nome;
        EXPECT_EQ(esito.stato, 1) << caso.nome << ": " << Descrivi(esito);
    }
}

// A ogni limite dello spazio di indirizzamento a cui il programma parte, o fa tutto
// il suo lavoro o dice che la memoria è finita, dopo ciò che l'uscita aspettava;
// mai un segnale. Sotto il limite più basso non parte affatto: il caricatore
// dinamico non trova posto per le librerie ed esce con 127, prima del programma.
TEST(Errori, OgniLimiteDiMemoria)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto i limiti ne concedano";
#endif
    const std::string intera = Domande(2) + Elenco("Fis2Bia\nIo3Re\n");
    bool partito = false;
    for (rlim_t kib = 1024; kib <= 16 * 1024; kib += 64) {
        Avvio avvio;
        avvio.ingresso = "Fisica 2 Bianchi Io 3 Re *";
        avvio.limiteMemoria = kib << 10;
        const Esito esito = Esegui(avvio);
        const std::string nome = std::to_string(kib) + " KiB: " + Descrivi(esito);
        if (!partito && esito.stato == 127 && esito.uscita.empty())
            continue;
        partito = true;
        if (esito.stato == 0) {
            EXPECT_EQ(esito.uscita, intera) << nome;
            EXPECT_EQ(esito.errori, "") << nome;
        } else {
            EXPECT_EQ(esito.stato, 1) << nome;
            EXPECT_EQ(esito.errori, memoriaEsaurita) << nome;
            EXPECT_EQ(intera.compare(0, esito.uscita.size(), esito.uscita), 0)
                << nome << ", uscita \"" << esito.uscita << "\"";
        }
    }
    EXPECT_TRUE(partito) << "il programma non è partito sotto nessun limite fino a 16 MiB";
}

// Con l'uscita e gli errori sulla stessa pipe, le domande ancora nel buffer escono
// prima della riga dell'errore, che è l'ultima cosa scritta.
TEST(Errori, MemoriaEsauritaDettaPerUltima)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    Avvio avvio;
    avvio.ingresso = Ripeti("a 1 b\n", 500000);
    avvio.erroriSuUscita = true;
    avvio.limiteMemoria = rlim_t{16} << 20;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    // La memoria finisce nel registrare un corso, dopo la domanda del suo cognome.
    const std::string coda = annoDelCorso + cognome + memoriaEsaurita;
    const std::size_t ciclo = annoDelCorso.size() + cognome.size() + altraDescrizione.size();
    const std::size_t corsi = (esito.uscita.size() - primaDescrizione.size() - coda.size()) / ciclo;
    EXPECT_EQ(esito.uscita, Domande(static_cast<int>(corsi)) + coda)
        << "ultimi byte: \""
        << esito.uscita.substr(esito.uscita.size() - std::min<std::size_t>(200, esito.uscita.size())) << "\"";
}

// Come ogni programma Unix, chi scrive su una pipe che nessuno legge finisce per
// SIGPIPE, e chi supera la misura concessa ai file per SIGXFSZ.
TEST(Errori, SegnaliDelleScrittureImpossibili)
{
    char file[] = "/tmp/codicicorsi-limite-XXXXXX";
    const int aperto = mkstemp(file);
    ASSERT_GE(aperto, 0);
    close(aperto);
    Avvio oltreIlLimite = Con([](Avvio &a) { a.limiteFile = 10; });
    oltreIlLimite.fileUscita = file;
    const struct {
        const char *nome;
        Avvio avvio;
        int segnale;
    } casi[] = {
        {"pipe senza lettore", Con([](Avvio &a) { a.lettoreAssente = true; }), SIGPIPE},
        {"file oltre il limite", oltreIlLimite, SIGXFSZ},
    };
    for (const auto &caso : casi) {
        const Esito esito = Esegui(caso.avvio);
        EXPECT_EQ(esito.segnale, caso.segnale) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.errori, "") << caso.nome;
    }
    unlink(file);
}

} // namespace
