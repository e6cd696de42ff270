/*
 * Packs the vertices and indices of several meshes into one batch. MakePlan settles the packed
 * vertex: position, normal, then colour and texture coordinates as one block, then tangent.
 * BuildBatchVertexLayout describes that vertex and AppendTransformedVertices writes it, both from
 * the same plan, so layout and data agree. The index functions separately move indices from the
 * mesh's first vertex to its place in the batch. The flagged variants take only sources that
 * TransformVerticesForBatching can read directly. No state is kept between calls; the caller
 * tracks how far its buffers are filled.
 */
#include "Runtime/GfxDevice/DynamicBatching.h"

#include "Runtime/GfxDevice/TransformVerticesForBatching.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Vector3f.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Must cover the same channels as the loops from kShaderChannelColor to kShaderChannelTexCoord3.
const uint32_t kBlockChannelsMask = 0x7Cu; // bits 2 to 6

void LogBatchError(const char* message)
{
    LogStringToConsole(message, 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

inline uint32_t ChannelBytes(const ChannelInfo& channel)
{
    return GetVertexFormatSize(channel.format) * channel.dimension;
}

// Rounds up to a multiple of 4: 18 becomes 20, and 20 stays 20.
inline uint32_t Align4(uint32_t value)
{
    return (value + 3u) & ~3u;
}

// delta may be a negative distance wrapped in 32 bits; the cut to 16 bits still gives the right
// index as long as the result is below 65536. With first vertex 100 and base vertex 40, index 103
// becomes 43.
inline uint16_t Rebase(uint16_t index, uint32_t delta)
{
    return static_cast<uint16_t>(index + delta);
}

// How the packed batch vertex is made from a source layout.
struct BatchVertexPlan
{
    uint32_t channels = 0;
    bool normal = false;
    bool tangent = false;
    // Offsets in the output vertex.
    uint32_t blockOffset = 0;
    uint32_t blockBytes = 0;
    uint32_t tangentOffset = 0;
    uint32_t stride = 0;
    // First channel of the block, or -1 when the batch vertex has none.
    int blockFirst = -1;
    // The requested block channels lie back to back in one source stream,
    // in channel order.
    bool blockContiguous = true;
};

// Position, normal, a 4-byte colour, two floats of texture coordinate and a tangent put the block
// at 24 with 12 bytes, the tangent at 36 and the stride at 52.
BatchVertexPlan MakePlan(const VertexChannelsLayout& source, uint32_t channels)
{
    BatchVertexPlan plan;
    plan.channels = GetBatchChannels(source, channels);
    plan.normal = (plan.channels & (1u << kShaderChannelNormal)) != 0;
    plan.tangent = (plan.channels & (1u << kShaderChannelTangent)) != 0;
    plan.blockOffset = plan.normal ? 24 : 12;
    uint32_t expectedOffset = 0;
    int stream = -1;
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        if ((plan.channels & (1u << c)) == 0)
            continue;
        const ChannelInfo& info = source.channels[c];
        if (plan.blockFirst < 0)
        {
            plan.blockFirst = c;
            stream = info.stream;
            expectedOffset = info.offset;
        }
        // Each channel must start where the one before it ended. After a 4-byte colour at offset
        // 12 the next channel must be at 16 in the same stream; at 20 the block counts as
        // scattered.
        if (info.stream != stream || info.offset != expectedOffset)
            plan.blockContiguous = false;
        expectedOffset = info.offset + ChannelBytes(info);
        plan.blockBytes += ChannelBytes(info);
    }
    // The block may end off a word boundary: without a normal and with 6 block bytes it ends at
    // 18, so the tangent, or the next vertex, starts at 20.
    plan.tangentOffset = Align4(plan.blockOffset + plan.blockBytes);
    plan.stride = plan.tangentOffset + (plan.tangent ? 16 : 0);
    return plan;
}

// The channel fits its stream: the stream is there and the channel's bytes
// lie inside one stride.
bool ChannelReadable(const BatchVertexSource& source, int channel, uint32_t minimumDimension)
{
    const ChannelInfo& info = source.layout.channels[channel];
    if (info.stream >= BatchVertexSource::kMaxStreams || source.streams[info.stream] == nullptr)
        return false;
    // Positions and normals are read as 3 floats and tangents as 4, so fewer components would not
    // fill the read. That they are floats is tested by IsVertexLayoutBatchable, not here.
    if (info.dimension < minimumDimension)
        return false;
    const uint32_t bytes = ChannelBytes(info);
    // An absent channel has 0 bytes and is refused. Eight bytes at offset 12 fit a stride of 20
    // but not one of 16.
    return bytes != 0 && info.offset + bytes <= source.strides[info.stream];
}

inline const uint8_t* ChannelAt(const BatchVertexSource& source, int channel, uint32_t vertex)
{
    const ChannelInfo& info = source.layout.channels[channel];
    return source.streams[info.stream] + size_t(vertex) * source.strides[info.stream] + info.offset;
}

} // namespace

