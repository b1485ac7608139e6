// Gli errori di lettura, di scrittura e di memoria: una riga sullo standard error,
// stato 1, e sullo standard output esattamente ciò che poteva arrivarci.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include <unistd.h>

#include "codicicorsi.h"
#include "console.h"
#include "processo.h"
#include "testi.h"
#include "zona.h"

namespace
{

struct CasoDiErrore {
    const char *nome;
    Avvio avvio;
    std::string uscita;
    std::string errori;
};

// Un corso da una pipe e l'uscita data, o l'ingresso dato e l'uscita su una pipe.
Avvio AvvioConUscita(Uscita uscita)
{
    Avvio avvio;
    avvio.ingresso = "Fisica 2 Bianchi *\n";
    avvio.uscita = std::move(uscita);
    return avvio;
}

Avvio AvvioConIngresso(Ingresso ingresso)
{
    Avvio avvio;
    avvio.ingresso = std::move(ingresso);
    return avvio;
}

const std::string scrittura = "codicicorsi: errore di scrittura sullo standard output: ";
const std::string lettura = "codicicorsi: errore di lettura dallo standard input: ";

#ifdef __linux__
// Lo stato in /proc di un processo già finito: leggerlo dà ESRCH.
int StatoDiUnProcessoFinito()
{
    const pid_t figlio = fork();
    if (figlio == 0)
        _exit(0);
    const int stato = open(("/proc/" + std::to_string(figlio) + "/status").c_str(), O_RDONLY);
    waitpid(figlio, nullptr, 0);
    return stato;
}
#endif

const CasoDiErrore casiDiErrore[] = {
    {"uscita su /dev/full", AvvioConUscita(Uscita::InFile("/dev/full")), "",
     scrittura + "spazio esaurito sul dispositivo\n"},
    {"uscita chiusa", AvvioConUscita(Uscita(Uscita::Tipo::chiusa)), "",
     scrittura + "descrittore di file non valido\n"},
    {"ingresso chiuso", AvvioConIngresso(Ingresso(Ingresso::Tipo::chiuso)), primaDescrizione + intestazione,
     lettura + "descrittore di file non valido\n"},
    {"ingresso da una directory", AvvioConIngresso(Ingresso::DaFile("/")), primaDescrizione + intestazione,
     lettura + "è una directory\n"},
    {"ingresso da un socket non connesso", AvvioConIngresso(Ingresso(Ingresso::Tipo::socketNonConnesso)),
     primaDescrizione + intestazione, lettura + "socket non connesso\n"},
    // La scadenza che chi ha dato il socket ha chiesto è un errore, non un'attesa senza fine.
    {"ingresso con scadenza di ricezione", AvvioConIngresso(Ingresso(Ingresso::Tipo::socketConScadenza)),
     primaDescrizione + intestazione, lettura + "risorsa temporaneamente non disponibile\n"},
#ifdef __linux__
    // Una causa con un nome si dice per nome, non con il suo numero.
    {"ingresso da un processo finito", AvvioConIngresso(Ingresso::DaDescrittore(StatoDiUnProcessoFinito())),
     primaDescrizione + intestazione, lettura + "processo inesistente\n"},
#endif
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
    {"parola senza fine in 256 MiB",
     [] {
         Avvio avvio = AvvioConIngresso(Ingresso::DaFile("/dev/zero"));
         avvio.limiteMemoria = rlim_t{256} << 20;
         return avvio;
     }(),
     primaDescrizione, memoriaEsaurita},
    // Troppi corsi per lo spazio concesso: la memoria finisce nei registri.
    {"due milioni di corsi in 64 MiB",
     [] {
         Avvio avvio = AvvioConIngresso(Ripeti("a 1 b\n", 2000000));
         avvio.uscita = Uscita::InFile("/dev/null");
         avvio.limiteMemoria = rlim_t{64} << 20;
         return avvio;
     }(),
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
        Avvio avvio = AvvioConIngresso("Fisica 2 Bianchi Io 3 Re *");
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
    Avvio avvio = AvvioConIngresso(Ripeti("a 1 b\n", 500000));
    avvio.uscita = Uscita(Uscita::Tipo::pipeConErrori);
    avvio.limiteMemoria = rlim_t{16} << 20;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    // La memoria finisce nel registrare un corso, dopo la domanda del suo cognome.
    const std::string coda = annoDelCorso + cognome + memoriaEsaurita;
    const std::size_t ciclo = MisuraCiclo();
    const std::size_t corsi = (esito.uscita.size() - primaDescrizione.size() - coda.size()) / ciclo;
    EXPECT_EQ(esito.uscita, Domande(static_cast<int>(corsi)) + coda)
        << "ultimi byte: \""
        << esito.uscita.substr(esito.uscita.size() - std::min<std::size_t>(200, esito.uscita.size())) << "\"";
}

// Lettura e scrittura fallite entrambe: una riga per ciascuna, nell'ordine, e le
// righe degli errori sono le ultime cose scritte. La prima domanda riempie la misura
// concessa al file; l'intestazione non vi entra più.
TEST(Errori, DueErroriDueRighe)
{
    FileTemporaneo uscita;
    Avvio avvio = AvvioConIngresso(Ingresso::DaFile("/"));
    avvio.uscita = Uscita::InFile(uscita.Nome());
    avvio.limiteFile = primaDescrizione.size();
    avvio.sigxfszIgnorato = true;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, lettura + "è una directory\n" + scrittura + "file troppo grande\n");
    EXPECT_EQ(uscita.Contenuto(), primaDescrizione);
}

// Con uscita ed errori sulla stessa pipe, resa non bloccante da altri e quasi piena:
// c'è posto per le due righe dell'uscita, non per quella dell'errore, che attende
// il lettore in ritardo invece di andare persa.
TEST(Errori, RigaDellErroreAttendeIlLettore)
{
#ifndef F_GETPIPE_SZ
    GTEST_SKIP() << "la capienza di una pipe non si può chiedere";
#endif
    Avvio avvio = AvvioConIngresso(Ingresso::DaFile("/"));
    avvio.uscita = Uscita::QuasiPiena(primaDescrizione.size() + intestazione.size());
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.uscita, primaDescrizione + intestazione + lettura + "è una directory\n");
}

