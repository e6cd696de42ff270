/*
 * Supplies the parts that allocators share: an identifier unique to each instance, a free that
 * asks for ownership first, and running totals of bytes and blocks, which rely on the calling
 * subclass for their locking.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <atomic>

namespace
{
// Process-wide: the first allocator constructed gets identifier 1.
std::atomic<int32_t> s_AllocatorIdentifierCounter{0};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_AllocatorIdentifierCounter.fetch_add(1) + 1)
{
}

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void BaseAllocator::RegisterAllocationData(size_t requestedSize, size_t overhead)
{
    m_TotalRequestedBytes += requestedSize;
    m_BookKeepingMemoryUsage += overhead;
    m_NumAllocations++;
    // The peak only ever rises; frees leave it alone, so it keeps the highest total reached.
    if (m_TotalRequestedBytes > m_PeakRequestedBytes)
        m_PeakRequestedBytes = m_TotalRequestedBytes;
}

void BaseAllocator::RegisterDeallocationData(size_t requestedSize, size_t overhead)
{
    m_TotalRequestedBytes -= requestedSize;
    m_BookKeepingMemoryUsage -= overhead;
    m_NumAllocations--;
}
