# Il registro delle modifiche nel formato della sezione %changelog di un RPM, dallo
# stesso CHANGELOG in formato Debian: ogni voce
#
#   codicicorsi (1.3.0) unstable; urgency=medium
#     * Una modifica,
#       su due righe.
#    -- Nome <indirizzo>  Thu, 17 Dec 2026 02:30:00 +0000
#
# diventa
#
#   * Thu Dec 17 2026 Nome <indirizzo> - 1.3.0-1
#   - Una modifica,
#     su due righe.
# Nessuno strumento serve: rpmbuild legge solo il suo formato, e nessun programma
# di Debian o di rpm traduce un changelog di Debian in quello.
function(codicicorsi_changelog_rpm sorgente destinazione rilascio)
  file(READ ${sorgente} testo)
  # Le righe come elementi di una lista: i punti e virgola del testo restano testo.
  string(REPLACE ";" "\\;" testo "${testo}")
  string(REPLACE "\n" ";" righe "${testo}")
  set(voce "")
  set(rpm "")
  foreach(riga IN LISTS righe)
    if(riga MATCHES "^[^ ]+ \\(([^)]+)\\)")
      set(versione ${CMAKE_MATCH_1})
    elseif(riga MATCHES "^  \\* (.*)")
      string(APPEND voce "- ${CMAKE_MATCH_1}\n")
    elseif(riga MATCHES "^    (.*)")
      string(APPEND voce "  ${CMAKE_MATCH_1}\n")
    elseif(riga MATCHES "^ -- (.*)  ([A-Z][a-z][a-z]), ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      string(APPEND rpm "* ${CMAKE_MATCH_2} ${CMAKE_MATCH_4} ${CMAKE_MATCH_3} ${CMAKE_MATCH_5} "
        "${CMAKE_MATCH_1} - ${versione}-${rilascio}\n${voce}\n")
      set(voce "")
    endif()
  endforeach()
  string(REPLACE "\\;" ";" rpm "${rpm}")
  file(WRITE ${destinazione} "${rpm}")
endfunction()
