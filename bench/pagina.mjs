// Misura la pagina web in Chromium, Firefox e WebKit e codicicorsi.wasm sotto node:wasi
// contro il programma nativo, sugli stessi cataloghi, e dice se gli obiettivi sono
// raggiunti: la pagina entro 2 volte il tempo del programma nativo a un milione di
// corsi in ogni motore, con la memoria del programma non oltre 1,5 volte il picco
// residente del nativo.
//
//   xvfb-run -a node bench/pagina.mjs [CORSI...]      (predefiniti: 100000 1000000)
//
// Dopo cmake --preset wasi e cmake --build --preset wasi, e npm ci in tests/web;
// MOTORI (predefinito "chromium firefox webkit") sceglie i motori, TABULAZIONI=1 i
// cataloghi con le celle separate da tabulazioni. Il tempo della pagina va
// dall'evento change della scelta del file a quando la pagina dice quanti codici ci
// sono, misurato nella pagina da file://, con il modulo già compilato
// all'apertura; subito dopo ogni esecuzione della pagina, una del nativo: il tempo
// reale, con l'ingresso da file e l'uscita su /dev/null. Ogni tempo è la mediana di
// RIPETIZIONI esecuzioni (predefinito 5). La memoria del programma nella pagina è la
// sua memoria lineare alla fine; sotto node:wasi si misura anche il modulo non
// passato da Asyncify. La pagina non ha nulla per la misura: la sonda, qui sotto, sta
// in una copia.
import { execFileSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import process from 'node:process';
import { Importazioni } from '../tests/wasi-comune.mjs';
import { ConScriptDavanti } from '../tests/web/copie.mjs';
import { AvviaMotore } from '../tests/web/motori.mjs';

// node:wasi, appena caricato, avvisa che è sperimentale: lo si carica dopo aver tolto
// chi stampa gli avvisi, perché l'avviso non è della misura.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const radice = resolve(new URL('..', import.meta.url).pathname);
const nativo = process.env.CODICICORSI ?? join(radice, 'build/codicicorsi');
const modulo = join(radice, 'build-wasi/codicicorsi.wasm');
const ripetizioni = Number(process.env.RIPETIZIONI ?? 5);
const motori = (process.env.MOTORI ?? 'chromium firefox webkit').split(/\s+/).filter(Boolean);
const corsi = process.argv.length > 2 ? process.argv.slice(2).map(Number) : [100000, 1000000];
const lavoro = mkdtempSync(join(tmpdir(), 'codicicorsi-pagina-'));

// La sonda, nella copia della pagina: nel worker, che la pagina fa da un Blob, dice
// quando l'istanza preparata ha la sua memoria (Prepara la fa crescere, poi la tocca:
// il messaggio parte dopo) e, prima del messaggio della fine, la memoria dell'istanza
// che ha eseguito il programma; nella pagina, window.misura raccoglie ciò che i worker
// dicono. La pagina non sa della sonda, e ne ignora i messaggi.
const sondaDelWorker = `(() => {
  const instantiate = WebAssembly.instantiate;
  let ultima = null;
  WebAssembly.instantiate = (...argomenti) => instantiate(...argomenti).then((istanza) => (ultima = istanza));
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pagine) {
    const prima = grow.call(this, pagine);
    setTimeout(() => self.postMessage({ sonda: 'pronto' }));
    return prima;
  };
  const postMessage = self.postMessage.bind(self);
  self.postMessage = (messaggio, ...altro) => {
    if (messaggio?.finito !== undefined) postMessage({ sonda: 'memoria', byte: ultima.exports.memory.buffer.byteLength });
    postMessage(messaggio, ...altro);
  };
})();
`;
const sonda = `(() => {
  window.misura = { pronti: 0 };
  const Worker = window.Worker;
  window.Worker = function (...argomenti) {
    const worker = new Worker(...argomenti);
    worker.addEventListener('message', ({ data }) => {
      if (data?.sonda === 'pronto') ++window.misura.pronti;
      if (data?.sonda === 'memoria') window.misura.memoria = data.byte;
    });
    return worker;
  };
  const Blob = window.Blob;
  window.Blob = function (parti, opzioni) {
    return new Blob(opzioni?.type === 'text/javascript' ? [${JSON.stringify(sondaDelWorker)}, ...parti] : parti, opzioni);
  };
  window.Blob.prototype = Blob.prototype;
})();`;
const paginaConSonda = join(lavoro, 'codicicorsi.html');
writeFileSync(paginaConSonda, ConScriptDavanti(readFileSync(join(radice, 'build-wasi/codicicorsi.html'), 'utf8'), [sonda]));
const pagina = pathToFileURL(paginaConSonda).href;

const Mediana = (valori) => [...valori].sort((a, b) => a - b)[Math.floor(valori.length / 2)];
const MiB = (byte) => byte / (1 << 20);

// Il tempo reale in secondi e il picco residente in MiB di un'esecuzione, da /usr/bin/time.
function Nativo(catalogo) {
  const risultato = execFileSync(
    'sh',
    ['-c', `/usr/bin/time -f '%e %M' '${nativo}' < '${catalogo}' > /dev/null 2> '${lavoro}/tempo'; cat '${lavoro}/tempo'`],
    { encoding: 'utf8' }
  );
  const [secondi, kib] = risultato.trim().split(/\s+/).map(Number);
  return { secondi, picco: kib / 1024 };
}

// Sotto node:wasi, nello stesso processo: il tempo di _start e la memoria alla fine.
async function Wasi(catalogo) {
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
    memoria = MiB(istanza.exports.memory.buffer.byteLength);
    closeSync(ingresso); // l'uscita la chiude il programma, alla fine
  }
  return { secondi: Mediana(tempi), memoria };
}

