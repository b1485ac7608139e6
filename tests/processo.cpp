#include "processo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

// forkpty: <pty.h> su Linux, <util.h> su macOS, NetBSD e OpenBSD, <libutil.h> su FreeBSD.
#if __has_include(<pty.h>)
#include <pty.h>
#elif __has_include(<util.h>)
#include <util.h>
#else
#include <libutil.h>
#endif

namespace
{

void Fallisci(const char *cosa) { throw std::runtime_error(std::string(cosa) + ": " + std::strerror(errno)); }

void Controlla(bool riuscito, const char *cosa)
{
    if (!riuscito)
        Fallisci(cosa);
}

// Nel figlio: sostituisce il descrittore con il file dato, o lo chiude.
void Ridireziona(int descrittore, const char *file, int modo)
{
    const int aperto = open(file, modo);
    if (aperto < 0 || dup2(aperto, descrittore) < 0)
        _exit(126);
    close(aperto);
}

const char *Ambiente(const char *nome)
{
    const char *valore = std::getenv(nome);
    return valore != nullptr && *valore != '\0' ? valore : nullptr;
}

// Il programma provato: quello che nomina CODICICORSI (per esempio quello installato da
// un pacchetto), altrimenti quello dell'albero di compilazione; CODICICORSI_EMULATORE,
// se c'è, è il comando che lo esegue (per esempio wine).
const char *const programma = [] {
    const char *scelto = Ambiente("CODICICORSI");
    return scelto != nullptr ? scelto : CODICICORSI;
}();
const char *const emulatore = Ambiente("CODICICORSI_EMULATORE");

// Nel figlio, i segnali come li ha un programma avviato in primo piano da un
// terminale: ogni disposizione quella predefinita, nessun segnale bloccato. Chi avvia
// le prove può averne ignorati (una shell non interattiva ignora SIGINT e SIGQUIT nei
// suoi lavori in sottofondo: .ci/run &, nohup, cron), e il programma, giustamente,
// tiene ignorato ciò che lo è al suo avvio; sigxfszIgnorato è la sola eccezione che
// una prova chiede.
void SegnaliDelTerminale(bool sigxfszIgnorato)
{
    struct sigaction predefinita = {};
    predefinita.sa_handler = SIG_DFL;
    sigemptyset(&predefinita.sa_mask);
    for (int segnale = 1; segnale < NSIG; ++segnale)
        if (segnale != SIGKILL && segnale != SIGSTOP)
            sigaction(segnale, &predefinita, nullptr); // fallisce solo per i numeri che non sono segnali
    if (sigxfszIgnorato)
        signal(SIGXFSZ, SIG_IGN);
    sigset_t nessuno;
    sigemptyset(&nessuno);
    sigprocmask(SIG_SETMASK, &nessuno, nullptr);
}

// prima: un comando che avvia il programma, come strace, prima dell'emulatore.
[[noreturn]] void AvviaProgramma(const std::vector<std::string> &argomenti,
                                 const std::vector<std::string> &prima = {}, bool sigxfszIgnorato = false)
{
    SegnaliDelTerminale(sigxfszIgnorato);
    std::vector<std::string> parole = prima;
    if (emulatore)
        parole.emplace_back(emulatore);
    parole.emplace_back(programma);
    parole.insert(parole.end(), argomenti.begin(), argomenti.end());
    std::vector<char *> argv;
    for (std::string &parola : parole)
        argv.push_back(parola.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data()); // un nome senza '/' si cerca nel PATH
    const std::string errore = std::string(argv[0]) + ": " + std::strerror(errno) + "\n";
    (void)!write(STDERR_FILENO, errore.data(), errore.size());
    _exit(127);
}

// I due estremi si chiudono nel programma avviato, dove restano solo 0, 1 e 2.
void ChiusiNelProgramma(const int estremi[2])
{
    for (int i = 0; i < 2; ++i)
        Controlla(fcntl(estremi[i], F_SETFD, FD_CLOEXEC) == 0, "fcntl");
}

// Una connessione TCP su loopback: estremi[0] per il figlio, estremi[1] per la prova.
void ApriConnessione(int estremi[2])
{
    const int ascolto = socket(AF_INET, SOCK_STREAM, 0);
    Controlla(ascolto >= 0, "socket");
    sockaddr_in indirizzo{};
    indirizzo.sin_family = AF_INET;
    indirizzo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t misura = sizeof indirizzo;
    auto *generico = reinterpret_cast<sockaddr *>(&indirizzo);
    Controlla(bind(ascolto, generico, misura) == 0 && listen(ascolto, 1) == 0 &&
                  getsockname(ascolto, generico, &misura) == 0,
              "bind");
    estremi[1] = socket(AF_INET, SOCK_STREAM, 0);
    Controlla(estremi[1] >= 0 && connect(estremi[1], generico, misura) == 0, "connect");
    estremi[0] = accept(ascolto, nullptr, nullptr);
    Controlla(estremi[0] >= 0, "accept");
    close(ascolto);
    ChiusiNelProgramma(estremi);
}

// Aggiunge ciò che il descrittore ha entro il tempo dato; false alla fine o allo scadere.
bool RiceviDa(int descrittore, std::string &dove, int millisecondi)
{
    pollfd attesa{descrittore, POLLIN, 0};
    int pronti;
    while ((pronti = poll(&attesa, 1, millisecondi)) < 0)
        Controlla(errno == EINTR, "poll");
    if (pronti == 0)
        return false;
    char blocco[4096];
    const ssize_t n = read(descrittore, blocco, sizeof blocco);
    // Da uno pseudo-terminale, la fine arriva come EIO quando il figlio l'ha chiuso.
    if (n <= 0)
        return false;
    dove.append(blocco, static_cast<std::size_t>(n));
    return true;
}

// I millisecondi che mancano alla scadenza, zero se è passata.
int Restano(std::chrono::steady_clock::time_point scadenza)
{
    const auto restano =
        std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(restano.count(), 0));
}

