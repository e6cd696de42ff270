#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <new>

namespace
{
// Main-thread and render-thread handles count apart: each kind has its own
// chunk counter and frame number.
std::atomic<uint32_t> s_MainThreadChunks{0};
std::atomic<uint32_t> s_MainThreadFrame{0};
std::atomic<uint32_t> s_RenderThreadChunks{0};
std::atomic<uint32_t> s_RenderThreadFrame{0};

void LogDynamicVBOError(const core::string& message)
{
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}
} // namespace

DynamicVBO::DynamicVBO(GfxDevice* device)
    : m_Device(device), m_QuadIndices(kMemTempAlloc), m_RenderThreadOwned(!Thread::CurrentThreadIsMainThread())
{
}

DynamicVBO::~DynamicVBO()
{
    m_QuadIndices.clear_dealloc();
}

uint32_t DynamicVBO::AdvanceMainThreadFrame()
{
    s_MainThreadChunks.store(0, std::memory_order_relaxed);
    return s_MainThreadFrame.fetch_add(1, std::memory_order_relaxed);
}

uint32_t DynamicVBO::GetMainThreadFrame()
{
    return s_MainThreadFrame.load(std::memory_order_relaxed);
}

uint32_t DynamicVBO::GetRenderThreadFrame()
{
    return s_RenderThreadFrame.load(std::memory_order_relaxed);
}

void DynamicVBO::AllocateHandle(ChunkHandle& handle) const
{
    std::atomic<uint32_t>& counter = m_RenderThreadOwned ? s_RenderThreadChunks : s_MainThreadChunks;
    const uint32_t frame = m_RenderThreadOwned ? GetRenderThreadFrame() : GetMainThreadFrame();
    uint32_t id = counter.fetch_add(1, std::memory_order_relaxed);
    // The never-used id is skipped should the counter ever wrap.
    if (id == ChunkHandle::kInvalidChunk)
        id = counter.fetch_add(1, std::memory_order_relaxed);
    handle.vertexData = nullptr;
    handle.indexData = nullptr;
    handle.id = id;
    handle.frameWord = (frame & ChunkHandle::kFrameMask) | (m_RenderThreadOwned ? ChunkHandle::kRenderThreadBit : 0u);
}

bool DynamicVBO::IsHandleValid(const ChunkHandle& handle) const
{
    if (handle.id == ChunkHandle::kInvalidChunk)
        return false;
    if (((handle.frameWord & ChunkHandle::kRenderThreadBit) != 0) != m_RenderThreadOwned)
        return false;
    const uint32_t frame = m_RenderThreadOwned ? GetRenderThreadFrame() : GetMainThreadFrame();
    if ((handle.frameWord & ChunkHandle::kFrameMask) != (frame & ChunkHandle::kFrameMask))
        return false;
    // Only ids handed out in this frame: a forged id must not size a record
    // array.
    const uint32_t issued = (m_RenderThreadOwned ? s_RenderThreadChunks : s_MainThreadChunks).load(
        std::memory_order_relaxed);
    return handle.id < issued;
}

void DynamicVBO::NewFrame(uint32_t frameIndex)
{
    s_RenderThreadChunks.store(0, std::memory_order_relaxed);
    s_RenderThreadFrame.store(frameIndex + 1, std::memory_order_relaxed);
    m_FrameNumber = frameIndex;
    m_OpenQuadChunk = ChunkHandle::kInvalidChunk;
}

DynamicVBO::ChunkRecord* DynamicVBO::GetChunkRecord(const ChunkHandle&, bool)
{
    return nullptr;
}

bool DynamicVBO::DrawsQuadsNatively() const
{
    return GetGraphicsCaps().hasNativeQuad;
}

void DynamicVBO::FinishDeviceChunk()
{
    if (m_Device != nullptr)
        m_Device->FinishPendingDynamicChunk();
}

void DynamicVBO::CommitEmptyChunk(const ChunkHandle& handle, ChunkRecord& record)
{
    record.vertexCount = 0;
    record.indexCount = 0;
    CommitChunk(handle, 0, 0);
    // Its writes are ended: a later release or draw must not reach them.
    record.vertexBuffer = nullptr;
    record.indexBuffer = nullptr;
}

