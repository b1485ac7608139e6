# Letto da cpack sull'albero di un pacchetto prima di chiuderlo: cartelle e file
# eseguibili 0755, gli altri file 0644, qualunque sia la umask di chi lo prepara.
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS non basta: con la umask 077 il .deb
# cambia senza questo. Le date le mette cpack stesso, da SOURCE_DATE_EPOCH
# (cpack-progetto.cmake la dà sempre), nel .deb come negli archivi tar.
if(NOT CMAKE_HOST_UNIX)
  return()
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
