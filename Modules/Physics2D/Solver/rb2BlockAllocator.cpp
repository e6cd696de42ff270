/*
 * Hands out small memory blocks by size class, each class with its own linked list of free blocks.
 * A request is mapped to its class through a lookup table and takes the head of that list; an
 * empty list is refilled by carving a fresh chunk. Freed blocks return to the head of their list,
 * so chunks stay allocated until the destructor releases them together. The table is shared by all
 * allocators, while lists and chunks belong to one instance, whose lists and chunk array take no
 * lock.
 */
#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"

#include <cstring>
#include <mutex>

#include "Modules/Physics2D/Solver/rb2Memory.h"

struct rb2Chunk
{
    int32_t blockSize;
    rb2Block* blocks;
};

// Overlays the first bytes of a free block, so the list needs no memory of its own; once handed
// out, those bytes belong to the caller.
struct rb2Block
{
    rb2Block* next;
};

namespace
{
const int32_t kRb2BlockSizes[rb2_blockSizeCount] = {16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640};

// Request size 0..640 to its class index; filled once per process by the
// first allocator constructed (the once flag marks it filled).
uint8_t gRb2BlockSizeLookup[rb2_blockMaxSize + 1];
std::once_flag gRb2BlockSizeLookupOnce;

void Rb2FillBlockSizeLookup()
{
    int32_t j = 0;
    gRb2BlockSizeLookup[0] = 0;
    for (int32_t i = 1; i <= rb2_blockMaxSize; ++i)
    {
        // One step per size is enough because neighboring classes differ by more than one byte.
        // Size 96 still maps to index 3, while 97 moves on to index 4, the 128-byte class.
        if (i > kRb2BlockSizes[j])
            ++j;
        gRb2BlockSizeLookup[i] = static_cast<uint8_t>(j);
    }
}
}

rb2BlockAllocator::rb2BlockAllocator()
{
    m_chunkSpace = rb2_blockChunkArrayIncrement;
    m_chunkCount = 0;
    m_chunks = static_cast<rb2Chunk*>(rb2Alloc(m_chunkSpace * sizeof(rb2Chunk)));
    // With zero space the count equals the space, so the first Allocate that needs a chunk tries
    // to create the array again.
    if (m_chunks == nullptr)
        m_chunkSpace = 0;
    else
        memset(m_chunks, 0, m_chunkSpace * sizeof(rb2Chunk));
    memset(m_freeLists, 0, sizeof(m_freeLists));
    std::call_once(gRb2BlockSizeLookupOnce, Rb2FillBlockSizeLookup);
}

rb2BlockAllocator::~rb2BlockAllocator()
{
    for (int32_t i = 0; i < m_chunkCount; ++i)
        rb2Free(m_chunks[i].blocks);
    rb2Free(m_chunks);
}

int32_t rb2BlockAllocator::GetBlockSize(int32_t size)
{
    std::call_once(gRb2BlockSizeLookupOnce, Rb2FillBlockSizeLookup);
    if (size <= 0 || size > rb2_blockMaxSize)
        return 0;
    return kRb2BlockSizes[gRb2BlockSizeLookup[size]];
}

void* rb2BlockAllocator::Allocate(int32_t size)
{
    if (size <= 0)
        return nullptr;
    if (size > rb2_blockMaxSize)
        return rb2Alloc(static_cast<size_t>(size));

    int32_t index = gRb2BlockSizeLookup[size];
    if (m_freeLists[index] != nullptr)
    {
        rb2Block* block = m_freeLists[index];
        m_freeLists[index] = block->next;
        return block;
    }

    if (m_chunkCount == m_chunkSpace)
    {
        int32_t newSpace = m_chunkSpace + rb2_blockChunkArrayIncrement;
        rb2Chunk* grown = static_cast<rb2Chunk*>(rb2Alloc(newSpace * sizeof(rb2Chunk)));
        // The old array is still in place here, so a failed growth leaves the allocator usable.
        if (grown == nullptr)
            return nullptr;
        if (m_chunkCount > 0)
            memcpy(grown, m_chunks, m_chunkCount * sizeof(rb2Chunk));
        memset(grown + m_chunkCount, 0, (newSpace - m_chunkCount) * sizeof(rb2Chunk));
        rb2Free(m_chunks);
        m_chunks = grown;
        m_chunkSpace = newSpace;
    }

    rb2Block* memory = static_cast<rb2Block*>(rb2Alloc(rb2_blockChunkSize));
    if (memory == nullptr)
        return nullptr;
    rb2Chunk* chunk = m_chunks + m_chunkCount;
    chunk->blocks = memory;
    int32_t blockSize = kRb2BlockSizes[index];
    chunk->blockSize = blockSize;
    // Bytes that don't fill a whole block stay unused: the 640-byte class gets 25 blocks and
    // leaves 384 bytes over.
    int32_t blockCount = rb2_blockChunkSize / blockSize;
    char* base = reinterpret_cast<char*>(memory);
    for (int32_t i = 0; i < blockCount - 1; ++i)
    {
        rb2Block* block = reinterpret_cast<rb2Block*>(base + blockSize * i);
        block->next = reinterpret_cast<rb2Block*>(base + blockSize * (i + 1));
    }
    reinterpret_cast<rb2Block*>(base + blockSize * (blockCount - 1))->next = nullptr;

    // The first block goes to the caller and the list starts at the second.
    m_freeLists[index] = memory->next;
    ++m_chunkCount;
    return memory;
}

void rb2BlockAllocator::Free(void* p, int32_t size)
{
    if (size <= 0 || p == nullptr)
        return;
    if (size > rb2_blockMaxSize)
    {
        rb2Free(p);
        return;
    }
    // The class comes from the size alone, so a size of another class would put the block on the
    // wrong list.
    int32_t index = gRb2BlockSizeLookup[size];
    rb2Block* block = static_cast<rb2Block*>(p);
    block->next = m_freeLists[index];
    m_freeLists[index] = block;
}
