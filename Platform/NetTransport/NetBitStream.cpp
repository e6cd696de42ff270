/*
 * Packs bits into a byte vector and reads them back through a separate read position, so one
 * stream can be written and then read. The writers share one invariant: the vector holds exactly
 * the bytes the bit count needs, and the unused low bits of the last byte are zero, which lets a
 * write OR its bits into place. The typed readers are built on ReadBits, which checks the length
 * before it moves, so a failed read leaves the position where it was.
 */
#include "Platform/NetTransport/NetBitStream.h"

#include <cstring>

NetBitStream::NetBitStream(const uint8_t* data, size_t byteCount, size_t bitCount)
    : m_Bytes(data, data + byteCount)
    , m_BitCount(bitCount < byteCount * 8 ? bitCount : byteCount * 8)
{
    // Only the bytes the bits use, with the unused low bits of the last one
    // clear, so that writes may append.
    m_Bytes.resize((m_BitCount + 7) / 8);
    // With 2 bytes and a bit count of 11, both bytes stay and the last is masked with 0xFF << 5 =
    // 0xE0, leaving its top 3 bits.
    if (m_BitCount % 8 != 0)
        m_Bytes.back() &= static_cast<uint8_t>(0xFFu << (8 - m_BitCount % 8));
}

void NetBitStream::Reset()
{
    // The read position has to go back with the bit count, since the unread count is an unsigned
    // difference of the two.
    m_Bytes.clear();
    m_BitCount = 0;
    m_ReadBit = 0;
}

void NetBitStream::WriteBits(const uint8_t* data, size_t bitCount)
{
    // Whole groups at once: each group's bits are placed top-aligned at the
    // write position, spilling into the next byte when they cross it.
    size_t byteIndex = 0;
    while (bitCount > 0)
    {
        const size_t groupBits = bitCount >= 8 ? 8 : bitCount;
        // A short last group sits in the low bits of its source byte, so 3 bits of value 5 become
        // 0xA0. The shift also discards source bits above the group.
        const uint8_t value = static_cast<uint8_t>(data[byteIndex++] << (8 - groupBits));
        const size_t offset = m_BitCount % 8;
        if (offset == 0)
            m_Bytes.push_back(value);
        else
        {
            m_Bytes[m_BitCount / 8] |= static_cast<uint8_t>(value >> offset);
            // With 6 bits used in the last byte, 0xAB puts 0xAB >> 6 = 0x02 there and pushes 0xAC
            // as the next byte. A group that just fills the byte pushes nothing, which keeps the
            // vector at its exact size.
            if (offset + groupBits > 8)
                m_Bytes.push_back(static_cast<uint8_t>(value << (8 - offset)));
        }
        m_BitCount += groupBits;
        bitCount -= groupBits;
    }
}

void NetBitStream::WriteBytes(const void* data, size_t byteCount)
{
    WriteBits(static_cast<const uint8_t*>(data), byteCount * 8);
}

void NetBitStream::WriteU16BE(uint16_t value)
{
    WriteMsbFirst(value, 16);
}

void NetBitStream::WriteU32BE(uint32_t value)
{
    WriteMsbFirst(value, 32);
}

void NetBitStream::WriteU64BE(uint64_t value)
{
    // Split in two because WriteMsbFirst writes nothing for counts above 56.
    WriteMsbFirst(value >> 32, 32);
    WriteMsbFirst(value & 0xFFFFFFFFu, 32);
}

void NetBitStream::WriteFloatBE(float value)
{
    uint32_t bits;
    // Copies the bit pattern, so NaNs and negative zero cross unchanged and no aliasing rule is
    // broken.
    std::memcpy(&bits, &value, 4);
    WriteU32BE(bits);
}

void NetBitStream::WriteCompressedString(const std::string& text)
{
    // Longer text is cut without notice: 5000 bytes go out as a length of 4096 and the first 4096
    // bytes. The cap also keeps the length within 16 bits.
    size_t length = text.size() < kMaxCompressedStringBytes ? text.size() : kMaxCompressedStringBytes;
    WriteU16BE(static_cast<uint16_t>(length));
    WriteBytes(text.data(), length);
}

bool NetBitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_BitCount)
        return false;
    // Bit 10, for example, is in byte 1 under the mask 0x80 >> 2 = 0x20.
    bit = (m_Bytes[m_ReadBit / 8] & (0x80u >> (m_ReadBit % 8))) != 0;
    ++m_ReadBit;
    return true;
}

bool NetBitStream::ReadBits(uint8_t* out, size_t bitCount)
{
    // Checked once for the whole request, so the ReadBit calls below cannot fail and no partial
    // output is written.
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    size_t byteIndex = 0;
    while (bitCount > 0)
    {
        size_t groupBits = bitCount >= 8 ? 8 : bitCount;
        uint8_t value = 0;
        for (size_t i = 0; i < groupBits; ++i)
        {
            bool bit = false;
            ReadBit(bit);
            // A short last group ends up in the low bits of its byte, the same layout WriteBits
            // takes, so the two round-trip.
            value = static_cast<uint8_t>((value << 1) | (bit ? 1u : 0u));
        }
        out[byteIndex++] = value;
        bitCount -= groupBits;
    }
    return true;
}

bool NetBitStream::ReadBytes(void* out, size_t byteCount)
{
    if (byteCount * 8 > GetNumberOfUnreadBits())
        return false;
    return ReadBits(static_cast<uint8_t*>(out), byteCount * 8);
}

bool NetBitStream::ReadU16BE(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return false;
    value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool NetBitStream::ReadU32BE(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return false;
    // The bytes are widened to unsigned first; as a promoted int, a top byte of 0x80 or more would
    // be shifted into the sign bit.
    value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    return true;
}

bool NetBitStream::ReadS32BE(int32_t& value)
{
    uint32_t raw;
    if (!ReadU32BE(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool NetBitStream::ReadU64BE(uint64_t& value)
{
    uint32_t high, low;
    // Asking for all 64 bits first keeps a stream with, say, 40 bits left from losing its upper
    // half to a failed read.
    if (GetNumberOfUnreadBits() < 64 || !ReadU32BE(high) || !ReadU32BE(low))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool NetBitStream::ReadFloatBE(float& value)
{
    uint32_t bits;
    if (!ReadU32BE(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool NetBitStream::ReadCompressedString(std::string& text)
{
    size_t start = m_ReadBit;
    uint16_t length;
    if (!ReadU16BE(length))
        return false;
    if (length > kMaxCompressedStringBytes || size_t(length) * 8 > GetNumberOfUnreadBits())
    {
        // The length was already consumed, so the position is put back to before it; the text is
        // still untouched here.
        m_ReadBit = start;
        return false;
    }
    text.resize(length);
    ReadBytes(text.data(), length);
    return true;
}

std::string NetBitStream::ToBitString() const
{
    std::string bits;
    bits.reserve(m_BitCount);
    for (size_t i = 0; i < m_BitCount; ++i)
        bits.push_back((m_Bytes[i / 8] & (0x80u >> (i % 8))) != 0 ? '1' : '0');
    return bits;
}
