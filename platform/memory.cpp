#include "memory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace miramo::platform {

namespace {
constexpr int kMapApartBytes = 1024 * 1024;
constexpr int kReturnTopBytes = 4 * 1024 * 1024;
}  // namespace

void KeepFreedMemoryLow() {
#if defined(__GLIBC__)
    // Either setting fixes both bounds, so that neither moves with what was freed.
    mallopt(M_MMAP_THRESHOLD, kMapApartBytes);
    mallopt(M_TRIM_THRESHOLD, kReturnTopBytes);
#endif
}

}  // namespace miramo::platform
