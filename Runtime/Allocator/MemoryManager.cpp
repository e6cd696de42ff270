// Interim memory manager: the system heap behind the final interface, until
// the labelled routing and its allocators replace it.
#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* MemoryAllocate(size_t size, size_t align, MemLabel, int, const char*, int)
{
    if (size == 0)
        size = 1;
    align = ((align - 1) | 15) + 1;
    void* ptr = nullptr;
    if (posix_memalign(&ptr, align, size) != 0)
        return nullptr;
    return ptr;
}

void* MemoryAllocateAligned(size_t size, MemLabel label, size_t align, const char* file, int line)
{
    return MemoryAllocate(size, align, label, kAllocateOptionNone, file, line);
}

void MemoryFree(void* ptr, MemLabel) { free(ptr); }
void MemoryFreeNoThrow(void* ptr, MemLabel) noexcept { free(ptr); }

void* MemoryReallocate(void* ptr, size_t size, size_t align, MemLabel label, int options, const char* file, int line)
{
    if (ptr == nullptr)
        return MemoryAllocate(size, align, label, options, file, line);
    if (size == 0)
    {
        free(ptr);
        return nullptr;
    }
    void* result = MemoryAllocate(size, align, label, options, file, line);
    if (result == nullptr)
        return nullptr;
    size_t old = malloc_usable_size(ptr);
    memcpy(result, ptr, old < size ? old : size);
    free(ptr);
    return result;
}

const char* GetMemLabelName(MemLabel label) { return label >= kMemLabelCount || label < 0 ? "Custom" : "Label"; }
