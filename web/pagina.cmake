# Scrive USCITA, la pagina in un solo file HTML: il modello MODELLO con dentro lo stile
# STILE, il modulo MODULO in base64 (RFC 4648), gli script WASI, CELLE e PAGINA e la
# licenza LICENZA. Un file solo si apre com'è da dove arriva (un allegato salvato, una
# chiavetta, lo zip aperto con un doppio clic, che Windows copia da solo in una
# cartella temporanea) e da ogni server statico. Gli script e lo stile sono in linea,
# e la politica dei contenuti li permette per la loro impronta SHA-256: nessun altro
# script, nemmeno uno aggiunto alla pagina, vi gira.
#
# CMake non ha base64: ogni tre byte, sei cifre esadecimali, danno quattro caratteri.
# Il modulo in base64 prende un terzo in più dei suoi byte, dove l'esadecimale ne
# vorrebbe il doppio, e la pagina lo decodifica con atob.
set(alfabeto "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")

# I caratteri dei bit di valore da alto in giù, sei alla volta.
function(caratteri valore spostamenti uscita)
  set(testo "")
  foreach(spostamento IN LISTS spostamenti)
    math(EXPR indice "(${valore} >> ${spostamento}) & 63")
    string(SUBSTRING "${alfabeto}" ${indice} 1 carattere)
    string(APPEND testo "${carattere}")
  endforeach()
  set(${uscita} "${testo}" PARENT_SCOPE)
endfunction()

# Il base64 dei byte scritti in esadecimale.
function(base64 esadecimale uscita)
  string(REGEX MATCHALL "......" terne "${esadecimale}")
  string(LENGTH "${esadecimale}" cifre)
  math(EXPR intere "${cifre} / 6 * 6")
  string(SUBSTRING "${esadecimale}" ${intere} -1 ultimi)
  set(testo "")
  set(pezzo "")
  foreach(terna IN LISTS terne)
    math(EXPR valore "0x${terna}")
    caratteri(${valore} "18;12;6;0" quattro)
    string(APPEND pezzo "${quattro}")
    # A pezzi: una stringa lunga che cresce di poco alla volta si ricopia tutta.
    string(LENGTH "${pezzo}" lunghezza)
    if(lunghezza GREATER 4000)
      string(APPEND testo "${pezzo}")
      set(pezzo "")
    endif()
  endforeach()
  # Uno o due byte alla fine, e il riempimento "=".
  string(LENGTH "${ultimi}" cifre)
  if(cifre EQUAL 2)
    math(EXPR valore "0x${ultimi} << 16")
    caratteri(${valore} "18;12" fine)
    string(APPEND pezzo "${fine}==")
  elseif(cifre EQUAL 4)
    math(EXPR valore "0x${ultimi} << 8")
    caratteri(${valore} "18;12;6" fine)
    string(APPEND pezzo "${fine}=")
  endif()
  set(${uscita} "${testo}${pezzo}" PARENT_SCOPE)
endfunction()

# La voce della politica dei contenuti per un testo in linea: 'sha256-…'.
function(impronta testo uscita)
  string(SHA256 esadecimale "${testo}")
  base64("${esadecimale}" cifrata)
  set(${uscita} "'sha256-${cifrata}'" PARENT_SCOPE)
endfunction()

file(READ ${MODULO} esadecimale HEX)
base64("${esadecimale}" modulo)
set(script_modulo "window.codicicorsiModulo = '${modulo}';\n")
file(READ ${WASI} script_wasi)
file(READ ${CELLE} script_celle)
file(READ ${PAGINA} script_pagina)
file(READ ${STILE} stile)
foreach(testo IN ITEMS script_wasi script_celle script_pagina stile)
  if("${${testo}}" MATCHES "</")
    message(FATAL_ERROR "${testo} contiene </, che chiuderebbe il suo elemento nella pagina")
  endif()
endforeach()
impronta("${script_modulo}" impronta_modulo)
impronta("${script_wasi}" impronta_wasi)
impronta("${script_celle}" impronta_celle)
impronta("${script_pagina}" impronta_pagina)
impronta("${stile}" IMPRONTA_STILE)
set(IMPRONTE_SCRIPT "${impronta_modulo} ${impronta_wasi} ${impronta_celle} ${impronta_pagina}")
file(READ ${LICENZA} LICENZA)
string(REPLACE "&" "&amp;" LICENZA "${LICENZA}")
string(REPLACE "<" "&lt;" LICENZA "${LICENZA}")
string(REPLACE ">" "&gt;" LICENZA "${LICENZA}")
set(STILE "${stile}")
set(SCRIPT "<script>${script_modulo}</script>
<script>${script_wasi}</script>
<script>${script_celle}</script>
<script>${script_pagina}</script>")
configure_file(${MODELLO} ${USCITA} @ONLY)
