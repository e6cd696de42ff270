// A pool of fixed-size blocks carved from larger chunks ("bubbles"), with the
// freed blocks on a free list, for objects that come and go in large numbers.
// Each pool is used by one thread, its owner's.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class MemoryPool
{
public:
    // Blocks of blockSize bytes (at least 8) in bubbles of bubbleSize bytes
    // (raised to a multiple of 4,096 and to at least one block), each bubble
    // aligned to alignment, everything under label. flag and name are taken
    // for the callers' sake and not kept. Allocates nothing yet.
    MemoryPool(MemLabel label, bool flag, const char* name, int blockSize, int bubbleSize, int alignment = 16);
    // Frees every bubble; blocks still handed out become invalid.
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block of the pool. A size above the block size is refused with an
    // error; a pool that cannot get a new bubble returns null after an error.
    void* Allocate(size_t size);
    void* Allocate() { return Allocate(static_cast<size_t>(m_BlockSize)); }
    // Puts block (one of this pool's) back on the free list; null is ignored.
    void Deallocate(void* block);

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }
    MemLabel GetLabel() const { return m_Label; }

private:
    void AllocNewBubble();

    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    void* m_HeadOfFreeList = nullptr;
    bool m_AllowPoolGrowth = true;
    uint32_t m_Alignment;
    MemLabel m_Label;
};

// Hands pool (allocated under label 75 PoolAlloc) to the runtime cleanup,
// which destroys and frees every registered pool at shutdown. Main thread,
// during start-up.
void RegisterMemoryPool(MemoryPool* pool);

// The registration list's runtime initialise and cleanup (order 0); the
// static registrar calls them. Main thread.
void StaticInitializeMemoryPools(void* userData);
void StaticDestroyMemoryPools(void* userData);
// How many pools wait for the cleanup.
size_t GetRegisteredMemoryPoolCount();
