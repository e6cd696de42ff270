#include "Runtime/GfxDevice/CPUDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
void LogVBOError(const core::string& message)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}
} // namespace

CPUDynamicVBO::CPUDynamicVBO(GfxDevice& device, MemLabel label) : m_Device(device), m_Label(label)
{
}

CPUDynamicVBO::~CPUDynamicVBO()
{
    for (ChunkRecord* record : m_Chunks)
        delete record;
}

void CPUDynamicVBO::NewFrame(uint32_t frameNumber)
{
    DynamicVBO::NewFrame(frameNumber);
    ScopedMutexLock lock(m_Lock);
    // Released chunks of the earlier frame are done with, drawn or not.
    for (ChunkRecord* record : m_Chunks)
        if (record->inUse && record->released)
            record->inUse = false;
}

bool CPUDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                             DynamicVBOChunkHandle* handle)
{
    if (handle == nullptr)
    {
        LogVBOError("DynamicVBO::GetChunk: no chunk handle given");
        return false;
    }
    handle->Reset();
    if (maxVertices == 0 && maxIndices == 0)
        return false;
    if (maxVertices != 0 && stride == 0)
    {
        LogVBOError("DynamicVBO::GetChunk: vertices of stride 0 were asked for");
        return false;
    }
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    if (vertexBytes > kMaxChunkVertexBytes || maxIndices > kMaxChunkIndices)
    {
        LogVBOError(Format("DynamicVBO::GetChunk: a chunk of %u vertices of %u bytes and %u indices is too large",
                           maxVertices, stride, maxIndices));
        return false;
    }

    ScopedMutexLock lock(m_Lock);
    ChunkRecord* record = nullptr;
    for (ChunkRecord* candidate : m_Chunks)
        if (!candidate->inUse)
        {
            record = candidate;
            break;
        }
    if (record == nullptr)
    {
        record = new ChunkRecord(m_Label);
        m_Chunks.push_back(record);
    }
    const DynamicVBOChunkHandle fresh = MakeChunkHandle();
    record->chunk = fresh.chunk;
    record->inUse = true;
    record->released = false;
    record->drawn = false;
    record->stride = stride;
    record->maxVertices = maxVertices;
    record->maxIndices = maxIndices;
    record->topology = topology;
    record->vertexCount = 0;
    record->indexCount = 0;
    record->vertexStorage.resize_uninitialized(static_cast<size_t>(vertexBytes));
    record->indexStorage.resize_uninitialized(maxIndices);

    *handle = fresh;
    handle->vertices = vertexBytes != 0 ? record->vertexStorage.data() : nullptr;
    handle->indices = maxIndices != 0 ? record->indexStorage.data() : nullptr;
    return true;
}

CPUDynamicVBO::ChunkRecord* CPUDynamicVBO::FindLocked(uint32_t chunk)
{
    if (chunk == DynamicVBOChunkHandle::kInvalidChunk)
        return nullptr;
    for (ChunkRecord* record : m_Chunks)
        if (record->inUse && record->chunk == chunk)
            return record;
    return nullptr;
}

void CPUDynamicVBO::FillCopyLocked(DrawnChunk& copy, const ChunkRecord& record) const
{
    copy.stride = record.stride;
    copy.vertexCount = record.vertexCount;
    copy.indexCount = record.indexCount;
    copy.vertices.assign(record.vertexStorage.data(),
                         record.vertexStorage.data() + size_t(record.vertexCount) * record.stride);
    copy.indices.assign(record.indexStorage.data(), record.indexStorage.data() + record.indexCount);
}

void CPUDynamicVBO::ReleaseChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    ScopedMutexLock lock(m_Lock);
    ChunkRecord* record = FindLocked(handle.chunk);
    if (record == nullptr || record->released)
    {
        LogVBOError(Format("DynamicVBO::ReleaseChunk: chunk %u is not reserved", handle.chunk));
        return;
    }
    if (vertexCount > record->maxVertices || indexCount > record->maxIndices)
    {
        LogVBOError(Format("DynamicVBO::ReleaseChunk: %u vertices and %u indices were released from a chunk of %u and %u",
                           vertexCount, indexCount, record->maxVertices, record->maxIndices));
        vertexCount = vertexCount > record->maxVertices ? record->maxVertices : vertexCount;
        indexCount = indexCount > record->maxIndices ? record->maxIndices : indexCount;
    }
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    record->released = true;
}

void CPUDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channelMask,
                              const VertexChannelsLayout* layout, VertexDeclaration* declaration,
                              const DrawBuffersRange* ranges, int rangeCount)
{
    DrawBuffersRange whole;
    {
        ScopedMutexLock lock(m_Lock);
        ChunkRecord* record = FindLocked(handle.chunk);
        if (record == nullptr)
        {
            LogVBOError(Format("DynamicVBO::DrawChunk: chunk %u is not reserved", handle.chunk));
            return;
        }
        if (!record->released)
        {
            // Its writers may not be done, and its counts are not final.
            LogVBOError(Format("DynamicVBO::DrawChunk: chunk %u is drawn before it is released", handle.chunk));
            return;
        }
        if (ranges == nullptr || rangeCount <= 0)
        {
            whole.topology = record->topology;
            whole.indexCount = record->indexCount;
            whole.vertexCount = record->vertexCount;
            ranges = &whole;
            rangeCount = 1;
        }
        if (m_KeepDrawn)
        {
            DrawnChunk copy(m_Label);
            copy.topology = record->topology;
            copy.channelMask = channelMask;
            copy.hasLayout = layout != nullptr;
            if (layout != nullptr)
                copy.layout = *layout;
            copy.declaration = declaration;
            copy.ranges.assign(ranges, ranges + rangeCount);
            FillCopyLocked(copy, *record);
            m_Drawn.push_back(std::move(copy));
        }
        record->drawn = true;
        record->inUse = false;
    }
    // Outside the lock: the device may ask this buffer for more.
    m_Device.DrawBuffers(nullptr, nullptr, 0, ranges, rangeCount, declaration);
}

void CPUDynamicVBO::SetKeepDrawnChunks(bool keep)
{
    ScopedMutexLock lock(m_Lock);
    m_KeepDrawn = keep;
}

size_t CPUDynamicVBO::GetDrawnChunkCount() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Drawn.size();
}

CPUDynamicVBO::DrawnChunk CPUDynamicVBO::GetDrawnChunk(size_t index) const
{
    ScopedMutexLock lock(m_Lock);
    if (index >= m_Drawn.size())
        return DrawnChunk(m_Label);
    return m_Drawn[index];
}

void CPUDynamicVBO::ClearDrawnChunks()
{
    ScopedMutexLock lock(m_Lock);
    m_Drawn.clear();
}

int CPUDynamicVBO::GetOutstandingChunkCount() const
{
    ScopedMutexLock lock(m_Lock);
    int count = 0;
    for (const ChunkRecord* record : m_Chunks)
        if (record->inUse && !record->released)
            ++count;
    return count;
}

size_t CPUDynamicVBO::GetChunkRecordCount() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Chunks.size();
}
