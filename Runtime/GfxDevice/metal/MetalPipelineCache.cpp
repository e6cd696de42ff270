/*
 * Translates engine state values into Metal's numbers, builds the vertex descriptor for a pipeline
 * key, and stores pipeline states under such keys. The table functions are pure lookups that map
 * out-of-range input to a fixed value. The cache pairs a hash map with a shortcut to the last
 * entry found: a lookup that misses the shortcut goes through the map and renews it, and each
 * change to the map drops it first.
 */
#include "Runtime/GfxDevice/metal/MetalPipelineCache.h"

#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Utilities/CityHash.h"

namespace
{
// Fills all 56 bytes, which the fields cover without padding, so the result is defined for the
// raw-byte hash as well as for the field comparison.
MetalPipelineKey MetalPipelineMarkerKey(uint8_t fill)
{
    MetalPipelineKey key;
    std::memset(&key, fill, sizeof key);
    return key;
}

template <size_t N>
uint32_t LookUpMetalValue(const uint32_t (&table)[N], uint32_t value)
{
    return table[value < N ? value : 0];
}

// The stream the constant colour (1, 1, 1, 1) is read from.
constexpr uint32_t kMetalConstantColorStream = 4;
} // namespace

// Hashes the spare word too, so keys must be zero-filled before their fields are set; otherwise
// equal states could hash apart.
size_t MetalPipelineKeyHash::operator()(const MetalPipelineKey& key) const
{
    return size_t(CityHash64(&key, sizeof key));
}

uint32_t MetalDepthCompareFunction(uint32_t engineCompare)
{
    // Depth is reversed: less becomes greater and so on.
    static const uint32_t kTable[9] = {7, 0, 4, 2, 6, 1, 5, 3, 7};
    return LookUpMetalValue(kTable, engineCompare);
}

