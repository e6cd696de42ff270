// The low-level allocator under the engine's heap allocators: the C library's
// heap, without labels or statistics.
#pragma once

#include <cstddef>
#include <cstdlib>

struct LowLevelAllocator
{
    // The three calls every block of the heap allocators makes are inline:
    // a wrapper call around each cost a call and a jump a block.
    // malloc: null when the system has no memory. Any thread.
    static void* Malloc(size_t size) { return malloc(size); }
    // realloc: null on failure, the old block then stays valid. oldSize is not
    // needed by the C library and is ignored. Any thread.
    static void* Realloc(void* p, size_t newSize, size_t oldSize) { return realloc(p, newSize); }
    // free; null does nothing. oldSize is ignored. Any thread.
    static void Free(void* p, size_t oldSize) { free(p); }
    // count * size bytes cleared to zero. When the product overflows 64 bits
    // it logs "Overflow in memory allocator." as an error and returns null.
    // Any thread.
    static void* Calloc(size_t count, size_t size);
};
