// Il programma costruito, avviato come lo avvia un utente: su pipe, su file o su
// uno pseudo-terminale, con i byte esatti di ciò che scrive e il suo stato d'uscita.
#ifndef PROCESSO_H
#define PROCESSO_H

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

// Da dove il programma legge: una sola scelta, che nel figlio prende il posto del
// descrittore 0.
struct Ingresso {
    enum class Tipo {
        pipe,              // testo, mandato su una pipe poi chiusa
        file,              // il file che nomina file
        descrittore,       // condiviso con la prova, che vi ritrova poi la posizione lasciata
        socketNonConnesso, // leggerlo è un errore
        socketConScadenza, // un socket senza dati, la cui ricezione scade in 200 ms
        chiuso,
    };
    Tipo tipo = Tipo::pipe;
    std::string testo;
    std::string file;
    int descrittore = -1;

    Ingresso(std::string testo = "") : testo(std::move(testo)) {} // NOLINT: una pipe, come di solito
    Ingresso(const char *testo) : testo(testo) {}                 // NOLINT
    explicit Ingresso(Tipo tipo, std::string file = "", int descrittore = -1)
        : tipo(tipo), file(std::move(file)), descrittore(descrittore)
    {
    }
    static Ingresso DaFile(std::string nome) { return Ingresso(Tipo::file, std::move(nome)); }
    static Ingresso DaDescrittore(int descrittore) { return Ingresso(Tipo::descrittore, "", descrittore); }
};

// Dove vanno l'uscita e gli errori: una sola scelta, che nel figlio prende il posto
// dei descrittori 1 e 2.
struct Uscita {
    enum class Tipo {
        pipe,          // due pipe lette dalla prova, una per l'uscita e una per gli errori
        pipeConErrori, // lo standard error sulla pipe dell'uscita, come 2>&1
        // pipeConErrori non bloccante e già quasi piena, con solo tanti byte liberi
        // quanti ne dice spazio; la prova comincia a leggerla dopo una pausa.
        quasiPiena,
        file, // il file che nomina file; gli errori su una pipe
        chiusa,
        senzaLettore, // la pipe dell'uscita non ha più chi la legge
    };
    Tipo tipo = Tipo::pipe;
    std::string file;
    std::size_t spazio = 0;

    Uscita() = default;
    explicit Uscita(Tipo tipo, std::string file = "", std::size_t spazio = 0)
        : tipo(tipo), file(std::move(file)), spazio(spazio)
    {
    }
    static Uscita InFile(std::string nome) { return Uscita(Tipo::file, std::move(nome)); }
    static Uscita QuasiPiena(std::size_t spazio) { return Uscita(Tipo::quasiPiena, "", spazio); }
};

struct Avvio {
    Avvio(Ingresso ingresso = {}) : ingresso(std::move(ingresso)) {} // NOLINT: Esegui({"risposte"})

    Ingresso ingresso;
    Uscita uscita;
    std::vector<std::string> argomenti;
    std::vector<std::string> prima;       // un comando che avvia il programma, per esempio strace
    rlim_t limiteMemoria = RLIM_INFINITY; // spazio di indirizzamento del figlio
    rlim_t limiteFile = RLIM_INFINITY;    // misura massima di un file scritto dal figlio
    bool sigxfszIgnorato = false;         // oltre il limite, EFBIG invece del segnale
    int millisecondi = 20000;             // poi il programma viene terminato, e lo stato lo dice
};

struct Esito {
    std::string uscita;
    std::string errori;
    int stato = -1;  // codice d'uscita; -1 se terminato da un segnale
    int segnale = 0; // il segnale che lo ha terminato
};

Esito Esegui(const Avvio &avvio);

// Un file temporaneo, cancellato alla fine: vuoto, per l'uscita (Nome), o con il
// contenuto dato a partire da una posizione, aperto e posizionato lì per
// Ingresso::DaDescrittore (Descrittore), dove la prova ritrova poi la posizione lasciata.
class FileTemporaneo
{
  public:
    explicit FileTemporaneo(const std::string &contenuto = "", off_t inizio = 0);
    ~FileTemporaneo();
    FileTemporaneo(const FileTemporaneo &) = delete;
    FileTemporaneo &operator=(const FileTemporaneo &) = delete;
    const char *Nome() const { return nome; }
    int Descrittore() const { return descrittore; }
    // Tutto ciò che il file contiene ora.
    std::string Contenuto() const;

  private:
    char nome[64] = "/tmp/codicicorsi-prova-XXXXXX";
    int descrittore = -1;
};

// Vero se il programma provato è per Windows (un .exe, eseguito da un emulatore).
bool ProgrammaPerWindows();

// Un'esecuzione seguita da strace (-e espressione): il suo esito e le chiamate al
// sistema come strace le scrive, una per riga, con al più 100 byte di ogni testo.
struct Tracciato {
    Esito esito;
    std::string traccia;
};
Tracciato Traccia(Avvio avvio, const std::string &espressione);

// Vero se strace può seguire il programma provato e contarne le chiamate al sistema:
// non per Windows, non sotto un emulatore (strace seguirebbe l'emulatore), non sotto
// i sanitizzatori.
bool StraceUsabile();

// Il testo atteso come lo scrive il programma provato: uno per Windows (un .exe)
// chiude le righe con CR LF.
std::string ComeScritto(std::string testo);

// Vuoto se il programma provato si avvia; se no, che cosa si è avviato e come è andata.
std::string ProgrammaNonAvviabile();

// Testo leggibile di un esito, per i messaggi delle prove.
std::string Descrivi(const Esito &esito);

// Il programma guidato una risposta alla volta: ogni risposta parte solo quando
// la domanda che la precede è arrivata, così una domanda rimasta nel buffer si
// vede come un'attesa che scade.
class Sessione
{
  public:
    // pipeNonBloccante: lo standard input ha O_NONBLOCK, come lo lasciano certi programmi;
    // connessione: lo standard input è una connessione TCP.
    enum class Canale { pipe, pipeNonBloccante, connessione, terminale };

    // prima: un comando che avvia il programma, per esempio strace.
    explicit Sessione(Canale canale, const std::vector<std::string> &prima = {});
    ~Sessione();
    Sessione(const Sessione &) = delete;
    Sessione &operator=(const Sessione &) = delete;

    // Vero se i prossimi byte in arrivo sono esattamente questi, entro il tempo dato.
    bool Attendi(const std::string &atteso, int millisecondi = 5000);
    // Vero se non arriva nulla per tutto il tempo dato.
    bool Tace(int millisecondi);
    void Invia(const std::string &testo);
    void ChiudiIngresso();
    // Chiude la connessione dell'ingresso con un RST, come un corrispondente caduto.
    void AzzeraIngresso();
    // Tutto ciò che arriva dopo l'ultimo Attendi fino alla chiusura, lo standard error
    // (non al terminale, dove è tutt'uno con l'uscita) e lo stato d'uscita.
    Esito Fine(int millisecondi = 10000);
    // Ciò che è arrivato dopo l'ultimo Attendi riuscito.
    std::string Resto() const;

  private:
    // Legge ciò che è disponibile; false alla fine o allo scadere del tempo.
    bool Ricevi(int millisecondi);

    pid_t figlio = -1;
    int scrittura = -1;
    int lettura = -1;
    int errori = -1;
    std::string ricevuto;
    std::size_t controllati = 0;
};

#endif
