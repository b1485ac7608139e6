// I tre motori della pagina dietro le stesse poche azioni, per le prove
// (tests/web/prova.mjs) e per la misura (bench/pagina.mjs): Chromium e Firefox guidati
// da puppeteer-core, WebKit (il motore di Safari) da selenium-webdriver con
// WebKitWebDriver, che vuole uno schermo (xvfb-run). Ogni motore si cerca nel PATH.
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import process from 'node:process';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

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

const programmaChromium = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-quic'];

async function Puppeteer(browser, executablePath) {
  const args = browser === 'chrome' ? [...programmaChromium, ...(comeRoot ? ['--no-sandbox'] : [])] : [];
  const motore = await puppeteer.launch({ browser, executablePath, headless: true, args });
  const scheda = await motore.newPage();
  let errori = [];
  scheda.on('pageerror', (e) => errori.push(e.message));
  const Tasti = async (id, tasto) => {
    await scheda.focus(`#${id}`);
    await scheda.keyboard.down('Control');
    await scheda.keyboard.press(tasto);
    await scheda.keyboard.up('Control');
  };
  return {
    raccoglie: false,
    versione: () => motore.version(),
    apri: (indirizzo) => scheda.goto(indirizzo),
    valuta: (codice) => scheda.evaluate(codice),
    esegui: (script) => scheda.evaluate(script),
    async batti(tasti, invio, id = 'riga') {
      for (const parte of tasti.split(/(\x08)/)) {
        if (parte === '\x08') await scheda.keyboard.press('Backspace');
        else if (parte !== '') await scheda.type(`#${id}`, parte);
      }
      if (invio) await scheda.keyboard.press('Enter');
    },
    clic: (id) => scheda.click(`#${id}`),
    // Lo spazio come carattere: Firefox, attraverso WebDriver BiDi, non conosce "Space".
    premi: (tasto) => scheda.keyboard.press(tasto === 'Space' ? ' ' : tasto),
    copia: (id) => Tasti(id, 'KeyC'),
    incolla: (id) => Tasti(id, 'KeyV'),
    async carica(file) {
      const scelta = await scheda.$('#catalogo');
      await scelta.uploadFile(file);
    },
    fotografa: (file) => scheda.screenshot({ path: file, fullPage: true }),
    errori() {
      const visti = errori;
      errori = [];
      return visti;
    },
    chiudi: () => motore.close(),
  };
}

// WebKitWebDriver non dà gli errori della pagina: li raccoglie lo script che le copie
// della pagina hanno per primo (CopiaDellaPagina), e si leggono prima di lasciarla.
async function WebKit() {
  const porta = 4444 + Math.floor(Math.random() * 1000);
  const guida = spawn(Trova('WebKitWebDriver'), [`--port=${porta}`], { stdio: 'ignore' });
  const minibrowser = Trova('MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
    '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser');
  const capacità = {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: minibrowser, args: ['--automation'] },
  };
  // Il guidatore risponde quando è pronto: si riprova finché non lo è.
  let motore = null;
  for (let tentativo = 0; motore === null; ++tentativo) {
    try {
      motore = await new Builder().usingServer(`http://127.0.0.1:${porta}`).withCapabilities(capacità).build();
    } catch (e) {
      if (tentativo === 100 || guida.exitCode !== null) throw e;
      await new Promise((dopo) => setTimeout(dopo, 100));
    }
  }
  let errori = [];
  const Raccogli = async () => {
    const visti = await motore.executeScript('return window.erroriPagina || []').catch(() => []);
    errori.push(...visti);
  };
  const Tasti = async (id, tasto) => (await motore.findElement(By.id(id))).sendKeys(Key.chord(Key.CONTROL, tasto));
  return {
    raccoglie: true,
    versione: async () => `WebKitGTK ${(await motore.getCapabilities()).get('browserVersion')}`,
    async apri(indirizzo) {
      await Raccogli();
      await motore.get(indirizzo);
    },
    valuta: (codice) => motore.executeAsyncScript(`const fine = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${codice})).then(fine, (e) => fine('errore: ' + e));`),
    esegui: (script) => motore.executeScript(script),
    async batti(tasti, invio, id = 'riga') {
      const campo = await motore.findElement(By.id(id));
      const tutti = [tasti.replaceAll('\b', Key.BACK_SPACE), ...(invio ? [Key.ENTER] : [])].filter((t) => t !== '');
      if (tutti.length > 0) await campo.sendKeys(...tutti);
    },
    clic: async (id) => (await motore.findElement(By.id(id))).click(),
    premi: (tasto) => motore.actions().sendKeys(Key[tasto.toUpperCase()]).perform(),
    copia: (id) => Tasti(id, 'c'),
    incolla: (id) => Tasti(id, 'v'),
    carica: async (file) => (await motore.findElement(By.id('catalogo'))).sendKeys(file),
    fotografa: async (file) => writeFileSync(file, Buffer.from(await motore.takeScreenshot(), 'base64')),
    async errori() {
      await Raccogli();
      await motore.executeScript('window.erroriPagina = []').catch(() => {});
      const visti = errori;
      errori = [];
      return visti;
    },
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

// Il motore di nome chromium, firefox o webkit, avviato.
export function AvviaMotore(nome) {
  if (!avvii[nome]) throw new Error(`motore sconosciuto: ${nome} (chromium, firefox, webkit)`);
  return avvii[nome]();
}

