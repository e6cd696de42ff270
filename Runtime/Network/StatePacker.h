// The reader and writer of network view states, RPC arguments and instantiate
// records over a bit stream, with delta compression against a previous state.
//
// A state buffer holds the values in call order as they lie in memory (bool
// and u8 one byte, int and float four, a view ID twelve, a blob an int length
// and its bytes); a value beyond the previous state's end reads as zero.
// Writing with a new state, every value but a bool costs one bit when it
// equals the previous one (a float: within its tolerance, measured against
// the last value sent), else a one bit and the value. Without a new state
// every value goes out whole. Reads past the end clear the ok flag.
//
// Main thread only.
#pragma once

#include "Platform/NetTransport/NetBitStream.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class StatePacker
{
public:
    // newState null: no delta compression. previous may be null (size 0);
    // it must not lie in newState, which the packer writes in place.
    StatePacker(NetBitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previous, size_t previousSize,
                bool reading);
    // Cuts the new state to what was recorded: read it after the packer.
    ~StatePacker();
    StatePacker(const StatePacker&) = delete;
    StatePacker& operator=(const StatePacker&) = delete;

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float tolerance = 0.0f);
    void Serialize(NetworkViewID& value);
    void Serialize(Vector3f& value, float tolerance = 0.0f);
    void Serialize(Quaternionf& value, float tolerance = 0.0f);
    // An int length, then the bytes. A length beyond the bits left (or the
    // previous state) is refused: ok clears and the blob stays as it was.
    void SerializeBlob(std::vector<uint8_t>& bytes);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    NetBitStream& GetStream() { return m_Stream; }

private:
    void ReadPrevious(void* out, size_t size);
    void Record(const void* value, size_t size);
    template<class T, class WriteFn, class ReadFn>
    void SerializeExact(T& value, WriteFn write, ReadFn read);

    NetBitStream& m_Stream;
    size_t m_PreviousReadPos;
    const uint8_t* m_Previous;
    size_t m_PreviousSize;
    std::vector<uint8_t>* m_NewState;
    size_t m_NewWritePos;
    bool m_Changed;
    bool m_Reading;
    bool m_Ok;
};

inline void StatePacker::ReadPrevious(void* out, size_t size)
{
    // Bytes beyond the previous state read as zero.
    uint8_t* bytes = static_cast<uint8_t*>(out);
    if (m_PreviousReadPos + size <= m_PreviousSize)
    {
        std::memcpy(bytes, m_Previous + m_PreviousReadPos, size);
        m_PreviousReadPos += size;
        return;
    }
    for (size_t i = 0; i < size; ++i)
    {
        const size_t at = m_PreviousReadPos + i;
        bytes[i] = at < m_PreviousSize ? m_Previous[at] : 0;
    }
    m_PreviousReadPos += size;
}

inline void StatePacker::Record(const void* value, size_t size)
{
    if (m_NewWritePos + size > m_NewState->size())
        m_NewState->resize(2 * (m_NewWritePos + size));
    std::memcpy(m_NewState->data() + m_NewWritePos, value, size);
    m_NewWritePos += size;
}
