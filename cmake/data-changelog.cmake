# La data della prima voce di CHANGELOG, in secondi dal 1970 UTC: la data delle
# compilazioni riproducibili quando SOURCE_DATE_EPOCH non è data, come la prendono
# gli strumenti di Debian. La riga è " -- Nome <indirizzo>  Wed, 16 Dec 2026 23:38:42 +0000".
# Nessuno strumento serve: dpkg-parsechangelog -S Timestamp c'è solo dove c'è dpkg, e
# la data serve anche alla pagina di manuale compilata su macOS e su Windows.
function(codicicorsi_data_changelog file variabile)
  file(STRINGS ${file} firma REGEX "^ -- " LIMIT_COUNT 1)
  set(forma "([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
  if(NOT firma MATCHES "${forma}")
    message(FATAL_ERROR "${file}: la prima voce non ha una data come \"Wed, 16 Dec 2026 23:38:42 +0000\"")
  endif()
  set(giorno ${CMAKE_MATCH_1})
  set(nome_mese ${CMAKE_MATCH_2})
  set(anno ${CMAKE_MATCH_3})
  math(EXPR ora "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR fuso "${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60")
  if(CMAKE_MATCH_7 STREQUAL "+")
    set(fuso "-${fuso}")
  endif()
  set(mesi Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND mesi ${nome_mese} mese)
  # I giorni dal 1970 contando gli anni da marzo: febbraio, con il suo giorno in
  # più degli anni bisestili, viene per ultimo.
  if(mese LESS 2)
    math(EXPR anno "${anno} - 1")
    math(EXPR mese "${mese} + 10")
  else()
    math(EXPR mese "${mese} - 2")
  endif()
  math(EXPR giorni "${anno} * 365 + ${anno} / 4 - ${anno} / 100 + ${anno} / 400 + (153 * ${mese} + 2) / 5 + ${giorno} - 1 - 719468")
  math(EXPR secondi "${giorni} * 86400 + ${ora} + ${fuso}")
  set(${variabile} ${secondi} PARENT_SCOPE)
endfunction()
