// La pagina: lo stesso codicicorsi, compilato per WASI, eseguito nel browser. La
// pagina non rifà nulla del programma: passa byte al suo standard input e mostra ciò
// che scrive sullo standard output e sullo standard error. Ogni esecuzione ha un
// worker suo (wasi.js), così la pagina resta libera mentre il programma lavora e
// un'esecuzione superata si ferma del tutto.
'use strict';

(function () {
  const wasi = CodicicorsiWasi();
  const celle = CodicicorsiCelle();
  const $ = (id) => document.getElementById(id);

  // Lo script gira: l'avviso di una pagina senza script non serve.
  $('avvio').hidden = true;

  // --- I guasti della pagina ---
  //
  // Ciò che impedisce al programma di girare, per nome: quelli di WebAssembly come
  // li dà il motore, e quelli della pagina. Il testo è per chi la usa, in italiano;
  // il messaggio del motore, in inglese, non le serve.
  const guasti = {
    SenzaWebAssembly: 'questo browser non esegue WebAssembly nei worker: aprire la pagina con un Chrome, Edge, Firefox o Safari recenti',
    CompileError: 'il programma nella pagina è danneggiato e non si compila',
    LinkError: 'il programma chiede al browser funzioni che la pagina non gli dà',
    RuntimeError: 'il programma si è fermato per un errore interno di WebAssembly',
    Worker: 'il browser non ha avviato il worker del programma (le regole del server o del browser possono vietarlo)',
    Messaggio: 'un messaggio fra la pagina e il programma non si è potuto leggere',
    Lettura: 'il catalogo non si è potuto leggere',
  };
  function Guasto(nome) {
    const errore = new Error(nome);
    errore.name = nome;
    return errore;
  }
  const TestoDiGuasto = (errore) =>
    `la pagina non ha potuto eseguire il programma: ${guasti[errore?.name] ?? 'errore della pagina'}. ` +
    'Ricaricare la pagina; se si ripete, usare il programma da scaricare.';

  // --- Il modulo e i worker ---

  // Il programma è nella pagina, in base64: un file solo, che si apre da dove è. Si
  // compila una volta, e ogni esecuzione ne fa un'istanza.
  const modulo = (async () => {
    if (typeof WebAssembly !== 'object' || typeof Worker !== 'function') throw Guasto('SenzaWebAssembly');
    const testo = atob(window.codicicorsiModulo ?? '');
    const byte = new Uint8Array(testo.length);
    for (let i = 0; i < testo.length; ++i) byte[i] = testo.charCodeAt(i);
    return WebAssembly.compile(byte);
  })();

  // Il worker si fa dal testo di wasi.js, in un Blob: da file:// non si carica da un file.
  const lavoratore = URL.createObjectURL(
    new Blob([`'use strict';\n${CodicicorsiWasi}\nCodicicorsiWasi().Lavora(self);\n`], { type: 'text/javascript' })
  );

  // Un worker dallo script all'indirizzo dato, ascoltato da quando è fatto: ciò che
  // dice prima che qualcuno lo ascolti (un errore all'avvio) aspetta ascolta(). Uno che
  // non si fa o non parte dice { guasto: 'Worker' }, un messaggio che non si legge
  // { guasto: 'Messaggio' }; gli altri arrivano come { messaggio }.
  function Ascoltato(indirizzo) {
    let gestore = null;
    const arrivati = [];
    const Evento = (evento) => (gestore ? gestore(evento) : arrivati.push(evento));
    let worker = null;
    try {
      worker = new Worker(indirizzo);
      worker.onmessage = ({ data }) => Evento({ messaggio: data });
      worker.onerror = (evento) => {
        evento.preventDefault();
        Evento({ guasto: 'Worker' });
      };
      worker.onmessageerror = () => Evento({ guasto: 'Messaggio' });
    } catch {
      Evento({ guasto: 'Worker' });
    }
    return {
      ascolta(funzione) {
        gestore = funzione;
        for (const evento of arrivati.splice(0)) gestore(evento);
      },
      manda: (messaggio, passati) => worker?.postMessage(messaggio, passati),
      termina: () => worker?.terminate(),
    };
  }

  // Il worker di un'esecuzione del programma. Con memoria, vi si prepara subito
  // un'istanza del programma con tanti byte di memoria già toccati (wasi.js, Prepara).
  function NuovoWorker(memoria) {
    const worker = Ascoltato(lavoratore);
    if (memoria > 0) modulo.then((compilato) => worker.manda({ prepara: { modulo: compilato, memoria } })).catch(() => {});
    return worker;
  }

  // Un'esecuzione del programma nel worker dato. ascolta.letti(letti, attende),
  // ascolta.uscita(byte) e ascolta.errori(byte) ricevono ciò che il worker dice mentre
  // il programma va (wasi.js); esito è la Promise del messaggio finito, o di un errore.
  // ferma() termina il worker, e da allora l'esecuzione tace: nessun ascolta è più
  // chiamato ed esito non si compie più. È il controllo di fermata, qui, che tiene
  // un'esecuzione superata fuori dallo schermo, non terminate(), che ne libera il
  // lavoro e la memoria (e dopo il quale un motore non dovrebbe consegnare nulla,
  // ma la pagina non se ne fida), né un controllo in ogni pannello.
  function Esecuzione(worker, dialogo, ascolta) {
    let ferma = null;
    const esito = new Promise((risolvi, rifiuta) => {
      let fermata = false;
      const Finisci = (compi, valore) => {
        if (fermata) return;
        fermata = true;
        worker.termina();
        compi?.(valore);
      };
      ferma = () => Finisci(null);
      worker.ascolta(({ messaggio, guasto }) => {
        if (fermata) return;
        try {
          if (guasto) Finisci(rifiuta, Guasto(guasto));
          else if (messaggio.letti !== undefined) ascolta.letti(messaggio.letti, messaggio.attende);
          else if (messaggio.uscita) ascolta.uscita?.(messaggio.uscita);
          else if (messaggio.errori) ascolta.errori(messaggio.errori);
          else if (messaggio.finito !== undefined) Finisci(risolvi, messaggio);
          else if (messaggio.guasto) Finisci(rifiuta, Guasto(messaggio.guasto));
        } catch (e) {
          Finisci(rifiuta, e);
        }
      });
      modulo
        .then((compilato) => fermata || worker.manda({ avvia: { modulo: compilato, dialogo } }))
        .catch((e) => Finisci(rifiuta, e));
    });
    const Manda = (messaggio, passati) => {
      try {
        worker.manda(messaggio, passati);
      } catch (e) {
        ferma();
        throw e;
      }
    };
    return {
      esito,
      manda: (byte) => Manda({ ingresso: byte }, [byte.buffer]),
      chiudi: () => Manda({ fine: true }),
      sbaglia: (numero) => Manda({ errore: numero }),
      ferma: () => ferma(),
    };
  }

  // --- Ciò che la persona vede ---

  function MostraErrori(dove, testo) {
    dove.textContent = testo;
    dove.hidden = testo === '';
  }

  // Lo standard error di un'esecuzione, come arriva: dice() il testo finora.
  function StandardError(dove) {
    const decodificatore = new TextDecoder();
    let testo = '';
    return {
      aggiungi(byte) {
        testo += decodificatore.decode(byte, { stream: true });
        MostraErrori(dove, testo);
      },
      dice() {
        testo += decodificatore.decode();
        MostraErrori(dove, testo);
        return testo;
      },
    };
  }

  function Stato(stato) {
    return stato === 0
      ? 'il programma è finito (stato 0).'
      : `il programma è finito con un errore (stato ${stato}).`;
  }

  const Maiuscola = (testo) => testo.charAt(0).toUpperCase() + testo.slice(1);
  // 1.000.000, come si scrive in italiano.
  const Numero = (n) => String(n).replace(/\B(?=(\d{3})+$)/g, '.');
  const Codici = (n) => `${Numero(n)} ${n === 1 ? 'codice' : 'codici'}`;

  // Un collegamento fatto a pulsante va anche con lo spazio, come un pulsante.
  for (const pulsante of document.querySelectorAll('a.pulsante')) {
    pulsante.addEventListener('keydown', (evento) => {
      if (evento.key === ' ') evento.preventDefault();
    });
    pulsante.addEventListener('keyup', (evento) => {
      if (evento.key === ' ') pulsante.click();
    });
  }

  // I codici di un'esecuzione finita: il collegamento che li salva come codici.txt, con
  // i byte che il programma ha scritto, e il pulsante che li copia, come testo: in
  // UTF-8, o nella codifica di Windows se l'ingresso l'aveva.
  function Risultati(salva, copia, conferma, errori) {
    let codici = null;
    let utf8 = true;
    copia.addEventListener('click', async () => {
      const copiati = codici;
      conferma.textContent = '';
      try {
        const testo = utf8 ? copiati : copiati.arrayBuffer().then((byte) => new Blob([celle.Testo(byte, false)], { type: 'text/plain' }));
        // Safari copia solo durante il clic: il Blob va agli appunti subito, come
        // ClipboardItem, e il testo si legge dopo; altrove basta writeText.
        if (typeof ClipboardItem === 'function' && navigator.clipboard?.write)
          await navigator.clipboard.write([new ClipboardItem({ 'text/plain': testo })]);
        else if (navigator.clipboard?.writeText) await navigator.clipboard.writeText(await (await testo).text());
        else throw new Error();
        if (copiati === codici) conferma.textContent = 'Copiati: si incollano nella colonna accanto ai corsi.';
      } catch {
        if (copiati === codici)
          MostraErrori(errori, 'i codici non si sono potuti copiare: il browser non ha dato gli appunti alla pagina. Salvare codici.txt.');
      }
    });
    return {
      togli() {
        codici = null;
        conferma.textContent = '';
        salva.hidden = true;
        copia.hidden = true;
        if (salva.hasAttribute('href')) URL.revokeObjectURL(salva.href);
        salva.removeAttribute('href');
      },
      metti(blob, righe, inUtf8) {
        codici = blob;
        utf8 = inUtf8;
        salva.href = URL.createObjectURL(blob);
        salva.hidden = righe === 0;
        copia.hidden = righe === 0;
      },
    };
  }

  // --- Il dialogo, come a una console ---
  //
  // Le domande come arrivano; le righe battute e mandate con Invio, con il loro fine
  // riga, come le manda un terminale; le righe battute prima che il programma le
  // chieda lo aspettano. "Fine dell'ingresso" fa ciò che fa Ctrl-D: manda ciò che è
  // nella riga, poi chiude l'ingresso. Alla fine lo schermo resta com'è, come a un
  // terminale, e vi va l'attenzione: nessun tasto su di lui lo cancella, e
  // Ricomincia, che lo fa, va scelto.

  const schermo = $('schermo');
  const annuncio = $('annuncio');
  const riga = $('riga');
  const invia = $('invia');
  const fineIngresso = $('fine-ingresso');
  const ricomincia = $('ricomincia');
  const erroriDialogo = $('errori-dialogo');
  const statoDialogo = $('stato-dialogo');
  const codiciDialogo = Risultati($('salva-dialogo'), $('copia-dialogo'), $('copiati-dialogo'), erroriDialogo);

  let dialogo = null; // l'esecuzione del dialogo in corso
  let manda = null; // manda(testo, chiudi): il testo al dialogo in corso, poi forse la fine

  function Attivo(attivo) {
    riga.disabled = !attivo;
    invia.disabled = !attivo;
    fineIngresso.disabled = !attivo;
  }

  function Dialogo() {
    dialogo?.ferma();
    const decodificatore = new TextDecoder();
    const codifica = new TextEncoder();
    const errori = StandardError(erroriDialogo);
    let domanda = ''; // ciò che il programma ha scritto dall'ultima riga mandata
    let aperto = true; // l'ingresso non è ancora chiuso
    let pronto = false; // il programma ha già chiesto qualcosa

    function Aggiungi(testo) {
      schermo.append(testo);
      domanda += testo;
      schermo.scrollTop = schermo.scrollHeight;
    }
    function Chiudi() {
      aperto = false;
      Attivo(false);
    }

    const esecuzione = Esecuzione(NuovoWorker(0), true, {
      // La domanda è tutta sullo schermo: la si annuncia, e si attende la risposta.
      letti(letti, attende) {
        if (!attende) return;
        annuncio.textContent = domanda.trim();
        domanda = '';
        if (pronto || !aperto) return;
        // Il programma attende: ora la riga lo raggiunge.
        pronto = true;
        statoDialogo.textContent = 'Il programma attende le risposte.';
        Attivo(true);
        if (document.activeElement === document.body || document.activeElement === ricomincia) riga.focus();
      },
      uscita(byte) {
        Aggiungi(decodificatore.decode(byte, { stream: true }));
      },
      errori: errori.aggiungi,
    });
    dialogo = esecuzione;
    manda = (testo, chiudi) => {
      if (!aperto) return;
      if (testo !== '') {
        // L'eco, come la fa un terminale.
        const eco = document.createElement('span');
        eco.className = 'battuto';
        eco.textContent = testo;
        schermo.append(eco);
        esecuzione.manda(codifica.encode(testo));
      }
      if (chiudi) {
        Chiudi();
        esecuzione.chiudi();
      }
    };

    schermo.textContent = '';
    annuncio.textContent = '';
    statoDialogo.textContent = 'Il programma si avvia.';
    MostraErrori(erroriDialogo, '');
    codiciDialogo.togli();
    riga.value = '';
    Attivo(false);

    esecuzione.esito
      .then(({ finito: stato, codici, righe }) => {
        Chiudi();
        Aggiungi(decodificatore.decode());
        errori.dice();
        // Una sola voce dice la fine: ciò che il programma ha scritto, poi lo stato.
        const fine = Maiuscola(Stato(stato));
        statoDialogo.textContent = fine;
        annuncio.textContent = `${domanda.trim()} ${fine}`;
        codiciDialogo.metti(codici, righe, true);
        schermo.focus();
      })
      .catch((errore) => {
        if (dialogo !== esecuzione) return;
        Chiudi();
        statoDialogo.textContent = 'Il programma non si è potuto eseguire.';
        MostraErrori(erroriDialogo, `${errori.dice()}${TestoDiGuasto(errore)}`);
      });
  }

  $('modulo-riga').addEventListener('submit', (evento) => {
    evento.preventDefault();
    manda?.(riga.value + '\n', false);
    riga.value = '';
    if (!riga.disabled) riga.focus();
  });
  fineIngresso.addEventListener('click', () => {
    manda?.(riga.value, true);
    riga.value = '';
    schermo.focus();
  });
  ricomincia.addEventListener('click', () => Dialogo());

  // --- Un catalogo: le celle incollate o un file ---
  //
  // I suoi byte sono lo standard input; dell'uscita si mostrano le righe dopo la prima
  // (le domande e l'intestazione), cioè i codici. Un file si legge a blocchi, qualcuno
  // prima che il programma li usi, e mai tutto in memoria. Le celle si guardano mentre
  // passano (celle.js), e ciò che non va si dice sopra i codici.

  const BLOCCO = 1 << 20;
  const sceltaFile = $('catalogo');
  const zona = $('zona-file');
  const incolla = $('incolla');
  const battuto = $('battuto');
  const avanzamento = $('avanzamento');
  const codiciVisti = $('codici');
  const erroriFile = $('errori-file');
  const avvisiFile = $('avvisi-file');
  const statoFile = $('stato-file');
  const codiciCatalogo = Risultati($('salva'), $('copia'), $('copiati'), erroriFile);

  // Un file che non si può più leggere: l'errore che il programma dirà, come lo
  // direbbe di un file vero. Di un file tolto dopo la scelta Chromium e WebKit dicono
  // NotFoundError, Firefox AbortError; di uno cambiato Chromium dice NotReadableError,
  // WebKit NotFoundError, ma la data del file che dà è allora quella nuova (di uno
  // tolto, l'ora di adesso). Anche una cartella data alla scelta del file è
  // NotFoundError, in Chromium e in WebKit, e già alla prima lettura: un file appena
  // scelto c'è, e una cartella non ha un tipo.
  function ErroreDelFile(errore, file, visto) {
    if (errore?.name === 'NotFoundError') {
      if (!visto.letto && file.type === '') return wasi.errno.EISDIR;
      const data = file.lastModified;
      return data !== visto.data && Math.abs(Date.now() - data) > 2000 ? wasi.errno.ESTALE : wasi.errno.ENOENT;
    }
    if (errore?.name === 'NotReadableError' || errore?.name === 'AbortError') return wasi.errno.ESTALE;
    return wasi.errno.EIO;
  }

  // Di ogni file, la misura e la data che aveva quando la pagina lo ha visto la prima
  // volta, e se lo ha già letto: un motore può rileggerle dal disco, e di un file tolto
  // o svuotato la misura sarebbe zero, come di uno vuoto. DaFile lo chiede appena il
  // file è scelto o trascinato, nello stesso evento, prima di ogni attesa.
  const visti = new WeakMap();
  function Visto(file) {
    if (!visti.has(file)) visti.set(file, { misura: file.size, data: file.lastModified, letto: false });
    return visti.get(file);
  }

  // Gli ingressi di un catalogo: prossimo() dà la Promise del blocco seguente (un
  // Uint8Array mai vuoto), di un errore di WASI o di null alla fine. Di un file si
  // leggono insieme gli AVANTI blocchi seguenti: uno alla volta, leggere costerebbe
  // quanto il programma impiega a usarli. Un file si legge almeno una volta, anche se
  // la sua misura è zero, e allora tutto (WebKit non legge una parte vuota): così uno
  // tolto non passa per vuoto. Un blocco più corto di quanto la misura promette vuol
  // dire un file cambiato.
  const AVANTI = 4;
  function DaFile(file) {
    const visto = Visto(file);
    const misura = visto.misura;
    let dove = 0;
    let utf16 = false; // il file comincia con il segno di UTF-16
    let primo = null; // la lettura del primo blocco
    const Leggi = () => {
      if (dove >= misura && (dove > 0 || misura > 0)) return Promise.resolve(null);
      const inizio = dove;
      const attesi = Math.min(BLOCCO, misura - inizio);
      dove += BLOCCO;
      const lettura = (misura === 0 ? file : file.slice(inizio, inizio + BLOCCO)).arrayBuffer().then(
        (letti) => {
          if (letti.byteLength < attesi) return wasi.errno.ESTALE;
          const blocco = new Uint8Array(letti, 0, Math.max(attesi, 0));
          if (inizio === 0) utf16 = blocco.length >= 2 && (blocco[0] === 0xff || blocco[0] === 0xfe);
          // WebKit legge un file accorciato fino alla misura di prima, con byte nulli
          // al posto di quelli che non ci sono più. Un testo non ha byte nulli, se
          // non in UTF-16, che comincia con il suo segno (e il programma lo rifiuta).
          const Dato = () => {
            if (inizio + blocco.length === misura && blocco[blocco.length - 1] === 0 && !utf16) return wasi.errno.ESTALE;
            visto.letto = true;
            return blocco.length === 0 ? null : blocco;
          };
          // Il segno è nel primo blocco, che può arrivare dopo gli altri.
          return inizio === 0 ? Dato() : primo.then(Dato);
        },
        (errore) => ErroreDelFile(errore, file, visto)
      );
      if (inizio === 0) primo = lettura;
      return lettura;
    };
    const seguenti = Array.from({ length: AVANTI }, Leggi);
    let finito = null; // la fine o l'errore, che restano
    return {
      misura,
      async prossimo() {
        if (finito !== null) return finito;
        seguenti.push(Leggi());
        const dati = await seguenti.shift();
        if (!(dati instanceof Uint8Array)) finito = dati;
        return dati;
      },
    };
  }
  function DaByte(byte) {
    let dati = byte.length > 0 ? byte : null;
    return {
      misura: byte.length,
      prossimo() {
        const questo = dati;
        dati = null;
        return Promise.resolve(questo);
      },
    };
  }
  const DaErrore = (numero) => ({ misura: 0, prossimo: () => Promise.resolve(numero) });

  // Le celle di un catalogo si guardano in un worker loro (Guarda di celle.js), accanto
  // a quello del programma: nella pagina, le righe di un foglio di un milione di corsi
  // le costerebbero quasi quanto il programma (doc/prestazioni.md). risultato è la
  // Promise dell'esito, o di null se il worker non va: allora i codici si mostrano, e
  // si dice che le righe non si sono potute guardare.
  const guardiano = URL.createObjectURL(
    new Blob([`'use strict';\n${CodicicorsiCelle}\nCodicicorsiCelle().Guarda(self);\n`], { type: 'text/javascript' })
  );
  function Guardiano() {
    const worker = Ascoltato(guardiano);
    const risultato = new Promise((risolvi) => worker.ascolta(({ messaggio }) => risolvi(messaggio ?? null)));
    return {
      risultato: risultato.finally(worker.termina),
      guarda: (blocco) => worker.manda({ blocco }, [blocco.buffer]),
      fine: () => worker.manda({ fine: true }),
      ferma: worker.termina,
    };
  }

  // Il worker del prossimo catalogo, con l'istanza del programma e la sua memoria già
  // pronte (wasi.js, Prepara): tanta quanta un catalogo di un milione di corsi ne usa.
  // Lo si prepara quando il modulo è compilato e dopo ogni catalogo, mentre la persona
  // sceglie il file; uno solo alla volta.
  const MEMORIA_PREPARATA = 64 << 20;
  const nonGuardate =
    'Le righe non si sono potute guardare: i codici sono quelli del programma, ma la pagina non sa dire se le ' +
    'celle avevano una parola ciascuna.';
  let preparato = null;

  function PreparaIlProssimo() {
    preparato?.termina();
    preparato = NuovoWorker(MEMORIA_PREPARATA);
  }

  function PrendiIlPreparato() {
    const worker = preparato ?? NuovoWorker(MEMORIA_PREPARATA);
    preparato = null;
    return worker;
  }

  let catalogo = null; // il catalogo in corso, che ferma() ferma

  function Catalogo(ingresso, nome) {
    catalogo?.ferma();
    const errori = StandardError(erroriFile);
    const guardate = Guardiano();
    // I blocchi vanno al worker appena letti, finché il programma non ne ha AVANTI
    // ancora da prendere: così di rado li attende.
    let mandati = 0;
    let usati = 0;
    let leggendo = false;
    let finiti = false;
    let fermato = false;
    function Manda() {
      if (fermato || finiti || leggendo || mandati - usati >= AVANTI * BLOCCO) return;
      leggendo = true;
      ingresso
        .prossimo()
        .then((dati) => {
          leggendo = false;
          if (fermato) return;
          if (dati instanceof Uint8Array) {
            // Il blocco va al programma, e una copia a chi guarda le celle: il blocco
            // mandato non è più della pagina.
            const copia = dati.slice();
            mandati += dati.length;
            esecuzione.manda(dati);
            guardate.guarda(copia);
            Manda();
            return;
          }
          finiti = true;
          guardate.fine();
          if (dati === null) esecuzione.chiudi();
          else esecuzione.sbaglia(dati);
        })
        .catch(() => Fallito(Guasto('Lettura')));
    }
    const esecuzione = Esecuzione(PrendiIlPreparato(), false, {
      letti(letti) {
        usati = letti;
        avanzamento.value = letti;
        Manda();
      },
      errori: errori.aggiungi,
    });
    // Fermare il catalogo ferma la lettura, chi guarda le celle e il programma.
    const questo = {
      ferma() {
        fermato = true;
        guardate.ferma();
        esecuzione.ferma();
      },
    };
    catalogo = questo;

    codiciCatalogo.togli();
    codiciVisti.textContent = '';
    avvisiFile.hidden = true;
    avvisiFile.textContent = '';
    MostraErrori(erroriFile, '');
    statoFile.textContent = `${nome}: il programma legge…`;
    avanzamento.hidden = false;
    avanzamento.value = 0;
    avanzamento.max = ingresso.misura || 1;

    function Fallito(errore) {
      if (catalogo !== questo) return;
      questo.ferma();
      PreparaIlProssimo();
      avanzamento.hidden = true;
      statoFile.textContent = `${nome}: il programma non si è potuto eseguire.`;
      MostraErrori(erroriFile, `${errori.dice()}${TestoDiGuasto(errore)}`);
    }

    // Il programma può finire prima dell'ingresso (un file UTF-16): allora le celle si
    // dicono per ciò che gli è arrivato.
    esecuzione.esito.then(guardate.fine, () => {});
    Promise.all([esecuzione.esito, guardate.risultato])
      .then(([{ finito: stato, codici, righe, mostrate, spezzate }, esito]) => {
        PreparaIlProssimo();
        avanzamento.hidden = true;
        const utf8 = esito?.utf8 ?? true;
        codiciVisti.textContent = celle.Testo(mostrate, utf8);
        errori.dice();
        const avvisi = righe === 0 ? [] : esito ? celle.Avvisi(esito, spezzate) : [nonGuardate];
        avvisiFile.replaceChildren(
          ...avvisi.map((testo) => Object.assign(document.createElement('p'), { textContent: testo }))
        );
        avvisiFile.hidden = avvisi.length === 0;
        const quanti =
          righe > wasi.MOSTRATE
            ? `${Codici(righe)}: qui i primi ${Numero(wasi.MOSTRATE)}, tutti in codici.txt.`
            : `${Codici(righe)}.`;
        const daVedere = avvisi.length > 0 ? ' Attenzione: qualcosa è da controllare, qui sotto.' : '';
        // Lo stato e il numero dei codici in una voce sola, che si annuncia una volta.
        statoFile.textContent = `${nome}: ${Stato(stato)} ${quanti}${daVedere}`;
        codiciCatalogo.metti(codici, righe, utf8);
      })
      .catch(Fallito);
    Manda();
  }

  // Un catalogo da una fonte che forse non si fa: anche allora il pannello lo dice.
  function Avvia(fonte, nome) {
    try {
      Catalogo(fonte(), nome);
    } catch (errore) {
      catalogo?.ferma();
      catalogo = null;
      avanzamento.hidden = true;
      statoFile.textContent = `${nome}: il programma non si è potuto eseguire.`;
      MostraErrori(erroriFile, TestoDiGuasto(errore));
    }
  }

  sceltaFile.addEventListener('change', () => {
    const file = sceltaFile.files[0];
    if (!file) return;
    battuto.textContent = '';
    Avvia(() => DaFile(file), file.name);
  });
  for (const nome of ['dragenter', 'dragover']) {
    zona.addEventListener(nome, (evento) => {
      evento.preventDefault();
      zona.classList.add('sopra');
    });
  }
  zona.addEventListener('dragleave', () => zona.classList.remove('sopra'));
  zona.addEventListener('drop', (evento) => {
    evento.preventDefault();
    zona.classList.remove('sopra');
    const file = evento.dataTransfer.files[0];
    if (!file || sceltaFile.disabled) return;
    // Una cartella trascinata arriva come un File che non si legge: per il programma è
    // una directory data come standard input.
    const voce = evento.dataTransfer.items?.[0]?.webkitGetAsEntry?.();
    sceltaFile.value = '';
    Avvia(() => (voce?.isDirectory ? DaErrore(wasi.errno.EISDIR) : DaFile(file)), file.name);
  });
  // Le celle copiate da un foglio di calcolo arrivano come testo, una tabulazione fra
  // le celle e un fine riga fra le righe: il testo, in UTF-8, è lo standard input.
  // Degli appunti senza testo (un'immagine, un file, nulla) l'ingresso è vuoto.
  incolla.addEventListener('paste', (evento) => {
    evento.preventDefault();
    const testo = evento.clipboardData?.getData('text/plain') ?? '';
    sceltaFile.value = '';
    battuto.textContent = '';
    Avvia(() => DaByte(new TextEncoder().encode(testo)), 'Le celle incollate');
  });
  // Ciò che si batte nell'area non va al programma: lo si dice, invece di tacere.
  incolla.addEventListener('input', () => {
    battuto.textContent =
      incolla.value === ''
        ? ''
        : 'Ciò che si batte qui non va al programma: qui si incollano le celle copiate (Ctrl-V). ' +
          'Per battere i corsi uno alla volta, c\'è il dialogo qui sopra.';
  });

  // Il modulo compilato: i pannelli prendono ciò che si dà loro. Un modulo che non si
  // compila, o un browser che non lo esegue: nessun pannello può funzionare, e ognuno
  // lo dice.
  modulo
    .then(() => {
      ricomincia.disabled = false;
      sceltaFile.disabled = false;
      incolla.disabled = false;
      if (catalogo === null && preparato === null) PreparaIlProssimo();
    })
    .catch((errore) => {
      for (const id of ['riga', 'invia', 'fine-ingresso', 'ricomincia', 'catalogo', 'incolla']) $(id).disabled = true;
      avanzamento.hidden = true;
      MostraErrori(erroriFile, TestoDiGuasto(errore));
      statoFile.textContent = '';
    });

  Dialogo();
})();
