// Immediate mode and dynamic batching of the device base.
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Internal/GfxDeviceBatchingState.h"
#include "Runtime/Utilities/HostTicks.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Builds geometry on the CPU in dynamic-VBO chunks and draws it, in two independent ways.
// Immediate mode keeps a current vertex that the attribute calls change; ImmediateVertex copies it
// into the chunk, and a full chunk or ImmediateEnd draws it. Dynamic batching opens one chunk in
// BeginDynamicBatching, appends transformed meshes with DynamicBatchMesh and draws them together
// in EndDynamicBatching. Each way has its own state in the device between its begin and end calls.
// In both, the chunk is released with the counts really used before it is drawn.
void LogImmediateBatchingError(const core::string& message)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

// Primitives drawn from n vertices (immediate mode) of a mode.
uint32_t ImmediatePrimitiveCount(int mode, int n)
{
    if (n <= 0)
        return 0;
    // Incomplete primitives are not counted: 7 vertices make 2 triangles, 1 quad or 3 lines. A
    // triangle strip of 5 vertices makes 3 triangles, and one of a single vertex makes none.
    switch (mode)
    {
    case kPrimitiveTriangles: return n / 3;
    case kPrimitiveTriangleStrip: return n >= 2 ? n - 2 : 0;
    case kPrimitiveQuads: return n / 4;
    case kPrimitiveLines: return n / 2;
    case kPrimitiveLineStrip: return n - 1;
    case kPrimitivePoints: return n;
    default: return 0;
    }
}

// The immediate layout restricted to the channels a draw supplies.
VertexChannelsLayout MaskedLayout(const VertexChannelsLayout& layout, uint32_t mask)
{
    // Channels outside the mask keep the state of a default-constructed layout.
    VertexChannelsLayout masked;
    for (int c = 0; c < VertexChannelsLayout::kChannelCount; ++c)
        if (mask & (1u << c))
            masked.channels[c] = layout.channels[c];
    return masked;
}

// The channels a layout holds.
uint32_t ImmediateLayoutChannels(const VertexChannelsLayout& layout)
{
    uint32_t mask = 0;
    for (int c = 0; c < VertexChannelsLayout::kChannelCount; ++c)
        if (layout.channels[c].dimension != 0)
            mask |= 1u << c;
    return mask;
}
} // namespace

// ---- Immediate mode --------------------------------------------------------------

void GfxDevice::ResetImmediateVertex()
{
    // Everything is zero except the colour, which starts as opaque white, so vertices given
    // without a colour are not black.
    ImmediateVertexData& v = m_Immediate->current;
    std::memset(&v, 0, sizeof(v));
    for (float& c : v.color)
        c = 1.0f;
}

// Always asks for a full chunk of kChunkVertices, as the final count is not known yet. On failure
// the write pointer stays null, which makes ImmediateVertex drop its vertices.
bool GfxDevice::ReserveImmediateChunk()
{
    ImmediateModeState& im = *m_Immediate;
    im.vertexCount = 0;
    im.writePointer = nullptr;
    if (!GetDynamicVBO().GetChunk(sizeof(ImmediateVertexData), ImmediateModeState::kChunkVertices, 0,
                                  static_cast<GfxPrimitiveType>(im.mode), &im.chunk))
    {
        im.chunk.Reset();
        return false;
    }
    im.writePointer = static_cast<uint8_t*>(im.chunk.vertexData);
    return im.writePointer != nullptr;
}

// Draws what has been collected and leaves no chunk open, whether or not anything could be drawn.
// Without an active vertex shader, and unless the check is off, it logs an error and the vertices
// are discarded, but the chunk is still released.
void GfxDevice::DrawImmediateChunk()
{
    ImmediateModeState& im = *m_Immediate;
    if (!im.chunk.IsValid())
        return;
    const uint32_t primitives = ImmediatePrimitiveCount(im.mode, im.vertexCount);
    const bool shaderReady = im.shaderCheckOff || IsShaderActive(kShaderVertex);
    if (!shaderReady)
        LogStringToConsole("GL.End requires material.SetPass before!", 0, __FILE__, __LINE__, kLogModeError, 0, 0,
                           nullptr);
    const VertexChannelsLayout masked = MaskedLayout(im.layout, im.channelMask);
    VertexDeclaration* declaration = GetVertexDeclaration(masked);
    DynamicVBO& vbo = GetDynamicVBO();
    // The handle is still needed by DrawChunk after the release, so it is reset only at the end.
    vbo.ReleaseChunk(im.chunk, static_cast<uint32_t>(im.vertexCount), 0);
    if (primitives > 0 && shaderReady)
        vbo.DrawChunk(im.chunk, im.channelMask, ImmediateLayoutChannels(im.layout), declaration);
    im.chunk.Reset();
    im.writePointer = nullptr;
    im.vertexCount = 0;
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask)
{
    ImmediateModeState& im = *m_Immediate;
    // A begin inside an open begin is ignored: the first mode and channel mask stay in force until
    // ImmediateEnd.
    if (im.chunk.IsValid())
        return;
    // A mask with all bits set is narrowed to 127, the channels 0 to 6.
    im.channelMask = channelMask == 0xFFFFFFFFu ? 127u : channelMask;
    im.mode = type;
    im.shaderCheckOff = false;
    ReserveImmediateChunk();
    ResetImmediateVertex();
}

