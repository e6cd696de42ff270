#include "Runtime/Utilities/Math/PackedBitVector.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Appends values of up to 32 bits to a zeroed byte stream.
class PackedBitWriter
{
public:
    explicit PackedBitWriter(uint8_t* data) : m_Data(data) {}
    void Write(uint32_t value, uint32_t bits)
    {
        while (bits != 0)
        {
            const uint32_t shift = uint32_t(m_Position & 7u);
            const uint32_t take = bits < 8 - shift ? bits : 8 - shift;
            m_Data[m_Position >> 3] |= uint8_t((value & ((1u << take) - 1u)) << shift);
            value = take < 32 ? value >> take : 0;
            bits -= take;
            m_Position += take;
        }
    }

private:
    uint8_t* m_Data;
    uint64_t m_Position = 0;
};

// Reads values of up to 32 bits; touches only the bytes that hold them.
inline uint32_t ReadPackedBits(const uint8_t* data, uint64_t position, uint32_t bits)
{
    if (bits == 0)
        return 0;
    const uint8_t* p = data + (position >> 3);
    const uint32_t shift = uint32_t(position & 7u);
    const uint32_t bytes = (shift + bits + 7) / 8;
    uint64_t window = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        window |= uint64_t(p[i]) << (8 * i);
    window >>= shift;
    return bits == 32 ? uint32_t(window) : uint32_t(window & ((uint64_t(1) << bits) - 1));
}

// Reads one stream's values of a fixed bit count in order: eight bytes at a
// time while they are inside the stream, byte by byte at its end.
class PackedBitReader
{
public:
    PackedBitReader(const dynamic_array<uint8_t>& data, uint32_t bits, uint64_t firstItem)
        : m_Data(data.data()), m_Size(data.size()), m_Bits(bits), m_Position(firstItem * bits),
          m_Mask(bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u)
    {
    }
    uint32_t Next()
    {
        const uint64_t at = m_Position >> 3;
        uint32_t value;
        if (at + 8 <= m_Size)
        {
            uint64_t window;
            std::memcpy(&window, m_Data + at, sizeof(window));
            value = uint32_t(window >> (m_Position & 7u)) & m_Mask;
        }
        else
            value = ReadPackedBits(m_Data, m_Position, m_Bits);
        m_Position += m_Bits;
        return value;
    }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint32_t m_Bits;
    uint64_t m_Position;
    uint32_t m_Mask;
};

uint32_t BitLength(uint32_t value)
{
    uint32_t bits = 0;
    while (value != 0)
    {
        ++bits;
        value >>= 1;
    }
    return bits;
}

template<class T>
void PackIntValues(PackedIntVector& vector, const T* data, uint32_t count)
{
    uint32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = uint32_t(data[i]) > largest ? uint32_t(data[i]) : largest;
    vector.m_NumItems = count;
    vector.m_BitSize = uint8_t(BitLength(largest));
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(size_t(PackedBitBytes(count, vector.m_BitSize)), 0);
    if (vector.m_BitSize == 0)
        return;
    PackedBitWriter writer(vector.m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(uint32_t(data[i]), vector.m_BitSize);
}

template<class T>
bool UnpackIntValues(const PackedIntVector& vector, T* data, uint32_t count)
{
    if (!vector.IsValid() || count > vector.m_NumItems)
        return false;
    PackedBitReader reader(vector.m_Data, vector.m_BitSize, 0);
    for (uint32_t i = 0; i < count; ++i)
        data[i] = T(reader.Next());
    return true;
}
} // namespace

// ---- Floats -----------------------------------------------------------------------------

void PackedBitVector::PackFloats(const float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount,
                                 int bitSize, bool adjustBitSize)
{
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(data);
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * chunkStride);
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            lowest = chunk[k] < lowest ? chunk[k] : lowest;
            highest = chunk[k] > highest ? chunk[k] : highest;
        }
    }
    m_Range = highest - lowest;
    if (adjustBitSize && m_Range > 0.0f)
    {
        // A range below 1 takes bits away; at least one bit stays.
        bitSize += int(std::ceil(std::log2(m_Range)));
        if (bitSize < 1)
            bitSize = 1;
    }
    if (bitSize < 0)
        bitSize = 0;
    m_Start = lowest;
    m_NumItems = itemsPerChunk * chunkCount;
    m_BitSize = lowest == highest ? 0 : uint8_t(bitSize < 24 ? bitSize : 24);
    m_Data.clear();
    m_Data.resize_initialized(size_t(PackedBitBytes(m_NumItems, m_BitSize)), 0);
    if (bitSize == 0 || lowest == highest)
        return;

    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint32_t largest = (1u << m_BitSize) - 1u;
    const float levels = float(largest);
    PackedBitWriter writer(m_Data.data());
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * chunkStride);
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            float x = (chunk[k] - m_Start) * scale;
            if (!(x > 0.0f))
                x = 0.0f;
            else if (x > 1.0f)
                x = 1.0f;
            uint32_t q = uint32_t(levels * x + 0.5f);
            q = q > largest ? largest : q;
            writer.Write(q, m_BitSize);
        }
    }
}