// In un'esecuzione seguita da strace, il numero (da 1) della prima chiamata di quel
// nome la cui riga contiene il testo: il "when" di un'iniezione. 0 se nessuna.
int PrimaChiamata(const Avvio &avvio, const std::string &chiamata, const std::string &testo)
{
    std::istringstream righe(Traccia(avvio, "trace=" + chiamata).traccia);
    std::string riga;
    int numero = 0;
    while (std::getline(righe, riga)) {
        if (riga.rfind(chiamata + "(", 0) != 0)
            continue;
        ++numero;
        if (riga.find(testo) != std::string::npos)
            return numero;
    }
    return 0;
}

// L'esecuzione in cui quella chiamata, la numero quale, fallisce con l'errore dato.
Esito ConChiamataFallita(const Avvio &avvio, const std::string &chiamata, int quale,
                         const std::string &errore)
{
    return Traccia(avvio, "inject=" + chiamata + ":error=" + errore + ":when=" + std::to_string(quale)).esito;
}

// Una scrittura che non scrive nulla (qui fatta così da strace) non fa progressi: è un
// errore, non un'altra prova. Quando nessuna ne fa, neppure la riga dell'errore esce.
TEST(Errori, ScrittureSenzaProgressi)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    const struct {
        const char *nome;
        const char *quando;
        std::string errori;
    } casi[] = {
        {"la prima scrittura", "1", scrittura + "spazio esaurito sul dispositivo\n"},
        {"ogni scrittura", "1+", ""},
    };
    for (const auto &caso : casi) {
        const Esito esito =
            Traccia(AvvioConUscita(Uscita{}), std::string("inject=write:retval=0:when=") + caso.quando).esito;
        EXPECT_EQ(esito.stato, 1) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.uscita, "") << caso.nome;
        EXPECT_EQ(esito.errori, caso.errori) << caso.nome;
    }
}

// In un catalogo di corsi "a 1 b", uno per riga, dove finisce l'ultima risposta presa
// quando l'uscita si ferma al byte dato delle domande: la domanda che contiene quel
// byte non ha avuto risposta, le precedenti sì.
off_t DopoLeRisposteFinoAlByte(std::size_t byte)
{
    const std::size_t misure[] = {annoDelCorso.size(), cognome.size(), altraDescrizione.size()};
    std::size_t fine = primaDescrizione.size();
    std::size_t domanda = 0;
    while (fine <= byte)
        fine += misure[domanda++ % 3];
    if (domanda == 0)
        return 0;
    const off_t finiNelCorso[] = {1, 3, 5}; // descrizione, anno e cognome di "a 1 b\n"
    const std::size_t ultima = domanda - 1;
    return static_cast<off_t>(6 * (ultima / 3)) + finiNelCorso[ultima % 3];
}

