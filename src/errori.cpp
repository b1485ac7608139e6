// I messaggi di errore, in italiano, sullo standard error.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console.h"
#include "sistema.h"

namespace
{

const char *DescriviErrore(int codice)
{
    switch (codice) {
    case ENOSPC: return "spazio esaurito sul dispositivo";
    case EBADF: return "descrittore di file non valido";
    case EISDIR: return "è una directory";
    case EIO: return "errore di input/output";
    case EPIPE: return "pipe interrotta";
    case EFBIG: return "file troppo grande";
#ifdef EDQUOT // non su Windows
    case EDQUOT: return "quota del disco superata";
#endif
    case EACCES: return "permesso negato";
    case EINVAL: return "argomento non valido";
    case ENXIO: return "dispositivo o indirizzo inesistente";
    case EROFS: return "file system in sola lettura";
    case ECONNRESET: return "connessione azzerata dal corrispondente";
    default: return nullptr;
    }
}

} // namespace

// Compone la riga senza allocare memoria: serve anche quando la memoria è finita.
void SegnalaErrore(const char *causa, int codice)
{
    char riga[256];
    int lunghezza;
    if (codice == 0)
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s\n", causa);
    else if (const char *descrizione = DescriviErrore(codice))
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s: %s\n", causa, descrizione);
    else
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s: errore di sistema n. %d (%s)\n", causa,
                                  codice, std::strerror(codice));
    if (lunghezza > 0)
        ScriviErrore(riga, std::min<std::size_t>(static_cast<std::size_t>(lunghezza), sizeof riga - 1));
}