// Returns the number of indices written. A strip can take 3 more than count: two that stitch it to
// the batch and one that makes the number even, which keeps the winding of the strip after it. A
// stitched strip of 5 writes 2 + 5 + 1 = 8, so destination needs room for count + 3.
uint32_t AppendBatchIndicesAfter(uint16_t* destination, uint16_t previousIndex, bool stitch, const uint16_t* source,
                                 uint32_t count, uint32_t firstVertex, uint32_t baseVertex, bool strip)
{
    if (count == 0)
        return 0;
    const uint32_t delta = baseVertex - firstVertex;
    uint16_t* out = destination;
    // Repeating the batch's last index and this mesh's first makes triangles without area, which
    // join the two strips and draw nothing between them.
    if (strip && stitch)
    {
        *out++ = previousIndex;
        *out++ = Rebase(source[0], delta);
    }
    // The batch and the mesh's indices never overlap; saying so lets the
    // compiler rebase many indices at a time.
    uint16_t* __restrict body = out;
    const uint16_t* __restrict in = source;
    const uint16_t shift = static_cast<uint16_t>(delta);
    for (uint32_t i = 0; i < count; ++i)
        body[i] = static_cast<uint16_t>(in[i] + shift);
    out += count;
    if (strip && (count & 1u))
        *out++ = Rebase(source[count - 1], delta);
    return static_cast<uint32_t>(out - destination);
}

uint32_t AppendBatchIndices(uint16_t* destination, const uint16_t* source, uint32_t offset, uint32_t count,
                            uint32_t firstVertex, uint32_t baseVertex, bool strip)
{
    if (count == 0)
        return 0;
    // offset is in bytes, not indices: 12 skips six 16-bit indices.
    const uint16_t* first = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + offset);
    // A base vertex of 0 marks the first mesh of the batch, which has nothing to join. For a later
    // strip the index before destination is read, so destination must point just behind indices
    // already written to the same buffer.
    const bool stitch = strip && baseVertex != 0;
    const uint16_t previous = stitch ? destination[-1] : 0;
    return AppendBatchIndicesAfter(destination, previous, stitch, first, count, firstVertex, baseVertex, strip);
}

// Splits each quad 0 1 2 3 into the triangles 0 1 2 and 0 2 3. Indices after the last whole quad
// are dropped: a count of 10 gives 2 quads and 12 indices.
uint32_t AppendBatchQuadIndices(uint16_t* destination, const uint16_t* source, uint32_t count, uint32_t firstVertex,
                                uint32_t baseVertex)
{
    const uint32_t delta = baseVertex - firstVertex;
    const uint32_t quads = count / 4;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t* in = source + q * 4;
        uint16_t* out = destination + q * 6;
        out[0] = Rebase(in[0], delta);
        out[1] = Rebase(in[1], delta);
        out[2] = Rebase(in[2], delta);
        out[3] = Rebase(in[0], delta);
        out[4] = Rebase(in[2], delta);
        out[5] = Rebase(in[3], delta);
    }
    return quads * 6;
}

uint32_t MakeTexCoordChannelsContiguous(uint32_t channelMask)
{
    const uint32_t block = channelMask & kBlockChannelsMask;
    if (block == 0)
        return channelMask;
    // Both builtins are undefined for 0, hence the return above. For bits 3 and 5 (0x28) the span
    // is 0x3F without 0x07, which is 0x38, so the gap at bit 4 is filled; bits outside the block
    // stay as they were.
    const int lowest = __builtin_ctz(block);
    const int highest = 31 - __builtin_clz(block);
    const uint32_t span = ((2u << highest) - 1u) & ~((1u << lowest) - 1u);
    return channelMask | span;
}

