// Memory-file data in fixed-size blocks: growing never moves bytes, and a
// file written from the middle allocates only the blocks written. Blocks
// never written read as zeros. Every operation holds the data's lock, so
// several files over the same data may be used from several threads.
#pragma once

#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/DynamicArray.h"

class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;
    // The most blocks a file may have: the largest memory file is this many
    // blocks long. The block list holds only the blocks written, so its size
    // follows the bytes written, never the position of a write.
    static constexpr uint64_t kMaxBlockCount = uint64_t(1) << 24;

    // Blocks of blockSize bytes (0 counts as the default) under label, which
    // is also the data's own label. Make it with NewSharedObject.
    MultiBlocksMemoryFileData(MemLabel label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    // Empty data gives null. Data that fits in one block gives that block
    // (allocated, zeroed, when it was never written); larger data gives a
    // contiguous copy (16-byte aligned, block label) that UnlockData frees.
    // Always true.
    bool LockData(void*& data) override;
    void UnlockData(void* data) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // A write whose end would pass the largest memory file (kMaxBlockCount
    // blocks) is refused: it takes nothing and logs why (AcceptsWrite). A
    // block or block-list entry that cannot be allocated ends the write: the
    // bytes taken before it are returned.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    // False, after logging "Memory file write refused: it would end at byte
    // <end>, past the largest memory file of <max> bytes", for a write that
    // Write refuses.
    bool AcceptsWrite(uint64_t position, uint64_t size) override;
    // Frees the blocks past the new end and zeroes the rest of the last kept
    // block, so that growing again later shows zeros, not old bytes.
    void SetLength(uint64_t length) override;
    uint64_t Size() override;
    // A copy under label 55 (File) with the same block size.
    MemoryFileData* Clone() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }
    // How many blocks are allocated (for tests and statistics). Any thread.
    size_t GetAllocatedBlockCount();

private:
    bool CheckWrite(uint64_t position, uint64_t size) const;
    // One allocated block and its index in the file (position / block size).
    struct Block
    {
        uint64_t index;
        uint8_t* bytes;
    };

    uint8_t* AllocateBlock();
    void FreeBlock(uint8_t* block);
    // The first entry whose index is at least index (m_Blocks.size() when
    // none). Lock held.
    size_t LowerBound(uint64_t index) const;
    // Frees the blocks whose index is above lastIndex. Lock held.
    void DropBlocksAfter(uint64_t lastIndex);

    MemLabel m_BlockLabel;
    uint64_t m_BlockSize;
    // The allocated blocks in increasing index order; a block that is not
    // listed reads as zeros.
    dynamic_array<Block> m_Blocks;
    uint64_t m_Size;
    Mutex m_Mutex;
    // The contiguous copy that LockData made, freed by UnlockData.
    uint8_t* m_LockedCopy;
};
