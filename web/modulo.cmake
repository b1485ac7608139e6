# Scrive USCITA, il file JavaScript con i byte del modulo MODULO in esadecimale.
file(READ ${MODULO} esadecimale HEX)
file(WRITE ${USCITA} "// codicicorsi, il programma per WASI passato da Asyncify, in esadecimale (web/).
window.codicicorsiModulo = '${esadecimale}';
")
