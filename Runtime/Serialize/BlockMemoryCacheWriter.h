// A block sink that keeps the stream in separate 256-byte blocks instead of
// one growing array, so that a long stream never moves once written. Cloning
// serializes every copied object through one of these, reusing its blocks
// from object to object, and reads each stream back through
// MemoryCacherReadBlocks over the same blocks.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;
    static constexpr size_t kInitialBlockSlots = 256;

    // Blocks and the block list live under label (16-byte aligned blocks).
    // One thread for the writer's whole life.
    explicit BlockMemoryCacheWriter(MemLabel label);
    // Frees every block and the block list.
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Sets the stream length and keeps (length / 256) + 1 blocks, freeing the
    // ones beyond and allocating missing ones. False only when a missing
    // block could not be allocated (the length is then left unchanged).
    bool CompleteWriting(size_t totalLength) override;
    // Hands out block index, growing the list to index + 1 blocks first;
    // both pointers null when memory ran out.
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t index) override;
    size_t GetBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    size_t GetFileLength() const override { return m_Size; }

    // The blocks as the reader walks them; valid until the next write.
    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockedBlockCount() const { return m_LockCount; }

private:
    // Grows or shrinks the list to count blocks; false when a block could
    // not be allocated (the blocks made so far are kept).
    bool ResizeBlocks(size_t count);

    MemLabel m_Label;
    size_t m_Size;
    int m_LockCount;
    dynamic_array<uint8_t*> m_Blocks;
};
