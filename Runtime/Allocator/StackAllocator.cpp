/*
 * Serves scratch memory from one block in stack order, with a header in front of each allocation
 * that links to the one before. The top is not stored but worked out from the last allocation and
 * its recorded size. Freeing the last allocation pops it together with freed ones directly
 * beneath; freeing any other just marks it. Requests that do not fit go to an overflow allocator
 * found by label, and pointers outside the block are passed on to it when they are freed, resized
 * or measured.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include "Runtime/Allocator/Internal/TempAllocatorSupport.h"
#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstring>

namespace
{
// The header keeps size * 2 in 32 bits.
const size_t kMaxStackAllocationSize = 0x7FFFFFFF;

// align must be a power of two, as the mask depends on it: 0x1009 at 16 becomes 0x1010.
inline char* AlignUp(char* p, size_t align)
{
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + align - 1) & ~(uintptr_t)(align - 1));
}
}

StackAllocator::StackAllocator(size_t blockSize, MemLabel overflowLabel, const char* name)
    : BaseAllocator(name), m_OverflowLabel(overflowLabel)
{
    m_Block = static_cast<char*>(LowLevelAllocator::Malloc(blockSize));
    if (m_Block != nullptr)
    {
        m_BlockSize = blockSize;
        m_DefaultBlockSize = blockSize;
    }
    m_TotalReservedBytes = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block, m_BlockSize);
}

char* StackAllocator::Top() const
{
    // An empty stack starts again at the beginning of the block.
    if (m_LastAlloc == nullptr)
        return m_Block;
    return static_cast<char*>(m_LastAlloc) + GetSize(m_LastAlloc);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
}

bool StackAllocator::HasHeader(const void* ptr) const
{
    // Every block of the stack starts at least one header into the block.
    return static_cast<const char*>(ptr) >= m_Block + sizeof(Header);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const
{
    return GetTempOverflowAllocator(m_OverflowLabel);
}

void* StackAllocator::Allocate(size_t size, int align)
{
    align = NormalizeTempAlignment(align);
    const size_t alignMask = static_cast<size_t>(align) - 1;
    // These limits also keep the sums below from wrapping and let size << 1 fit the header's 32
    // bits.
    if (size <= m_BlockSize && size <= kMaxStackAllocationSize)
    {
        char* alignedTop = AlignUp(Top(), align);
        // The header's room is rounded up to the alignment, so a result that far above an aligned
        // top is aligned too. With a 16-byte header and alignment 64 it is 64 bytes.
        const size_t headerSpace = (alignMask + sizeof(Header)) & ~alignMask;
        // With alignment 16, a 16-byte header and size 40 this is (15 + 40 + 16) & ~15 = 64.
        const size_t need = (alignMask + size + headerSpace) & ~alignMask;
        char* blockEnd = m_Block + m_BlockSize;
        // Aligning can push the top past the end, so the pointers are compared first; a negative
        // difference would turn into a huge size_t.
        if (blockEnd > alignedTop && static_cast<size_t>(blockEnd - alignedTop) >= need)
        {
            char* result = alignedTop + headerSpace;
            Header* header = GetHeader(result);
            header->prevPtr = m_LastAlloc;
            // The shift leaves bit 0 clear, which marks the block as in use.
            header->sizeAndFreed = static_cast<uint32_t>(size << 1);
            header->unused = 0;
            m_LastAlloc = result;
            // The statistics are kept here rather than through the base's
            // helpers: this is the hot path of every scratch allocation.
            m_TotalRequestedBytes += size;
            m_BookKeepingMemoryUsage += sizeof(Header);
            m_NumAllocations++;
            if (m_TotalRequestedBytes > m_PeakRequestedBytes)
                m_PeakRequestedBytes = m_TotalRequestedBytes;
            return result;
        }
    }
    return AllocateOverflow(size, align);
}

void* StackAllocator::AllocateOverflow(size_t size, int align)
{
    // No out-of-memory report here: the overflow allocator's caller decides.
    BaseAllocator* overflow = GetOverflowAllocator();
    if (overflow == nullptr)
        return nullptr;
    // Raises the alignment to at least 16 and keeps larger powers of two: 8 gives (7 | 15) + 1 =
    // 16, and 64 stays 64.
    return overflow->Allocate(size, ((align - 1) | 15) + 1);
}

bool StackAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return true;
    if (ptr == m_LastAlloc)
    {
        Header* header = GetHeader(ptr);
        m_TotalRequestedBytes -= header->sizeAndFreed >> 1;
        m_BookKeepingMemoryUsage -= sizeof(Header);
        m_NumAllocations--;
        // The header stays in memory after the pop, so until that space is reused a second free of
        // this pointer finds the mark and is ignored.
        header->sizeAndFreed |= 1;
        // Pop every freed block beneath the top as well: their space returns now.
        void* top = header->prevPtr;
        // With A, B and C on the stack, freeing B only marks it; freeing C then pops both and
        // leaves A on top. B's statistics were taken off when it was marked, so the loop just
        // moves the pointer.
        while (top != nullptr && IsFreed(top))
            top = GetHeader(top)->prevPtr;
        m_LastAlloc = top;
        return true;
    }
    if (InBlock(ptr))
    {
        // Freed out of order: its space returns when everything above it is
        // popped. A block already marked freed is not counted twice.
        if (HasHeader(ptr) && !IsFreed(ptr))
        {
            RegisterDeallocationData(GetSize(ptr), sizeof(Header));
            GetHeader(ptr)->sizeAndFreed |= 1;
        }
        return true;
    }
    if (BaseAllocator* overflow = GetOverflowAllocator())
        overflow->Deallocate(ptr);
    return true;
}

void StackAllocator::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    align = NormalizeTempAlignment(align);
    if (!InBlock(ptr))
    {
        BaseAllocator* overflow = GetOverflowAllocator();
        if (overflow == nullptr)
            return nullptr;
        return overflow->Reallocate(ptr, size, ((align - 1) | 15) + 1);
    }

    if (!HasHeader(ptr))
        return nullptr;
    const size_t oldSize = GetSize(ptr);
    char* alignedTop = AlignUp(Top(), align);
    char* blockEnd = m_Block + m_BlockSize;
    const size_t freeSpace = blockEnd > alignedTop ? static_cast<size_t>(blockEnd - alignedTop) : 0;
    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (static_cast<uintptr_t>(align) - 1)) == 0;
    // Only the last block may grow in place, since any other has a neighbour above it; the others
    // can shrink. A block that does not meet the requested alignment has to move.
    if ((oldSize >= size || ptr == m_LastAlloc) && aligned && oldSize + freeSpace > size && size <= kMaxStackAllocationSize)
    {
        Header* header = GetHeader(ptr);
        // Replaces the size and keeps the freed bit.
        header->sizeAndFreed = static_cast<uint32_t>(size << 1) | (header->sizeAndFreed & 1);
        // When shrinking, the unsigned difference wraps and the sum wraps back: a total of 500
        // with a block going from 100 to 40 ends at 440.
        m_TotalRequestedBytes += size - oldSize;
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        return ptr;
    }

    void* result = Allocate(size, align);
    // The old block has not been touched, so the caller still owns it.
    if (result == nullptr)
        return nullptr;
    memcpy(result, ptr, oldSize < size ? oldSize : size);
    // Freed only after the copy. If the new block lies above it on the stack, the old one is just
    // marked, and its space returns once the new one is popped.
    Deallocate(ptr);
    return result;
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr != nullptr && ptr == m_LastAlloc)
        return true;
    // While the stack is empty no address in the block counts as contained; otherwise any address
    // in it does, even inside a freed allocation.
    if (m_LastAlloc != nullptr && InBlock(ptr))
        return true;
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (InBlock(ptr))
        return HasHeader(ptr) ? GetSize(ptr) : 0;
    // Only the overflow allocator knows the size of its own blocks; reading a
    // stack header in front of them would read memory that is not ours.
    BaseAllocator* overflow = GetOverflowAllocator();
    return overflow != nullptr && ptr != nullptr ? overflow->GetPtrSize(ptr) : 0;
}

void StackAllocator::FrameMaintenance(bool cleanup)
{
    // The block may move when it is resized, so this waits until no allocation is left on the
    // stack.
    if (m_BlockSize == m_DefaultBlockSize || m_LastAlloc != nullptr || m_Block == nullptr)
        return;
    char* block = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, m_DefaultBlockSize, m_BlockSize));
    // On failure the old block and its size stay in use, and a later call tries again.
    if (block == nullptr)
        return;
    m_Block = block;
    m_BlockSize = m_DefaultBlockSize;
    m_TotalReservedBytes = m_BlockSize;
}