// Nel figlio.
void Limita(int risorsa, rlim_t valore)
{
    const rlimit limite{valore, valore};
    if (valore != RLIM_INFINITY && setrlimit(risorsa, &limite) != 0)
        _exit(126);
}

// pipe2 non c'è su macOS: pipe e poi FD_CLOEXEC, prima che nasca il figlio.
void ApriPipe(int estremi[2])
{
    Controlla(pipe(estremi) == 0, "pipe");
    ChiusiNelProgramma(estremi);
}

// Lo stato del figlio già raccolto, o da raccogliere ora.
Esito RaccogliStato(pid_t figlio, Esito esito, const int *raccolto = nullptr)
{
    int stato = raccolto != nullptr ? *raccolto : 0;
    while (raccolto == nullptr && waitpid(figlio, &stato, 0) < 0)
        Controlla(errno == EINTR, "waitpid");
    if (WIFEXITED(stato))
        esito.stato = WEXITSTATUS(stato);
    else if (WIFSIGNALED(stato))
        esito.segnale = WTERMSIG(stato);
    return esito;
}

// Rende non bloccante l'estremo di scrittura della pipe e la riempie fino a lasciarle
// solo tanti byte liberi; restituisce i byte scritti. Dove la capienza della pipe non
// si può chiedere, nessuno.
std::size_t RiempiQuasi(int scrittura, std::size_t liberi)
{
#ifdef F_GETPIPE_SZ
    const int capienza = fcntl(scrittura, F_GETPIPE_SZ);
    Controlla(capienza > 0 && fcntl(scrittura, F_SETFL, O_NONBLOCK) == 0, "fcntl");
    const std::string pieno(static_cast<std::size_t>(capienza) - liberi, '#');
    Controlla(write(scrittura, pieno.data(), pieno.size()) == static_cast<ssize_t>(pieno.size()), "write");
    return pieno.size();
#else
    (void)scrittura;
    (void)liberi;
    return 0;
#endif
}

const bool sigpipeIgnorato = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
}();

