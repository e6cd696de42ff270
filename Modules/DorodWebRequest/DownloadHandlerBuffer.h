// A download handler that keeps the body in memory. Every append and every
// read of the body takes the handler's lock, so that a reader on another
// thread never sees a block being moved and reads the bytes appended so far.
//
// The peer's announced length is only a hint: at most kMaxReserveAhead bytes
// are reserved ahead of the data, and the body grows with what arrives. When
// memory runs out the handler refuses further bytes and completes with
// "Out of memory".
#pragma once

#include "Modules/DorodWebRequest/DownloadHandler.h"
#include "Runtime/Utilities/DynamicArray.h"

class DownloadHandlerBuffer : public DownloadHandler
{
public:
    static constexpr uint64_t kMaxReserveAhead = 32ull * 1024 * 1024;

    DownloadHandlerBuffer() = default;
    ~DownloadHandlerBuffer() override;

    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t expectedLength) override;
    void CompleteContent() override { SetDone(); }
    // The body's start; valid only while nothing is appended (after done).
    const uint8_t* GetData() const override;
    size_t GetCapacity() const override;
    size_t GetDataSize() const override;
    // 1 when done; received / expected length, at most 1; 0 without a length.
    float GetProgress() const override;
    DorodWebRequestError GetCompletionResult() const override;

    // A copy of the body received so far.
    void CopyData(dynamic_array<uint8_t>& out) const;

    // Holds the body's lock across several reads (the lock is recursive):
    // while held, nothing is appended and the body does not move.
    void LockBody() const { m_Lock.Lock(); }
    void UnlockBody() const { m_Lock.Unlock(); }

private:
    // Under the lock: makes room for capacity bytes; false when memory ran out.
    bool ReserveLocked(size_t capacity);

    mutable Mutex m_Lock;
    uint8_t* m_Body = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    bool m_OutOfMemory = false;
};
