// Il canale della console sui descrittori 0, 1 e 2 del runtime C di Windows.
#include "sistema.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <winerror.h>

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

unsigned int AlPiuIntMax(std::size_t quanti)
{
    return static_cast<unsigned int>(std::min<std::size_t>(quanti, INT_MAX));
}

// Il runtime C di Microsoft traduce in EINVAL gli errori di una pipe che nessuno
// legge più; la causa vera resta in _doserrno.
void PipeInterrotta()
{
    const unsigned long causa = _doserrno;
    if (errno == EINVAL &&
        (causa == ERROR_BROKEN_PIPE || causa == ERROR_NO_DATA || causa == ERROR_PIPE_NOT_CONNECTED))
        errno = EPIPE;
}

// Scrive tutti i byte sul descrittore; false con errno in caso di errore.
bool ScriviTutto(int descrittore, const char *testo, std::size_t quanti)
{
    while (quanti > 0) {
        const int scritti = _write(descrittore, testo, AlPiuIntMax(quanti));
        if (scritti < 0) {
            PipeInterrotta();
            return false;
        }
        if (scritti == 0) { // nessun progresso: lo spazio è finito
            errno = ENOSPC;
            return false;
        }
        testo += scritti;
        quanti -= static_cast<std::size_t>(scritti);
    }
    return true;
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

void RestituisciIngresso(std::size_t byte)
{
    // Su una pipe o alla console fallisce, e non c'è nulla da fare.
    _lseeki64(0, -static_cast<long long>(byte), SEEK_CUR);
}

bool ScriviUscita(const char *testo, std::size_t quanti) { return ScriviTutto(1, testo, quanti); }

bool ChiudiUscita() { return _close(1) == 0; }

bool UscitaTerminale() { return _isatty(1) != 0; }

// Se fallisce, non resta nessun altro posto dove dirlo.
void ScriviErrore(const char *testo, std::size_t quanti) { ScriviTutto(2, testo, quanti); }
