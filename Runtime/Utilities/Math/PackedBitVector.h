// Packed bit vectors: arrays of numbers stored with a small fixed number of
// bits each, back to back, least significant bit first (bit n of the stream
// is bit n % 8 of byte n / 8). Three forms share the stored type name
// "PackedBitVector": quantised floats (a start and a range), unsigned
// integers, and unit quaternions in 32 bits. Compressed meshes and compressed
// animation curves store their data in them; the format is bit-exact and
// Tools/packed_bit_vector.py is its second implementation.
//
// The stored forms are in Runtime/Serialize/PackedBitVectorTransfer.h.
//
// Unpacking checks the stored fields first (bit size, byte count, the range
// asked for) and writes nothing when they do not hold, so stored data can
// never make it read or write outside its arrays.
#pragma once

#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <cstdint>

// The bytes a stream of count values of bits bits occupies.
inline uint64_t PackedBitBytes(uint64_t count, uint32_t bits)
{
    return (count * bits + 7) / 8;
}

// Quantised floats: value = start + q * range / (2^bitSize - 1).
struct PackedBitVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;

    PackedBitVector() : m_Data(kMemDynamicArray) {}

    // chunkCount chunks of itemsPerChunk floats, chunkStride bytes apart,
    // with bitSize bits per value (at most 24 stored). adjustBitSize adds
    // ceil(log2(range)) bits, the result kept between 1 and 24.
    void PackFloats(const float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount,
                    int bitSize, bool adjustBitSize);
    // chunkCount chunks (-1: m_NumItems / itemsPerChunk) of itemsPerChunk
    // floats from item firstItem on. False, writing nothing, when the stored
    // fields do not hold that many items.
    bool UnpackFloats(float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t firstItem = 0,
                      int64_t chunkCount = -1) const;
    // Bit size at most 32 and the bytes the items need.
    bool IsValid() const;
    void Clear();

};

// Unsigned integers of the bit length of the largest value.
struct PackedIntVector
{
    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;

    PackedIntVector() : m_Data(kMemDynamicArray) {}

    void PackInts(const uint32_t* data, uint32_t count);
    void PackInts(const uint16_t* data, uint32_t count);
    // m_NumItems values, each masked to m_BitSize bits. False, writing
    // nothing, for a bit size above 32 or too few bytes.
    bool UnpackInts(uint32_t* data) const;
    bool UnpackInts(uint16_t* data) const;
    // The first count values only; false, writing nothing, past m_NumItems.
    bool UnpackInts(uint32_t* data, uint32_t count) const;
    bool IsValid() const;
    void Clear();

};

// Unit quaternions in 32 bits each: 3 bits of the largest component's index
// (+4 when it is negative), then the other three in index order, the one
// following the largest (x, y, z, w, x) in 9 bits, the others in 10.
struct PackedQuatVector
{
    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;

    PackedQuatVector() : m_Data(kMemDynamicArray) {}

    void PackQuats(const Quaternionf* data, uint32_t count);
    // m_NumItems quaternions; false, writing nothing, with too few bytes.
    bool UnpackQuats(Quaternionf* data) const;
    bool IsValid() const { return m_Data.size() >= uint64_t(m_NumItems) * 4; }

};
