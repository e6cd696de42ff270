// The Metal back end's render state objects: the keys of the render pipeline
// and depth-stencil caches, the sets of attachment formats, the tables from
// the engine's state values to Metal's, and the pipeline cache itself. The
// device (GfxDeviceMetal::PrepareDraw) forms the keys before every draw.
//
// Used only on the thread that executes device commands.
#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/VertexChannelsLayout.h"
#include "Runtime/Utilities/DenseHashMap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The attachment formats a pipeline is made for (compared as raw bytes).
struct MetalTargetFormatSet
{
    uint16_t colorFormats[8];
    uint16_t depthFormat;
    uint16_t stencilFormat;
    uint8_t sampleCount;
    uint8_t colorCount;
};
static_assert(sizeof(MetalTargetFormatSet) == 22, "a format set is 22 bytes");

// The remap of draws outside a render pass.
constexpr uint64_t kMetalPipelineNoRemap = 0x0123456701234567ull;

// The packed word of a pipeline key: bit 0 missing-channel flag, bits 1-5
// first vertex-buffer index, bits 6-13 channel mask, bits 14-31 format-set
// index.
enum : uint32_t
{
    kMetalPipelineFormatSetShift = 14,
    kMetalPipelineMaxFormatSets = 1u << (32 - kMetalPipelineFormatSetShift),
};
constexpr uint32_t MetalPipelinePackedWord(bool missingChannel, uint32_t firstVertexBuffer, uint32_t channelMask,
                                           uint32_t formatSetIndex)
{
    return (missingChannel ? 1u : 0u) | (firstVertexBuffer & 31u) << 1 | (channelMask & 255u) << 6 |
           formatSetIndex << kMetalPipelineFormatSetShift;
}

// What a render pipeline is made from (compared and hashed as raw bytes;
// always zero-filled before use). Stream strides are 16-bit: Metal takes
// strides up to 2048 bytes.
struct MetalPipelineKey
{
    const void* vertexProgram;
    const void* fragmentProgram;
    const VertexChannelsLayout* layout;
    const void* blendState;
    uint64_t remap;
    uint32_t packed;
    uint16_t strides[4];
    uint32_t spare;

    uint32_t FirstVertexBuffer() const { return (packed >> 1) & 31u; }
    uint32_t ChannelMask() const { return (packed >> 6) & 255u; }
    uint32_t FormatSetIndex() const { return packed >> kMetalPipelineFormatSetShift; }
};
static_assert(sizeof(MetalPipelineKey) == 56, "a pipeline key is 56 bytes");

struct MetalPipelineKeyHash
{
    size_t operator()(const MetalPipelineKey& key) const;
};
struct MetalPipelineKeyEqual
{
    // Field by field without a branch per field; the strides as one word
    // (PrepareDraw stores them as one, so the load is forwarded).
    bool operator()(const MetalPipelineKey& a, const MetalPipelineKey& b) const
    {
        return ((Address(a.vertexProgram) ^ Address(b.vertexProgram)) |
                (Address(a.fragmentProgram) ^ Address(b.fragmentProgram)) | (Address(a.layout) ^ Address(b.layout)) |
                (Address(a.blendState) ^ Address(b.blendState)) | (a.remap ^ b.remap) |
                (StrideWord(a) ^ StrideWord(b)) | uint64_t(a.packed ^ b.packed) | uint64_t(a.spare ^ b.spare)) == 0;
    }
    static uint64_t Address(const void* pointer) { return uint64_t(reinterpret_cast<uintptr_t>(pointer)); }
    static uint64_t StrideWord(const MetalPipelineKey& key)
    {
        uint64_t word;
        std::memcpy(&word, key.strides, sizeof word);
        return word;
    }
};

// The depth-stencil cache key (compared as raw bytes).
struct MetalDepthStencilKey
{
    const void* depthState;
    const void* stencilState;
    uint8_t invertProjection;
    uint8_t depthPresent;
    uint8_t stencilPresent;
    uint8_t zero[5];
};
static_assert(sizeof(MetalDepthStencilKey) == 24, "a depth-stencil key is 24 bytes");

inline bool operator<(const MetalDepthStencilKey& a, const MetalDepthStencilKey& b)
{
    return std::memcmp(&a, &b, sizeof a) < 0;
}

// The tables (engine value in, Metal value out; out-of-range values take the
// first entry's meaning).
uint32_t MetalDepthCompareFunction(uint32_t engineCompare);
uint32_t MetalStencilCompareFunction(uint32_t engineCompare);
uint32_t MetalStencilOperation(uint32_t engineOperation);
uint32_t MetalBlendFactor(uint32_t engineFactor);
uint32_t MetalBlendOperation(uint32_t engineOperation);
uint32_t MetalCullMode(int32_t engineCull);
// Metal vertex format of a channel format and component count (1..4); 0
// for none.
uint32_t MetalVertexFormat(uint32_t channelFormat, uint32_t componentCount);

// The vertex descriptor of a pipeline: an attribute for each channel of the
// key's mask that the program reads (attributes[channel] != -1), from the
// layout or, for channels the layout lacks, from the constant-colour stream
// 4; a layout for each used stream with a stride, and the constant-colour
// layout when stream 4 is used.
mtl::Ref<mtl::VertexDescriptor> BuildMetalVertexDescriptor(const MetalPipelineKey& key,
                                                           const int32_t attributes[8]);

// The pipelines by key (nil entries for pipelines Metal refused).
class MetalPipelineCache
{
public:
    MetalPipelineCache();
    MetalPipelineCache(const MetalPipelineCache&) = delete;
    MetalPipelineCache& operator=(const MetalPipelineCache&) = delete;
    // The entry of key, or null when there is none. Draws in a row mostly
    // repeat the key, so the last entry found is answered without hashing.
    mtl::Ref<mtl::RenderPipelineState>* Find(const MetalPipelineKey& key)
    {
        if (m_LastEntry != nullptr && MetalPipelineKeyEqual()(key, m_LastKey))
            return m_LastEntry;
        return FindInMap(key);
    }
    void Store(const MetalPipelineKey& key, mtl::RenderPipelineState* state);
    // Removes every pipeline made with program as vertex or fragment program.
    void EraseProgram(const void* program);
    size_t Size() const { return m_Map.size(); }
    void Clear();

private:
    mtl::Ref<mtl::RenderPipelineState>* FindInMap(const MetalPipelineKey& key);

    DenseHashMap<MetalPipelineKey, mtl::Ref<mtl::RenderPipelineState>, MetalPipelineKeyHash, MetalPipelineKeyEqual>
        m_Map;
    // The last entry found and its key; dropped whenever the map changes,
    // since an insertion may move the entries and an erasure frees them.
    MetalPipelineKey m_LastKey{};
    mtl::Ref<mtl::RenderPipelineState>* m_LastEntry = nullptr;
};
