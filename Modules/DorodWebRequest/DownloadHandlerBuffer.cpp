/*
 * Collects a response body in one growing block. ReceiveContentLength may reserve room early,
 * ReceiveData appends and grows the block when needed, and the readers take the same lock. Running
 * out of memory is remembered in m_OutOfMemory, which refuses later pieces and becomes the
 * completion result.
 */
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

DownloadHandlerBuffer::~DownloadHandlerBuffer()
{
    if (m_Body != nullptr)
        MemoryFree(m_Body, kMemWebRequest);
}

bool DownloadHandlerBuffer::ReserveLocked(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    void* grown = MemoryReallocate(m_Body, capacity, 16, kMemWebRequest, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    // m_Body and m_Capacity change only on success, so after a refusal the bytes received so far
    // stay readable.
    if (grown == nullptr)
        return false;
    m_Body = static_cast<uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
}

size_t DownloadHandlerBuffer::ReceiveData(const void* bytes, size_t length)
{
    if (length == 0)
        return 0;
    ScopedMutexLock lock(m_Lock);
    if (m_OutOfMemory)
        return 0;
    // Checked by subtraction because m_Size + length could wrap round and pass as a small size.
    if (length > SIZE_MAX - m_Size)
    {
        m_OutOfMemory = true;
        return 0;
    }
    const size_t needed = m_Size + length;
    if (needed > m_Capacity)
    {
        const size_t doubled = m_Capacity > SIZE_MAX / 2 ? SIZE_MAX : m_Capacity * 2;
        // Doubling keeps the number of moves low; the exact size is the fallback when memory is
        // tight. With capacity 1000, size 900 and 300 new bytes, 2000 is tried first, then 1200.
        if (!ReserveLocked(doubled > needed ? doubled : needed) && !ReserveLocked(needed))
        {
            m_OutOfMemory = true;
            const core::string message =
                Format("Out of memory while receiving a web response of more than %zu bytes", needed);
            LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
            return 0;
        }
    }
    std::memcpy(m_Body + m_Size, bytes, length);
    m_Size = needed;
    AddReceivedBytes(length);
    return length;
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t expectedLength)
{
    SetExpectedLength(expectedLength);
    ScopedMutexLock lock(m_Lock);
    if (m_OutOfMemory || expectedLength <= m_Capacity)
        return;
    // For an announced 100 MiB the first call reserves 32 MiB. With 10 MiB stored, the limit is 42
    // MiB, less than twice the block, so nothing is done.
    const uint64_t ahead = m_Size + kMaxReserveAhead;
    const bool capped = expectedLength > ahead;
    const uint64_t wanted = capped ? ahead : expectedLength;
    // The transport repeats the length with every piece: a capped
    // reservation that would not at least double the block is left to the
    // growth of ReceiveData, so that the block moves only a few times.
    if (wanted > SIZE_MAX || (capped && wanted < 2 * uint64_t(m_Capacity)))
        return;
    // A refused reservation is no failure yet: the data may still fit as it comes.
    ReserveLocked(static_cast<size_t>(wanted));
}

const uint8_t* DownloadHandlerBuffer::GetData() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Body;
}

size_t DownloadHandlerBuffer::GetCapacity() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Capacity;
}

size_t DownloadHandlerBuffer::GetDataSize() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Size;
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const uint64_t expected = GetExpectedLength();
    if (expected == 0)
        return 0.0f;
    const double progress = static_cast<double>(GetReceivedBytes()) / static_cast<double>(expected);
    // A body longer than announced would pass 1, hence the cap.
    return progress > 1.0 ? 1.0f : static_cast<float>(progress);
}

DorodWebRequestError DownloadHandlerBuffer::GetCompletionResult() const
{
    ScopedMutexLock lock(m_Lock);
    return m_OutOfMemory ? kWebErrorOutOfMemory : kWebErrorOK;
}

void DownloadHandlerBuffer::CopyData(dynamic_array<uint8_t>& out) const
{
    ScopedMutexLock lock(m_Lock);
    out.resize_uninitialized(m_Size);
    // An empty body may have no block at all, so the copy is skipped for size 0.
    if (m_Size != 0)
        std::memcpy(out.data(), m_Body, m_Size);
}
