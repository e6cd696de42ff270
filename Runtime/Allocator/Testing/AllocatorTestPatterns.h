// The byte pattern the allocator tests write into blocks and check later:
// byte i is seed + 7 * i (mod 256).
#pragma once

#include "Runtime/Testing/BytePattern.h"

#include <cstddef>
#include <cstdint>

namespace allocatortesting
{
inline void Fill(void* ptr, size_t size, uint8_t seed)
{
    BytePattern{seed, 7, 0}.Fill(ptr, size);
}

inline bool Holds(const void* ptr, size_t size, uint8_t seed)
{
    return BytePattern{seed, 7, 0}.Holds(ptr, size);
}
} // namespace allocatortesting
