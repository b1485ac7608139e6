# Letto da cpack per ogni pacchetto. L'archivio dei sorgenti ha la sua cartella in
# cima; il .deb e l'RPM hanno l'albero del sistema da /usr, lo zip e l'installatore
# per Windows quello dell'installazione, senza cartella in cima.
if(CPACK_TOPLEVEL_TAG STREQUAL CPACK_SOURCE_TOPLEVEL_TAG)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  if(NOT CPACK_GENERATOR MATCHES "^(ZIP|NSIS)$")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  endif()
endif()
# Senza SOURCE_DATE_EPOCH, la data della prima voce di CHANGELOG o quella data alla
# configurazione: il .deb e gli archivi la leggono da qui.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_CODICICORSI_DATA}")
endif()
