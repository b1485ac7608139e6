# Compilazione con la cassetta di Zig (zig c++: clang con le intestazioni e le
# librerie di ogni sistema che Zig conosce), da Linux verso macOS o verso Linux con
# musl. -DCODICICORSI_ZIG=<cartella di zig> -DCODICICORSI_ZIG_BERSAGLIO=x86_64-macos.11.0
# (o aarch64-macos.11.0, x86_64-linux-musl, arm-linux-musleabihf, x86-linux-musl, ...) e,
# se si sceglie il livello del processore, -DCODICICORSI_ZIG_PROCESSORE=i686 (il -mcpu
# di Zig; senza, quello di base del bersaglio); .ci/zig li sceglie.
if(NOT CODICICORSI_ZIG OR NOT CODICICORSI_ZIG_BERSAGLIO)
  message(FATAL_ERROR "servono CODICICORSI_ZIG e CODICICORSI_ZIG_BERSAGLIO")
endif()
string(REGEX MATCH "^[^-]+" processore "${CODICICORSI_ZIG_BERSAGLIO}")
set(opzioni "")
if(CODICICORSI_ZIG_PROCESSORE)
  string(APPEND opzioni " -mcpu=${CODICICORSI_ZIG_PROCESSORE}")
endif()
# Per ARM a 32 bit Zig 0.11 termina con SIGSEGV collegando con ottimizzazioni, quando
# compila le sue librerie con LTO: senza LTO il collegamento riesce.
if(processore STREQUAL "arm")
  string(APPEND opzioni " -fno-lto")
endif()
if(CODICICORSI_ZIG_BERSAGLIO MATCHES "-macos")
  set(CMAKE_SYSTEM_NAME Darwin)
else()
  set(CMAKE_SYSTEM_NAME Linux)
endif()
set(CMAKE_SYSTEM_PROCESSOR ${processore})

# Zig è un clang che prende il bersaglio con --target=, come CMake lo passa a ogni
# compilazione e collegamento. Il compilatore è un piccolo programma accanto a zig,
# uno per bersaglio e livello del processore, che a ogni chiamata aggiunge il livello
# (-mcpu) e, per ARM a 32 bit, -fno-lto, qualunque flag si scelga. Zig rifiuta -Wl,-v,
# con cui CMake interroga il collegatore per le librerie implicite: quello lo si
# toglie, e la misura dei puntatori si ricava così come con ogni altro compilatore.
set(avvolti "${CODICICORSI_ZIG}/avvolti/${CODICICORSI_ZIG_BERSAGLIO}")
if(CODICICORSI_ZIG_PROCESSORE)
  string(APPEND avvolti "-${CODICICORSI_ZIG_PROCESSORE}")
endif()
if(NOT EXISTS "${avvolti}/c++")
  set(cache "export ZIG_GLOBAL_CACHE_DIR='${CODICICORSI_ZIG}/cache' ZIG_LOCAL_CACHE_DIR='${CODICICORSI_ZIG}/cache'")
  file(WRITE "${avvolti}/sorgente/c++" "#!/bin/sh\n${cache}\nfor a; do shift; [ \"$a\" = -Wl,-v ] || set -- \"$@\" \"$a\"; done\nexec '${CODICICORSI_ZIG}/zig' c++ ${opzioni} \"$@\"\n")
  foreach(strumento ar ranlib)
    file(WRITE "${avvolti}/sorgente/${strumento}" "#!/bin/sh\n${cache}\nexec '${CODICICORSI_ZIG}/zig' ${strumento} \"$@\"\n")
  endforeach()
  file(COPY "${avvolti}/sorgente/c++" "${avvolti}/sorgente/ar" "${avvolti}/sorgente/ranlib"
    DESTINATION "${avvolti}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
set(CMAKE_CXX_COMPILER "${avvolti}/c++")
set(CMAKE_CXX_COMPILER_TARGET ${CODICICORSI_ZIG_BERSAGLIO})
# Zig compila la sua libc++, la libc e le altre sue librerie, minuti di processore,
# una volta per ogni modo di collegare (ottimizzato o no, PIE o no), e le tiene nella
# sua cache. Perché lo faccia una sola volta, le prove di CMake collegano come il
# programma: PIE ogni collegamento, ottimizzate le prove; il riconoscimento del
# compilatore, con il bersaglio dato, compila soltanto; e la prova che chiederebbe
# -no-pie ha qui la sua risposta: sì per Linux; per macOS Zig rifiuta -no-pie subito,
# senza compilare nulla, e la prova resta.
set(CMAKE_CXX_FLAGS_INIT -fPIE)
set(CMAKE_TRY_COMPILE_CONFIGURATION Release)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CMAKE_CXX_LINK_NO_PIE_SUPPORTED TRUE CACHE INTERNAL "")
endif()
set(CMAKE_AR "${avvolti}/ar" CACHE FILEPATH "")
set(CMAKE_RANLIB "${avvolti}/ranlib" CACHE FILEPATH "")
# Le note di licenza di ciò che Zig mette dentro il programma e che, con la licenza
# MIT, chiede di accompagnarlo: il suo compiler-rt e, con musl, la libreria C. La
# libc++ ha l'eccezione di LLVM, che per un programma compilato non chiede nulla.
# Ogni voce è nome=file: i pacchetti installano il file con quel nome.
set(CODICICORSI_LICENZE_INCLUSE "LICENSE.zig=${CODICICORSI_ZIG}/LICENSE")
if(CODICICORSI_ZIG_BERSAGLIO MATCHES "-musl$")
  list(APPEND CODICICORSI_LICENZE_INCLUSE "LICENSE.musl=${CODICICORSI_ZIG}/lib/libc/musl/COPYRIGHT")
endif()
# Zig non ha uno strip: quello di LLVM conosce ogni formato e ogni processore.
find_program(CMAKE_STRIP NAMES llvm-strip)
# Nessuna ricerca di librerie o intestazioni del sistema che compila.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CODICICORSI_ZIG CODICICORSI_ZIG_BERSAGLIO
  CODICICORSI_ZIG_PROCESSORE)
