/*
 * Serves a stream kept in separate blocks of equal size, by copying out a range or by lending a
 * pointer into one block. Both ways are bounded by the length fixed in the constructor.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, size_t blockCount, size_t blockSize,
                                               uint64_t length)
    : m_Blocks(blocks), m_BlockCount(blocks != nullptr ? blockCount : 0), m_BlockSize(blockSize), m_Length(0)
{
    // Three blocks of 256 cut a length of 1000 to 768. A null table gives length 0, so DirectRead
    // returns before it divides by the block size.
    m_Length = std::min<uint64_t>(length, static_cast<uint64_t>(m_BlockCount) * m_BlockSize);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, uint64_t position, size_t count)
{
    // The cursor checks its range first; clamp anyway so that a caller's
    // mistake cannot leave the blocks (the rest is zeros).
    if (count == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (position >= m_Length)
    {
        std::memset(out, 0, count);
        return;
    }
    uint64_t remaining = std::min<uint64_t>(count, m_Length - position);
    const size_t missing = count - static_cast<size_t>(remaining);
    // Length 300, position 290 and count 20 copy 10 bytes and zero the last 10.
    std::memset(out + remaining, 0, missing);
    while (remaining != 0)
    {
        const size_t block = static_cast<size_t>(position / m_BlockSize);
        const size_t offset = static_cast<size_t>(position % m_BlockSize);
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, m_BlockSize - offset));
        std::memcpy(out, m_Blocks[block] + offset, chunk);
        out += chunk;
        position += chunk;
        remaining -= chunk;
    }
}

void MemoryCacherReadBlocks::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    // The last block can be short: with length 300, block 1 ends 44 bytes after its start.
    const uint64_t begin = static_cast<uint64_t>(index) * m_BlockSize;
    if (index >= m_BlockCount || begin >= m_Length)
    {
        *start = nullptr;
        *end = nullptr;
        return;
    }
    *start = m_Blocks[index];
    *end = *start + std::min<uint64_t>(m_BlockSize, m_Length - begin);
}
