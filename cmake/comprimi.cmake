# File installati compressi come li vogliono le distribuzioni: gzip -9n, senza nome
# né ora dentro il file, così due compilazioni danno gli stessi byte; senza gzip
# (Windows), com'è. dh_compress è solo di debhelper, e CMake 3.25 non comprime.
find_program(CODICICORSI_GZIP gzip)

# Il file, che sta nella cartella di compilazione corrente, va compresso in destinazione.
function(codicicorsi_installa_compresso nome destinazione)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${nome})
  if(NOT CODICICORSI_GZIP)
    install(FILES ${file} DESTINATION ${destinazione})
    return()
  endif()
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${CODICICORSI_GZIP} -9nkf ${nome}
    DEPENDS ${file}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Compressione di ${nome}")
  string(MAKE_C_IDENTIFIER "compresso_${nome}" bersaglio)
  add_custom_target(${bersaglio} ALL DEPENDS ${file}.gz)
  install(FILES ${file}.gz DESTINATION ${destinazione})
endfunction()
