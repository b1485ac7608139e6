#!/usr/bin/env node
// Esegue un programma WASI con @bjorn3/browser_wasi_shim, una WASI scritta tutta in
// JavaScript e indipendente da quella di Node, e ne esce con lo stato del programma:
// un secondo emulatore per le prove che avviano codicicorsi.wasm
// (CODICICORSI_EMULATORE), da tests/web/node_modules (npm ci in tests/web). I tre
// descrittori sono di qui: lo standard input si legge quando il programma lo chiede,
// lo standard output e lo standard error si scrivono come arrivano, e un errore del
// sistema arriva al programma come il suo errno di WASI.
//
//   tests/wasi-shim.mjs PROGRAMMA.wasm [ARGOMENTI...]
import { readFileSync, readSync, writeSync } from 'node:fs';
import process from 'node:process';
import { Fd, WASI, wasi as definizioni } from './web/node_modules/@bjorn3/browser_wasi_shim/dist/index.js';
import { Bloccante } from './wasi-comune.mjs';

// L'errno di WASI di un errore di Node; uno che qui non ha nome è un errore di I/O.
const errno = {
  EBADF: definizioni.ERRNO_BADF,
  EISDIR: definizioni.ERRNO_ISDIR,
  ENOSPC: definizioni.ERRNO_NOSPC,
  EPIPE: definizioni.ERRNO_PIPE,
  EFBIG: definizioni.ERRNO_FBIG,
};
const Errno = (errore) => errno[errore?.code] ?? definizioni.ERRNO_IO;

// Un descrittore di questo processo, visto dal programma come un dispositivo a
// caratteri: non torna indietro, e non si sa se sia un terminale.
class Descrittore extends Fd {
  constructor(numero) {
    super();
    this.numero = numero;
  }
  fd_fdstat_get() {
    return { ret: 0, fdstat: new definizioni.Fdstat(definizioni.FILETYPE_CHARACTER_DEVICE, 0) };
  }
  fd_read(quanti) {
    const dati = new Uint8Array(quanti);
    try {
      return { ret: 0, data: dati.subarray(0, readSync(this.numero, dati, 0, quanti, null)) };
    } catch (e) {
      return { ret: Errno(e), data: new Uint8Array(0) };
    }
  }
  fd_write(dati) {
    let scritti = 0;
    try {
      while (scritti < dati.length) scritti += writeSync(this.numero, dati, scritti);
      return { ret: 0, nwritten: scritti };
    } catch (e) {
      return { ret: Errno(e), nwritten: scritti };
    }
  }
}

const wasi = new WASI(process.argv.slice(2), [], [0, 1, 2].map((n) => new Descrittore(Bloccante(n, n === 0 ? 'r' : 'w'))));
const modulo = await WebAssembly.compile(readFileSync(process.argv[2]));
const istanza = await WebAssembly.instantiate(modulo, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(istanza);
