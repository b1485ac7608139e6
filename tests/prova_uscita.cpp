// Il programma su pipe: uscita esatta e stato per ogni sessione della tabella.
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "casi.h"
#include "console.h"
#include "processo.h"
#include "testi.h"

namespace
{

class Sessioni : public testing::TestWithParam<Caso>
{
};

TEST_P(Sessioni, UscitaEsattaEStatoZero)
{
    const Caso &caso = GetParam();
    const Esito esito = Esegui({caso.ingresso});
    EXPECT_EQ(esito.uscita, ComeScritto(caso.uscita)) << caso.nome;
    EXPECT_EQ(esito.stato, 0) << caso.nome << ": " << Descrivi(esito);
    EXPECT_EQ(esito.errori, "") << caso.nome;
}

INSTANTIATE_TEST_SUITE_P(Tabella, Sessioni, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso> &info) {
                             return NomeDiProva(info.param.nome);
                         });

TEST(Argomenti, NonCambianoNulla)
{
    const std::string ingresso = "Fisica 2 Bianchi *\n";
    const Esito senza = Esegui({ingresso});
    for (const std::vector<std::string> &argomenti :
         {std::vector<std::string>{"--help"}, {"-x", "*"}, {"Fisica", "2", "Bianchi"}}) {
        Avvio avvio;
        avvio.ingresso = ingresso;
        avvio.argomenti = argomenti;
        const Esito con = Esegui(avvio);
        EXPECT_EQ(con.uscita, senza.uscita) << argomenti[0];
        EXPECT_EQ(con.stato, 0) << argomenti[0] << ": " << Descrivi(con);
        EXPECT_EQ(con.errori, "") << argomenti[0];
    }
}

// Da un file il programma lascia la posizione subito dopo l'asterisco: ciò che segue
// resta a chi legge lo stesso ingresso dopo di lui, come in
// "{ codicicorsi; cat; } < file".
struct CasoDaFile {
    const char *nome;
    std::string contenuto;
    std::string uscita;
    std::string resto;
    off_t inizio = 0; // dove stanno le risposte nel file, e la posizione da cui lo si legge
};

const CasoDaFile casiDaFile[] = {
    {"righe dopo l'asterisco", "Fisica 2 Bianchi * Analisi 1 Rossi\nresto\n",
     Domande(1) + Elenco("Fis2Bia\n"), " Analisi 1 Rossi\nresto\n"},
    {"asterisco in fondo", "Fisica 2 Bianchi *", Domande(1) + Elenco("Fis2Bia\n"), ""},
    {"asterisco oltre i primi 64 KiB", Ripeti("Fisica 2 Bianchi\n", 10000) + "*\n" + Ripeti("resto\n", 20000),
     Domande(10000) + Elenco(Ripeti("Fis2Bia\n", 10000)), "\n" + Ripeti("resto\n", 20000)},
    {"nessun asterisco", "Fisica 2 Bianchi", Domande(1) + Elenco("Fis2Bia\n"), ""},
    {"segno UTF-8 in testa", segnoUtf8 + "Fisica\r\n2\r\nBianchi\r\n*\r\nresto\r\n",
     Domande(1) + Elenco("Fis2Bia\n"), "\r\nresto\r\n"},
    // Gli spazi in fondo sono usati: la posizione resta alla fine del file, non oltre.
    {"nessun asterisco, spazi in fondo", "Fisica 2 Bianchi \n \n", Domande(1) + Elenco("Fis2Bia\n"), ""},
    // Un file sparso: solo le posizioni a 64 bit, anche su un sistema a 32 bit, ci arrivano.
    {"oltre i 4 GiB", "Fisica 2 Bianchi * Analisi 1 Rossi\n", Domande(1) + Elenco("Fis2Bia\n"),
     " Analisi 1 Rossi\n", (off_t{4} << 30) + 12345},
};

TEST(IngressoDaFile, CioCheSegueLAsteriscoRestaDaLeggere)
{
    for (const CasoDaFile &caso : casiDaFile) {
        const FileTemporaneo file(caso.contenuto, caso.inizio);
        Avvio avvio;
        avvio.ingresso = Ingresso::DaDescrittore(file.Descrittore());
        const Esito esito = Esegui(avvio);
        EXPECT_EQ(esito.uscita, ComeScritto(caso.uscita)) << caso.nome;
        EXPECT_EQ(esito.stato, 0) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(lseek(file.Descrittore(), 0, SEEK_CUR),
                  caso.inizio + static_cast<off_t>(caso.contenuto.size() - caso.resto.size()))
            << caso.nome;
        std::string resto(caso.contenuto.size() + 1, '\0');
        const ssize_t letti = read(file.Descrittore(), resto.data(), resto.size());
        resto.resize(letti > 0 ? static_cast<std::size_t>(letti) : 0);
        EXPECT_EQ(resto, caso.resto) << caso.nome;
    }
}

