// Turns many related allocations (a header record and the arrays that hang off
// it) into one block under one label, so that one free releases them all.
// Lives on the caller's stack; not shared between threads.
#pragma once

#include "Runtime/Allocator/MemLabel.h"

#include <cstddef>
#include <cstdint>

class BatchAllocator
{
public:
    static constexpr int kMaxAllocationCount = 64;

    BatchAllocator() = default;

    // Records count elements of elementSize bytes aligned to alignment (a
    // power of two). With parent -1, target is the address of a pointer slot
    // of the caller's; with the index of an earlier entry as parent, target is
    // the byte offset of a pointer field inside that entry's part of the
    // block. A 65th entry, a parent that is not an earlier entry, a field that
    // does not lie inside its parent, a bad alignment or a size that overflows
    // is refused with an error and records nothing; answers whether it
    // recorded the entry.
    bool Allocate(void* target, int32_t parent, size_t elementSize, size_t count, size_t alignment);

    // The typed forms: a root slot, and a pointer field at fieldOffset inside
    // entry parent (usually 0, the header record).
    template <class T>
    bool AllocateRoot(T*& slot, size_t count = 1, size_t alignment = alignof(T))
    {
        return Allocate(&slot, -1, sizeof(T), count, alignment);
    }
    template <class T>
    bool AllocateField(size_t fieldOffset, int32_t parent, size_t count, size_t alignment = alignof(T))
    {
        return Allocate(reinterpret_cast<void*>(fieldOffset), parent, sizeof(T), count, alignment);
    }

    // Takes one block of the total size under label (aligned to the largest
    // alignment asked for) and points every recorded slot into it, in
    // recording order. Returns the block, which is freed with MemoryFree
    // under label, or null when the memory manager could not serve it (the
    // root slots are then set to null). Call once.
    void* Commit(MemLabel label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetAllocationCount() const { return m_AllocationCount; }
    size_t GetMaxAlignment() const { return m_MaxAlignment; }

private:
    struct Entry
    {
        // A pointer slot (root entries) or an offset inside the parent's part.
        uintptr_t target;
        int32_t parent;
        size_t offset;
        size_t size;
        size_t copyBytes;
    };

    size_t m_TotalSize = 0;
    size_t m_AllocationCount = 0;
    size_t m_MaxAlignment = 4;
    Entry m_Entries[kMaxAllocationCount];
};
