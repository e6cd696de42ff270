#include "Classes/Dorod/SHA1.h"

#include <cstring>

namespace
{
inline uint32_t RotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}
}

void SHA1::Init()
{
    m_State[0] = 0x67452301u;
    m_State[1] = 0xEFCDAB89u;
    m_State[2] = 0x98BADCFEu;
    m_State[3] = 0x10325476u;
    m_State[4] = 0xC3D2E1F0u;
    m_Length = 0;
    m_BufferUsed = 0;
}

void SHA1::ProcessBlock(const uint8_t block[64])
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[i * 4]) << 24) | (uint32_t(block[i * 4 + 1]) << 16) | (uint32_t(block[i * 4 + 2]) << 8) |
               uint32_t(block[i * 4 + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3], e = m_State[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t temp = RotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = RotateLeft(b, 30);
        b = a;
        a = temp;
    }
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
    m_State[4] += e;
}

void SHA1::Update(const void* data, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_Length += length;
    while (length > 0)
    {
        size_t take = 64 - m_BufferUsed;
        if (take > length)
            take = length;
        memcpy(m_Buffer + m_BufferUsed, bytes, take);
        m_BufferUsed += static_cast<uint32_t>(take);
        bytes += take;
        length -= take;
        if (m_BufferUsed == 64)
        {
            ProcessBlock(m_Buffer);
            m_BufferUsed = 0;
        }
    }
}

void SHA1::Final(uint8_t out[kDigestLength])
{
    uint64_t bitLength = m_Length * 8;
    uint8_t padding[72] = {0x80};
    // Pad to 56 bytes modulo 64, then the length as a big-endian 64-bit count.
    size_t padLength = (m_BufferUsed < 56) ? (56 - m_BufferUsed) : (120 - m_BufferUsed);
    Update(padding, padLength);
    uint8_t lengthBytes[8];
    for (int i = 0; i < 8; ++i)
        lengthBytes[i] = static_cast<uint8_t>(bitLength >> (56 - 8 * i));
    Update(lengthBytes, 8);
    for (int i = 0; i < 5; ++i)
    {
        out[i * 4] = static_cast<uint8_t>(m_State[i] >> 24);
        out[i * 4 + 1] = static_cast<uint8_t>(m_State[i] >> 16);
        out[i * 4 + 2] = static_cast<uint8_t>(m_State[i] >> 8);
        out[i * 4 + 3] = static_cast<uint8_t>(m_State[i]);
    }
}