// L'inizio di un segno dell'ordine dei byte, e nient'altro: il programma legge ancora
// per sapere se il segno continua, ma la fine che trova lì è la fine dell'ingresso,
// letta una volta sola (a un terminale, un solo Ctrl-D), e i byte sono una
// descrizione come le altre. Da un file la posizione resta alla fine.
TEST(InizioDiUnSegno, LaFineSiLeggeUnaVolta)
{
    const bool strace = StraceUsabile();
    for (const iniziodisegno &segno : iniziDiSegni) {
        const std::string &inizio = segno.byte;
        const FileTemporaneo file(inizio);
        for (const bool daFile : {false, true}) {
            const std::string nome = segno.nome + std::string(daFile ? ", da un file" : ", da una pipe");
            Avvio avvio(inizio);
            if (daFile)
                avvio.ingresso = Ingresso::DaDescrittore(file.Descrittore());
            const Tracciato tracciato = strace ? Traccia(avvio, "trace=read") : Tracciato{Esegui(avvio), ""};
            const Esito &esito = tracciato.esito;
            EXPECT_EQ(esito.uscita, ComeScritto(primaDescrizione + annoDelCorso + intestazione)) << nome;
            EXPECT_EQ(esito.stato, 0) << nome << ": " << Descrivi(esito);
            EXPECT_EQ(esito.errori, "") << nome;
            if (daFile) {
                EXPECT_EQ(lseek(file.Descrittore(), 0, SEEK_CUR), static_cast<off_t>(inizio.size())) << nome;
                lseek(file.Descrittore(), 0, SEEK_SET);
            }
            if (!strace)
                continue;
            int fini = 0;
            std::istringstream righe(tracciato.traccia);
            for (std::string riga; std::getline(righe, riga);)
                if (riga.rfind("read(0,", 0) == 0 && riga.size() >= 4 &&
                    riga.substr(riga.size() - 4) == " = 0")
                    ++fini;
            EXPECT_EQ(fini, 1) << nome << "\n" << tracciato.traccia;
        }
    }
}

// Un catalogo in cui l'uscita intera (domande, intestazione ed elenco) arriva
// esattamente a fino byte, alla fine della riga di un codice; con oltre, un codice
// viene ancora dopo. Ogni codice ha da tre a sette caratteri: la misura di ciascuno
// porta l'uscita al byte voluto.
Caso SuMisura(const char *nome, std::size_t fino, bool oltre)
{
    const std::size_t fineRiga = ComeScritto("\n").size();
    const std::size_t ciclo = MisuraCiclo();
    const std::size_t fisso = primaDescrizione.size() + intestazione.size() - 1 + fineRiga;
    const std::size_t corto = 3 + fineRiga;
    const std::size_t dopo = oltre ? 1 : 0;
    const std::size_t corsi = (fino - fisso + dopo * corto) / (ciclo + corto);
    std::size_t resto = fino - fisso - ciclo * corsi - (corsi - dopo) * corto;
    Caso caso{nome, "", ""};
    std::string codici;
    for (std::size_t i = 0; i < corsi; ++i) {
        const std::size_t piu = i < corsi - dopo ? std::min<std::size_t>(resto, 4) : 0;
        resto -= piu;
        const std::string descrizione(1 + std::min<std::size_t>(piu, 2), 'd');
        const std::string docente(1 + (piu > 2 ? piu - 2 : 0), 'c');
        caso.ingresso += descrizione + " 1 " + docente + "\n";
        codici += descrizione + "1" + docente + "\n";
    }
    if (resto != 0)
        throw std::logic_error(std::string(nome) + ": i codici non arrivano al byte voluto");
    caso.ingresso += "*\n";
    caso.uscita = Domande(static_cast<int>(corsi)) + Elenco(codici);
    return caso;
}

// Il buffer dell'uscita esattamente pieno quando arriva ancora una domanda. Il primo
// blocco letto da un file finisce fra una descrizione e il suo anno: l'uscita esce
// prima di leggere il secondo, dopo la domanda dell'anno. Da lì le domande si
// ripetono ogni ciclo byte, e un buffer pieno finisce alla fine di una domanda quando
// un multiplo della sua capienza, contato da lì, cade alla fine della domanda del
// cognome, o di quella dopo.
Caso DomandaABufferPieno()
{
    const std::size_t capienza = bufferuscita::capienza;
    const std::size_t ciclo = MisuraCiclo();
    std::size_t buffer = 1;
    for (std::size_t resto; (resto = buffer * capienza % ciclo) != cognome.size() &&
                            resto != cognome.size() + altraDescrizione.size() && resto != 0;)
        ++buffer;
    const int corsi = static_cast<int>(buffer * capienza / ciclo) + 2;
    Caso caso{"buffer pieno prima di una domanda", "d" + std::string(capienza - 1, ' ') + "1 c\n", ""};
    caso.ingresso += Ripeti("d 1 c\n", corsi - 1) + "*\n";
    caso.uscita = Domande(corsi) + Elenco(Ripeti("d1c\n", corsi));
    return caso;
}

