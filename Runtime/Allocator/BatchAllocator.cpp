/*
 * Lays out several related arrays in one block, in two phases. Allocate checks each request and
 * gives it an offset without taking any memory; Commit then takes a single block and writes each
 * entry's address into its slot. A parent must have been recorded before its fields, so the place
 * of a field is known from offsets that are already fixed. A refused request returns before any
 * member changes, which lets the caller go on with the batch.
 */
#include "Runtime/Allocator/BatchAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstring>

namespace
{
// text is a printf format that must consume two long long values, in the order a, b. A message
// longer than 199 characters is cut.
void LogBatchError(const char* text, long long a, long long b)
{
    char message[200];
    snprintf(message, sizeof(message), text, a, b);
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}
}

bool BatchAllocator::Allocate(void* target, int32_t parent, size_t elementSize, size_t count, size_t alignment)
{
    if (m_AllocationCount >= static_cast<size_t>(kMaxAllocationCount))
    {
        LogBatchError("BatchAllocator::Allocate: more than %lld allocations in one batch (%lld recorded)",
                      kMaxAllocationCount, static_cast<long long>(m_AllocationCount));
        return false;
    }
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
    {
        LogBatchError("BatchAllocator::Allocate: alignment %lld is not a power of two (entry %lld)",
                      static_cast<long long>(alignment), static_cast<long long>(m_AllocationCount));
        return false;
    }
    if (parent < -1 || (parent >= 0 && static_cast<size_t>(parent) >= m_AllocationCount))
    {
        LogBatchError("BatchAllocator::Allocate: parent %lld is not an earlier entry (entry %lld)", parent,
                      static_cast<long long>(m_AllocationCount));
        return false;
    }
    if (parent >= 0)
    {
        // The field receives a pointer at commit: it must lie inside its parent.
        const uintptr_t fieldOffset = reinterpret_cast<uintptr_t>(target);
        const size_t parentSize = m_Entries[parent].size;
        // The size is tested first because the subtraction would wrap for a parent smaller than a
        // pointer. In a parent of 160 bytes the last accepted offset is 152.
        if (parentSize < sizeof(void*) || fieldOffset > parentSize - sizeof(void*))
        {
            LogBatchError("BatchAllocator::Allocate: field offset %lld lies outside its parent of %lld bytes",
                          static_cast<long long>(fieldOffset), static_cast<long long>(parentSize));
            return false;
        }
    }
    else if (target == nullptr)
    {
        LogBatchError("BatchAllocator::Allocate: entry %lld has no pointer slot (parent %lld)", static_cast<long long>(m_AllocationCount), parent);
        return false;
    }

    // Rounds up to a multiple of alignment: a total of 212 with alignment 8 gives (212 + 7) & ~7 =
    // 216. If the sum wraps, the result falls below the total, which the next test catches.
    const size_t offset = (m_TotalSize + alignment - 1) & ~(alignment - 1);
    // Dividing the remaining space avoids the product count * elementSize, which could itself wrap
    // and look small.
    if (offset < m_TotalSize || (elementSize != 0 && count > (SIZE_MAX - offset) / elementSize))
    {
        LogBatchError("BatchAllocator::Allocate: %lld elements of %lld bytes overflow the batch",
                      static_cast<long long>(count), static_cast<long long>(elementSize));
        return false;
    }

    Entry& entry = m_Entries[m_AllocationCount];
    entry.target = reinterpret_cast<uintptr_t>(target);
    entry.parent = parent;
    entry.offset = offset;
    entry.size = count * elementSize;
    entry.copyBytes = 0;
    m_TotalSize = offset + entry.size;
    // For powers of two, OR-ing the values less one keeps the larger: 64 and 8 give (63 | 7) + 1 =
    // 64.
    m_MaxAlignment = ((alignment - 1) | (m_MaxAlignment - 1)) + 1;
    m_AllocationCount++;
    return true;
}

void* BatchAllocator::Commit(MemLabel label)
{
    char* block = static_cast<char*>(MemoryAllocate(m_TotalSize, m_MaxAlignment, label, kAllocateOptionNone, "", 63));
    for (size_t i = 0; i < m_AllocationCount; i++)
    {
        const Entry& entry = m_Entries[i];
        if (block == nullptr)
        {
            // Nothing to point into: the caller's own slots read null, and the
            // fields inside the missing block do not exist.
            if (entry.parent == -1)
                *reinterpret_cast<void**>(entry.target) = nullptr;
            continue;
        }
        char* base = entry.parent == -1 ? nullptr : block + m_Entries[entry.parent].offset;
        // A root has a null base, so its target is already the slot's full address; a field adds
        // its offset to the start of its parent's part.
        void** slot = reinterpret_cast<void**>(reinterpret_cast<uintptr_t>(base) + entry.target);
        char* destination = block + entry.offset;
        if (entry.copyBytes != 0)
        {
            void* source;
            memcpy(&source, slot, sizeof(source));
            memcpy(destination, source, entry.copyBytes);
        }
        // The field of a parent may sit at any offset, so it is written bytewise.
        memcpy(slot, &destination, sizeof(destination));
    }
    return block;
}