bool DynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                          ChunkHandle* handle)
{
    m_LastGetChunkSucceeded = false;
    if (handle == nullptr)
    {
        LogDynamicVBOError("DynamicVBO::GetChunk: no chunk handle given");
        return false;
    }
    FinishDeviceChunk();
    if (!IsHandleValid(*handle))
        AllocateHandle(*handle);
    handle->vertexData = nullptr;
    handle->indexData = nullptr;

    ChunkRecord* record = GetChunkRecord(*handle, true);
    if (record == nullptr)
        return false;
    record->indexed = maxIndices != 0;
    record->stride = stride;
    record->vertexCount = maxVertices;
    record->indexCount = maxIndices;
    record->topology = topology;
    // A record reused by the same handle keeps nothing of its earlier chunk.
    record->vertexBuffer = nullptr;
    record->indexBuffer = nullptr;

    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    bool ok = true;
    if (topology < kPrimitiveTriangles || topology > kPrimitivePoints)
    {
        LogDynamicVBOError(Format("DynamicVBO::GetChunk: unknown topology %d", int(topology)));
        ok = false;
    }
    else if (vertexBytes > kMaxChunkVertexBytes || maxIndices > kMaxChunkIndices)
    {
        LogDynamicVBOError(Format("DynamicVBO::GetChunk: a chunk of %u vertices of %u bytes and %u indices is too large",
                                  maxVertices, stride, maxIndices));
        ok = false;
    }

    uint32_t indexBytes = 0;
    if (ok && topology == kPrimitiveQuads && !DrawsQuadsNatively())
    {
        // The producer's quads wait in CPU memory; index space for their
        // triangles is reserved at release.
        if (maxIndices > 0)
        {
            if (m_OpenQuadChunk != ChunkHandle::kInvalidChunk && m_OpenQuadChunk != handle->id)
            {
                LogDynamicVBOError("DynamicVBO::GetChunk: another chunk of indexed quads is still open");
                ok = false;
            }
            else
            {
                m_QuadIndices.resize_uninitialized(maxIndices);
                if (m_QuadIndices.size() != maxIndices)
                    ok = false;
                else
                {
                    handle->indexData = m_QuadIndices.data();
                    m_OpenQuadChunk = handle->id;
                }
            }
        }
    }
    else
        indexBytes = 2u * maxIndices;

    if (ok && vertexBytes > 0)
    {
        handle->vertexData = ReserveVertices(static_cast<uint32_t>(vertexBytes), *handle);
        ok = handle->vertexData != nullptr;
    }
    if (ok && indexBytes > 0)
    {
        handle->indexData = static_cast<uint16_t*>(ReserveIndices(indexBytes, *handle));
        ok = handle->indexData != nullptr;
    }
    if (!ok)
    {
        if (m_OpenQuadChunk == handle->id)
        {
            m_OpenQuadChunk = ChunkHandle::kInvalidChunk;
            m_QuadIndices.clear();
        }
        CommitEmptyChunk(*handle, *record);
        handle->vertexData = nullptr;
        handle->indexData = nullptr;
    }
    m_LastGetChunkSucceeded = ok;
    return ok;
}

bool DynamicVBO::ConvertQuads(const ChunkHandle& handle, ChunkRecord& record)
{
    const bool fromIndices = record.indexed != 0;
    const uint32_t n = fromIndices ? record.indexCount : record.vertexCount;
    if (n == 0)
        return true;
    const uint32_t quads = n / 4;
    if (fromIndices && (m_OpenQuadChunk != handle.id || m_QuadIndices.size() < size_t(quads) * 4))
        return false;
    if (quads > 0)
    {
        uint16_t* out = static_cast<uint16_t*>(ReserveIndices(quads * 12u, handle));
        if (out == nullptr)
            return false;
        const uint16_t* in = m_QuadIndices.data();
        for (uint32_t q = 0; q < quads; ++q)
        {
            uint16_t a, b, c, d;
            if (fromIndices)
            {
                a = in[4 * q];
                b = in[4 * q + 1];
                c = in[4 * q + 2];
                d = in[4 * q + 3];
            }
            else
            {
                a = static_cast<uint16_t>(4 * q);
                b = static_cast<uint16_t>(4 * q + 1);
                c = static_cast<uint16_t>(4 * q + 2);
                d = static_cast<uint16_t>(4 * q + 3);
            }
            out[0] = a;
            out[1] = b;
            out[2] = c;
            out[3] = a;
            out[4] = c;
            out[5] = d;
            out += 6;
        }
    }
    record.indexCount = quads * 6;
    record.topology = kPrimitiveTriangles;
    record.indexed = 1;
    return true;
}

