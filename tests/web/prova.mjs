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
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import vm from 'node:vm';
import process from 'node:process';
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
const scriptDellaPagina = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
const ScriptCon = (nome) => scriptDellaPagina.find((testo) => testo.includes(nome));
const wasi = vm.runInNewContext(`${ScriptCon('function CodicicorsiWasi')}\nCodicicorsiWasi()`);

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
  const testo = ScriptCon('window.codicicorsiModulo').match(/'([A-Za-z0-9+/=]*)'/)[1];
  const moduli = [
    ['il modulo non ottimizzato', Importate(readFileSync(join(dirname(pagina), 'codicicorsi.wasm'))), true],
    ['il modulo della pagina', Importate(Buffer.from(testo, 'base64')), false],
  ];
  for (const [nome, importate, tutte] of moduli) {
    const mancanti = importate.filter((n) => !pagate.includes(n));
    const inPiù = tutte ? pagate.filter((n) => !importate.includes(n)) : [];
    if (mancanti.length > 0 || inPiù.length > 0)
      Fallito(`le importazioni: ${nome} chiede ${importate.join(', ')}; wasi.js dà ${pagate.join(', ')}`);
    else console.log(`le importazioni: ${nome} chiede ${importate.length} funzioni, e wasi.js le dà`);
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
const uscitaNativa = execFileSync(programma, { input: readFileSync(grande), maxBuffer: 1 << 28 });
const codiciNativi = uscitaNativa.subarray(uscitaNativa.indexOf(10) + 1);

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
];
for (const catalogo of cataloghi) {
  if (catalogo.contenuto) {
    catalogo.file = join(lavoro, catalogo.file);
    writeFileSync(catalogo.file, catalogo.contenuto);
  }
}

// Un file che dopo la scelta cambia o sparisce: il programma ne dice la causa con la
// sua riga d'errore, o legge ciò che il file è ora; mai "errore di input/output".
// Chromium si accorge del cambiamento; Firefox e WebKit leggono ciò che c'è ora, fino
// alla misura che il file aveva alla scelta, e il file cambiato ha la stessa misura.
const primaDopo = 'Fisica 2 Bianchi\n*\n';
const dopoLaScelta = [
  { nome: 'un file tolto dopo la scelta', cambia: (file) => rmSync(file), esiti: [inesistente, cambiato] },
  {
    nome: 'un file cambiato dopo la scelta',
    cambia: (file) => writeFileSync(file, 'Ottica 3 Neronis\n*\n'),
    esiti: [cambiato, inesistente, 'Ott3Ner\n'],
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
];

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

// Gli script in linea di una pagina e l'impronta di ognuno nella sua politica dei
// contenuti, rifatte: senza, il browser non eseguirebbe uno script cambiato.
function RifaiImpronte(testo) {
  const impronte = [...testo.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(
    (m) => `'sha256-${createHash('sha256').update(m[1]).digest('base64')}'`
  );
  return testo.replace(/script-src [^;]*'wasm-unsafe-eval'/, `script-src ${impronte.join(' ')} 'wasm-unsafe-eval'`);
}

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
  const inizio = testo.indexOf('<script>window.codicicorsiModulo');
  testo = testo.slice(0, inizio) + davanti.map((d) => `<script>${d}</script>\n`).join('') + testo.slice(inizio);
  const file = join(cartella, 'codicicorsi.html');
  writeFileSync(file, RifaiImpronte(testo));
  return file;
}
for (const guasto of guasti) guasto.pagina = CopiaDellaPagina(`guasto-${guasti.indexOf(guasto)}`, { ...guasto, raccogli: true });
const paginaSola = CopiaDellaPagina('sola', {});
const paginaRaccolta = CopiaDellaPagina('sola-con-raccolta', { raccogli: true });

// --- La pagina servita da 127.0.0.1, come da un server statico qualunque ---
//
// Ogni richiesta che la pagina fa deve avere una risposta: anche quella di un'icona.
// Sotto /senza-script/ e /senza-worker/ la stessa pagina con una politica dei contenuti
// del server che vieta gli script o i worker, come può mandarla quella di un ufficio.
const politiche = { '/': null, '/senza-script/': "script-src 'none'", '/senza-worker/': "worker-src 'none'" };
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
    } catch (e) {
      throw new Error(`dopo ${JSON.stringify(tasti)}: ${e.message}, sullo schermo ${JSON.stringify(await Testo(motore, 'schermo'))}`);
    }
  }
  await Attendi(motore, "document.getElementById('stato-dialogo').textContent.includes('finito')", 'la fine');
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
async function Risultato(motore, nome, { stato, errori, codici }) {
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
  for (let n = 0; n < 1000 && primi < codici.length; ++n) primi = codici.indexOf(10, primi) + 1 || codici.length;
  const sulloSchermo = await Testo(motore, 'codici');
  if (sulloSchermo !== codici.subarray(0, primi).toString())
    throw new Error(`sullo schermo: ${JSON.stringify(sulloSchermo.slice(0, 200))}`);
  await Salvati(motore, 'salva', codici);
}

