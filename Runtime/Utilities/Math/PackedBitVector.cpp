/*
 * Packs floats, unsigned integers and quaternions into low-bit-first byte streams and unpacks them
 * again. Packing sets the item count and bit size, sizes and zeroes the bytes from them, then
 * feeds a PackedBitWriter, which relies on the zeroing. Unpacking starts with IsValid. Floats and
 * integers then go through ReadPackedBlock, which decodes groups of eight with readers fixed per
 * bit width where their eight-byte loads fit the stream, and single values elsewhere; floats pass
 * on to DequantiseBlock. Quaternions are read field by field in the order they were written.
 */
#include "Runtime/Utilities/Math/PackedBitVector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Appends values of up to 32 bits to a zeroed byte stream.
class PackedBitWriter
{
public:
    // data must be zeroed and large enough for everything written: Write only ORs bits in and does
    // not know where the array ends.
    explicit PackedBitWriter(uint8_t* data) : m_Data(data) {}
    void Write(uint32_t value, uint32_t bits)
    {
        // Fills the current byte from its first free bit, then moves on. Writing 5 in 3 bits at
        // position 6 puts the low two bits (01) into bits 6 and 7, and the remaining 1 into bit 0
        // of the next byte.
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
    // At most (7 + 32 + 7) / 8 = 5 bytes, more than 32 bits can hold, hence the 64-bit window.
    const uint32_t bytes = (shift + bits + 7) / 8;
    uint64_t window = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        window |= uint64_t(p[i]) << (8 * i);
    window >>= shift;
    return bits == 32 ? uint32_t(window) : uint32_t(window & ((uint64_t(1) << bits) - 1));
}

// Values decoded at a time into a buffer on the stack.
const uint32_t kUnpackBlock = 256;

// Eight values of B bits start on a byte boundary and take B bytes, so
// inside a group of eight every value's byte and shift are constants.
template<uint32_t B, uint32_t K>
inline uint32_t GroupValue(const uint8_t* group)
{
    // 32 bits are a case of their own because shifting a 32-bit one by 32 is undefined.
    constexpr uint32_t kMask = B >= 32 ? 0xFFFFFFFFu : (1u << B) - 1u;
    uint64_t window;
    // Eight bytes are enough: a shift of up to 7 plus 32 bits makes 39. memcpy allows any
    // alignment, and the load matches the stream's byte order on little-endian machines. For B =
    // 10 and K = 3 the value starts at bit 30: byte 3, shift 6.
    std::memcpy(&window, group + (K * B) / 8, sizeof(window));
    return uint32_t(window >> ((K * B) & 7u)) & kMask;
}

// The fold expands to eight assignments in order, so no loop counter or variable shift remains
// inside a group.
template<uint32_t B, class T, size_t... K>
inline void ReadGroup(const uint8_t* group, T* out, std::index_sequence<K...>)
{
    ((out[K] = T(GroupValue<B, uint32_t(K)>(group))), ...);
}

// groups groups of eight values of B bits from byte `from` on. Every group's
// last window ends at most 8 + (7 * B) / 8 bytes past its start; the caller
// keeps that inside the stream.
template<uint32_t B, class T>
void ReadGroups(const uint8_t* from, uint64_t groups, T* out)
{
    for (uint64_t g = 0; g < groups; ++g)
        ReadGroup<B>(from + g * B, out + g * 8, std::make_index_sequence<8>());
}

// The bit width is not part of the signature, which lets the readers of all widths share one
// table.
template<class T>
using ReadGroupsFunction = void (*)(const uint8_t*, uint64_t, T*);

// Entry B reads B + 1 bits, so a lookup uses bits - 1 and a width of zero has no entry.
template<class T, size_t... B>
constexpr std::array<ReadGroupsFunction<T>, sizeof...(B)> MakeGroupReaders(std::index_sequence<B...>)
{
    return {{&ReadGroups<uint32_t(B + 1), T>...}};
}

// The group readers of 1 to 32 bits (values kept whole, or cut to 16 bits).
template<class T>
constexpr std::array<ReadGroupsFunction<T>, 32> kGroupReaders =
    MakeGroupReaders<T>(std::make_index_sequence<32>());

// Reads count values of bits bits each, from item firstItem on, into out:
// in groups of eight while their windows are inside the stream, byte by byte
// elsewhere.
template<class T>
void ReadPackedBlock(const uint8_t* data, uint64_t size, uint32_t bits, uint64_t firstItem, uint32_t count, T* out)
{
    if (count == 0)
        return;
    // Must come before the rest: zero-width values have no bytes to read and no table entry, and
    // the group count below divides by bits.
    if (bits == 0)
    {
        std::memset(out, 0, size_t(count) * sizeof(T));
        return;
    }
    // The outer mask turns a lead of 8 into 0 when firstItem is already a multiple of eight. From
    // item 5 the lead is 3, and item 8 starts at byte bits.
    uint32_t i = 0;
    // Up to a multiple of eight items, where groups start on a byte.
    const uint32_t lead = uint32_t((8 - (firstItem & 7u)) & 7u);
    for (; i < lead && i < count; ++i)
        out[i] = T(ReadPackedBits(data, (firstItem + i) * bits, bits));
    if (i < count)
    {
        // Group g from here starts at byte start + g * bits and reads up to
        // byte start + g * bits + reach.
        const uint64_t start = (firstItem + i) * bits / 8;
        const uint64_t reach = 8 + (7 * bits) / 8;
        uint64_t groups = (count - i) / 8;
        // Tested first because the unsigned subtraction below would wrap. Take 80 values of 10
        // bits, 100 bytes, read from the start: reach is 16, so (100 - 16) / 10 + 1 = 9 groups
        // fit. The ninth ends its loads at byte 96, a tenth would reach 106, so the last eight
        // values go to the loop at the end.
        if (start + reach > size)
            groups = 0;
        else
            groups = std::min<uint64_t>(groups, (size - start - reach) / bits + 1);
        if (groups != 0)
        {
            kGroupReaders<T>[bits - 1](data + start, groups, out + i);
            i += uint32_t(groups * 8);
        }
    }
    for (; i < count; ++i)
        out[i] = T(ReadPackedBits(data, (firstItem + i) * bits, bits));
}

// start + value * scale in double precision, rounded to float. Values below
// 2^31 convert as signed integers, two at a time where the vector unit can.
void DequantiseBlock(const uint32_t* values, uint32_t count, uint32_t bits, double start, double scale, float* out)
{
    uint32_t i = 0;
    // The vector conversion takes signed 32-bit integers, so it is right only while the top bit is
    // clear.
    if (bits <= 31)
    {
#if defined(__SSE2__)
        const __m128d starts = _mm_set1_pd(start);
        const __m128d scales = _mm_set1_pd(scale);
        for (; i + 4 <= count; i += 4)
        {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
            const __m128d low = _mm_add_pd(starts, _mm_mul_pd(_mm_cvtepi32_pd(v), scales));
            // _mm_cvtepi32_pd converts just the two low integers, so the upper pair is moved down
            // first.
            const __m128d high =
                _mm_add_pd(starts, _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(v, v)), scales));
            _mm_storeu_ps(out + i, _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
        }
#endif
        // Finishes the up to three values the vector loop leaves, or does them all without SSE2.
        // It keeps the same double arithmetic, so a value does not depend on its place in the
        // block.
        for (; i < count; ++i)
            out[i] = float(start + double(int32_t(values[i])) * scale);
    }
    else
    {
        // A full 32-bit value may have its top bit set and would turn negative through int32_t, so
        // it converts as unsigned.
        for (; i < count; ++i)
            out[i] = float(start + double(values[i]) * scale);
    }
}

