// Memory-file data that streams bytes from one producer thread to one
// consumer thread through a queue of 32 KiB blocks. The producer appends
// (Write ignores its position), the consumer reads by stream position and
// hands blocks back with ReleaseUpTo, so that a bounded buffer never holds
// more than its block limit. Either side waits for the other (a reader for
// data, a writer for a free block) unless the waits are disabled, which is
// how the owner ends both sides' waiting before it stops them.
//
// Safe for exactly one writing and one reading thread; the other calls may
// come from any thread.
#pragma once

#include "Runtime/Files/MemoryFileData.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/DynamicArray.h"

#include <atomic>

class RingBufferMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kBlockSize = 32768;
    static constexpr uint32_t kDefaultBlockLimit = 4;

    // Unbounded at first, blocks under label. Make it with NewSharedObject.
    explicit RingBufferMemoryFileData(MemLabel label);
    // Ends every wait, then frees all blocks. No thread may still use it.
    ~RingBufferMemoryFileData() override;

    // The stream offers no contiguous view: false, data null.
    bool LockData(void*& data) override;
    void UnlockData(void* data) override;
    // Copies size bytes from stream position into destination, waiting for
    // the producer while the bytes are not committed yet. Returns early with
    // fewer bytes when waits are disabled or the input has ended. A position
    // before the released bytes reads nothing. Consumer thread.
    uint64_t Read(uint64_t position, uint64_t size, void* destination) override;
    // Appends size bytes, waiting for a free block while the bounded buffer
    // is full; with free waits disabled it takes what fits. Nothing once the
    // input has ended. Producer thread.
    uint64_t Write(uint64_t position, uint64_t size, const void* source) override;
    // Not supported by a stream: does nothing.
    void SetLength(uint64_t length) override;
    // Released bytes plus committed bytes.
    uint64_t Size() override;
    // Not supported by a stream: null.
    MemoryFileData* Clone() override;

    // Whether blocks are allocated beyond the block limit. Any thread.
    void SetUnbounded(bool unbounded);
    // The limit becomes count when that is larger. Any thread.
    void RaiseBlockLimit(uint32_t count);
    // The limit becomes exactly count (at least 1). Blocks allocated beyond a
    // lowered limit stay in use, but no further block is allocated until the
    // count falls below it. A raised limit wakes a waiting writer. Any thread.
    void SetBlockLimit(uint32_t count);
    // Hands every filled block that ends at or before position back to the
    // spare list (waking a waiting writer). Consumer thread.
    void ReleaseUpTo(uint64_t position);
    // Commits a partly filled block and marks the end of the stream, waking a
    // waiting reader. Producer thread.
    void EndInput();
    // false ends every wait now and makes later ones return at once; true
    // enables them again (unless the data is being destroyed). No thread may
    // be waiting when they are enabled again.
    void SetWaitsEnabled(bool enabled);

    // Waits until the stream holds more than knownSize bytes, the input has
    // ended or the waits are disabled, so that a consumer with nothing to do
    // sleeps instead of polling. Consumer thread.
    void WaitForMoreData(uint64_t knownSize);

    bool IsInputEnded() const { return m_InputEnded.load(std::memory_order_acquire); }
    uint32_t GetAllocatedBlockCount();

private:
    uint8_t* GetFreeBlock();
    void CommitWriteBlock(uint64_t bytes);

    MemLabel m_Label;
    uint32_t m_AllocatedBlockCount;
    uint32_t m_BlockLimit;
    uint64_t m_WriteBlockFill;
    uint8_t* m_WriteBlock;
    // Stream position of the first byte still held; guarded by m_FilledMutex.
    uint64_t m_ReleasedBytes;
    // Bytes in the filled list; guarded by m_FilledMutex.
    uint64_t m_CommittedBytes;
    dynamic_array<uint8_t*> m_Filled;
    Mutex m_FilledMutex;
    dynamic_array<uint8_t*> m_Spare;
    Mutex m_FreeMutex;
    std::atomic<bool> m_Unbounded;
    std::atomic<bool> m_InputEnded;
    std::atomic<bool> m_FreeWaitDisabled;
    std::atomic<bool> m_FreeWaitLatched;
    Semaphore m_FreeSemaphore;
    std::atomic<bool> m_DataWaitDisabled;
    std::atomic<bool> m_DataWaitLatched;
    Semaphore m_DataSemaphore;
};
