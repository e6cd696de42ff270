// The small-object allocator of a world: 14 block classes from 16 to 640
// bytes, carved out of 16,384-byte chunks that are only returned when the
// allocator is destroyed. Larger requests go straight to the memory manager.
#pragma once

#include <cstdint>

constexpr int32_t rb2_blockChunkSize = 16384;
constexpr int32_t rb2_blockMaxSize = 640;
constexpr int32_t rb2_blockSizeCount = 14;
constexpr int32_t rb2_blockChunkArrayIncrement = 128;

struct rb2Block;
struct rb2Chunk;

class rb2BlockAllocator
{
public:
    rb2BlockAllocator();
    ~rb2BlockAllocator();
    rb2BlockAllocator(const rb2BlockAllocator&) = delete;
    rb2BlockAllocator& operator=(const rb2BlockAllocator&) = delete;

    // Size 0 gives null; null also when the memory manager failed.
    void* Allocate(int32_t size);
    // The caller passes the size it allocated with.
    void Free(void* p, int32_t size);

    // The block size a request of 1..640 bytes is served with.
    static int32_t GetBlockSize(int32_t size);
    // For the tests: chunks taken so far and room in the chunk array.
    int32_t GetChunkCount() const { return m_chunkCount; }
    int32_t GetChunkSpace() const { return m_chunkSpace; }

private:
    rb2Chunk* m_chunks;
    int32_t m_chunkCount;
    int32_t m_chunkSpace;
    rb2Block* m_freeLists[rb2_blockSizeCount];
};
