#!/usr/bin/env node
// Esegue un programma WASI con node:wasi, sugli standard input, output ed error di
// questo processo, e ne esce con il suo stato: l'emulatore con cui le prove avviano
// codicicorsi.wasm (CODICICORSI_EMULATORE).
//
//   tests/wasi-node.mjs PROGRAMMA.wasm [ARGOMENTI...]
import { fstatSync, openSync, readFileSync } from 'node:fs';
import process from 'node:process';
import { WASI } from 'node:wasi';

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

// node:wasi avvisa a ogni avvio che è sperimentale: l'avviso non è del programma.
process.removeAllListeners('warning');
const wasi = new WASI({
  version: 'preview1',
  args: process.argv.slice(2),
  env: {},
  stdin: Bloccante(0, 'r'),
  stdout: Bloccante(1, 'w'),
  stderr: Bloccante(2, 'w'),
  returnOnExit: true,
});
// Chiamate da WebAssembly direttamente, le funzioni di node:wasi di Node 20 fanno
// cadere Node (SIGSEGV in Builtins_KeyedLoadIC_Megamorphic) dopo poco più di mille
// scritture di 64 KiB, verso i 600.000 corsi; attraverso una funzione JavaScript no.
const importate = wasi.getImportObject();
for (const [nome, funzione] of Object.entries(importate.wasi_snapshot_preview1))
  importate.wasi_snapshot_preview1[nome] = (...argomenti) => funzione(...argomenti);
const modulo = await WebAssembly.compile(readFileSync(process.argv[2]));
const istanza = await WebAssembly.instantiate(modulo, importate);
process.exitCode = wasi.start(istanza);
