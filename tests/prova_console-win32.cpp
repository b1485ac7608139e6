// Il programma per Windows alla console, come lo usa una persona: i tasti entrano
// nella console con WriteConsoleInputW, lo schermo si rilegge con
// ReadConsoleOutputCharacterW. Ogni caso avvia il programma da capo sulla stessa
// console, a schermo pulito. Nei casi della finestra la prova si stacca dalla
// console, dove il programma resta solo come quando lo si apre da Esplora risorse.
//
//   prova_console CODICICORSI.EXE FILE-DEL-RESOCONTO
//
// Stato 0 se ogni caso va come deve, 1 altrimenti; il resoconto dice che cosa è
// successo in ogni caso (la console stessa è lo schermo sotto prova).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

HANDLE ingresso;
HANDLE uscita;

// Le due facce della console attaccata, ereditabili dal programma.
bool ApriConsole()
{
    SECURITY_ATTRIBUTES ereditabile{sizeof ereditabile, nullptr, TRUE};
    ingresso = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &ereditabile, OPEN_EXISTING, 0, nullptr);
    uscita = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &ereditabile, OPEN_EXISTING, 0, nullptr);
    return ingresso != INVALID_HANDLE_VALUE && uscita != INVALID_HANDLE_VALUE;
}

// Il tasto di ogni carattere premuto e rilasciato: Invio per '\r', Ctrl-Z per 26.
void Batti(const std::wstring &tasti)
{
    std::vector<INPUT_RECORD> eventi;
    for (const wchar_t carattere : tasti) {
        INPUT_RECORD evento{};
        evento.EventType = KEY_EVENT;
        KEY_EVENT_RECORD &tasto = evento.Event.KeyEvent;
        tasto.bKeyDown = TRUE;
        tasto.wRepeatCount = 1;
        tasto.uChar.UnicodeChar = carattere;
        if (carattere == L'\r') {
            tasto.wVirtualKeyCode = VK_RETURN;
        } else if (carattere == 26) {
            tasto.wVirtualKeyCode = 'Z';
            tasto.dwControlKeyState = LEFT_CTRL_PRESSED;
        } else {
            const SHORT codice = VkKeyScanW(carattere);
            tasto.wVirtualKeyCode = LOBYTE(codice);
            if ((HIBYTE(codice) & 1) != 0)
                tasto.dwControlKeyState = SHIFT_PRESSED;
        }
        tasto.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(tasto.wVirtualKeyCode, MAPVK_VK_TO_VSC));
        eventi.push_back(evento);
        tasto.bKeyDown = FALSE;
        eventi.push_back(evento);
    }
    DWORD scritti = 0;
    WriteConsoleInputW(ingresso, eventi.data(), static_cast<DWORD>(eventi.size()), &scritti);
}

CONSOLE_SCREEN_BUFFER_INFO Informazioni()
{
    CONSOLE_SCREEN_BUFFER_INFO informazioni{};
    GetConsoleScreenBufferInfo(uscita, &informazioni);
    return informazioni;
}

std::wstring Riga(SHORT y, SHORT colonne)
{
    std::wstring riga(static_cast<std::size_t>(colonne), L' ');
    DWORD letti = 0;
    ReadConsoleOutputCharacterW(uscita, riga.data(), static_cast<DWORD>(colonne), COORD{0, y}, &letti);
    riga.resize(letti);
    return riga;
}

// Le righe scritte fino a quella del cursore, senza gli spazi in fondo: una riga
// dello schermo piena fino all'ultima colonna continua nella seguente, come la
// console l'ha mandata a capo.
std::vector<std::wstring> Schermo()
{
    const CONSOLE_SCREEN_BUFFER_INFO informazioni = Informazioni();
    std::vector<std::wstring> righe;
    bool continua = false;
    for (SHORT y = 0; y <= informazioni.dwCursorPosition.Y; ++y) {
        std::wstring riga = Riga(y, informazioni.dwSize.X);
        riga.erase(riga.find_last_not_of(L' ') + 1);
        if (continua)
            righe.back() += riga;
        else
            righe.push_back(riga);
        continua = riga.size() == static_cast<std::size_t>(informazioni.dwSize.X);
    }
    return righe;
}

