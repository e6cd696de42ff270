// The 32-bit hash of keys elsewhere in the engine: xxHash's XXH32, from the
// system's libxxhash.
#pragma once

#include <cstddef>
#include <cstdint>

// XXH32 of length bytes at data with seed. Pure function, any thread. A null
// data is allowed only with length 0.
uint32_t ComputeXXHash32(const void* data, size_t length, uint32_t seed);