// Nel figlio, sul descrittore 0 già al suo posto.
void PreparaIngresso(const Ingresso &ingresso)
{
    switch (ingresso.tipo) {
    case Ingresso::Tipo::pipe: return;
    case Ingresso::Tipo::file: Ridireziona(0, ingresso.file.c_str(), O_RDONLY); return;
    case Ingresso::Tipo::descrittore:
        if (dup2(ingresso.descrittore, 0) < 0)
            _exit(126);
        return;
    case Ingresso::Tipo::socketNonConnesso: {
        const int presa = socket(AF_INET, SOCK_STREAM, 0);
        if (presa < 0 || dup2(presa, 0) < 0)
            _exit(126);
        return;
    }
    case Ingresso::Tipo::socketConScadenza: {
        // L'altro estremo resta aperto nel programma: nessuna fine, solo la scadenza.
        int coppia[2];
        const timeval scadenza{0, 200000};
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, coppia) != 0 ||
            setsockopt(coppia[0], SOL_SOCKET, SO_RCVTIMEO, &scadenza, sizeof scadenza) != 0 ||
            dup2(coppia[0], 0) < 0)
            _exit(126);
        return;
    }
    case Ingresso::Tipo::chiuso: close(0); return;
    }
}

// Nel figlio, sui descrittori 1 e 2 già al loro posto.
void PreparaUscita(const Uscita &uscita)
{
    switch (uscita.tipo) {
    case Uscita::Tipo::pipe:
    case Uscita::Tipo::senzaLettore: return;
    case Uscita::Tipo::pipeConErrori:
    case Uscita::Tipo::quasiPiena: dup2(1, 2); return;
    case Uscita::Tipo::file: Ridireziona(1, uscita.file.c_str(), O_WRONLY); return;
    case Uscita::Tipo::chiusa: close(1); return;
    }
}

// Il figlio che avvia il programma, con i tre descrittori dati come standard input,
// output ed error, poi le scelte e i limiti dell'avvio.
pid_t AvviaFiglio(const int standard[3], const Avvio &avvio)
{
    (void)sigpipeIgnorato;
    const pid_t figlio = fork();
    Controlla(figlio >= 0, "fork");
    if (figlio != 0)
        return figlio;
    for (int i = 0; i < 3; ++i)
        if (dup2(standard[i], i) < 0)
            _exit(126);
    PreparaIngresso(avvio.ingresso);
    PreparaUscita(avvio.uscita);
    Limita(RLIMIT_AS, avvio.limiteMemoria);
    Limita(RLIMIT_FSIZE, avvio.limiteFile);
    AvviaProgramma(avvio.argomenti, avvio.prima, avvio.sigxfszIgnorato);
}

} // namespace