// The position completes a vertex: the current normal, colour and texture coordinates are copied
// along with it and stay in force for the vertices that follow. Attributes therefore have to be
// set before the vertex they belong to.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    ImmediateModeState& im = *m_Immediate;
    if (im.writePointer == nullptr)
        return;
    im.current.position[0] = x;
    im.current.position[1] = y;
    im.current.position[2] = z;
    std::memcpy(im.writePointer, &im.current, sizeof(ImmediateVertexData));
    im.writePointer += sizeof(ImmediateVertexData);
    ++im.vertexCount;
    // Keeps the last but one vertex of a filling chunk. The last one is still in im.current when
    // the chunk is drawn, so the two together can continue the strip.
    if (im.vertexCount == ImmediateModeState::kChunkVertices - 1 && im.mode == kPrimitiveTriangleStrip)
        im.savedStripVertex = im.current;
    if (im.vertexCount == ImmediateModeState::kChunkVertices)
    {
        // The chunk is full: draw it and go on in a new one. A strip goes on
        // from its last two vertices; other modes start afresh.
        DrawImmediateChunk();
        if (ReserveImmediateChunk() && im.mode == kPrimitiveTriangleStrip)
        {
            // Both vertices are written again in their old order and counted, so the next vertex
            // forms a triangle with them. Without them the strip would lose the two triangles that
            // span the chunk boundary.
            std::memcpy(im.writePointer, &im.savedStripVertex, sizeof(ImmediateVertexData));
            std::memcpy(im.writePointer + sizeof(ImmediateVertexData), &im.current, sizeof(ImmediateVertexData));
            im.writePointer += 2 * sizeof(ImmediateVertexData);
            im.vertexCount = 2;
        }
    }
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    float* n = m_Immediate->current.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    float* c = m_Immediate->current.color;
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (float* t : m_Immediate->current.texCoords)
    {
        t[0] = x;
        t[1] = y;
        t[2] = z;
    }
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    // Immediate vertices carry four texture coordinates; other units are
    // ignored.
    if (unit < 0 || unit > 3)
        return;
    float* t = m_Immediate->current.texCoords[unit];
    t[0] = x;
    t[1] = y;
    t[2] = z;
}

void GfxDevice::ImmediateEnd()
{
    // Does nothing without an open chunk, so an end without a begin, or after a failed
    // reservation, is harmless.
    if (m_Immediate->chunk.IsValid())
        DrawImmediateChunk();
}

// ---- Dynamic batching ----------------------------------------------------------------

namespace
{
// Batches index 16 bits: more vertices than this cannot be reached.
const uint32_t kMaxBatchVertices = 0x10000;
} // namespace

// Reserves room for the largest batch the caller expects; DynamicBatchMesh refuses meshes beyond
// it. If the reservation fails, chunkValid is false and the mesh and end calls that follow return
// at once.
void GfxDevice::BeginDynamicBatching(uint32_t drawChannels, uint32_t sourceChannels, uint32_t stride,
                                     VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                     GfxPrimitiveType topology)
{
    DynamicBatchingState& b = *m_DynamicBatching;
    if (maxVertices > kMaxBatchVertices)
    {
        LogImmediateBatchingError(Format("BeginDynamicBatching: %u vertices cannot be reached by 16-bit indices; the batch takes %u",
                                maxVertices, kMaxBatchVertices));
        maxVertices = kMaxBatchVertices;
    }
    b.startTicks = GetHostTicks();
    b.drawChannels = drawChannels;
    b.sourceChannels = sourceChannels;
    b.stride = stride;
    b.declaration = declaration;
    b.maxVertices = maxVertices;
    // A quad's 4 indices become 6, for two triangles, so the limit grows to match: 8 indices need
    // room for 12. Dividing first drops an incomplete quad.
    b.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    b.topology = topology;
    b.meshes = 0;
    b.indices = 0;
    b.vertices = 0;
    b.chunk.Reset();
    b.vertexWrite = nullptr;
    b.indexWrite = nullptr;
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    b.chunkValid = GetDynamicVBO().GetChunk(stride, maxVertices, b.maxIndices, chunkTopology, &b.chunk);
    if (b.chunkValid)
    {
        b.vertexWrite = static_cast<uint8_t*>(b.chunk.vertexData);
        b.indexWrite = b.chunk.indexData;
    }
}

