// The device's view of a mesh: its vertex channels and streams with a CPU
// copy of the vertices, its 16-bit indices (CPU copy and device buffer), its
// sub-meshes, reference-counted so that jobs can read it while the main
// thread goes on. The mesh's own shared record (MeshSharedData,
// Runtime/Graphics/MeshSharedData.h) is this record grown by the mesh's
// data: its vertex streams point into the mesh's VertexData, its indices and
// sub-meshes are the mesh's. Batching and geometry jobs only read them.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/AABB.h"

#include <cstdint>

// Vertices as the CPU sees them: up to four interleaved streams described by
// one channel layout. A channel is present when its dimension is not 0.
struct BatchVertexSource
{
    enum { kMaxStreams = 4 };
    const uint8_t* streams[kMaxStreams] = {};
    uint32_t strides[kMaxStreams] = {};
    VertexChannelsLayout layout;
    uint32_t vertexCount = 0;

    bool HasChannel(int channel) const { return layout.channels[channel].dimension != 0; }
    // Mask of the present channels.
    uint32_t GetAvailableChannels() const
    {
        uint32_t mask = 0;
        for (int i = 0; i < kShaderChannelCount; ++i)
            if (HasChannel(i))
                mask |= 1u << i;
        return mask;
    }
};

struct SubMeshRange
{
    // Byte offset of the first index in the index buffer, and the count.
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t baseVertex = 0;
    // The vertices the sub-mesh's indices reach.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    // Quads and strips also carry a triangulated copy of their indices (6
    // per quad), drawn as GetSubMeshDrawRange says.
    uint32_t triangulatedFirstIndexByte = 0;
    uint32_t triangulatedIndexCount = 0;
    // Bounds of the vertices its indices reference.
    AABB localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
};

// The range that draws sub: quads as their triangulated copy unless a
// tessellation stage (hull or domain) takes the quads themselves, and
// strips as theirs when such a stage is bound (it takes no strips).
inline DrawBuffersRange GetSubMeshDrawRange(const SubMeshRange& sub, bool tessellation)
{
    DrawBuffersRange range;
    if ((sub.topology == kPrimitiveQuads && !tessellation) || (sub.topology == kPrimitiveTriangleStrip && tessellation))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sub.triangulatedFirstIndexByte;
        range.indexCount = sub.triangulatedIndexCount;
    }
    else
    {
        range.topology = sub.topology;
        range.firstIndexByte = sub.firstIndexByte;
        range.indexCount = sub.indexCount;
    }
    range.baseVertex = sub.baseVertex;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    return range;
}

class SharedMeshData : public SharedObjectBase
{
public:
    explicit SharedMeshData(MemLabel label = kMemVertexData)
        : SharedObjectBase(label), vertexBytes(label), indices(label), subMeshes(label)
    {
    }

    // CPU copy of the vertices (streams point into vertexBytes); empty when
    // the mesh keeps none.
    dynamic_array<uint8_t> vertexBytes;
    BatchVertexSource vertices;
    // CPU copy of every index, the sub-meshes' triangulated copies included.
    dynamic_array<uint16_t> indices;
    dynamic_array<SubMeshRange> subMeshes;

    // Device side, for drawing the mesh as it is.
    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource vertexStreams[BatchVertexSource::kMaxStreams];
    int32_t vertexStreamCount = 0;

    // A second mesh supplies further vertex streams (never batched).
    bool hasAdditionalVertexStream = false;

    // Whether the vertices can be read on the CPU: there are some, and every
    // stream a present channel lies in has bytes.
    bool KeepsCPUVertices() const
    {
        if (vertices.vertexCount == 0)
            return false;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& channel = vertices.layout.channels[c];
            if (channel.IsValid() &&
                (channel.stream >= BatchVertexSource::kMaxStreams || vertices.streams[channel.stream] == nullptr))
                return false;
        }
        return true;
    }
};
