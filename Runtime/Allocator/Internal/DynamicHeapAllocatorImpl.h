// The member definitions of DynamicHeapAllocator. DynamicHeapAllocator.cpp
// instantiates them for LowLevelAllocator; the allocator's tests instantiate
// them once more over a low-level allocator that refuses on demand, to reach
// the paths where the system has no memory.
#pragma once

#include "Runtime/Allocator/DynamicHeapAllocator.h"

#include "Platform/TLSF/TLSF.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

namespace DynamicHeapAllocatorDetail
{
// The block header shared with the default allocator: the 64-bit word before
// the pointer holds size * 2 + gap flag; with the flag set, the 32-bit word
// before that holds the gap between the system block and the header.
inline uint64_t& HeaderWord(void* ptr) { return *reinterpret_cast<uint64_t*>(static_cast<char*>(ptr) - 8); }
inline uint64_t HeaderWord(const void* ptr) { return *reinterpret_cast<const uint64_t*>(static_cast<const char*>(ptr) - 8); }
inline size_t HeaderSize(const void* ptr) { return static_cast<size_t>(HeaderWord(ptr) >> 1); }

inline bool IsPositivePowerOfTwo(int align) { return align > 0 && (align & (align - 1)) == 0; }

inline int FloorLog2(size_t value) { return 63 - __builtin_clzll(value); }

// The size step 2 of Allocate works with: size rounded up to the alignment
// and, above 32 bytes, to the TLSF class it falls in. False when that
// rounding does not fit in 64 bits.
inline bool RoundToSizeClass(size_t size, size_t align, size_t& rounded)
{
    if (__builtin_add_overflow(size, align - 1, &rounded))
        return false;
    rounded &= ~(align - 1);
    if (rounded > 32)
    {
        size_t granule = size_t(1) << (FloorLog2(rounded) - 5);
        if (__builtin_add_overflow(rounded, granule - 1, &rounded))
            return false;
        rounded &= ~(granule - 1);
    }
    return true;
}

inline void LogSizeOverflow()
{
    LogStringToConsole("Size overflow in allocator.", 0, __FILE__, 95, kLogModeErrorWithPlace, 0, 0, nullptr);
}

inline void LogBadAlignment(const char* allocatorName, int align)
{
    char message[160];
    snprintf(message, sizeof(message), "Allocator %s: alignment %d is not a positive power of two.", allocatorName,
             align);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
}
}

template <class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool threadSafe,
                                                        const char* name)
    : BaseAllocator(name),
      m_PoolSize(poolSize),
      m_SplitSize(splitSize),
      m_SmallTLSFPools{nullptr, nullptr},
      m_LargeTLSFPools{nullptr, nullptr},
      m_FirstLargeAllocation(nullptr),
      m_UseLocking(threadSafe)
{
}

