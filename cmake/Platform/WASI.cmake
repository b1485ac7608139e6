# WASI per CMake 3.25, che non lo conosce: solo programmi collegati staticamente,
# moduli .wasm (cmake/wasi.cmake).
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
