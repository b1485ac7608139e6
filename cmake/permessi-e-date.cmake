# Letto da cpack sull'albero di un pacchetto prima di chiuderlo: cartelle e file
# eseguibili 0755, gli altri file 0644, qualunque sia la umask di chi lo prepara. I
# file li fissa già install(); le cartelle no: con la umask 077, senza questo, il .deb
# le ha drwx------, anche con CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS e con
# CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS (misurato con CPack 3.25). Le date del
# .deb e dell'archivio dei sorgenti le mettono cpack e dpkg-deb (deb-dpkg.cmake), da
# SOURCE_DATE_EPOCH (cpack-progetto.cmake la dà sempre); rpmbuild invece porta a
# SOURCE_DATE_EPOCH solo le date più recenti, e un file installato con la sua data di
# prima (le licenze di Zig, del 1985) la terrebbe: qui ogni voce ha quella data.
# Nessuno strumento serve: dh_fixperms è di debhelper, solo su Debian, e nessuna
# opzione di CPack 3.25 cambia le cartelle del suo albero.
if(NOT CMAKE_HOST_UNIX)
  return()
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  COMMAND_ERROR_IS_FATAL ANY)
