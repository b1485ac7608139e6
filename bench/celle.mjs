// Quanto costa guardare le celle di un catalogo (web/celle.js, Celle), in Node, fuori
// dalla pagina: un catalogo di CORSI corsi (predefinito 1000000) con le risposte
// separate da spazi e lo stesso con le tabulazioni, dato a blocchi di 1 MiB come lo
// legge la pagina; la mediana di 9 giri, in millisecondi.
//
//   node bench/celle.mjs [CORSI]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const radice = new URL('..', import.meta.url).pathname;
const corsi = Number(process.argv[2] ?? 1000000);
// Nello stesso contesto dei blocchi, come nella pagina: un Uint8Array di un altro
// contesto il motore lo legge più lentamente.
const celle = vm.runInThisContext(`${readFileSync(join(radice, 'web/celle.js'), 'utf8')}\nCodicicorsiCelle`)();
const catalogo = execFileSync('awk', ['-v', `n=${corsi}`, '-f', join(radice, 'bench/catalogo.awk')], { maxBuffer: 1 << 30 });
for (const [nome, byte] of [['spazi', catalogo], ['tabulazioni', Buffer.from(catalogo.toString('latin1').replaceAll(' ', '\t'), 'latin1')]]) {
  const tempi = [];
  for (let giro = 0; giro < 9; ++giro) {
    const inizio = performance.now();
    const guardate = celle.Celle();
    for (let i = 0; i < byte.length; i += 1 << 20) guardate.guarda(new Uint8Array(byte.subarray(i, i + (1 << 20))));
    guardate.esito();
    tempi.push(performance.now() - inizio);
  }
  tempi.sort((a, b) => a - b);
  console.log(`${nome.padEnd(12)} ${String(byte.length).padStart(10)} byte  ${tempi[4].toFixed(1).padStart(6)} ms`);
}
