#!/usr/bin/env node
// Esegue un programma WASI con node:wasi, sugli standard input, output ed error di
// questo processo, e ne esce con il suo stato: l'emulatore con cui le prove avviano
// codicicorsi.wasm (CODICICORSI_EMULATORE). Con CODICICORSI_PAGINE, la memoria del
// modulo cresce a tante pagine di 64 KiB prima di _start, come la fa crescere la
// pagina web.
//
//   tests/wasi-node.mjs PROGRAMMA.wasm [ARGOMENTI...]
import { readFileSync } from 'node:fs';
import process from 'node:process';
import { Bloccante, Importazioni } from './wasi-comune.mjs';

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
const memoria = istanza.exports.memory;
const pagine = Number(process.env.CODICICORSI_PAGINE ?? 0) - memoria.buffer.byteLength / 65536;
if (pagine > 0) memoria.grow(pagine);
process.exitCode = wasi.start(istanza);
