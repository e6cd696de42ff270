/*
 * Sends geometry to the GfxDevice along three paths: the indexed buffers of a mesh, chunks of the
 * device's dynamic vertex buffer, and procedural draws that take only counts or an argument
 * buffer. The mesh paths turn one sub-mesh into a DrawBuffersRange and stop when it has no
 * vertices; the Mesh version clamps the sub-mesh index, while the render-node version rejects one
 * out of range. Line nodes in one chunk differ by a byte offset, so a batch becomes a single
 * DrawChunk with a list of records. The state kept between calls is the colour gamut cache, keyed
 * by frame number and without a lock.
 */
#include "Runtime/Graphics/DrawMeshRoutines.h"

#include "Classes/Dorod/DorodShellServices.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Bit of GraphicsCaps::shaderCaps that DrawProceduralChecked looks at. The tests set it as the
// literal 0x800, so the two have to change together.
constexpr uint32_t kShaderCapsInstancing = 0x800;
constexpr int32_t kWideColorGamut = 3;

// Result of the last gamut computation and the frame it belongs to. The initial frame -1 equals
// the number GetActiveColorGamut uses without a time manager, so such a call on a fresh cache
// returns the initial gamut 0 and computes nothing.
struct ColorGamutCache
{
    int32_t gamut = 0;
    int32_t frame = -1;
};
ColorGamutCache s_ColorGamutCache;

// The order of the settings' list is the order of preference. With the list 1, 3, 0 on a display
// that supports 0 and 3, gamut 1 is refused, 3 is returned and 0 is not asked about.
int32_t ComputeActiveColorGamut()
{
    // Read straight from the manager table: the settings' library sits above
    // this one.
    const auto* settings = static_cast<const PlayerSettings*>(GetGameManager(kPlayerSettingsManager));
    if (settings == nullptr)
        return 0;
    for (size_t i = 0; i < settings->m_ColorGamuts.size(); ++i)
        if (DorodIsColorGamutSupported(settings->m_ColorGamuts[i]))
            return settings->m_ColorGamuts[i];
    return 0;
}
const LineRenderGeometry* GetLineGeometry(const RenderNode& node)
{
    // Nothing checks the type here: rendererData has to point to a LineRenderGeometry or be null,
    // and the callers test for null.
    return static_cast<const LineRenderGeometry*>(node.rendererData);
}

StaticVertexFormat& GetLineVertexFormat(bool hasNormalsAndTangents)
{
    return hasNormalsAndTangents ? gVertexFormatPositionNormalColorUVTangent : gVertexFormatPositionColorUV;
}

// channels is what the shader reads and selects the declaration; the layout's own mask tells the
// buffer what the chunk's vertices hold. The two may differ, as when a shader reading 13 draws
// vertices of mask 143.
void DrawLineChunk(GfxDevice& device, const DynamicVBOChunkHandle& chunk, bool hasNormalsAndTangents,
                   uint32_t channels, const DynamicVBODrawRange* records, int recordCount)
{
    StaticVertexFormat& layout = GetLineVertexFormat(hasNormalsAndTangents);
    MeshVertexFormat* format = layout.GetVertexFormat();
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels, nullptr, false) : nullptr;
    device.GetDynamicVBO().DrawChunk(chunk, channels, layout.GetChannelMask(), declaration, records, recordCount);
}

// The start stays in bytes and has to be a multiple of stride to fall on a vertex: byte 144 with a
// stride of 24 is vertex 6.
DynamicVBODrawRange MakeLineRecord(const LineRenderGeometry& geometry, uint32_t stride)
{
    DynamicVBODrawRange record;
    record.stride = stride;
    record.firstVertexByte = geometry.firstVertexByte;
    record.vertexCount = geometry.vertexCount;
    return record;
}
} // namespace

void DrawGUIMesh(uint32_t channels, Mesh& mesh, const GUIVertexLayout& layout)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || mesh.GetIndexCount() == 0)
        return;
    const GfxDeviceRenderer renderer = device->GetRenderer();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLES31)
    {
        // The mesh's own buffers are used here, so layout is not looked at on OpenGL ES and its
        // format may be null.
        DrawMeshSubMesh(channels, mesh, 0);
        return;
    }
    if (renderer != kGfxRendererMetal || layout.format == nullptr)
        return;
    // The stride is the sum of the sizes of the channels in the mask: a position of three floats
    // and a uv of two give 12 + 8 = 20 bytes.
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (layout.channelMask & (1u << c))
            stride += layout.format->GetChannels()[c].CalcSize();
    const VertexData& vertices = mesh.GetVertexData();
    // Widened to 64 bits before the multiplication, so the size checks below see the true product
    // and not a wrapped one.
    const uint64_t vertexBytes = uint64_t(mesh.GetVertexCount()) * stride;
    const size_t indexCount = mesh.GetIndexCount();
    if (stride == 0 || vertexBytes > vertices.GetDataSize() || vertices.GetDataPtr() == nullptr ||
        vertexBytes > UINT32_MAX || indexCount > UINT32_MAX)
        return;
    DynamicVBO& buffer = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!buffer.GetChunk(stride, mesh.GetVertexCount(), uint32_t(indexCount), kPrimitiveTriangles, &chunk) ||
        chunk.vertexData == nullptr || chunk.indexData == nullptr)
        return;
    // The vertices are copied as they lie, without conversion, so their arrangement in the mesh
    // has to match the channels of the layout.
    std::memcpy(chunk.vertexData, vertices.GetDataPtr(), size_t(vertexBytes));
    // Takes the indices of all sub-meshes, two bytes each: 18 indices are 36 bytes.
    std::memcpy(chunk.indexData, mesh.GetIndexData(), indexCount * sizeof(uint16_t));
    // The chunk is released with the counts written before it is drawn; its memory is not written
    // after this point.
    buffer.ReleaseChunk(chunk, mesh.GetVertexCount(), uint32_t(indexCount));
    buffer.DrawChunk(chunk, channels, layout.format->GetChannelMask(),
                     layout.format->GetVertexDeclaration(channels, nullptr, false));
}

