// A standard-library allocator that takes its memory from the memory manager
// under one fixed label, for the standard and sparsehash containers that
// engine code keeps (sparsehash wants the older allocator interface too:
// rebind and the pointer and size types spelled out).
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <new>

template<class T, MemLabel Label>
struct LabelAllocator
{
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    template<class U>
    struct rebind
    {
        typedef LabelAllocator<U, Label> other;
    };

    LabelAllocator() = default;
    template<class U>
    LabelAllocator(const LabelAllocator<U, Label>&)
    {
    }

    // Fails (the memory manager's out-of-memory report) rather than answer
    // null: the containers cannot take a null block.
    pointer allocate(size_type count)
    {
        const size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<pointer>(MemoryAllocate(count * sizeof(T), align, Label, kAllocateOptionNone, __FILE__, __LINE__));
    }
    void deallocate(pointer memory, size_type) { MemoryFree(memory, Label); }
    size_type max_size() const { return static_cast<size_type>(-1) / sizeof(T); }
    void construct(pointer at, const T& value) { new (at) T(value); }
    void destroy(pointer at) { at->~T(); }
    pointer address(reference value) const { return &value; }
    const_pointer address(const_reference value) const { return &value; }

    template<class U>
    bool operator==(const LabelAllocator<U, Label>&) const
    {
        return true;
    }
    template<class U>
    bool operator!=(const LabelAllocator<U, Label>&) const
    {
        return false;
    }
};
