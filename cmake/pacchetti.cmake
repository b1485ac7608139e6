# I pacchetti, con CPack: cmake --workflow --preset pacchetti dà il .deb e l'archivio
# dei sorgenti; cmake --workflow --preset windows lo zip e l'installatore.
if(WIN32)
  # I testi dello zip con i fine riga di Windows, che lì ogni programma sa leggere.
  foreach(testo LICENSE CHANGELOG windows/LEGGIMI.txt)
    get_filename_component(nome ${testo} NAME_WE)
    configure_file(${testo} ${nome}.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${nome}.txt DESTINATION .)
  endforeach()
else()
  # La licenza dove la cerca rpm (%license), o il file dei diritti dove lo cerca
  # Debian; il registro delle modifiche fra i documenti.
  if(CODICICORSI_RPM)
    # Quella del progetto e le note delle librerie che stanno dentro il programma
    # (cmake/zig.cmake), ognuna nome=file.
    set(licenze ${CMAKE_INSTALL_DATADIR}/licenses/${PROJECT_NAME})
    set(CPACK_RPM_USER_FILELIST "")
    set(voci "LICENSE=${PROJECT_SOURCE_DIR}/LICENSE" ${CODICICORSI_LICENZE_INCLUSE})
    foreach(licenza IN LISTS voci)
      string(REGEX MATCH "^[^=]+" nome "${licenza}")
      string(REGEX REPLACE "^[^=]+=" "" file "${licenza}")
      install(FILES ${file} DESTINATION ${licenze} RENAME ${nome})
      list(APPEND CPACK_RPM_USER_FILELIST "%license /usr/${licenze}/${nome}")
    endforeach()
  else()
    # Il copyright leggibile dalle macchine che Debian vuole: CPack 3.25 non ne scrive uno.
    configure_file(cmake/copyright.in copyright @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
  configure_file(CHANGELOG changelog COPYONLY)
  codicicorsi_installa_compresso(changelog ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_VERBATIM_VARIABLES ON)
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
(Fisica, 2, Bianchi: Fis2Bia). Legge lo standard input, scrive lo standard
output e dice gli errori sullo standard error.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR "ZIP;NSIS")
  # L'installatore, fatto da makensis (su Debian: nsis) con lo script di
  # cmake/nsis/NSIS.template.in, che prende il posto di quello di CPack: tutto in
  # italiano. Il programma in Programmi\codicicorsi, una voce nel menu Start che lo
  # apre (alla fine la finestra attende Invio), il disinstallatore fra i programmi
  # del sistema, la licenza da accettare; sopra una copia installata, prima la
  # toglie. Il PATH resta com'è.
  list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # Il nome della cartella del menu Start e della voce fra i programmi installati,
  # senza la versione, che lì ha un campo suo: un aggiornamento li ritrova uguali.
  set(CPACK_NSIS_PACKAGE_NAME ${PROJECT_NAME})
  set(CPACK_NSIS_DISPLAY_NAME ${PROJECT_NAME})
  set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\${PROJECT_NAME}.exe)
  set(CPACK_NSIS_UNINSTALL_NAME Disinstalla)
  set(CPACK_PACKAGE_EXECUTABLES ${PROJECT_NAME} ${PROJECT_NAME})
  set(CPACK_NSIS_MENU_LINKS LEGGIMI.txt "Leggimi")
  # Un installatore a 64 bit e Unicode: makensis li fa a 32 bit se non glielo si
  # dice, e un Windows senza il sottosistema a 32 bit (come il Wine di Debian) non
  # li avvia. La riga entra in cima allo script; come argomento di makensis
  # (CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS) lo spazio la spezzerebbe in due.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
elseif(CODICICORSI_RPM)
  set(CPACK_GENERATOR RPM)
else()
  set(CPACK_GENERATOR DEB)
