// Le celle di un catalogo, guardate mentre i suoi byte passano al programma. Il
// programma legge parole e non sa nulla di righe e di celle: una cella di due parole
// (Analisi matematica, De Luca) sposta tutte le risposte seguenti, e le righe di un
// CSV sono una parola sola. Qui si guarda soltanto come sono fatte le righe, per dirlo
// accanto ai codici; i byte vanno al programma come sono, e i codici restano i suoi.
'use strict';

function CodicicorsiCelle() {
  const TAB = 9;
  const LF = 10;
  const ASTERISCO = 42;
  const PUNTO_E_VIRGOLA = 59;
  const VIRGOLA = 44;
  const PRIME = 5; // le righe sbagliate che si nominano
  const TESTO = 120; // i byte di una riga che si tengono per nominarla
  const nomi = [['la descrizione', 'vuota'], ["l'anno", 'vuoto'], ['il cognome', 'vuoto']];
  const quante = ['nessuna', 'una', 'due', 'tre', 'quattro', 'cinque', 'sei'];
  const Quante = (n) => quante[n] ?? String(n);
  const VUOTO = new Uint8Array(0);
  const FINE_RIGA = Uint8Array.of(LF);
  // Che cosa è ogni byte per le celle: parte di una parola, uno spazio (come per il
  // programma), la fine di una cella o di una riga, un separatore di un CSV.
  const [PAROLA, SPAZIO, CELLA, RIGA, SEPARATORE] = [0, 1, 2, 3, 4];
  const classe = new Uint8Array(256);
  for (const b of [32, 11, 12, 13]) classe[b] = SPAZIO;
  classe[TAB] = CELLA;
  classe[LF] = RIGA;
  classe[PUNTO_E_VIRGOLA] = SEPARATORE;
  classe[VIRGOLA] = SEPARATORE;

  // Guarda un ingresso un blocco alla volta (guarda), e alla fine (esito) dice che
  // cosa ha visto: le prime righe che non hanno tre celle di una parola, se la prima
  // riga ha tabulazioni; il separatore di un CSV, se non ne ha; se è UTF-8. Tutto fino
  // alla riga che comincia con *, dove il programma smette di leggere. Se è UTF-8 lo
  // dice il decodificatore del browser, più in fretta di un ciclo qui; un ingresso
  // senza tabulazioni nella prima riga non ha celle, e del resto si guarda solo quello.
  // Così un catalogo di un milione di corsi costa alla pagina pochi millisecondi
  // (doc/prestazioni.md).
  function Celle() {
    let riga = 1;
    // La riga in corso: le sue tabulazioni, le celle fino all'ultima non vuota, le
    // parole e i byte che non sono spazi di ognuna delle prime tre, il primo byte che
    // non è uno spazio, i punti e virgola e le virgole.
    let celle = 0;
    let piene = 0;
    const paroleDi = [0, 0, 0];
    const caratteriDi = [0, 0, 0];
    let primo = 0;
    let separati = 0;
    let puntiEVirgola = 0;
    // La cella in corso, fra un blocco e il seguente.
    let parole = 0;
    let caratteri = 0;
    let nellaParola = false;
    let riporto = VUOTO; // l'inizio della riga, dai blocchi di prima
    let prima = true; // la prima riga non vuota è ancora da vedere
    let tabulata = false; // la prima riga non vuota ha tabulazioni
    let separatore = null;
    let finito = false;
    const sbagliate = [];
    let altre = 0;
    const decodificatore = new TextDecoder('utf-8', { fatal: true });
    let utf8 = true;

    function Utf8(byte, ultimi) {
      if (!utf8) return;
      try {
        decodificatore.decode(byte, { stream: !ultimi });
      } catch {
        utf8 = false;
      }
    }

    // Che cosa non va nella riga appena finita, o null.
    function Motivo() {
      if (piene === 3 && paroleDi[0] === 1 && paroleDi[1] === 1 && paroleDi[2] === 1 && caratteriDi[1] === 1) return null;
      if (piene === 1) return 'ha una cella sola invece di tre';
      if (piene !== 3) return `ha ${Quante(piene)} celle invece di tre`;
      for (let i = 0; i < 3; ++i) {
        const [nome, vuoto] = nomi[i];
        if (paroleDi[i] === 0) return `${nome} è ${vuoto}`;
        if (paroleDi[i] > 1) return `${nome} ha ${Quante(paroleDi[i])} parole`;
      }
      if (caratteriDi[1] > 1) return "l'anno ha più di un carattere";
      return null;
    }

    // La riga e la cella in corso, da guarda.
    function Salva(p, c, dentro, n, pn, w0, w1, w2, c0, c1, pr) {
      parole = p;
      caratteri = c;
      nellaParola = dentro;
      celle = n;
      piene = pn;
      paroleDi[0] = w0;
      paroleDi[1] = w1;
      paroleDi[2] = w2;
      caratteriDi[0] = c0;
      caratteriDi[1] = c1;
      primo = pr;
    }

    // La riga finita in blocco[fine], cominciata in blocco[inizio] (o nei blocchi di
    // prima, se riporto non è vuoto), con l'ultima cella già chiusa.
    function FineRiga(blocco, inizio, fine) {
      const vuota = piene === 0;
      if (!vuota && primo === ASTERISCO && paroleDi[0] === 1 && caratteriDi[0] === 1) finito = true;
      else if (!vuota && prima) {
        prima = false;
        tabulata = celle > 1;
        if (!tabulata && separati > 0) separatore = puntiEVirgola * 2 >= separati ? ';' : ',';
      }
      if (!vuota && !finito && tabulata) {
        const motivo = Motivo();
        if (motivo !== null && sbagliate.length < PRIME) {
          const testo = new Uint8Array(Math.min(TESTO, riporto.length + fine - inizio));
          testo.set(riporto.subarray(0, testo.length));
          if (testo.length > riporto.length)
            testo.set(blocco.subarray(inizio, inizio + testo.length - riporto.length), riporto.length);
          sbagliate.push({ riga, motivo, testo });
        } else if (motivo !== null) ++altre;
      }
      ++riga;
      celle = 0;
      piene = 0;
      primo = 0;
      separati = 0;
      puntiEVirgola = 0;
      riporto = VUOTO;
    }

    const guardate = {
      guarda(blocco) {
        if (finito) return;
        if (!prima && !tabulata) {
          Utf8(blocco, false);
          return;
        }
        let inizio = 0; // dove comincia la riga in corso, in questo blocco
        let fine = blocco.length; // fin dove il programma legge, in questo blocco
        // La riga e la cella in corso in variabili locali, che il motore tiene nei
        // registri (nessuna funzione le deve vedere, o starebbero in memoria); tornano
        // nello stato di Celle (Salva) solo per una riga che non va, o alla fine del
        // blocco. Una riga di tre celle di una parola, con l'anno di un byte, non chiede
        // altro.
        let p = parole;
        let c = caratteri;
        let dentro = nellaParola;
        let n = celle;
        let pn = piene;
        let [w0, w1, w2] = paroleDi;
        let [c0, c1] = caratteriDi;
        let pr = primo;
        // Anche la tabella e i suoi valori in locali: da fuori, il motore li rileggerebbe
        // a ogni byte.
        const tabella = classe;
        const [parola, spazio, separatore, riga_] = [PAROLA, SPAZIO, SEPARATORE, RIGA];
        for (let i = 0; i < blocco.length; ++i) {
          const b = blocco[i];
          const k = tabella[b];
          if (k === parola) {
            if (!dentro) {
              dentro = true;
              ++p;
              if (pr === 0) pr = b;
            }
            ++c;
          } else if (k === spazio) dentro = false;
          else if (k === separatore) {
            if (!dentro) {
              dentro = true;
              ++p;
              if (pr === 0) pr = b;
            }
            ++c;
            ++separati;
            if (b === PUNTO_E_VIRGOLA) ++puntiEVirgola;
          } else {
            // La fine di una cella: di una riga, se è un fine riga.
            if (n === 0) {
              w0 = p;
              c0 = c;
            } else if (n === 1) {
              w1 = p;
              c1 = c;
            } else if (n === 2) w2 = p;
            if (p > 0) pn = n + 1;
            ++n;
            p = 0;
            c = 0;
            dentro = false;
            if (k === riga_) {
              if (!prima && pn === 3 && w0 === 1 && w1 === 1 && w2 === 1 && c1 === 1) {
                ++riga;
                if (riporto !== VUOTO) riporto = VUOTO;
              } else {
                Salva(p, c, dentro, n, pn, w0, w1, w2, c0, c1, pr);
                FineRiga(blocco, inizio, i);
                if (finito || (!prima && !tabulata)) {
                  if (finito) fine = i + 1;
                  inizio = i + 1;
                  break;
                }
              }
              n = 0;
              pn = 0;
              w0 = w1 = w2 = c0 = c1 = 0;
              pr = 0;
              inizio = i + 1;
            }
          }
        }
        if (!finito && (prima || tabulata)) Salva(p, c, dentro, n, pn, w0, w1, w2, c0, c1, pr);
        Utf8(blocco.subarray(0, fine), finito);
        if (!finito && (prima || tabulata)) {
          // La riga continua nel blocco seguente: se ne tiene l'inizio, per nominarla.
          if (riporto.length < TESTO && inizio < blocco.length) {
            const resto = blocco.subarray(inizio, inizio + TESTO - riporto.length);
            const unito = new Uint8Array(riporto.length + resto.length);
            unito.set(riporto);
            unito.set(resto, riporto.length);
            riporto = unito;
          }
        }
      },
      // L'ultima riga, se l'ingresso non finisce con un fine riga, finisce con uno che
      // guarda aggiunge, come ogni altra.
      esito() {
        guardate.guarda(FINE_RIGA);
        Utf8(VUOTO, true);
        return { sbagliate, altre, separatore, utf8 };
      },
    };
    return guardate;
  }

  // Il testo di byte del catalogo o dei codici: UTF-8, o la codifica di Windows
  // dell'Europa occidentale, quella dei file di testo di Excel.
  const Testo = (byte, utf8) => new TextDecoder(utf8 ? 'utf-8' : 'windows-1252').decode(byte);

  // I paragrafi da dire accanto ai codici, dall'esito di Celle e dalle righe spezzate
  // dei codici (wasi.js, Codici); nessuno se tutto va.
  function Avvisi({ sbagliate, altre, separatore, utf8 }, spezzate) {
    const avvisi = [];
    if (sbagliate.length > 0) {
      const elenco = sbagliate.map(
        ({ riga, motivo, testo }) => `riga ${riga}, ${motivo}: «${Testo(testo, utf8).replace(/\r$/, '').replaceAll('\t', ' | ')}»`
      );
      if (altre > 0) elenco.push(altre === 1 ? "e un'altra riga" : `e altre ${altre} righe`);
      avvisi.push(
        'Alcune righe non hanno tre celle di una parola ciascuna (descrizione, anno di un carattere, cognome), ' +
          `e i codici da lì in poi sono spostati: ${elenco.join('; ')}. ` +
          'Ogni cella deve essere una parola sola: per esempio AnalisiMatematica invece di Analisi matematica, ' +
          'DeLuca invece di De Luca.'
      );
    }
    if (separatore !== null)
      avvisi.push(
        `Le celle di questo file sono separate da «${separatore}», come in un CSV: per il programma ogni riga è ` +
          'una parola sola, e i codici non sono quelli dei corsi. Da Excel si salva come Testo (delimitato da ' +
          'tabulazione), o si copiano le celle e si incollano qui.'
      );
    if (!utf8)
      avvisi.push(
        'Questo testo non è in UTF-8: è nella codifica di Windows, e così si mostrano e si copiano i codici. ' +
          'Lì una lettera accentata conta per uno dei tre caratteri (Ètica, 1, Rossi dà Èti1Ros); in UTF-8, ' +
          'come nelle celle incollate, per due (Èt1Ros). codici.txt ha i byte del programma, nella codifica del file.'
      );
    else if (spezzate.numero > 0)
      avvisi.push(
        `${spezzate.numero === 1 ? 'Un codice finisce' : `${spezzate.numero} codici finiscono`} a metà di una ` +
          `lettera accentata (${spezzate.numero === 1 ? 'alla riga' : 'per primi alle righe'} ` +
          `${spezzate.prime.join(', ')} dei codici): in UTF-8 una lettera accentata conta per due dei tre ` +
          'caratteri, e il codice ne prende solo il primo (Età, 1, Rossi dà Et, mezza à, 1Ros).'
      );
    return avvisi;
  }

  // Il worker delle celle, che la pagina fa dal testo di CodicicorsiCelle: dalla pagina
  // { blocco } per ogni blocco dell'ingresso, poi { fine: true }, anche due volte; alla
  // pagina, alla prima fine, l'esito di Celle.
  function Guarda(ambito) {
    const guardate = Celle();
    let detto = false;
    ambito.onmessage = ({ data }) => {
      if (data.blocco) guardate.guarda(data.blocco);
      else if (data.fine && !detto) {
        detto = true;
        ambito.postMessage(guardate.esito());
      }
    };
  }

  return { Avvisi, Celle, Guarda, Testo };
}