void DynamicVBO::ReleaseChunk(const ChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    ChunkRecord* record = IsHandleValid(handle) ? GetChunkRecord(handle, false) : nullptr;
    if (record == nullptr)
    {
        LogDynamicVBOError(Format("DynamicVBO::ReleaseChunk: chunk %u is not one of this frame", handle.id));
        return;
    }
    if (vertexCount > record->vertexCount || indexCount > record->indexCount)
    {
        LogDynamicVBOError(Format("DynamicVBO::ReleaseChunk: %u vertices and %u indices were released from a chunk of "
                                  "%u and %u",
                                  vertexCount, indexCount, record->vertexCount, record->indexCount));
        if (vertexCount > record->vertexCount)
            vertexCount = record->vertexCount;
        if (indexCount > record->indexCount)
            indexCount = record->indexCount;
    }
    record->vertexCount = vertexCount;
    record->indexCount = indexCount;
    if (record->topology == kPrimitiveQuads && !DrawsQuadsNatively())
    {
        const bool converted = ConvertQuads(handle, *record);
        if (m_OpenQuadChunk == handle.id)
            m_OpenQuadChunk = ChunkHandle::kInvalidChunk;
        m_QuadIndices.clear();
        if (!converted)
        {
            LogDynamicVBOError(Format("DynamicVBO::ReleaseChunk: no room for the triangles of chunk %u; it is not "
                                      "drawn",
                                      handle.id));
            CommitEmptyChunk(handle, *record);
            return;
        }
    }
    CommitChunk(handle, record->vertexCount, record->indexCount);
}

void DynamicVBO::DrawChunk(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                           VertexDeclaration* declaration, const DrawRange* ranges, int rangeCount)
{
    FinishDeviceChunk();
    ChunkRecord* record = IsHandleValid(handle) ? GetChunkRecord(handle, false) : nullptr;
    if (record == nullptr)
    {
        LogDynamicVBOError(Format("DynamicVBO::DrawChunk: chunk %u is not one of this frame", handle.id));
        return;
    }
    if ((record->indexed && record->indexCount == 0) || record->vertexCount == 0)
        return;
    if (rangeCount < 0 || (rangeCount > 0 && ranges == nullptr))
    {
        LogDynamicVBOError("DynamicVBO::DrawChunk: invalid draw ranges");
        return;
    }
    DrawRange whole;
    if (rangeCount == 0)
    {
        whole.stride = record->stride;
        whole.vertexCount = record->vertexCount;
        whole.indexCount = record->indexCount;
        ranges = &whole;
        rangeCount = 1;
    }
    const uint32_t stride = ranges[0].stride;
    if (stride == 0)
    {
        LogDynamicVBOError("DynamicVBO::DrawChunk: a draw of stride 0");
        return;
    }
    // Every range stays inside what the chunk holds.
    const uint64_t chunkVertexBytes = uint64_t(record->vertexCount) * record->stride;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawRange& r = ranges[i];
        const bool inside = record->indexed
                                ? (r.firstIndexByte % 2 == 0 &&
                                   uint64_t(r.firstIndexByte / 2) + r.indexCount <= record->indexCount)
                                : r.firstVertexByte + uint64_t(r.vertexCount) * stride <= chunkVertexBytes;
        if (!inside)
        {
            LogDynamicVBOError(Format("DynamicVBO::DrawChunk: range %d lies outside chunk %u", i, handle.id));
            return;
        }
    }

    // Raw storage: only the ranges in use are constructed.
    alignas(DrawBuffersRange) unsigned char onStack[sizeof(DrawBuffersRange) * kStackDrawRanges];
    dynamic_array<DrawBuffersRange> onHeap(kMemTempAlloc);
    DrawBuffersRange* device = reinterpret_cast<DrawBuffersRange*>(onStack);
    if (rangeCount > kStackDrawRanges)
    {
        onHeap.resize_uninitialized(size_t(rangeCount));
        if (onHeap.size() != size_t(rangeCount))
            return;
        device = onHeap.data();
    }
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawRange& r = ranges[i];
        DrawBuffersRange& d = *new (&device[i]) DrawBuffersRange();
        d.topology = static_cast<GfxPrimitiveType>(record->topology);
        d.vertexCount = r.vertexCount;
        if (record->indexed)
        {
            d.firstIndexByte = r.firstIndexByte;
            d.indexCount = r.indexCount;
            d.baseVertex = r.firstVertexByte;
        }
        else
            d.firstVertex = r.firstVertexByte;
    }
    SubmitDraw(handle, requestedChannels, chunkChannels, declaration, device, rangeCount, stride);
}

bool EmptyDynamicVBO::GetChunk(uint32_t, uint32_t, uint32_t, GfxPrimitiveType, ChunkHandle* handle)
{
    if (handle != nullptr)
        handle->Reset();
    return false;
}
