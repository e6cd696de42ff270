// A block sink into a byte array in memory, in 256-byte blocks. Writes the
// temporary copy of an object when one object's data is copied onto another.
#pragma once

#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/DynamicArray.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;

    // Writes into data (the caller's, under the array's own label); the
    // array grows block by block and CompleteWriting cuts it to the written
    // length. Any thread, one at a time.
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data) {}

    bool CompleteWriting(size_t totalLength) override;
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    size_t GetBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    size_t GetFileLength() const override { return m_Data.size(); }

private:
    dynamic_array<uint8_t>& m_Data;
};
