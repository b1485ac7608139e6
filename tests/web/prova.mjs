// La pagina web in tre motori, come la usa una persona: Chromium e Firefox guidati da
// puppeteer-core, WebKit (il motore di Safari) da selenium-webdriver con
// WebKitWebDriver (che vuole uno schermo: xvfb-run). Ogni motore apre la pagina, sola
// in una cartella vuota, da file:// e da un server su 127.0.0.1; si battono i tasti e
// si rilegge la pagina, si carica un catalogo o si incollano celle con Ctrl-V, si
// copiano i codici e si confrontano con quelli del programma nativo; poi copie della
// pagina con un modulo guasto o un browser che manca di qualcosa, la pagina servita
// con una politica che vieta gli script o i worker, e axe-core sulla pagina
// all'apertura, dopo una sessione e dopo un errore.
//
//   node tests/web/prova.mjs PAGINA PROGRAMMA LAVORO [MOTORI...]
//
// PAGINA è la pagina (build-wasi/codicicorsi.html), PROGRAMMA il codicicorsi nativo,
// LAVORO una cartella per i cataloghi, le copie della pagina e le schermate di ogni
// motore; i motori sono chromium, firefox e webkit (tutti, se non se ne nomina
// nessuno). Stato 0 se ogni caso va come deve.
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import vm from 'node:vm';
import process from 'node:process';
import { ConScriptDavanti, Script } from './copie.mjs';
import { AvviaMotore } from './motori.mjs';

const [pagina, programma, lavoro] = process.argv.slice(2, 5).map((p) => resolve(p));
const scelti = process.argv.slice(5);
const motori = scelti.length > 0 ? scelti : ['chromium', 'firefox', 'webkit'];
const qui = dirname(fileURLToPath(import.meta.url));
rmSync(lavoro, { recursive: true, force: true });
mkdirSync(lavoro, { recursive: true });

let falliti = 0;
function Fallito(testo) {
  console.log(testo);
  ++falliti;
}

// La pagina e i suoi script in linea, nell'ordine in cui stanno.
const html = readFileSync(pagina, 'utf8');
const scriptDellaPagina = Script(html);
const ScriptCon = (nome) => scriptDellaPagina.find((testo) => testo.includes(nome));
// I byte del modulo che la pagina porta in base64.
const moduloDellaPagina = Buffer.from(ScriptCon('window.codicicorsiModulo').match(/'([A-Za-z0-9+/=]*)'/)[1], 'base64');
const wasi = vm.runInNewContext(`${ScriptCon('function CodicicorsiWasi')}\nCodicicorsiWasi()`, {
  Blob,
  TextDecoder,
  TextEncoder,
  WebAssembly,
});

// --- Le importazioni: la pagina risponde a ognuna di quelle che il modulo chiede ---
//
// Quelle del modulo non ottimizzato (build-wasi/codicicorsi.wasm), non solo quelle che
// wasm-opt lascia nel modulo della pagina: che cosa il modulo chiede non dipende da
// un'ottimizzazione. wasi.js si legge in Node com'è, senza browser.
{
  const pagate = Object.keys(wasi.Importazioni({}, {})).sort();
  const Importate = (byte) =>
    WebAssembly.Module.imports(new WebAssembly.Module(byte))
      .map((i) => (i.module === 'wasi_snapshot_preview1' ? i.name : `${i.module}.${i.name}`))
      .sort();
  const moduli = [
    ['il modulo non ottimizzato', Importate(readFileSync(join(dirname(pagina), 'codicicorsi.wasm'))), true],
    ['il modulo della pagina', Importate(moduloDellaPagina), false],
  ];
  for (const [nome, importate, tutte] of moduli) {
    const mancanti = importate.filter((n) => !pagate.includes(n));
    const inPiù = tutte ? pagate.filter((n) => !importate.includes(n)) : [];
    if (mancanti.length > 0 || inPiù.length > 0)
      Fallito(`le importazioni: ${nome} chiede ${importate.join(', ')}; wasi.js dà ${pagate.join(', ')}`);
    else console.log(`le importazioni: ${nome} chiede ${importate.length} funzioni, e wasi.js le dà`);
  }
}

// --- Le celle, senza browser: una tabella di righe, e ciò che la pagina ne dice ---
//
// Ogni ingresso si dà a Celle di web/celle.js intero e poi a blocchi di 1, 2, 3 e 7
// byte: una riga o una lettera a cavallo di due blocchi non cambia nulla.
{
  const celle = vm.runInNewContext(`${ScriptCon('function CodicicorsiCelle')}\nCodicicorsiCelle()`, {
    TextDecoder,
    Uint8Array,
  });
  const righe = [
    ['tre celle di una parola', 'Analisi\t1\tRossi\r\nFisica\t2\tBianchi\r\n', []],
    ['una riga di titoli', 'Descrizione\tAnno\tDocente\nFisica\t2\tBianchi\n', ["riga 1, l'anno ha più di un carattere"]],
    ["l'anno vuoto", 'Fisica\t\tBianchi\n', ["riga 1, l'anno è vuoto"]],
    ['due celle, poi quattro', 'Fisica\t2\nOttica\t3\tNeri\tX\n', ['riga 1, ha due celle', 'riga 2, ha quattro celle']],
    ['celle vuote in fondo', 'Fisica\t2\tBianchi\t\t\r\n', []],
    ['righe vuote in mezzo', 'Fisica\t2\tBianchi\n\r\n\nOttica\t3\tNeri', []],
    ["dopo l'asterisco nulla conta", 'Fisica\t2\tBianchi\n*\nDe Luca\t1\n\xC8', []],
    ['due parole, in fondo senza fine riga', 'Fisica\t2\tDe Luca', ['riga 1, il cognome ha due parole: «Fisica | 2 | De Luca»']],
    ['sei righe sbagliate', 'A b\t1\tC\n'.repeat(6), ['riga 5, la descrizione', "e un'altra riga"]],
    ['un CSV con le virgole', 'Analisi,1,Rossi\nFisica,2,Bianchi\n', ['separate da «,»']],
    ['spazi senza tabulazioni', 'Analisi 1 Rossi\nFisica 2 De Luca\n', []],
    ['la codifica di Windows', 'Fisica\t2\tM\xFCller\n', ['non è in UTF-8']],
    ['UTF-8 a cavallo dei blocchi', 'Fisica\t2\tM\xC3\xBCller\n', []],
    ['una lettera UTF-8 tronca in fondo', 'Fisica 2 M\xC3', ['non è in UTF-8']],
  ];
  for (const [nome, testo, attesi] of righe) {
    const byte = Buffer.from(testo, 'latin1');
    for (const pezzo of [byte.length || 1, 1, 2, 3, 7]) {
      const guardate = celle.Celle();
      for (let i = 0; i < byte.length; i += pezzo) guardate.guarda(new Uint8Array(byte.subarray(i, i + pezzo)));
      const detto = celle.Avvisi(guardate.esito(), { numero: 0, prime: [] }).join(' ');
      const mancanti = attesi.filter((a) => !detto.includes(a));
      if (mancanti.length > 0 || (attesi.length === 0) !== (detto === ''))
        Fallito(`le celle, ${nome}, a pezzi di ${pezzo}: ${JSON.stringify(detto)}`);
    }
  }
  console.log(`le celle, senza browser: ${righe.length} ingressi, interi e a pezzi`);
}