// Lo stato del catalogo vuoto: l'attesa della fine seguente non trova quella di prima.
const AzzeraStato = (motore) => motore.valuta("(document.getElementById('stato-file').textContent = '', true)");

async function Catalogo(motore, catalogo) {
  await AzzeraStato(motore);
  await motore.carica(catalogo.file);
  await Risultato(motore, catalogo.file.split('/').pop(), catalogo);
}

// Il file scelto, poi cambiato o tolto, e letto di nuovo: la scelta di prima, che
// l'evento change fa rileggere alla pagina.
async function DopoLaScelta(motore, caso) {
  // Un nome per caso: lo stesso file scelto di nuovo non è un cambiamento, e il
  // browser non darebbe l'evento change.
  const nome = `scelto-${dopoLaScelta.indexOf(caso)}.txt`;
  const file = join(lavoro, nome);
  writeFileSync(file, primaDopo);
  await AzzeraStato(motore);
  await motore.carica(file);
  await Risultato(motore, nome, { stato: 0, errori: '', codici: Buffer.from('Fis2Bia\n') });
  caso.cambia(file);
  await AzzeraStato(motore);
  await motore.valuta("(document.getElementById('catalogo').dispatchEvent(new Event('change')), true)");
  await Attendi(motore, "document.getElementById('stato-file').textContent.includes('finito')", 'la fine');
  const errori = await Testo(motore, 'errori-file');
  const codici = errori === '' ? await motore.valuta(`fetch(document.getElementById('salva').href).then((r) => r.text())`) : '';
  if (!caso.esiti.includes(errori === '' ? codici : errori))
    throw new Error(`standard error ${JSON.stringify(errori)}, codici ${JSON.stringify(codici)}`);
}

async function Incolla(motore, caso) {
  await AzzeraStato(motore);
  await AreaDellaProva(motore, caso.testo);
  await motore.copia('area-della-prova');
  await motore.incolla('incolla');
  await Risultato(motore, 'Le celle incollate', { stato: 0, errori: '', codici: Buffer.from(caso.codici) });
  if ((await Proprietà(motore, 'incolla', 'value')) !== '') throw new Error("le celle restano nell'area");
  await CopiaICodici(motore, 'copia', 'copiati', caso.codici);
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

async function Guasto(motore, guasto) {
  await motore.apri(pathToFileURL(guasto.pagina).href);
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
    await esegui();
    console.log(`${descrizione}: ok (${Date.now() - inizio} ms)`);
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
    for (const caso of dopoLaScelta) await Caso(Qui(caso.nome), () => DopoLaScelta(motore, caso));
    for (const caso of incollati) await Caso(Qui(caso.nome), () => Incolla(motore, caso));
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
  await motore.fotografa(join(lavoro, `${nome}-guasto.png`)).catch(() => {});
  await motore.chiudi();
}
server.close();
if (senzaRisposta.length > 0) Fallito(`richieste senza risposta dal server: ${senzaRisposta.join(', ')}`);
process.exit(falliti === 0 ? 0 : 1);