// Ciò che sta sulla riga del cursore, prima del cursore.
std::wstring PrimaDelCursore()
{
    const CONSOLE_SCREEN_BUFFER_INFO informazioni = Informazioni();
    return Riga(informazioni.dwCursorPosition.Y, informazioni.dwSize.X)
        .substr(0, static_cast<std::size_t>(informazioni.dwCursorPosition.X));
}

// Vero se entro cinque secondi la riga del cursore finisce con il testo: il
// programma lo ha scritto e ora aspetta.
bool Attendi(const std::wstring &testo)
{
    for (int i = 0; i < 250; ++i) {
        const std::wstring riga = PrimaDelCursore();
        if (riga.size() >= testo.size() && riga.compare(riga.size() - testo.size(), testo.size(), testo) == 0)
            return true;
        Sleep(20);
    }
    return false;
}

void PulisciSchermo()
{
    const CONSOLE_SCREEN_BUFFER_INFO informazioni = Informazioni();
    const DWORD celle = static_cast<DWORD>(informazioni.dwSize.X) * static_cast<DWORD>(informazioni.dwSize.Y);
    DWORD scritte = 0;
    FillConsoleOutputCharacterW(uscita, L' ', celle, COORD{0, 0}, &scritte);
    SetConsoleCursorPosition(uscita, COORD{0, 0});
}

std::string Utf8(const std::wstring &testo)
{
    std::string risultato;
    for (const wchar_t c : testo)
        risultato += c < 128 ? static_cast<char>(c) : '?';
    return risultato;
}

// Ciò che si batte dopo che la riga del cursore finisce con il testo atteso.
struct Passo {
    std::wstring atteso;
    std::wstring tasti;
};

struct Caso {
    const char *nome;
    std::vector<Passo> passi;
    std::vector<std::wstring> righeFinali; // le ultime righe dello schermo, a programma finito
};

const std::wstring descrizione = L"Descrizione del corso (*=fine): ";
const std::wstring anno = L"Anno del corso (1-3): ";
const std::wstring cognome = L"Cognome del docente: ";
const std::wstring altra = L"Altra descrizione (*=fine): ";
const std::wstring intestazione = L"--- Elenco codici dei corsi ---";

const Caso casi[] = {
    // Ogni domanda è sullo schermo prima che si batta la sua risposta; ogni riga
    // dell'elenco comincia all'inizio di una riga della console.
    {"una risposta alla volta",
     {{descrizione, L"Fisica\r"},
      {anno, L"2\r"},
      {cognome, L"Bianchi\r"},
      {altra, L"Io 3 Re\r"},
      {altra, L"*\r"}},
     {L"Descrizione del corso (*=fine): Fisica", L"Anno del corso (1-3): 2", L"Cognome del docente: Bianchi",
      L"Altra descrizione (*=fine): Io 3 Re",
      L"Anno del corso (1-3): Cognome del docente: Altra descrizione (*=fine): *", intestazione, L"Fis2Bia",
      L"Io3Re", L""}},
    // Ctrl-Z e Invio chiudono l'ingresso (la console ne fa l'eco "^Z"): il corso
    // battuto a metà non c'è, e lo stato è 0.
    {"Ctrl-Z, poi Invio",
     {{descrizione, L"Fisica 2 Bianchi\r"}, {altra, L"Ottica\r"}, {anno, L"\x1a\r"}},
     {L"Anno del corso (1-3): ^Z", intestazione, L"Fis2Bia", L""}},
    // Un Ctrl-Z dentro una riga chiude l'ingresso dopo i byte che lo precedono: il
    // cognome è la parola che lo precede, e dopo le domande, su cui l'Invio è già
    // passato, segue l'intestazione.
    {"Ctrl-Z dentro una riga",
     {{descrizione, L"Fisica 2 Bianchi\x1a\r"}},
     {L"Descrizione del corso (*=fine): Fisica 2 Bianchi^Z",
      L"Anno del corso (1-3): Cognome del docente: Altra descrizione (*=fine): " + intestazione, L"Fis2Bia",
      L""}},
};

