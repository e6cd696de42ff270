// Mesh vertex formats: one shared, immutable MeshVertexFormat per distinct
// vertex layout (eight channel records) for the whole process, each caching
// the device vertex declarations made from it. A declaration maps the
// channels a shader asks for onto the streams that hold them; a channel the
// geometry lacks reads a lower texture coordinate or one of the device's
// default streams, which BindDefaultVertexStreams binds.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexData.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class VertexDeclaration;

// The buffers a mesh is drawn from: the index buffer, the vertex streams by
// slot (slot i is the declaration's stream i; an empty stream keeps its
// slot with a null buffer) and the declaration.
struct MeshDrawBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    uint32_t streamCount = 0;
    VertexStreamSource streams[kMaxVertexStreams];
    VertexDeclaration* declaration = nullptr;
};

// The kinds of the device's default streams (GfxDevice::GetDefaultVertexStream).
enum DefaultVertexStreamKind : int32_t
{
    kDefaultVertexStreamWhite = 0,        // FF FF FF FF, 00 00 00 00
    kDefaultVertexStreamNormalTangent = 1, // 00 00 FF 00, FF 00 00 00
    kDefaultVertexStreamFloats = 2,        // floats 0, 0, -1, 1, 0, 0, -1
    kDefaultVertexStreamKindCount = 3,
};

class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t id, const ChannelInfo channels[kShaderChannelCount], bool useRealDevice);

    uint32_t GetId() const { return m_Id; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    bool UsesRealDevice() const { return m_UseRealDevice; }
    // 1 + the largest stream index of the present channels (1 with none).
    uint32_t GetStreamCount() const;
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }

    // The declaration for the shader's channels (masked with this format's
    // channels, the device's default-stream channels and the texture
    // coordinates), with an additional-streams format or null and the
    // float-defaults flag; made by the device on first request and cached.
    // Null when there is no device.
    VertexDeclaration* GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* additional,
                                            bool floatDefaults);
    // Drops the cached declarations (they belong to a device going away).
    void ForgetVertexDeclarations() { m_Declarations.clear(); }

    // The eight records a declaration is made of; requestedChannels must
    // already be masked. Shared with tests.
    void BuildDeclarationLayout(uint32_t requestedChannels, const MeshVertexFormat* additional, bool floatDefaults,
                                uint32_t defaultStreamChannels, VertexChannelsLayout& layout) const;
    // The declaration key: bits 0..23 the masked request, 24..31 the flag,
    // 32..63 the additional format's id.
    static uint64_t MakeDeclarationKey(uint32_t maskedChannels, const MeshVertexFormat* additional, bool floatDefaults);

private:
    struct CachedDeclaration
    {
        uint64_t key;
        VertexDeclaration* declaration;
    };

    uint32_t m_Id;
    uint32_t m_ChannelMask;
    ChannelInfo m_Channels[kShaderChannelCount];
    std::vector<CachedDeclaration> m_Declarations; // sorted by key
    bool m_UseRealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager();
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // The format of exactly this layout, made with the next id on first
    // request. The pointer stays valid until the manager is destroyed.
    MeshVertexFormat* GetVertexFormat(const ChannelInfo channels[kShaderChannelCount]);
    MeshVertexFormat* GetVertexFormat(const VertexData& data) { return GetVertexFormat(data.GetChannels()); }
    size_t GetFormatCount() const;
    // Every format drops its cached declarations.
    void ForgetVertexDeclarations();

private:
    struct Impl;
    Impl* m_Impl;
};

// The process-wide manager ("Managers"/"MeshVertexFormatManager"): created
// by the runtime initialisation (or on first use before it), destroyed at
// clean-up. Main thread.
MeshVertexFormatManager& GetMeshVertexFormatManager();
// Creates the manager (when missing) and resolves the static formats; the
// runtime initialisation runs it. Main thread.
void InitializeMeshVertexFormatManager(void* userData = nullptr);
// Destroys the manager and every format; static formats go back to null.
void CleanupMeshVertexFormatManager(void* userData = nullptr);
// The declarations cached by the process-wide formats are the devices' own:
// a device being destroyed calls this, so that no format keeps one after it.
void ForgetMeshVertexDeclarations();

// Appends the default streams for the requested channels that are neither
// available nor, for texture coordinates, covered by a lower available one,
// and that the device supplies by default (its capability mask): kind 1 for
// Normal or Tangent, kind 0 for the others, each kind once, in the order the
// declaration numbers them, sized for vertexCount vertices. A stream that
// would exceed the four slots is logged and left out.
void BindDefaultVertexStreams(GfxDevice& device, MeshDrawBuffers& buffers, uint32_t vertexCount, uint32_t requestedChannels,
                              uint32_t availableChannels);
void BindDefaultVertexStreamsForRange(GfxDevice& device, MeshDrawBuffers& buffers, const DrawBuffersRange& range,
                                      uint32_t requestedChannels, uint32_t availableChannels);

// A fixed single-stream layout of default formats, declared at static
// initialisation and resolved once the manager exists.
class StaticVertexFormat
{
public:
    explicit StaticVertexFormat(uint32_t channelMask);
    ~StaticVertexFormat();
    StaticVertexFormat(const StaticVertexFormat&) = delete;
    StaticVertexFormat& operator=(const StaticVertexFormat&) = delete;

    uint32_t GetChannelMask() const { return m_ChannelMask; }
    // Null until ResolveAll.
    MeshVertexFormat* GetVertexFormat() const { return m_Format; }

    // Resolves every registered instance through the manager.
    static void ResolveAll();
    // Sets every instance back to null (the manager's clean-up).
    static void ForgetAll();

private:
    uint32_t m_ChannelMask;
    MeshVertexFormat* m_Format = nullptr;
    StaticVertexFormat* m_Next = nullptr;
};

// Position, colour, texture coordinate 0 (mask 13), and the lit layout with
// normal and tangent too (mask 143).
extern StaticVertexFormat gVertexFormatPositionColorUV;
extern StaticVertexFormat gVertexFormatPositionNormalColorUVTangent;
