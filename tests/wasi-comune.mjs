// Ciò che gli emulatori di WASI in Node (tests/wasi-node.mjs, tests/wasi-shim.mjs) e
// la misura (bench/pagina.mjs) hanno in comune.
import { fstatSync, openSync } from 'node:fs';

// Le importazioni di un modulo WASI sotto node:wasi. Chiamate da WebAssembly
// direttamente, le funzioni di node:wasi di Node 20 fanno cadere Node (SIGSEGV in
// Builtins_KeyedLoadIC_Megamorphic) dopo poco più di mille scritture di 64 KiB, verso
// i 600.000 corsi; attraverso una funzione JavaScript no: ognuna va allora dentro una.
export function Importazioni(wasi) {
  const importate = wasi.getImportObject();
  for (const [nome, funzione] of Object.entries(importate.wasi_snapshot_preview1))
    importate.wasi_snapshot_preview1[nome] = (...argomenti) => funzione(...argomenti);
  return importate;
}

// Node rende non bloccanti le pipe e i terminali dei suoi descrittori 0, 1 e 2, e
// WASI non lo dice al programma (fd_fdstat_get non ha O_NONBLOCK): una lettura che
// ancora non ha dati, o una scrittura su una pipe piena, gli sembrerebbe un errore. A
// lui vanno allora gli stessi file aperti di nuovo, bloccanti; un file vero resta il
// descrittore stesso, con la posizione che chi viene dopo ritrova.
export function Bloccante(descrittore, modo) {
  try {
    const stato = fstatSync(descrittore);
    if (stato.isFIFO() || stato.isCharacterDevice()) return openSync(`/dev/fd/${descrittore}`, modo);
  } catch {
    // un socket non si riapre: resta com'è
  }
  return descrittore;
}
