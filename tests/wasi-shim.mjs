#!/usr/bin/env node
// Esegue un programma WASI con @bjorn3/browser_wasi_shim, una WASI scritta tutta in
// JavaScript e indipendente da quella di Node: lo standard input letto tutto prima, lo
// standard output e lo standard error scritti come arrivano; ne esce con lo stato del
// programma. Un secondo emulatore per le prove che avviano codicicorsi.wasm
// (CODICICORSI_EMULATORE), da tests/web/node_modules (npm ci in tests/web).
//
//   tests/wasi-shim.mjs PROGRAMMA.wasm [ARGOMENTI...]
import { readFileSync, writeSync } from 'node:fs';
import process from 'node:process';
import { ConsoleStdout, File, OpenFile, WASI } from './web/node_modules/@bjorn3/browser_wasi_shim/dist/index.js';
import { Bloccante } from './wasi-comune.mjs';

const Scrivi = (descrittore) => {
  const bloccante = Bloccante(descrittore, 'w');
  return new ConsoleStdout((byte) => writeSync(bloccante, byte));
};
const wasi = new WASI(process.argv.slice(2), [], [new OpenFile(new File(readFileSync(Bloccante(0, 'r')))), Scrivi(1), Scrivi(2)]);
const modulo = await WebAssembly.compile(readFileSync(process.argv[2]));
const istanza = await WebAssembly.instantiate(modulo, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(istanza);
