// Memory-file data in one contiguous buffer: either storage of its own, which
// grows as it is written, or the caller's memory, referenced without a copy
// and never grown past its length. Every operation holds the data's lock.
#pragma once

#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/Mutex.h"

class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // Over length bytes at bytes. With takeOwnership the data owns the block,
    // which must come from MemoryAllocate under label, and frees it under
    // label; without, the caller's memory is referenced and must outlive the
    // data. A null bytes gives empty data of its own. Make it with
    // NewSharedObject.
    SingleBlockMemoryFileData(MemLabel label, void* bytes, uint64_t length, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    // The bytes (null when empty) with the lock held; true.
    bool LockData(void*& data) override;
    void UnlockData(void* data) override;
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // Referenced memory takes only what fits in its length; storage of its own
    // grows to the larger of twice its capacity and the write's end, the gap
    // before a write past the end reading as zeros.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    // Grows the storage when needed (referenced memory is then copied into
    // storage of its own); new bytes are zeros.
    void SetLength(uint64_t length) override;
    uint64_t Size() override;
    // An owned copy under label 55 (File).
    MemoryFileData* Clone() override;

    bool OwnsBytes() const { return m_Owned; }

private:
    // Makes room for capacity bytes in storage of the data's own. Lock held.
    bool Reserve(uint64_t capacity);

    MemLabel m_Label;
    uint8_t* m_Bytes;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owned;
    Mutex m_Mutex;
};
