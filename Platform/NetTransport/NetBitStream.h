// A bit stream in the transport's wire form: bits fill each byte from its
// most significant bit; an n-bit value goes out as its bytes from the least
// significant one, each whole byte as 8 bits, then the n mod 8 low bits of
// the next byte, every group most significant bit first. Reads past the end
// fail (answer false) and leave the value untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class NetBitStream
{
public:
    NetBitStream() = default;
    // A read stream over a copy of the bytes (bitCount bits of them; all of
    // them when bitCount is SIZE_MAX).
    NetBitStream(const uint8_t* data, size_t byteCount, size_t bitCount = SIZE_MAX);

    void Reset();
    // Moves the read position back to the first bit.
    void ResetReadPointer() { m_ReadBit = 0; }
    void SetReadOffset(size_t bit) { m_ReadBit = bit < m_BitCount ? bit : m_BitCount; }

    void WriteBit(bool bit);
    // The low bitCount bits of the bytes at data, in the order above.
    void WriteBits(const uint8_t* data, size_t bitCount);
    void WriteBytes(const void* data, size_t byteCount);
    // The low count bits of value (count at most 56), the most significant
    // first: a big-endian number of count bits.
    void WriteMsbFirst(uint64_t value, unsigned count);
    // A value in host (memory) byte order.
    template<class T>
    void Write(const T& value) { WriteBytes(&value, sizeof(T)); }
    void WriteU8(uint8_t value) { WriteMsbFirst(value, 8); }
    // Big-endian helpers of the engine's own messages.
    void WriteU16BE(uint16_t value);
    void WriteU32BE(uint32_t value);
    void WriteU64BE(uint64_t value);
    void WriteFloatBE(float value);
    // A string as a u64 length and its bytes is left to callers; this writes
    // a compressed string: a 16-bit length then the bytes (at most 4096).
    void WriteCompressedString(const std::string& text);

    bool ReadBit(bool& bit);
    bool ReadBits(uint8_t* out, size_t bitCount);
    bool ReadBytes(void* out, size_t byteCount);
    template<class T>
    bool Read(T& value) { return ReadBytes(&value, sizeof(T)); }
    bool ReadU8(uint8_t& value) { return ReadBits(&value, 8); }
    bool ReadU16BE(uint16_t& value);
    bool ReadU32BE(uint32_t& value);
    bool ReadS32BE(int32_t& value);
    bool ReadU64BE(uint64_t& value);
    bool ReadFloatBE(float& value);
    // Fails on a length above 4096 or beyond the bits left.
    bool ReadCompressedString(std::string& text);

    size_t GetNumberOfBitsUsed() const { return m_BitCount; }
    size_t GetNumberOfBytesUsed() const { return (m_BitCount + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBit; }
    size_t GetNumberOfUnreadBits() const { return m_BitCount - m_ReadBit; }
    const uint8_t* GetData() const { return m_Bytes.data(); }
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

    // "0110..." for tests and logs.
    std::string ToBitString() const;

    static constexpr size_t kMaxCompressedStringBytes = 4096;

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BitCount = 0;
    size_t m_ReadBit = 0;
};

inline void NetBitStream::WriteBit(bool bit)
{
    if (m_BitCount % 8 == 0)
        m_Bytes.push_back(0);
    if (bit)
        m_Bytes[m_BitCount / 8] |= static_cast<uint8_t>(0x80u >> (m_BitCount % 8));
    ++m_BitCount;
}

inline void NetBitStream::WriteMsbFirst(uint64_t value, unsigned count)
{
    if (count == 0 || count > 56)
        return;
    value &= (uint64_t(1) << count) - 1;
    const unsigned offset = static_cast<unsigned>(m_BitCount % 8);
    // The bits top-aligned in a window that starts at the current byte.
    uint64_t window = value << (64 - offset - count);
    unsigned bits = offset + count;
    size_t index = m_BitCount / 8;
    while (bits > 0)
    {
        const uint8_t byte = static_cast<uint8_t>(window >> 56);
        if (index < m_Bytes.size())
            m_Bytes[index] |= byte;
        else
            m_Bytes.push_back(byte);
        window <<= 8;
        ++index;
        bits = bits > 8 ? bits - 8 : 0;
    }
    m_BitCount += count;
}
