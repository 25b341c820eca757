// The allocator's settings that the program makes at start: memory that work frees
// goes back to the system instead of staying with the process.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "memory.h"

namespace {

// Returns the resident bytes of the process (the second field of statm), or 0.
std::size_t Resident() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Where each block goes while it is in use, so that no allocation is left out.
char* volatile gBlock = nullptr;

// Allocates bytes, writes every page of them and returns the block.
char* Touched(std::size_t bytes) {
    gBlock = static_cast<char*>(std::malloc(bytes));
    if (gBlock != nullptr) {
        std::memset(gBlock, 1, bytes);
    }
    return gBlock;
}

constexpr std::size_t kMb = 1024 * 1024;

// A large block freed first would, without the settings, make the allocator keep blocks
// up to its size in its heap; a block of a few megabytes freed after it must still leave.
TEST(KeepFreedMemoryLow, ABlockOfAFewMegabytesLeavesWhenFreed) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the settings are those of the GNU C library's allocator";
#endif
    if (Resident() == 0) {
        GTEST_SKIP() << "no /proc/self/statm";
    }
    miramo::platform::KeepFreedMemoryLow();
    for (const std::size_t first : {32 * kMb, 24 * kMb}) {
        char* big = Touched(first);
        ASSERT_NE(big, nullptr);
        std::free(big);
    }
    char* block = Touched(8 * kMb);
    ASSERT_NE(block, nullptr);
    const std::size_t inUse = Resident();
    std::free(block);
    const std::size_t after = Resident();
    EXPECT_LT(after + 6 * kMb, inUse) << "in use " << inUse << ", after free " << after;
}

}  // namespace
