// Il programma su pipe: uscita esatta e stato per ogni sessione della tabella.
#include <cctype>
#include <gtest/gtest.h>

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
    const Esito esito = Esegui(caso.ingresso);
    EXPECT_EQ(esito.uscita, ComeScritto(caso.uscita)) << caso.nome;
    EXPECT_EQ(esito.stato, 0) << caso.nome << ": " << Descrivi(esito);
    EXPECT_EQ(esito.errori, "") << caso.nome;
}

INSTANTIATE_TEST_SUITE_P(Tabella, Sessioni, testing::ValuesIn(casi),
                         [](const testing::TestParamInfo<Caso> &info) {
                             std::string nome = info.param.nome;
                             for (char &c : nome)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return nome;
                         });

TEST(Argomenti, NonCambianoNulla)
{
    const std::string ingresso = "Fisica 2 Bianchi *\n";
    const Esito senza = Esegui(ingresso);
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

} // namespace