endif()
# Letti da cpack: l'albero di ogni pacchetto secondo il suo tipo, e i suoi permessi e
# le sue date resi indipendenti da chi lo prepara. I due script prima e dopo ogni
# pacchetto vogliono CMake 3.19: prima, cpack li salterebbe in silenzio, e i
# pacchetti cambierebbero con la umask di chi li prepara.
if(CMAKE_VERSION VERSION_LESS 3.19)
  message(WARNING "I pacchetti vogliono CMake 3.19: con ${CMAKE_VERSION} i loro permessi e le loro date "
                  "dipendono da chi li prepara")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-progetto.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/permessi-e-date.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-dpkg.cmake)
# La data di ogni voce dei pacchetti, se cpack non riceve SOURCE_DATE_EPOCH: quella
# della configurazione (vedi CMakeLists.txt).
set(CPACK_CODICICORSI_DATA ${CODICICORSI_DATA_RIPRODUCIBILE})

# Il pacchetto RPM, con il riassunto e la descrizione del .deb.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT) # codicicorsi-<versione>-1.<architettura>.rpm
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE Apache-2.0)
# Il gruppo di SUSE, che lo vuole da una sua lista; Fedora e RHEL non lo leggono più.
set(CPACK_RPM_PACKAGE_GROUP Productivity/Text/Utilities)
# Il programma sta in /usr/bin e la sua pagina nel manuale del sistema: un pacchetto
# da installare altrove non avrebbe senso (CPack lo fa rilocabile, se non gli si dice).
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
include(${CMAKE_CURRENT_LIST_DIR}/changelog-rpm.cmake)
codicicorsi_changelog_rpm(${PROJECT_SOURCE_DIR}/CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog-rpm
  ${CPACK_RPM_PACKAGE_RELEASE})
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_BINARY_DIR}/changelog-rpm)
# Le cartelle sotto /usr, dove cpack mette il pacchetto (cpack-progetto.cmake): le
# licenze marcate come tali (qui sopra), e le cartelle comuni lasciate al sistema.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/${CMAKE_INSTALL_MANDIR} /usr/${CMAKE_INSTALL_MANDIR}/man1
  /usr/${CMAKE_INSTALL_DATADIR}/licenses)
# xz, che rpm legge da RHEL 6; la data di ogni voce e della compilazione da
# SOURCE_DATE_EPOCH, e un nome di macchina fisso: due compilazioni, gli stessi byte.
set(CPACK_RPM_COMPRESSION_TYPE xz)
# Il programma è quello già tolto dei simboli da cpack, byte per byte quello degli
# archivi per Linux: rpmbuild non lo tocca più (il suo strip ne riordinerebbe le
# sezioni), e non aggiunge i collegamenti /usr/lib/.build-id, che non servono a un
# pacchetto senza debuginfo.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _buildhost codicicorsi
%define packager ${CODICICORSI_MANUTENTORE}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define __strip /bin/true
%define _build_id_links none")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # codicicorsi_<versione>_<architettura>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# I sorgenti: esattamente i file che il progetto segue, in codicicorsi-<versione>/.
# Fuori restano le cartelle di compilazione e .git, e in una copia di git tutto ciò
# che git non segue al momento della configurazione. git archive darebbe gli stessi
# file, ma solo da una copia di git e fuori dal flusso del preset pacchetti; così
# l'archivio si rifà anche dai sorgenti aperti.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
function(codicicorsi_come_regex testo variabile)
  string(REGEX REPLACE "([][.*+?^$()|\\])" "\\\\\\1" testo "${testo}")
  set(${variabile} "${testo}" PARENT_SCOPE)
endfunction()
codicicorsi_come_regex("${PROJECT_SOURCE_DIR}" radice)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "^${radice}/build[^/]*/" "^${radice}/out/")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} ls-files --others --directory
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE non_seguiti RESULT_VARIABLE esito)
  if(esito EQUAL 0)
    string(REPLACE "\;" "\\;" non_seguiti "${non_seguiti}")
    string(REPLACE "\n" ";" non_seguiti "${non_seguiti}")
    foreach(percorso IN LISTS non_seguiti)
      if(percorso)
        codicicorsi_come_regex("${percorso}" percorso)
        list(APPEND CPACK_SOURCE_IGNORE_FILES "^${radice}/${percorso}")
      endif()
    endforeach()
  endif()
endif()

include(CPack)
