// Il canale della console sui descrittori 0, 1 e 2 di un sistema POSIX: Linux,
// macOS, i BSD.
#include "sistema.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

const std::string_view fineRiga = "\n";

// Un ingresso oltre i 4 GiB di un file si restituisce solo con posizioni a 64 bit.
static_assert(sizeof(off_t) >= 8, "posizioni dei file a 64 bit (_FILE_OFFSET_BITS=64)");

namespace
{

// Ripetere la chiamata ha senso dopo un segnale, o quando un descrittore reso non
// bloccante da altri non è ancora pronto: allora si attende che lo sia. Su un
// descrittore bloccante EAGAIN è invece la scadenza che chi lo possiede ha chiesto
// (SO_RCVTIMEO, SO_SNDTIMEO su un socket): un errore come gli altri.
bool DaRipetere(int descrittore, short evento)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    const int stato = fcntl(descrittore, F_GETFL);
    if (stato < 0 || (stato & O_NONBLOCK) == 0) {
        errno = EAGAIN;
        return false;
    }
    pollfd attesa{descrittore, evento, 0};
    return poll(&attesa, 1, -1) >= 0 || errno == EINTR;
}

// Scrive tutti i byte; false con errno in caso di errore. Una scrittura che non
// scrive nulla non farebbe mai progressi: è lo spazio che è finito.
bool ScriviTutto(int descrittore, const char *testo, std::size_t quanti)
{
    while (quanti > 0) {
        const ssize_t scritti = write(descrittore, testo, quanti);
        if (scritti > 0) {
            testo += scritti;
            quanti -= static_cast<std::size_t>(scritti);
        } else if (scritti == 0) {
            errno = ENOSPC;
            return false;
        } else if (!DaRipetere(descrittore, POLLOUT)) {
            return false;
        }
    }
    return true;
}

} // namespace

long LeggiIngresso(char *dove, std::size_t quanti)
{
    for (;;) {
        const ssize_t letti = read(STDIN_FILENO, dove, quanti);
        if (letti >= 0 || !DaRipetere(STDIN_FILENO, POLLIN))
            return letti;
    }
}

void RestituisciIngresso(std::uint64_t byte)
{
    // Su una pipe o un terminale fallisce con ESPIPE, e non c'è nulla da fare.
    lseek(STDIN_FILENO, -static_cast<off_t>(byte), SEEK_CUR);
}

bool ScriviUscita(const char *testo, std::size_t quanti) { return ScriviTutto(STDOUT_FILENO, testo, quanti); }

bool ChiudiUscita() { return close(STDOUT_FILENO) == 0; }

bool UscitaTerminale() { return isatty(STDOUT_FILENO) == 1; }

// Se fallisce, non resta nessun altro posto dove dirlo.
void ScriviErrore(const char *testo, std::size_t quanti) { ScriviTutto(STDERR_FILENO, testo, quanti); }

// Il terminale resta aperto dopo il programma: nulla da trattenere.
void TrattieniFinestra() {}