// Stream and offset are not compared, because packing lays the channels out afresh and the result
// depends on format and dimension alone. A channel absent on one side only fails by its dimension.
bool HaveSameTexCoordLayout(const VertexChannelsLayout& a, const VertexChannelsLayout& b, uint32_t mask)
{
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        if (a.channels[c].format != b.channels[c].format || a.channels[c].dimension != b.channels[c].dimension)
            return false;
    }
    return true;
}

bool IsVertexLayoutBatchable(const VertexChannelsLayout& layout)
{
    // These go through the matrix as floats, so no other format is accepted. An absent channel
    // passes.
    static const int kTransformed[] = {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTangent};
    for (int c : kTransformed)
        if (layout.channels[c].dimension != 0 && layout.channels[c].format != kVertexFormatFloat)
            return false;
    uint32_t bytes = 0;
    for (const ChannelInfo& info : layout.channels)
        bytes += ChannelBytes(info);
    // The sum is over the channels' own bytes, without any padding in the streams: 12 + 4 passes,
    // 12 + 6 = 18 does not.
    return bytes % 4 == 0;
}

// Takes over the mesh's whole source record, not its layout alone, and then replaces the vertex
// count, which is the limit that the append functions test their ranges against.
void CopyBatchSourceLayout(const SharedMeshData& mesh, BatchVertexSource& record, uint32_t count)
{
    record = mesh.vertices;
    record.vertexCount = count;
}

// The position is added even when it was not asked for or the source has none; the append
// functions then refuse such a source through ChannelReadable.
uint32_t GetBatchChannels(const VertexChannelsLayout& source, uint32_t channels)
{
    uint32_t available = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (source.channels[c].dimension != 0)
            available |= 1u << c;
    return (channels & available) | (1u << kShaderChannelVertex);
}

// Returns the stride of the packed vertex; with a null out nothing else is produced. All channels
// go to stream 0, in the order in which AppendTransformedVertices writes them.
uint32_t BuildBatchVertexLayout(const VertexChannelsLayout& source, uint32_t channels, VertexChannelsLayout* out)
{
    const BatchVertexPlan plan = MakePlan(source, channels);
    if (out != nullptr)
    {
        *out = VertexChannelsLayout();
        out->channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        if (plan.normal)
            out->channels[kShaderChannelNormal] = {0, 12, kVertexFormatFloat, 3};
        uint32_t offset = plan.blockOffset;
        for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
        {
            if ((plan.channels & (1u << c)) == 0)
                continue;
            const ChannelInfo& info = source.channels[c];
            out->channels[c] = {0, static_cast<uint8_t>(offset), info.format, info.dimension};
            offset += ChannelBytes(info);
        }
        if (plan.tangent)
            out->channels[kShaderChannelTangent] = {0, static_cast<uint8_t>(plan.tangentOffset), kVertexFormatFloat, 4};
    }
    return plan.stride;
}

