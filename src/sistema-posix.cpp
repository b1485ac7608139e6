// Il canale della console sui descrittori 0, 1 e 2 di un sistema POSIX: Linux,
// macOS, i BSD.
#include "sistema.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

const std::string_view fineRiga = "\n";

namespace
{

// Ripetere la chiamata ha senso dopo un segnale, o quando un descrittore reso non
// bloccante da altri non è ancora pronto: allora si attende che lo sia.
bool DaRipetere(int descrittore, short evento)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    pollfd attesa{descrittore, evento, 0};
    return poll(&attesa, 1, -1) >= 0 || errno == EINTR;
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

void RestituisciIngresso(std::size_t byte)
{
    // Su una pipe o un terminale fallisce con ESPIPE, e non c'è nulla da fare.
    lseek(STDIN_FILENO, -static_cast<off_t>(byte), SEEK_CUR);
}

bool ScriviUscita(const char *testo, std::size_t quanti)
{
    while (quanti > 0) {
        const ssize_t scritti = write(STDOUT_FILENO, testo, quanti);
        if (scritti >= 0) {
            testo += scritti;
            quanti -= static_cast<std::size_t>(scritti);
        } else if (!DaRipetere(STDOUT_FILENO, POLLOUT)) {
            return false;
        }
    }
    return true;
}

bool ChiudiUscita() { return close(STDOUT_FILENO) == 0; }

bool UscitaTerminale() { return isatty(STDOUT_FILENO) == 1; }

void ScriviErrore(const char *testo, std::size_t quanti)
{
    while (quanti > 0) {
        const ssize_t scritti = write(STDERR_FILENO, testo, quanti);
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0)
            return; // non resta nessun altro posto dove dirlo
        testo += scritti;
        quanti -= static_cast<std::size_t>(scritti);
    }
}