// --- Il worker senza browser: una lettura si completa solo con qualcosa da darle ---
//
// Lavora di web/wasi.js con il modulo della pagina, e un messaggio vuoto mentre il
// programma attende: la lettura resta sospesa, e il programma riprende con i byte
// che arrivano dopo.
{
  const modulo = await WebAssembly.compile(moduloDellaPagina);
  const ambito = { messaggi: [], postMessage(messaggio) { this.messaggi.push(messaggio); } };
  wasi.Lavora(ambito);
  const Arriva = (messaggio) => ambito.onmessage({ data: messaggio });
  const Attende = async () => {
    for (let giri = 0; !ambito.messaggi.some((m) => m.attende || m.finito !== undefined || m.guasto); ++giri) {
      if (giri === 10000) throw new Error('il programma non attende e non finisce');
      await new Promise((dopo) => setImmediate(dopo));
    }
    const visti = ambito.messaggi.splice(0);
    return visti.find((m) => m.finito !== undefined || m.guasto) ?? null;
  };
  try {
    Arriva({ avvia: { modulo, dialogo: false } });
    await Attende();
    Arriva({ ingresso: new Uint8Array(0) });
    Arriva({});
    Arriva({ ingresso: new TextEncoder().encode('Fisica 2 Bianchi\n') });
    await Attende();
    Arriva({ fine: true });
    const fine = await Attende();
    const codici = fine?.finito === 0 ? await fine.codici.text() : JSON.stringify(fine);
    if (codici !== 'Fis2Bia\n') throw new Error(`alla fine ${codici}`);
    console.log('il worker, senza browser: un messaggio vuoto non completa la lettura sospesa');
  } catch (e) {
    Fallito(`il worker, senza browser: ${e.message}`);
  }
}

// --- I testi attesi ---

const primaDescrizione = 'Descrizione del corso (*=fine): ';
const anno = 'Anno del corso (1-3): ';
const cognome = 'Cognome del docente: ';
const altra = 'Altra descrizione (*=fine): ';
const intestazione = '--- Elenco codici dei corsi ---\n';
const erroreDiLettura = 'codicicorsi: errore di lettura dallo standard input: ';
const inesistente = erroreDiLettura + 'file o directory inesistente\n';
const cambiato = erroreDiLettura + 'il file è cambiato o è stato tolto da quando è stato aperto\n';

// Ogni passo: i tasti della riga (Backspace come "\b"), come si manda (Invio, o il
// pulsante "Fine dell'ingresso"), poi ciò che lo schermo aggiunge.
const dialoghi = [
  {
    nome: 'due corsi, una risposta per riga',
    passi: [
      ['Analisi', 'Invio', primaDescrizione + 'Analisi\n' + anno],
      ['1', 'Invio', '1\n' + cognome],
      ['Rossi', 'Invio', 'Rossi\n' + altra],
      ['Fisica', 'Invio', 'Fisica\n' + anno],
      ['2', 'Invio', '2\n' + cognome],
      ['Bianchi', 'Invio', 'Bianchi\n' + altra],
      ['*', 'Invio', '*\n' + intestazione + 'Ana1Ros\nFis2Bia\n'],
    ],
    codici: 'Ana1Ros\nFis2Bia\n',
  },
  {
    nome: 'due risposte per riga, Backspace, asterisco subito',
    passi: [
      ['Analisi 1', 'Invio', primaDescrizione + 'Analisi 1\n' + anno + cognome],
      ['Rossx\bi Fisica', 'Invio', 'Rossi Fisica\n' + altra + anno],
      ['2 Bianchi * Ottica 3 Neri', 'Invio', '2 Bianchi * Ottica 3 Neri\n' + cognome + altra + intestazione + 'Ana1Ros\nFis2Bia\n'],
    ],
    codici: 'Ana1Ros\nFis2Bia\n',
  },
  // Come Ctrl-D a metà riga, poi di nuovo: la riga va al programma senza fine riga,
  // e l'ingresso finisce dopo di lei.
  {
    nome: "la riga non mandata, poi Fine dell'ingresso",
    passi: [
      [
        'Analisi 1 Rossi Fisica 2 Bianchi',
        'Fine',
        primaDescrizione + 'Analisi 1 Rossi Fisica 2 Bianchi' + anno + cognome + altra + anno + cognome + altra +
          intestazione + 'Ana1Ros\nFis2Bia\n',
      ],
    ],
    codici: 'Ana1Ros\nFis2Bia\n',
  },
  {
    nome: "Fine dell'ingresso a riga vuota",
    passi: [
      ['Ottica 3 Neri', 'Invio', primaDescrizione + 'Ottica 3 Neri\n' + anno + cognome + altra],
      ['', 'Fine', intestazione + 'Ott3Ner\n'],
    ],
    codici: 'Ott3Ner\n',
  },
  // Più righe di quante lo schermo ne mostri: lo schermo segue il dialogo fino in fondo.
  {
    nome: 'trenta corsi in una riga',
    passi: [
      [
        'A 1 B '.repeat(30) + '*',
        'Invio',
        primaDescrizione + 'A 1 B '.repeat(30) + '*\n' + (anno + cognome + altra).repeat(30) + intestazione +
          'A1B\n'.repeat(30),
      ],
    ],
    codici: 'A1B\n'.repeat(30),
  },
];

const rifiutoUtf16 =
  'codicicorsi: lo standard input è in UTF-16 e non si legge a parole: salvarlo come UTF-8, ' +
  'o da Excel come Testo (delimitato da tabulazione)\n';

function InUtf16(testo) {
  const byte = [0xff, 0xfe];
  for (const c of Buffer.from(testo, 'latin1')) byte.push(c, 0);
  return Buffer.from(byte);
}

// Il catalogo grande, fatto da bench/catalogo.awk, e i codici del programma nativo
// (tail -n +2 della sua uscita).
const grande = join(lavoro, 'catalogo-1000000.txt');
execFileSync('sh', ['-c', `awk -v n=1000000 -f '${join(qui, '../../bench/catalogo.awk')}' > '${grande}'`]);
// I codici che il programma nativo dà per un ingresso: tail -n +2 della sua uscita.
function Nativi(ingresso) {
  const uscita = execFileSync(programma, { input: ingresso, maxBuffer: 1 << 28 });
  return uscita.subarray(uscita.indexOf(10) + 1);
}
const codiciNativi = Nativi(readFileSync(grande));

// Un catalogo di esattamente byte byte: corsi, poi spazi fino alla misura, poi *.
function DiMisura(byte) {
  const corsi = 'Analisi 1 Rossi\nFisica 2 Bianchi\n'.repeat(Math.floor((byte - 2) / 33));
  return Buffer.from(corsi + ' '.repeat(byte - 2 - corsi.length) + '*\n');
}
const diUnMiB = DiMisura(1 << 20);
const diDueMiB = DiMisura(2 << 20);
const csv = Buffer.from('Analisi;1;Rossi\r\nFisica;2;Bianchi\r\n');
const inWindows = Buffer.from('\xC8tica\t1\tRossi\r\nOttica\t3\tM\xFCller\r\n', 'latin1');

