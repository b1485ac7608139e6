// Le stesse sessioni nello stesso processo, con l'ingresso che arriva a pezzi
// piccoli: parole e spazi spezzati fra una lettura e l'altra in ogni punto.
#include <gtest/gtest.h>

#include "casi.h"
#include "codicicorsi.h"
#include "copia.h"
#include "nelprocesso.h"
#include "testi.h"

#include <cerrno>
#include <map>
#include <string>

namespace
{

TEST(LetturaAPezzi, StessaUscitaDiUnaLetturaSola)
{
    for (const Caso &caso : casi) {
        for (std::size_t pezzo : {1, 2, 3, 7}) {
            CanaleNelProcesso canale;
            canale.ingresso = caso.ingresso;
            canale.pezzo = pezzo;
            const EsitoNelProcesso esito = EseguiNelProcesso(canale);
            EXPECT_EQ(esito.uscita, caso.uscita) << caso.nome << ", pezzi da " << pezzo;
            EXPECT_TRUE(esito.riuscita) << caso.nome << ", pezzi da " << pezzo;
            EXPECT_EQ(esito.errori, "") << caso.nome << ", pezzi da " << pezzo;
        }
    }
}

// Il segno di UTF-16 si riconosce anche quando arriva un byte alla volta; l'ingresso
// rifiutato resta tutto a chi legge dopo il programma.
TEST(LetturaAPezzi, SegnoUtf16AncheSpezzato)
{
    const std::string ingresso("\xFF\xFE"
                               "F\0i\0s\0 \0"
                               "2\0",
                               12);
    for (std::size_t pezzo : {1, 2, 3, 1 << 16}) {
        CanaleNelProcesso canale;
        canale.ingresso = ingresso;
        canale.pezzo = pezzo;
        const EsitoNelProcesso esito = EseguiNelProcesso(canale);
        EXPECT_EQ(esito.uscita, primaDescrizione) << "pezzi da " << pezzo;
        EXPECT_EQ(esito.errori, rifiutoUtf16) << "pezzi da " << pezzo;
        EXPECT_FALSE(esito.riuscita) << "pezzi da " << pezzo;
        EXPECT_EQ(esito.restoIngresso, ingresso) << "pezzi da " << pezzo;
    }
}

// A un terminale ogni riga dell'elenco esce da sé, appena scritta; altrove l'elenco
// esce tutto insieme alla fine.
TEST(Elenco, UnaScritturaPerRigaSoloAlTerminale)
{
    CanaleNelProcesso canale;
    canale.ingresso = "Fisica 2 Bianchi Io 3 Re *";
    canale.terminale = true;
    const EsitoNelProcesso alTerminale = EseguiNelProcesso(canale);
    ASSERT_GE(alTerminale.scritture.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(alTerminale.scritture.end() - 3, alTerminale.scritture.end()),
              (std::vector<std::string>{intestazione, "Fis2Bia\n", "Io3Re\n"}));

    canale.terminale = false;
    const EsitoNelProcesso suPipe = EseguiNelProcesso(canale);
    ASSERT_FALSE(suPipe.scritture.empty());
    EXPECT_EQ(suPipe.scritture.back(), intestazione + "Fis2Bia\nIo3Re\n");
    EXPECT_EQ(suPipe.uscita, alTerminale.uscita);
}

// Gli errori che dall'esterno non si possono provocare a comando. "Ottica" è
// troncata dall'errore: non è una risposta, e non le segue alcuna domanda.
TEST(ErroriDelCanale, LetturaFallitaAMetaCorso)
{
    CanaleNelProcesso canale;
    canale.ingresso = "Fisica 2 Bianchi Ottica";
    canale.erroreLettura = EIO;
    const EsitoNelProcesso esito = EseguiNelProcesso(canale);
    EXPECT_EQ(esito.uscita, Domande(1) + Elenco("Fis2Bia\n"));
    EXPECT_EQ(esito.errori, "codicicorsi: errore di lettura dallo standard input: errore di input/output\n");
    EXPECT_FALSE(esito.riuscita);
}

// L'errore al posto della lettura che completerebbe un segno, a ogni misura delle
// letture: si dice, e i byte che lo precedono sono una parola troncata da lui. Con il
// segno intero letto un byte alla volta, il segno si salta e l'errore viene alla fine.
TEST(ErroriDelCanale, LetturaFallitaDopoLInizioDiUnSegno)
{
    std::vector<Caso> casiDelSegno = {
        {"segno intero, poi un corso", segnoUtf8 + "Fisica 2 Bianchi ", Domande(1) + Elenco("Fis2Bia\n")}};
    for (const iniziodisegno &segno : iniziDiSegni)
        casiDelSegno.push_back({segno.nome, segno.byte, primaDescrizione + intestazione});
    for (const Caso &caso : casiDelSegno) {
        for (std::size_t pezzo : {1, 2, 1 << 16}) {
            CanaleNelProcesso canale;
            canale.ingresso = caso.ingresso;
            canale.pezzo = pezzo;
            canale.erroreLettura = EIO;
            const EsitoNelProcesso esito = EseguiNelProcesso(canale);
            EXPECT_EQ(esito.uscita, caso.uscita) << caso.nome << ", pezzi da " << pezzo;
            EXPECT_EQ(esito.errori,
                      "codicicorsi: errore di lettura dallo standard input: errore di input/output\n")
                << caso.nome << ", pezzi da " << pezzo;
            EXPECT_FALSE(esito.riuscita) << caso.nome << ", pezzi da " << pezzo;
            EXPECT_EQ(esito.restoIngresso, "") << caso.nome << ", pezzi da " << pezzo;
        }
    }
}

// Le cause che POSIX nomina, dette qui per conto proprio, per nome; quelle che non
// tutti i sistemi hanno, dove ci sono.
#define CAUSA(nome)                                                                                          \
    {                                                                                                        \
        nome, #nome                                                                                          \
    }
const struct {
    int numero;
    const char *nome;
} causePosix[] = {
    CAUSA(E2BIG),         CAUSA(EACCES),          CAUSA(EADDRINUSE),
    CAUSA(EADDRNOTAVAIL), CAUSA(EAFNOSUPPORT),    CAUSA(EAGAIN),
    CAUSA(EALREADY),      CAUSA(EBADF),           CAUSA(EBADMSG),
    CAUSA(EBUSY),         CAUSA(ECANCELED),       CAUSA(ECHILD),
    CAUSA(ECONNABORTED),  CAUSA(ECONNREFUSED),    CAUSA(ECONNRESET),
    CAUSA(EDEADLK),       CAUSA(EDESTADDRREQ),    CAUSA(EDOM),
    CAUSA(EEXIST),        CAUSA(EFAULT),          CAUSA(EFBIG),
    CAUSA(EHOSTUNREACH),  CAUSA(EIDRM),           CAUSA(EILSEQ),
    CAUSA(EINPROGRESS),   CAUSA(EINTR),           CAUSA(EINVAL),
    CAUSA(EIO),           CAUSA(EISCONN),         CAUSA(EISDIR),
    CAUSA(ELOOP),         CAUSA(EMFILE),          CAUSA(EMLINK),
    CAUSA(EMSGSIZE),      CAUSA(ENAMETOOLONG),    CAUSA(ENETDOWN),
    CAUSA(ENETRESET),     CAUSA(ENETUNREACH),     CAUSA(ENFILE),
    CAUSA(ENOBUFS),       CAUSA(ENODEV),          CAUSA(ENOENT),
    CAUSA(ENOEXEC),       CAUSA(ENOLCK),          CAUSA(ENOLINK),
    CAUSA(ENOMEM),        CAUSA(ENOMSG),          CAUSA(ENOPROTOOPT),
    CAUSA(ENOSPC),        CAUSA(ENOSYS),          CAUSA(ENOTCONN),
    CAUSA(ENOTDIR),       CAUSA(ENOTEMPTY),       CAUSA(ENOTRECOVERABLE),
    CAUSA(ENOTSOCK),      CAUSA(ENOTSUP),         CAUSA(ENOTTY),
    CAUSA(ENXIO),         CAUSA(EOPNOTSUPP),      CAUSA(EOVERFLOW),
    CAUSA(EOWNERDEAD),    CAUSA(EPERM),           CAUSA(EPIPE),
    CAUSA(EPROTO),        CAUSA(EPROTONOSUPPORT), CAUSA(EPROTOTYPE),
    CAUSA(ERANGE),        CAUSA(EROFS),           CAUSA(ESPIPE),
    CAUSA(ESRCH),         CAUSA(ETIMEDOUT),       CAUSA(ETXTBSY),
    CAUSA(EWOULDBLOCK),   CAUSA(EXDEV),
#ifdef EDQUOT
    CAUSA(EDQUOT),
#endif
#ifdef EMULTIHOP
    CAUSA(EMULTIHOP),
#endif
#ifdef ENODATA
    CAUSA(ENODATA),
#endif
#ifdef ENOSR
    CAUSA(ENOSR),
#endif
#ifdef ENOSTR
    CAUSA(ENOSTR),
#endif
#ifdef ESTALE
    CAUSA(ESTALE),
#endif
#ifdef ETIME
    CAUSA(ETIME),
#endif
};
#undef CAUSA

// Ogni causa che POSIX nomina ha una descrizione, mai il solo numero, e due cause
// diverse ne hanno due diverse (dove due nomi hanno lo stesso numero, come EAGAIN ed
// EWOULDBLOCK, la causa è una).
TEST(ErroriDelCanale, OgniCausaConIlSuoNome)
{
    const std::string inizio = "codicicorsi: errore di lettura dallo standard input: ";
    std::map<std::string, int> descrizioni; // la causa di ogni descrizione
    for (const auto &causa : causePosix) {
        CanaleNelProcesso canale;
        canale.erroreLettura = causa.numero;
        const std::string riga = EseguiNelProcesso(canale).errori;
        ASSERT_EQ(riga.compare(0, inizio.size(), inizio), 0) << causa.nome << ": \"" << riga << "\"";
        const std::string descrizione = riga.substr(inizio.size());
        EXPECT_EQ(descrizione.find("errore di sistema n."), std::string::npos) << causa.nome << ": " << riga;
        EXPECT_GT(descrizione.size(), 1u) << causa.nome;
        const auto [gia, nuova] = descrizioni.emplace(descrizione, causa.numero);
        EXPECT_TRUE(nuova || gia->second == causa.numero)
            << causa.nome << " e l'errno " << gia->second << " hanno la stessa descrizione: " << descrizione;
    }
    // Un numero che nessuno standard nomina resta un numero.
    CanaleNelProcesso canale;
    canale.erroreLettura = 100000;
    EXPECT_EQ(EseguiNelProcesso(canale).errori, inizio + "errore di sistema n. 100000\n");
}

// Le domande arrivano, l'elenco che resta nel buffer fino alla fine no.
TEST(ErroriDelCanale, ScritturaFallitaNellElenco)
{
    CanaleNelProcesso canale;
    canale.ingresso = "Fisica 2 Bianchi *";
    canale.capienzaUscita = Domande(1).size();
    const EsitoNelProcesso esito = EseguiNelProcesso(canale);
    EXPECT_EQ(esito.uscita, Domande(1));
    EXPECT_EQ(esito.errori,
              "codicicorsi: errore di scrittura sullo standard output: spazio esaurito sul dispositivo\n");
    EXPECT_FALSE(esito.riuscita);
}

// Dopo un errore di scrittura il dialogo non va avanti a domande che nessuno vede.
TEST(ErroriDelCanale, ScritturaFallitaFermaIlDialogo)
{
    CanaleNelProcesso canale;
    canale.ingresso = "Fisica 2 Bianchi Ottica 3 Neri *";
    canale.pezzo = 1;
    canale.capienzaUscita = primaDescrizione.size() + 3;
    const EsitoNelProcesso esito = EseguiNelProcesso(canale);
    EXPECT_EQ(esito.uscita, primaDescrizione);
    EXPECT_TRUE(daticorsi.empty()) << daticorsi.size() << " corsi registrati";
    EXPECT_FALSE(esito.riuscita);
}

// Ogni misura fino a oltre il limite delle copie fisse, a ogni allineamento: i byte
// copiati sono quelli dati, e nessun byte attorno alla destinazione cambia.
TEST(CopiaBreve, OgniMisuraEsattaSenzaToccareAltro)
{
    std::string sorgente;
    for (int i = 0; i < 64; ++i)
        sorgente += static_cast<char>('A' + i % 26);
    for (std::size_t inizio = 0; inizio < 8; ++inizio) {
        for (std::size_t quanti = 0; quanti <= 40; ++quanti) {
            std::string destinazione(64, '#');
            CopiaBreve(&destinazione[inizio + 8], sorgente.data() + inizio, quanti);
            const std::string attesa = std::string(inizio + 8, '#') + sorgente.substr(inizio, quanti) +
                                       std::string(64 - inizio - 8 - quanti, '#');
            EXPECT_EQ(destinazione, attesa) << quanti << " byte da " << inizio;
        }
    }
}

} // namespace
