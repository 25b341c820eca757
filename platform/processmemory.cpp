#include "processmemory.h"

#include <unistd.h>

#include <cstdio>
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

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::size_t ResidentBytes() {
    // The second field of statm: resident pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    if (read != 2) {
        return 0;
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace miramo::platform
