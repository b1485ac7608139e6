# Compilazione per Linux su un altro processore, con i compilatori incrociati di
# Debian (g++-<architettura>-linux-gnu): -DCODICICORSI_ARCHITETTURA=s390x (64 bit,
# big-endian), aarch64 o i686 (32 bit). I preset omonimi la scelgono.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CODICICORSI_ARCHITETTURA})
set(CMAKE_CXX_COMPILER ${CODICICORSI_ARCHITETTURA}-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CODICICORSI_ARCHITETTURA}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Le prove di compilazione rileggono questo file: anche lì serve l'architettura.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CODICICORSI_ARCHITETTURA)
