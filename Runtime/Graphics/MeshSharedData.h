// The bulk data of a mesh, in a reference-counted record that the mesh hands
// to render nodes, jobs and the render thread without copying. The record is
// the device's mesh view (SharedMeshData) grown by the mesh's own data: its
// vertex view points into the record's VertexData, and its indices and
// sub-meshes are the mesh's, so batching and geometry jobs read the mesh
// directly. A mesh only ever writes a record that it alone holds (copy on
// write, Mesh::UnshareData).
#pragma once

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

// A sub-mesh: its range of the index buffer (firstIndexByte, indexCount), its
// topology, the vertices its indices reach (firstVertex, vertexCount: largest
// minus smallest plus one, 0 without indices), its bounds, and for strips and
// quads the range of its triangulated indices in the uploaded index data.
typedef SubMeshRange SubMesh;

// The device's primitive kinds are the mesh topologies.
typedef GfxPrimitiveType MeshTopology;

struct BoneWeights4
{
    float weight[4];
    int32_t boneIndex[4];
};

struct BoneWeights2
{
    float weight[2];
    int32_t boneIndex[2];
};

class MeshSharedData : public SharedMeshData
{
public:
    // Count 1, no vertices, no indices and no sub-mesh; the record and its
    // sub-mesh array live under label, the index buffer and the skin arrays
    // under the vertex-data label.
    explicit MeshSharedData(MemLabel label);
    // A copy of source with count 1 (NewSharedObject<MeshSharedData>(label,
    // source)); every array is copied under its own label.
    MeshSharedData(MemLabel label, const MeshSharedData& source);
    ~MeshSharedData() override;

    // An atomic increment / decrement; the release that drops the last
    // reference destroys the record and frees it under its label. Any
    // thread. GfxDevice::ReleaseSharedMeshData does the same where rendering
    // runs.
    void Acquire() { AddRefThreadSafe(); }
    void Release() { ReleaseThreadSafe(); }

    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    size_t GetIndexCount() const { return indices.size(); }
    bool HasVertexBytes() const { return m_VertexData.GetDataPtr() != nullptr; }

    // Points the device view (vertices) at the vertex data's streams: after
    // every change of the vertex data's layout, count or buffer.
    void UpdateVertexView();

    dynamic_array<Matrix4x4f> bindPoses;
    // Empty, or one entry per vertex.
    dynamic_array<BoneWeights4> skin;
    // Built on demand from the skin.
    dynamic_array<BoneWeights2> twoBoneCache;
    dynamic_array<int32_t> oneBoneCache;

private:
    VertexData m_VertexData;
};
