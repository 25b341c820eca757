// The allocator's settings that the program makes at start: memory that work frees
// goes back to the system instead of staying with the process.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "processmemory.h"

namespace {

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
    if (miramo::platform::ResidentBytes() == 0) {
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
    const std::size_t inUse = miramo::platform::ResidentBytes();
    std::free(block);
    const std::size_t after = miramo::platform::ResidentBytes();
    EXPECT_LT(after + 6 * kMb, inUse) << "in use " << inUse << ", after free " << after;
}

// Many small blocks freed but the last, which holds the heap's top in place: the
// allocator keeps the freed ones until asked to give them back.
TEST(ReturnFreedMemory, SmallBlocksFreedBelowOneStillInUseLeave) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the allocator's heaps are those of the GNU C library";
#endif
    if (miramo::platform::ResidentBytes() == 0) {
        GTEST_SKIP() << "no /proc/self/statm";
    }
    miramo::platform::KeepFreedMemoryLow();
    constexpr std::size_t kBlocks = 24 * 1024;
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(Touched(1024));
        ASSERT_NE(blocks.back(), nullptr);
    }
    for (std::size_t i = 0; i + 1 < kBlocks; ++i) {
        std::free(blocks[i]);
    }
    const std::size_t freed = miramo::platform::ResidentBytes();
    miramo::platform::ReturnFreedMemory();
    const std::size_t returned = miramo::platform::ResidentBytes();
    EXPECT_LT(returned + 16 * kMb, freed) << "freed " << freed << ", returned " << returned;
    std::free(blocks.back());
}

}  // namespace