// Returns vertexCount, or 0 when nothing was written. destination must hold vertexCount times the
// stride that BuildBatchVertexLayout gives for the same layout and channels.
uint32_t AppendTransformedVertices(uint8_t* destination, const Matrix4x4f& matrix, const BatchVertexSource& source,
                                   uint32_t firstVertex, uint32_t vertexCount, uint32_t channels)
{
    if (vertexCount == 0)
        return 0;
    // The sum is taken in 64 bits so that a large firstVertex cannot wrap round and pass the test.
    if (destination == nullptr || uint64_t(firstVertex) + vertexCount > source.vertexCount)
    {
        LogBatchError(Format("AppendTransformedVertices: vertices %u to %u lie outside the %u of the source",
                             firstVertex, firstVertex + vertexCount, source.vertexCount).c_str());
        return 0;
    }
    const BatchVertexPlan plan = MakePlan(source.layout, channels);
    bool readable = ChannelReadable(source, kShaderChannelVertex, 3) &&
                    (!plan.normal || ChannelReadable(source, kShaderChannelNormal, 3)) &&
                    (!plan.tangent || ChannelReadable(source, kShaderChannelTangent, 4));
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3 && readable; ++c)
        if ((plan.channels & (1u << c)) != 0)
            readable = ChannelReadable(source, c, 1);
    // The packed layout stores its offsets in single bytes, so a stride above 255 is refused.
    if (!readable || plan.stride > 255)
    {
        LogBatchError("AppendTransformedVertices: a vertex channel lies outside its stream");
        return 0;
    }

    const ChannelInfo& position = source.layout.channels[kShaderChannelVertex];
    const ChannelInfo& normal = source.layout.channels[kShaderChannelNormal];
    const ChannelInfo& tangent = source.layout.channels[kShaderChannelTangent];
    const uint32_t stride = source.strides[position.stream];
    const uint32_t blockWords = plan.blockBytes / 4;
    const ChannelInfo* block = plan.blockFirst >= 0 ? &source.layout.channels[plan.blockFirst] : nullptr;

    // The batching transform takes the normal and tangent from the position's
    // stream and the colour and texture coordinates as whole words from one
    // block of any stream.
    bool direct = plan.blockBytes % 4 == 0 && plan.blockContiguous;
    if (direct && plan.normal)
        direct = normal.stream == position.stream;
    if (direct && plan.tangent)
        direct = tangent.stream == position.stream;

    if (direct)
    {
        const uint8_t* in = ChannelAt(source, kShaderChannelVertex, firstVertex);
        const uint8_t* extra = block != nullptr ? ChannelAt(source, plan.blockFirst, firstVertex) : nullptr;
        // Offsets are counted from the position, and -1 stands for an absent channel. With the
        // position at 0 and the normal at 12 this is 12; with the two swapped it is -12, and the
        // vertices go through the loop below instead.
        const int32_t normalOffset = plan.normal ? int32_t(normal.offset) - int32_t(position.offset) : -1;
        const int32_t tangentOffset = plan.tangent ? int32_t(tangent.offset) - int32_t(position.offset) : -1;
        const int32_t extraStride = block != nullptr ? int32_t(source.strides[block->stream]) : 0;
        // The source pointer is the position: the others must lie after it.
        if ((!plan.normal || normalOffset >= 0) && (!plan.tangent || tangentOffset >= 0))
        {
            TransformVerticesForBatching(destination, matrix, vertexCount, in, normalOffset, tangentOffset,
                                         static_cast<int32_t>(stride), extra, extraStride,
                                         static_cast<int32_t>(blockWords * 4), 0, 0);
            return vertexCount;
        }
    }

    // Any other arrangement, one vertex at a time.
    uint8_t* out = destination;
    for (uint32_t v = firstVertex; v < firstVertex + vertexCount; ++v, out += plan.stride)
    {
        Vector3f p;
        // Copied as bytes, since a vertex in a stream need not be aligned for floats.
        std::memcpy(&p, ChannelAt(source, kShaderChannelVertex, v), 12);
        p = matrix.MultiplyPoint3(p);
        std::memcpy(out, &p, 12);
        if (plan.normal)
        {
            Vector3f n;
            std::memcpy(&n, ChannelAt(source, kShaderChannelNormal, v), 12);
            n = matrix.MultiplyVector3(n);
            std::memcpy(out + 12, &n, 12);
        }
        uint32_t offset = plan.blockOffset;
        // A block in one piece is copied whole, otherwise channel by channel in the order MakePlan
        // counted them. Both ways fill the same blockBytes.
        if (block != nullptr && plan.blockContiguous)
        {
            std::memcpy(out + offset, ChannelAt(source, plan.blockFirst, v), plan.blockBytes);
            offset += plan.blockBytes;
        }
        else
        {
            for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
            {
                if ((plan.channels & (1u << c)) == 0)
                    continue;
                const uint32_t bytes = ChannelBytes(source.layout.channels[c]);
                std::memcpy(out + offset, ChannelAt(source, c, v), bytes);
                offset += bytes;
            }
        }
        // Zeroes the gap that Align4 left after the block, so that no leftover bytes of the buffer
        // stay in the batch.
        if (offset < plan.tangentOffset)
            std::memset(out + offset, 0, plan.tangentOffset - offset);
        if (plan.tangent)
        {
            float t[4];
            std::memcpy(t, ChannelAt(source, kShaderChannelTangent, v), 16);
            Vector3f xyz = matrix.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            std::memcpy(out + plan.tangentOffset, &xyz, 12);
            // The matrix acts on x, y and z only; the fourth component is carried over unchanged.
            std::memcpy(out + plan.tangentOffset + 12, &t[3], 4);
        }
    }
    return vertexCount;
}

