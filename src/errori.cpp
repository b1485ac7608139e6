// I messaggi di errore, in italiano, sullo standard error.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "errori.h"
#include "sistema.h"

namespace
{

// Un errore che il programma sa dire per nome: il suo valore di errno e il testo.
struct descrizioneerrore {
    // Compared only for equality, so the rows need no numeric order and the values may differ from
    // one system to another. No row stands for 0, because SegnalaErrore handles that value before
    // it looks here.
    int numero;
    // cppcheck 2.10 non vede che DescriviErrore lo usa, attraverso std::find_if.
    // cppcheck-suppress unusedStructMember
    const char *testo;
};

// Ogni errore che POSIX nomina, più alcuni propri di Linux e dei BSD che read,
// write e close possono dare; quelli che non tutti i sistemi hanno, solo dove ci sono
// (FreeBSD e OpenBSD non hanno quelli degli stream, ENODATA, ENOSR, ENOSTR, ETIME).
// Dove due nomi hanno lo stesso numero (EWOULDBLOCK ed EAGAIN, ENOTSUP ed EOPNOTSUPP)
// vale la prima riga, con lo stesso testo.
const descrizioneerrore descrizioniErrori[] = {
    {E2BIG, "lista di argomenti troppo lunga"},
    {EACCES, "permesso negato"},
    {EADDRINUSE, "indirizzo già in uso"},
    {EADDRNOTAVAIL, "indirizzo non disponibile"},
    {EAFNOSUPPORT, "famiglia di indirizzi non supportata"},
    {EAGAIN, "risorsa temporaneamente non disponibile"},
    {EWOULDBLOCK, "risorsa temporaneamente non disponibile"},
    {EALREADY, "operazione già in corso"},
    {EBADF, "descrittore di file non valido"},
    {EBADMSG, "dati danneggiati"},
    {EBUSY, "dispositivo o risorsa occupata"},
    {ECANCELED, "operazione annullata"},
    {ECHILD, "nessun processo figlio"},
    {ECONNABORTED, "connessione interrotta"},
    {ECONNREFUSED, "connessione rifiutata"},
    {ECONNRESET, "connessione azzerata dal corrispondente"},
    {EDEADLK, "stallo di risorse evitato"},
    {EDESTADDRREQ, "manca l'indirizzo di destinazione"},
    {EDOM, "argomento fuori dal dominio della funzione"},
    {EEXIST, "il file esiste già"},
    {EFAULT, "indirizzo non valido"},
    {EFBIG, "file troppo grande"},
    {EHOSTUNREACH, "host non raggiungibile"},
    {EIDRM, "identificatore rimosso"},
    {EILSEQ, "sequenza di byte non valida"},
    {EINPROGRESS, "operazione in corso"},
    {EINTR, "chiamata interrotta da un segnale"},
    {EINVAL, "argomento non valido"},
    {EIO, "errore di input/output"},
    {EISCONN, "socket già connesso"},
    {EISDIR, "è una directory"},
    {ELOOP, "troppi livelli di collegamenti simbolici"},
    {EMFILE, "troppi file aperti dal processo"},
    {EMLINK, "troppi collegamenti"},
    {EMSGSIZE, "messaggio troppo lungo"},
    {ENAMETOOLONG, "nome di file troppo lungo"},
    {ENETDOWN, "la rete non è attiva"},
    {ENETRESET, "connessione azzerata dalla rete"},
    {ENETUNREACH, "rete non raggiungibile"},
    {ENFILE, "troppi file aperti nel sistema"},
    {ENOBUFS, "spazio per i buffer esaurito"},
#ifdef ENODATA
    {ENODATA, "nessun dato disponibile"},
#endif
    {ENODEV, "dispositivo inesistente"},
    {ENOENT, "file o directory inesistente"},
    {ENOEXEC, "formato di eseguibile non valido"},
    {ENOLCK, "nessun lock disponibile"},
    {ENOLINK, "collegamento interrotto"},
    {ENOMEM, "memoria insufficiente"},
    {ENOMSG, "nessun messaggio del tipo voluto"},
    {ENOPROTOOPT, "protocollo non disponibile"},
    {ENOSPC, "spazio esaurito sul dispositivo"},
#ifdef ENOSR
    {ENOSR, "risorse per gli stream esaurite"},
#endif
#ifdef ENOSTR
    {ENOSTR, "non è uno stream"},
#endif
    {ENOSYS, "funzione non implementata"},
    {ENOTCONN, "socket non connesso"},
    {ENOTDIR, "non è una directory"},
    {ENOTEMPTY, "directory non vuota"},
    {ENOTRECOVERABLE, "stato non recuperabile"},
    {ENOTSOCK, "non è un socket"},
    {EOPNOTSUPP, "operazione non supportata"},
    {ENOTSUP, "operazione non supportata"},
    {ENOTTY, "ioctl non adatta al dispositivo"},
    {ENXIO, "dispositivo o indirizzo inesistente"},
    {EOVERFLOW, "valore troppo grande per il tipo di dato"},
    {EOWNERDEAD, "il proprietario è terminato"},
    {EPERM, "operazione non permessa"},
    {EPIPE, "pipe interrotta"},
    {EPROTO, "errore di protocollo"},
    {EPROTONOSUPPORT, "protocollo non supportato"},
    {EPROTOTYPE, "tipo di protocollo errato per il socket"},
    {ERANGE, "risultato fuori dall'intervallo"},
    {EROFS, "file system in sola lettura"},
    {ESPIPE, "posizionamento non consentito"},
    {ESRCH, "processo inesistente"},
#ifdef ETIME
    {ETIME, "tempo scaduto per lo stream"},
#endif
    {ETIMEDOUT, "tempo scaduto per la connessione"},
    {ETXTBSY, "file di testo occupato"},
    {EXDEV, "collegamento fra dispositivi diversi"},
#ifdef EDQUOT
    {EDQUOT, "quota del disco superata"},
#endif
#ifdef EMULTIHOP
    {EMULTIHOP, "tentativo di multihop"},
#endif
#ifdef ESTALE
    {ESTALE, "il file è cambiato o è stato tolto da quando è stato aperto"},
#endif
#ifdef EHOSTDOWN
    {EHOSTDOWN, "host non attivo"},
#endif
#ifdef ESHUTDOWN
    {ESHUTDOWN, "impossibile inviare dopo la chiusura del canale"},
#endif
#ifdef EREMOTEIO
    {EREMOTEIO, "errore di input/output remoto"},
#endif
#ifdef ENOMEDIUM
    {ENOMEDIUM, "nessun supporto nel dispositivo"},
#endif
#ifdef EUCLEAN
    {EUCLEAN, "file system danneggiato"},
#endif
#ifdef ENOKEY
    {ENOKEY, "chiave di cifratura non disponibile"},
#endif
#ifdef EINTEGRITY
    {EINTEGRITY, "controllo di integrità dei dati fallito"},
#endif
};

// Searches the table row by row and hands back the row's own string literal: it lives as long as
// the program, and the caller must not free it. A null result means that no row has this number,
// and SegnalaErrore relies on it to choose the form that prints the number.
const char *DescriviErrore(int numeroErrore)
{
    // The bounds come from the array itself, so rows that an #ifdef leaves out, or new ones, need
    // no count to be updated.
    const auto trovata = std::find_if(std::begin(descrizioniErrori), std::end(descrizioniErrori),
                                      [&](const descrizioneerrore &d) { return d.numero == numeroErrore; });
    // The end iterator points past the last row, so it must be ruled out before testo is read.
    return trovata != std::end(descrizioniErrori) ? trovata->testo : nullptr;
}

} // namespace