const cataloghi = [
  { nome: 'un milione di corsi', file: grande, codici: codiciNativi, errori: '', stato: 0 },
  {
    nome: 'un file UTF-8 con il suo segno',
    file: 'segno-utf8.txt',
    contenuto: Buffer.from('\xEF\xBB\xBFFisica\t2\tM\xC3\xBCller\r\nOttica\t3\tNeri\r\n*\r\n', 'latin1'),
    codici: Buffer.from('Fis2M\xC3\xBC\nOtt3Ner\n', 'latin1'),
    errori: '',
    stato: 0,
  },
  {
    nome: 'un file UTF-16',
    file: 'utf16.txt',
    contenuto: InUtf16('Fisica\t2\tBianchi\r\n*\r\n'),
    codici: Buffer.alloc(0),
    errori: rifiutoUtf16,
    stato: 1,
  },
  // Un file UTF-16 più grande dei blocchi che la pagina legge prima che il programma li
  // chieda: il programma lo rifiuta subito, e la pagina non ne attende la fine.
  {
    nome: 'un file UTF-16 di molti blocchi',
    file: 'utf16-grande.txt',
    contenuto: InUtf16('Fisica\t2\tBianchi\r\n'.repeat(400000)),
    codici: Buffer.alloc(0),
    errori: rifiutoUtf16,
    stato: 1,
  },
  // All'orlo dei blocchi che la pagina legge.
  { nome: 'un file di 1 MiB esatto', file: 'un-mib.txt', contenuto: diUnMiB, codici: Nativi(diUnMiB), errori: '', stato: 0 },
  { nome: 'un file di 2 MiB esatti', file: 'due-mib.txt', contenuto: diDueMiB, codici: Nativi(diDueMiB), errori: '', stato: 0 },
  {
    nome: 'un CSV con il punto e virgola',
    file: 'csv.txt',
    contenuto: csv,
    codici: Nativi(csv),
    errori: '',
    stato: 0,
    avvisi: ['separate da «;»'],
  },
  // Il Testo (delimitato da tabulazione) di Excel: i codici nella codifica di Windows,
  // sullo schermo e negli appunti; in codici.txt i byte del programma.
  {
    nome: 'un file nella codifica di Windows',
    file: 'windows-1252.txt',
    contenuto: inWindows,
    codici: Nativi(inWindows),
    schermo: 'Èti1Ros\nOtt3Mül\n',
    errori: '',
    stato: 0,
    avvisi: ['non è in UTF-8', 'Èti1Ros'],
  },
];
for (const catalogo of cataloghi) {
  if (catalogo.contenuto) {
    catalogo.file = join(lavoro, catalogo.file);
    writeFileSync(catalogo.file, catalogo.contenuto);
  }
}

// Un file che dopo la scelta cambia o sparisce: il programma ne dice la causa con la
// sua riga d'errore, o legge ciò che il file è ora; mai "errore di input/output", mai
// un file vuoto. Per ogni motore il solo esito che dà: Chromium e WebKit si accorgono
// di ogni cambiamento (WebKit dalla data, in secondi: un file cambiato ha qui la data
// di un minuto dopo, come dopo una modifica vera); Firefox legge ciò che c'è ora, fino
// alla misura che il file aveva alla scelta, e il file cambiato ha la stessa misura; di
// un file tolto Firefox dice che è cambiato.
const primaDopo = 'Fisica 2 Bianchi\n*\n';
// Il file con il testo dato e la data di prima, più tanti millisecondi.
function Riscrivi(file, testo, dopo = 60000) {
  const { mtime } = statSync(file);
  writeFileSync(file, testo);
  utimesSync(file, mtime, new Date(mtime.getTime() + dopo));
}
const dopoLaScelta = [
  {
    nome: 'un file tolto dopo la scelta',
    cambia: (file) => rmSync(file),
    esiti: { chromium: inesistente, firefox: cambiato, webkit: inesistente },
  },
  {
    nome: 'un file cambiato dopo la scelta',
    cambia: (file) => Riscrivi(file, 'Ottica 3 Neronis\n*\n'),
    esiti: { chromium: cambiato, firefox: 'Ott3Ner\n', webkit: cambiato },
  },
  {
    nome: 'un file svuotato dopo la scelta',
    cambia: (file) => Riscrivi(file, ''),
    esiti: { chromium: cambiato, firefox: cambiato, webkit: cambiato },
  },
  // Con la data di prima WebKit non vede il cambiamento, e legge il file fino alla
  // misura di prima, con byte nulli dove non c'è più nulla.
  {
    nome: 'un file accorciato dopo la scelta, con la data di prima',
    cambia: (file) => Riscrivi(file, 'Fisica 2', 0),
    esiti: { chromium: cambiato, firefox: cambiato, webkit: cambiato },
  },
];

// Celle copiate da un foglio di calcolo: una tabulazione fra le celle, un fine riga
// fra le righe, come le mettono negli appunti Excel, LibreOffice Calc (CR LF, anche
// dopo l'ultima) e Fogli Google (LF, non dopo l'ultima).
const incollati = [
  {
    nome: 'celle di Excel o Calc',
    testo: 'Analisi\t1\tRossi\r\nFisica\t2\tBianchi\r\n',
    codici: 'Ana1Ros\nFis2Bia\n',
  },
  { nome: 'celle di Fogli Google, con accenti', testo: 'Ètica\t1\tRossi\nOttica\t3\tMüller', codici: 'Èt1Ros\nOtt3Mü\n' },
  { nome: "celle con l'asterisco", testo: 'Fisica\t2\tBianchi\r\n*\r\nOttica\t3\tNeri\r\n', codici: 'Fis2Bia\n' },
  // Gli appunti senza testo: un ingresso vuoto, l'intestazione sola.
  { nome: 'appunti senza testo', testo: '', codici: '' },
  // Due parole in una cella spostano le risposte seguenti: i codici sono quelli del
  // programma, e la pagina nomina le righe.
  {
    nome: 'celle di due parole',
    testo: 'Analisi matematica\t1\tRossi\r\nFisica\t2\tDe Luca\r\nOttica\t3\tNeri\r\n',
    avvisi: ['riga 1, la descrizione ha due parole', 'riga 2, il cognome ha due parole', 'AnalisiMatematica', 'DeLuca'],
  },
  {
    nome: 'un codice a metà di una lettera',
    testo: 'Età\t1\tRossi\r\n',
    avvisi: ['a metà di una lettera accentata'],
  },
];
for (const caso of incollati) caso.codici = caso.codici === undefined ? Nativi(Buffer.from(caso.testo)) : Buffer.from(caso.codici);

