// Il canale della console sui descrittori 0, 1 e 2 del runtime C di Windows.
#include "sistema.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <iterator>
// Senza le macro min e max, che nasconderebbero std::min.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Come nei flussi di testo di un programma C++ su Windows.
const std::string_view fineRiga = "\r\n";

namespace
{

// In modo binario i byte passano come sono, senza conversioni del runtime: i fine
// riga li mette la console, e un Ctrl-Z su una pipe o in un file è un byte come gli altri.
const bool binario = [] {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    return true;
}();

bool chiusoDaCtrlZ = false;

// Guardato all'avvio: alla fine la chiusura dello standard output ne chiude l'handle.
const bool uscitaAllaConsole = [] {
    DWORD modo = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &modo) != 0;
}();

unsigned int AlPiuIntMax(std::size_t quanti)
{
    return static_cast<unsigned int>(std::min<std::size_t>(quanti, INT_MAX));
}

// La causa di una scrittura fallita come la dice il sistema, in un errno: il runtime
// C, dopo una scrittura corta, direbbe EINVAL senza la causa vera.
int ErroreDiScrittura(unsigned long causa)
{
    switch (causa) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_WORKING_SET_QUOTA: return ENOMEM;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_OPERATION_ABORTED: return EINTR;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_USER_BUFFER: return EINVAL;
    case ERROR_NETNAME_DELETED:
    case ERROR_CONNECTION_ABORTED: return ECONNRESET;
    default: return EIO;
    }
}

// Scrive tutti i byte sul descrittore, attraverso il suo handle; false con errno in
// caso di errore. Una scrittura corta è un progresso: si continua con il resto.
bool ScriviTutto(int descrittore, const char *testo, std::size_t quanti)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descrittore));
    if (handle == INVALID_HANDLE_VALUE || handle == reinterpret_cast<HANDLE>(-2)) { // chiuso, o senza console
        errno = EBADF;
        return false;
    }
    while (quanti > 0) {
        DWORD scritti = 0;
        if (!WriteFile(handle, testo, AlPiuIntMax(quanti), &scritti, nullptr)) {
            errno = ErroreDiScrittura(GetLastError());
            return false;
        }
        if (scritti == 0) { // nessun progresso: lo spazio è finito
            errno = ENOSPC;
            return false;
        }
        testo += scritti;
        quanti -= scritti;
    }
    return true;
}

// Alla console le righe del programma vanno come testo UTF-16, che la console mostra
// giusto qualunque sia la sua code page: i byte UTF-8 scritti come sono vi
// diventerebbero altri caratteri (la è di "lo standard input è in UTF-16", in code page
// 850, è "├¿"). False se l'handle non è una console, se il testo non è UTF-8 o se la
// console non ne ha preso nulla: allora passano i byte. Non alloca memoria.
bool ScriviAllaConsole(HANDLE console, const char *testo, std::size_t quanti)
{
    DWORD modo = 0;
    wchar_t larghi[512];
    if (quanti == 0 || quanti > std::size(larghi) || GetConsoleMode(console, &modo) == 0)
        return false;
    const int misura = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, testo, static_cast<int>(quanti),
                                           larghi, static_cast<int>(std::size(larghi)));
    if (misura <= 0)
        return false;
    int scritti = 0;
    while (scritti < misura) {
        DWORD parte = 0;
        if (WriteConsoleW(console, larghi + scritti, static_cast<DWORD>(misura - scritti), &parte, nullptr) ==
                0 ||
            parte == 0)
            break; // a metà riga, ripartire dai byte la scriverebbe due volte
        scritti += static_cast<int>(parte);
    }
    return scritti > 0;
}

} // namespace

long LeggiIngresso(char *dove, std::size_t quanti)
{
    if (chiusoDaCtrlZ)
        return 0;
    const int letti = _read(0, dove, AlPiuIntMax(quanti));
    if (letti <= 0 || !_isatty(0))
        return letti;
    // Alla console Ctrl-Z, poi Invio, chiude l'ingresso come la fine di un file.
    const void *ctrlZ = std::memchr(dove, '\x1a', static_cast<std::size_t>(letti));
    if (ctrlZ == nullptr)
        return letti;
    chiusoDaCtrlZ = true;
    return static_cast<const char *>(ctrlZ) - dove;
}

void RestituisciIngresso(std::uint64_t byte)
{
    // Su una pipe o alla console fallisce, e non c'è nulla da fare.
    _lseeki64(0, -static_cast<long long>(byte), SEEK_CUR);
}

bool ScriviUscita(const char *testo, std::size_t quanti) { return ScriviTutto(1, testo, quanti); }

bool ChiudiUscita() { return _close(1) == 0; }

bool UscitaTerminale() { return _isatty(1) != 0; }

// Come in un flusso di testo, la riga finisce con CR LF. In un file o in una pipe
// restano i byte UTF-8 della riga; se la scrittura fallisce, non resta nessun altro
// posto dove dirlo.
void ScriviErrore(const char *testo, std::size_t quanti)
{
    char riga[512];
    if (quanti > 0 && quanti < sizeof riga && testo[quanti - 1] == '\n') {
        std::memcpy(riga, testo, quanti - 1);
        std::memcpy(riga + quanti - 1, fineRiga.data(), fineRiga.size());
        testo = riga;
        quanti += fineRiga.size() - 1;
    }
    if (!ScriviAllaConsole(reinterpret_cast<HANDLE>(_get_osfhandle(2)), testo, quanti))
        ScriviTutto(2, testo, quanti);
}

// La console si chiude con l'ultimo processo che vi è attaccato: se è solo questo, e
// i codici vi sono stati scritti, la finestra si chiuderebbe con loro. Avviato da
// cmd o da PowerShell la console è condivisa, e su pipe o file non c'è: nulla cambia.
// La domanda e la risposta passano dalla console stessa, non dallo standard error e
// dallo standard input: un collegamento che li manda in un file non le nasconde.
void TrattieniFinestra()
{
    DWORD processi[2];
    if (!uscitaAllaConsole || GetConsoleProcessList(processi, 2) != 1)
        return;
    const auto Apri = [](const wchar_t *nome) {
        return CreateFileW(nome, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    };
    const HANDLE tastiera = Apri(L"CONIN$");
    if (tastiera == INVALID_HANDLE_VALUE)
        return;
    // Solo un Invio battuto dopo la domanda chiude la finestra, non uno battuto prima.
    FlushConsoleInputBuffer(tastiera);
    const HANDLE schermo = Apri(L"CONOUT$");
    if (schermo != INVALID_HANDLE_VALUE) {
        const char invito[] = "Premere Invio per chiudere la finestra.\r\n";
        ScriviAllaConsole(schermo, invito, sizeof invito - 1);
        CloseHandle(schermo);
    }
    // Una riga, Ctrl-Z o una console che non si legge più: in ogni caso l'attesa finisce.
    char riga[256];
    DWORD letti = 0;
    ReadFile(tastiera, riga, sizeof riga, &letti, nullptr);
    CloseHandle(tastiera);
}
