// La pagina: lo stesso codicicorsi, compilato per WASI, eseguito nel browser. La
// pagina non rifà nulla del programma: passa byte al suo standard input e mostra ciò
// che scrive sullo standard output e sullo standard error. Ogni esecuzione ha un
// worker suo (wasi.js), così la pagina resta libera mentre il programma lavora e
// un'esecuzione superata si ferma del tutto.
'use strict';

(function () {
  const wasi = CodicicorsiWasi();

  // --- Il modulo e i worker ---

  // Un errore della pagina, non del programma: il testo è per chi la usa.
  class ErrorePagina extends Error {}

  function DescriviGuasto(nome, messaggio) {
    const cause = {
      CompileError: 'il modulo del programma è danneggiato e non si compila',
      LinkError: 'il modulo del programma chiede al browser funzioni che la pagina non gli dà',
      RuntimeError: 'il programma si è fermato per un errore interno di WebAssembly',
    };
    const causa = cause[nome] ?? 'errore della pagina';
    return (
      `la pagina non ha potuto eseguire il programma: ${causa} (${nome || 'Error'}: ${messaggio}). ` +
      'Ricaricare la pagina; se si ripete, usare il programma da scaricare.'
    );
  }

  function TestoDiGuasto(errore) {
    if (errore instanceof ErrorePagina) return errore.message;
    return DescriviGuasto(errore?.name ?? '', String(errore?.message ?? errore));
  }

  // Il programma è in modulo.js, in base64: da file:// un browser non carica un .wasm
  // accanto alla pagina. Si compila una volta, e ogni esecuzione ne fa un'istanza.
  const modulo = (async () => {
    if (typeof WebAssembly !== 'object' || typeof Worker !== 'function')
      throw new ErrorePagina(
        'questo browser non esegue WebAssembly nei worker, e la pagina non può avviare il programma: ' +
          'aprirla con un Chrome, Edge, Firefox o Safari recenti, o usare il programma da scaricare.'
      );
    const testo = atob(window.codicicorsiModulo ?? '');
    const byte = new Uint8Array(testo.length);
    for (let i = 0; i < testo.length; ++i) byte[i] = testo.charCodeAt(i);
    return WebAssembly.compile(byte);
  })();

  // Il worker si fa dal testo di wasi.js, in un Blob: da file:// non si carica da un file.
  const lavoratore = URL.createObjectURL(
    new Blob([`'use strict';\n${CodicicorsiWasi}\nCodicicorsiWasi().Lavora(self);\n`], { type: 'text/javascript' })
  );

  // Un worker per un'esecuzione; con memoria, vi si prepara subito un'istanza del
  // programma con tanti byte di memoria già toccati (wasi.js, Prepara).
  function NuovoWorker(memoria) {
    const worker = new Worker(lavoratore);
    if (memoria > 0) modulo.then((compilato) => worker.postMessage({ prepara: { modulo: compilato, memoria } }), () => {});
    return worker;
  }

  // Un'esecuzione del programma nel worker che crea() dà. ascolta.usati(letti) (se c'è),
  // ascolta.chiede(letti), ascolta.uscita(byte) e ascolta.errori(byte) ricevono ciò che
  // il worker dice mentre il programma va (wasi.js); esito è la Promise del messaggio
  // finito, con i codici in un Blob, o di un errore. ferma() termina il worker: di
  // un'esecuzione fermata non arriva più nulla.
  function Esecuzione(dialogo, ascolta, crea) {
    let worker = null;
    let ferma = null;
    const esito = new Promise((risolvi, rifiuta) => {
      ferma = (errore) => {
        worker?.terminate();
        if (errore) rifiuta(errore);
      };
      try {
        worker = crea();
      } catch (e) {
        ferma(e);
        return;
      }
      worker.onmessage = ({ data: messaggio }) => {
        if (messaggio.usati !== undefined) ascolta.usati?.(messaggio.usati);
        else if (messaggio.chiede !== undefined) ascolta.chiede(messaggio.chiede);
        else if (messaggio.uscita) ascolta.uscita(messaggio.uscita);
        else if (messaggio.errori) ascolta.errori(messaggio.errori);
        else if (messaggio.finito !== undefined) {
          ferma();
          risolvi(messaggio);
        } else if (messaggio.guasto) ferma(new ErrorePagina(DescriviGuasto(messaggio.guasto.nome, messaggio.guasto.messaggio)));
      };
      worker.onerror = (evento) => {
        evento.preventDefault();
        ferma(new ErrorePagina(DescriviGuasto('', evento.message || 'il worker del programma non è partito')));
      };
      worker.onmessageerror = () => ferma(new ErrorePagina(DescriviGuasto('', 'un messaggio del worker non si legge')));
      modulo.then((compilato) => worker.postMessage({ avvia: { modulo: compilato, dialogo } }), ferma);
    });
    return {
      esito,
      manda: (byte) => worker?.postMessage({ ingresso: byte }, [byte.buffer]),
      chiudi: () => worker?.postMessage({ fine: true }),
      sbaglia: (numero) => worker?.postMessage({ errore: numero }),
      ferma: () => ferma(),
    };
  }

  // --- Ciò che la persona vede ---

  const $ = (id) => document.getElementById(id);

  function MostraErrori(dove, testo) {
    dove.textContent = testo;
    dove.hidden = testo === '';
  }

  function Stato(stato) {
    return stato === 0
      ? 'il programma è finito (stato 0).'
      : `il programma è finito con un errore (stato ${stato}).`;
  }

  const Maiuscola = (testo) => testo.charAt(0).toUpperCase() + testo.slice(1);

  // I codici di un'esecuzione finita: il collegamento che li salva come codici.txt, con
  // i byte che il programma ha scritto, e il pulsante che li copia.
  function Risultati(salva, copia, conferma, errori) {
    let codici = null;
    copia.addEventListener('click', async () => {
      const copiati = codici;
      conferma.textContent = '';
      try {
        // Safari copia solo durante il clic: il Blob va agli appunti subito, come
        // ClipboardItem, e il testo si legge dopo; altrove basta writeText.
        if (typeof ClipboardItem === 'function' && navigator.clipboard?.write)
          await navigator.clipboard.write([new ClipboardItem({ 'text/plain': copiati })]);
        else if (navigator.clipboard?.writeText) await navigator.clipboard.writeText(await copiati.text());
        else throw new Error('il browser non dà gli appunti alla pagina');
        if (copiati === codici) conferma.textContent = 'Copiati: si incollano nella colonna accanto ai corsi.';
      } catch (e) {
        if (copiati === codici)
          MostraErrori(errori, `i codici non si sono potuti copiare (${e?.message ?? e}): salvare codici.txt.`);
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
      metti(blob, righe) {
        codici = blob;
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
  // nella riga, poi chiude l'ingresso.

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

  function Dialogo() {
    dialogo?.ferma();
    const decodificatore = new TextDecoder();
    const decodificatoreErrori = new TextDecoder();
    const codifica = new TextEncoder();
    let errori = '';
    let domanda = ''; // ciò che il programma ha scritto dall'ultima riga mandata
    let aperto = true; // l'ingresso non è ancora chiuso

    function Aggiungi(testo) {
      schermo.append(testo);
      domanda += testo;
      schermo.scrollTop = schermo.scrollHeight;
    }
    function Chiudi() {
      aperto = false;
      riga.disabled = true;
      invia.disabled = true;
      fineIngresso.disabled = true;
    }

    const esecuzione = Esecuzione(true, {
      // La domanda è tutta sullo schermo: la si annuncia, e si attende la risposta.
      chiede() {
        if (dialogo !== esecuzione) return;
        annuncio.textContent = domanda.trim();
        domanda = '';
      },
      uscita(byte) {
        if (dialogo === esecuzione) Aggiungi(decodificatore.decode(byte, { stream: true }));
      },
      errori(byte) {
        if (dialogo !== esecuzione) return;
        errori += decodificatoreErrori.decode(byte, { stream: true });
        MostraErrori(erroriDialogo, errori);
      },
    }, () => NuovoWorker(0));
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
    statoDialogo.textContent = 'Il programma attende le risposte.';
    MostraErrori(erroriDialogo, '');
    codiciDialogo.togli();
    riga.value = '';
    riga.disabled = false;
    invia.disabled = false;
    fineIngresso.disabled = false;

    esecuzione.esito.then(
      ({ finito: stato, codici, righe }) => {
        if (dialogo !== esecuzione) return;
        Chiudi();
        Aggiungi(decodificatore.decode());
        errori += decodificatoreErrori.decode();
        MostraErrori(erroriDialogo, errori);
        // Una sola voce dice la fine: ciò che il programma ha scritto, poi lo stato.
        statoDialogo.textContent = Maiuscola(Stato(stato));
        annuncio.textContent = `${domanda.trim()} ${Maiuscola(Stato(stato))}`;
        codiciDialogo.metti(codici, righe);
        ricomincia.focus();
      },
      (errore) => {
        if (dialogo !== esecuzione) return;
        Chiudi();
        statoDialogo.textContent = 'Il programma non si è potuto eseguire.';
        MostraErrori(erroriDialogo, `${errori}${TestoDiGuasto(errore)}`);
      }
    );
  }

  $('modulo-riga').addEventListener('submit', (evento) => {
    evento.preventDefault();
    manda?.(riga.value + '\n', false);
    riga.value = '';
    riga.focus();
  });
  fineIngresso.addEventListener('click', () => {
    manda?.(riga.value, true);
    riga.value = '';
    ricomincia.focus();
  });
  ricomincia.addEventListener('click', () => {
    Dialogo();
    riga.focus();
  });

  // --- Un catalogo: le celle incollate o un file ---
  //
  // I suoi byte sono lo standard input; dell'uscita si mostrano le righe dopo la prima
  // (le domande e l'intestazione), cioè i codici. Un file si legge a blocchi, qualcuno
  // prima che il programma li usi, e mai tutto in memoria.

  const BLOCCO = 1 << 20;
  const sceltaFile = $('catalogo');
  const zona = $('zona-file');
  const incolla = $('incolla');
  const avanzamento = $('avanzamento');
  const codiciVisti = $('codici');
  const erroriFile = $('errori-file');
  const statoFile = $('stato-file');
  const codiciCatalogo = Risultati($('salva'), $('copia'), $('copiati'), erroriFile);

  // Un file che non si può più leggere: l'errore che il programma dirà, come lo
  // direbbe di un file vero. Di un file tolto dopo la scelta Chromium e WebKit dicono
  // NotFoundError, Firefox AbortError; di uno cambiato Chromium dice NotReadableError
  // (Firefox e WebKit leggono ciò che c'è ora).
  function ErroreDelFile(errore) {
    if (errore?.name === 'NotFoundError') return wasi.errno.ENOENT;
    if (errore?.name === 'NotReadableError' || errore?.name === 'AbortError') return wasi.errno.ESTALE;
    return wasi.errno.EIO;
  }

  // Gli ingressi di un catalogo: prossimo() dà la Promise del blocco seguente (un
  // Uint8Array), di un errore di WASI o di null alla fine. Di un file si leggono
  // insieme gli AVANTI blocchi seguenti: uno alla volta, leggere costerebbe quanto il
  // programma impiega a usarli.
  const AVANTI = 4;
  function DaFile(file) {
    let dove = 0;
    const Leggi = () => {
      if (dove >= file.size) return Promise.resolve(null);
      const parte = file.slice(dove, dove + BLOCCO);
      dove += BLOCCO;
      return parte.arrayBuffer().then((letti) => new Uint8Array(letti), ErroreDelFile);
    };
    const seguenti = Array.from({ length: AVANTI }, Leggi);
    let finito = null; // la fine o l'errore, che restano
    return {
      misura: file.size,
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
    let dati = byte;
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

  // Il worker del prossimo catalogo, con l'istanza del programma e la sua memoria già
  // pronte (wasi.js, Prepara): tanta quanta un catalogo di un milione di corsi ne usa.
  // Lo si prepara all'apertura e dopo ogni catalogo, mentre la persona sceglie il file.
  const MEMORIA_PREPARATA = 64 << 20;
  let preparato = null;

  function PreparaIlProssimo() {
    try {
      preparato = NuovoWorker(MEMORIA_PREPARATA);
    } catch {
      return; // lo dirà il catalogo, quando crea il suo
    }
    // Per la misura (bench/pagina.mjs): il catalogo seguente trova tutto pronto.
    preparato.onmessage = ({ data: messaggio }) => {
      if (messaggio.pronto) zona.dataset.pronto = '';
    };
  }

  function PrendiIlPreparato() {
    const worker = preparato ?? NuovoWorker(MEMORIA_PREPARATA);
    preparato = null;
    delete zona.dataset.pronto;
    return worker;
  }

  let catalogo = null; // l'esecuzione del catalogo in corso

  function Catalogo(ingresso, nome) {
    catalogo?.ferma();
    let errori = '';
    const decodificatoreErrori = new TextDecoder();
    // I blocchi vanno al worker appena letti, finché il programma non ne ha AVANTI
    // ancora da prendere: così di rado li attende.
    let mandati = 0;
    let usati = 0;
    let leggendo = false;
    let finiti = false;
    function Manda() {
      if (finiti || leggendo || mandati - usati >= AVANTI * BLOCCO) return;
      leggendo = true;
      ingresso.prossimo().then((dati) => {
        leggendo = false;
        if (catalogo !== esecuzione) return;
        if (dati instanceof Uint8Array) {
          mandati += dati.length;
          esecuzione.manda(dati);
          Manda();
          return;
        }
        finiti = true;
        if (dati === null) esecuzione.chiudi();
        else esecuzione.sbaglia(dati);
      });
    }
    function Usati(letti) {
      if (catalogo !== esecuzione) return;
      usati = letti;
      avanzamento.value = letti;
      Manda();
    }
    const esecuzione = Esecuzione(false, {
      usati: Usati,
      chiede: Usati,
      uscita() {},
      errori(byte) {
        if (catalogo === esecuzione) errori += decodificatoreErrori.decode(byte, { stream: true });
      },
    }, PrendiIlPreparato);
    catalogo = esecuzione;
    Manda();

    codiciCatalogo.togli();
    codiciVisti.textContent = '';
    MostraErrori(erroriFile, '');
    statoFile.textContent = `${nome}: il programma legge…`;
    avanzamento.hidden = false;
    avanzamento.value = 0;
    avanzamento.max = ingresso.misura || 1;

    const Finito = ({ finito: stato, memoria, tempi, codici, righe, mostrate }) => {
      if (catalogo !== esecuzione) return;
      PreparaIlProssimo();
      avanzamento.hidden = true;
      codiciVisti.textContent = mostrate;
      errori += decodificatoreErrori.decode();
      MostraErrori(erroriFile, errori);
      const quanti =
        righe > wasi.MOSTRATE ? `${righe} codici: qui i primi ${wasi.MOSTRATE}, tutti in codici.txt.` : `${righe} codici.`;
      // Lo stato e il numero dei codici in una voce sola, che si annuncia una volta.
      statoFile.textContent = `${nome}: ${Stato(stato)} ${quanti}`;
      // La memoria del programma e i tempi del worker, per la misura (bench/pagina.mjs).
      statoFile.dataset.misura = JSON.stringify({ memoria, ...tempi });
      codiciCatalogo.metti(codici, righe);
    };
    esecuzione.esito.then(Finito).catch((errore) => {
      if (catalogo !== esecuzione) return;
      PreparaIlProssimo();
      avanzamento.hidden = true;
      statoFile.textContent = `${nome}: il programma non si è potuto eseguire.`;
      MostraErrori(erroriFile, `${errori}${TestoDiGuasto(errore)}`);
    });
  }

  sceltaFile.addEventListener('change', () => {
    if (sceltaFile.files.length > 0) Catalogo(DaFile(sceltaFile.files[0]), sceltaFile.files[0].name);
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
    if (!file) return;
    // Una cartella trascinata arriva come un File che non si legge: per il programma è
    // una directory data come standard input.
    const voce = evento.dataTransfer.items?.[0]?.webkitGetAsEntry?.();
    Catalogo(voce?.isDirectory ? DaErrore(wasi.errno.EISDIR) : DaFile(file), file.name);
  });
  // Le celle copiate da un foglio di calcolo arrivano come testo, una tabulazione fra
  // le celle e un fine riga fra le righe: il testo, in UTF-8, è lo standard input.
  incolla.addEventListener('paste', (evento) => {
    evento.preventDefault();
    const testo = evento.clipboardData?.getData('text/plain') ?? '';
    Catalogo(DaByte(new TextEncoder().encode(testo)), 'Le celle incollate');
  });

  // Un modulo che non si compila, o un browser che non lo esegue: nessun pannello
  // può più funzionare, e ognuno lo dice.
  modulo.catch((errore) => {
    const testo = TestoDiGuasto(errore);
    for (const id of ['riga', 'invia', 'fine-ingresso', 'ricomincia', 'catalogo', 'incolla']) $(id).disabled = true;
    avanzamento.hidden = true;
    MostraErrori(erroriFile, testo);
    statoFile.textContent = '';
  });

  modulo.then(PreparaIlProssimo, () => {});
  Dialogo();
})();
