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

  // Guarda un ingresso un blocco alla volta (guarda), e alla fine (esito) dice che
  // cosa ha visto: le prime righe che non hanno tre celle di una parola, se l'ingresso
  // ha tabulazioni; il separatore di un CSV, se non ne ha; se è UTF-8. Tutto fino alla
  // riga che comincia con *, dove il programma smette di leggere.
  function Celle() {
    let riga = 1;
    let celle = 0; // le tabulazioni della riga in corso
    let piene = 0; // le celle fino all'ultima non vuota
    let parole = 0; // le parole della cella in corso
    let caratteri = 0; // i suoi byte che non sono spazi
    const paroleDi = [0, 0, 0];
    const caratteriDi = [0, 0, 0];
    let nellaParola = false;
    let primo = 0; // il primo byte della riga che non è uno spazio
    let separati = 0; // punti e virgola e virgole nella riga
    let puntiEVirgola = 0;
    let inizioRiga = 0; // dove comincia la riga nel blocco in corso
    let riporto = new Uint8Array(0); // l'inizio della riga, dai blocchi di prima
    let prima = true; // la prima riga non vuota è ancora da vedere
    let tabulata = false; // la prima riga non vuota ha tabulazioni
    let separatore = null;
    let seguiti = 0; // i byte di continuazione che la lettera in corso vuole ancora
    let utf8 = true;
    let finito = false;
    const sbagliate = [];
    let altre = 0;

    function ChiudiCella() {
      if (celle < 3) {
        paroleDi[celle] = parole;
        caratteriDi[celle] = caratteri;
      }
      if (parole > 0) piene = celle + 1;
      ++celle;
      parole = 0;
      caratteri = 0;
      nellaParola = false;
    }

    // Che cosa non va nella riga appena finita, o null.
    function Motivo() {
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

    function FineRiga(blocco, fine) {
      ChiudiCella();
      const vuota = piene === 0;
      if (!vuota && primo === ASTERISCO && paroleDi[0] === 1 && caratteriDi[0] === 1) finito = true;
      else if (!vuota && prima) {
        prima = false;
        tabulata = celle > 1;
        if (!tabulata && separati > 0) separatore = puntiEVirgola * 2 >= separati ? ';' : ',';
      }
      if (!vuota && !finito && tabulata) {
        const motivo = Motivo();
        if (motivo !== null) {
          if (sbagliate.length < PRIME) {
            const testo = new Uint8Array(Math.min(TESTO, riporto.length + fine - inizioRiga));
            testo.set(riporto.subarray(0, testo.length));
            if (testo.length > riporto.length) testo.set(blocco.subarray(inizioRiga, inizioRiga + testo.length - riporto.length), riporto.length);
            sbagliate.push({ riga, motivo, testo });
          } else ++altre;
        }
      }
      ++riga;
      celle = 0;
      piene = 0;
      primo = 0;
      separati = 0;
      puntiEVirgola = 0;
      riporto = new Uint8Array(0);
    }

    return {
      guarda(blocco) {
        inizioRiga = 0;
        for (let i = 0; i < blocco.length && !finito; ++i) {
          const b = blocco[i];
          if (b >= 0x80) {
            if (b < 0xc0) {
              if (seguiti > 0) --seguiti;
              else utf8 = false;
            } else {
              if (seguiti > 0 || b < 0xc2 || b > 0xf4) utf8 = false;
              seguiti = b < 0xe0 ? 1 : b < 0xf0 ? 2 : 3;
            }
          } else if (seguiti > 0) {
            utf8 = false;
            seguiti = 0;
          }
          if (b === LF) {
            FineRiga(blocco, i);
            inizioRiga = i + 1;
          } else if (b === TAB) ChiudiCella();
          else if (b === 32 || (b >= 11 && b <= 13)) nellaParola = false;
          else {
            if (!nellaParola) {
              nellaParola = true;
              ++parole;
              if (primo === 0) primo = b;
            }
            ++caratteri;
            if (b === PUNTO_E_VIRGOLA) {
              ++separati;
              ++puntiEVirgola;
            } else if (b === VIRGOLA) ++separati;
          }
        }
        if (!finito && riporto.length < TESTO) {
          const resto = blocco.subarray(inizioRiga, inizioRiga + TESTO - riporto.length);
          const unito = new Uint8Array(riporto.length + resto.length);
          unito.set(riporto);
          unito.set(resto, riporto.length);
          riporto = unito;
        }
      },
      esito() {
        if (!finito && (celle > 0 || parole > 0 || riporto.length > 0)) {
          inizioRiga = 0;
          FineRiga(new Uint8Array(0), 0);
        }
        if (seguiti > 0) utf8 = false;
        return { sbagliate, altre, separatore, utf8 };
      },
    };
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
      if (altre > 0) elenco.push(`e altre ${altre} righe`);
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

  return { Celle, Avvisi, Testo };
}
