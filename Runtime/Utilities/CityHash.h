// CityHash64 (version 1.1, unseeded): the 64-bit hash of small fixed-size keys
// in the engine's hash tables (vertex-declaration keys, grid cells).
#pragma once

#include <cstddef>
#include <cstdint>

// Hashes length bytes at data. Reads the key as little-endian words, with no
// alignment needed. Pure function, any thread. A null data with length 0 is
// allowed and gives the hash of the empty key; data must hold length bytes.
uint64_t CityHash64(const void* data, size_t length);