// L'uscita alle misure in cui il buffer si vuota: la prima domanda esce da sola prima
// della prima lettura, poi ogni buffer pieno. L'uscita finisce esattamente lì, un
// byte prima o dopo, o un codice arriva a buffer pieno; e una domanda a buffer pieno.
TEST(Buffer, UscitaAiBordiDelBuffer)
{
    const std::size_t bordo = primaDescrizione.size() + bufferuscita::capienza;
    const Caso casiAlBordo[] = {
        SuMisura("finisce a buffer pieno", bordo, false),
        SuMisura("finisce un byte prima", bordo - 1, false),
        SuMisura("finisce un byte dopo", bordo + 1, false),
        SuMisura("finisce al secondo buffer pieno", bordo + bufferuscita::capienza, false),
        SuMisura("un codice a buffer pieno", bordo, true),
        DomandaABufferPieno(),
    };
    for (const Caso &caso : casiAlBordo) {
        const FileTemporaneo file(caso.ingresso);
        const Esito esito = Esegui(Ingresso::DaDescrittore(file.Descrittore()));
        EXPECT_EQ(esito.stato, 0) << caso.nome << ": " << Descrivi(esito);
        EXPECT_EQ(esito.uscita.size(), ComeScritto(caso.uscita).size()) << caso.nome;
        EXPECT_TRUE(esito.uscita == ComeScritto(caso.uscita)) << caso.nome;
    }
}

// Su una pipe l'uscita esce solo quando deve: prima di ogni lettura, perché la domanda
// si veda, e a buffer pieno; così in meno scritture che si può.
TEST(Buffer, ScrittureSoloPrimaDiLeggereOABufferPieno)
{
    if (!StraceUsabile())
        GTEST_SKIP() << "serve strace che segua il programma";
    const FileTemporaneo catalogo(Ripeti("Fisica 2 Bianchi\n", 5000) + "*\n");
    const Tracciato tracciato = Traccia(Ingresso::DaDescrittore(catalogo.Descrittore()), "trace=read,write");
    ASSERT_EQ(tracciato.esito.stato, 0) << Descrivi(tracciato.esito);
    // Le letture dello standard input e le scritture dello standard output, in ordine.
    std::vector<std::pair<char, long>> chiamate;
    std::istringstream righe(tracciato.traccia);
    for (std::string riga; std::getline(righe, riga);) {
        const bool lettura = riga.rfind("read(0,", 0) == 0;
        if (lettura || riga.rfind("write(1,", 0) == 0)
            chiamate.emplace_back(lettura ? 'r' : 'w', std::stol(riga.substr(riga.rfind('=') + 1)));
    }
    int piene = 0;
    for (std::size_t i = 0; i < chiamate.size(); ++i) {
        if (chiamate[i].first != 'w')
            continue;
        const bool piena = chiamate[i].second == static_cast<long>(bufferuscita::capienza);
        const bool ultima = i + 1 == chiamate.size();
        piene += piena ? 1 : 0;
        EXPECT_TRUE(piena || ultima || chiamate[i + 1].first == 'r')
            << "la scrittura " << i << " di " << chiamate[i].second << " byte\n"
            << tracciato.traccia;
    }
    EXPECT_GT(piene, 0) << tracciato.traccia;
}

// Il testo in UTF-16 con il suo segno in testa, come lo scrivono "Testo Unicode" di
// Excel (il byte meno significativo per primo) e Out-File di Windows PowerShell 5.1.
std::string InUtf16(const std::string &testo, bool bassoPrima)
{
    std::string codificato = bassoPrima ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : testo)
        codificato += bassoPrima ? std::string{c, '\0'} : std::string{'\0', c};
    return codificato;
}

// Un ingresso in UTF-16 non si legge a parole: nessuna risposta è presa, nulla viene
// elencato, una riga dice che cosa fare, e da un file tutto resta da leggere.
TEST(IngressoInUtf16, NessunaRispostaUnaRigaEStatoUno)
{
    const std::string foglio = "Fisica\t2\tBianchi\r\nAnalisi\t1\tRossi\r\n*\r\n";
    const struct {
        const char *nome;
        std::string contenuto;
    } casiUtf16[] = {
        {"da Excel, Testo Unicode", InUtf16(foglio, true)},
        {"primo byte più significativo", InUtf16(foglio, false)},
        {"solo il segno", "\xFF\xFE"},
    };
    for (const auto &caso : casiUtf16) {
        const FileTemporaneo file(caso.contenuto);
        for (const bool daFile : {false, true}) {
            const std::string nome = caso.nome + std::string(daFile ? ", da un file" : ", da una pipe");
            Avvio avvio(caso.contenuto);
            if (daFile)
                avvio.ingresso = Ingresso::DaDescrittore(file.Descrittore());
            const Esito esito = Esegui(avvio);
            EXPECT_EQ(esito.uscita, ComeScritto(primaDescrizione)) << nome;
            EXPECT_EQ(esito.errori, ComeScritto(rifiutoUtf16)) << nome;
            EXPECT_EQ(esito.stato, 1) << nome << ": " << Descrivi(esito);
            if (daFile) {
                EXPECT_EQ(lseek(file.Descrittore(), 0, SEEK_CUR), 0) << nome;
            }
        }
    }
}

} // namespace