// --- Le copie della pagina con un modulo guasto ---
//
// Moduli WebAssembly minimi, scritti qui byte per byte: ognuno fa fallire la pagina
// in un punto diverso, e la pagina lo deve dire in ogni pannello che ne è toccato.
const Leb = (n) => (n < 128 ? [n] : [(n & 127) | 128, ...Leb(n >> 7)]);
const Nome = (testo) => [...Leb(Buffer.byteLength(testo)), ...Buffer.from(testo)];
const Sezione = (numero, byte) => [numero, ...Leb(byte.length), ...byte];
const Vettore = (...voci) => [...Leb(voci.length), ...voci.flat()];
const Modulo = (...sezioni) => Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...sezioni.flat()]);
const tipoVuoto = Sezione(1, Vettore([0x60, 0, 0])); // (func)
const memoriaEInizio = [
  Sezione(3, Vettore([0])),
  Sezione(5, Vettore([0, 1])),
  Sezione(7, Vettore([...Nome('memory'), 2, 0], [...Nome('_start'), 0, 0])),
];
// Ogni guasto, e ciò che la pagina ne dice in italiano: la causa, non il messaggio del
// motore.
const guasti = [
  {
    nome: 'un modulo che non si collega',
    modulo: Modulo(tipoVuoto, Sezione(2, Vettore([...Nome('wasi_snapshot_preview1'), ...Nome('fantasma'), 0, 0]))),
    testo: 'chiede al browser funzioni che la pagina non gli dà',
    perTutti: false,
  },
  {
    nome: 'un modulo che si ferma con una trappola',
    // _start: unreachable
    modulo: Modulo(tipoVuoto, ...memoriaEInizio, Sezione(10, Vettore([3, 0, 0x00, 0x0b]))),
    testo: 'errore interno di WebAssembly',
    perTutti: false,
  },
  {
    nome: 'un modulo che non si compila',
    modulo: Buffer.from('non è WebAssembly'),
    testo: 'danneggiato e non si compila',
    perTutti: true,
  },
  {
    nome: 'un browser senza WebAssembly',
    prima: 'window.WebAssembly = undefined;',
    testo: 'non esegue WebAssembly',
    perTutti: true,
  },
  {
    nome: 'un browser che non fa worker',
    prima: "window.Worker = function () { throw new Error('no'); };",
    testo: 'non ha avviato il worker',
    perTutti: false,
  },
];

// Una copia della pagina, sola nella cartella LAVORO/nome: con un altro modulo, con uno
// script prima degli altri (un browser che manca di qualcosa), con wasi.js cambiato; con
// raccogli, un primo script raccoglie gli errori che la pagina lascia sfuggire, dove il
// motore non li dà a chi lo guida (WebKit).
function CopiaDellaPagina(nome, { modulo, prima, wasi: cambiaWasi, raccogli }) {
  const cartella = join(lavoro, nome);
  mkdirSync(cartella, { recursive: true });
  let testo = html;
  const Sostituisci = (vecchio, nuovo) => {
    testo = testo.replace(`<script>${vecchio}</script>`, () => `<script>${nuovo}</script>`);
  };
  const script = ScriptCon('window.codicicorsiModulo');
  if (modulo) Sostituisci(script, `window.codicicorsiModulo = '${modulo.toString('base64')}';\n`);
  if (cambiaWasi) Sostituisci(ScriptCon('function CodicicorsiWasi'), cambiaWasi(ScriptCon('function CodicicorsiWasi')));
  const davanti = [];
  if (raccogli)
    davanti.push(
      "window.erroriPagina = [];\nwindow.addEventListener('error', (e) => window.erroriPagina.push(String(e.message)));\n" +
        "window.addEventListener('unhandledrejection', (e) => window.erroriPagina.push(String(e.reason)));\n"
    );
  if (prima) davanti.push(prima);
  const file = join(cartella, 'codicicorsi.html');
  writeFileSync(file, ConScriptDavanti(testo, davanti));
  return file;
}
for (const guasto of guasti) guasto.pagina = CopiaDellaPagina(`guasto-${guasti.indexOf(guasto)}`, { ...guasto, raccogli: true });
const paginaSola = CopiaDellaPagina('sola', {});
const paginaRaccolta = CopiaDellaPagina('sola-con-raccolta', { raccogli: true });
// Quanto la pagina legge del file prima che il programma lo prenda: a ogni parte
// chiesta, la sua fine meno i byte che il programma ha già avuto (l'avanzamento); le
// parti chieste dalla fine di un file in poi; i blocchi vuoti mandati ai worker.
const paginaConLetture = CopiaDellaPagina('con-letture', {
  raccogli: true,
  prima:
    'window.avanti = 0;\nwindow.oltre = 0;\nwindow.vuoti = 0;\nconst slice = Blob.prototype.slice;\n' +
    'Blob.prototype.slice = function (inizio, fine) {\n' +
    "  const letti = document.getElementById('avanzamento')?.value ?? 0;\n" +
    '  window.avanti = Math.max(window.avanti, Math.min(fine ?? this.size, this.size) - letti);\n' +
    '  if (inizio >= this.size && this.size > 0) ++window.oltre;\n' +
    '  return slice.apply(this, arguments);\n};\n' +
    'const manda = Worker.prototype.postMessage;\n' +
    'Worker.prototype.postMessage = function (messaggio) {\n' +
    '  if ((messaggio?.ingresso ?? messaggio?.blocco)?.length === 0) ++window.vuoti;\n' +
    '  return manda.apply(this, arguments);\n};',
});
// Un motore il cui terminate() non ferma il worker, e che trattiene, finché
// window.trattieni è vero, ogni messaggio dei worker: la pagina tiene comunque fuori
// dallo schermo un'esecuzione superata (DueTrascinati).
const paginaSenzaTerminate = CopiaDellaPagina('senza-terminate', {
  raccogli: true,
  prima: `Worker.prototype.terminate = function () {};
window.trattenuti = [];
window.fineTrattenuta = false;
const onmessage = Object.getOwnPropertyDescriptor(Worker.prototype, 'onmessage');
Object.defineProperty(Worker.prototype, 'onmessage', {
  get() { return onmessage.get.call(this); },
  set(ascolta) {
    onmessage.set.call(this, (evento) => {
      if (!window.trattieni) return ascolta(evento);
      window.trattenuti.push(() => ascolta(evento));
      if (evento.data?.finito !== undefined) window.fineTrattenuta = true;
    });
  },
});`,
});
// Un dispositivo che non ha la memoria che la pagina prepara: il catalogo va senza.
const paginaSenzaMemoria = CopiaDellaPagina('senza-memoria', {
  raccogli: true,
  wasi: (testo) =>
    testo.replace(
      'function CodicicorsiWasi() {',
      "$&\n  WebAssembly.Memory.prototype.grow = function () { throw new RangeError('memoria'); };"
    ),
});
// Un browser che non comincia nemmeno a leggere un file: slice lancia un'eccezione.
const paginaSenzaSlice = CopiaDellaPagina('senza-slice', {
  raccogli: true,
  prima: "Blob.prototype.slice = function () { throw new TypeError('slice'); };",
});
// Un browser che non dà gli appunti alla pagina: "Copia i codici" lo dice.
const paginaSenzaAppunti = CopiaDellaPagina('senza-appunti', {
  raccogli: true,
  prima:
    "const rifiuta = () => Promise.reject(new DOMException('no', 'NotAllowedError'));\n" +
    "Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => ({ write: rifiuta, writeText: rifiuta }) });",
});

// --- La pagina servita da 127.0.0.1, come da un server statico qualunque ---
//
// Ogni richiesta che la pagina fa deve avere una risposta: anche quella di un'icona.
// Sotto /senza-script/, /senza-worker/ e /worker-del-server/ la stessa pagina con una
// politica dei contenuti del server che vieta gli script o i worker, come può
// mandarla quella di un ufficio: 'self', i soli worker dal server, non comprende
// quelli che la pagina fa dai suoi Blob.
const politiche = {
  '/': null,
  '/senza-script/': "script-src 'none'",
  '/senza-worker/': "worker-src 'none'",
  '/worker-del-server/': "worker-src 'self'",
};
const senzaRisposta = [];
let servita = paginaSola;
const server = createServer((richiesta, risposta) => {
  const nome = new URL(richiesta.url, 'http://127.0.0.1').pathname;
  if (!(nome in politiche)) {
    senzaRisposta.push(nome);
    risposta.writeHead(404).end();
    return;
  }
  const intestazioni = { 'Content-Type': 'text/html; charset=utf-8' };
  if (politiche[nome]) intestazioni['Content-Security-Policy'] = politiche[nome];
  risposta.writeHead(200, intestazioni);
  risposta.end(readFileSync(servita));
});
await new Promise((pronto) => server.listen(0, '127.0.0.1', pronto));
const indirizzoServer = `http://127.0.0.1:${server.address().port}/`;

