# Compilazione per WASI (wasm32-wasi) con clang 16, la wasi-libc e la libc++ di Debian
# (su Debian: clang-16 lld-16 wasi-libc libc++-16-dev-wasm32 libclang-rt-16-dev-wasm32).
# Il programma è un modulo WebAssembly, codicicorsi.wasm, che un runtime WASI esegue
# (wasmtime, wasmer, node:wasi) e che la pagina web esegue nel browser.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}) # Platform/WASI.cmake
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Le opzioni che WASI chiede a ogni compilazione stanno in CMakeLists.txt, come
# opzioni dei bersagli: così restano anche con i CMAKE_CXX_FLAGS di chi compila.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
