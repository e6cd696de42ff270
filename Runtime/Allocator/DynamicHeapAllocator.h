// A general-purpose heap made of pools, each managed by a TLSF heap, with
// requests too large for a pool served straight from the low-level allocator.
// The memory manager uses one as its fallback allocator ("ALLOC_FALLBACK"):
// it serves everything before the label routing exists and after it is torn
// down, so it must work from the very first allocation of the process. Its
// memory (pools, large blocks and their records) comes straight from
// LLAllocator, beneath the label routing; it takes no label of its own.
#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/Mutex.h"

#include <cstddef>
#include <cstdint>

struct TLSFHeap;

template <class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // poolSize: the size of each pool taken from LLAllocator (halved while the
    // system refuses it). Requests whose rounded size is below splitSize use
    // the small-request pools, the others the large-request pools (0: one
    // list). threadSafe: every operation holds the allocator's recursive mutex.
    // name must outlive the allocator. Nothing is allocated until the first
    // request.
    DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool threadSafe, const char* name);
    // Frees every pool. Large blocks are left to the system, because the
    // fallback allocator is torn down only when the process ends and blocks
    // from it may still be in use.
    ~DynamicHeapAllocator() override;

    // size bytes aligned to align (a positive power of two; the memory manager
    // passes multiples of 16). Null when the memory cannot be had, when the
    // size overflows ("Size overflow in allocator.") or when the alignment is
    // not a positive power of two (logged). Any thread when thread-safe.
    void* Allocate(size_t size, int align) override;
    // Resizes ptr, keeping min(old, new) bytes. Null ptr allocates; size 0
    // frees and returns null. On failure returns null and ptr stays valid and
    // unchanged. Any thread when thread-safe.
    void* Reallocate(void* ptr, size_t size, int align) override;
    // Frees ptr; null and pointers this allocator does not own are ignored.
    void Deallocate(void* ptr) override;
    // Frees ptr when it lies in one of the pools or is a large block; answers
    // whether it did (null answers true).
    bool TryDeallocate(void* ptr) override;
    // True for any address inside a pool and for the pointer of a large block.
    // Locks when thread-safe or when called off the main thread.
    bool Contains(const void* ptr) const override;
    // The usable size of a block of this allocator (the TLSF block size in a
    // pool, the requested size of a large block); 0 for other pointers.
    size_t GetPtrSize(const void* ptr) const override;
    // Checks every pool's TLSF heap and walks its blocks; false (and an error
    // in the log) when a pool's heap is damaged.
    bool CheckIntegrity() override;

    // The number of pools alive in both lists (for tests and the overview).
    size_t GetPoolCount() const;

private:
    struct PoolElement
    {
        PoolElement* prev;
        PoolElement* next;
        TLSFHeap* tlsfPool;
        char* memory;
        size_t size;
        uint32_t allocationCount;
    };

    // Doubly linked; the head is the most recently used pool.
    struct PoolList
    {
        PoolElement* head;
        PoolElement* tail;
    };

    struct LargeAllocations
    {
        LargeAllocations* next;
        char* allocation;
        void* returnedPtr;
        size_t allocationSize;
        size_t size;
    };

    void Lock() const;
    void Unlock() const;
    void* AllocateLocked(size_t size, size_t align);
    void* AllocateFromPool(PoolElement* pool, size_t size, size_t align);
    PoolElement* CreatePool(PoolList& list, size_t size);
    void ReleasePool(PoolList& list, PoolElement* pool);
    void* AllocateLarge(size_t size, size_t align);
    bool TryDeallocateLocked(void* ptr);
    // The pool whose memory holds ptr and the list it is in, or null.
    PoolElement* FindPoolContaining(const void* ptr, PoolList** list) const;
    // The large block returned as ptr and the record before it, or null.
    LargeAllocations* FindLargeAllocation(const void* ptr, LargeAllocations** before) const;
    bool NeedsQueryLock() const;

    static void Unlink(PoolList& list, PoolElement* pool);
    static void PushFront(PoolList& list, PoolElement* pool);

    size_t m_PoolSize;
    size_t m_SplitSize;
    PoolList m_SmallTLSFPools;
    PoolList m_LargeTLSFPools;
    LargeAllocations* m_FirstLargeAllocation;
    mutable Mutex m_DHAMutex;
    bool m_UseLocking;
};

struct LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