// --- I casi ---

async function Attendi(motore, condizione, cosa, millisecondi = 20000) {
  const fine = Date.now() + millisecondi;
  for (;;) {
    if (await motore.valuta(condizione)) return;
    if (Date.now() > fine) throw new Error(`atteso: ${cosa}`);
    await new Promise((dopo) => setTimeout(dopo, 50));
  }
}

const Testo = (motore, id) => motore.valuta(`document.getElementById('${id}').textContent`);
const Proprietà = (motore, id, nome) => motore.valuta(`document.getElementById('${id}').${nome}`);

// Lunghezza, e un'impronta FNV-1a a 32 bit, dei byte dati: in Node e nella pagina.
const impronta = `(byte) => { let h = 0x811c9dc5; for (let i = 0; i < byte.length; ++i) h = Math.imul(h ^ byte[i], 0x01000193) >>> 0; return byte.length + ':' + h; }`;
const Impronta = eval(impronta);

// I codici di codici.txt, dal collegamento che li salva.
async function Salvati(motore, id, attesi) {
  const salvati = await motore.valuta(`fetch(document.getElementById('${id}').href)
    .then((r) => r.arrayBuffer()).then((b) => (${impronta})(new Uint8Array(b)))`);
  if (salvati !== Impronta(attesi))
    throw new Error(`codici.txt: ${salvati} invece di ${Impronta(attesi)} (byte:impronta)`);
}

// Un'area di testo della prova, fuori dalla pagina: ciò che vi si incolla con Ctrl-V
// è ciò che gli appunti hanno; Ctrl-C su di lei mette negli appunti esattamente il
// testo dato, come fa un foglio di calcolo.
async function AreaDellaProva(motore, daCopiare) {
  await motore.valuta(`(() => {
    document.getElementById('area-della-prova')?.remove();
    const area = document.createElement('textarea');
    area.id = 'area-della-prova';
    area.value = 'celle';
    document.body.append(area);
    area.addEventListener('copy', (evento) => {
      evento.clipboardData.setData('text/plain', ${JSON.stringify(daCopiare ?? '')});
      evento.preventDefault();
    });
    area.select();
    return true;
  })()`);
}

async function Appunti(motore) {
  await AreaDellaProva(motore, null);
  await motore.valuta("(document.getElementById('area-della-prova').value = '', true)");
  await motore.incolla('area-della-prova');
  await Attendi(motore, "document.getElementById('area-della-prova').value !== ''", 'gli appunti incollati');
  return motore.valuta("document.getElementById('area-della-prova').value");
}

// Il pulsante, poi gli appunti, quando la pagina dice che li ha scritti.
async function CopiaICodici(motore, pulsante, stato, attesi) {
  await motore.clic(pulsante);
  await Attendi(motore, `document.getElementById('${stato}').textContent.includes('Copiati')`, 'i codici copiati');
  const incollati = await Appunti(motore);
  await motore.valuta("(document.getElementById('area-della-prova').remove(), true)");
  if (incollati !== attesi) throw new Error(`gli appunti: ${JSON.stringify(incollati)}`);
}

async function Dialogo(motore, dialogo) {
  await motore.clic('ricomincia');
  let atteso = '';
  await Attendi(motore, `document.getElementById('schermo').textContent === ${JSON.stringify(primaDescrizione)}
    && !document.getElementById('riga').disabled`, 'la prima domanda, e la riga per la risposta');
  for (const [tasti, come, poi] of dialogo.passi) {
    atteso += poi;
    await motore.batti(tasti, come === 'Invio');
    if (come === 'Fine') await motore.clic('fine-ingresso');
    try {
      await Attendi(motore, `document.getElementById('schermo').textContent === ${JSON.stringify(atteso)}`,
        JSON.stringify(atteso));
      // La domanda che attende la risposta, per chi usa un lettore di schermo.
      if (!poi.includes(intestazione)) {
        const domanda = poi.slice(poi.lastIndexOf('\n') + 1).trim();
        await Attendi(motore, `document.getElementById('annuncio').textContent === ${JSON.stringify(domanda)}`,
          `l'annuncio ${JSON.stringify(domanda)}`);
      }
    } catch (e) {
      throw new Error(`dopo ${JSON.stringify(tasti)}: ${e.message}, sullo schermo ${JSON.stringify(await Testo(motore, 'schermo'))}`);
    }
  }
  await Attendi(motore, "document.getElementById('stato-dialogo').textContent.includes('finito')", 'la fine');
  // Invio di troppo, dieci volte, su ciò che ha l'attenzione dopo la fine: lo schermo
  // e i codici restano. Ricomincia svuoterebbe lo schermo subito, nello stesso evento.
  if (await motore.valuta("document.activeElement === document.getElementById('ricomincia')"))
    throw new Error("dopo la fine l'attenzione è su Ricomincia");
  if (!(await motore.valuta("document.activeElement === document.getElementById('schermo')")))
    throw new Error("dopo la fine l'attenzione non è sullo schermo con i codici");
  for (let i = 0; i < 10; ++i) await motore.premi('Enter');
  if ((await Testo(motore, 'schermo')) !== atteso) throw new Error('Invio dopo la fine ha cancellato lo schermo');
  if (await Proprietà(motore, 'salva-dialogo', 'hidden')) throw new Error('Invio dopo la fine ha tolto i codici');
  if (!(await motore.valuta("(() => { const s = document.getElementById('schermo'); return s.scrollTop + s.clientHeight >= s.scrollHeight - 2; })()")))
    throw new Error('lo schermo non mostra la fine del dialogo');
  const stato = await Testo(motore, 'stato-dialogo');
  if (!stato.includes('stato 0')) throw new Error(`stato: ${stato}`);
  for (const id of ['riga', 'invia', 'fine-ingresso'])
    if (!(await Proprietà(motore, id, 'disabled'))) throw new Error(`#${id} resta attivo dopo la fine`);
  if ((await Proprietà(motore, 'riga', 'value')) !== '') throw new Error('la riga non è stata mandata');
  const errori = await Testo(motore, 'errori-dialogo');
  if (errori !== '') throw new Error(`errori: ${errori}`);
  await Salvati(motore, 'salva-dialogo', Buffer.from(dialogo.codici));
  await CopiaICodici(motore, 'copia-dialogo', 'copiati-dialogo', dialogo.codici);
}

