// I messaggi di errore, in italiano, sullo standard error.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "console.h"
#include "sistema.h"

namespace
{

// Ogni errore che read, write e close possono dare su Linux, macOS, i BSD e
// Windows; quelli che non tutti i sistemi hanno, solo dove ci sono.
const char *DescriviErrore(int codice)
{
    switch (codice) {
    case EACCES: return "permesso negato";
    case EAGAIN: return "risorsa temporaneamente non disponibile";
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK: return "risorsa temporaneamente non disponibile";
#endif
    case EBADF: return "descrittore di file non valido";
    case EBADMSG: return "dati danneggiati";
    case ECANCELED: return "operazione annullata";
    case ECONNABORTED: return "connessione interrotta";
    case ECONNREFUSED: return "connessione rifiutata";
    case ECONNRESET: return "connessione azzerata dal corrispondente";
    case EDEADLK: return "stallo di risorse evitato";
    case EDESTADDRREQ: return "manca l'indirizzo di destinazione";
    case EFAULT: return "indirizzo non valido";
    case EFBIG: return "file troppo grande";
    case EHOSTUNREACH: return "host non raggiungibile";
    case EINTR: return "chiamata interrotta da un segnale";
    case EINVAL: return "argomento non valido";
    case EIO: return "errore di input/output";
    case EISDIR: return "è una directory";
    case EMSGSIZE: return "messaggio troppo lungo";
    case ENETDOWN: return "la rete non è attiva";
    case ENETRESET: return "connessione azzerata dalla rete";
    case ENETUNREACH: return "rete non raggiungibile";
    case ENOBUFS: return "spazio per i buffer esaurito";
    case ENODEV: return "dispositivo inesistente";
    case ENOLCK: return "nessun lock disponibile";
    case ENOLINK: return "collegamento interrotto";
    case ENOMEM: return "memoria insufficiente";
    case ENOSPC: return "spazio esaurito sul dispositivo";
    case ENOTCONN: return "socket non connesso";
    case EOPNOTSUPP: return "operazione non supportata";
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP: return "operazione non supportata";
#endif
    case ENXIO: return "dispositivo o indirizzo inesistente";
    case EOVERFLOW: return "valore troppo grande per il tipo di dato";
    case EPERM: return "operazione non permessa";
    case EPIPE: return "pipe interrotta";
    case EPROTO: return "errore di protocollo";
    case EROFS: return "file system in sola lettura";
    case ETIMEDOUT: return "tempo scaduto per la connessione";
#ifdef EDQUOT
    case EDQUOT: return "quota del disco superata";
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN: return "host non attivo";
#endif
#ifdef ESHUTDOWN
    case ESHUTDOWN: return "impossibile inviare dopo la chiusura del canale";
#endif
#ifdef ESTALE
    case ESTALE: return "riferimento non più valido a un file remoto";
#endif
#ifdef EREMOTEIO
    case EREMOTEIO: return "errore di input/output remoto";
#endif
#ifdef ENOMEDIUM
    case ENOMEDIUM: return "nessun supporto nel dispositivo";
#endif
#ifdef EUCLEAN
    case EUCLEAN: return "file system danneggiato";
#endif
#ifdef ENOKEY
    case ENOKEY: return "chiave di cifratura non disponibile";
#endif
#ifdef EINTEGRITY
    case EINTEGRITY: return "controllo di integrità dei dati fallito";
#endif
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
    else // un codice che nessun sistema documenta per queste chiamate
        lunghezza =
            std::snprintf(riga, sizeof riga, "codicicorsi: %s: errore di sistema n. %d\n", causa, codice);
    if (lunghezza > 0)
        ScriviErrore(riga, std::min<std::size_t>(static_cast<std::size_t>(lunghezza), sizeof riga - 1));
}
