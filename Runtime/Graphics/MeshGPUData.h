// The GPU copy of a mesh: its index buffer and one vertex buffer per vertex
// stream with the vertex format that describes them, in a reference-counted
// record so that render nodes keep drawing the buffers they took while the
// main thread rebuilds the mesh into a record of its own.
#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Threads/ThreadSharedObject.h"

class MeshVertexFormat;

class MeshGPUData : public SharedObjectBase
{
public:
    // Count 1, no buffers, no format.
    explicit MeshGPUData(MemLabel label) : SharedObjectBase(label) {}
    // Count 1, taking source's buffer pointers, strides and format (the
    // buffers themselves are not duplicated).
    MeshGPUData(MemLabel label, const MeshGPUData& source)
        : SharedObjectBase(label), indexBuffer(source.indexBuffer), vertexFormat(source.vertexFormat)
    {
        for (int s = 0; s < kMaxVertexStreams; ++s)
            streams[s] = source.streams[s];
    }

    void Acquire() { AddRefThreadSafe(); }
    void Release() { ReleaseThreadSafe(); }

    // Null when the mesh has no indices.
    GfxBuffer* indexBuffer = nullptr;
    // One per vertex stream of the vertex data; a null buffer for an empty
    // stream.
    VertexStreamSource streams[kMaxVertexStreams];
    // The layout of the uploaded channels; null before the first upload.
    MeshVertexFormat* vertexFormat = nullptr;
};
