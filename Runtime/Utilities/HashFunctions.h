// Small hash functions for the engine's hash maps keyed by integers and
// C strings.
#pragma once

#include <cstddef>
#include <cstdint>

// Robert Jenkins' 32-bit integer hash (the six-step add, shift and xor mix);
// callers mask it by their bucket count.
inline uint32_t JenkinsIntegerHash(uint32_t a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// 32-bit FNV-1a over the bytes of a NUL-terminated text.
inline uint32_t FNV1aHash32(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        hash = (hash ^ *p) * 16777619u;
    return hash;
}

// The functors for the hash maps.
struct InstanceIDHashFunctor
{
    size_t operator()(int32_t id) const { return JenkinsIntegerHash(static_cast<uint32_t>(id)); }
};

struct CStringHashFunctor
{
    size_t operator()(const char* text) const { return FNV1aHash32(text); }
};
