/*
 * Hands out blocks of CPU memory as vertex and index chunks and passes their draws to the device
 * without any buffers. A chunk goes from GetChunk through ReleaseChunk to DrawChunk, which refuses
 * it while it is still unreleased. NewFrame then makes released records free for reuse, storage
 * included. Records are found by handle, and m_Lock guards the record list and the kept copies, so
 * the steps of one chunk may run on different threads.
 */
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

// Takes no lock, so no other thread may still use the buffer. The memory behind handed-out chunk
// pointers goes with the records.
CPUDynamicVBO::~CPUDynamicVBO()
{
    for (CPUChunk* record : m_Chunks)
        delete record;
}

// A chunk reserved but not yet released keeps its record over the frame change, so its writer can
// go on filling it; the record becomes free at the first NewFrame after the release.
void CPUDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    ScopedMutexLock lock(m_Lock);
    // Released chunks of the earlier frame are done with, drawn or not.
    for (CPUChunk* record : m_Chunks)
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
    // The product is taken in 64 bits so that it cannot wrap before the size test: 65536 vertices
    // of 65536 bytes are 2^32, which would be 0 in 32 bits.
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    if (vertexBytes > kMaxChunkVertexBytes || maxIndices > kMaxChunkIndices)
    {
        LogVBOError(Format("DynamicVBO::GetChunk: a chunk of %u vertices of %u bytes and %u indices is too large",
                           maxVertices, stride, maxIndices));
        return false;
    }

    ScopedMutexLock lock(m_Lock);
    CPUChunk* record = nullptr;
    for (CPUChunk* candidate : m_Chunks)
        if (!candidate->inUse)
        {
            record = candidate;
            break;
        }
    if (record == nullptr)
    {
        // The list holds pointers, so its growth does not move a record while a writer fills its
        // storage. Records are added only when none is free and deleted only in the destructor.
        record = new CPUChunk(m_Label);
        m_Chunks.push_back(record);
    }
    DynamicVBOChunkHandle fresh;
    AllocateHandle(fresh);
    // A reused record takes the new id and frame word, so handles from its earlier use no longer
    // match in FindLocked.
    record->id = fresh.id;
    record->frameWord = fresh.frameWord;
    record->inUse = true;
    record->released = false;
    record->drawn = false;
    record->stride = stride;
    record->maxVertices = maxVertices;
    record->maxIndices = maxIndices;
    record->topology = topology;
    record->vertexCount = 0;
    record->indexCount = 0;
    // The storage is not cleared, so the writer must fill everything that it counts at release.
    record->vertexStorage.resize_uninitialized(static_cast<size_t>(vertexBytes));
    record->indexStorage.resize_uninitialized(maxIndices);

    *handle = fresh;
    handle->vertexData = vertexBytes != 0 ? record->vertexStorage.data() : nullptr;
    handle->indexData = maxIndices != 0 ? record->indexStorage.data() : nullptr;
    return true;
}

// The caller must hold m_Lock, and keep it while it uses the record. Both the id and the frame
// word must match; a record freed by NewFrame is not found even if nothing has reused it yet.
CPUDynamicVBO::CPUChunk* CPUDynamicVBO::FindLocked(const DynamicVBOChunkHandle& handle)
{
    if (handle.id == DynamicVBOChunkHandle::kInvalidChunk)
        return nullptr;
    for (CPUChunk* record : m_Chunks)
        if (record->inUse && record->id == handle.id && record->frameWord == handle.frameWord)
            return record;
    return nullptr;
}

// Copies what was released, not the reserved room: 10 vertices of 32 bytes give 320 bytes even
// when 100 were reserved.
void CPUDynamicVBO::FillCopyLocked(DrawnChunk& copy, const CPUChunk& record) const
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
    CPUChunk* record = FindLocked(handle);
    // A second release is refused too, so the counts stay fixed once a draw may read them.
    if (record == nullptr || record->released)
    {
        LogVBOError(Format("DynamicVBO::ReleaseChunk: chunk %u is not reserved", handle.id));
        return;
    }
    if (vertexCount > record->maxVertices || indexCount > record->maxIndices)
    {
        LogVBOError(Format("DynamicVBO::ReleaseChunk: %u vertices and %u indices were released from a chunk of %u and %u",
                           vertexCount, indexCount, record->maxVertices, record->maxIndices));
        // Counts above the reservation are cut after the error, so that later copies stay inside
        // the storage: 120 vertices from a chunk of 100 become 100.
        vertexCount = vertexCount > record->maxVertices ? record->maxVertices : vertexCount;
        indexCount = indexCount > record->maxIndices ? record->maxIndices : indexCount;
    }
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    record->released = true;
}

void CPUDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t requestedChannels,
                              uint32_t chunkChannels, VertexDeclaration* declaration, const DrawRange* ranges,
                              int rangeCount)
{
    if (rangeCount < 0 || (rangeCount > 0 && ranges == nullptr))
    {
        LogVBOError("DynamicVBO::DrawChunk: invalid draw ranges");
        return;
    }
    // Declared outside the locked block because the device reads it after the lock is gone.
    std::vector<DrawBuffersRange> deviceRanges;
    {
        ScopedMutexLock lock(m_Lock);
        CPUChunk* record = FindLocked(handle);
        if (record == nullptr)
        {
            LogVBOError(Format("DynamicVBO::DrawChunk: chunk %u is not reserved", handle.id));
            return;
        }
        if (!record->released)
        {
            // Its writers may not be done, and its counts are not final.
            LogVBOError(Format("DynamicVBO::DrawChunk: chunk %u is drawn before it is released", handle.id));
            return;
        }
        // No ranges means one range over all released vertices and indices. ranges may point at
        // this local, which ends with the block, so the device is given deviceRanges instead.
        DrawRange whole;
        if (rangeCount == 0)
        {
            whole.stride = record->stride;
            whole.vertexCount = record->vertexCount;
            whole.indexCount = record->indexCount;
            ranges = &whole;
            rangeCount = 1;
        }
        // Decided by what was reserved, so a chunk with room for indices is drawn as indexed even
        // when it was released with none.
        const bool indexed = record->maxIndices != 0;
        deviceRanges.resize(size_t(rangeCount));
        for (int i = 0; i < rangeCount; ++i)
        {
            const DrawRange& r = ranges[i];
            DrawBuffersRange& d = deviceRanges[size_t(i)];
            // The first range's stride serves all ranges, and 0 becomes 1 to keep the divisions
            // valid. Byte offsets are rounded up to a whole vertex: with a stride of 32, byte 96
            // gives vertex 3 and byte 100 gives (100 + 31) / 32 = 4.
            const uint32_t stride = ranges[0].stride != 0 ? ranges[0].stride : 1;
            d.topology = record->topology;
            d.vertexCount = r.vertexCount;
            if (indexed)
            {
                d.firstIndexByte = r.firstIndexByte;
                d.indexCount = r.indexCount;
                d.baseVertex = (r.firstVertexByte + stride - 1) / stride;
            }
            else
                d.firstVertex = (r.firstVertexByte + stride - 1) / stride;
        }
        if (m_KeepDrawn)
        {
            DrawnChunk copy(m_Label);
            copy.topology = record->topology;
            copy.channelMask = requestedChannels;
            copy.chunkChannelMask = chunkChannels;
            copy.declaration = declaration;
            copy.ranges = deviceRanges;
            FillCopyLocked(copy, *record);
            m_Drawn.push_back(std::move(copy));
        }
        // Drawn chunks stay until the next frame: a released chunk may be
        // drawn any number of times within its frame.
        record->drawn = true;
    }
    // Outside the lock: the device may ask this buffer for more.
    m_Device.DrawBuffers(nullptr, nullptr, 0, deviceRanges.data(), rangeCount, declaration);
}

// Turning it off stops new copies but keeps those already made until ClearDrawnChunks.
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
    // An index past the end gives an empty chunk rather than an error.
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
    for (const CPUChunk* record : m_Chunks)
        if (record->inUse && !record->released)
            ++count;
    return count;
}

// Counts free records as well as those in use, so it shows the largest number needed at once, not
// the current load.
size_t CPUDynamicVBO::GetChunkRecordCount() const
{
    ScopedMutexLock lock(m_Lock);
    return m_Chunks.size();
}