Esito Esegui(const Avvio &avvio)
{
    int in[2], out[2], err[2];
    ApriPipe(in);
    ApriPipe(out);
    ApriPipe(err);
    const std::size_t riempimento =
        avvio.uscita.tipo == Uscita::Tipo::quasiPiena ? RiempiQuasi(out[1], avvio.uscita.spazio) : 0;
    const int standard[3] = {in[0], out[1], err[1]};
    const pid_t figlio = AvviaFiglio(standard, avvio);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (avvio.uscita.tipo == Uscita::Tipo::senzaLettore) {
        close(out[0]);
        out[0] = -1;
    }
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    // Solo una pipe ha un testo da mandare; per le altre scelte si chiude subito.
    const std::string &testo = avvio.ingresso.testo;
    Esito esito;
    std::size_t inviati = 0;
    pollfd attese[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    std::string *destinazioni[2] = {&esito.uscita, &esito.errori};
    if (avvio.ingresso.tipo != Ingresso::Tipo::pipe || testo.empty()) {
        close(in[1]);
        attese[2].fd = -1;
    }
    // Un lettore in ritardo: l'uscita quasi piena resta così per un po'.
    if (riempimento > 0)
        poll(nullptr, 0, 300);
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::milliseconds(avvio.millisecondi);
    // Finito il programma, ciò che ha scritto è già nelle pipe: le si vuota e basta,
    // anche se un processo che le ha ereditate (un servizio di Wine) le tiene aperte.
    bool finito = false;
    int stato = 0;
    while (attese[0].fd >= 0 || attese[1].fd >= 0) {
        const int pronti = poll(attese, 3, std::min(Restano(scadenza), 100));
        if (pronti < 0) {
            Controlla(errno == EINTR, "poll");
            continue;
        }
        if (pronti == 0) {
            if (finito)
                break;
            finito = waitpid(figlio, &stato, WNOHANG) == figlio;
            if (!finito && Restano(scadenza) == 0) {
                kill(figlio, SIGKILL); // non è finito da sé: lo stato lo dirà
                break;
            }
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (attese[i].fd < 0 || attese[i].revents == 0)
                continue;
            char blocco[65536];
            const ssize_t n = read(attese[i].fd, blocco, sizeof blocco);
            if (n > 0) {
                destinazioni[i]->append(blocco, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(attese[i].fd);
                attese[i].fd = -1;
            }
        }
        if (attese[2].fd >= 0 && attese[2].revents != 0) {
            const ssize_t n = write(in[1], testo.data() + inviati, testo.size() - inviati);
            if (n > 0)
                inviati += static_cast<std::size_t>(n);
            // Il programma può finire senza leggere tutto: allora la pipe si rompe.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || inviati == testo.size()) {
                close(in[1]);
                attese[2].fd = -1;
            }
        }
    }
    for (const pollfd &attesa : attese)
        if (attesa.fd >= 0)
            close(attesa.fd);
    esito.uscita.erase(0, std::min(riempimento, esito.uscita.size()));
    return RaccogliStato(figlio, std::move(esito), finito ? &stato : nullptr);
}

FileTemporaneo::FileTemporaneo(const std::string &contenuto, off_t inizio)
{
    descrittore = mkstemp(nome);
    Controlla(descrittore >= 0, "mkstemp");
    Controlla(pwrite(descrittore, contenuto.data(), contenuto.size(), inizio) ==
                      static_cast<ssize_t>(contenuto.size()) &&
                  lseek(descrittore, inizio, SEEK_SET) == inizio,
              "pwrite");
}

FileTemporaneo::~FileTemporaneo()
{
    close(descrittore);
    unlink(nome);
}

std::string FileTemporaneo::Contenuto() const
{
    std::string contenuto;
    char blocco[65536];
    off_t letti = 0;
    for (ssize_t n; (n = pread(descrittore, blocco, sizeof blocco, letti)) > 0; letti += n)
        contenuto.append(blocco, static_cast<std::size_t>(n));
    return contenuto;
}

bool ProgrammaPerWindows()
{
    const std::string_view nome = programma;
    return nome.size() >= 4 && nome.substr(nome.size() - 4) == ".exe";
}

Tracciato Traccia(Avvio avvio, const std::string &espressione)
{
    FileTemporaneo traccia;
    avvio.prima = {"strace", "-qq", "-s", "100", "-o", traccia.Nome(), "-e", espressione};
    Tracciato tracciato{Esegui(avvio), ""};
    tracciato.traccia = traccia.Contenuto();
    return tracciato;
}

bool StraceUsabile()
{
#ifdef CODICICORSI_SANITIZZATO
    return false; // LeakSanitizer non funziona sotto strace
#else
    return !ProgrammaPerWindows() && emulatore == nullptr &&
           std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
#endif
}

std::string ComeScritto(std::string testo)
{
    if (!ProgrammaPerWindows())
        return testo;
    for (std::size_t i = 0; (i = testo.find('\n', i)) != std::string::npos; i += 2)
        testo.insert(i, 1, '\r');
    return testo;
}

std::string ProgrammaNonAvviabile()
{
    // Un programma che parte scrive per prima cosa la prima domanda.
    Esito esito = Esegui({"*"});
    if (!esito.uscita.empty() || esito.stato == 0)
        return "";
    while (!esito.errori.empty() && esito.errori.back() == '\n')
        esito.errori.pop_back();
    std::string testo = std::string("il programma provato, ") + programma;
    if (emulatore != nullptr)
        testo += std::string(" (con ") + emulatore + ")";
    testo += ", non si avvia: " + Descrivi(esito) + "\n";
    if (Ambiente("CODICICORSI") != nullptr)
        testo +=
            "CODICICORSI deve nominare un programma eseguibile, o restare vuota per quello compilato qui\n";
    return testo;
}

std::string Descrivi(const Esito &esito)
{
    std::string testo = "stato " + std::to_string(esito.stato);
    if (esito.segnale != 0)
        testo += ", segnale " + std::to_string(esito.segnale);
    return testo + ", standard error: \"" + esito.errori + "\"";
}

Sessione::Sessione(Canale canale, const std::vector<std::string> &prima)
{
    if (canale == Canale::terminale) {
        int principale = -1;
        figlio = forkpty(&principale, nullptr, nullptr, nullptr);
        Controlla(figlio >= 0, "forkpty");
        if (figlio == 0)
            AvviaProgramma({}, prima);
        scrittura = principale;
        lettura = dup(principale);
        Controlla(lettura >= 0, "dup");
        return;
    }
    int in[2], out[2], err[2];
    if (canale == Canale::connessione)
        ApriConnessione(in);
    else
        ApriPipe(in);
    ApriPipe(out);
    ApriPipe(err);
    if (canale == Canale::pipeNonBloccante)
        Controlla(fcntl(in[0], F_SETFL, O_NONBLOCK) == 0, "fcntl");
    const int standard[3] = {in[0], out[1], err[1]};
    Avvio avvio;
    avvio.prima = prima;
    figlio = AvviaFiglio(standard, avvio);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    scrittura = in[1];
    lettura = out[0];
    errori = err[0];
}

Sessione::~Sessione()
{
    ChiudiIngresso();
    if (lettura >= 0)
        close(lettura);
    if (errori >= 0)
        close(errori);
    if (figlio > 0) {
        kill(figlio, SIGKILL);
        waitpid(figlio, nullptr, 0);
    }
}

bool Sessione::Ricevi(int millisecondi) { return RiceviDa(lettura, ricevuto, millisecondi); }

bool Sessione::Attendi(const std::string &atteso, int millisecondi)
{
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondi);
    while (ricevuto.size() < controllati + atteso.size())
        if (Restano(scadenza) == 0 || !Ricevi(Restano(scadenza)))
            return false;
    if (ricevuto.compare(controllati, atteso.size(), atteso) != 0)
        return false;
    controllati += atteso.size();
    return true;
}

