// A block source over blocks someone else keeps: reads back a stream that a
// BlockMemoryCacheWriter wrote, without copying it into one array.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstddef>
#include <cstdint>

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // blocks: blockCount blocks of blockSize bytes (a multiple of 4) holding
    // a stream of length bytes. A length beyond the blocks is cut to them.
    // The caller keeps the blocks unchanged while the reader lives. One
    // thread.
    MemoryCacherReadBlocks(uint8_t* const* blocks, size_t blockCount, size_t blockSize, uint64_t length);

    void DirectRead(void* destination, uint64_t position, size_t count) override;
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Length; }

private:
    uint8_t* const* m_Blocks;
    size_t m_BlockCount;
    size_t m_BlockSize;
    uint64_t m_Length;
};
