# Il programma legge byte di chiunque: lo si compila con le protezioni con cui Debian
# compila ogni programma (controlli di fortify sulle copie, canarino sullo stack,
# tabelle di collegamento in sola lettura risolte all'avvio, eseguibile a posizione
# indipendente). Ognuna solo dove il compilatore e il collegatore la conoscono, e
# solo se chi compila non ne ha scelta una sua nei propri flag, che restano i suoi.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Le protezioni per chi collega il bersaglio d'interfaccia dato. Su Windows il formato
# degli eseguibili è un altro, e MinGW vorrebbe libssp per il canarino: nessuna. In
# WebAssembly gli indirizzi di ritorno non stanno nella memoria del modulo, e non ci
# sono tabelle di collegamento né indirizzi da rendere casuali: nessuna.
function(codicicorsi_protezioni bersaglio)
  if(WIN32 OR CMAKE_SYSTEM_NAME STREQUAL "WASI")
    return()
  endif()
  check_pie_supported(LANGUAGES CXX)
  set_property(TARGET ${bersaglio} PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)

  set(compilazione "${CMAKE_CXX_FLAGS}")
  set(collegamento "${CMAKE_EXE_LINKER_FLAGS}")
  # Le funzioni di fortify esistono solo ottimizzando, e i sanitizzatori fanno già i loro controlli.
  if(NOT compilazione MATCHES "_FORTIFY_SOURCE" AND NOT CODICICORSI_SANITIZZATORI AND NOT CODICICORSI_FUZZ)
    target_compile_definitions(${bersaglio} INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  if(NOT compilazione MATCHES "-f(no-)?stack-protector")
    check_cxx_compiler_flag(-fstack-protector-strong codicicorsi_canarino)
    if(codicicorsi_canarino)
      target_compile_options(${bersaglio} INTERFACE -fstack-protector-strong)
    endif()
  endif()
  # RELRO è degli eseguibili ELF; quelli di macOS non lo conoscono.
  if(NOT APPLE AND NOT collegamento MATCHES "relro|,now")
    check_linker_flag(CXX "LINKER:-z,relro,-z,now" codicicorsi_relro)
    if(codicicorsi_relro)
      target_link_options(${bersaglio} INTERFACE "LINKER:-z,relro,-z,now")
    endif()
  endif()
endfunction()
