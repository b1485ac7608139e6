# Letto da cpack sull'albero di un pacchetto prima di chiuderlo: gli stessi byte da
# chiunque lo prepari. Cartelle e file eseguibili 0755, gli altri file 0644, qualunque
# sia la umask; la data di SOURCE_DATE_EPOCH (cpack-progetto.cmake la dà sempre) su
# ogni voce: il .deb la mette da sé, gli archivi tar no.
if(NOT CMAKE_HOST_UNIX)
  return()
endif()
set(albero "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
execute_process(COMMAND chmod -R u=rwX,go=rX "${albero}" COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP data "%Y%m%d%H%M.%S" UTC)
  execute_process(COMMAND find "${albero}" -exec ${CMAKE_COMMAND} -E env TZ=UTC0 touch -h -t ${data} {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
