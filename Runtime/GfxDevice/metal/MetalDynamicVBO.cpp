/*
 * Gives dynamic geometry chunks vertex and index space from a shared scratch pool and turns them
 * into device draws. A handle selects one of three record lists and an id within it.
 * GetChunkRecord makes the record, Reserve stores the allocation in it and SubmitDraw reads it
 * back, so the calls must come in that order. A new frame empties the lists it is about to reuse.
 */
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

MetalDynamicVBO::MetalDynamicVBO(GfxDeviceMetal& device, MetalScratchBuffer& pool)
    : DynamicVBO(&device), m_MetalDevice(device), m_Pool(pool)
{
    for (auto& records : m_Records)
        records.reserve(64);
}

MetalDynamicVBO::~MetalDynamicVBO() = default;

// Render-thread handles share list 2 whatever their frame. Others go by the low bit, so frame word
// 6 uses list 0 and 7 uses list 1.
std::vector<MetalChunkRecord>& MetalDynamicVBO::RecordsOf(const ChunkHandle& handle)
{
    if ((handle.frameWord & ChunkHandle::kRenderThreadBit) != 0)
        return m_Records[2];
    return m_Records[handle.frameWord & 1];
}

MetalChunkRecord* MetalDynamicVBO::FindRecord(const ChunkHandle& handle)
{
    std::vector<MetalChunkRecord>& records = RecordsOf(handle);
    return handle.id < records.size() ? &records[handle.id] : nullptr;
}

void MetalDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    // Frame 8 clears list 0 and leaves list 1, so records made for frame 7 can still be found.
    // Clearing keeps the capacity for reuse.
    m_Records[frameIndex & 1].clear();
    m_Records[2].clear();
}

DynamicVBO::ChunkRecord* MetalDynamicVBO::GetChunkRecord(const ChunkHandle& handle, bool create)
{
    std::vector<MetalChunkRecord>& records = RecordsOf(handle);
    if (handle.id < records.size())
        return &records[handle.id];
    // Only handles of this frame make records: a forged id must not size
    // the array.
    if (!create || !IsHandleValid(handle))
        return nullptr;
    // Capacity at least doubles: with room for 64, id 64 reserves 128. Growth moves the records,
    // so pointers returned earlier become invalid.
    if (records.capacity() < size_t(handle.id) + 1)
        records.reserve(std::max(size_t(handle.id) + 1, records.capacity() * 2));
    records.resize(size_t(handle.id) + 1);
    return &records[handle.id];
}

void* MetalDynamicVBO::Reserve(uint32_t bytes, const ChunkHandle& handle, bool indices)
{
    MetalChunkRecord* record = FindRecord(handle);
    if (record == nullptr)
        return nullptr;
    ScratchAllocation& part = indices ? record->indexPart : record->vertexPart;
    uint8_t* data = m_Pool.Allocate(bytes, &part, record->stride);
    if (data == nullptr)
    {
        // SubmitDraw goes by the part's buffer, so a failed allocation must not leave an earlier
        // one in place.
        part.Clear();
        return nullptr;
    }
    if (indices)
    {
        record->indexByteOffset = part.offset;
        m_MetalDevice.CountIndexUpload(bytes);
    }
    else
    {
        record->vertexByteOffset = part.offset;
        m_MetalDevice.CountVertexUpload(bytes);
    }
    return data;
}

void* MetalDynamicVBO::ReserveVertices(uint32_t bytes, const ChunkHandle& handle)
{
    return Reserve(bytes, handle, false);
}

void* MetalDynamicVBO::ReserveIndices(uint32_t bytes, const ChunkHandle& handle)
{
    return Reserve(bytes, handle, true);
}

void MetalDynamicVBO::SubmitDraw(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                                 VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                                 uint32_t stride)
{
    MetalChunkRecord* record = FindRecord(handle);
    if (record == nullptr || !record->vertexPart.buffer || stride == 0)
        return;
    const bool indexed = record->indexed != 0 && record->indexPart.buffer;
    GfxBufferDesc desc;
    desc.size = record->vertexPart.size;
    desc.target = kGfxBufferTargetVertex;
    desc.mode = kGfxBufferModeDynamic;
    // These wrappers live on the stack around the chunk's existing allocations and end when this
    // function returns.
    BufferMetal vertices(&m_MetalDevice, desc, kMetalBufferVertex, 0, nullptr, true);
    vertices.GetAllocation() = record->vertexPart;
    BufferMetal indices(&m_MetalDevice, desc, kMetalBufferIndex, 0, nullptr, true);
    if (indexed)
        indices.GetAllocation() = record->indexPart;

    uint64_t highest = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        uint32_t& place = indexed ? range.baseVertex : range.firstVertex;
        // The start arrives in bytes and is rounded up to whole vertices: with stride 24, 48 gives
        // 2 and 50 gives 3. The caller's array is changed, so submitting the same ranges twice
        // would divide them again.
        place = static_cast<uint32_t>((uint64_t(place) + stride - 1) / stride);
        const uint64_t top = uint64_t(range.baseVertex) + range.firstVertex + range.vertexCount;
        if (top > highest)
            highest = top;
    }
    MeshDrawBuffers buffers;
    buffers.streams[0].buffer = &vertices;
    buffers.streams[0].stride = stride;
    buffers.streamCount = 1;
    // Default streams are needed only for channels requested but absent from the chunk: requested
    // 7 with chunk 3 leaves 4. The vertex count is capped because the 64-bit sum above can exceed
    // 32 bits.
    if ((requestedChannels & ~chunkChannels) != 0)
        BindDefaultVertexStreams(m_MetalDevice, buffers, highest > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(highest),
                                 requestedChannels, chunkChannels);
    m_MetalDevice.DrawBuffers(indexed ? &indices : nullptr, buffers.streams, static_cast<int>(buffers.streamCount),
                              ranges, rangeCount, declaration);
}

// ---- The device's side ---------------------------------------------------------

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    // The base frees the buffer with delete.
    return m_ScratchBuffer != nullptr ? new MetalDynamicVBO(*this, *m_ScratchBuffer) : nullptr;
}

// Reserve calls this after a successful allocation, so the total is of bytes reserved, not of
// bytes later written.
void GfxDeviceMetal::CountVertexUpload(uint32_t bytes)
{
    GfxDeviceStats::DrawStats& draw = m_Stats.GetDrawStats();
    draw.dynamicVertexBytes += bytes;
    ++draw.dynamicVertexChunks;
}

void GfxDeviceMetal::CountIndexUpload(uint32_t bytes)
{
    GfxDeviceStats::DrawStats& draw = m_Stats.GetDrawStats();
    draw.dynamicIndexBytes += bytes;
    ++draw.dynamicIndexChunks;
}
