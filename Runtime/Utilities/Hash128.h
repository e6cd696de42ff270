// Hash128: a 128-bit hash value (16 bytes), as SpookyHash writes its two 64-bit
// halves. Its text form is Hash128ToString (StringFormat.h).
#pragma once

#include <cstdint>

struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    } hashData = {};

    Hash128() = default;
    // The hash whose four 32-bit words, in memory order, are a to d.
    Hash128(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
    {
        hashData.u32[0] = a;
        hashData.u32[1] = b;
        hashData.u32[2] = c;
        hashData.u32[3] = d;
    }

    bool IsValid() const { return hashData.u64[0] != 0 || hashData.u64[1] != 0; }
    void Reset() { hashData.u64[0] = hashData.u64[1] = 0; }

    friend bool operator==(const Hash128& a, const Hash128& b)
    {
        return a.hashData.u64[0] == b.hashData.u64[0] && a.hashData.u64[1] == b.hashData.u64[1];
    }
    friend bool operator!=(const Hash128& a, const Hash128& b) { return !(a == b); }
    friend bool operator<(const Hash128& a, const Hash128& b);
};

static_assert(sizeof(Hash128) == 16, "Hash128 is 16 bytes");

// The order of hash-keyed tables: the first eight bytes as an unsigned
// little-endian number, then, when equal, the last eight the same way.
struct Hash128Less
{
    bool operator()(const Hash128& a, const Hash128& b) const
    {
        if (a.hashData.u64[0] != b.hashData.u64[0])
            return a.hashData.u64[0] < b.hashData.u64[0];
        return a.hashData.u64[1] < b.hashData.u64[1];
    }
};

inline bool operator<(const Hash128& a, const Hash128& b)
{
    return Hash128Less()(a, b);
}
