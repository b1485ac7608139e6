// Le importazioni di un modulo WASI sotto node:wasi, per tests/wasi-node.mjs e per
// bench/pagina.mjs. Chiamate da WebAssembly direttamente, le funzioni di node:wasi di
// Node 20 fanno cadere Node (SIGSEGV in Builtins_KeyedLoadIC_Megamorphic) dopo poco
// più di mille scritture di 64 KiB, verso i 600.000 corsi; attraverso una funzione
// JavaScript no: ognuna va allora dentro una.
export function Importazioni(wasi) {
  const importate = wasi.getImportObject();
  for (const [nome, funzione] of Object.entries(importate.wasi_snapshot_preview1))
    importate.wasi_snapshot_preview1[nome] = (...argomenti) => funzione(...argomenti);
  return importate;
}
