// Le stesse sessioni nello stesso processo, con l'ingresso che arriva a pezzi
// piccoli: parole e spazi spezzati fra una lettura e l'altra in ogni punto.
#include <gtest/gtest.h>

#include "casi.h"
#include "memoria.h"

namespace
{

TEST(LetturaAPezzi, StessaUscitaDiUnaLetturaSola)
{
    for (const Caso &caso : casi) {
        for (std::size_t pezzo : {1, 2, 3, 7}) {
            const EsitoInMemoria esito = EseguiInMemoria(caso.ingresso, pezzo);
            EXPECT_EQ(esito.uscita, caso.uscita) << caso.nome << ", pezzi da " << pezzo;
            EXPECT_TRUE(esito.riuscita) << caso.nome << ", pezzi da " << pezzo;
            EXPECT_EQ(esito.errori, "") << caso.nome << ", pezzi da " << pezzo;
        }
    }
}

} // namespace
