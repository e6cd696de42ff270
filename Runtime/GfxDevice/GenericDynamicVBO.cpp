/*
 * Places the vertices and indices of short-lived chunks in device buffers and draws them from
 * there. A chunk needs a record from GetChunkRecord first; both reserve calls then go through
 * Reserve, which picks a slot and offset, has EnsureBuffer provide the buffer and opens it for
 * writing. CommitChunk stores the byte offsets in the record and closes the writes, and SubmitDraw
 * shifts the draw ranges by them. Reserve leaves the chunk's start in the write offset for
 * CommitChunk to read, so one chunk must be committed before the next is reserved.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
void LogGenericVBOError(const core::string& message)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

} // namespace

// The process-wide chunk records: main-thread handles of even and of odd
// frames, and render-thread handles.
struct GenericDynamicVBO::RecordArrays
{
    RecordArrays() : main{dynamic_array<DynamicVBOChunkRecord>(kMemRenderer),
                                    dynamic_array<DynamicVBOChunkRecord>(kMemRenderer)},
                               render(kMemRenderer)
    {
        main[0].reserve(64);
        main[1].reserve(64);
        render.reserve(64);
    }
    // Indexed by frame parity, so NewFrame(7) empties main[1] while the records of frame 6 stay in
    // main[0].
    dynamic_array<DynamicVBOChunkRecord> main[2];
    dynamic_array<DynamicVBOChunkRecord> render;
};

GenericDynamicVBO::RecordArrays& GenericDynamicVBO::SharedRecords()
{
    // Built on first use, so the arrays do not allocate during static construction.
    static RecordArrays records;
    return records;
}

namespace
{

// Gives 1 for 0. The 64-bit result matters: 0x80000001 yields 0x100000000, which a 32-bit shift
// would lose, and the loop would never end.
uint64_t NextPowerOfTwoAtLeast(uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

} // namespace

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t minVertexBufferSize,
                                     uint32_t minIndexBufferSize)
    : DynamicVBO(&device), m_GfxDevice(device), m_Records(&SharedRecords()), m_BufferMode(bufferMode), m_VertexBuffers(kMemGfxDevice),
      m_IndexBuffers(kMemGfxDevice), m_MinVertexBufferSize(minVertexBufferSize),
      m_MinIndexBufferSize(minIndexBufferSize)
{
    if (bufferMode != kModeBufferPerChunk && bufferMode != kModeRing)
    {
        LogGenericVBOError(Format("GenericDynamicVBO: unknown buffer mode %d; buffers are made per chunk", bufferMode));
        m_BufferMode = kModeBufferPerChunk;
    }
    m_VertexBuffers.reserve(8);
    m_IndexBuffers.reserve(8);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    // A slot can be null after a failed creation in EnsureBuffer.
    for (GfxBuffer* buffer : m_VertexBuffers)
        if (buffer != nullptr)
            m_GfxDevice.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        if (buffer != nullptr)
            m_GfxDevice.DeleteBuffer(buffer);
    RecordArrays& records = *m_Records;
    records.main[0].clear_dealloc();
    records.main[1].clear_dealloc();
    records.render.clear_dealloc();
    m_VertexBuffers.clear_dealloc();
    m_IndexBuffers.clear_dealloc();
}

void GenericDynamicVBO::NewFrame(uint32_t frameIndex)
{
    DynamicVBO::NewFrame(frameIndex);
    RecordArrays& records = *m_Records;
    records.main[frameIndex & 1].clear();
    records.render.clear();
    // -1 means that nothing has been placed yet; it has to survive the rewind because Reserve
    // tests for it.
    if (m_CurrentVertexBuffer != -1)
        m_CurrentVertexBuffer = 0;
    if (m_CurrentIndexBuffer != -1)
        m_CurrentIndexBuffer = 0;
    m_VertexWriteOffset = 0;
    m_IndexWriteOffset = 0;
}

// Goes by array and id alone. Whether the handle belongs to the current frame is checked only
// where GetChunkRecord makes a record.
inline DynamicVBO::ChunkRecord* GenericDynamicVBO::FindRecord(const ChunkHandle& handle) const
{
    dynamic_array<ChunkRecord>& array = (handle.frameWord & ChunkHandle::kRenderThreadBit) != 0
                                            ? m_Records->render
                                            : m_Records->main[handle.frameWord & 1];
    return handle.id < array.size() ? &array[handle.id] : nullptr;
}

DynamicVBO::ChunkRecord* GenericDynamicVBO::GetChunkRecord(const ChunkHandle& handle, bool create)
{
    if (handle.id == ChunkHandle::kInvalidChunk)
        return nullptr;
    // An existing record is returned whatever create says and without the frame check below.
    if (ChunkRecord* found = FindRecord(handle))
        return found;
    RecordArrays& records = *m_Records;
    dynamic_array<ChunkRecord>& array = (handle.frameWord & ChunkHandle::kRenderThreadBit) != 0
                                            ? records.render
                                            : records.main[handle.frameWord & 1];
    // Only handles of this frame make records.
    if (!create || !IsHandleValid(handle))
        return nullptr;
    const size_t old = array.size();
    array.resize_uninitialized(size_t(handle.id) + 1);
    if (array.size() != size_t(handle.id) + 1)
        return nullptr;
    // The resize leaves new elements unset, and ids may arrive with gaps: with 2 records and id 4
    // the array grows to 5, and records 2, 3 and 4 are all reset here.
    for (size_t i = old; i < array.size(); ++i)
        array[i] = ChunkRecord();
    return &array[handle.id];
}

bool GenericDynamicVBO::EnsureBuffer(int index, uint32_t needed, GfxBufferTarget target,
                                     dynamic_array<GfxBuffer*>& buffers)
{
    // An index equal to the list's size is allowed and appends a slot; anything further would
    // leave a hole.
    if (index < 0 || size_t(index) > buffers.size())
        return false;
    const bool exact = m_BufferMode == kModeBufferPerChunk;
    if (size_t(index) < buffers.size())
    {
        GfxBuffer* existing = buffers[index];
        if (existing != nullptr &&
            (exact ? existing->GetBufferSize() == needed : existing->GetBufferSize() >= needed))
            return true;
    }
    // Ring buffers are rounded up so that later, somewhat larger chunks can reuse them: 1,500,000
    // needed bytes make a buffer of 2,097,152.
    const uint64_t wanted = exact ? needed : NextPowerOfTwoAtLeast(needed);
    // Tested before the old buffer is deleted, so a refused size leaves the slot as it was.
    if (wanted > 0xFFFFFFFFu)
    {
        LogGenericVBOError(Format("GenericDynamicVBO: a buffer of %u bytes cannot be made", needed));
        return false;
    }
    if (size_t(index) < buffers.size() && buffers[index] != nullptr)
    {
        m_GfxDevice.DeleteBuffer(buffers[index]);
        // Cleared at once so that the list never holds a deleted buffer, even if the creation
        // below fails.
        buffers[index] = nullptr;
    }
    GfxBufferDesc desc;
    desc.size = static_cast<size_t>(wanted);
    desc.target = target;
    desc.mode = static_cast<GfxBufferMode>(m_BufferMode);
    GfxBuffer* buffer = m_GfxDevice.CreateBuffer(desc);
    // A failed creation leaves null in an existing slot, to be tried again later, but is never
    // appended.
    if (size_t(index) < buffers.size())
        buffers[index] = buffer;
    else if (buffer != nullptr)
        buffers.push_back(buffer);
    return buffer != nullptr && buffer->GetBufferSize() >= needed;
}

// Returns the write pointer, or null without a record, for zero bytes, or when the buffer cannot
// be made or opened.
void* GenericDynamicVBO::Reserve(const Space& space, uint32_t bytes, const ChunkHandle& handle, bool vertices)
{
    ChunkRecord* record = FindRecord(handle);
    if (record == nullptr || bytes == 0)
        return nullptr;
    dynamic_array<GfxBuffer*>& buffers = *space.buffers;
    int index;
    uint64_t offset;
    if (m_BufferMode == kModeBufferPerChunk)
    {
        index = *space.current + 1;
        offset = 0;
    }
    else if (*space.current < 0)
    {
        index = 0;
        offset = 0;
    }
    else
    {
        index = *space.current;
        offset = *space.writeOffset;
        // Draws address vertices by whole strides from the buffer's start, so the chunk must begin
        // on a multiple of its stride: with stride 24 and write offset 100 the rest is 4, and the
        // chunk starts at 120.
        const uint32_t align = record->stride;
        if (align > 1)
        {
            const uint32_t rest = *space.writeOffset % align;
            if (rest != 0)
                offset += align - rest;
        }
        // 16-bit indices start on an even byte whatever the vertex stride.
        if (!vertices)
            offset = (offset + 1) & ~uint64_t(1);
        const GfxBuffer* current = size_t(index) < buffers.size() ? buffers[index] : nullptr;
        const uint64_t size = current != nullptr ? current->GetBufferSize() : 0;
        // A chunk that would end exactly at the buffer's end also moves on. The new index may be
        // one past the list, which EnsureBuffer accepts.
        if (offset + bytes >= size)
        {
            ++index;
            offset = 0;
        }
    }
    const uint32_t needed = bytes > space.minSize ? bytes : space.minSize;
    if (!EnsureBuffer(index, needed, space.target, buffers))
        return nullptr;
    GfxBuffer* buffer = buffers[index];
    void* write = m_GfxDevice.BeginBufferWrite(buffer, static_cast<size_t>(offset), bytes);
    // The current slot and write offset change only after this point, so a failed reservation does
    // not move them.
    if (write == nullptr)
        return nullptr;
    *space.current = index;
    *space.writeOffset = static_cast<uint32_t>(offset);
    if (vertices)
        record->vertexBuffer = buffer;
    else
        record->indexBuffer = buffer;
    return write;
}

void* GenericDynamicVBO::ReserveVertices(uint32_t bytes, const ChunkHandle& handle)
{
    const Space space = {&m_VertexBuffers, &m_CurrentVertexBuffer, &m_VertexWriteOffset, m_MinVertexBufferSize,
                         kGfxBufferTargetVertex};
    return Reserve(space, bytes, handle, true);
}

void* GenericDynamicVBO::ReserveIndices(uint32_t bytes, const ChunkHandle& handle)
{
    const Space space = {&m_IndexBuffers, &m_CurrentIndexBuffer, &m_IndexWriteOffset, m_MinIndexBufferSize,
                         kGfxBufferTargetIndex};
    return Reserve(space, bytes, handle, false);
}

void GenericDynamicVBO::CommitChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    ChunkRecord* record = FindRecord(handle);
    if (record == nullptr)
        return;
    // Only the bytes really used advance the offset. A chunk reserved with 400 bytes at 120 and
    // committed with 10 vertices of stride 24 ends at 360, and the unused tail goes to the next
    // chunk.
    const uint32_t vertexBytes = record->stride * vertexCount;
    const uint32_t indexBytes = 2u * indexCount;
    record->vertexByteOffset = m_VertexWriteOffset;
    m_VertexWriteOffset += vertexBytes;
    record->indexByteOffset = m_IndexWriteOffset;
    m_IndexWriteOffset += indexBytes;
    if (record->vertexBuffer != nullptr)
        m_GfxDevice.EndBufferWrite(record->vertexBuffer, vertexBytes);
    if (record->indexBuffer != nullptr)
        m_GfxDevice.EndBufferWrite(record->indexBuffer, indexBytes);
}

// Changes ranges in place, so submitting the same array twice would shift it twice.
void GenericDynamicVBO::SubmitDraw(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                                   VertexDeclaration* declaration, DrawBuffersRange* ranges, int rangeCount,
                                   uint32_t stride)
{
    ChunkRecord* record = FindRecord(handle);
    if (record == nullptr || record->vertexBuffer == nullptr || (record->indexed && record->indexBuffer == nullptr))
    {
        LogGenericVBOError(Format("GenericDynamicVBO: chunk %u has no buffers to draw", handle.id));
        return;
    }
    uint64_t vertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        DrawBuffersRange& range = ranges[i];
        // Index values stay relative to the chunk, so an indexed draw is moved through its base
        // vertex, a plain one through its first vertex.
        uint32_t& place = record->indexed ? range.baseVertex : range.firstVertex;
        if (record->indexed)
            range.firstIndexByte += record->indexByteOffset;
        place = static_cast<uint32_t>((uint64_t(record->vertexByteOffset) + place + stride - 1) / stride);
        // Summed in 64 bits so that it cannot wrap; the largest end over the ranges tells how many
        // vertices the default streams must cover.
        const uint64_t top = uint64_t(range.baseVertex) + range.firstVertex + range.vertexCount;
        if (top > vertexCount)
            vertexCount = top;
    }
    // The chunk's stream, then the default streams for the requested channels
    // it lacks, numbered as the declarations of mesh vertex formats number them.
    MeshDrawBuffers buffers;
    buffers.streams[0].buffer = record->vertexBuffer;
    buffers.streams[0].stride = stride;
    buffers.streamCount = 1;
    if ((requestedChannels & ~chunkChannels) != 0)
        BindDefaultVertexStreams(m_GfxDevice, buffers, vertexCount > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(vertexCount),
                                 requestedChannels, chunkChannels);
    m_GfxDevice.DrawBuffers(record->indexed ? record->indexBuffer : nullptr, buffers.streams,
                            static_cast<int>(buffers.streamCount), ranges, rangeCount, declaration);
}

GenericDynamicVBO* CreateGenericDynamicVBO(GfxDevice& device)
{
    if (GetGraphicsCaps().hasDynamicVBORingBuffer)
        return new GenericDynamicVBO(device, GenericDynamicVBO::kModeRing, 1048576u, 65536u);
    // With zero minimum sizes the needed size equals the chunk's own bytes, which gives each
    // buffer exactly its chunk's size.
    return new GenericDynamicVBO(device, GenericDynamicVBO::kModeBufferPerChunk, 0u, 0u);
}
