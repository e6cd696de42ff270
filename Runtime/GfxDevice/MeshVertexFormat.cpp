/*
 * Keeps one shared format object per distinct vertex layout and turns formats into device vertex
 * declarations. The manager finds a format by the bytes of its channel records, and each format
 * caches its declarations under a key of requested channels, additional format and kind of
 * defaults. Channels a mesh lacks are read from default streams, which are numbered after the
 * mesh's own streams when a declaration is built. BindDefaultVertexStreams appends those streams
 * for a draw and has to follow the same order. Static formats wait in a linked list until
 * initialization resolves them, and they are cleared before the manager is deleted.
 */
#include "Runtime/GfxDevice/MeshVertexFormat.h"

#include "Runtime/Allocator/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
const uint32_t kNormalTangentMask = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

bool IsTexCoordChannel(int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}

// The record of an absent channel read from a default stream.
ChannelInfo DefaultStreamRecord(int channel, uint8_t stream, bool floatDefaults)
{
    // The tangent follows the normal in their shared stream: at byte 12 after three floats, or at
    // byte 4 in the packed form. In the white stream colour reads byte 0 and the remaining
    // channels byte 4.
    switch (channel)
    {
        case kShaderChannelNormal:
            return floatDefaults ? ChannelInfo{stream, 0, kVertexFormatFloat, 3} : ChannelInfo{stream, 0, kVertexFormatColor, 4};
        case kShaderChannelTangent:
            return floatDefaults ? ChannelInfo{stream, 12, kVertexFormatFloat, 4} : ChannelInfo{stream, 4, kVertexFormatColor, 4};
        case kShaderChannelColor:
            return ChannelInfo{stream, 0, kVertexFormatColor, 4};
        default:
            return ChannelInfo{stream, 4, kVertexFormatColor, 4};
    }
}

// Normal and tangent map to the same kind, so one default stream serves both; all other channels
// share the white one.
int DefaultStreamKind(int channel, bool floatDefaults)
{
    if ((kNormalTangentMask & (1u << channel)) == 0)
        return kDefaultVertexStreamWhite;
    return floatDefaults ? kDefaultVertexStreamFloats : kDefaultVertexStreamNormalTangent;
}

// Orders layouts by their raw bytes, so two are equal only if every byte matches. Records of
// absent channels count too: leftover values in one would make a separate format.
struct LayoutLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
    }
};

MeshVertexFormatManager* gMeshVertexFormatManager = nullptr;
// Head of the list of static formats. Its constant initializer takes effect before any constructor
// runs, so static formats can link themselves in during static initialization.
StaticVertexFormat* gStaticVertexFormats = nullptr;

RegisterRuntimeInitializeAndCleanup gMeshVertexFormatManagerRegistration(InitializeMeshVertexFormatManager,
                                                                         CleanupMeshVertexFormatManager, 0);
} // namespace

// Bit c of the mask stands for channel c, so 0x0D selects channels 0, 2 and 3. Construction only
// links the object into the list; its format is set by ResolveAll.
StaticVertexFormat gVertexFormatPositionColorUV(0x0Du);
StaticVertexFormat gVertexFormatPositionNormalColorUVTangent(0x8Fu);

// ---- MeshVertexFormat ------------------------------------------------------------

MeshVertexFormat::MeshVertexFormat(uint32_t id, const ChannelInfo channels[kShaderChannelCount], bool useRealDevice)
    : m_Id(id), m_ChannelMask(0), m_UseRealDevice(useRealDevice)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        m_Channels[c] = channels[c];
        // A dimension of 0 marks a channel as absent; the code below tests presence the same way.
        if (channels[c].dimension != 0)
            m_ChannelMask |= 1u << c;
    }
}

// Gives the highest stream in use plus one, not the number of distinct streams: channels in
// streams 0 and 2 give 3. It is at least 1, even without channels, and further streams are
// numbered from it.
uint32_t MeshVertexFormat::GetStreamCount() const
{
    uint32_t count = 1;
    for (const ChannelInfo& info : m_Channels)
        if (info.dimension != 0 && uint32_t(info.stream) + 1 > count)
            count = uint32_t(info.stream) + 1;
    return count;
}

// Packs the channels into bits 0 to 23, the float flag into bit 24 and the additional format's id
// into the upper half. Channels 0x0D with float defaults and additional id 5 give 0x50100000D. Id
// 0 means no additional format, which works because the manager's ids start at 1.
uint64_t MeshVertexFormat::MakeDeclarationKey(uint32_t maskedChannels, const MeshVertexFormat* additional, bool floatDefaults)
{
    return uint64_t(maskedChannels & 0xFFFFFFu) | (uint64_t(floatDefaults ? 1u : 0u) << 24) |
           (uint64_t(additional != nullptr ? additional->GetId() : 0u) << 32);
}

