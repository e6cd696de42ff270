// SHA-1 (FIPS 180-4), computed in steps: the digest behind the shell's
// ComputeSHA1Hex, where iOS has CommonCrypto's.
#pragma once

#include <cstddef>
#include <cstdint>

class SHA1
{
public:
    enum { kDigestLength = 20 };

    SHA1() { Init(); }

    // Starts a new digest.
    void Init();
    // Adds length bytes. Null data is allowed with length 0.
    void Update(const void* data, size_t length);
    // Pads, writes the 20-byte digest to out and leaves the state spent (Init
    // starts again).
    void Final(uint8_t out[kDigestLength]);

private:
    void ProcessBlock(const uint8_t block[64]);

    uint32_t m_State[5];
    uint64_t m_Length;
    uint8_t m_Buffer[64];
    uint32_t m_BufferUsed;
};
