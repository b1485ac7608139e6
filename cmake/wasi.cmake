# Compilazione per WASI (wasm32-wasi) con clang 16, la wasi-libc e la libc++ di Debian
# (su Debian: clang-16 lld-16 wasi-libc libc++-16-dev-wasm32 libclang-rt-16-dev-wasm32).
# Il programma è un modulo WebAssembly, codicicorsi.wasm, che un runtime WASI esegue
# (wasmtime, wasmer, node:wasi) e che la pagina web esegue nel browser.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# La libc++ di WASI è compilata senza eccezioni: la memoria che manca si dice dal
# gestore di operator new, che termina il programma (src/main.cpp).
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)
# Con un'ottimizzazione sulla riga del collegamento, clang passa il modulo al wasm-opt
# che trova nel PATH, e quello di Debian (binaryen 108) rifiuta le istruzioni che clang
# 16 usa. Il collegamento non ottimizza nulla: -O0 lì lo evita; il wasm-opt della
# pagina web si chiama a parte, con le sue opzioni (web/).
set(CMAKE_EXE_LINKER_FLAGS_INIT -O0)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