// Numbers streams in the order own, additional, default. If the format and the additional one have
// one stream each, the additional stream 0 becomes 1 and the first default stream is 2. Where both
// have a channel, the additional record wins.
void MeshVertexFormat::BuildDeclarationLayout(uint32_t requestedChannels, const MeshVertexFormat* additional,
                                              bool floatDefaults, uint32_t defaultStreamChannels,
                                              VertexChannelsLayout& layout) const
{
    uint32_t nextStream = GetStreamCount();
    ChannelInfo extra[kShaderChannelCount] = {};
    if (additional != nullptr)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            extra[c] = additional->m_Channels[c];
            if (extra[c].dimension != 0)
                extra[c].stream = static_cast<uint8_t>(extra[c].stream + nextStream);
        }
        nextStream += additional->GetStreamCount();
    }

    layout = VertexChannelsLayout();
    int defaultStreams[kDefaultVertexStreamKindCount] = {-1, -1, -1};
    int lastTexCoord = -1;
    // Stops after the highest requested bit: for 0x0D the last channel visited is 3, since 16 is
    // greater than 13.
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= requestedChannels; ++c)
    {
        const ChannelInfo& record = extra[c].dimension != 0 ? extra[c] : m_Channels[c];
        const bool present = record.dimension != 0;
        // Taken before lastTexCoord moves on, so it names a present coordinate strictly below c.
        // The update comes before the requested test, so a coordinate nobody asked for can still
        // stand in for a higher one.
        const int lowerTexCoord = lastTexCoord;
        if (present && IsTexCoordChannel(c))
            lastTexCoord = c;
        if ((requestedChannels & (1u << c)) == 0)
            continue;
        // The order of choice is the real data, then the nearest lower texture coordinate, then a
        // default stream. A mesh with only coordinate 0 thus feeds it to coordinate 1 as well. A
        // channel that meets none of these stays as the fresh layout left it.
        if (present)
            layout.channels[c] = record;
        else if (IsTexCoordChannel(c) && lowerTexCoord >= 0)
            layout.channels[c] = extra[lowerTexCoord].dimension != 0 ? extra[lowerTexCoord] : m_Channels[lowerTexCoord];
        else if ((defaultStreamChannels & (1u << c)) != 0)
        {
            const int kind = DefaultStreamKind(c, floatDefaults);
            // A default stream gets its number when the first channel needs it, and later channels
            // of the same kind reuse it.
            if (defaultStreams[kind] < 0)
                defaultStreams[kind] = static_cast<int>(nextStream++);
            layout.channels[c] = DefaultStreamRecord(c, static_cast<uint8_t>(defaultStreams[kind]), floatDefaults);
        }
    }
}

// Looks the declaration up in the format's own cache and asks the device for one only on a miss.
VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* additional,
                                                          bool floatDefaults)
{
    const uint32_t defaults = GetGraphicsCaps().defaultStreamChannelMask;
    // Requested channels outside these sets are dropped before the key is made, so requests that
    // differ only in them share an entry. Texture coordinates are kept because an absent one may
    // read a lower one.
    const uint32_t masked = requestedChannels & (m_ChannelMask | defaults | kTexCoordShaderChannelsMask);
    const uint64_t key = MakeDeclarationKey(masked, additional, floatDefaults);
    // The cache is sorted by key, so this one search gives either the entry or the place to insert
    // it.
    auto at = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const CachedDeclaration& e, uint64_t k) { return e.key < k; });
    if (at != m_Declarations.end() && at->key == key)
        return at->declaration;

    GfxDevice* device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    // Nothing is cached here, so a later call with a device tries again.
    if (device == nullptr)
        return nullptr;
    VertexChannelsLayout layout;
    BuildDeclarationLayout(masked, additional, floatDefaults, defaults, layout);
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    // Inserting at the found place keeps the order the search needs. The iterator is valid only as
    // long as nothing since the search has changed m_Declarations.
    m_Declarations.insert(at, CachedDeclaration{key, declaration});
    return declaration;
}

// ---- The manager ------------------------------------------------------------------

struct MeshVertexFormatManager::Impl
{
    // Map nodes don't move when others are added, so the format pointers handed out stay good
    // until the manager is deleted.
    std::map<VertexChannelsLayout, MeshVertexFormat, LayoutLess,
             LabelAllocator<std::pair<const VertexChannelsLayout, MeshVertexFormat>, kMemGeometry>>
        formats;
    uint32_t lastId = 0;
};

MeshVertexFormatManager::MeshVertexFormatManager() : m_Impl(new Impl)
{
}

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    delete m_Impl;
}

// Returns the format of this layout, made on first use. The manager owns it, and equal layouts
// give the same pointer, so formats can be compared by address.
MeshVertexFormat* MeshVertexFormatManager::GetVertexFormat(const ChannelInfo channels[kShaderChannelCount])
{
    VertexChannelsLayout layout;
    std::memcpy(layout.channels, channels, sizeof(layout.channels));
    auto found = m_Impl->formats.find(layout);
    if (found == m_Impl->formats.end())
        found = m_Impl->formats.emplace(layout, MeshVertexFormat(++m_Impl->lastId, channels, false)).first;
    return &found->second;
}

