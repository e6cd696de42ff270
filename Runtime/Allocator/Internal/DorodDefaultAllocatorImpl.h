// The member definitions of DorodDefaultAllocator. DorodDefaultAllocator.cpp
// instantiates them for LowLevelAllocator; the tests instantiate them again
// over low-level allocators that refuse, or that place blocks where the tests
// choose, to reach the paths the system heap seldom takes.
#pragma once

#include "Runtime/Allocator/DorodDefaultAllocator.h"

#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

namespace DorodDefaultAllocatorDetail
{
// The header word before the pointer: size * 2 + gap flag.
inline uint64_t& HeaderWord(void* ptr)
{
    return *reinterpret_cast<uint64_t*>(static_cast<char*>(ptr) - 8);
}

inline size_t HeaderSize(const void* ptr)
{
    return static_cast<size_t>(*reinterpret_cast<const uint64_t*>(static_cast<const char*>(ptr) - 8) >> 1);
}

inline size_t HeaderGap(const void* ptr)
{
    uint64_t word = *reinterpret_cast<const uint64_t*>(static_cast<const char*>(ptr) - 8);
    if ((word & 1) == 0)
        return 0;
    return *reinterpret_cast<const uint32_t*>(static_cast<const char*>(ptr) - 12);
}

// The gap that puts block + gap + 8 on the alignment.
inline size_t GapFor(const void* block, int align)
{
    return (static_cast<size_t>(align) - 1) & (static_cast<uintptr_t>(0) - 8 - reinterpret_cast<uintptr_t>(block));
}

// Writes the header (and the gap's filling and length) for a block whose
// payload starts at block + gap + 8; returns the payload pointer.
inline void* WriteHeader(void* block, size_t gap, size_t size)
{
    char* ptr = static_cast<char*>(block) + gap + 8;
    if (gap != 0)
    {
        // A system heap with 16-byte blocks makes every 16-aligned request
        // take this 8-byte gap: one store instead of a call.
        if (gap == 8)
        {
            const uint64_t fill = 0xAAAAAAAAAAAAAAAAull;
            memcpy(block, &fill, 8);
        }
        else
        {
            memset(block, 0xAA, gap);
        }
        *reinterpret_cast<uint32_t*>(ptr - 12) = static_cast<uint32_t>(gap);
    }
    HeaderWord(ptr) = static_cast<uint64_t>(size) * 2 + (gap != 0 ? 1 : 0);
    return ptr;
}

inline bool SystemSizeFor(size_t size, int align, size_t& total)
{
    if (align <= 0)
        return false;
    return !__builtin_add_overflow(size, static_cast<size_t>(align) + 7, &total);
}
}

template <class LLAllocator>
DorodDefaultAllocator<LLAllocator>::DorodDefaultAllocator(const char* name)
    : BaseAllocator(name)
{
}

template <class LLAllocator>
DorodDefaultAllocator<LLAllocator>::~DorodDefaultAllocator()
{
}

template <class LLAllocator>
void DorodDefaultAllocator<LLAllocator>::CountAllocation(size_t size)
{
    uint64_t allocated = m_Allocated.fetch_add(size, std::memory_order_relaxed) + size;
    uint64_t peak = m_Peak.load(std::memory_order_relaxed);
    while (allocated > peak && !m_Peak.compare_exchange_weak(peak, allocated, std::memory_order_relaxed))
    {
    }
}

template <class LLAllocator>
void DorodDefaultAllocator<LLAllocator>::CountDeallocation(size_t size)
{
    m_Allocated.fetch_sub(size, std::memory_order_relaxed);
}

template <class LLAllocator>
size_t DorodDefaultAllocator<LLAllocator>::GetAllocatedMemorySize() const
{
    return m_Allocated.load(std::memory_order_relaxed);
}

template <class LLAllocator>
size_t DorodDefaultAllocator<LLAllocator>::GetReservedMemorySize() const
{
    return m_Allocated.load(std::memory_order_relaxed) + m_Bitmap.GetCount() * kBlockOverhead;
}

template <class LLAllocator>
size_t DorodDefaultAllocator<LLAllocator>::GetPeakAllocatedMemorySize() const
{
    return m_Peak.load(std::memory_order_relaxed);
}

template <class LLAllocator>
size_t DorodDefaultAllocator<LLAllocator>::GetOverheadSize() const
{
    return m_Bitmap.GetOverheadSize() + m_Bitmap.GetCount() * kBlockOverhead;
}

template <class LLAllocator>
uint32_t DorodDefaultAllocator<LLAllocator>::GetNumberOfAllocations() const
{
    // Every live block is recorded exactly once.
    return static_cast<uint32_t>(m_Bitmap.GetCount());
}

