// A block source over a byte array in memory, in 256-byte blocks. Reads the
// copy of an object back when one object's data is copied onto another.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/DynamicArray.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;

    // Reads data, which the caller owns and keeps unchanged while the reader
    // lives. Any thread, one at a time.
    explicit MemoryCacheReader(dynamic_array<uint8_t>& data) : m_Data(data) {}

    void DirectRead(void* destination, uint64_t position, size_t count) override;
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    uint64_t GetBlockSize() const override { return kBlockSize; }
    core::string GetPathName() const override { return core::string("MemoryStream"); }
    uint64_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }

private:
    dynamic_array<uint8_t>& m_Data;
};