// Chunks of N floats from a packed block to their places chunkStride apart.
template<uint32_t N>
void StoreChunks(const float* floats, uint32_t chunks, uint8_t* out, uint32_t chunkStride)
{
    // N is a constant, so each copy has a fixed size. Bytes between the chunks are left untouched.
    for (uint32_t b = 0; b < chunks; ++b)
        std::memcpy(out + size_t(b) * chunkStride, floats + size_t(b) * N, N * sizeof(float));
}

// The number of bits needed to write value: 0 for 0, 3 for 5 (binary 101), 8 for 255 and 9 for
// 256.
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

// Passes over the data twice: the largest value fixes the width for all, then every value is
// written at it. No values, or only zeros, give a width of 0 and no bytes; unpacking then yields
// zeros from the count alone.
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

// A T of 16 bits keeps the low half of wider values. data needs room for count values.
template<class T>
bool UnpackIntValues(const PackedIntVector& vector, T* data, uint32_t count)
{
    if (!vector.IsValid() || count > vector.m_NumItems)
        return false;
    ReadPackedBlock(vector.m_Data.data(), vector.m_Data.size(), vector.m_BitSize, 0, count, data);
    return true;
}
} // namespace

// ---- Floats -----------------------------------------------------------------------------

void PackedBitVector::PackFloats(const float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t chunkCount,
                                 int bitSize, bool adjustBitSize)
{
    // Starting from the infinities lets the first number set both ends. Comparisons with NaN are
    // false, so a NaN never widens the range.
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    const uint8_t* base = reinterpret_cast<const uint8_t*>(data);
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        // The stride is in bytes, so chunks are found through the byte pointer; other vertex data
        // may lie between them.
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * chunkStride);
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            lowest = chunk[k] < lowest ? chunk[k] : lowest;
            highest = chunk[k] > highest ? chunk[k] : highest;
        }
    }
    m_Range = highest - lowest;
    // Keeps the step at or below that of bitSize bits over a range of 1. A range of 300 has a log2
    // of 8.23 and adds 9 bits. A zero range is left out because its logarithm is minus infinity,
    // which has no int value.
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
    // Equal values need no bits, since every item then decodes to m_Start.
    m_BitSize = lowest == highest ? 0 : uint8_t(bitSize < 24 ? bitSize : 24);
    m_Data.clear();
    m_Data.resize_initialized(size_t(PackedBitBytes(m_NumItems, m_BitSize)), 0);
    if (bitSize == 0 || lowest == highest)
        return;

    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const uint32_t largest = (1u << m_BitSize) - 1u;
    // Exact, because at 24 bits the largest level is 16777215 and a float holds every integer up
    // to 2^24.
    const float levels = float(largest);
    PackedBitWriter writer(m_Data.data());
    for (uint32_t c = 0; c < chunkCount; ++c)
    {
        const float* chunk = reinterpret_cast<const float*>(base + size_t(c) * chunkStride);
        for (uint32_t k = 0; k < itemsPerChunk; ++k)
        {
            float x = (chunk[k] - m_Start) * scale;
            // Written as a negated test so that NaN also becomes 0 and decodes to the start;
            // converting NaN to an integer is undefined.
            if (!(x > 0.0f))
                x = 0.0f;
            else if (x > 1.0f)
                x = 1.0f;
            uint32_t q = uint32_t(levels * x + 0.5f);
            // Needed at 24 bits: 16777215 + 0.5 rounds to 16777216 as a float, and the writer
            // would keep only its low 24 bits, storing the highest value as 0.
            q = q > largest ? largest : q;
            writer.Write(q, m_BitSize);
        }
    }
}