// Attende la fine di un catalogo e ne controlla lo stato, gli errori, il numero dei
// codici, i primi sullo schermo e quelli salvati.
async function Risultato(motore, nome, { stato, errori, codici, schermo, avvisi = [] }) {
  await Attendi(motore, "document.getElementById('stato-file').textContent.includes('finito')",
    'la fine del programma', 120000);
  const detto = await Testo(motore, 'stato-file');
  const righe = codici.reduce((n, c) => n + (c === 10 ? 1 : 0), 0);
  // Il numero come si scrive in italiano, con i punti fra le migliaia; 1 codice, non 1 codici.
  const quanti = righe === 1 ? '1 codice' : `${righe.toString().replace(/\B(?=(\d{3})+$)/g, '.')} codici`;
  if (!detto.startsWith(`${nome}: `) || !detto.includes(`stato ${stato}`) || !detto.includes(` ${quanti}`))
    throw new Error(`stato: ${detto}`);
  if ((await Proprietà(motore, 'salva', 'hidden')) !== (righe === 0))
    throw new Error(`con ${righe} codici il collegamento che li salva ${righe === 0 ? 'si vede' : 'non si vede'}`);
  const detti = await Testo(motore, 'errori-file');
  if (detti !== errori) throw new Error(`standard error: ${JSON.stringify(detti)}`);
  if (!(await Proprietà(motore, 'avanzamento', 'hidden'))) throw new Error("l'avanzamento resta visibile");
  let primi = 0;
  for (let n = 0; n < wasi.MOSTRATE && primi < codici.length; ++n) primi = codici.indexOf(10, primi) + 1 || codici.length;
  const sulloSchermo = await Testo(motore, 'codici');
  if (sulloSchermo !== (schermo ?? codici.subarray(0, primi).toString()))
    throw new Error(`sullo schermo: ${JSON.stringify(sulloSchermo.slice(0, 200))}`);
  await Salvati(motore, 'salva', codici);
  // Ciò che la pagina dice sopra i codici: ogni testo atteso, e nulla se non se ne attende.
  const sopra = await Testo(motore, 'avvisi-file');
  const mancanti = avvisi.filter((a) => !sopra.includes(a));
  const nascosti = await Proprietà(motore, 'avvisi-file', 'hidden');
  if (mancanti.length > 0 || (avvisi.length === 0 && sopra !== '') || nascosti !== (avvisi.length === 0))
    throw new Error(`sopra i codici: ${JSON.stringify(sopra)}${mancanti.length > 0 ? `, senza ${JSON.stringify(mancanti)}` : ''}`);
}

// Lo stato del catalogo vuoto: l'attesa della fine seguente non trova quella di prima.
const AzzeraStato = (motore) => motore.valuta("(document.getElementById('stato-file').textContent = '', true)");

// I codici di prima non restano in memoria: il loro Blob non si legge più.
async function Catalogo(motore, catalogo) {
  const prima = await Proprietà(motore, 'salva', 'href');
  await AzzeraStato(motore);
  await motore.carica(catalogo.file);
  await Risultato(motore, catalogo.file.split('/').pop(), catalogo);
  if (prima && (await motore.valuta(`fetch(${JSON.stringify(prima)}).then(() => true, () => false)`)))
    throw new Error('il Blob dei codici di prima si legge ancora');
  if (catalogo.schermo) await CopiaICodici(motore, 'copia', 'copiati', catalogo.schermo);
}

// Una cartella data alla scelta del file: per il programma, una directory come
// standard input. Firefox non la dà a chi lo guida, né a chi sceglie un file.
async function Cartella(motore, nome) {
  if (nome === 'firefox') return 'Firefox non dà una cartella alla scelta del file';
  const cartella = join(lavoro, 'una-cartella');
  mkdirSync(cartella, { recursive: true });
  await AzzeraStato(motore);
  await motore.carica(cartella);
  await Risultato(motore, 'una-cartella', { stato: 1, errori: `${erroreDiLettura}è una directory\n`, codici: Buffer.alloc(0) });
  return null;
}

// Un file di nome e contenuto dati (un testo o byte), fatto nella pagina, lasciato
// cadere sulla zona dei file.
const Trascina = (motore, nome, contenuto) =>
  motore.valuta(`(() => {
    const parte = ${typeof contenuto === 'string' ? JSON.stringify(contenuto) : `new Uint8Array(${JSON.stringify([...contenuto])})`};
    const trasferiti = new DataTransfer();
    trasferiti.items.add(new File([parte], ${JSON.stringify(nome)}, { type: 'text/plain' }));
    document.getElementById('zona-file').dispatchEvent(
      new DragEvent('drop', { dataTransfer: trasferiti, bubbles: true, cancelable: true }));
    return true;
  })()`);

// Un file trascinato sulla zona: lo si legge come uno scelto.
async function Trascinato(motore) {
  await AzzeraStato(motore);
  await Trascina(motore, 'trascinato.txt', 'Fisica 2 Bianchi *');
  await Risultato(motore, 'trascinato.txt', { stato: 0, errori: '', codici: Buffer.from('Fis2Bia\n') });
}

// Il file scelto, poi cambiato o tolto, e letto di nuovo: la scelta di prima, che
// l'evento change fa rileggere alla pagina.
async function DopoLaScelta(motore, nomeMotore, caso) {
  // Un nome per caso: lo stesso file scelto di nuovo non è un cambiamento, e il
  // browser non darebbe l'evento change.
  const nome = `scelto-${dopoLaScelta.indexOf(caso)}.txt`;
  const file = join(lavoro, nome);
  writeFileSync(file, primaDopo);
  // Una data al secondo intero, che un cambiamento può rimettere uguale.
  const data = new Date(Math.floor(Date.now() / 1000) * 1000 - 120000);
  utimesSync(file, data, data);
  await AzzeraStato(motore);
  await motore.carica(file);
  await Risultato(motore, nome, { stato: 0, errori: '', codici: Buffer.from('Fis2Bia\n') });
  caso.cambia(file);
  await AzzeraStato(motore);
  await motore.valuta("(document.getElementById('catalogo').dispatchEvent(new Event('change')), true)");
  await Attendi(motore, "document.getElementById('stato-file').textContent.includes('finito')", 'la fine');
  const errori = await Testo(motore, 'errori-file');
  const codici = errori === '' ? await motore.valuta(`fetch(document.getElementById('salva').href).then((r) => r.text())`) : '';
  if ((errori === '' ? codici : errori) !== caso.esiti[nomeMotore])
    throw new Error(`standard error ${JSON.stringify(errori)}, codici ${JSON.stringify(codici)}`);
}

// Ciò che si batte nell'area delle celle non va al programma, e la pagina lo dice.
async function BattutoNellArea(motore) {
  await motore.batti('Fisica 2', false, 'incolla');
  await Attendi(motore, "document.getElementById('battuto').textContent.includes('non va al programma')",
    "l'avviso di ciò che si batte");
  await motore.valuta("(() => { const a = document.getElementById('incolla'); a.value = ''; a.dispatchEvent(new Event('input')); return true; })()");
}

// "Salva codici.txt" è un collegamento fatto a pulsante: va anche con lo spazio.
async function SalvaConLoSpazio(motore) {
  await motore.valuta(`(() => {
    const salva = document.getElementById('salva');
    window.salvato = false;
    salva.addEventListener('click', (evento) => { evento.preventDefault(); window.salvato = true; }, { once: true });
    salva.focus();
    return true;
  })()`);
  await motore.premi('Space');
  await Attendi(motore, 'window.salvato', 'il salvataggio con lo spazio', 5000);
}

