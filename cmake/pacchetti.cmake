# I pacchetti, con CPack dalla cartella di compilazione: cpack -G "DEB;TGZ" su
# Linux, cpack -G ZIP con la compilazione per Windows.
set(CODICICORSI_MANUTENTORE "Sviluppatori di codicicorsi <codicicorsi@example.org>"
  CACHE STRING "Chi cura il pacchetto, come lo vuole il campo Maintainer")

if(NOT WIN32)
  # Nessuna licenza è stata ancora scelta: il file dei diritti lo dice.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "Sviluppatori di codicicorsi")
set(CPACK_PACKAGE_CONTACT ${CODICICORSI_MANUTENTORE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# Righe brevi: il pacchetto Debian le tiene come sono.
set(CPACK_PACKAGE_DESCRIPTION
  "Programma interattivo da console, in italiano. Per ogni corso chiede una
descrizione di una parola, l'anno (un carattere) e il cognome del docente,
fino alla descrizione *; poi scrive il codice di ogni corso, fatto dai primi
tre caratteri della descrizione, dall'anno e dai primi tre del cognome
(Fisica, 2, Bianchi: Fis2Bia). Legge solo lo standard input e scrive solo
lo standard output.")
set(CPACK_STRIP_FILES ON)
# Le archivi contengono lo stesso albero del pacchetto Debian, senza cartella in cima.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # codicicorsi_<versione>_<architettura>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
