// Equality and hashing of the float components of the managed value types.
//
// Equals compares each component exactly, with NaN equal to NaN and +0 equal
// to -0. A hash must agree with that, so a component is canonicalised before
// its bit pattern is taken: -0 hashes as +0, and every NaN (any sign, any
// payload) as the one quiet NaN pattern.
#pragma once

#include <cstdint>
#include <cstring>

namespace DorodEngine
{
// Exact component equality of the value types' Equals.
inline bool FloatEqualsExact(float a, float b)
{
    return a == b || (a != a && b != b);
}

// The hash of one component: its 32-bit pattern read as a signed integer,
// after -0 and NaN are canonicalised.
inline int32_t FloatHash(float f)
{
    if (f == 0.0f)
        return 0;
    if (f != f)
        return 0x7FC00000;
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The shifts the hash combinations use: a left shift that wraps in the
// 32-bit pattern and an arithmetic right shift.
inline int32_t HashShiftLeft(int32_t h, int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(h) << n);
}
inline int32_t HashShiftRight(int32_t h, int n)
{
    return h >> n;
}
} // namespace DorodEngine
