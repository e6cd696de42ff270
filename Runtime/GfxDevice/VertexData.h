// Vertex data: the channel list, the component formats, the channel and
// stream records, and VertexData, the container of up to eight attribute
// channels in up to four interleaved streams inside one buffer. The device
// layer, the mesh layer and the sprite code all describe vertices with these
// records.
#pragma once

#include <cstddef>
#include <cstdint>

// Shader channels: bit i of a channel mask is channel i.
enum ShaderChannel : int32_t
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelPosition = kShaderChannelVertex,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8,
};

// The texture-coordinate channels as a mask.
const uint32_t kTexCoordShaderChannelsMask = 0x78u;

// The name under which scripts see a channel ("vertices", "normals", ...);
// "" outside 0..7.
const char* GetShaderChannelScriptName(int channel);

// Component formats of a vertex channel; a channel's bytes per vertex are
// the component size times its dimension.
enum VertexFormat : uint8_t
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor = 2,
    kVertexFormatUNorm8 = 3,
    kVertexFormatSNorm8 = 4,
    kVertexFormatUNorm16 = 5,
    kVertexFormatSNorm16 = 6,
    kVertexFormatUInt8 = 7,
    kVertexFormatSInt8 = 8,
    kVertexFormatUInt16 = 9,
    kVertexFormatSInt16 = 10,
    kVertexFormatUInt32 = 11,
    kVertexFormatSInt32 = 12,
    kVertexFormatCount = 13,
};

// Bytes of one component of format; 0 for a value outside the 13 formats.
inline uint32_t GetVertexFormatSize(uint32_t format)
{
    static const uint8_t kSizes[kVertexFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return format < kVertexFormatCount ? kSizes[format] : 0;
}

// One channel inside a vertex: its stream, its byte offset in one vertex of
// that stream, its format and its dimension (0: the channel is absent, and
// the whole record is zero).
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool IsValid() const { return dimension != 0; }
    uint32_t CalcSize() const { return GetVertexFormatSize(format) * dimension; }
    bool operator==(const ChannelInfo& o) const
    {
        return stream == o.stream && offset == o.offset && format == o.format && dimension == o.dimension;
    }
    bool operator!=(const ChannelInfo& o) const { return !(*this == o); }
};

// The eight channel records of a vertex layout. Two layouts describe the
// same vertex input exactly when their 32 bytes are equal.
struct VertexChannelsLayout
{
    enum { kChannelCount = kShaderChannelCount };
    ChannelInfo channels[kChannelCount];
};

static_assert(sizeof(ChannelInfo) == 4, "a channel record is four bytes");
static_assert(sizeof(VertexChannelsLayout) == 32, "a channel layout is 32 bytes");

// One interleaved stream: the channels it holds, the byte offset of its
// first vertex in the buffer and the bytes per vertex. An empty stream is
// all zero.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && stride == o.stride;
    }
    bool operator!=(const StreamInfo& o) const { return !(*this == o); }
};

enum { kMaxVertexStreams = 4 };

// A (format, dimension) pair, the form layouts are built from.
struct VertexChannelFormat
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

// The default format of every channel: Float x 3 positions and normals,
// Color x 4 colours, Float x 2 texture coordinates, Float x 4 tangents.
extern const VertexChannelFormat kDefaultVertexChannelFormats[kShaderChannelCount];
// Every channel in stream 0.
extern const uint32_t kDefaultVertexStreamMasks[kMaxVertexStreams];

// IEEE half to single, exact (zero, subnormals, infinities and NaN kept).
float HalfToFloat(uint16_t half);

// Packs the channels of mask in channel order and returns the bytes per
// vertex; offsets (may be null) receives each packed channel's offset at its
// channel index.
uint32_t CalculateChannelOffsets(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount], uint32_t* offsets);
// Fills the records of mask's channels with stream 0, packed offsets and the
// pairs' format and dimension (other records are left as they are); returns
// the stride.
uint32_t BuildSingleStreamChannelLayout(uint32_t mask, const VertexChannelFormat formats[kShaderChannelCount],
                                        ChannelInfo channels[kShaderChannelCount]);
// The same over overrideMask | mask, taking the pair from overrideFormats for
// channels of overrideMask and from defaultFormats for the others.
uint32_t BuildSingleStreamChannelLayoutOverride(uint32_t overrideMask,
                                                const VertexChannelFormat overrideFormats[kShaderChannelCount],
                                                uint32_t mask, const VertexChannelFormat defaultFormats[kShaderChannelCount],
                                                ChannelInfo channels[kShaderChannelCount]);

// Converts the channels of channelMask of vertexCount vertices from the
// source layout and bytes into the destination layout and bytes: same
// formats are copied, different formats converted component by component;
// components the source lacks are 0, except a position's w, which is 1 in
// the float and normalized formats. An unsupported pair logs an error and leaves
// that destination channel as it was; the other channels still convert.
// Channels absent on either side are skipped.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo srcStreams[kMaxVertexStreams],
                           const ChannelInfo srcChannels[kShaderChannelCount], const uint8_t* srcData,
                           const StreamInfo dstStreams[kMaxVertexStreams],
                           const ChannelInfo dstChannels[kShaderChannelCount], uint8_t* dstData);