// Composes the whole line on the stack and passes it to ScriviErrore in one call. The error number
// arrives as an argument, so a change to errno along the way cannot alter the message. causa goes
// to %s and must be a non-null, terminated string.
void SegnalaErrore(const char *causa, int numeroErrore)
{
    // Room for 255 bytes and the terminator; an accented letter takes two bytes in UTF-8. On
    // Windows this stays within the 512-element buffers that ScriviErrore and ScriviAllaConsole
    // use to convert a line.
    char riga[256];
    // What snprintf returns: the length the full line needs, which can exceed what fits in riga,
    // or a negative value on failure.
    int lunghezza;
    // Zero is tested first: otherwise the search would find no row and the line would end with
    // "errore di sistema n. 0". With ENOENT and the cause "x", the second branch gives
    // "codicicorsi: x: file o directory inesistente".
    if (numeroErrore == 0)
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s\n", causa);
    else if (const char *descrizione = DescriviErrore(numeroErrore))
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s: %s\n", causa, descrizione);
    else // un numero che nessuno standard nomina
        lunghezza = std::snprintf(riga, sizeof riga, "codicicorsi: %s: errore di sistema n. %d\n", causa,
                                  numeroErrore);
    // The sign is checked before the cast, since a negative value would become a huge unsigned one
    // and the minimum would send 255 bytes of a line that was never properly composed. A length of
    // 40 passes 40 bytes, while 300 passes 255: the limit keeps the read inside riga and leaves
    // out the terminator.
    if (lunghezza > 0)
        ScriviErrore(riga, std::min<std::size_t>(static_cast<std::size_t>(lunghezza), sizeof riga - 1));
}
