// Il programma per WASI (wasi_snapshot_preview1) in un worker: le importazioni che il
// modulo chiede, la lettura che attende i suoi dati, e i messaggi con la pagina. Tutto
// sta in CodicicorsiWasi, perché la pagina ne faccia il worker dal suo testo: da
// file:// un browser non carica lo script di un worker, ma lo fa da un Blob.
//
// Il programma legge in modo sincrono, e un worker non può fermarsi ad aspettare un
// messaggio: il modulo è passato da Asyncify (wasm-opt --asyncify). A una lettura senza
// dati Asyncify disfa la pila del programma fino a _start, il worker torna ai suoi
// eventi e, quando i dati arrivano, la rifà e la lettura si completa.
'use strict';

function CodicicorsiWasi() {
  // Gli errori di WASI che si danno al programma.
  const errno = {
    EBADF: 8,
    EIO: 29,
    EISDIR: 31,
    ENOENT: 44,
    ENOSYS: 52,
    ENOTSUP: 58,
    ESPIPE: 70,
    ESTALE: 72,
  };
  const tipoFile = { DISPOSITIVO_A_CARATTERI: 2, FILE_NORMALE: 4 };
  const DIRITTI_POSIZIONE = (1n << 2n) | (1n << 5n); // fd_seek e fd_tell

  // Le strutture di WASI in memoria: scostamenti in byte, little-endian.
  const iovec = { misura: 8, inizio: 0, lunghezza: 4 }; // __wasi_iovec_t, __wasi_ciovec_t
  const fdstat = { tipo: 0, flag: 2, diritti: 8, dirittiEreditati: 16 }; // __wasi_fdstat_t

  // Lo stato di una lettura sospesa, nei 16 KiB della memoria del modulo sotto i dati
  // del programma (--global-base in CMakeLists.txt): l'inizio e la fine della pila di
  // Asyncify, poi la pila stessa.
  const STATO_SOSPESO = 16;
  const FINE_STATO_SOSPESO = 16384;
  const DISFA = 1; // asyncify_get_state: la pila si sta disfacendo
  const RIFA = 2; // si sta rifacendo

  // L'uscita del programma, da proc_exit: disfa la sua pila fino a Esegui.
  class Uscita {
    constructor(stato) {
      this.stato = stato;
    }
  }

  // I buffer di un vettore di iovec, come coppie [indirizzo, byte].
  function Buffer(memoria, indirizzo, numero) {
    const vista = new DataView(memoria.buffer);
    const buffer = [];
    for (let i = 0; i < numero; ++i) {
      const voce = indirizzo + i * iovec.misura;
      buffer.push([vista.getUint32(voce + iovec.inizio, true), vista.getUint32(voce + iovec.lunghezza, true)]);
    }
    return buffer;
  }

  // Un'importazione che può attendere: quando la funzione dà una Promise la pila si
  // disfa, e alla ripresa la stessa chiamata, rifatta da Asyncify con gli stessi
  // argomenti, dà ciò che la Promise ha dato, senza chiamare la funzione di nuovo.
  function Sospendibile(sospensione, funzione) {
    return (...argomenti) => {
      const esportate = sospensione.esportate;
      if (esportate.asyncify_get_state() === RIFA) {
        esportate.asyncify_stop_rewind();
        const risultato = sospensione.risultato;
        sospensione.risultato = undefined;
        return risultato;
      }
      const risultato = funzione(...argomenti);
      if (!(risultato instanceof Promise)) return risultato;
      sospensione.attesa = risultato;
      esportate.asyncify_start_unwind(STATO_SOSPESO);
      return 0;
    };
  }

  // Le importazioni di wasi_snapshot_preview1 che il modulo chiede, tutte, anche quelle
  // che un'ottimizzazione toglie. Il canale:
  // - leggi(massimo): fino a tanti byte dell'ingresso (un Uint8Array, vuoto alla fine),
  //   un errore di WASI, o una Promise di uno dei due;
  // - scrivi(descrittore, byte): l'uscita (1) e gli errori (2), in una vista sulla
  //   memoria del modulo che vale solo durante la chiamata;
  // - terminale: se lo standard output si presenta come un terminale.
  function Importazioni(sospensione, canale) {
    const Memoria = () => sospensione.esportate.memory;
    const chiusi = new Set();
    const Aperto = (descrittore) => descrittore >= 0 && descrittore <= 2 && !chiusi.has(descrittore);

    // I byte letti nei buffer del programma, o l'errore.
    function Consegna(dati, buffer, letti) {
      if (typeof dati === 'number') return dati;
      const memoria = Memoria();
      let copiati = 0;
      for (const [dove, quanti] of buffer) {
        const parte = dati.subarray(copiati, copiati + quanti);
        new Uint8Array(memoria.buffer, dove, parte.length).set(parte);
        copiati += parte.length;
        if (copiati === dati.length) break;
      }
      new DataView(memoria.buffer).setUint32(letti, copiati, true);
      return 0;
    }

    function fd_read(descrittore, indirizzo, numero, letti) {
      if (descrittore !== 0 || !Aperto(descrittore)) return errno.EBADF;
      const buffer = Buffer(Memoria(), indirizzo, numero);
      const dati = canale.leggi(buffer.reduce((capienza, [, quanti]) => capienza + quanti, 0));
      return dati instanceof Promise
        ? dati.then((arrivati) => Consegna(arrivati, buffer, letti))
        : Consegna(dati, buffer, letti);
    }

    return {
      fd_read: Sospendibile(sospensione, fd_read),
      fd_write(descrittore, indirizzo, numero, scritti) {
        if (descrittore === 0 || !Aperto(descrittore)) return errno.EBADF;
        const memoria = Memoria();
        let totale = 0;
        for (const [dove, quanti] of Buffer(memoria, indirizzo, numero)) {
          canale.scrivi(descrittore, new Uint8Array(memoria.buffer, dove, quanti));
          totale += quanti;
        }
        new DataView(memoria.buffer).setUint32(scritti, totale, true);
        return 0;
      },
      // Un terminale per il dialogo, un file per un catalogo: lo standard output di un
      // terminale esce riga per riga, quello di un file a blocchi. L'ingresso e gli
      // errori sono dispositivi a caratteri, che non tornano indietro.
      fd_fdstat_get(descrittore, indirizzo) {
        if (!Aperto(descrittore)) return errno.EBADF;
        const vista = new DataView(Memoria().buffer);
        const terminale = descrittore !== 1 || canale.terminale;
        vista.setUint8(indirizzo + fdstat.tipo, terminale ? tipoFile.DISPOSITIVO_A_CARATTERI : tipoFile.FILE_NORMALE);
        vista.setUint16(indirizzo + fdstat.flag, 0, true);
        vista.setBigUint64(indirizzo + fdstat.diritti, terminale ? 0n : DIRITTI_POSIZIONE, true);
        vista.setBigUint64(indirizzo + fdstat.dirittiEreditati, 0n, true);
        return 0;
      },
      // Nessun descrittore diventa non bloccante: una lettura che non ha ancora dati
      // attende (si sospende), non fallisce.
      fd_fdstat_set_flags(descrittore, flag) {
        if (!Aperto(descrittore)) return errno.EBADF;
        return flag === 0 ? 0 : errno.ENOTSUP;
      },
      // L'ingresso non torna indietro, come da una pipe.
      fd_seek(descrittore) {
        return Aperto(descrittore) ? errno.ESPIPE : errno.EBADF;
      },
      fd_close(descrittore) {
        if (!Aperto(descrittore)) return errno.EBADF;
        chiusi.add(descrittore);
        return 0;
      },
      // Nessuna lettura resta senza dati (si sospende): non c'è nulla da attendere.
      poll_oneoff() {
        return errno.ENOSYS;
      },
      proc_exit(stato) {
        throw new Uscita(stato);
      },
    };
  }

  // Un'istanza nuova del modulo compilato, per un'esecuzione: il canale si dà dopo,
  // a Esegui.
  async function Istanza(modulo) {
    const sospensione = { esportate: null, attesa: null, risultato: undefined };
    const canale = {};
    const istanza = await WebAssembly.instantiate(modulo, {
      wasi_snapshot_preview1: Importazioni(sospensione, canale),
    });
    sospensione.esportate = istanza.exports;
    // L'intestazione dello stato sospeso, una volta: disfare la pila la riempie da
    // STATO_SOSPESO + 8 in su, rifarla la rilegge all'indietro e la lascia com'era.
    const vista = new DataView(istanza.exports.memory.buffer);
    vista.setUint32(STATO_SOSPESO, STATO_SOSPESO + 8, true);
    vista.setUint32(STATO_SOSPESO + 4, FINE_STATO_SOSPESO, true);
    return { sospensione, canale };
  }

  // La memoria dell'istanza fatta crescere fino a byte e toccata pagina per pagina: il
  // primo accesso a ogni pagina costa, e così lo si paga prima dell'esecuzione. Il
  // malloc della wasi-libc la prende tutta alla prima allocazione, prima di chiederne
  // altra (doc/prestazioni.md, "La pagina web e WASI").
  // Senza tanta memoria da dare (un dispositivo piccolo) non si prepara nulla: il
  // programma chiederà quella che gli serve, e dirà lui se manca.
  function Prepara(programma, byte) {
    const memoria = programma.sospensione.esportate.memory;
    const prima = memoria.buffer.byteLength;
    if (byte <= prima) return;
    try {
      memoria.grow(Math.ceil((byte - prima) / 65536));
    } catch {
      return;
    }
    const nuova = new Uint8Array(memoria.buffer, prima);
    for (let i = 0; i < nuova.length; i += 4096) nuova[i] = 0;
  }

  // Il motore ottimizza il codice del modulo mentre il programma gira, e WebKit
  // comincia con un codice lento, che il primo catalogo pagava (la misura in
  // doc/prestazioni.md, "La pagina web e WASI"; in Chromium e Firefox non cambia). Il
  // codice ottimizzato è del modulo, e vale per ogni sua istanza: il worker preparato
  // fa girare il programma una volta su un catalogo suo di RISCALDA corsi, in
  // un'istanza da buttare, prima dell'istanza del catalogo. L'uscita va persa; un
  // errore è quello che avrebbe il catalogo, e lo dice Avvia.
  const RISCALDA = 20000;
  async function Riscalda(modulo) {
    const ingresso = new TextEncoder().encode('Analisi 1 Rossi Informatica 2 Bianchi\n'.repeat(RISCALDA / 2) + '*\n');
    let letti = 0;
    await Esegui(await Istanza(modulo), {
      terminale: false,
      leggi(massimo) {
        const parte = ingresso.subarray(letti, letti + massimo);
        letti += parte.length;
        return parte;
      },
      scrivi() {},
    });
  }

  // Esegue il programma di un'istanza, una volta; dà il suo stato d'uscita. Un'eccezione
  // (una trappola) esce da qui com'è.
  async function Esegui({ sospensione, canale: legato }, canale) {
    Object.assign(legato, canale);
    const esportate = sospensione.esportate;
    for (;;) {
      try {
        esportate._start();
      } catch (e) {
        if (e instanceof Uscita) return e.stato;
        throw e;
      }
      if (esportate.asyncify_get_state() !== DISFA) return 0;
      esportate.asyncify_stop_unwind();
      sospensione.risultato = await sospensione.attesa;
      sospensione.attesa = null;
      esportate.asyncify_start_rewind(STATO_SOSPESO);
    }
  }

  // --- Il worker: il programma una volta, con la pagina dall'altra parte ---
  //
  // Il protocollo dei messaggi, in tutte e due le direzioni, è scritto qui soltanto.
  // Dalla pagina: forse { prepara: { modulo, memoria } }, un'istanza preparata con tanti
  // byte di memoria (Prepara), dopo un giro del programma (Riscalda); poi
  // { avvia: { modulo, dialogo } } una volta; e in qualunque momento { ingresso: byte }
  // (mai vuoto), { fine: true } (la fine dell'ingresso) o { errore: numero } (un errore
  // di WASI, dato alla prima lettura che non ha più byte).
  // Alla pagina: { letti, attende } quando il programma ha preso tutti i byte di un
  // messaggio (attende falso) e quando attende byte che non ha (attende vero); letti
  // sono i byte avuti finora. { errori: byte } dallo standard error; nel dialogo
  // { uscita: byte }, lo standard output come arriva. Alla fine { finito: stato, codici,
  // righe, mostrate, spezzate }: codici è un Blob delle righe dello standard output dopo
  // la prima (che ha tutte le domande e l'intestazione), righe il loro numero, mostrate
  // i byte delle prime MOSTRATE, spezzate le righe che non sono UTF-8 intero (Codici).
  // Se il programma non si è potuto eseguire, { guasto: nome }, il nome dell'errore.
  const MOSTRATE = 1000;

  // Le righe dello standard output dopo la prima, in un Blob; delle prime MOSTRATE
  // righe anche i byte. Le scritture si raccolgono in una riserva di RISERVA byte,
  // sempre la stessa, e ogni riserva piena si copia in un Blob suo: alla fine un Blob
  // li unisce senza copiarli. In Chromium ogni Blob costa molto più dei byte che copia,
  // e uno per scrittura costava più del programma (doc/prestazioni.md, "La pagina web
  // e WASI", lo standard output).
  //
  // Delle righe si contano anche quelle che non sono UTF-8 intero, con le prime
  // SPEZZATE: un codice che finisce a metà di una lettera (Età dà Et e mezza à), o i
  // codici di un ingresso che non è UTF-8. Per la pagina, che lo dice accanto ai codici.
  const RISERVA = 4 << 20;
  const SPEZZATE = 3;
  function Codici() {
    const pezzi = [];
    const riserva = new Uint8Array(RISERVA);
    let piena = 0; // i byte della riserva ancora da mettere in un Blob
    let primaRiga = true;
    let righe = 0;
    const mostrate = [];
    let seguiti = 0; // i byte di continuazione che la lettera in corso vuole ancora
    let intera = true; // la riga in corso è UTF-8 intero, finora
    const spezzate = { numero: 0, prime: [] };
    return {
      scrivi(byte) {
        if (primaRiga) {
          const dopo = byte.indexOf(10) + 1;
          if (dopo === 0) return;
          primaRiga = false;
          byte = byte.subarray(dopo);
        }
        if (byte.length === 0) return;
        for (let messi = 0; messi < byte.length; ) {
          const parte = byte.subarray(messi, messi + RISERVA - piena);
          riserva.set(parte, piena);
          piena += parte.length;
          messi += parte.length;
          if (piena === RISERVA) {
            pezzi.push(new Blob([riserva]));
            piena = 0;
          }
        }
        const prima = righe;
        let fine = 0; // dopo l'ultima delle prime MOSTRATE righe, nei byte
        for (let i = 0; i < byte.length; ++i) {
          const b = byte[i];
          if (b < 0x80) {
            if (b !== 10) {
              if (seguiti > 0) intera = false;
              seguiti = 0;
              continue;
            }
            ++righe;
            if (righe <= MOSTRATE) fine = i + 1;
            if (!intera || seguiti > 0) {
              if (++spezzate.numero <= SPEZZATE) spezzate.prime.push(righe);
            }
            intera = true;
            seguiti = 0;
          } else if (b < 0xc0) {
            if (seguiti > 0) --seguiti;
            else intera = false;
          } else {
            if (seguiti > 0 || b < 0xc2 || b > 0xf4) intera = false;
            seguiti = b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
          }
        }
        if (prima < MOSTRATE) mostrate.push(byte.slice(0, righe < MOSTRATE ? byte.length : fine));
      },
      fine() {
        pezzi.push(new Blob([riserva.subarray(0, piena)]));
        const testo = new Uint8Array(mostrate.reduce((n, parte) => n + parte.length, 0));
        mostrate.reduce((dove, parte) => (testo.set(parte, dove), dove + parte.length), 0);
        return { codici: new Blob(pezzi, { type: 'text/plain' }), righe, mostrate: testo, spezzate };
      },
    };
  }

  function Lavora(ambito) {
    const coda = []; // i byte arrivati e non ancora letti dal programma
    let fine = false;
    let errore = 0;
    let risveglia = null; // completa la lettura sospesa
    let letti = 0;

    // Fino a massimo byte dalla coda, l'errore o la fine; null se non c'è ancora nulla.
    function Prendi(massimo) {
      if (coda.length > 0) {
        const primo = coda[0];
        let parte = primo;
        if (primo.length <= massimo) {
          coda.shift();
          ambito.postMessage({ letti: letti + primo.length, attende: false });
        } else {
          parte = primo.subarray(0, massimo);
          coda[0] = primo.subarray(massimo);
        }
        letti += parte.length;
        return parte;
      }
      if (errore !== 0) return errore;
      return fine ? new Uint8Array(0) : null;
    }

    let pronto = null; // la Promise dell'istanza preparata

    async function Avvia({ modulo, dialogo }) {
      const codici = Codici();
      const canale = {
        terminale: dialogo,
        leggi(massimo) {
          const dati = Prendi(massimo);
          if (dati !== null) return dati;
          ambito.postMessage({ letti, attende: true });
          return new Promise((completa) => {
            risveglia = () => completa(Prendi(massimo));
          });
        },
        scrivi(descrittore, byte) {
          if (descrittore === 2) {
            ambito.postMessage({ errori: byte.slice() });
            return;
          }
          if (dialogo) ambito.postMessage({ uscita: byte.slice() });
          codici.scrivi(byte);
        },
      };
      try {
        const stato = await Esegui(await (pronto ?? Istanza(modulo)), canale);
        const risultati = codici.fine();
        ambito.postMessage({ finito: stato, ...risultati }, [risultati.mostrate.buffer]);
      } catch (e) {
        ambito.postMessage({ guasto: String(e?.name ?? 'Error') });
      }
    }

    ambito.onmessage = (evento) => {
      const messaggio = evento.data;
      if (messaggio.prepara) {
        const { modulo, memoria } = messaggio.prepara;
        pronto = Riscalda(modulo).then(() => Istanza(modulo)).then((programma) => {
          Prepara(programma, memoria);
          return programma;
        });
        pronto.catch(() => {}); // l'errore lo dice Avvia, se arriva
        return;
      }
      if (messaggio.avvia) {
        Avvia(messaggio.avvia);
        return;
      }
      if (messaggio.ingresso?.length > 0) coda.push(messaggio.ingresso);
      else if (messaggio.fine) fine = true;
      else if (messaggio.errore) errore = messaggio.errore;
      else return;
      // La lettura sospesa si completa solo con qualcosa da darle: dati, la fine o
      // l'errore.
      if (risveglia) {
        const completa = risveglia;
        risveglia = null;
        completa();
      }
    };
  }

  return { Importazioni, Lavora, errno, MOSTRATE };
}