bool PackedBitVector::IsValid() const
{
    // The count widens to 64 bits, so a huge stored count cannot wrap to a small byte size. Widths
    // above 32 have no group reader.
    return m_BitSize <= 32 && m_Data.size() >= PackedBitBytes(m_NumItems, m_BitSize);
}

bool PackedBitVector::UnpackFloats(float* data, uint32_t itemsPerChunk, uint32_t chunkStride, uint32_t firstItem,
                                   int64_t chunkCount) const
{
    if (!IsValid() || itemsPerChunk == 0)
        return false;
    // A negative count takes whole chunks of the full item count, not of what follows firstItem.
    // With 4 items in chunks of 1, firstItem 1 and the default count ask for items 1 to 4 and are
    // refused. Left-over items are not read: 7 items give 3 chunks of 2.
    const uint64_t chunks = chunkCount < 0 ? m_NumItems / itemsPerChunk : uint64_t(chunkCount);
    if (uint64_t(firstItem) + chunks * itemsPerChunk > m_NumItems)
        return false;
    // Zero bits would give zero levels and a division by zero; with 1 the scale is unused, as all
    // values read are 0.
    const double levels = m_BitSize == 0 ? 1.0 : double((uint64_t(1) << m_BitSize) - 1);
    // Dividing before multiplying is part of the exact result: another order can round the last
    // bit differently.
    const double scale = double(m_Range) / levels;
    const double start = double(m_Start);
    // Whole chunks a block: the values are read, then dequantised together,
    // then stored chunk by chunk.
    const uint32_t chunksPerBlock = itemsPerChunk <= kUnpackBlock ? kUnpackBlock / itemsPerChunk : 0;
    uint8_t* base = reinterpret_cast<uint8_t*>(data);
    uint32_t values[kUnpackBlock];
    float floats[kUnpackBlock];
    if (chunksPerBlock == 0)
    {
        // Chunks wider than a block: item by item.
        uint64_t item = firstItem;
        for (uint64_t c = 0; c < chunks; ++c)
        {
            float* chunk = reinterpret_cast<float*>(base + size_t(c) * chunkStride);
            for (uint32_t k = 0; k < itemsPerChunk; ++k, ++item)
            {
                ReadPackedBlock(m_Data.data(), m_Data.size(), m_BitSize, item, 1, values);
                DequantiseBlock(values, 1, m_BitSize, start, scale, &chunk[k]);
            }
        }
        return true;
    }
    uint64_t item = firstItem;
    for (uint64_t c = 0; c < chunks; c += chunksPerBlock)
    {
        const uint32_t blockChunks = uint32_t(chunks - c < chunksPerBlock ? chunks - c : chunksPerBlock);
        const uint32_t count = blockChunks * itemsPerChunk;
        ReadPackedBlock(m_Data.data(), m_Data.size(), m_BitSize, item, count, values);
        DequantiseBlock(values, count, m_BitSize, start, scale, floats);
        item += count;
        uint8_t* out = base + size_t(c) * chunkStride;
        // Without gaps between chunks the whole block is one copy.
        if (chunkStride == itemsPerChunk * sizeof(float))
            std::memcpy(out, floats, size_t(count) * sizeof(float));
        else
            switch (itemsPerChunk)
            {
                case 1: StoreChunks<1>(floats, blockChunks, out, chunkStride); break;
                case 2: StoreChunks<2>(floats, blockChunks, out, chunkStride); break;
                case 3: StoreChunks<3>(floats, blockChunks, out, chunkStride); break;
                case 4: StoreChunks<4>(floats, blockChunks, out, chunkStride); break;
                default:
                    for (uint32_t b = 0; b < blockChunks; ++b)
                        std::memcpy(out + size_t(b) * chunkStride, floats + size_t(b) * itemsPerChunk,
                                    itemsPerChunk * sizeof(float));
            }
    }
    return true;
}