template <class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    ScopedMutexLock lock(m_DHAMutex);
    for (PoolList* list : {&m_SmallTLSFPools, &m_LargeTLSFPools})
    {
        PoolElement* pool = list->head;
        while (pool != nullptr)
        {
            PoolElement* next = pool->next;
            tlsf_destroy(pool->tlsfPool);
            LLAllocator::Free(pool->memory, pool->size);
            LLAllocator::Free(pool, sizeof(PoolElement));
            pool = next;
        }
        list->head = list->tail = nullptr;
    }
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Lock() const
{
    if (m_UseLocking)
        m_DHAMutex.Lock();
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlock() const
{
    if (m_UseLocking)
        m_DHAMutex.Unlock();
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::NeedsQueryLock() const
{
    // The owner search of the memory manager asks from any thread; the main
    // thread of a single-threaded allocator is the only one that may skip it.
    return m_UseLocking || !Thread::CurrentThreadIsMainThread();
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(PoolList& list, PoolElement* pool)
{
    if (pool->prev != nullptr)
        pool->prev->next = pool->next;
    else
        list.head = pool->next;
    if (pool->next != nullptr)
        pool->next->prev = pool->prev;
    else
        list.tail = pool->prev;
    pool->prev = pool->next = nullptr;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::PushFront(PoolList& list, PoolElement* pool)
{
    pool->prev = nullptr;
    pool->next = list.head;
    if (list.head != nullptr)
        list.head->prev = pool;
    else
        list.tail = pool;
    list.head = pool;
}

template <class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement*
DynamicHeapAllocator<LLAllocator>::FindPoolContaining(const void* ptr, PoolList** list) const
{
    const char* address = static_cast<const char*>(ptr);
    for (const PoolList* candidates : {&m_SmallTLSFPools, &m_LargeTLSFPools})
    {
        for (PoolElement* pool = candidates->head; pool != nullptr; pool = pool->next)
        {
            if (address >= pool->memory && address < pool->memory + pool->size)
            {
                if (list != nullptr)
                    *list = const_cast<PoolList*>(candidates);
                return pool;
            }
        }
    }
    return nullptr;
}

template <class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::LargeAllocations*
DynamicHeapAllocator<LLAllocator>::FindLargeAllocation(const void* ptr, LargeAllocations** before) const
{
    LargeAllocations* previous = nullptr;
    for (LargeAllocations* large = m_FirstLargeAllocation; large != nullptr; large = large->next)
    {
        if (large->returnedPtr == ptr)
        {
            if (before != nullptr)
                *before = previous;
            return large;
        }
        previous = large;
    }
    return nullptr;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromPool(PoolElement* pool, size_t size, size_t align)
{
    return tlsf_memalign(pool->tlsfPool, align, size);
}

template <class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolElement*
DynamicHeapAllocator<LLAllocator>::CreatePool(PoolList& list, size_t size)
{
    // Halve while the system refuses, as long as a pool would still be more
    // than twice the request.
    size_t poolSize = m_PoolSize;
    char* memory = nullptr;
    for (;;)
    {
        memory = static_cast<char*>(LLAllocator::Malloc(poolSize));
        if (memory != nullptr)
            break;
        poolSize /= 2;
        if (poolSize == 0 || size > (poolSize - 1) / 2)
            return nullptr;
    }

    // A pool too small for a TLSF heap, or no room for its record, is given
    // back at once rather than kept without a heap.
    TLSFHeap* heap = tlsf_create(memory, poolSize);
    PoolElement* pool = heap != nullptr ? static_cast<PoolElement*>(LLAllocator::Malloc(sizeof(PoolElement))) : nullptr;
    if (pool == nullptr)
    {
        LLAllocator::Free(memory, poolSize);
        return nullptr;
    }
    m_TotalReservedBytes += poolSize;
    pool->tlsfPool = heap;
    pool->memory = memory;
    pool->size = poolSize;
    pool->allocationCount = 0;
    PushFront(list, pool);
    return pool;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::ReleasePool(PoolList& list, PoolElement* pool)
{
    Unlink(list, pool);
    tlsf_destroy(pool->tlsfPool);
    LLAllocator::Free(pool->memory, pool->size);
    m_TotalReservedBytes -= pool->size;
    LLAllocator::Free(pool, sizeof(PoolElement));
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLarge(size_t size, size_t align)
{
    size_t total;
    if (__builtin_add_overflow(size, align + 7, &total))
    {
        DynamicHeapAllocatorDetail::LogSizeOverflow();
        return nullptr;
    }

    char* block = nullptr;
    for (int attempt = 1; attempt <= 5; ++attempt)
    {
        block = static_cast<char*>(LLAllocator::Malloc(total));
        if (block != nullptr)
            break;
        if (attempt == 5)
        {
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                          (unsigned long long)size);
            return nullptr;
        }
        ConsolePrintf("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n",
                      attempt, (unsigned long long)size);
        Thread::Sleep(attempt * 0.05);
    }

    LargeAllocations* record = static_cast<LargeAllocations*>(LLAllocator::Malloc(sizeof(LargeAllocations)));
    if (record == nullptr)
    {
        LLAllocator::Free(block, total);
        ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n",
                      (unsigned long long)size);
        return nullptr;
    }

    // The gap puts block + gap + 8 on the alignment.
    size_t gap = (align - 1) & (size_t(0) - 8 - reinterpret_cast<uintptr_t>(block));
    char* ptr = block + gap + 8;
    if (gap != 0)
    {
        memset(block, 0xAA, gap);
        *reinterpret_cast<uint32_t*>(ptr - 12) = static_cast<uint32_t>(gap);
    }
    DynamicHeapAllocatorDetail::HeaderWord(ptr) = static_cast<uint64_t>(size) * 2 + (gap != 0 ? 1 : 0);

    record->allocation = block;
    record->returnedPtr = ptr;
    record->allocationSize = total;
    record->size = size;
    record->next = m_FirstLargeAllocation;
    m_FirstLargeAllocation = record;

    m_TotalReservedBytes += size;
    m_TotalRequestedBytes += size;
    m_BookKeepingMemoryUsage += total - size;
    if (m_TotalRequestedBytes > m_PeakRequestedBytes)
        m_PeakRequestedBytes = m_TotalRequestedBytes;
    return ptr;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateLocked(size_t size, size_t align)
{
    size_t rounded;
    if (!DynamicHeapAllocatorDetail::RoundToSizeClass(size, align, rounded))
    {
        DynamicHeapAllocatorDetail::LogSizeOverflow();
        return nullptr;
    }
    PoolList& list = rounded < m_SplitSize ? m_SmallTLSFPools : m_LargeTLSFPools;

    void* ptr = nullptr;
    if (size < m_PoolSize && list.head != nullptr)
        ptr = AllocateFromPool(list.head, size, align);
    if (ptr == nullptr && size < m_PoolSize / 4)
    {
        // The head was just tried; the others from the least recently used.
        for (PoolElement* pool = list.tail; pool != nullptr && pool != list.head; pool = pool->prev)
        {
            ptr = AllocateFromPool(pool, size, align);
            if (ptr != nullptr)
            {
                Unlink(list, pool);
                PushFront(list, pool);
                break;
            }
        }
    }
    if (ptr == nullptr && m_PoolSize != 0 && size <= (m_PoolSize - 1) / 2)
    {
        if (PoolElement* pool = CreatePool(list, size))
        {
            ptr = AllocateFromPool(pool, size, align);
            // A fresh pool that cannot serve (a halved pool with its control
            // data, or an alignment near the pool size) would stay empty and
            // be created again by the next such request; give it back.
            if (ptr == nullptr)
                ReleasePool(list, pool);
        }
    }

    if (ptr != nullptr)
    {
        list.head->allocationCount++;
        m_TotalRequestedBytes += tlsf_block_size(ptr);
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
    }
    else
    {
        ptr = AllocateLarge(size, align);
        if (ptr == nullptr)
            return nullptr;
    }
    m_NumAllocations++;
    return ptr;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    if (!DynamicHeapAllocatorDetail::IsPositivePowerOfTwo(align))
    {
        DynamicHeapAllocatorDetail::LogBadAlignment(m_Name, align);
        return nullptr;
    }
    Lock();
    void* ptr = AllocateLocked(size, static_cast<size_t>(align));
    Unlock();
    return ptr;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::TryDeallocateLocked(void* ptr)
{
    PoolList* list = nullptr;
    if (PoolElement* pool = FindPoolContaining(ptr, &list))
    {
        m_TotalRequestedBytes -= tlsf_block_size(ptr);
        m_NumAllocations--;
        pool->allocationCount--;
        tlsf_free(pool->tlsfPool, ptr);
        // An empty pool goes back to the system at once.
        if (pool->allocationCount == 0)
            ReleasePool(*list, pool);
        return true;
    }

    LargeAllocations* before = nullptr;
    if (LargeAllocations* large = FindLargeAllocation(ptr, &before))
    {
        m_TotalRequestedBytes -= large->size;
        m_BookKeepingMemoryUsage -= large->allocationSize - large->size;
        m_NumAllocations--;
        if (before != nullptr)
            before->next = large->next;
        else
            m_FirstLargeAllocation = large->next;
        m_TotalReservedBytes -= large->size;
        LLAllocator::Free(large->allocation, large->allocationSize);
        LLAllocator::Free(large, sizeof(LargeAllocations));
        return true;
    }
    return false;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    Lock();
    bool owned = TryDeallocateLocked(ptr);
    Unlock();
    return owned;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (TryDeallocate(ptr))
        return;
    char message[160];
    snprintf(message, sizeof(message), "Allocator %s: cannot free %p, it is not a block of this allocator.", m_Name,
             ptr);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (size == 0)
    {
        Deallocate(ptr);
        return nullptr;
    }
    if (!DynamicHeapAllocatorDetail::IsPositivePowerOfTwo(align))
    {
        DynamicHeapAllocatorDetail::LogBadAlignment(m_Name, align);
        return nullptr;
    }

    Lock();
    size_t oldSize;
    if (PoolElement* pool = FindPoolContaining(ptr, nullptr))
    {
        oldSize = tlsf_block_size(ptr);
        if (void* resized = tlsf_realloc(pool->tlsfPool, ptr, static_cast<size_t>(align), size))
        {
            // The peak is taken while both sizes count.
            m_TotalRequestedBytes += tlsf_block_size(resized);
            if (m_TotalRequestedBytes > m_PeakRequestedBytes)
                m_PeakRequestedBytes = m_TotalRequestedBytes;
            m_TotalRequestedBytes -= oldSize;
            Unlock();
            return resized;
        }
    }
    else
    {
        // A large block, or a block of the default allocator that reached
        // this allocator after the routing was torn down: both carry the
        // shared header.
        oldSize = DynamicHeapAllocatorDetail::HeaderSize(ptr);
    }

    void* moved = AllocateLocked(size, static_cast<size_t>(align));
    if (moved != nullptr)
    {
        memcpy(moved, ptr, size < oldSize ? size : oldSize);
        TryDeallocateLocked(ptr);
    }
    Unlock();
    return moved;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* ptr) const
{
    bool locked = NeedsQueryLock();
    if (locked)
        m_DHAMutex.Lock();
    bool owned = FindPoolContaining(ptr, nullptr) != nullptr || FindLargeAllocation(ptr, nullptr) != nullptr;
    if (locked)
        m_DHAMutex.Unlock();
    return owned;
}

template <class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    bool locked = NeedsQueryLock();
    if (locked)
        m_DHAMutex.Lock();
    size_t size = 0;
    if (FindPoolContaining(ptr, nullptr) != nullptr)
        size = tlsf_block_size(ptr);
    else if (FindLargeAllocation(ptr, nullptr) != nullptr)
        size = DynamicHeapAllocatorDetail::HeaderSize(ptr);
    if (locked)
        m_DHAMutex.Unlock();
    return size;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    ScopedMutexLock lock(m_DHAMutex);
    bool intact = true;
    for (const PoolList* list : {&m_SmallTLSFPools, &m_LargeTLSFPools})
    {
        for (const PoolElement* pool = list->head; pool != nullptr; pool = pool->next)
        {
            int faults = tlsf_check(pool->tlsfPool);
            bool walked = tlsf_walk(pool->tlsfPool, nullptr, nullptr);
            if (faults == 0 && walked)
                continue;
            intact = false;
            char message[200];
            snprintf(message, sizeof(message), "Allocator %s: the heap of the pool at %p is damaged (%d faults found).",
                     m_Name, static_cast<const void*>(pool->memory), faults);
            LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
        }
    }
    return intact;
}

template <class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPoolCount() const
{
    bool locked = NeedsQueryLock();
    if (locked)
        m_DHAMutex.Lock();
    size_t count = 0;
    for (const PoolList* list : {&m_SmallTLSFPools, &m_LargeTLSFPools})
        for (const PoolElement* pool = list->head; pool != nullptr; pool = pool->next)
            ++count;
    if (locked)
        m_DHAMutex.Unlock();
    return count;
}
