/*
 * Serves an upload body from its own copy of the bytes, with one read position that ReadData moves
 * forward and Rewind sets back to the start.
 */
#include "Modules/DorodWebRequest/UploadHandlerRaw.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

UploadHandlerRaw::UploadHandlerRaw(const void* data, size_t length)
{
    if (data == nullptr || length == 0)
        return;
    m_Payload = static_cast<uint8_t*>(MemoryAllocate(length, 16, kMemWebRequest, kAllocateOptionReturnNullIfOutOfMemory,
                                                      __FILE__, __LINE__));
    // After a failed allocation m_Size stays 0, so ReadData answers kReadFailed just as it does
    // without a payload.
    if (m_Payload == nullptr)
        return;
    std::memcpy(m_Payload, data, length);
    m_Size = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Payload != nullptr)
        MemoryFree(m_Payload, kMemWebRequest);
}

size_t UploadHandlerRaw::ReadData(void* destination, size_t size, size_t count)
{
    if (m_Payload == nullptr || m_Size == 0)
        return kReadFailed;
    if (m_Position >= m_Size)
        return 0;
    const uint64_t left = m_Size - m_Position;
    // size x count cannot be trusted not to wrap.
    const uint64_t wanted = (count != 0 && size > UINT64_MAX / count) ? UINT64_MAX : uint64_t(size) * count;
    // With 30 bytes left, a request for 100 copies 30 and the next call answers 0.
    const size_t copied = static_cast<size_t>(wanted < left ? wanted : left);
    std::memcpy(destination, m_Payload + m_Position, copied);
    m_Position += copied;
    return copied;
}

float UploadHandlerRaw::GetProgress() const
{
    // Avoids 0 / 0; with nothing to send, progress counts as complete.
    if (m_Size == 0)
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Size));
}