// Draws from the node's shared mesh data and needs no Mesh object, so a node that holds its
// reference can outlive the mesh. Unlike the line nodes it sets no world matrix; the caller has to
// have done so.
void MeshRenderNodeDraw(GfxDevice& device, const RenderNode& node, uint32_t channels, int subMeshIndex)
{
    const SharedMeshData* mesh = node.meshData;
    if (mesh == nullptr || subMeshIndex < 0 || size_t(subMeshIndex) >= mesh->subMeshes.size() ||
        mesh->vertexStreamCount <= 0)
        return;
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const DrawBuffersRange range = GetSubMeshDrawRange(mesh->subMeshes[size_t(subMeshIndex)], tessellation);
    if (range.vertexCount == 0)
        return;
    if (node.customProperties != nullptr)
        device.SetShaderProperties(*node.customProperties);
    // Channels the shader does not read keep their default layout, so the declaration describes
    // just the requested ones that the mesh data lays out.
    VertexChannelsLayout masked;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels & (1u << c))
            masked.channels[c] = mesh->vertices.layout.channels[c];
    device.DrawBuffers(mesh->indexBuffer, mesh->vertexStreams, mesh->vertexStreamCount, &range, 1,
                       device.GetVertexDeclaration(masked));
}

void MeshRenderNodeCleanup(RenderNode& node)
{
    if (node.meshData == nullptr)
        return;
    // The pointer is cleared after the release, so a second cleanup of the same node returns early
    // and does not release twice.
    node.meshData->ReleaseThreadSafe();
    node.meshData = nullptr;
}

void LineRenderNodeDraw(GfxDevice& device, const RenderNode& node, uint32_t channels)
{
    const LineRenderGeometry* geometry = GetLineGeometry(node);
    if (geometry == nullptr)
        return;
    // Reached only with geometry at hand, so a node without it leaves the device's state
    // untouched.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    if (node.customProperties != nullptr)
        device.SetShaderProperties(*node.customProperties);
    // The flag that picks the stride here also picks the vertex format in DrawLineChunk; the two
    // have to agree.
    const uint32_t stride = geometry->hasNormalsAndTangents ? kLineVertexStrideLit : kLineVertexStride;
    const DynamicVBODrawRange record = MakeLineRecord(*geometry, stride);
    DrawLineChunk(device, geometry->chunk, geometry->hasNormalsAndTangents, channels, &record, 1);
}

void LineRenderNodeDrawBatch(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawEntry* entries, int count,
                             uint32_t channels)
{
    if (count <= 0 || nodes == nullptr || entries == nullptr)
        return;
    // The first entry decides chunk, stride and format for the whole run, so the nodes of a batch
    // have to share its chunk and its hasNormalsAndTangents.
    const LineRenderGeometry* first = GetLineGeometry(nodes[entries[0].nodeIndex]);
    if (first == nullptr)
        return;
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const uint32_t stride = first->hasNormalsAndTangents ? kLineVertexStrideLit : kLineVertexStride;

    // Room for 99 records: a count of 99 fits exactly, and 100 is the first to take the heap
    // block.
    DynamicVBODrawRange stackRecords[kLineBatchStackRecords - 1];
    DynamicVBODrawRange* records = stackRecords;
    if (count >= kLineBatchStackRecords)
    {
        records = static_cast<DynamicVBODrawRange*>(MemoryAllocate(sizeof(DynamicVBODrawRange) * size_t(count),
                                                                   alignof(DynamicVBODrawRange), kMemTempAlloc, 0,
                                                                   __FILE__, __LINE__));
        if (records == nullptr)
            return;
    }
    int recordCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = nodes[entries[i].nodeIndex];
        const LineRenderGeometry* geometry = GetLineGeometry(node);
        if (geometry == nullptr)
            continue;
        if (node.customProperties != nullptr)
            device.SetShaderProperties(*node.customProperties);
        // recordCount falls behind i when nodes are skipped, which keeps the records packed
        // without gaps.
        records[recordCount++] = MakeLineRecord(*geometry, stride);
    }
    DrawLineChunk(device, first->chunk, first->hasNormalsAndTangents, channels, records, recordCount);
    // The pointer itself tells whether a heap block was taken.
    if (records != stackRecords)
        MemoryFree(records, kMemTempAlloc);
}