bool PackedBitVector::IsValid() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedBitBytes(m_NumItems, m_BitSize);
}

bool PackedBitVector::UnpackFloats(float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t firstItem,
                                   int64_t chunkCount) const
{
    if (!IsValid() || itemsPerChunk == 0)
        return false;
    const uint64_t chunks = chunkCount < 0 ? m_NumItems / itemsPerChunk : uint64_t(chunkCount);
    if (uint64_t(firstItem) + chunks * itemsPerChunk > m_NumItems)
        return false;
    const double levels = m_BitSize == 0 ? 1.0 : double((uint64_t(1) << m_BitSize) - 1);
    const double scale = double(m_Range) / levels;
    const double start = double(m_Start);
    PackedBitReader reader(m_Data, m_BitSize, firstItem);
    uint8_t* base = reinterpret_cast<uint8_t*>(data);
    for (uint64_t c = 0; c < chunks; ++c)
    {
        float* chunk = reinterpret_cast<float*>(base + size_t(c) * chunkStride);
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
            chunk[k] = float(start + double(reader.Next()) * scale);
    }
    return true;
}

void PackedBitVector::Clear()
{
    m_NumItems = 0;
    m_Range = 0.0f;
    m_Start = 0.0f;
    m_BitSize = 0;
    m_Data.clear_dealloc();
}

// ---- Integers ---------------------------------------------------------------------------

void PackedIntVector::PackInts(const uint32_t* data, uint32_t count)
{
    PackIntValues(*this, data, count);
}

void PackedIntVector::PackInts(const uint16_t* data, uint32_t count)
{
    PackIntValues(*this, data, count);
}

bool PackedIntVector::UnpackInts(uint32_t* data) const
{
    return UnpackIntValues(*this, data, m_NumItems);
}

bool PackedIntVector::UnpackInts(uint16_t* data) const
{
    return UnpackIntValues(*this, data, m_NumItems);
}

bool PackedIntVector::UnpackInts(uint32_t* data, uint32_t count) const
{
    return UnpackIntValues(*this, data, count);
}

bool PackedIntVector::IsValid() const
{
    return m_BitSize <= 32 && m_Data.size() >= PackedBitBytes(m_NumItems, m_BitSize);
}

void PackedIntVector::Clear()
{
    m_NumItems = 0;
    m_BitSize = 0;
    m_Data.clear_dealloc();
}

// ---- Quaternions ------------------------------------------------------------------------

namespace
{
inline uint32_t QuatComponentBits(int largest, int component)
{
    return component == (largest + 1) % 4 ? 9u : 10u;
}
} // namespace

void PackedQuatVector::PackQuats(const Quaternionf* data, uint32_t count)
{
    m_NumItems = count;
    m_Data.clear();
    m_Data.resize_initialized(size_t(count) * 4, 0);
    PackedBitWriter writer(m_Data.data());
    for (uint32_t i = 0; i < count; ++i)
    {
        const float q[4] = {data[i].x, data[i].y, data[i].z, data[i].w};
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            largest = std::fabs(q[c]) > std::fabs(q[largest]) ? c : largest;
        writer.Write(uint32_t(largest) + (q[largest] < 0.0f ? 4u : 0u), 3);
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const uint32_t bits = QuatComponentBits(largest, c);
            float v = (q[c] + 1.0f) / 2.0f;
            v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            writer.Write(uint32_t(float((1u << bits) - 1u) * v), bits);
        }
    }
}

bool PackedQuatVector::UnpackQuats(Quaternionf* data) const
{
    if (!IsValid())
        return false;
    uint64_t position = 0;
    for (uint32_t i = 0; i < m_NumItems; ++i)
    {
        const uint32_t flags = ReadPackedBits(m_Data.data(), position, 3);
        position += 3;
        const int largest = int(flags & 3u);
        float q[4];
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const uint32_t bits = QuatComponentBits(largest, c);
            const uint32_t stored = ReadPackedBits(m_Data.data(), position, bits);
            position += bits;
            q[c] = float(double(stored) / (double((1u << bits) - 1u) / 2.0) - 1.0);
            sum += q[c] * q[c];
        }
        // Stored components need not describe a unit quaternion.
        const float rest = 1.0f - sum;
        q[largest] = rest > 0.0f ? std::sqrt(rest) : 0.0f;
        if ((flags & 4u) != 0)
            q[largest] = -q[largest];
        data[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
    return true;
}