// Un catalogo nella pagina: i secondi dall'evento change al numero dei codici e la
// memoria del programma alla fine.
async function Pagina(motore, catalogo) {
  await motore.apri(pagina);
  // Come per chi apre la pagina e poi sceglie il file: il worker del catalogo è pronto.
  while (!(await motore.valuta('window.misura.pronti > 0'))) await new Promise((dopo) => setTimeout(dopo, 20));
  await motore.valuta(`(() => {
    const stato = document.getElementById('stato-file');
    document.getElementById('catalogo').addEventListener('change', () => (window.misura.inizio = performance.now()));
    new MutationObserver(() => {
      if (stato.textContent.includes(' codici')) window.misura.fine ??= performance.now();
    }).observe(stato, { childList: true, characterData: true, subtree: true });
    return true;
  })()`);
  await motore.carica(catalogo);
  for (;;) {
    const { inizio, fine, memoria } = JSON.parse(await motore.valuta('JSON.stringify(window.misura)'));
    if (fine !== undefined && memoria !== undefined) return { secondi: (fine - inizio) / 1000, memoria: MiB(memoria) };
    await new Promise((dopo) => setTimeout(dopo, 20));
  }
}

let obiettivi = true;
const righe = [];
for (const nome of motori) {
  const motore = await AvviaMotore(nome);
  console.log(`${nome}: ${await motore.versione()}`);
  for (const n of corsi) {
    const catalogo = join(lavoro, `catalogo-${n}`);
    // Con TABULAZIONI=1, le tre risposte di ogni corso separate da tabulazioni, come nel
    // Testo (delimitato da tabulazione) di un foglio di calcolo: la pagina ne guarda le celle.
    const celle = process.env.TABULAZIONI === '1' ? " | tr ' ' '\\t'" : '';
    execFileSync('sh', ['-c', `awk -v n=${n} -f '${join(radice, 'bench/catalogo.awk')}'${celle} > '${catalogo}'`]);
    // Una prima coppia che non conta: su una macchina virtuale la memoria rimasta
    // libera torna all'ospite, e riprenderla costa.
    await Pagina(motore, catalogo);
    Nativo(catalogo);
    const pagine = [];
    const nativi = [];
    for (let i = 0; i < ripetizioni; ++i) {
      pagine.push(await Pagina(motore, catalogo));
      nativi.push(Nativo(catalogo));
    }
    const a = { secondi: Mediana(nativi.map((r) => r.secondi)), picco: Math.max(...nativi.map((r) => r.picco)) };
    const p = { secondi: Mediana(pagine.map((r) => r.secondi)), memoria: pagine[0].memoria };
    const tempo = p.secondi / a.secondi;
    const memoria = p.memoria / a.picco;
    righe.push([nome, n, a, p, tempo, memoria]);
    if (n === 1000000) obiettivi &&= tempo <= 2 && memoria <= 1.5;
  }
  await motore.chiudi();
}

console.log(`\n${ripetizioni} esecuzioni per misura, mediana; Node ${process.version}`);
console.log('motore     corsi      nativo s  MiB    pagina s  ×      memoria del programma MiB  ×');
for (const [nome, n, a, p, tempo, memoria] of righe)
  console.log(
    `${nome.padEnd(10)} ${String(n).padEnd(10)} ${a.secondi.toFixed(3).padStart(8)}  ${a.picco.toFixed(0).padStart(4)}` +
      `   ${p.secondi.toFixed(3).padStart(7)}  ${tempo.toFixed(2)}` +
      `   ${p.memoria.toFixed(0).padStart(23)}  ${memoria.toFixed(2)}`
  );
console.log('\ncorsi      node:wasi s (senza Asyncify)  memoria MiB');
for (const n of corsi) {
  const w = await Wasi(join(lavoro, `catalogo-${n}`));
  console.log(`${String(n).padEnd(10)} ${w.secondi.toFixed(3).padStart(26)}  ${w.memoria.toFixed(0).padStart(11)}`);
}
rmSync(lavoro, { recursive: true, force: true });
if (corsi.includes(1000000))
  console.log(obiettivi ? 'obiettivi raggiunti' : 'obiettivi NON raggiunti: vedi doc/prestazioni.md');