// Leaves a valid empty vector: zero items of zero bits need no bytes, so unpacking succeeds and
// writes nothing.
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

// Succeeds for widths above 16 too, with each value cut to its low 16 bits.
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
// The widths add up to 32 with the 3 flag bits: 3 + 9 + 10 + 10. With w largest (3), (3 + 1) % 4 =
// 0 gives x the 9 bits. Packing and unpacking must share this rule to stay in step.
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
        // The strict comparison keeps the earlier component on a tie.
        for (int c = 1; c < 4; ++c)
            largest = std::fabs(q[c]) > std::fabs(q[largest]) ? c : largest;
        // The sign is stored instead of negating the quaternion, so q and -q stay distinct after a
        // round trip.
        writer.Write(uint32_t(largest) + (q[largest] < 0.0f ? 4u : 0u), 3);
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const uint32_t bits = QuatComponentBits(largest, c);
            float v = (q[c] + 1.0f) / 2.0f;
            v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
            // Truncates, unlike PackFloats, which rounds. A component of 0 in 9 bits is 511 * 0.5
            // = 255.5, stored as 255, and decodes to about -0.002.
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
            // Maps 0 to -1 and the highest level to 1: in 9 bits, 255 / 255.5 - 1 is about
            // -0.00196.
            q[c] = float(double(stored) / (double((1u << bits) - 1u) / 2.0) - 1.0);
            sum += q[c] * q[c];
        }
        // Stored components need not describe a unit quaternion.
        const float rest = 1.0f - sum;
        // Rebuilt from unit length, so an input of another length does not come back as it was.
        // Rounding can also push the sum above 1, where the square root would be NaN.
        q[largest] = rest > 0.0f ? std::sqrt(rest) : 0.0f;
        if ((flags & 4u) != 0)
            q[largest] = -q[largest];
        data[i] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
    return true;
}
