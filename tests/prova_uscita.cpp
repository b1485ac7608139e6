// Il programma su pipe: uscita esatta e stato per ogni sessione della tabella.
#include <gtest/gtest.h>
#include <unistd.h>

#include "casi.h"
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
