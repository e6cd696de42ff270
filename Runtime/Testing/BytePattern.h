// Fills and checks test blocks with the byte pattern
// byte i = ((start + step * i) mod 256) xor mask, which repeats every 256
// bytes. One period is built on the stack, eight bytes at a time, and the
// block is written and compared a period at a time through memcpy and
// memcmp: under the sanitizers a loop over every byte of a large block costs
// more than everything else that a test of an allocator does.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct BytePattern
{
    uint8_t start;
    uint8_t step;
    uint8_t mask;

    static constexpr size_t kPeriod = 256;

    uint8_t At(size_t i) const { return static_cast<uint8_t>((start + step * i) ^ mask); }

    void Fill(void* ptr, size_t size) const
    {
        uint64_t period[kPeriod / 8];
        const size_t length = MakePeriod(period, size);
        uint8_t* bytes = static_cast<uint8_t*>(ptr);
        for (size_t at = 0; at < size; at += length)
            memcpy(bytes + at, period, std::min(length, size - at));
    }

    bool Holds(const void* ptr, size_t size) const
    {
        uint64_t period[kPeriod / 8];
        const size_t length = MakePeriod(period, size);
        const uint8_t* bytes = static_cast<const uint8_t*>(ptr);
        for (size_t at = 0; at < size; at += length)
            if (memcmp(bytes + at, period, std::min(length, size - at)) != 0)
                return false;
        return true;
    }

private:
    // The first min(size, 256) bytes of the pattern (whole words of them), in
    // memory order. The bytes are worked out in locals and stored a word at a
    // time: ThreadSanitizer instruments every load, store and call (At is not
    // inlined at -O1), and a period is built for every block, however small.
    size_t MakePeriod(uint64_t (&period)[kPeriod / 8], size_t size) const
    {
        const size_t length = std::min(size, kPeriod);
        const uint8_t stride = step;
        const uint8_t flip = mask;
        uint8_t sum = start; // start + step * i (mod 256)
        for (size_t word = 0; word * 8 < length; ++word)
        {
            uint64_t value = 0;
            for (size_t b = 0; b < 8; ++b, sum = static_cast<uint8_t>(sum + stride))
            {
                const size_t shift = std::endian::native == std::endian::little ? 8 * b : 8 * (7 - b);
                value |= uint64_t(static_cast<uint8_t>(sum ^ flip)) << shift;
            }
            period[word] = value;
        }
        return length;
    }
};
