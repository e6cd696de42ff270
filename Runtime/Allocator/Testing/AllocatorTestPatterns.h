// The byte pattern the allocator tests write into blocks and check later.
#pragma once

#include <cstddef>
#include <cstdint>

namespace allocatortesting
{
inline void Fill(void* ptr, size_t size, uint8_t seed)
{
    for (size_t i = 0; i < size; ++i)
        static_cast<uint8_t*>(ptr)[i] = static_cast<uint8_t>(seed + i * 7);
}

inline bool Holds(const void* ptr, size_t size, uint8_t seed)
{
    for (size_t i = 0; i < size; ++i)
        if (static_cast<const uint8_t*>(ptr)[i] != static_cast<uint8_t>(seed + i * 7))
            return false;
    return true;
}
} // namespace allocatortesting
