// Writes shader asset data for tests and data builders: GPU-program entries,
// the platform blob that holds them, and the LZ4-compressed per-platform
// tables of a Shader object. The output is what the engine's readers take;
// nothing here checks what it is given (a test may write bad data on
// purpose by editing the bytes afterwards).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ShaderAssetWriter
{
// One value of a value group: six words after the name.
struct ValueParam
{
    std::string name;
    uint32_t type = 0;
    uint32_t rowCount = 1;
    uint32_t columnCount = 4;
    uint32_t isMatrix = 0;
    uint32_t arraySize = 0;
    uint32_t index = 0;
};

// Group 0 holds the loose values; every later group is a constant buffer.
struct ValueGroup
{
    std::string name;
    uint32_t size = 0;
    std::vector<ValueParam> params;
};

// kind 0 texture (extra: dimension | sampler << 8), 1 constant-buffer
// binding, 2 buffer, 3 random-write target (extra: original index), 4
// sampler (index: bind point, extra: sampler id).
struct Resource
{
    std::string name;
    uint32_t kind = 0;
    uint32_t index = 0;
    uint32_t extra = 0;
};

struct ProgramEntry
{
    uint32_t magic = 0x0C044F32u;
    uint32_t programType = 0;
    uint32_t reserved[4] = {0, 0, 0, 0};
    std::vector<std::string> keywords;
    std::string code;
    uint32_t extraSourceMask = 0;
    // {source ShaderChannel, target VertexComponent}.
    std::vector<std::pair<uint32_t, uint32_t>> bindings;
    std::vector<ValueGroup> groups;
    std::vector<Resource> resources;
};

// The extra word of a texture resource.
inline uint32_t TextureExtra(uint32_t dimension, int32_t samplerIndex)
{
    return (dimension & 0xFFu) | ((samplerIndex < 0 ? 0xFFFFFFu : uint32_t(samplerIndex) & 0xFFFFFFu) << 8);
}

// The bytes of one entry, every string padded to 4.
std::vector<uint8_t> WriteProgramEntry(const ProgramEntry& entry);

// A GLSL-sized entry of program type 4 for benchmarks: about 1.5 KB of code,
// the keywords BENCH_A to BENCH_H of the set bits of variant (0 to 255),
// three channel bindings, a constant buffer of a few values and two
// textures.
ProgramEntry BenchmarkVariantEntry(int variant);

// A platform blob: the entry table, then the entries in order, each starting
// at a multiple of 4.
std::vector<uint8_t> WritePlatformBlob(const std::vector<std::vector<uint8_t>>& entries);

// The five stored tables of a Shader object.
struct PlatformTables
{
    std::vector<uint32_t> platforms;
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> compressedLengths;
    std::vector<uint32_t> decompressedLengths;
    std::vector<uint8_t> compressedBlob;
};

// LZ4-compresses each {platform, blob} into one table entry, in order.
PlatformTables CompressPlatformBlobs(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& blobs);

// The tables in their stored order and layout (little-endian): four u32
// vectors (count, values), then the byte vector (count, bytes, padded to 4).
std::vector<uint8_t> WriteStoredTables(const PlatformTables& tables);
} // namespace ShaderAssetWriter