template <class LLAllocator>
void DorodDefaultAllocator<LLAllocator>::LogForeignPointer(const void* ptr, const char* operation) const
{
    char message[200];
    snprintf(message, sizeof(message), "%s: pointer %p was not allocated by allocator %s; it is left untouched.", operation, ptr,
             m_Name);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeErrorWithPlace, 0, 0, nullptr);
}

template <class LLAllocator>
void* DorodDefaultAllocator<LLAllocator>::Allocate(size_t size, int align)
{
    size_t total;
    if (!DorodDefaultAllocatorDetail::SystemSizeFor(size, align, total))
        return nullptr;
    void* block = LLAllocator::Malloc(total);
    if (block == nullptr)
        return nullptr;
    void* ptr = DorodDefaultAllocatorDetail::WriteHeader(block, DorodDefaultAllocatorDetail::GapFor(block, align), size);
    if (__builtin_expect(m_Bitmap.Register(ptr), 1))
    {
        CountAllocation(size);
        return ptr;
    }
    // An untracked block could never be freed correctly: refuse it.
    if (!AddressBitmap::IsTrackable(ptr))
        AddressBitmap::LogUntrackable(ptr);
    LLAllocator::Free(block, total);
    return nullptr;
}

template <class LLAllocator>
void DorodDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (!TryDeallocate(ptr))
        LogForeignPointer(ptr, "Deallocate");
}

template <class LLAllocator>
bool DorodDefaultAllocator<LLAllocator>::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    // Once the record is gone the block is this thread's alone: no other
    // free of the same pointer can get past this line.
    if (!m_Bitmap.Unregister(ptr))
        return false;
    size_t size = DorodDefaultAllocatorDetail::HeaderSize(ptr);
    size_t gap = DorodDefaultAllocatorDetail::HeaderGap(ptr);
    CountDeallocation(size);
    LLAllocator::Free(static_cast<char*>(ptr) - 8 - gap, size + gap + 8);
    return true;
}

template <class LLAllocator>
struct DorodDefaultAllocator<LLAllocator>::ReallocateContext
{
    void* ptr;
    size_t size;
    int align;
    size_t total;
    size_t oldSize;
    void* block;
};

// Runs while the bitmap holds the old block's record, so that another
// thread's new block at the old address cannot be recorded before it is gone.
template <class LLAllocator>
void* DorodDefaultAllocator<LLAllocator>::MoveBlock(void* context)
{
    ReallocateContext& c = *static_cast<ReallocateContext*>(context);
    size_t oldSize = DorodDefaultAllocatorDetail::HeaderSize(c.ptr);
    size_t oldGap = DorodDefaultAllocatorDetail::HeaderGap(c.ptr);
    void* oldBlock = static_cast<char*>(c.ptr) - 8 - oldGap;
    // The system keeps the block's first bytes only: they must still hold
    // the payload at its old place, which a larger old alignment put
    // further in than the new one needs.
    size_t kept = oldGap + 8 + (oldSize < c.size ? oldSize : c.size);
    if (kept > c.total)
        c.total = kept;
    void* block = LLAllocator::Realloc(oldBlock, c.total, oldSize + oldGap + 8);
    if (block == nullptr)
        return nullptr;
    size_t gap = DorodDefaultAllocatorDetail::GapFor(block, c.align);
    if (gap != oldGap)
    {
        char* base = static_cast<char*>(block);
        memmove(base + gap + 8, base + oldGap + 8, oldSize < c.size ? oldSize : c.size);
    }
    c.oldSize = oldSize;
    c.block = block;
    return DorodDefaultAllocatorDetail::WriteHeader(block, gap, c.size);
}

template <class LLAllocator>
void* DorodDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t total;
    if (!DorodDefaultAllocatorDetail::SystemSizeFor(size, align, total))
        return nullptr;

    ReallocateContext context = {ptr, size, align, total, 0, nullptr};
    void* result = nullptr;
    switch (m_Bitmap.Relocate(ptr, &MoveBlock, &context, result))
    {
    case AddressBitmap::kRelocated:
        CountDeallocation(context.oldSize);
        CountAllocation(size);
        return result;
    case AddressBitmap::kNotRecorded:
        LogForeignPointer(ptr, "Reallocate");
        return nullptr;
    case AddressBitmap::kNewUntrackable:
        // Only an address outside the user address space gets here, which
        // this platform's heap never returns: the block is refused.
        CountDeallocation(context.oldSize);
        LLAllocator::Free(context.block, context.total);
        return nullptr;
    case AddressBitmap::kNoNodes:
    case AddressBitmap::kMoveRefused:
        break;
    }
    return nullptr;
}

template <class LLAllocator>
bool DorodDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    return m_Bitmap.Contains(ptr);
}

template <class LLAllocator>
size_t DorodDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    if (!m_Bitmap.Contains(ptr))
        return 0;
    return DorodDefaultAllocatorDetail::HeaderSize(ptr);
}
