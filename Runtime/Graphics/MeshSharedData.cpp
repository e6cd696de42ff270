/*
 * Creates, copies and frees the record that holds a mesh's arrays and vertex bytes, and derives
 * from the vertex data the per-stream pointers that the device reads. Both constructors end by
 * refreshing that view, because it holds raw pointers into the record's own buffer. Code that
 * later changes the vertex data has to refresh it again.
 */
#include "Runtime/Graphics/MeshSharedData.h"

MeshSharedData::MeshSharedData(MemLabel label)
    : SharedMeshData(label), bindPoses(kMemVertexData), skin(kMemVertexData), twoBoneCache(kMemVertexData),
      oneBoneCache(kMemVertexData)
{
    indices.set_memory_label(kMemVertexData);
    // The member was default-constructed, so an empty VertexData built with label is swapped in.
    VertexData owned(m_VertexData, 0, label);
    m_VertexData.Swap(owned);
    UpdateVertexView();
}

MeshSharedData::MeshSharedData(MemLabel label, const MeshSharedData& source)
    : SharedMeshData(label), bindPoses(kMemVertexData), skin(kMemVertexData), twoBoneCache(kMemVertexData),
      oneBoneCache(kMemVertexData),
      m_VertexData(source.m_VertexData, source.m_VertexData.GetChannelMask(), source.m_VertexData.GetOwnerLabel())
{
    indices.set_memory_label(kMemVertexData);
    indices = source.indices;
    subMeshes = source.subMeshes;
    bindPoses = source.bindPoses;
    skin = source.skin;
    twoBoneCache = source.twoBoneCache;
    oneBoneCache = source.oneBoneCache;
    indexBuffer = source.indexBuffer;
    for (int s = 0; s < BatchVertexSource::kMaxStreams; ++s)
        vertexStreams[s] = source.vertexStreams[s];
    vertexStreamCount = source.vertexStreamCount;
    hasAdditionalVertexStream = source.hasAdditionalVertexStream;
    // Source's view points into source's buffer, so it is not copied but rebuilt from this
    // record's own bytes.
    UpdateVertexView();
}

MeshSharedData::~MeshSharedData()
{
    // The caches and the skin go first, the vertex data last.
    oneBoneCache.clear_dealloc();
    twoBoneCache.clear_dealloc();
    skin.clear_dealloc();
    bindPoses.clear_dealloc();
    subMeshes.clear_dealloc();
    indices.clear_dealloc();
    m_VertexData.Deallocate();
}

void MeshSharedData::UpdateVertexView()
{
    BatchVertexSource view;
    const uint8_t* data = m_VertexData.GetDataPtr();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_VertexData.GetStream(s);
        view.strides[s] = stream.stride;
        // Without bytes, or for a stream without channels, the pointer is null while strides,
        // layout and vertexCount stay filled in.
        view.streams[s] = data != nullptr && stream.channelMask != 0 ? data + stream.offset : nullptr;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        view.layout.channels[c] = m_VertexData.GetChannel(c);
    view.vertexCount = m_VertexData.GetVertexCount();
    vertices = view;
}
