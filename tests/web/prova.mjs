// La pagina web in tre motori, come la usa una persona: Chromium e Firefox guidati da
// puppeteer-core, WebKit (il motore di Safari) da selenium-webdriver con
// WebKitWebDriver (che vuole uno schermo: xvfb-run). Ogni motore apre la pagina da file:// e da un server su 127.0.0.1;
// si battono i tasti e si rilegge la pagina, si carica un catalogo e si confrontano i
// codici salvati con quelli del programma nativo.
//
//   node tests/web/prova.mjs PAGINA PROGRAMMA LAVORO [MOTORI...]
//
// PAGINA è la cartella della pagina (build-wasi/pagina), PROGRAMMA il codicicorsi
// nativo, LAVORO una cartella per i cataloghi e le schermate di ogni motore; i motori
// sono chromium, firefox e webkit (tutti, se non se ne nomina nessuno). Stato 0 se
// ogni caso va come deve.
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { extname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import process from 'node:process';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

const [pagina, programma, lavoro] = process.argv.slice(2, 5).map((p) => resolve(p));
const scelti = process.argv.slice(5);
const motori = scelti.length > 0 ? scelti : ['chromium', 'firefox', 'webkit'];
mkdirSync(lavoro, { recursive: true });

// Come root il sandbox di Chromium non parte; gli utenti non sono root.
const comeRoot = process.getuid?.() === 0;

function Trova(...nomi) {
  for (const nome of nomi) {
    try {
      return execFileSync('sh', ['-c', `command -v ${nome}`], { encoding: 'utf8' }).trim();
    } catch {
      // il prossimo
    }
  }
  throw new Error(`non trovato nel PATH: ${nomi.join(', ')}`);
}

// --- I testi attesi ---

const primaDescrizione = 'Descrizione del corso (*=fine): ';
const anno = 'Anno del corso (1-3): ';
const cognome = 'Cognome del docente: ';
const altra = 'Altra descrizione (*=fine): ';
const intestazione = '--- Elenco codici dei corsi ---\n';

// Ogni passo: i tasti della riga (Backspace come "\b"), poi tutto lo schermo atteso.
const dialoghi = [
  {
    nome: 'due corsi, una risposta per riga',
    passi: [
      ['Analisi', primaDescrizione + 'Analisi\n' + anno],
      ['1', '1\n' + cognome],
      ['Rossi', 'Rossi\n' + altra],
      ['Fisica', 'Fisica\n' + anno],
      ['2', '2\n' + cognome],
      ['Bianchi', 'Bianchi\n' + altra],
      ['*', '*\n' + intestazione + 'Ana1Ros\nFis2Bia\n'],
    ],
  },
  {
    nome: 'due risposte per riga, Backspace, asterisco subito',
    passi: [
      ['Analisi 1', primaDescrizione + 'Analisi 1\n' + anno + cognome],
      ['Rossx\bi Fisica', 'Rossi Fisica\n' + altra + anno],
      ['2 Bianchi * Ottica 3 Neri', '2 Bianchi * Ottica 3 Neri\n' + cognome + altra + intestazione + 'Ana1Ros\nFis2Bia\n'],
    ],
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
execFileSync('sh', ['-c', `awk -v n=1000000 -f bench/catalogo.awk > '${grande}'`]);
const uscitaNativa = execFileSync(programma, { input: readFileSync(grande), maxBuffer: 1 << 28 });
const codiciNativi = uscitaNativa.subarray(uscitaNativa.indexOf(10) + 1);

const cataloghi = [
  {
    nome: 'un milione di corsi',
    file: grande,
    codici: codiciNativi,
    errori: '',
    stato: 0,
  },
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

// --- La pagina servita da 127.0.0.1, come da un server statico qualunque ---

const tipi = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.txt': 'text/plain' };
const server = createServer((richiesta, risposta) => {
  const nome = new URL(richiesta.url, 'http://127.0.0.1').pathname.replace(/\/$/, '/index.html');
  try {
    const contenuto = readFileSync(join(pagina, nome.replace(/\.\.+/g, '')));
    risposta.writeHead(200, { 'Content-Type': tipi[extname(nome)] ?? 'application/octet-stream' });
    risposta.end(contenuto);
  } catch {
    risposta.writeHead(404).end();
  }
});
await new Promise((pronto) => server.listen(0, '127.0.0.1', pronto));
const origini = [
  ['file://', pathToFileURL(join(pagina, 'index.html')).href],
  ['http://127.0.0.1', `http://127.0.0.1:${server.address().port}/`],
];

// --- Un motore, dietro le stesse poche azioni ---

const programmaChromium = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic'];

async function Puppeteer(browser, executablePath) {
  const args = browser === 'chrome' ? [...programmaChromium, ...(comeRoot ? ['--no-sandbox'] : [])] : [];
  const motore = await puppeteer.launch({ browser, executablePath, headless: true, args });
  const scheda = await motore.newPage();
  const errori = [];
  scheda.on('pageerror', (e) => errori.push(e.message));
  return {
    apri: (indirizzo) => scheda.goto(indirizzo),
    valuta: (codice) => scheda.evaluate(codice),
    async batti(tasti) {
      for (const parte of tasti.split(/(\x08)/)) {
        if (parte === '\x08') await scheda.keyboard.press('Backspace');
        else if (parte !== '') await scheda.type('#riga', parte);
      }
      await scheda.keyboard.press('Enter');
    },
    clic: (id) => scheda.click(`#${id}`),
    async carica(file) {
      const scelta = await scheda.$('#catalogo');
      await scelta.uploadFile(file);
    },
    fotografa: (file) => scheda.screenshot({ path: file, fullPage: true }),
    errori: () => errori,
    chiudi: () => motore.close(),
  };
}

async function WebKit() {
  const porta = 4444 + Math.floor(Math.random() * 1000);
  const guida = spawn(Trova('WebKitWebDriver'), [`--port=${porta}`], { stdio: 'ignore' });
  await new Promise((pronto) => setTimeout(pronto, 1000));
  const minibrowser = Trova('MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser');
  const motore = await new Builder()
    .usingServer(`http://127.0.0.1:${porta}`)
    .withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: minibrowser, args: ['--automation'] },
    })
    .build();
  return {
    apri: (indirizzo) => motore.get(indirizzo),
    valuta: (codice) => motore.executeAsyncScript(`const fine = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${codice})).then(fine, (e) => fine('errore: ' + e));`),
    async batti(tasti) {
      const riga = await motore.findElement(By.id('riga'));
      await riga.sendKeys(tasti.replaceAll('\b', Key.BACK_SPACE), Key.ENTER);
    },
    clic: async (id) => (await motore.findElement(By.id(id))).click(),
    carica: async (file) => (await motore.findElement(By.id('catalogo'))).sendKeys(file),
    fotografa: async (file) => writeFileSync(file, Buffer.from(await motore.takeScreenshot(), 'base64')),
    errori: () => [],
    async chiudi() {
      await motore.quit();
      guida.kill();
    },
  };
}

const avvii = {
  chromium: () => Puppeteer('chrome', Trova('chromium', 'chromium-browser', 'google-chrome')),
  firefox: () => Puppeteer('firefox', Trova('firefox-esr', 'firefox')),
  webkit: () => WebKit(),
};

// --- I casi ---

async function Attendi(motore, condizione, cosa, millisecondi = 10000) {
  const fine = Date.now() + millisecondi;
  for (;;) {
    if (await motore.valuta(condizione)) return;
    if (Date.now() > fine) throw new Error(`atteso: ${cosa}`);
    await new Promise((dopo) => setTimeout(dopo, 50));
  }
}

const Schermo = (motore) => motore.valuta("document.getElementById('schermo').textContent");

async function Dialogo(motore, dialogo) {
  await motore.clic('ricomincia');
  let atteso = '';
  await Attendi(motore, `document.getElementById('schermo').textContent === ${JSON.stringify(primaDescrizione)}`,
    'la prima domanda');
  for (const [tasti, poi] of dialogo.passi) {
    atteso += poi;
    await motore.batti(tasti);
    try {
      await Attendi(motore, `document.getElementById('schermo').textContent === ${JSON.stringify(atteso)}`,
        JSON.stringify(atteso));
    } catch (e) {
      throw new Error(`dopo ${JSON.stringify(tasti)}: ${e.message}, sullo schermo ${JSON.stringify(await Schermo(motore))}`);
    }
  }
  const stato = await motore.valuta("document.getElementById('stato-dialogo').textContent");
  if (!stato.includes('stato 0')) throw new Error(`stato: ${stato}`);
}

// Lunghezza, e un'impronta FNV-1a a 32 bit, dei byte dati: in Node e nella pagina.
const impronta = `(byte) => { let h = 0x811c9dc5; for (let i = 0; i < byte.length; ++i) h = Math.imul(h ^ byte[i], 0x01000193) >>> 0; return byte.length + ':' + h; }`;
const Impronta = eval(impronta);

async function Catalogo(motore, catalogo) {
  await motore.valuta("(document.getElementById('stato-file').textContent = '', true)");
  await motore.carica(catalogo.file);
  await Attendi(motore, "document.getElementById('stato-file').textContent.includes('finito')",
    'la fine del programma', 120000);
  const stato = await motore.valuta("document.getElementById('stato-file').textContent");
  if (!stato.includes(`stato ${catalogo.stato}`)) throw new Error(`stato: ${stato}`);
  const errori = await motore.valuta("document.getElementById('errori-file').textContent");
  if (errori !== catalogo.errori) throw new Error(`standard error: ${JSON.stringify(errori)}`);
  // I codici di codici.txt, dal collegamento che li salva.
  const salvati = await motore.valuta(`fetch(document.getElementById('salva').href)
    .then((r) => r.arrayBuffer()).then((b) => (${impronta})(new Uint8Array(b)))`);
  if (salvati !== Impronta(catalogo.codici))
    throw new Error(`codici.txt: ${salvati} invece di ${Impronta(catalogo.codici)} (byte:impronta)`);
}

let falliti = 0;
for (const nome of motori) {
  let motore;
  try {
    motore = await avvii[nome]();
  } catch (e) {
    console.log(`${nome}: non parte: ${e.message}`);
    ++falliti;
    continue;
  }
  for (const [origine, indirizzo] of origini) {
    try {
      await motore.apri(indirizzo);
      await Attendi(motore, "document.getElementById('schermo').textContent.length > 0", 'la pagina');
    } catch (e) {
      console.log(`${nome}, da ${origine}: la pagina non si apre: ${e.message}`);
      ++falliti;
      continue;
    }
    const casi = [
      ...dialoghi.map((d) => [d.nome, () => Dialogo(motore, d)]),
      ...cataloghi.map((c) => [c.nome, () => Catalogo(motore, c)]),
    ];
    for (const [caso, esegui] of casi) {
      const inizio = Date.now();
      try {
        await esegui();
        console.log(`${nome}, da ${origine}, ${caso}: ok (${Date.now() - inizio} ms)`);
      } catch (e) {
        console.log(`${nome}, da ${origine}, ${caso}: ${e.message}`);
        ++falliti;
      }
    }
    if (motore.errori().length > 0) {
      console.log(`${nome}, da ${origine}: errori nella pagina: ${motore.errori().join('; ')}`);
      ++falliti;
    }
  }
  // Ciò che una persona vede alla fine: da guardare, non confrontato.
  await Dialogo(motore, dialoghi[0]).catch(() => {});
  await motore.fotografa(join(lavoro, `${nome}.png`)).catch((e) => console.log(`${nome}: schermata: ${e.message}`));
  await motore.chiudi();
}
server.close();
process.exit(falliti === 0 ? 0 : 1);