// Avvia il programma, a schermo pulito, con i tre handle dati come standard input,
// output ed error; false se non parte.
bool Avvia(const wchar_t *programma, HANDLE in, HANDLE out, HANDLE err, PROCESS_INFORMATION &processo)
{
    PulisciSchermo();
    FlushConsoleInputBuffer(ingresso);
    STARTUPINFOW avvio{};
    avvio.cb = sizeof avvio;
    avvio.dwFlags = STARTF_USESTDHANDLES;
    avvio.hStdInput = in;
    avvio.hStdOutput = out;
    avvio.hStdError = err;
    std::wstring comando = std::wstring(L"\"") + programma + L"\"";
    return CreateProcessW(programma, comando.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &avvio,
                          &processo) != 0;
}

// Lo stato d'uscita, atteso al più dieci secondi: poi il programma è terminato con 99.
DWORD StatoAllaFine(const PROCESS_INFORMATION &processo)
{
    DWORD stato = STILL_ACTIVE;
    if (WaitForSingleObject(processo.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(processo.hProcess, 99);
    GetExitCodeProcess(processo.hProcess, &stato);
    CloseHandle(processo.hThread);
    CloseHandle(processo.hProcess);
    return stato;
}

// Avvia il programma sulla console, recita il caso e dice che cosa non va ("" se nulla).
std::string Recita(const wchar_t *programma, const Caso &caso)
{
    PROCESS_INFORMATION processo{};
    if (!Avvia(programma, ingresso, uscita, uscita, processo))
        return "il programma non parte: errore " + std::to_string(GetLastError());
    std::string problema;
    for (const Passo &passo : caso.passi) {
        if (!Attendi(passo.atteso)) {
            problema = "atteso \"" + Utf8(passo.atteso) + "\" prima di battere \"" + Utf8(passo.tasti) +
                       "\", sulla riga c'è \"" + Utf8(PrimaDelCursore()) + "\"";
            break;
        }
        Batti(passo.tasti);
    }
    const DWORD stato = StatoAllaFine(processo);
    if (!problema.empty())
        return problema;
    if (stato != 0)
        return "stato " + std::to_string(stato);
    const std::vector<std::wstring> schermo = Schermo();
    const std::size_t attese = caso.righeFinali.size();
    const bool uguali =
        schermo.size() >= attese && std::equal(caso.righeFinali.begin(), caso.righeFinali.end(),
                                               schermo.end() - static_cast<long>(attese));
    if (uguali)
        return "";
    std::string testo = "lo schermo finisce diversamente; ecco le sue righe:\n";
    for (const std::wstring &riga : schermo)
        testo += "  |" + Utf8(riga) + "|\n";
    return testo;
}

// Alla fine, la finestra: il catalogo arriva da una pipe, l'elenco va alla console e
// lo standard error in un file, come da un collegamento con "2> errori.txt". La
// domanda deve stare sullo schermo, non nel file, che resta vuoto.
struct CasoFinestra {
    const char *nome;
    bool solo;          // la prova si stacca: il programma è l'unico sulla console
    std::wstring tasti; // battuti alla domanda, quando c'è
};

const std::wstring domandaFinestra = L"Premere Invio per chiudere la finestra.";

const CasoFinestra casiFinestra[] = {
    // Avviato da cmd o da un'altra console condivisa: finisce con l'elenco, senza domande.
    {"console condivisa: nessuna attesa", false, L""},
    {"console solo sua: l'elenco resta fino a Invio", true, L"\r"},
    {"console solo sua: Ctrl-Z chiude l'attesa", true, L"\x1a\r"},
};

// Un file temporaneo, vuoto e ereditabile, per lo standard output o lo standard
// error, e il suo nome.
HANDLE FileTemporaneo(std::wstring &nome)
{
    wchar_t cartella[MAX_PATH];
    wchar_t percorso[MAX_PATH];
    if (GetTempPathW(MAX_PATH, cartella) == 0 || GetTempFileNameW(cartella, L"err", 0, percorso) == 0)
        return INVALID_HANDLE_VALUE;
    nome = percorso;
    SECURITY_ATTRIBUTES ereditabile{sizeof ereditabile, nullptr, TRUE};
    return CreateFileW(percorso, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &ereditabile,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string Contenuto(const std::wstring &nome)
{
    const HANDLE file = CreateFileW(nome.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    std::string contenuto;
    char parte[256];
    DWORD letti = 0;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, parte, sizeof parte, &letti, nullptr) && letti > 0)
        contenuto.append(parte, letti);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return contenuto;
}

std::string Congeda(const wchar_t *programma, const CasoFinestra &caso)
{
    SECURITY_ATTRIBUTES ereditabile{sizeof ereditabile, nullptr, TRUE};
    HANDLE catalogo = nullptr, scritturaCatalogo = nullptr;
    CreatePipe(&catalogo, &scritturaCatalogo, &ereditabile, 0);
    SetHandleInformation(scritturaCatalogo, HANDLE_FLAG_INHERIT, 0);
    std::wstring nomeErrori;
    const HANDLE errori = FileTemporaneo(nomeErrori);
    if (errori == INVALID_HANDLE_VALUE)
        return "nessun file per lo standard error: errore " + std::to_string(GetLastError());
    PROCESS_INFORMATION processo{};
    const bool partito = Avvia(programma, catalogo, uscita, errori, processo);
    const DWORD errore = GetLastError();
    CloseHandle(catalogo);
    CloseHandle(errori);
    if (!partito)
        return "il programma non parte: errore " + std::to_string(errore);
    std::string problema;
    // Staccarsi solo quando il programma è già sulla console: da solo la tiene aperta.
    if (!Attendi(descrizione))
        problema = "la prima domanda non arriva";
    else if (caso.solo) {
        // Un Invio battuto prima della domanda (qui, prima dell'elenco) non la salta.
        Batti(L"\r");
        FreeConsole();
    }
    const char risposte[] = "Fisica 2 Bianchi *\n";
    DWORD scritti = 0;
    WriteFile(scritturaCatalogo, risposte, sizeof risposte - 1, &scritti, nullptr);
    CloseHandle(scritturaCatalogo);
    if (caso.solo) {
        // Da staccati non si vede quando la domanda è scritta: riattaccarsi prima che il
        // programma abbia contato i processi della console gliela farebbe condivisa. Due
        // secondi bastano a un programma che ha già tutto il catalogo; uno che non
        // attende Invio è finito prima.
        if (problema.empty() && WaitForSingleObject(processo.hProcess, 2000) != WAIT_TIMEOUT)
            problema = "il programma è finito senza attendere Invio";
        // Un programma già finito ha chiuso la console con sé: non c'è dove riattaccarsi.
        if (AttachConsole(processo.dwProcessId) == 0 || !ApriConsole())
            return (problema.empty() ? "" : problema + "; ") + "la prova non si riattacca alla console";
    } else {
        WaitForSingleObject(processo.hProcess, 10000);
    }
    // Ciò che la finestra mostra mentre attende: l'elenco intero, poi la domanda.
    const std::vector<std::wstring> schermo = Schermo();
    std::vector<std::wstring> finali = {
        L"Descrizione del corso (*=fine): Anno del corso (1-3): Cognome del docente: Altra descrizione "
        L"(*=fine): " +
            intestazione,
        L"Fis2Bia"};
    if (caso.solo)
        finali.push_back(domandaFinestra);
    finali.emplace_back();
    if (problema.empty() && !std::equal(finali.begin(), finali.end(), schermo.begin(), schermo.end())) {
        problema = "lo schermo è diverso; ecco le sue righe:\n";
        for (const std::wstring &riga : schermo)
            problema += "  |" + Utf8(riga) + "|\n";
    }
    if (caso.solo)
        Batti(caso.tasti);
    const DWORD stato = StatoAllaFine(processo);
    const std::string scrittiInErrori = Contenuto(nomeErrori);
    DeleteFileW(nomeErrori.c_str());
    if (problema.empty() && !scrittiInErrori.empty())
        problema = "nel file dello standard error \"" + scrittiInErrori + "\"";
    if (problema.empty() && stato != 0)
        problema = "stato " + std::to_string(stato);
    return problema;
}

// Una lettera accentata battuta alla console arriva al programma come la dà la code
// page della console, 850 in un Windows italiano: nel file dei codici la ü di
// Müller è il byte 81, come il programma lo ha letto.
std::string Trascrivi(const wchar_t *programma)
{
    const UINT codePage = GetConsoleCP();
    if (!SetConsoleCP(850))
        return "la code page 850 non c'è";
    std::wstring nomeCodici;
    const HANDLE codici = FileTemporaneo(nomeCodici);
    if (codici == INVALID_HANDLE_VALUE)
        return "nessun file per lo standard output: errore " + std::to_string(GetLastError());
    PROCESS_INFORMATION processo{};
    const bool partito = Avvia(programma, ingresso, codici, uscita, processo);
    CloseHandle(codici);
    std::string problema;
    if (!partito)
        problema = "il programma non parte: errore " + std::to_string(GetLastError());
    else {
        Batti(L"Fisica 2 M\u00fcller *\r");
        const DWORD stato = StatoAllaFine(processo);
        const std::string scritti = Contenuto(nomeCodici);
        const std::string attesi =
            "Descrizione del corso (*=fine): Anno del corso (1-3): Cognome del docente: "
            "Altra descrizione (*=fine): --- Elenco codici dei corsi ---\r\nFis2M\x81l\r\n";
        if (scritti != attesi)
            problema = "nel file dei codici \"" + scritti + "\"";
        else if (stato != 0)
            problema = "stato " + std::to_string(stato);
    }
    DeleteFileW(nomeCodici.c_str());
    SetConsoleCP(codePage);
    return problema;
}

// Tutto lo schermo dalla prima riga a quella del cursore compresa, come una riga sola:
// una riga scritta più lunga dello schermo vi sta di seguito, come la console l'ha
// mandata a capo.
std::wstring SchermoDiSeguito()
{
    const CONSOLE_SCREEN_BUFFER_INFO informazioni = Informazioni();
    std::wstring tutto;
    for (SHORT y = 0; y <= informazioni.dwCursorPosition.Y; ++y)
        tutto += Riga(y, informazioni.dwSize.X);
    return tutto;
}

// La riga che rifiuta un ingresso in UTF-16, quella che un ufficio incontra di più.
const std::wstring rifiuto =
    L"codicicorsi: lo standard input \u00e8 in UTF-16 e non si legge a parole: salvarlo "
    L"come UTF-8, o da Excel come Testo (delimitato da tabulazione)";

// Il catalogo in UTF-16 da una pipe, lo standard output alla console, e lo standard
// error alla console o in un file. Alla console, in ogni code page, la riga si vede
// come il programma la dice; nel file restano i suoi byte UTF-8, con CR LF.
std::string Rifiuta(const wchar_t *programma, UINT codePage, bool erroriInFile)
{
    const UINT prima = GetConsoleOutputCP();
    if (!SetConsoleOutputCP(codePage))
        return "la code page " + std::to_string(codePage) + " non c'è";
    SECURITY_ATTRIBUTES ereditabile{sizeof ereditabile, nullptr, TRUE};
    HANDLE catalogo = nullptr, scritturaCatalogo = nullptr;
    CreatePipe(&catalogo, &scritturaCatalogo, &ereditabile, 0);
    SetHandleInformation(scritturaCatalogo, HANDLE_FLAG_INHERIT, 0);
    std::wstring nomeErrori;
    const HANDLE errori = erroriInFile ? FileTemporaneo(nomeErrori) : uscita;
    PROCESS_INFORMATION processo{};
    const bool partito =
        errori != INVALID_HANDLE_VALUE && Avvia(programma, catalogo, uscita, errori, processo);
    CloseHandle(catalogo);
    if (erroriInFile && errori != INVALID_HANDLE_VALUE)
        CloseHandle(errori);
    std::string problema;
    if (!partito) {
        problema = "il programma non parte: errore " + std::to_string(GetLastError());
    } else {
        const char foglio[] = "\xFF\xFE"
                              "F\0i\0s\0 \0"
                              "2\0";
        DWORD scritti = 0;
        WriteFile(scritturaCatalogo, foglio, sizeof foglio - 1, &scritti, nullptr);
        CloseHandle(scritturaCatalogo);
        scritturaCatalogo = nullptr;
        const DWORD stato = StatoAllaFine(processo);
        const std::wstring schermo = SchermoDiSeguito();
        const std::wstring atteso = descrizione + (erroriInFile ? L"" : rifiuto);
        const bool soloQuello = schermo.compare(0, atteso.size(), atteso) == 0 &&
                                schermo.find_first_not_of(L' ', atteso.size()) == std::wstring::npos;
        if (stato != 1)
            problema = "stato " + std::to_string(stato);
        else if (!soloQuello)
            problema =
                "sullo schermo \"" + Utf8(schermo.substr(0, schermo.find_last_not_of(L' ') + 1)) + "\"";
        if (erroriInFile) {
            const std::string scrittiInErrori = Contenuto(nomeErrori);
            const std::string attesi =
                "codicicorsi: lo standard input \xC3\xA8 in UTF-16 e non si legge a parole: "
                "salvarlo come UTF-8, o da Excel come Testo (delimitato da tabulazione)\r\n";
            if (problema.empty() && scrittiInErrori != attesi)
                problema = "nel file dello standard error \"" + scrittiInErrori + "\"";
        }
    }
    if (scritturaCatalogo != nullptr)
        CloseHandle(scritturaCatalogo);
    if (erroriInFile)
        DeleteFileW(nomeErrori.c_str());
    SetConsoleOutputCP(prima);
    return problema;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3)
        return 2;
    FILE *resoconto = _wfopen(argv[2], L"w");
    if (resoconto == nullptr)
        return 2;
    if (!ApriConsole()) {
        std::fputs("nessuna console: va eseguito da Wine su uno pseudo-terminale\n", resoconto);
        std::fclose(resoconto);
        return 1;
    }
    // Come la trova chi apre una console: righe intere, con eco.
    SetConsoleMode(ingresso, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    int falliti = 0;
    const auto Conta = [&](const char *nome, const std::string &problema) {
        std::fprintf(resoconto, "%s: %s\n", nome, problema.empty() ? "ok" : problema.c_str());
        falliti += problema.empty() ? 0 : 1;
    };
    for (const Caso &caso : casi)
        Conta(caso.nome, Recita(argv[1], caso));
    for (const CasoFinestra &caso : casiFinestra)
        Conta(caso.nome, Congeda(argv[1], caso));
    Conta("alla console in code page 850, i codici in un file", Trascrivi(argv[1]));
    Conta("alla console in code page 850, la riga di un errore", Rifiuta(argv[1], 850, false));
    Conta("alla console in code page 1252, la riga di un errore", Rifiuta(argv[1], 1252, false));
    Conta("la riga di un errore in un file, in UTF-8", Rifiuta(argv[1], 850, true));
    std::fclose(resoconto);
    return falliti == 0 ? 0 : 1;
}