// Comunque la scrittura fallisca, ciò che segue l'ultima risposta presa resta da
// leggere, e nulla prima: la posizione attesa viene dal solo ingresso. L'ingresso
// arriva a blocchi della capienza del buffer, l'uscita esce tutta prima di ogni
// lettura e ogni volta che il suo buffer è pieno, e il file ne riceve esattamente la
// misura concessa, l'inizio delle domande.
TEST(Errori, ScritturaFallitaInOgniPunto)
{
    const std::size_t capienza = bufferuscita::capienza;
    const std::size_t prima = primaDescrizione.size();
    const std::size_t ciclo = MisuraCiclo();
    // Corsi di parole lunghe, quanti ne stanno nel primo blocco: le loro domande stanno
    // tutte nel buffer dell'uscita, e la prima scrittura dopo quella della prima domanda
    // è l'uscita prima del secondo blocco. L'ultima risposta presa è il cognome
    // dell'ultimo, prima del suo fine riga; la parola o gli spazi che seguono
    // attraversano la fine del blocco.
    const std::string lungo = std::string(1000, 'd') + " 2 " + std::string(1000, 'b') + "\n";
    const std::string lunghi = Ripeti(lungo, static_cast<int>(capienza / lungo.size()));
    const off_t dopoLunghi = static_cast<off_t>(lunghi.size()) - 1;
    // Corsi tutti uguali, con una descrizione lunga quanto basta perché il primo blocco
    // finisca a metà di una di loro, dopo il fine riga dell'ultimo corso intero; prima
    // di leggere il secondo l'uscita ha già riempito dei buffer, e il file concede
    // quelli, non il resto.
    std::string corso;
    for (std::size_t lettere = 6; corso.empty(); ++lettere) {
        const std::string prova = std::string(lettere, 'F') + " 2 Bianchi\n";
        const std::size_t nelBlocco = capienza % prova.size(); // i byte del corso a metà
        if (nelBlocco > 0 && nelBlocco < lettere)
            corso = prova;
    }
    const std::size_t corsiNelBlocco = capienza / corso.size();
    const std::size_t pieni = (corsiNelBlocco * ciclo) / capienza;
    ASSERT_LT(lunghi.size(), capienza);
    ASSERT_NE(corsiNelBlocco * ciclo % capienza, 0u) << "nulla resta da scrivere prima di leggere";
    // Il primo buffer pieno che esce alla domanda del cognome: quando la sua uscita
    // fallisce, l'ultima risposta presa è un anno ("a 1 b\n": l'anno finisce al byte 3).
    std::size_t buffer = 2;
    while (DopoLeRisposteFinoAlByte(prima + buffer * capienza) % 6 != 3)
        ++buffer;
    ASSERT_LT(DopoLeRisposteFinoAlByte(prima + buffer * capienza), static_cast<off_t>(capienza))
        << "fuori dal primo blocco";
    const struct {
        const char *nome;
        std::string ingresso;
        rlim_t limite; // byte dell'uscita che il file accetta
        off_t posizione;
    } casi[] = {
        // Il primo blocco finisce dentro una descrizione già in parte presa.
        {"a metà di una parola", lunghi + std::string(3000, 'x') + " 1 y *", prima, dopoLunghi},
        // Il primo blocco finisce negli spazi che precedono la descrizione.
        {"fra gli spazi", lunghi + std::string(3000, ' ') + "x 1 y *", prima, dopoLunghi},
        // 6 byte d'ingresso e 71 di domande per corso: il primo blocco ha le risposte di
        // migliaia di corsi, e mentre le si prende il buffer dell'uscita si riempie più
        // volte. La seconda uscita di un buffer pieno, di cui il file concede solo metà,
        // fallisce dentro il blocco già letto, alla domanda che contiene il primo byte
        // del terzo buffer.
        {"a buffer pieno, dentro il blocco letto", Ripeti("a 1 b\n", 20000), prima + capienza + capienza / 2,
         DopoLeRisposteFinoAlByte(prima + 2 * capienza)},
        {"a buffer pieno, subito dopo un anno", Ripeti("a 1 b\n", 20000),
         prima + (buffer - 1) * capienza + capienza / 2, DopoLeRisposteFinoAlByte(prima + buffer * capienza)},
        // La prima scrittura dopo la prima domanda è quella del buffer pieno, e fallisce.
        {"al primo buffer pieno", Ripeti("a 1 b\n", 20000), prima,
         DopoLeRisposteFinoAlByte(prima + capienza)},
        {"a metà di una parola, dopo i buffer pieni", Ripeti(corso, 20000), prima + pieni * capienza,
         static_cast<off_t>(corsiNelBlocco * corso.size()) - 1},
        // L'ultima parte dell'uscita, dopo l'asterisco.
        {"alla fine", "Fisica 2 Bianchi * resto\n", prima,
         static_cast<off_t>(std::strlen("Fisica 2 Bianchi *"))},
        // La prima domanda non esce, o ne esce solo l'inizio (una scrittura che accetta
        // qualche byte, poi fallisce con la sua causa): nessuna risposta è presa.
        {"alla prima scrittura", "Fisica 2 Bianchi * resto\n", 0, 0},
        {"dopo un byte solo", "Fisica 2 Bianchi * resto\n", 1, 0},
        {"dopo pochi byte", "Fisica 2 Bianchi * resto\n", 5, 0},
    };
    const std::string domande = Domande(20000);
    for (const auto &caso : casi) {
        FileTemporaneo ingresso(caso.ingresso);
        FileTemporaneo uscita;
        Avvio avvio = AvvioConIngresso(Ingresso::DaDescrittore(ingresso.Descrittore()));
        avvio.uscita = Uscita::InFile(uscita.Nome());
        avvio.limiteFile = caso.limite;
        avvio.sigxfszIgnorato = true;
        const Esito esito = Esegui(avvio);
        EXPECT_EQ(esito.stato, 1) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.errori, scrittura + "file troppo grande\n") << caso.nome;
        EXPECT_EQ(uscita.Contenuto(), domande.substr(0, caso.limite)) << caso.nome;
        const off_t posizione = lseek(ingresso.Descrittore(), 0, SEEK_CUR);
        EXPECT_EQ(posizione, caso.posizione)
            << caso.nome << ": lasciato da leggere \""
            << caso.ingresso.substr(static_cast<std::size_t>(posizione), 20) << "…\"";
    }
}

