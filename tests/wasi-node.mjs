#!/usr/bin/env node
// Esegue un programma WASI con node:wasi, sugli standard input, output ed error di
// questo processo, e ne esce con il suo stato: l'emulatore con cui le prove avviano
// codicicorsi.wasm (CODICICORSI_EMULATORE).
//
//   tests/wasi-node.mjs PROGRAMMA.wasm [ARGOMENTI...]
import { fstatSync, openSync, readFileSync } from 'node:fs';
import process from 'node:process';
import { Importazioni } from './wasi-importazioni.mjs';

// Node rende non bloccanti le pipe e i terminali dei suoi descrittori 0, 1 e 2, e
// WASI non lo dice al programma (fd_fdstat_get non ha O_NONBLOCK): una lettura che
// ancora non ha dati, o una scrittura su una pipe piena, gli sembrerebbe un errore. A
// lui vanno allora gli stessi file aperti di nuovo, bloccanti; un file vero resta il
// descrittore stesso, con la posizione che chi viene dopo ritrova.
function Bloccante(descrittore, modo) {
  try {
    const stato = fstatSync(descrittore);
    if (stato.isFIFO() || stato.isCharacterDevice()) return openSync(`/dev/fd/${descrittore}`, modo);
  } catch {
    // un socket non si riapre: resta com'è
  }
  return descrittore;
}

// node:wasi, appena caricato, avvisa che è sperimentale: lo si carica dopo aver tolto
// chi stampa gli avvisi, perché l'avviso non è del programma.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');
const wasi = new WASI({
  version: 'preview1',
  args: process.argv.slice(2),
  env: {},
  stdin: Bloccante(0, 'r'),
  stdout: Bloccante(1, 'w'),
  stderr: Bloccante(2, 'w'),
  returnOnExit: true,
});
const modulo = await WebAssembly.compile(readFileSync(process.argv[2]));
const istanza = await WebAssembly.instantiate(modulo, Importazioni(wasi));
process.exitCode = wasi.start(istanza);