bool Sessione::Tace(int millisecondi)
{
    Ricevi(millisecondi);
    return ricevuto.size() == controllati;
}

void Sessione::Invia(const std::string &testo)
{
    std::size_t inviati = 0;
    while (inviati < testo.size()) {
        const ssize_t n = write(scrittura, testo.data() + inviati, testo.size() - inviati);
        if (n < 0 && errno == EINTR)
            continue;
        Controlla(n > 0, "write");
        inviati += static_cast<std::size_t>(n);
    }
}

void Sessione::AzzeraIngresso()
{
    const linger subito{1, 0}; // la chiusura manda RST invece di FIN
    Controlla(setsockopt(scrittura, SOL_SOCKET, SO_LINGER, &subito, sizeof subito) == 0, "setsockopt");
    ChiudiIngresso();
}

void Sessione::ChiudiIngresso()
{
    if (scrittura >= 0)
        close(scrittura);
    scrittura = -1;
}

Esito Sessione::Fine(int millisecondi)
{
    const auto scadenza = std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondi);
    while (Restano(scadenza) > 0 && Ricevi(Restano(scadenza))) {
    }
    Esito esito;
    esito.uscita = Resto();
    controllati = ricevuto.size();
    if (std::chrono::steady_clock::now() >= scadenza)
        kill(figlio, SIGKILL); // non è finito da sé: lo stato lo dirà
    esito = RaccogliStato(figlio, std::move(esito));
    figlio = -1;
    // Non oltre la scadenza: un altro processo che lo abbia ereditato può tenerlo aperto.
    while (errori >= 0 && RiceviDa(errori, esito.errori, Restano(scadenza))) {
    }
    return esito;
}

std::string Sessione::Resto() const { return ricevuto.substr(controllati); }