// Il primo blocco è solo l'inizio di un segno dell'ordine dei byte, e la lettura che
// dovrebbe completarlo fallisce: l'errore si dice, e quei byte, troncati da lui, non
// sono una risposta.
TEST(Errori, LetturaFallitaDopoLInizioDiUnSegno)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    for (const iniziodisegno &segno : iniziDiSegni) {
        const std::string &inizio = segno.byte;
        const FileTemporaneo file(inizio);
        const Avvio avvio = AvvioConIngresso(Ingresso::DaFile(file.Nome()));
        const int prima = PrimaChiamata(avvio, "read", "read(0,");
        ASSERT_GT(prima, 0) << segno.nome;
        const Esito esito = ConChiamataFallita(avvio, "read", prima + 1, "EIO");
        EXPECT_EQ(esito.stato, 1) << segno.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.errori, lettura + "errore di input/output\n") << segno.nome;
        EXPECT_EQ(esito.uscita, primaDescrizione + intestazione) << segno.nome;
    }
}

// La memoria finisce prima, e l'uscita che aspettava non entra più nel file: le due
// righe nell'ordine in cui i due errori sono capitati. La misura dell'uscita fino
// alla memoria finita viene da una prima esecuzione senza limite per il file.
TEST(Errori, MemoriaPoiScrittura)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    FileTemporaneo intera;
    Avvio avvio = AvvioConIngresso(Ripeti("a 1 b\n", 2000000));
    avvio.limiteMemoria = rlim_t{64} << 20;
    avvio.uscita = Uscita::InFile(intera.Nome());
    const Esito senzaLimite = Esegui(avvio);
    ASSERT_EQ(senzaLimite.errori, memoriaEsaurita) << Descrivi(senzaLimite);
    const std::string tutta = intera.Contenuto();

    FileTemporaneo tronca;
    avvio.uscita = Uscita::InFile(tronca.Nome());
    avvio.limiteFile = tutta.size() - 1;
    avvio.sigxfszIgnorato = true;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, memoriaEsaurita + scrittura + "file troppo grande\n");
    EXPECT_EQ(tronca.Contenuto(), tutta.substr(0, tutta.size() - 1));
}

