// I messaggi di errore, in italiano, sullo standard error.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "errori.h"
#include "sistema.h"

namespace
{

// Ogni errore che POSIX nomina, più alcuni propri di Linux e dei BSD che read,
// write e close possono dare; quelli che non tutti i sistemi hanno, solo dove ci sono
// (FreeBSD e OpenBSD non hanno quelli degli stream, ENODATA, ENOSR, ENOSTR, ETIME).
const char *DescriviErrore(int numeroErrore)
{
    switch (numeroErrore) {
    case E2BIG: return "lista di argomenti troppo lunga";
    case EACCES: return "permesso negato";
    case EADDRINUSE: return "indirizzo già in uso";
    case EADDRNOTAVAIL: return "indirizzo non disponibile";
    case EAFNOSUPPORT: return "famiglia di indirizzi non supportata";
    case EAGAIN: return "risorsa temporaneamente non disponibile";
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK: return "risorsa temporaneamente non disponibile";
#endif
    case EALREADY: return "operazione già in corso";
    case EBADF: return "descrittore di file non valido";
    case EBADMSG: return "dati danneggiati";
    case EBUSY: return "dispositivo o risorsa occupata";
    case ECANCELED: return "operazione annullata";
    case ECHILD: return "nessun processo figlio";
    case ECONNABORTED: return "connessione interrotta";
    case ECONNREFUSED: return "connessione rifiutata";
    case ECONNRESET: return "connessione azzerata dal corrispondente";
    case EDEADLK: return "stallo di risorse evitato";
    case EDESTADDRREQ: return "manca l'indirizzo di destinazione";
    case EDOM: return "argomento fuori dal dominio della funzione";
    case EEXIST: return "il file esiste già";
    case EFAULT: return "indirizzo non valido";
    case EFBIG: return "file troppo grande";
    case EHOSTUNREACH: return "host non raggiungibile";
    case EIDRM: return "identificatore rimosso";
    case EILSEQ: return "sequenza di byte non valida";
    case EINPROGRESS: return "operazione in corso";
    case EINTR: return "chiamata interrotta da un segnale";
    case EINVAL: return "argomento non valido";
    case EIO: return "errore di input/output";
    case EISCONN: return "socket già connesso";
    case EISDIR: return "è una directory";
    case ELOOP: return "troppi livelli di collegamenti simbolici";
    case EMFILE: return "troppi file aperti dal processo";
    case EMLINK: return "troppi collegamenti";
    case EMSGSIZE: return "messaggio troppo lungo";
    case ENAMETOOLONG: return "nome di file troppo lungo";
    case ENETDOWN: return "la rete non è attiva";
    case ENETRESET: return "connessione azzerata dalla rete";
    case ENETUNREACH: return "rete non raggiungibile";
    case ENFILE: return "troppi file aperti nel sistema";
    case ENOBUFS: return "spazio per i buffer esaurito";
#ifdef ENODATA
    case ENODATA: return "nessun dato disponibile";
#endif
    case ENODEV: return "dispositivo inesistente";
    case ENOENT: return "file o directory inesistente";
    case ENOEXEC: return "formato di eseguibile non valido";
    case ENOLCK: return "nessun lock disponibile";
    case ENOLINK: return "collegamento interrotto";
    case ENOMEM: return "memoria insufficiente";
    case ENOMSG: return "nessun messaggio del tipo voluto";
    case ENOPROTOOPT: return "protocollo non disponibile";
    case ENOSPC: return "spazio esaurito sul dispositivo";
#ifdef ENOSR
    case ENOSR: return "risorse per gli stream esaurite";
#endif
#ifdef ENOSTR
    case ENOSTR: return "non è uno stream";
#endif
    case ENOSYS: return "funzione non implementata";
    case ENOTCONN: return "socket non connesso";
    case ENOTDIR: return "non è una directory";
    case ENOTEMPTY: return "directory non vuota";
    case ENOTRECOVERABLE: return "stato non recuperabile";
    case ENOTSOCK: return "non è un socket";
    case EOPNOTSUPP: return "operazione non supportata";
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP: return "operazione non supportata";
#endif
    case ENOTTY: return "ioctl non adatta al dispositivo";
    case ENXIO: return "dispositivo o indirizzo inesistente";
    case EOVERFLOW: return "valore troppo grande per il tipo di dato";
    case EOWNERDEAD: return "il proprietario è terminato";
    case EPERM: return "operazione non permessa";
    case EPIPE: return "pipe interrotta";
    case EPROTO: return "errore di protocollo";
    case EPROTONOSUPPORT: return "protocollo non supportato";
    case EPROTOTYPE: return "tipo di protocollo errato per il socket";
    case ERANGE: return "risultato fuori dall'intervallo";
    case EROFS: return "file system in sola lettura";
    case ESPIPE: return "posizionamento non consentito";
    case ESRCH: return "processo inesistente";
#ifdef ETIME
    case ETIME: return "tempo scaduto per lo stream";
#endif
    case ETIMEDOUT: return "tempo scaduto per la connessione";
    case ETXTBSY: return "file di testo occupato";
    case EXDEV: return "collegamento fra dispositivi diversi";
#ifdef EDQUOT
    case EDQUOT: return "quota del disco superata";
#endif
#ifdef EMULTIHOP
    case EMULTIHOP: return "tentativo di multihop";
#endif
#ifdef ESTALE
    case ESTALE: return "riferimento non più valido a un file remoto";
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN: return "host non attivo";
#endif
#ifdef ESHUTDOWN
    case ESHUTDOWN: return "impossibile inviare dopo la chiusura del canale";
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

void SegnalaErrore(const char *causa, int numeroErrore)
{
    char riga[256];
    int lunghezza;
    if (numeroErrore == 0)
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s\n", causa);
    else if (const char *descrizione = DescriviErrore(numeroErrore))
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s: %s\n", causa, descrizione);
    else // un numero che nessuno standard nomina
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s: errore di sistema n. %d\n", causa,
                                  numeroErrore);
    if (lunghezza > 0)
        ScriviErrore(riga, std::min<std::size_t>(static_cast<std::size_t>(lunghezza), sizeof riga - 1));
}