// Le celle incollate dopo un file scelto: il pulsante del file non lo nomina più.
async function Incolla(motore, caso) {
  await motore.valuta("(document.getElementById('catalogo').value = '', true)");
  await Catalogo(motore, cataloghi[1]);
  await AzzeraStato(motore);
  await AreaDellaProva(motore, caso.testo);
  await motore.copia('area-della-prova');
  await motore.incolla('incolla');
  await Risultato(motore, 'Le celle incollate', { stato: 0, errori: '', codici: caso.codici, avvisi: caso.avvisi });
  if ((await Proprietà(motore, 'incolla', 'value')) !== '') throw new Error("le celle restano nell'area");
  if ((await Proprietà(motore, 'catalogo', 'value')) !== '') throw new Error('la scelta del file nomina ancora il file di prima');
  if (caso.codici.length > 0) await CopiaICodici(motore, 'copia', 'copiati', caso.codici.toString());
}

// Un catalogo grande, e prima che finisca uno piccolo: alla fine la pagina ha soltanto
// i risultati del piccolo. Dell'esecuzione superata non deve arrivare più nulla: la
// si attende per il doppio del tempo che il catalogo grande ha appena preso da solo in
// questo motore (un motore lento può solo nasconderne l'errore, mai inventarlo).
async function DueCataloghi(motore, millisecondiDelGrande) {
  const piccolo = cataloghi[1];
  await AzzeraStato(motore);
  await motore.carica(grande);
  await Attendi(motore, "document.getElementById('avanzamento').value > 0", 'il catalogo grande in lettura');
  await motore.carica(piccolo.file);
  await Risultato(motore, 'segno-utf8.txt', piccolo);
  const fine = Date.now() + 2 * millisecondiDelGrande;
  while (Date.now() < fine) {
    await new Promise((dopo) => setTimeout(dopo, 100));
    const detto = await Testo(motore, 'stato-file');
    if (!detto.startsWith('segno-utf8.txt: ')) throw new Error(`dopo il piccolo: ${detto}`);
  }
  await Risultato(motore, 'segno-utf8.txt', piccolo);
}

// Un file trascinato, e quando il suo programma ha finito, ma prima che la pagina lo
// sappia, un altro: con un worker che terminate() non ferma, e i messaggi del primo
// trattenuti (paginaSenzaTerminate) e poi dati alla pagina quando il secondo è finito,
// è la pagina sola che tiene il primo fuori dallo schermo: nessuno stato detto dopo
// l'inizio del secondo parla del primo, e il suo standard error (il primo è in UTF-16)
// non si vede.
async function DueTrascinati(motore) {
  await AzzeraStato(motore);
  await motore.valuta(`(() => {
    const stato = document.getElementById('stato-file');
    window.statiDetti = [];
    new MutationObserver(() => window.statiDetti.push(stato.textContent))
      .observe(stato, { childList: true, characterData: true, subtree: true });
    window.trattieni = true;
    return true;
  })()`);
  await Trascina(motore, 'primo.txt', InUtf16('Analisi 1 Rossi\n'));
  await Attendi(motore, 'window.fineTrattenuta', 'la fine del primo, trattenuta');
  await motore.valuta('(window.trattieni = false, true)');
  await Trascina(motore, 'secondo.txt', 'Fisica 2 Bianchi\n');
  const secondo = { stato: 0, errori: '', codici: Buffer.from('Fis2Bia\n') };
  await Risultato(motore, 'secondo.txt', secondo);
  await motore.valuta('(window.trattenuti.splice(0).forEach((dai) => dai()), true)');
  const detti = await motore.valuta('JSON.stringify(window.statiDetti)');
  const dopo = JSON.parse(detti);
  if (dopo.slice(dopo.indexOf('secondo.txt: il programma legge…')).some((detto) => detto.startsWith('primo.txt')))
    throw new Error(`gli stati: ${detti}`);
  await Risultato(motore, 'secondo.txt', secondo);
}

// Una copia della pagina, aperta da file://, quando il catalogo si può scegliere.
async function ApriPronta(motore, copia) {
  await motore.apri(pathToFileURL(copia).href);
  await Attendi(motore, "!document.getElementById('catalogo').disabled", 'la scelta del file');
}

async function Guasto(motore, guasto) {
  await motore.apri(guasto.indirizzo ?? pathToFileURL(guasto.pagina).href);
  await Attendi(motore, "!document.getElementById('errori-dialogo').hidden", "l'errore nel dialogo");
  const errore = await Testo(motore, 'errori-dialogo');
  if (!errore.includes(guasto.testo)) throw new Error(`l'errore del dialogo: ${errore}`);
  if ((await Testo(motore, 'stato-dialogo')).includes('attende')) throw new Error('il dialogo dice che attende');
  for (const id of ['riga', 'invia', 'fine-ingresso'])
    if (!(await Proprietà(motore, id, 'disabled'))) throw new Error(`#${id} resta attivo`);
  if (guasto.perTutti) {
    // Il modulo stesso non va: anche il catalogo lo dice subito, e non si sceglie.
    await Attendi(motore, "!document.getElementById('errori-file').hidden", "l'errore nel catalogo");
    for (const id of ['catalogo', 'incolla', 'ricomincia'])
      if (!(await Proprietà(motore, id, 'disabled'))) throw new Error(`#${id} resta attivo`);
  } else {
    await motore.carica(cataloghi[1].file);
    await Attendi(motore, "!document.getElementById('errori-file').hidden", "l'errore nel catalogo");
  }
  if (!(await Testo(motore, 'errori-file')).includes(guasto.testo))
    throw new Error(`l'errore del catalogo: ${await Testo(motore, 'errori-file')}`);
  if (!(await Proprietà(motore, 'avanzamento', 'hidden'))) throw new Error("l'avanzamento resta visibile");
}

// axe-core con le regole di WCAG 2.2 AA e le buone pratiche: nessuna violazione.
const axe = readFileSync(join(qui, 'node_modules/axe-core/axe.min.js'), 'utf8');
async function Accessibile(motore) {
  await motore.esegui(axe);
  const violazioni = await motore.valuta(`axe.run(document, { runOnly: { type: 'tag',
      values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] } })
    .then((r) => JSON.stringify(r.violations.map((v) => v.id + ' (' + v.nodes.map((n) => n.target.join(' ')).join(', ') + ')')))`);
  if (violazioni !== '[]') throw new Error(`axe: ${violazioni}`);
}

async function Caso(descrizione, esegui) {
  const inizio = Date.now();
  try {
    const perché = await esegui();
    console.log(`${descrizione}: ${perché ? `non si prova: ${perché}` : 'ok'} (${Date.now() - inizio} ms)`);
  } catch (e) {
    Fallito(`${descrizione}: ${e.message}`);
  }
  return Date.now() - inizio;
}