// Dove il programma chiede le pagine delle sue zone subito (MADV_POPULATE_WRITE), il
// sistema che non le ha da dare (ENOMEM, qui fatto da strace) è la memoria esaurita,
// non un corso registrato su pagine che al primo accesso farebbero terminare il programma.
TEST(Errori, PagineNonConcesse)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    const Avvio avvio = AvvioConUscita(Uscita{});
    if (PrimaChiamata(avvio, "madvise", "MADV_POPULATE_WRITE") == 0)
        GTEST_SKIP() << "il programma non chiede le pagine subito";
    const Esito esito = Traccia(avvio, "inject=madvise:error=ENOMEM").esito;
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, memoriaEsaurita);
    // La prima zona serve al primo corso, dopo la domanda del suo cognome.
    EXPECT_EQ(esito.uscita, primaDescrizione + annoDelCorso + cognome);
}

// Se già la prima domanda non si può scrivere, nessuna risposta è presa:
// "{ codicicorsi > /dev/full; cat; } < file" lascia a cat tutto il file.
TEST(Errori, PrimaScritturaFallitaLasciaTuttoIlFile)
{
    FileTemporaneo ingresso("Fisica 2 Bianchi * resto\n");
    Avvio avvio = AvvioConIngresso(Ingresso::DaDescrittore(ingresso.Descrittore()));
    avvio.uscita = Uscita::InFile("/dev/full");
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, scrittura + "spazio esaurito sul dispositivo\n");
    EXPECT_EQ(lseek(ingresso.Descrittore(), 0, SEEK_CUR), 0);
}

// La memoria finisce a metà di una parola di molti megabyte: la riga della memoria e,
// da un file, l'ingresso subito dopo l'ultima risposta presa, non dopo i byte letti
// della parola; se la parola è la prima risposta, l'ingresso è lasciato tutto, anche
// gli spazi che la precedono.
TEST(Errori, MemoriaEsauritaAMetaParola)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    const std::string parola(std::size_t{48} << 20, 'x');
    const struct {
        const char *nome;
        std::string prese; // le risposte prima della parola, e gli spazi
        std::string uscita;
        off_t posizione;
    } casi[] = {
        {"dopo un corso", "Fisica 2 Bianchi ", Domande(1), 16},
        // La parola è il cognome: l'ultima risposta presa è l'anno.
        {"dopo un anno", "Fisica 2 ", primaDescrizione + annoDelCorso + cognome, 8},
        {"nella prima risposta", "ABCD", primaDescrizione, 0},
        {"nella prima risposta, dopo degli spazi", " \n\t", primaDescrizione, 0},
    };
    for (const auto &caso : casi) {
        FileTemporaneo ingresso(caso.prese + parola + " 1 y *\n");
        Avvio avvio = AvvioConIngresso(Ingresso::DaDescrittore(ingresso.Descrittore()));
        avvio.limiteMemoria = rlim_t{32} << 20;
        const Esito esito = Esegui(avvio);
        EXPECT_EQ(esito.stato, 1) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.errori, memoriaEsaurita) << caso.nome;
        EXPECT_EQ(esito.uscita, caso.uscita) << caso.nome;
        EXPECT_EQ(lseek(ingresso.Descrittore(), 0, SEEK_CUR), caso.posizione) << caso.nome;
    }
}

// Chiudere lo standard output è l'ultima occasione di un errore di scrittura (su un
// file di rete la scrittura vera può avvenire lì): fallita, la si dice con la sua causa.
TEST(Errori, ChiusuraDellUscitaFallita)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    const Avvio avvio = AvvioConUscita(Uscita{});
    const int chiusura = PrimaChiamata(avvio, "close", "close(1)");
    ASSERT_GT(chiusura, 0);
    const Esito esito = ConChiamataFallita(avvio, "close", chiusura, "EIO");
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, scrittura + "errore di input/output\n");
    EXPECT_EQ(esito.uscita, Domande(1) + Elenco("Fis2Bia\n"));
}