// Converts count components of one channel between formats (the building
// block of ConvertVertexChannels, for one vertex). Returns false, writing
// nothing, for an unsupported pair.
bool ConvertVertexComponents(const uint8_t* src, uint8_t srcFormat, uint8_t srcDimension, uint8_t* dst, uint8_t dstFormat,
                             uint8_t dstDimension, bool isPosition);

class VertexData
{
public:
    VertexData();
    // A copy of source that keeps only the channels of channelMask, in the
    // source's formats and stream assignment.
    VertexData(const VertexData& source, uint32_t channelMask, uint32_t ownerLabel = 0);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Frees the buffer (never an attached external array) and nulls it.
    void Deallocate();

    // Recomputes channels, streams, sizes and the float-layout flag for
    // vertexCount vertices of ((current & ~remove) | add) channels, stream s
    // holding streamMasks[s]'s channels. Added channels take their pair from
    // formats; kept ones keep theirs. The buffer is not touched.
    void ComputeLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const uint32_t streamMasks[kMaxVertexStreams],
                       const VertexChannelFormat formats[kShaderChannelCount]);
    // ComputeLayout, then adapts the buffer: the same layout keeps the bytes
    // and zero-fills the new tail; another layout converts the channels kept
    // into the new interleaving. New channels and vertices are zero. Returns
    // false (the data left empty) when the buffer cannot be allocated.
    bool Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const uint32_t streamMasks[kMaxVertexStreams], const VertexChannelFormat formats[kShaderChannelCount]);

    // Pointer to channel's first component at firstVertex and its stream's
    // stride; null and stride 1 for channel -1, no buffer or an absent channel.
    uint8_t* GetChannelDataAndStride(int channel, uint32_t firstVertex, uint32_t& stride) const;
    void GetChannelFormats(VertexChannelFormat formats[kShaderChannelCount]) const;
    void GetStreamChannelMasks(uint32_t masks[kMaxVertexStreams]) const;

    // ConvertVertexChannels from source into destination, both laid out and
    // allocated; vertexCount is clamped to both counts.
    static void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);
    // Zeroes channelMask's channels of count vertices from first (colour set
    // to 0xFF bytes); the range is clamped to the vertex count.
    void FillDefaults(uint32_t first, uint32_t count, uint32_t channelMask);
    // A one-channel view of a caller-owned array; DetachExternalChannel ends
    // it. The view never frees the array.
    void AttachExternalChannel(void* array, uint32_t vertexCount, int channel, uint8_t format, uint8_t dimension);
    void DetachExternalChannel();
    // Byte-swaps every Float and Float16 component of every stream.
    void SwapEndianness();
    void Swap(VertexData& other);

    // The channel array of stored data: 8 records as they are, 6 (older
    // data: no TexCoord2/3, tangent stored sixth, colour dimension 1 meaning
    // 4 bytes), or 0 (no records: the mask's channels in default formats).
    // Any other count logs "Unknown shader channel count" and leaves no
    // channels. The layout is rebuilt packed; the buffer is not touched.
    void SetStoredLayout(uint32_t storedChannels, uint32_t vertexCount, const ChannelInfo* records, size_t recordCount);
    // Replaces the buffer by a zeroed one of byteCount + 16 bytes (none for
    // 0), dataSize becoming byteCount; the caller fills GetDataPtr(). When
    // the layout needs more bytes than that, its channels are dropped (logged)
    // so that nothing reads past the buffer. False when there is no buffer
    // afterwards.
    bool AllocateStoredBytes(size_t byteCount);

    // The serialized form, one Transfer for every transfer kind; defined in
    // Runtime/Graphics/VertexDataTransfer.h, above the serialization layer.
    static const char* GetTypeString() { return "VertexData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return channel >= 0 && channel < kShaderChannelCount && m_Channels[channel].IsValid(); }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    size_t GetDataSize() const { return m_DataSize; }
    bool IsFloatLayout() const { return m_FloatLayout; }
    uint32_t GetOwnerLabel() const { return m_OwnerLabel; }
    // The bytes the buffer holds: dataSize plus the 16 spare zero bytes, or
    // 0 without a buffer.
    size_t GetAllocatedSize() const { return m_Data != nullptr && !m_External ? m_DataSize + kSpareBytes : 0; }

    enum { kSpareBytes = 16, kStreamAlignment = 16, kBufferAlignment = 32 };

private:
    void RecomputeFloatLayout();
    void RebuildFromRecords(const VertexChannelFormat formats[kShaderChannelCount], uint32_t recordMask);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    size_t m_DataSize = 0;
    bool m_FloatLayout = true;
    bool m_External = false;
    uint32_t m_OwnerLabel = 0;
};
