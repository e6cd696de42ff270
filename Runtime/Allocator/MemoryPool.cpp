/*
 * Carves large chunks into equal blocks and serves them from a singly linked free list that is
 * threaded through the free blocks themselves, so blocks need no header. Allocation pops the head
 * and asks for one more bubble when the list is empty; deallocation pushes onto the head. Bubbles
 * go back to the memory manager in the destructor alone. The rest keeps one process-wide list of
 * registered pools, made on first use, and the runtime cleanup destroys those pools and then the
 * list.
 */
#include "Runtime/Allocator/MemoryPool.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <new>

namespace
{
const int64_t kBubbleGranularity = 4096;
// The largest multiple of 4,096 that still fits an int, since m_BubbleSize is one.
const int64_t kMaxBubbleSize = 0x7FFFF000;

// A free block's first word points to the next free block. Blocks need not be
// pointer-aligned (the block size is any number from 8 up), so the link is
// copied bytewise.
inline void* ReadLink(const void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

inline void WriteLink(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}
}

MemoryPool::MemoryPool(MemLabel label, bool flag, const char* name, int blockSize, int bubbleSize, int alignment)
    : m_Bubbles(label), m_Alignment(alignment > 0 ? static_cast<uint32_t>(alignment) : 16u), m_Label(label)
{
    // A free block must have room for the link that WriteLink stores in it, which takes 8 bytes
    // where pointers are 64 bits wide.
    m_BlockSize = blockSize < 8 ? 8 : blockSize;
    // A bubble holds at least one block; a smaller bubble would hold none.
    int64_t bubble = bubbleSize < m_BlockSize ? m_BlockSize : bubbleSize;
    // Rounds up in 64 bits, so sizes near the int limit do not overflow: 5000 gives (5000 + 4095)
    // / 4096 = 2 granules, or 8192.
    bubble = (bubble + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity;
    if (bubble > kMaxBubbleSize)
    {
        LogStringToConsole(Format("MemoryPool: blocks of %d bytes are too large for a pool", m_BlockSize).c_str(), 0, __FILE__,
                           __LINE__, kLogModeError, 0, 0, nullptr);
        // A size of 0 makes the blocks per bubble 0 too, so AllocNewBubble gives up at once and
        // Allocate returns null.
        bubble = 0;
    }
    m_BubbleSize = static_cast<int>(bubble);
    // The division drops the remainder: 4096 / 12 gives 341 blocks and leaves 4 bytes at the end
    // unused.
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
}

MemoryPool::~MemoryPool()
{
    for (size_t i = 0; i < m_Bubbles.size(); i++)
        MemoryFree(m_Bubbles[i], m_Label);
    m_Bubbles.clear_dealloc();
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::AllocNewBubble()
{
    if (!m_AllowPoolGrowth || m_BlocksPerBubble <= 0)
        return;
    char* bubble = static_cast<char*>(MemoryAllocate(static_cast<size_t>(m_BubbleSize), m_Alignment, m_Label, kAllocateOptionNone, "", __LINE__));
    if (bubble == nullptr)
    {
        LogStringToConsole("out of memory!", 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return;
    }
    m_Bubbles.push_back(bubble);

    // Thread the blocks in address order in front of the old free list.
    char* block = bubble;
    for (int i = 0; i < m_BlocksPerBubble - 1; i++, block += m_BlockSize)
        WriteLink(block, block + m_BlockSize);
    // The loop stops one block short, so the last block links to the old list; with one block per
    // bubble the loop does not run at all.
    WriteLink(block, m_HeadOfFreeList);
    m_HeadOfFreeList = bubble;
}

void* MemoryPool::Allocate(size_t size)
{
    if (size > static_cast<size_t>(m_BlockSize))
    {
        core::string message = Format("requested larger amount than block size! requested: %lld, blocksize: %d",
                                      static_cast<long long>(size), m_BlockSize);
        LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr)
        AllocNewBubble();
    // Still empty means that the bubble could not be had.
    if (m_HeadOfFreeList == nullptr)
        return nullptr;
    void* block = m_HeadOfFreeList;
    // The link has to be read before the caller gets the block and writes over it.
    m_HeadOfFreeList = ReadLink(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Overwrites the start of the block, so its old contents are gone from here on.
    WriteLink(block, m_HeadOfFreeList);
    m_HeadOfFreeList = block;
}

namespace
{
typedef dynamic_array<MemoryPool*> MemoryPoolList;
// Null until the first use and again after the cleanup.
MemoryPoolList* s_MemoryPools = nullptr;

MemoryPoolList* GetOrCreateMemoryPoolList()
{
    if (s_MemoryPools == nullptr)
    {
        void* storage = MemoryAllocate(sizeof(MemoryPoolList), alignof(MemoryPoolList), kMemPoolAlloc, kAllocateOptionNone, "", __LINE__);
        if (storage != nullptr)
            s_MemoryPools = new (storage) MemoryPoolList(kMemPoolAlloc);
    }
    return s_MemoryPools;
}

RegisterRuntimeInitializeAndCleanup s_MemoryPoolsRegistrar(&StaticInitializeMemoryPools, &StaticDestroyMemoryPools, 0, nullptr);
}

void StaticInitializeMemoryPools(void*)
{
    GetOrCreateMemoryPoolList();
}

void StaticDestroyMemoryPools(void*)
{
    if (s_MemoryPools == nullptr)
        return;
    for (size_t i = 0; i < s_MemoryPools->size(); i++)
    {
        MemoryPool* pool = (*s_MemoryPools)[i];
        // The destructor runs before the memory is freed because the bubble list it walks lies
        // inside the pool object.
        pool->~MemoryPool();
        MemoryFree(pool, kMemPoolAlloc);
    }
    s_MemoryPools->~MemoryPoolList();
    MemoryFree(s_MemoryPools, kMemPoolAlloc);
    // Makes a second cleanup do nothing and lets a later registration start a new list.
    s_MemoryPools = nullptr;
}

// Register a pool once only: the list is not searched for duplicates, and the cleanup destroys
// each entry it finds.
void RegisterMemoryPool(MemoryPool* pool)
{
    if (pool == nullptr)
        return;
    // A pool registered before the runtime initialisation ran still reaches
    // the cleanup: the list is made on demand.
    if (MemoryPoolList* pools = GetOrCreateMemoryPoolList())
        pools->push_back(pool);
}

size_t GetRegisteredMemoryPoolCount()
{
    return s_MemoryPools != nullptr ? s_MemoryPools->size() : 0;
}