// Un consiglio che il sistema rifiuta non è un errore: senza pagine grandi (ENOMEM,
// qui da strace) le zone restano buone. Solo le pagine chieste subito e non concesse
// sono la memoria esaurita (PagineNonConcesse).
TEST(Errori, PagineGrandiRifiutate)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    const Avvio avvio = AvvioConUscita(Uscita{});
    const int grandi = PrimaChiamata(avvio, "madvise", "MADV_HUGEPAGE");
    if (grandi == 0)
        GTEST_SKIP() << "il programma non chiede pagine grandi";
    const Esito esito = ConChiamataFallita(avvio, "madvise", grandi, "ENOMEM");
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
    EXPECT_EQ(esito.errori, "");
    EXPECT_EQ(esito.uscita, Domande(1) + Elenco("Fis2Bia\n"));
}

// Un blocco grande ha una zona tutta sua; uno di un quarto di zona no: l'array dei
// codici di tanti corsi quanti ne servono per riempire un quarto di zona sta nella
// zona dei loro nodi. Il limite dello spazio di indirizzamento: quello a cui parte
// già una sessione di un corso, che prende una zona, più mezza zona, meno di quanto
// chiederebbe al sistema una zona in più (la zona e il margine per allinearla).
TEST(Errori, QuartoDiZonaNellaZonaDeiNodi)
{
#ifdef CODICICORSI_SANITIZZATO
    GTEST_SKIP() << "i sanitizzatori riservano più spazio di indirizzamento di quanto il limite ne conceda";
#endif
    constexpr std::size_t corsi = misuraZona / 4 / sizeof(std::string);
    // Ogni nodo: un corso e i due puntatori della lista; con l'array, in una zona.
    static_assert(corsi * (sizeof(corso) + 2 * sizeof(void *)) + misuraZona / 4 < misuraZona - 64,
                  "i nodi e l'array non stanno in una zona");
    rlim_t minimo = 0;
    for (rlim_t kib = 1024; kib <= 64 * 1024 && minimo == 0; kib += 64) {
        Avvio uno = AvvioConIngresso("a 1 b *");
        uno.limiteMemoria = kib << 10;
        if (Esegui(uno).stato == 0)
            minimo = kib << 10;
    }
    ASSERT_GT(minimo, 0u) << "nessuna sessione di un corso fino a 64 MiB";
    Avvio avvio = AvvioConIngresso(Ripeti("a 1 b\n", static_cast<int>(corsi)) + "*\n");
    avvio.limiteMemoria = minimo + misuraZona / 2;
    const Esito esito = Esegui(avvio);
    EXPECT_EQ(esito.stato, 0) << Descrivi(esito);
    EXPECT_EQ(esito.uscita,
              Domande(static_cast<int>(corsi)) + Elenco(Ripeti("a1b\n", static_cast<int>(corsi))));
}

// Su Windows non c'è SIGPIPE: una pipe che nessuno legge più è un errore di
// scrittura, detto come su POSIX, e non "argomento non valido" come lo dice il runtime C.
TEST(Errori, PipeSenzaLettoreSuWindows)
{
    if (!ProgrammaPerWindows())
        GTEST_SKIP() << "su POSIX è SIGPIPE (SegnaliDelleScrittureImpossibili)";
    const Esito esito = Esegui(AvvioConUscita(Uscita(Uscita::Tipo::senzaLettore)));
    EXPECT_EQ(esito.stato, 1) << Descrivi(esito);
    EXPECT_EQ(esito.errori, ComeScritto(scrittura + "pipe interrotta\n"));
}

// Come ogni programma Unix, chi scrive su una pipe che nessuno legge finisce per
// SIGPIPE, e chi supera la misura concessa ai file per SIGXFSZ.
TEST(Errori, SegnaliDelleScrittureImpossibili)
{
    if (ProgrammaPerWindows())
        GTEST_SKIP() << "Windows non ha segnali per le scritture (PipeSenzaLettoreSuWindows)";
    FileTemporaneo file;
    Avvio oltreIlLimite = AvvioConUscita(Uscita::InFile(file.Nome()));
    oltreIlLimite.limiteFile = 10;
    const struct {
        const char *nome;
        Avvio avvio;
        int segnale;
    } casi[] = {
        {"pipe senza lettore", AvvioConUscita(Uscita(Uscita::Tipo::senzaLettore)), SIGPIPE},
        {"file oltre il limite", oltreIlLimite, SIGXFSZ},
    };
    for (const auto &caso : casi) {
        const Esito esito = Esegui(caso.avvio);
        EXPECT_EQ(esito.segnale, caso.segnale) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.errori, "") << caso.nome;
    }
}

} // namespace