// Not reversed, unlike the depth comparison: engine values 1 to 8 map to one less, so 2 becomes 1,
// and 0 means always, 7.
uint32_t MetalStencilCompareFunction(uint32_t engineCompare)
{
    static const uint32_t kTable[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return LookUpMetalValue(kTable, engineCompare);
}

uint32_t MetalStencilOperation(uint32_t engineOperation)
{
    return engineOperation < 8 ? engineOperation : 0;
}

uint32_t MetalBlendFactor(uint32_t engineFactor)
{
    static const uint32_t kTable[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return LookUpMetalValue(kTable, engineFactor);
}

uint32_t MetalBlendOperation(uint32_t engineOperation)
{
    return engineOperation <= 4 ? engineOperation : 0;
}

uint32_t MetalCullMode(int32_t engineCull)
{
    return engineCull == 1 ? 1u : engineCull == 2 ? 2u : 0u;
}

// Rows are channel formats, columns component counts less one: format 0 with 3 components gives
// 30. A 0 in the table marks a combination without a Metal format.
uint32_t MetalVertexFormat(uint32_t channelFormat, uint32_t componentCount)
{
    static const uint8_t kTable[13][4] = {
        {28, 29, 30, 31}, {0, 25, 26, 27}, {0, 7, 8, 9},     {0, 7, 8, 9},     {0, 10, 11, 12},
        {0, 19, 20, 21},  {0, 22, 23, 24}, {0, 1, 2, 3},     {0, 4, 5, 6},     {0, 13, 14, 15},
        {0, 16, 17, 18},  {36, 37, 38, 39}, {32, 33, 34, 35},
    };
    if (channelFormat >= 13 || componentCount < 1 || componentCount > 4)
        return 0;
    return kTable[channelFormat][componentCount - 1];
}

mtl::Ref<mtl::VertexDescriptor> BuildMetalVertexDescriptor(const MetalPipelineKey& key, const int32_t attributes[8])
{
    mtl::Ref<mtl::VertexDescriptor> descriptor = NewMetalDescriptor<mtl::VertexDescriptor>(kMetalClassVertexDescriptor);
    if (!descriptor)
        return nullptr;
    const uint32_t first = key.FirstVertexBuffer();
    const uint32_t mask = key.ChannelMask();
    bool streamUsed[5] = {};
    for (uint32_t channel = 0; channel < 8; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        ChannelInfo entry;
        if (key.layout != nullptr)
            entry = key.layout->channels[channel];
        // Dimension 0 marks a channel the layout lacks. Its replacement is four components of
        // format 0, 16 bytes, which is the stride given to stream 4 below.
        if (entry.dimension == 0)
        {
            entry.stream = uint8_t(kMetalConstantColorStream);
            entry.offset = 0;
            entry.format = 0;
            entry.dimension = 4;
        }
        // Without an attribute table each channel keeps its own number. Skipped channels do not
        // mark their stream as used, so a stream read by no attribute gets no layout; the stream
        // check also keeps the index within streamUsed.
        const int32_t attribute = attributes != nullptr ? attributes[channel] : int32_t(channel);
        if (attribute < 0 || attribute >= int32_t(mtl::kMaxVertexAttributes) || entry.stream > kMetalConstantColorStream)
            continue;
        mtl::VertexAttributeDescriptor* out = descriptor->Attribute(uint32_t(attribute));
        out->format = MetalVertexFormat(entry.format, entry.dimension);
        out->offset = entry.offset;
        out->bufferIndex = first + entry.stream;
        streamUsed[entry.stream] = true;
    }
    for (uint32_t stream = 0; stream < 4; ++stream)
    {
        if (!streamUsed[stream] || key.strides[stream] == 0 || first + stream >= mtl::kMaxBufferBindings)
            continue;
        mtl::VertexBufferLayoutDescriptor* layout = descriptor->Layout(first + stream);
        layout->stride = key.strides[stream];
        // Step function 1 advances per vertex.
        layout->stepFunction = 1;
        layout->stepRate = 1;
    }
    if (streamUsed[kMetalConstantColorStream] && first + kMetalConstantColorStream < mtl::kMaxBufferBindings)
    {
        mtl::VertexBufferLayoutDescriptor* layout = descriptor->Layout(first + kMetalConstantColorStream);
        layout->stride = 16;
        // Step function 0 is constant: every vertex reads the same 16 bytes, and Metal requires a
        // step rate of 0 with it.
        layout->stepFunction = 0;
        layout->stepRate = 0;
    }
    return descriptor;
}

MetalPipelineCache::MetalPipelineCache() : m_Map(MetalPipelineMarkerKey(0), MetalPipelineMarkerKey(0xFF)) {}

// A miss leaves the remembered entry alone, since a lookup does not change the map. A non-null
// result can still point to a nil state, which is a refused pipeline.
mtl::Ref<mtl::RenderPipelineState>* MetalPipelineCache::FindInMap(const MetalPipelineKey& key)
{
    mtl::Ref<mtl::RenderPipelineState>* found = m_Map.Find(key);
    if (found != nullptr)
    {
        m_LastKey = key;
        m_LastEntry = found;
    }
    return found;
}

void MetalPipelineCache::Store(const MetalPipelineKey& key, mtl::RenderPipelineState* state)
{
    m_LastEntry = nullptr;
    if (mtl::Ref<mtl::RenderPipelineState>* slot = m_Map.FindOrInsert(key))
        *slot = state;
}

// Keys hold programs by address, so this must run before the address can be reused; a new program
// there would otherwise find the old pipelines.
void MetalPipelineCache::EraseProgram(const void* program)
{
    m_LastEntry = nullptr;
    m_Map.EraseIf([program](const MetalPipelineKey& key, mtl::Ref<mtl::RenderPipelineState>& state) {
        if (key.vertexProgram != program && key.fragmentProgram != program)
            return false;
        // Releases the state here, whatever the map does with the values of erased entries.
        state = nullptr;
        return true;
    });
}

void MetalPipelineCache::Clear()
{
    m_LastEntry = nullptr;
    m_Map.EraseIf([](const MetalPipelineKey&, mtl::Ref<mtl::RenderPipelineState>& state) {
        state = nullptr;
        return true;
    });
}
