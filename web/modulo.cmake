# Scrive USCITA, il file JavaScript con i byte del modulo MODULO in base64 (RFC 4648),
# che la pagina decodifica con atob: un terzo in più dei byte, dove l'esadecimale ne
# vuole il doppio. CMake non ha base64: ogni tre byte, sei cifre esadecimali, danno
# quattro caratteri.
file(READ ${MODULO} esadecimale HEX)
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

string(REGEX MATCHALL "......" terne "${esadecimale}")
string(LENGTH "${esadecimale}" cifre)
math(EXPR intere "${cifre} / 6 * 6")
string(SUBSTRING "${esadecimale}" ${intere} -1 ultimi)
set(base64 "")
set(pezzo "")
foreach(terna IN LISTS terne)
  math(EXPR valore "0x${terna}")
  caratteri(${valore} "18;12;6;0" quattro)
  string(APPEND pezzo "${quattro}")
  # A pezzi: una stringa lunga che cresce di poco alla volta si ricopia tutta.
  string(LENGTH "${pezzo}" lunghezza)
  if(lunghezza GREATER 4000)
    string(APPEND base64 "${pezzo}")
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
string(APPEND base64 "${pezzo}")
file(WRITE ${USCITA} "// codicicorsi, il programma per WASI passato da Asyncify, in base64 (web/).
window.codicicorsiModulo = '${base64}';
")
