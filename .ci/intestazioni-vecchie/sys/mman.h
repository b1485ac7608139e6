/* Le intestazioni di una libreria C che non conosce ancora i consigli di memoria
   di Linux più recenti (glibc prima della 2.35, musl, macOS, i BSD). */
#include_next <sys/mman.h>
#undef MADV_HUGEPAGE
#undef MADV_POPULATE_WRITE