size_t MeshVertexFormatManager::GetFormatCount() const
{
    return m_Impl->formats.size();
}

void MeshVertexFormatManager::ForgetVertexDeclarations()
{
    for (auto& entry : m_Impl->formats)
        entry.second.ForgetVertexDeclarations();
}

void ForgetMeshVertexDeclarations()
{
    // Without a manager there are no cached declarations, so none is created just to be emptied.
    if (gMeshVertexFormatManager != nullptr)
        gMeshVertexFormatManager->ForgetVertexDeclarations();
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    if (gMeshVertexFormatManager == nullptr)
        gMeshVertexFormatManager = new MeshVertexFormatManager();
    return *gMeshVertexFormatManager;
}

void InitializeMeshVertexFormatManager(void*)
{
    GetMeshVertexFormatManager();
    StaticVertexFormat::ResolveAll();
}

void CleanupMeshVertexFormatManager(void*)
{
    // Static formats point into the manager's map, so their pointers are cleared before the map
    // goes.
    StaticVertexFormat::ForgetAll();
    delete gMeshVertexFormatManager;
    gMeshVertexFormatManager = nullptr;
}

// ---- Default streams ----------------------------------------------------------------

void BindDefaultVertexStreams(GfxDevice& device, MeshDrawBuffers& buffers, uint32_t vertexCount, uint32_t requestedChannels,
                              uint32_t availableChannels)
{
    const uint32_t defaults = GetGraphicsCaps().defaultStreamChannelMask;
    // Indexed by stream kind. With packed defaults DefaultStreamKind returns just the white and
    // the normal-tangent kind, hence two entries.
    bool bound[2] = {false, false};
    bool lowerTexCoord = false;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const bool available = (availableChannels & (1u << c)) != 0;
        // A texture coordinate with a lower one present reads that one.
        const bool coveredByLower = IsTexCoordChannel(c) && lowerTexCoord;
        if (available && IsTexCoordChannel(c))
            lowerTexCoord = true;
        // The same choice as in BuildDeclarationLayout, in the same channel order. If the two
        // differed, a stream would land in another slot than the declaration names.
        if ((requestedChannels & (1u << c)) == 0 || available || coveredByLower || (defaults & (1u << c)) == 0)
            continue;
        const int kind = DefaultStreamKind(c, false);
        if (bound[kind])
            continue;
        // Set before the slot check, so a full stream table logs one error per kind and not one
        // per channel.
        bound[kind] = true;
        if (buffers.streamCount >= kMaxVertexStreams)
        {
            LogString("BindDefaultVertexStreams: no stream slot left for a default stream", __FILE__, __LINE__,
                      kLogModeError);
            continue;
        }
        VertexStreamSource stream = device.GetDefaultVertexStream(kind, vertexCount);
        buffers.streams[buffers.streamCount++] = stream;
    }
}

void BindDefaultVertexStreamsForRange(GfxDevice& device, MeshDrawBuffers& buffers, const DrawBuffersRange& range,
                                      uint32_t requestedChannels, uint32_t availableChannels)
{
    // Default streams are read from vertex 0, so they must reach the last vertex of the draw and
    // not just span its count: base vertex 100 with 4 vertices needs 104. The sum is 64-bit and
    // capped, since a wrapped one would ask for too few.
    const uint64_t count = uint64_t(range.baseVertex) + range.firstVertex + range.vertexCount;
    BindDefaultVertexStreams(device, buffers, count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count),
                             requestedChannels, availableChannels);
}

// ---- Static formats -------------------------------------------------------------------

StaticVertexFormat::StaticVertexFormat(uint32_t channelMask) : m_ChannelMask(channelMask), m_Next(gStaticVertexFormats)
{
    gStaticVertexFormats = this;
}

StaticVertexFormat::~StaticVertexFormat()
{
    // Walks the links themselves and not the objects, so removing the head needs no special case.
    for (StaticVertexFormat** link = &gStaticVertexFormats; *link != nullptr; link = &(*link)->m_Next)
    {
        if (*link == this)
        {
            *link = m_Next;
            break;
        }
    }
}

// Gives every linked static format its shared format, the same object a mesh of equal layout gets.
// One constructed after this call has to wait for the next.
void StaticVertexFormat::ResolveAll()
{
    MeshVertexFormatManager& manager = GetMeshVertexFormatManager();
    for (StaticVertexFormat* f = gStaticVertexFormats; f != nullptr; f = f->m_Next)
    {
        // Starts from zeros because the map compares raw bytes, including those of absent
        // channels.
        ChannelInfo channels[kShaderChannelCount] = {};
        BuildSingleStreamChannelLayout(f->m_ChannelMask, kDefaultVertexChannelFormats, channels);
        f->m_Format = manager.GetVertexFormat(channels);
    }
}

void StaticVertexFormat::ForgetAll()
{
    // The objects stay linked, so a later ResolveAll can fill them again from a new manager.
    for (StaticVertexFormat* f = gStaticVertexFormats; f != nullptr; f = f->m_Next)
        f->m_Format = nullptr;
}
