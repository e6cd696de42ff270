/*
 * Hands out raw aligned memory in three ways: by bumping a cursor through a chain of heap blocks,
 * by one heap allocation per request, or by bumping a cursor through a fixed range. The chained
 * form tries its current block first and falls back to a slower path that appends a new one.
 * Single allocations are not returned to the chain; its blocks are freed together by a reset,
 * which makes every pointer it gave out invalid. Failures come back as null, so callers must
 * check.
 */
#include "Runtime/Animation/Animus/AnimusAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <new>

namespace animus
{
namespace memory
{
namespace
{
constexpr size_t kHeaderSize = sizeof(ChainedAllocator::Block);

bool IsPowerOfTwo(size_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// value aligned up to align; false when that overflows.
bool AlignUp(size_t value, size_t align, size_t& aligned)
{
    // Tested before the addition so that the sum cannot wrap. With align 16, a value of 20 becomes
    // 35 and is masked down to 32.
    if (value > SIZE_MAX - (align - 1))
        return false;
    aligned = (value + align - 1) & ~(align - 1);
    return true;
}

// The first address at or after p that is a multiple of align, or null when
// there is none before the end of the address space.
char* AlignPointer(char* p, size_t align)
{
    size_t aligned;
    if (!AlignUp(reinterpret_cast<uintptr_t>(p), align, aligned))
        return nullptr;
    return p + (aligned - reinterpret_cast<uintptr_t>(p));
}

// Whether size bytes from p fit before end.
bool Fits(const char* p, size_t size, const char* end)
{
    // Alignment can push p past end, so that is ruled out before the subtraction, whose result
    // would otherwise turn into a huge size.
    return p != nullptr && p <= end && size <= static_cast<size_t>(end - p);
}
} // namespace

ChainedAllocator::Block* ChainedAllocator::CreateBlock(size_t capacity, size_t align)
{
    // The block is requested at the data's own alignment (16 at least), so
    // that the data start, aligned up from the header, stays inside it.
    const size_t a = std::max<size_t>(align, 16);
    size_t header, data;
    if (!AlignUp(kHeaderSize, a, header) || !AlignUp(capacity, a, data) || data > SIZE_MAX - header)
        return nullptr;
    void* memory = MemoryAllocate(header + data, a, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = new (memory) Block();
    block->next = nullptr;
    // Aligned to align, which divides a, so the start lies no further in than header and capacity
    // bytes still follow it.
    block->dataStart = AlignPointer(static_cast<char*>(memory) + kHeaderSize, align);
    block->capacity = capacity;
    return block;
}

void ChainedAllocator::Append(Block* block)
{
    // Whatever was left in the previous block is given up, as the cursor moves to the new one.
    if (m_Current != nullptr)
        m_Current->next = block;
    else
        m_First = block;
    m_Current = block;
    m_NextFree = block->dataStart;
    m_End = block->dataStart + block->capacity;
}

void* ChainedAllocator::Allocate(size_t size, size_t align)
{
    // The common case: the request fits the current block.
    const uintptr_t next = reinterpret_cast<uintptr_t>(m_NextFree);
    const uintptr_t mask = align - 1;
    // An align of 0 passes the mask test, so it needs its own check; next is 0 while there is no
    // block.
    if (next != 0 && (align & mask) == 0 && align != 0)
    {
        const uintptr_t at = (next + mask) & ~mask;
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_End);
        // The first comparison catches a wrapped sum. A cursor at 0x1004 with align 16 and size 8
        // returns 0x1010 and leaves the cursor at 0x1018.
        if (at >= next && at <= end && size <= end - at)
        {
            m_NextFree = m_NextFree + (at - next) + size;
            return m_NextFree - size;
        }
    }
    return AllocateInNewBlock(size, align);
}

void* ChainedAllocator::AllocateInNewBlock(size_t size, size_t align)
{
    if (!IsPowerOfTwo(align))
        return nullptr;
    if (m_First == nullptr)
    {
        Block* block = CreateBlock(std::max(m_BlockSize, size), align);
        if (block == nullptr)
            return nullptr;
        Append(block);
    }
    char* p = AlignPointer(m_NextFree, align);
    if (!Fits(p, size, m_End))
    {
        // Sized for at least this request and aligned for it, so the result needs no second fit
        // check.
        Block* block = CreateBlock(std::max(m_BlockSize, size), align);
        if (block == nullptr)
            return nullptr;
        Append(block);
        p = AlignPointer(m_NextFree, align);
    }
    m_NextFree = p + size;
    return p;
}

bool ChainedAllocator::Reserve(size_t size)
{
    // A nonzero size starts a new block even when the current one has room.
    if (size == 0)
        return true;
    Block* block = CreateBlock(size, 16);
    if (block == nullptr)
        return false;
    Append(block);
    return true;
}

void ChainedAllocator::Reset()
{
    Block* block = m_First;
    while (block != nullptr)
    {
        // Read before the free, because the link lives inside the block being released.
        Block* next = block->next;
        MemoryFree(block, m_Label);
        block = next;
    }
    m_First = m_Current = nullptr;
    m_NextFree = m_End = nullptr;
}

size_t ChainedAllocator::GetUsedSize() const
{
    size_t used = 0;
    // Earlier blocks count in full, unused tails included: a 100-byte block filled to 60, then 30
    // bytes in the current one, gives 130.
    for (const Block* block = m_First; block != nullptr && block != m_Current; block = block->next)
        used += block->capacity;
    if (m_Current != nullptr)
        used += size_t(m_NextFree - m_Current->dataStart);
    return used;
}

void* AnimusAllocator::Allocate(size_t size, size_t align)
{
    if (!IsPowerOfTwo(align))
        return nullptr;
    return MemoryAllocate(size, std::max<size_t>(align, 16), m_Label, kAllocateOptionNone, __FILE__, __LINE__);
}

void AnimusAllocator::Deallocate(void* pointer)
{
    MemoryFree(pointer, m_Label);
}

void* InPlaceAllocator::Allocate(size_t size, size_t align)
{
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t mask = align - 1;
    const uintptr_t at = (cursor + mask) & ~mask;
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_Start) + m_Size;
    // A refused request leaves the cursor where it was, so a smaller one can still succeed.
    if ((align & mask) != 0 || align == 0 || at < cursor || at > end || size > end - at)
        return nullptr;
    m_Cursor = m_Cursor + (at - cursor) + size;
    return m_Cursor - size;
}
} // namespace memory
} // namespace animus
