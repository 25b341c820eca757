#pragma once

// How the process keeps the memory that its work frees: set once at start, before
// any thread is started, by every program (the window program, the command line and
// the benchmarks that measure them); and how much of it the process holds.

#include <cstddef>

namespace miramo::platform {

// The C library's allocator gives freed memory back to the system soon: blocks of a
// megabyte or more are mapped apart and unmapped when freed (the allocator would
// otherwise raise that bound to the largest block freed so far and keep tens of
// megabytes of a finished search or ranking in its heaps), and a free stretch of
// 4 MB at a heap's top is returned at once. Does nothing where the allocator has no
// such settings.
void KeepFreedMemoryLow();

// Gives back to the system, now, the memory that the process freed but its allocator
// kept in its heaps (those of every thread, between the blocks still in use too): for
// the end of a large piece of work of many small blocks. Does nothing where the
// allocator cannot.
void ReturnFreedMemory();

// Returns the process's resident memory in bytes (0 where it cannot be read).
std::size_t ResidentBytes();

}  // namespace miramo::platform
