# Letto da cpack dopo ogni pacchetto: il .deb di CPack si rifà con dpkg-deb, con lo
# stesso albero e gli stessi file di controllo. Nelle intestazioni ar del suo .deb lo
# scrittore di CPack copia i permessi dei suoi file temporanei, che seguono la umask
# di chi lo prepara, e CPack 3.25 non ha una variabile per loro; dpkg-deb li scrive
# fissi, mette root come proprietario di ogni voce (--root-owner-group) e prende le
# date da SOURCE_DATE_EPOCH (cpack-progetto.cmake la dà sempre). dpkg-deb c'è dove
# il .deb si può fare giusto: viene con dpkg-shlibdeps, che dà le dipendenze.
foreach(pacchetto IN LISTS CPACK_PACKAGE_FILES)
  if(NOT pacchetto MATCHES "\\.deb$")
    continue()
  endif()
  set(albero "${CPACK_TOPLEVEL_DIRECTORY}/albero-dpkg")
  file(REMOVE_RECURSE "${albero}")
  execute_process(COMMAND dpkg-deb --raw-extract "${pacchetto}" "${albero}" COMMAND_ERROR_IS_FATAL ANY)
  # La cartella dei file di controllo la crea dpkg-deb con la umask, e dpkg-deb
  # --build la vuole 0755.
  file(CHMOD "${albero}/DEBIAN" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  execute_process(COMMAND dpkg-deb --root-owner-group --build "${albero}" "${pacchetto}" OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${albero}")
endforeach()