void DrawMeshSubMesh(uint32_t channels, Mesh& mesh, int subMeshIndex, Mesh* additionalStreams)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    MeshDrawBuffers buffers;
    if (!mesh.GetDrawBuffers(buffers, channels, additionalStreams) || buffers.streamCount == 0)
        return;
    const int subMeshCount = int(mesh.GetSubMeshCount());
    if (subMeshCount == 0)
        return;
    // Clamps to the existing sub-meshes: of three, index 5 becomes 2 and -1 becomes 0. The count
    // is known to be above zero here, so the result is a valid index.
    const int index = subMeshIndex < 0 ? 0 : (subMeshIndex >= subMeshCount ? subMeshCount - 1 : subMeshIndex);
    const bool tessellation = device->IsShaderActive(kShaderHull) || device->IsShaderActive(kShaderDomain);
    const DrawBuffersRange range = GetSubMeshDrawRange(mesh.GetSubMesh(size_t(index)), tessellation);
    if (range.vertexCount == 0)
        return;
    device->DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1,
                        buffers.declaration);
}

void DrawMeshImmediate(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix,
                       uint32_t transformType)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A copy by value, taken before the matrix is replaced, so it can be put back after the last
    // sub-mesh.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetWorldMatrixAndType(matrix, transformType);
    // Only -1 stands for every sub-mesh. Another negative index such as -2 goes on to
    // DrawMeshSubMesh, which clamps it to 0.
    if (subMeshIndex == -1)
    {
        const int count = int(mesh.GetSubMeshCount());
        for (int i = 0; i < count; ++i)
            DrawMeshSubMesh(channels, mesh, i);
    }
    else
        DrawMeshSubMesh(channels, mesh, subMeshIndex);
    device->SetWorldMatrix(savedWorld);
}

void DrawMeshImmediate(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix)
{
    DrawMeshImmediate(channels, mesh, subMeshIndex, matrix, 1);
}

void DrawProceduralChecked(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // A single instance needs no capability, and neither does a count of zero or less, which is
    // passed on to the device.
    if (instanceCount >= 2 && (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) == 0)
    {
        LogString("Can't do instanced Graphics.DrawProcedural", __FILE__, __LINE__, kLogModeError);
        return;
    }
    device->DrawProceduralInstanced(topology, vertexCount, instanceCount);
    GfxDeviceStats::DrawStats& stats = device->GetFrameStatsRecord().GetDrawStats();
    // Negative counts draw nothing and count nothing.
    const uint32_t vertices = uint32_t(std::max(vertexCount, 0)) * uint32_t(std::max(instanceCount, 0));
    // The vertex total goes into three counters alike: 6 vertices in 100 instances add 600 to
    // triangles, trianglesSecond and vertices.
    ++stats.drawCalls;
    ++stats.batches;
    stats.triangles += vertices;
    stats.trianglesSecond += vertices;
    stats.vertices += vertices;
}

void DrawProceduralIndirectChecked(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t argumentsOffset)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    // Checked before the buffer, so a device without indirect draws logs this one error even when
    // the buffer is 0 as well.
    if (!GetGraphicsCaps().gles.hasIndirectDraw)
    {
        LogString("Can't do indirect Graphics.DrawProcedural", __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (buffer == 0)
    {
        LogString("Graphics.DrawProceduralIndirect with invalid buffer", __FILE__, __LINE__, kLogModeError);
        return;
    }
    device->DrawProceduralIndirect(topology, buffer, argumentsOffset);
    GfxDeviceStats::DrawStats& stats = device->GetFrameStatsRecord().GetDrawStats();
    // The real counts are in the argument buffer, so each of the five counters goes up by exactly
    // 1.
    ++stats.drawCalls;
    ++stats.batches;
    ++stats.triangles;
    ++stats.trianglesSecond;
    ++stats.vertices;
}

int32_t GetActiveColorGamut()
{
    const TimeManager* time = GetTimeManager();
    const int32_t frame = time != nullptr ? time->GetFrameCount() : -1;
    // Compared for equality, not order: a frame number that goes back also leads to a new
    // computation.
    if (frame == s_ColorGamutCache.frame)
        return s_ColorGamutCache.gamut;
    s_ColorGamutCache.gamut = ComputeActiveColorGamut();
    s_ColorGamutCache.frame = frame;
    return s_ColorGamutCache.gamut;
}

bool DorodWideColorGamutActive()
{
    return GetActiveColorGamut() == kWideColorGamut;
}
