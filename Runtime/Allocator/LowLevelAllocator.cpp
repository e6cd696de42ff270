/*
 * Hands out zeroed blocks from the C library's heap, testing the product first so that a wrapped
 * size never yields too small a block.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"

#include "Runtime/Utilities/Log.h"

#include <cstdlib>
#include <cstring>

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
    {
        LogStringToConsole("Overflow in memory allocator.", 0, __FILE__, 824, kLogModeErrorWithPlace, 0, 0, nullptr);
        return nullptr;
    }
    void* p = malloc(total);
    if (p != nullptr)
        memset(p, 0, total);
    return p;
}
