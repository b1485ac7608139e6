// La pagina: lo stesso codicicorsi, compilato per WASI, eseguito nel browser. La
// pagina non rifà nulla del programma: passa byte al suo standard input e mostra ciò
// che scrive sullo standard output e sullo standard error.
//
// Il programma legge in modo sincrono, e la pagina non può fermarsi ad aspettare una
// riga: il modulo è passato da Asyncify (wasm-opt --asyncify), che a una lettura senza
// dati disfa la pila del programma fino a _start, lascia tornare il browser ai suoi
// eventi e, quando la riga arriva, la rifà e completa la lettura.
'use strict';

(function () {
  // Gli errori di WASI che la pagina può dare, e i tipi di file.
  const EBADF = 8;
  const EIO = 29;
  const ENOSYS = 52;
  const ESPIPE = 70;
  const DISPOSITIVO_A_CARATTERI = 2;
  const FILE_NORMALE = 4;
  const DIRITTI_POSIZIONE = (1n << 2n) | (1n << 5n); // fd_seek e fd_tell

  // Lo stato di una lettura sospesa, nei 16 KiB della memoria del modulo sotto i dati
  // del programma (CMakeLists.txt): due puntatori, poi la pila di Asyncify.
  const STATO_SOSPESO = 16;
  const FINE_STATO_SOSPESO = 16384;
  const SOSPESO = 1; // asyncify_get_state: la pila si sta disfacendo
  const RIPRESO = 2; // si sta rifacendo

  // La fine del programma, da proc_exit: disfa la sua pila fino a Esegui.
  class Fine {
    constructor(stato) {
      this.stato = stato;
    }
  }

  const modulo = (() => {
    const esadecimale = window.codicicorsiModulo;
    const byte = new Uint8Array(esadecimale.length / 2);
    for (let i = 0; i < byte.length; ++i) byte[i] = parseInt(esadecimale.substr(2 * i, 2), 16);
    return WebAssembly.compile(byte);
  })();

  // Esegue il programma una volta. canale.leggi(massimo) dà fino a tanti byte
  // dell'ingresso (un Uint8Array, vuoto alla fine) o una Promise di loro, o di un
  // errore di WASI se l'ingresso non si è potuto leggere;
  // canale.scrivi(descrittore, byte) riceve l'uscita (1) e gli errori (2), in una
  // vista sulla memoria del modulo che vale solo durante la chiamata;
  // canale.terminale dice se l'uscita si presenta come un terminale. Dà lo stato d'uscita.
  async function Esegui(canale) {
    let istanza = null;
    let attesa = null; // la Promise della lettura sospesa
    let arrivati = null; // i suoi byte, alla ripresa
    const Memoria = () => new DataView(istanza.exports.memory.buffer);
    const Byte = (dove, quanti) => new Uint8Array(istanza.exports.memory.buffer, dove, quanti);

    // Copia i byte nei buffer che il programma ha dato; quelli che non ci stanno non
    // si prendono dall'ingresso (canale.leggi ne dà al più quanti ci stanno).
    function Consegna(dati, buffer, numero, letti) {
      const memoria = Memoria();
      let copiati = 0;
      for (let i = 0; i < numero && copiati < dati.length; ++i) {
        const dove = memoria.getUint32(buffer + 8 * i, true);
        const quanti = memoria.getUint32(buffer + 8 * i + 4, true);
        const parte = dati.subarray(copiati, copiati + quanti);
        Byte(dove, parte.length).set(parte);
        copiati += parte.length;
      }
      memoria.setUint32(letti, copiati, true);
      return 0;
    }

    function Capienza(buffer, numero) {
      const memoria = Memoria();
      let totale = 0;
      for (let i = 0; i < numero; ++i) totale += memoria.getUint32(buffer + 8 * i + 4, true);
      return totale;
    }

    const wasi = {
      fd_read(descrittore, buffer, numero, letti) {
        const esportate = istanza.exports;
        if (esportate.asyncify_get_state() === RIPRESO) {
          esportate.asyncify_stop_rewind();
          const dati = arrivati;
          arrivati = null;
          return typeof dati === 'number' ? dati : Consegna(dati, buffer, numero, letti);
        }
        if (descrittore !== 0) return EBADF;
        const dati = canale.leggi(Capienza(buffer, numero));
        if (typeof dati === 'number') return dati;
        if (!(dati instanceof Promise)) return Consegna(dati, buffer, numero, letti);
        attesa = dati;
        const memoria = Memoria();
        memoria.setUint32(STATO_SOSPESO, STATO_SOSPESO + 8, true);
        memoria.setUint32(STATO_SOSPESO + 4, FINE_STATO_SOSPESO, true);
        esportate.asyncify_start_unwind(STATO_SOSPESO);
        return 0;
      },
      fd_write(descrittore, buffer, numero, scritti) {
        if (descrittore !== 1 && descrittore !== 2) return EBADF;
        const memoria = Memoria();
        let totale = 0;
        for (let i = 0; i < numero; ++i) {
          const dove = memoria.getUint32(buffer + 8 * i, true);
          const quanti = memoria.getUint32(buffer + 8 * i + 4, true);
          canale.scrivi(descrittore, Byte(dove, quanti));
          totale += quanti;
        }
        memoria.setUint32(scritti, totale, true);
        return 0;
      },
      // Un terminale per il dialogo, un file per un catalogo: lo standard output di un
      // terminale esce riga per riga, quello di un file a blocchi.
      fd_fdstat_get(descrittore, stato) {
        if (descrittore > 2) return EBADF;
        const memoria = Memoria();
        const terminale = descrittore !== 1 || canale.terminale;
        memoria.setUint8(stato, terminale ? DISPOSITIVO_A_CARATTERI : FILE_NORMALE);
        memoria.setUint16(stato + 2, 0, true);
        memoria.setBigUint64(stato + 8, terminale ? 0n : DIRITTI_POSIZIONE, true);
        memoria.setBigUint64(stato + 16, 0n, true);
        return 0;
      },
      // L'ingresso non torna indietro, come da una pipe.
      fd_seek() {
        return ESPIPE;
      },
      fd_close() {
        return 0;
      },
      // Una lettura non resta mai senza dati (si sospende): nessuna attesa da fare.
      poll_oneoff() {
        return ENOSYS;
      },
      proc_exit(stato) {
        throw new Fine(stato);
      },
    };

    istanza = await WebAssembly.instantiate(await modulo, { wasi_snapshot_preview1: wasi });
    for (;;) {
      try {
        istanza.exports._start();
      } catch (e) {
        if (e instanceof Fine) return e.stato;
        throw e;
      }
      if (istanza.exports.asyncify_get_state() !== SOSPESO) return 0;
      istanza.exports.asyncify_stop_unwind();
      arrivati = await attesa;
      attesa = null;
      istanza.exports.asyncify_start_rewind(STATO_SOSPESO);
    }
  }

  // --- Ciò che la persona vede ---

  const $ = (id) => document.getElementById(id);
  const schermo = $('schermo');
  const annuncio = $('annuncio');
  const riga = $('riga');
  const invia = $('invia');
  const ricomincia = $('ricomincia');
  const erroriDialogo = $('errori-dialogo');
  const statoDialogo = $('stato-dialogo');
  const sceltaFile = $('catalogo');
  const zona = $('zona-file');
  const avanzamento = $('avanzamento');
  const codiciVisti = $('codici');
  const riassunto = $('riassunto');
  const salva = $('salva');
  const erroriFile = $('errori-file');
  const statoFile = $('stato-file');

  function Testo(decodificatore, byte) {
    return decodificatore.decode(byte, { stream: true });
  }

  function MostraErrori(dove, testo) {
    dove.textContent = testo;
    dove.hidden = testo === '';
  }

  function Stato(stato) {
    return stato === 0
      ? 'Il programma è finito (stato 0).'
      : `Il programma è finito con un errore (stato ${stato}).`;
  }

  // Il dialogo, come a una console: le domande come arrivano, le righe battute e
  // mandate con Invio, con il loro fine riga, come le manda un terminale.
  let dialogo = 0; // il numero del dialogo in corso: uno nuovo rende muto il vecchio
  let manda = null; // manda una riga al dialogo in corso

  function Dialogo() {
    const numero = ++dialogo;
    const decodificatore = new TextDecoder();
    const decodificatoreErrori = new TextDecoder();
    let errori = '';
    let inAttesa = null; // la risposta della lettura sospesa
    const battute = [];
    schermo.textContent = '';
    annuncio.textContent = '';
    statoDialogo.textContent = 'Il programma attende le risposte.';
    MostraErrori(erroriDialogo, '');
    riga.disabled = false;
    invia.disabled = false;
    riga.value = '';

    let domanda = ''; // ciò che il programma ha scritto dall'ultima riga mandata
    function Aggiungi(testo) {
      schermo.append(testo);
      domanda += testo;
      schermo.scrollTop = schermo.scrollHeight;
    }

    const canale = {
      terminale: true,
      leggi(massimo) {
        if (battute.length > 0) return Consegna(massimo);
        // La domanda è tutta sullo schermo: la si annuncia, e si attende la risposta.
        annuncio.textContent = domanda.trim();
        domanda = '';
        return new Promise((risolvi) => {
          inAttesa = () => risolvi(Consegna(massimo));
        });
      },
      scrivi(descrittore, byte) {
        if (numero !== dialogo) return;
        if (descrittore === 1) Aggiungi(Testo(decodificatore, byte));
        else {
          errori += Testo(decodificatoreErrori, byte);
          MostraErrori(erroriDialogo, errori);
        }
      },
    };
    function Consegna(massimo) {
      const prima = battute[0];
      if (prima.length <= massimo) return battute.shift();
      battute[0] = prima.subarray(massimo);
      return prima.subarray(0, massimo);
    }

    // Una riga battuta, o la fine dell'ingresso (come Ctrl-D a un terminale). Le righe
    // battute prima che il programma le chieda lo aspettano, come in un terminale.
    const codifica = new TextEncoder();
    let finito = false;
    manda = (testo, fine) => {
      if (finito) return;
      battute.push(fine ? new Uint8Array(0) : codifica.encode(testo + '\n'));
      finito = fine;
      if (!fine) {
        // L'eco, come la fa un terminale.
        const eco = document.createElement('span');
        eco.className = 'battuto';
        eco.textContent = testo + '\n';
        schermo.append(eco);
      }
      if (inAttesa) {
        const riprendi = inAttesa;
        inAttesa = null;
        riprendi();
      }
    };

    Esegui(canale).then((stato) => {
      if (numero !== dialogo) return;
      finito = true;
      Aggiungi(decodificatore.decode());
      annuncio.textContent = domanda.trim() + ' ' + Stato(stato);
      statoDialogo.textContent = Stato(stato);
      riga.disabled = true;
      invia.disabled = true;
      ricomincia.focus();
    });
  }

  function MandaRiga() {
    if (manda) manda(riga.value, false);
    riga.value = '';
    riga.focus();
  }

  $('modulo-riga').addEventListener('submit', (evento) => {
    evento.preventDefault();
    MandaRiga();
  });
  $('fine-ingresso').addEventListener('click', () => {
    if (manda) manda('', true);
  });
  ricomincia.addEventListener('click', () => {
    Dialogo();
    riga.focus();
  });

  // Un catalogo da un file: i suoi byte sono lo standard input; dell'uscita si tengono
  // le righe dopo la prima (le domande e l'intestazione), cioè i codici.
  const MOSTRATI = 1000; // righe di codici sulla pagina; il file le ha tutte
  const PEZZO = 1 << 22; // byte del file fra un aggiornamento dell'avanzamento e l'altro

  async function Catalogo(file) {
    salva.hidden = true;
    if (salva.hasAttribute('href')) URL.revokeObjectURL(salva.href);
    salva.removeAttribute('href');
    codiciVisti.textContent = '';
    riassunto.textContent = '';
    MostraErrori(erroriFile, '');
    statoFile.textContent = `Lettura di ${file.name}…`;
    avanzamento.hidden = false;
    avanzamento.value = 0;
    avanzamento.max = file.size || 1;

    // Un file che non si può leggere (cambiato o tolto dopo la scelta) è, per il
    // programma, un errore di lettura dello standard input.
    let dati = null;
    try {
      dati = new Uint8Array(await file.arrayBuffer());
    } catch {
      dati = null;
    }
    let letti = 0;
    let pausa = PEZZO;
    let primaRiga = true;
    const pezzi = [];
    let errori = '';
    const decodificatoreErrori = new TextDecoder();
    const canale = {
      terminale: false,
      leggi(massimo) {
        if (dati === null) return EIO;
        const parte = dati.subarray(letti, letti + massimo);
        letti += parte.length;
        if (letti < pausa || parte.length === 0) return parte;
        // Ogni tanto il browser torna ai suoi eventi, e l'avanzamento si vede.
        pausa = letti + PEZZO;
        avanzamento.value = letti;
        return new Promise((risolvi) => setTimeout(() => risolvi(parte), 0));
      },
      scrivi(descrittore, byte) {
        if (descrittore === 2) {
          errori += Testo(decodificatoreErrori, byte);
          return;
        }
        if (primaRiga) {
          const fine = byte.indexOf(10);
          if (fine < 0) return;
          primaRiga = false;
          byte = byte.subarray(fine + 1);
        }
        if (byte.length > 0) pezzi.push(byte.slice());
      },
    };
    const stato = await Esegui(canale);
    avanzamento.value = avanzamento.max;
    avanzamento.hidden = true;
    const codici = new Blob(pezzi, { type: 'text/plain' });
    let righe = 0;
    for (const parte of pezzi) for (let i = parte.indexOf(10); i >= 0; i = parte.indexOf(10, i + 1)) ++righe;
    const testo = await codici.slice(0, MOSTRATI * 8).text();
    codiciVisti.textContent = testo.split('\n').slice(0, MOSTRATI).join('\n');
    riassunto.textContent =
      righe > MOSTRATI
        ? `${righe} codici: qui i primi ${MOSTRATI}, tutti in codici.txt.`
        : `${righe} codici.`;
    MostraErrori(erroriFile, errori);
    statoFile.textContent = `${file.name}: ${Stato(stato)}`;
    // Il collegamento scarica i codici come codici.txt, con i byte che il programma ha scritto.
    salva.href = URL.createObjectURL(codici);
    salva.hidden = righe === 0;
  }

  sceltaFile.addEventListener('change', () => {
    if (sceltaFile.files.length > 0) Catalogo(sceltaFile.files[0]);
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
    if (evento.dataTransfer.files.length > 0) Catalogo(evento.dataTransfer.files[0]);
  });

  Dialogo();
})();