for (const nome of motori) {
  let motore;
  try {
    motore = await AvviaMotore(nome);
  } catch (e) {
    Fallito(`${nome}: non parte: ${e.message}`);
    continue;
  }
  servita = motore.raccoglie ? paginaRaccolta : paginaSola;
  const origini = [
    ['file://', pathToFileURL(servita).href],
    ['http://127.0.0.1', indirizzoServer],
  ];
  for (const [origine, indirizzo] of origini) {
    const Qui = (caso) => `${nome}, da ${origine}, ${caso}`;
    try {
      await motore.apri(indirizzo);
      await Attendi(motore, "document.getElementById('schermo').textContent.length > 0", 'la pagina');
      // Gli script girano: l'avviso di una pagina senza script non si vede.
      if (!(await Proprietà(motore, 'avvio', 'hidden'))) throw new Error("l'avviso degli script che non girano si vede");
    } catch (e) {
      Fallito(`${Qui('la pagina')} non si apre: ${e.message}`);
      continue;
    }
    await Caso(Qui("axe all'apertura"), () => Accessibile(motore));
    for (const dialogo of dialoghi) await Caso(Qui(dialogo.nome), () => Dialogo(motore, dialogo));
    let millisecondiDelGrande = 0;
    for (const catalogo of cataloghi) {
      const tempo = await Caso(Qui(catalogo.nome), () => Catalogo(motore, catalogo));
      if (catalogo.file === grande) millisecondiDelGrande = tempo;
    }
    await Caso(Qui('un catalogo grande, poi subito uno piccolo'), () => DueCataloghi(motore, millisecondiDelGrande));
    for (const caso of dopoLaScelta) await Caso(Qui(caso.nome), () => DopoLaScelta(motore, nome, caso));
    await Caso(Qui('una cartella'), () => Cartella(motore, nome));
    await Caso(Qui('un file trascinato'), () => Trascinato(motore));
    for (const caso of incollati) await Caso(Qui(caso.nome), () => Incolla(motore, caso));
    await Caso(Qui("testo battuto nell'area delle celle"), () => BattutoNellArea(motore));
    await Caso(Qui('Salva codici.txt con lo spazio'), () => SalvaConLoSpazio(motore));
    await Caso(Qui('axe dopo una sessione'), () => Accessibile(motore));
    const errori = await motore.errori();
    if (errori.length > 0) Fallito(`${Qui('errori nella pagina')}: ${errori.join('; ')}`);
  }
  // Ciò che una persona vede alla fine: da guardare, non confrontato.
  await Dialogo(motore, dialoghi[0]).catch(() => {});
  await motore.fotografa(join(lavoro, `${nome}.png`)).catch((e) => console.log(`${nome}: schermata: ${e.message}`));
  for (const guasto of guasti) {
    await Caso(`${nome}, ${guasto.nome}`, () => Guasto(motore, guasto));
    if (guasto === guasti[0]) await Caso(`${nome}, axe dopo un errore`, () => Accessibile(motore));
    const errori = await motore.errori();
    if (errori.length > 0) Fallito(`${nome}, ${guasto.nome}: errori nella pagina: ${errori.join('; ')}`);
  }
  // Ciò che il motore dice della politica che vieta qualcosa è l'effetto atteso, non un
  // errore sfuggito alla pagina: ogni altro lo è.
  const AltriErrori = async () => {
    const altri = (await motore.errori()).filter((e) => !e.includes('Content-Security-Policy'));
    if (altri.length > 0) throw new Error(`errori nella pagina: ${altri.join('; ')}`);
  };
  for (const percorso of ['senza-worker/', 'worker-del-server/']) {
    await Caso(`${nome}, da un server che vieta i worker (${politiche[`/${percorso}`]})`, async () => {
      await Guasto(motore, { indirizzo: indirizzoServer + percorso, testo: 'non ha avviato il worker', perTutti: false });
      await AltriErrori();
    });
  }
  // Senza script la pagina lo dice, e nulla si può battere, incollare o scegliere.
  await Caso(`${nome}, da un server che vieta gli script`, async () => {
    await motore.apri(`${indirizzoServer}senza-script/`);
    if (await Proprietà(motore, 'avvio', 'hidden')) throw new Error("l'avviso non si vede");
    if (!(await Testo(motore, 'avvio')).includes('non esegue gli script')) throw new Error(`l'avviso: ${await Testo(motore, 'avvio')}`);
    for (const id of ['riga', 'invia', 'fine-ingresso', 'ricomincia', 'catalogo', 'incolla'])
      if (!(await Proprietà(motore, id, 'disabled'))) throw new Error(`#${id} è attivo`);
    await AltriErrori();
  });
  // La pagina legge il file a blocchi di 1 MiB, al più quattro insieme prima che il
  // programma li chieda, e non ne manda al worker più di quattro che il programma non
  // ha preso: mai più di nove blocchi oltre ciò che il programma ha avuto.
  await Caso(`${nome}, un catalogo grande non letto tutto prima del programma`, async () => {
    await ApriPronta(motore, paginaConLetture);
    await Catalogo(motore, cataloghi[0]);
    const avanti = await motore.valuta('window.avanti');
    if (!(avanti > 0 && avanti <= 9 << 20)) throw new Error(`la pagina ha letto ${avanti} byte oltre il programma`);
  });
  // All'orlo di un blocco nessuna lettura dopo la fine; di un file vuoto e di appunti
  // senza testo nessun blocco vuoto al worker.
  await Caso(`${nome}, nessuna lettura oltre la fine e nessun blocco vuoto`, async () => {
    await ApriPronta(motore, paginaConLetture);
    await Catalogo(motore, cataloghi.find((catalogo) => catalogo.contenuto === diUnMiB));
    await AzzeraStato(motore);
    await Trascina(motore, 'vuoto.txt', '');
    await Risultato(motore, 'vuoto.txt', { stato: 0, errori: '', codici: Buffer.alloc(0) });
    await Incolla(motore, incollati.find((caso) => caso.testo === ''));
    const [oltre, vuoti] = JSON.parse(await motore.valuta('JSON.stringify([window.oltre, window.vuoti])'));
    if (oltre !== 0 || vuoti !== 0) throw new Error(`${oltre} letture dalla fine del file, ${vuoti} blocchi vuoti mandati`);
  });
  await Caso(`${nome}, un file superato con un worker che non si ferma`, async () => {
    await ApriPronta(motore, paginaSenzaTerminate);
    await DueTrascinati(motore);
  });
  await Caso(`${nome}, un dispositivo senza la memoria da preparare`, async () => {
    await ApriPronta(motore, paginaSenzaMemoria);
    await Catalogo(motore, cataloghi[1]);
  });
  await Caso(`${nome}, un file che il browser non comincia a leggere`, async () => {
    await ApriPronta(motore, paginaSenzaSlice);
    await motore.carica(cataloghi[1].file);
    await Attendi(motore, "!document.getElementById('errori-file').hidden", "l'errore nel catalogo");
    const errore = await Testo(motore, 'errori-file');
    if (!errore.includes('la pagina non ha potuto eseguire il programma')) throw new Error(`l'errore del catalogo: ${errore}`);
    if (!(await Proprietà(motore, 'avanzamento', 'hidden'))) throw new Error("l'avanzamento resta visibile");
  });
  await Caso(`${nome}, appunti che rifiutano i codici`, async () => {
    await ApriPronta(motore, paginaSenzaAppunti);
    await Catalogo(motore, cataloghi[1]);
    await motore.clic('copia');
    await Attendi(motore, "document.getElementById('errori-file').textContent.includes('non si sono potuti copiare')",
      "l'errore degli appunti");
  });
  const errori = await motore.errori();
  if (errori.length > 0) Fallito(`${nome}, le copie della pagina: errori nella pagina: ${errori.join('; ')}`);
  await motore.fotografa(join(lavoro, `${nome}-guasto.png`)).catch(() => {});
  await motore.chiudi();
}
server.close();
if (senzaRisposta.length > 0) Fallito(`richieste senza risposta dal server: ${senzaRisposta.join(', ')}`);
process.exit(falliti === 0 ? 0 : 1);
