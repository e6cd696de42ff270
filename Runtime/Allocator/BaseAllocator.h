// The interface of every engine allocator: allocate, reallocate, free, the
// ownership test, block sizes, statistics, and per-thread and per-frame upkeep.
// The memory manager reaches every allocator only through this interface.
#pragma once

#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    // name is shown in the memory overview of the out-of-memory report; it must
    // outlive the allocator (the system passes string literals).
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    // align is always a multiple of 16 when the memory manager calls.
    virtual void* Allocate(size_t size, int align) = 0;
    // Resizes ptr; on failure returns null and leaves the old block intact.
    virtual void* Reallocate(void* ptr, size_t size, int align) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees ptr when this allocator owns it; answers whether it did.
    virtual bool TryDeallocate(void* ptr);
    virtual bool Contains(const void* ptr) const = 0;
    virtual size_t GetPtrSize(const void* ptr) const = 0;
    // Whether the owner search may ask this allocator at all.
    virtual bool IsAssigned() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedBytes; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    virtual size_t GetOverheadSize() const { return m_BookKeepingMemoryUsage; }
    virtual uint32_t GetNumberOfAllocations() const { return m_NumAllocations; }

    // Per-thread upkeep: bind the calling thread's own allocator, release it.
    virtual void ThreadInitialize(BaseAllocator* allocator) {}
    virtual void ThreadCleanup() {}
    // Once per frame with false; once at shutdown with true.
    virtual void FrameMaintenance(bool cleanup) {}

    const char* GetName() const { return m_Name; }
    int32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

protected:
    // Statistics helpers for subclasses; each subclass decides which lock
    // guards them.
    void RegisterAllocationData(size_t requestedSize, size_t overhead);
    void RegisterDeallocationData(size_t requestedSize, size_t overhead);

    const char* m_Name;
    int32_t m_AllocatorIdentifier;
    uint32_t m_NumAllocations = 0;
    uint64_t m_TotalRequestedBytes = 0;
    uint64_t m_TotalReservedBytes = 0;
    uint64_t m_PeakRequestedBytes = 0;
    uint64_t m_BookKeepingMemoryUsage = 0;
};
