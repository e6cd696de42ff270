// A standard-library allocator that takes its memory from the memory manager
// under label 55 (File), for the containers of the file systems.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>

template <class T>
struct FileLabelAllocator
{
    typedef T value_type;

    FileLabelAllocator() = default;
    template <class U>
    FileLabelAllocator(const FileLabelAllocator<U>&)
    {
    }

    T* allocate(size_t count)
    {
        const size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<T*>(MemoryAllocate(count * sizeof(T), align, kMemFile, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(T* pointer, size_t) { MemoryFree(pointer, kMemFile); }

    template <class U>
    bool operator==(const FileLabelAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const FileLabelAllocator<U>&) const
    {
        return false;
    }
};
