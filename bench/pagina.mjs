// Misura la pagina web in Chromium e codicicorsi.wasm sotto node:wasi contro il
// programma nativo, sugli stessi cataloghi, e dice se gli obiettivi sono raggiunti:
// la pagina entro 2 volte il tempo del programma nativo a un milione di corsi, con
// la memoria del modulo non oltre 1,5 volte il picco residente del nativo.
//
//   node bench/pagina.mjs [CORSI...]      (predefiniti: 100000 1000000)
//
// Dopo cmake --preset wasi e cmake --build --preset wasi, e npm ci in tests/web. Il
// tempo della pagina va dalla scelta del file a quando codici.txt si può salvare,
// misurato nella pagina; quello del nativo e di node:wasi è il tempo reale di
// un'esecuzione, con l'ingresso da file e l'uscita su /dev/null. Ogni tempo è la
// mediana di RIPETIZIONI esecuzioni (predefinito 5). La memoria del modulo è la sua
// memoria lineare alla fine, che sotto node:wasi e nella pagina è la stessa: lo
// stesso programma fa le stesse allocazioni.
import { execFileSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import process from 'node:process';
import { Importazioni } from '../tests/wasi-importazioni.mjs';

// node:wasi, appena caricato, avvisa che è sperimentale: lo si carica dopo aver tolto
// chi stampa gli avvisi, perché l'avviso non è della misura.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const radice = resolve(new URL('..', import.meta.url).pathname);
const { default: puppeteer } = await import(
  pathToFileURL(join(radice, 'tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')).href
);
const nativo = process.env.CODICICORSI ?? join(radice, 'build/codicicorsi');
const modulo = join(radice, 'build-wasi/codicicorsi.wasm');
const pagina = pathToFileURL(join(radice, 'build-wasi/pagina/index.html')).href;
const ripetizioni = Number(process.env.RIPETIZIONI ?? 5);
const corsi = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [100000, 1000000];
const lavoro = mkdtempSync(join(tmpdir(), 'codicicorsi-pagina-'));

const Mediana = (valori) => [...valori].sort((a, b) => a - b)[Math.floor(valori.length / 2)];

// Il tempo reale in secondi e il picco residente in MiB, da /usr/bin/time.
// Come in bench/misura, dopo un'esecuzione che non conta: su una macchina virtuale
// la memoria rimasta libera torna all'ospite, e riprenderla costa.
function MisuraNativo(catalogo) {
  const tempi = [];
  let picco = 0;
  execFileSync('sh', ['-c', `'${nativo}' < '${catalogo}' > /dev/null`]);
  for (let i = 0; i < ripetizioni; ++i) {
    const risultato = execFileSync(
      'sh',
      ['-c', `/usr/bin/time -f '%e %M' '${nativo}' < '${catalogo}' > /dev/null 2> '${lavoro}/tempo'; cat '${lavoro}/tempo'`],
      { encoding: 'utf8' }
    );
    const [secondi, kib] = risultato.trim().split(/\s+/).map(Number);
    tempi.push(secondi);
    picco = Math.max(picco, kib / 1024);
  }
  return { secondi: Mediana(tempi), picco };
}

// Sotto node:wasi, nello stesso processo: il tempo di _start e la memoria alla fine.
async function MisuraWasi(catalogo) {
  const compilato = await WebAssembly.compile(readFileSync(modulo));
  const tempi = [];
  let memoria = 0;
  for (let i = 0; i < ripetizioni; ++i) {
    const ingresso = openSync(catalogo, 'r');
    const uscita = openSync('/dev/null', 'w');
    const wasi = new WASI({ version: 'preview1', args: [], env: {}, stdin: ingresso, stdout: uscita, returnOnExit: true });
    const istanza = await WebAssembly.instantiate(compilato, Importazioni(wasi));
    const inizio = performance.now();
    wasi.start(istanza);
    tempi.push((performance.now() - inizio) / 1000);
    memoria = istanza.exports.memory.buffer.byteLength / (1 << 20);
    closeSync(ingresso); // l'uscita la chiude il programma, alla fine
  }
  return { secondi: Mediana(tempi), memoria };
}

async function MisuraPagina(scheda, catalogo) {
  const tempi = [];
  for (let i = 0; i < ripetizioni; ++i) {
    await scheda.goto(pagina);
    await scheda.evaluate(() => {
      const stato = document.getElementById('stato-file');
      document.getElementById('catalogo').addEventListener('change', () => (window.inizioMisura = performance.now()));
      new MutationObserver(() => {
        if (document.getElementById('salva').hasAttribute('href')) window.fineMisura = performance.now();
      }).observe(document.getElementById('salva'), { attributes: true });
      stato.textContent = '';
    });
    await (await scheda.$('#catalogo')).uploadFile(catalogo);
    await scheda.waitForFunction(() => window.fineMisura !== undefined, { timeout: 300000, polling: 100 });
    tempi.push((await scheda.evaluate(() => window.fineMisura - window.inizioMisura)) / 1000);
  }
  return { secondi: Mediana(tempi) };
}

const comeRoot = process.getuid?.() === 0;
const chromium = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], {
  encoding: 'utf8',
}).trim();
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', ...(comeRoot ? ['--no-sandbox'] : [])],
});
const scheda = await browser.newPage();
console.log(`${ripetizioni} esecuzioni per misura, mediana; Chromium ${await browser.version()}, Node ${process.version}`);
console.log('corsi      nativo s  MiB    node:wasi s  ×      pagina s  ×      memoria del modulo MiB  ×');
let obiettivi = true;
for (const n of corsi) {
  const catalogo = join(lavoro, `catalogo-${n}`);
  execFileSync('sh', ['-c', `awk -v n=${n} -f '${join(radice, 'bench/catalogo.awk')}' > '${catalogo}'`]);
  const a = MisuraNativo(catalogo);
  const w = await MisuraWasi(catalogo);
  const p = await MisuraPagina(scheda, catalogo);
  const tempo = p.secondi / a.secondi;
  const memoria = w.memoria / a.picco;
  console.log(
    `${String(n).padEnd(10)} ${a.secondi.toFixed(2).padStart(8)}  ${a.picco.toFixed(0).padStart(4)}` +
      `   ${w.secondi.toFixed(2).padStart(9)}  ${(w.secondi / a.secondi).toFixed(2)}` +
      `   ${p.secondi.toFixed(2).padStart(7)}  ${tempo.toFixed(2)}` +
      `   ${w.memoria.toFixed(0).padStart(20)}  ${memoria.toFixed(2)}`
  );
  if (n === 1000000) obiettivi = tempo <= 2 && memoria <= 1.5;
}
await browser.close();
rmSync(lavoro, { recursive: true, force: true });
if (corsi.includes(1000000))
  console.log(obiettivi ? 'obiettivi raggiunti' : 'obiettivi NON raggiunti: vedi doc/prestazioni.md');