namespace
{
// Where TransformVerticesForBatching reads a flagged batch source from.
struct FlaggedBatchSource
{
    BatchVertexPlan plan;
    int32_t normalOffset = -1;
    int32_t tangentOffset = -1;
    int32_t extraStride = 0;
    uint32_t stride = 0; // of the batch vertex; 0 when refused
};

// An early return leaves stride at 0, which callers take as a refusal. The flags are carried out
// by TransformVerticesForBatching and there is no vertex-by-vertex path for them, so a scattered
// block, one that is not whole words, or a normal or tangent in another stream or before the
// position is refused.
FlaggedBatchSource MakeFlaggedBatchSource(const BatchVertexSource& source, uint32_t channels, uint32_t flags)
{
    FlaggedBatchSource f;
    // The colour word replaces a colour of the source.
    if ((flags & kTransformVerticesWriteColor) != 0)
        channels &= ~(1u << kShaderChannelColor);
    f.plan = MakePlan(source.layout, channels);
    const BatchVertexPlan& plan = f.plan;
    const ChannelInfo& position = source.layout.channels[kShaderChannelVertex];
    const ChannelInfo& normal = source.layout.channels[kShaderChannelNormal];
    const ChannelInfo& tangent = source.layout.channels[kShaderChannelTangent];
    bool readable = ChannelReadable(source, kShaderChannelVertex, 3) &&
                    (!plan.normal || ChannelReadable(source, kShaderChannelNormal, 3)) &&
                    (!plan.tangent || ChannelReadable(source, kShaderChannelTangent, 4));
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3 && readable; ++c)
        if ((plan.channels & (1u << c)) != 0)
            readable = ChannelReadable(source, c, 1);
    if (!readable || plan.blockBytes % 4 != 0 || !plan.blockContiguous)
        return f;
    if (plan.normal)
    {
        f.normalOffset = int32_t(normal.offset) - int32_t(position.offset);
        if (normal.stream != position.stream || f.normalOffset < 0)
            return f;
    }
    if (plan.tangent)
    {
        f.tangentOffset = int32_t(tangent.offset) - int32_t(position.offset);
        if (tangent.stream != position.stream || f.tangentOffset < 0)
            return f;
    }
    if (plan.blockFirst >= 0)
        f.extraStride = int32_t(source.strides[source.layout.channels[plan.blockFirst].stream]);
    // The plan knows nothing of the flags, so plan.stride cannot be used here; the transform's own
    // size function accounts for them.
    const uint32_t stride =
        GetBatchingVertexSize(plan.normal, plan.tangent, static_cast<int32_t>(plan.blockBytes), flags);
    f.stride = stride <= 255 ? stride : 0;
    return f;
}
} // namespace

// 0 means that the source cannot be batched with these flags. Ask with the same source layout,
// channels and flags as the append, since the append works out its stride in the same way.
uint32_t GetFlaggedBatchVertexSize(const BatchVertexSource& source, uint32_t channels, uint32_t flags)
{
    return MakeFlaggedBatchSource(source, channels, flags).stride;
}

// Returns vertexCount, or 0 when nothing was written. destination must hold vertexCount times the
// size from GetFlaggedBatchVertexSize. colour is handed on with the flags.
uint32_t AppendFlaggedTransformedVertices(uint8_t* destination, const Matrix4x4f& matrix, const BatchVertexSource& source,
                                          uint32_t firstVertex, uint32_t vertexCount, uint32_t channels, uint32_t flags,
                                          uint32_t colour)
{
    if (vertexCount == 0)
        return 0;
    if (destination == nullptr || uint64_t(firstVertex) + vertexCount > source.vertexCount)
    {
        LogBatchError(Format("AppendFlaggedTransformedVertices: vertices %u to %u lie outside the %u of the source",
                             firstVertex, firstVertex + vertexCount, source.vertexCount).c_str());
        return 0;
    }
    const FlaggedBatchSource f = MakeFlaggedBatchSource(source, channels, flags);
    if (f.stride == 0)
    {
        LogBatchError("AppendFlaggedTransformedVertices: the source's channels cannot be batched with vertex-transform flags");
        return 0;
    }
    const ChannelInfo& position = source.layout.channels[kShaderChannelVertex];
    const uint8_t* in = ChannelAt(source, kShaderChannelVertex, firstVertex);
    // Without block channels this is null, and extraStride and blockBytes are both 0.
    const uint8_t* extra = f.plan.blockFirst >= 0 ? ChannelAt(source, f.plan.blockFirst, firstVertex) : nullptr;
    TransformVerticesForBatching(destination, matrix, vertexCount, in, f.normalOffset, f.tangentOffset,
                                 static_cast<int32_t>(source.strides[position.stream]), extra, f.extraStride,
                                 static_cast<int32_t>(f.plan.blockBytes), flags, colour);
    return vertexCount;
}