// Appends one mesh to the open batch. All checks come before the write positions and counts move,
// so a refused mesh leaves the batch as it was and later meshes can still be added.
void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const BatchVertexSource& vertices, uint32_t firstVertex,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                 uint32_t transformFlags, uint32_t colour)
{
    DynamicBatchingState& b = *m_DynamicBatching;
    if (!b.chunkValid)
        return;
    const bool quads = b.topology == kPrimitiveQuads;
    const bool strip = b.topology == kPrimitiveTriangleStrip;
    // Strips are joined only to indices that are already there.
    const bool stitch = strip && b.vertices != 0 && b.indices != 0;
    // Strips can need more indices than the mesh has, because joining them adds some, so the space
    // check uses the number really appended.
    const uint32_t indicesNeeded = quads ? indexCount / 4 * 6 : GetAppendedBatchIndexCount(indexCount, strip, stitch);
    // The sums are made in 64 bits so that very large counts cannot wrap round and seem to fit.
    if (uint64_t(b.vertices) + vertexCount > b.maxVertices || uint64_t(b.indices) + indicesNeeded > b.maxIndices)
    {
        LogImmediateBatchingError(Format("DynamicBatchMesh: a mesh of %u vertices and %u indices does not fit into the batch "
                                "(%u of %u vertices and %u of %u indices used)",
                                vertexCount, indicesNeeded, b.vertices, b.maxVertices, b.indices, b.maxIndices));
        return;
    }
    const uint32_t written = transformFlags != 0 ? GetFlaggedBatchVertexSize(vertices, b.sourceChannels, transformFlags)
                                                : BuildBatchVertexLayout(vertices.layout, b.sourceChannels, nullptr);
    // The write position advances by the batch's stride, so a mesh whose vertices come out at
    // another size would shift everything after it.
    if (vertexCount != 0 && written != b.stride)
    {
        LogImmediateBatchingError(Format("DynamicBatchMesh: the mesh's batch vertices are %u bytes, the batch's %u", written,
                                b.stride));
        return;
    }
    if (indexCount != 0 && indices == nullptr)
    {
        LogImmediateBatchingError("DynamicBatchMesh: no indices given");
        return;
    }
    if (vertexCount != 0)
    {
        const uint32_t appended =
            transformFlags != 0
                ? AppendFlaggedTransformedVertices(b.vertexWrite, matrix, vertices, firstVertex, vertexCount,
                                                   b.sourceChannels, transformFlags, colour)
                : AppendTransformedVertices(b.vertexWrite, matrix, vertices, firstVertex, vertexCount, b.sourceChannels);
        // Nothing has been counted yet, so the next mesh starts at the same place and overwrites
        // whatever was written here.
        if (appended != vertexCount)
            return;
    }

    uint32_t indicesWritten;
    if (quads)
        indicesWritten = AppendBatchQuadIndices(b.indexWrite, indices, indexCount, firstVertex, b.vertices);
    else
        indicesWritten = AppendBatchIndicesAfter(b.indexWrite, stitch ? b.indexWrite[-1] : 0, stitch, indices,
                                                 indexCount, firstVertex, b.vertices, strip);
    b.indexWrite += indicesWritten;
    b.vertexWrite += size_t(vertexCount) * b.stride;
    b.indices += indicesWritten;
    b.vertices += vertexCount;
    ++b.meshes;
}

// Draws all collected meshes with one call and closes the batch.
void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    DynamicBatchingState& b = *m_DynamicBatching;
    if (!b.chunkValid)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    vbo.ReleaseChunk(b.chunk, b.vertices, b.indices);
    // The mesh matrices were applied while the vertices were appended, so the draw uses the
    // identity; another world matrix would transform them twice.
    SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(b.chunk, b.drawChannels, b.sourceChannels, b.declaration);
    b.chunk.Reset();
    b.vertexWrite = nullptr;
    b.indexWrite = nullptr;

    GfxDeviceStats::DrawStats& stats = m_Stats.GetDrawStats();
    ++stats.dynamicBatches;
    stats.dynamicBatchedDrawCalls += b.meshes;
    // Quads were expanded into triangles as they were appended.
    const int drawn = b.topology == kPrimitiveQuads ? kPrimitiveTriangles : b.topology;
    // Counts from the expanded indices: two quads are stored as 12 indices and counted as 4
    // triangles.
    stats.dynamicBatchedTriangles += GetPrimitiveCount(drawn, b.indices);
    stats.dynamicBatchedVertices += b.vertices;
    stats.dynamicBatchingTicks += GetHostTicks() - b.startTicks;
    // Closes the batch, so a second end call, or a mesh added before the next begin, does nothing.
    b.chunkValid = false;
}
