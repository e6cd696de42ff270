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
        memset(block, 0xAA, gap);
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
    m_BookKeepingMemoryUsage = m_Bitmap.GetOverheadSize();
}

template <class LLAllocator>
DorodDefaultAllocator<LLAllocator>::~DorodDefaultAllocator()
{
}

template <class LLAllocator>
bool DorodDefaultAllocator<LLAllocator>::Owns(const void* ptr) const
{
    ScopedMutexLock lock(m_Mutex);
    return m_Bitmap.Contains(ptr);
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

    bool recorded;
    {
        ScopedMutexLock lock(m_Mutex);
        size_t overheadBefore = m_Bitmap.GetOverheadSize();
        recorded = m_Bitmap.Register(ptr);
        if (recorded)
        {
            m_BookKeepingMemoryUsage += m_Bitmap.GetOverheadSize() - overheadBefore;
            m_TotalReservedBytes += size + kBlockOverhead;
            RegisterAllocationData(size, kBlockOverhead);
        }
    }
    if (recorded)
        return ptr;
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
    size_t size;
    size_t gap;
    {
        ScopedMutexLock lock(m_Mutex);
        size_t overheadBefore = m_Bitmap.GetOverheadSize();
        if (!m_Bitmap.Unregister(ptr))
            return false;
        m_BookKeepingMemoryUsage -= overheadBefore - m_Bitmap.GetOverheadSize();
        size = DorodDefaultAllocatorDetail::HeaderSize(ptr);
        gap = DorodDefaultAllocatorDetail::HeaderGap(ptr);
        m_TotalReservedBytes -= size + kBlockOverhead;
        RegisterDeallocationData(size, kBlockOverhead);
    }
    LLAllocator::Free(static_cast<char*>(ptr) - 8 - gap, size + gap + 8);
    return true;
}

template <class LLAllocator>
void* DorodDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    size_t total;
    if (!DorodDefaultAllocatorDetail::SystemSizeFor(size, align, total))
        return nullptr;

    if (!Owns(ptr))
    {
        LogForeignPointer(ptr, "Reallocate");
        return nullptr;
    }
    // The lock is held across the system call: the old address becomes free
    // inside realloc, and another thread's new block there must not be
    // recorded before this block's old record is gone.
    ScopedMutexLock lock(m_Mutex);
    if (!m_Bitmap.Contains(ptr))
        return nullptr; // freed by another thread meanwhile
    // With a node of each level in reserve, recording the moved block
    // cannot fail for want of memory once the system has moved it.
    if (!m_Bitmap.Reserve())
        return nullptr;

    size_t oldSize = DorodDefaultAllocatorDetail::HeaderSize(ptr);
    size_t oldGap = DorodDefaultAllocatorDetail::HeaderGap(ptr);
    void* oldBlock = static_cast<char*>(ptr) - 8 - oldGap;
    // The system keeps the block's first bytes only: they must still hold
    // the payload at its old place, which a larger old alignment put
    // further in than the new one needs.
    size_t kept = oldGap + 8 + (oldSize < size ? oldSize : size);
    if (kept > total)
        total = kept;
    void* block = LLAllocator::Realloc(oldBlock, total, oldSize + oldGap + 8);
    if (block == nullptr)
        return nullptr;

    size_t overheadBefore = m_Bitmap.GetOverheadSize();
    m_Bitmap.Unregister(ptr);
    m_TotalReservedBytes -= oldSize + kBlockOverhead;
    RegisterDeallocationData(oldSize, kBlockOverhead);

    size_t gap = DorodDefaultAllocatorDetail::GapFor(block, align);
    if (gap != oldGap)
    {
        char* base = static_cast<char*>(block);
        memmove(base + gap + 8, base + oldGap + 8, oldSize < size ? oldSize : size);
    }
    void* result = DorodDefaultAllocatorDetail::WriteHeader(block, gap, size);
    if (!m_Bitmap.Register(result))
    {
        // Only an address outside the user address space gets here, which
        // this platform's heap never returns.
        m_BookKeepingMemoryUsage -= overheadBefore - m_Bitmap.GetOverheadSize();
        LLAllocator::Free(block, total);
        return nullptr;
    }
    m_BookKeepingMemoryUsage += m_Bitmap.GetOverheadSize();
    m_BookKeepingMemoryUsage -= overheadBefore;
    m_TotalReservedBytes += size + kBlockOverhead;
    RegisterAllocationData(size, kBlockOverhead);
    return result;
}

template <class LLAllocator>
bool DorodDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    return Owns(ptr);
}

template <class LLAllocator>
size_t DorodDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    if (!Owns(ptr))
        return 0;
    return DorodDefaultAllocatorDetail::HeaderSize(ptr);
}
