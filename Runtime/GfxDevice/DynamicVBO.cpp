/*
 * Keeps the frame and chunk counters that decide which handles are current, and turns quads into
 * triangles for devices that cannot draw them. GetChunk, ReleaseChunk and DrawChunk hand the
 * object itself to the protocol templates, which run over the reserve, commit and draw operations
 * of the subclass. The counters are static, so all buffers of one kind share them, while
 * m_QuadIndices and m_OpenQuadChunk belong to one buffer and tie an indexed quad chunk to its
 * release.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Internal/DynamicVBOProtocol.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdarg>

void LogDynamicVBOProtocolError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const core::string message = VFormat(format, args);
    va_end(args);
    LogStringToConsole(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, 0, 0, nullptr);
}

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
    // Ids may restart at 0 because older handles already fail on their frame word. fetch_add
    // returns the number before the increment, which is the one NewFrame takes.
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

void DynamicVBO::NewFrame(uint32_t frameIndex)
{
    s_RenderThreadChunks.store(0, std::memory_order_relaxed);
    s_RenderThreadFrame.store(frameIndex + 1, std::memory_order_relaxed);
    m_FrameNumber = frameIndex;
    // Ids restart here, so a remembered id could otherwise match a new chunk and lend it the
    // indices of the previous frame.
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
    return GetChunkOf(*this, stride, maxVertices, maxIndices, topology, handle);
}

// Ten unindexed vertices give 10 / 4 = 2 quads, so 2 * 12 = 24 bytes of indices are reserved and
// the last two vertices are left out. With one to three elements nothing is reserved and the
// record ends as indexed triangles with an index count of 0.
bool DynamicVBO::ConvertQuads(const ChunkHandle& handle, ChunkRecord& record)
{
    const bool fromIndices = record.indexed != 0;
    const uint32_t n = fromIndices ? record.indexCount : record.vertexCount;
    if (n == 0)
        return true;
    const uint32_t quads = n / 4;
    // The array serves one quad chunk at a time: its content counts only while this chunk is the
    // open one and it holds the quads * 4 entries read below.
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
            // Both triangles start at a and follow the order a, b, c, d, so they wind the same
            // way.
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
    ReleaseChunkOf(*this, handle, vertexCount, indexCount);
}

void DynamicVBO::DrawChunk(const ChunkHandle& handle, uint32_t requestedChannels, uint32_t chunkChannels,
                           VertexDeclaration* declaration, const DrawRange* ranges, int rangeCount)
{
    DrawChunkOf(*this, handle, requestedChannels, chunkChannels, declaration, ranges, rangeCount);
}

bool EmptyDynamicVBO::GetChunk(uint32_t, uint32_t, uint32_t, GfxPrimitiveType, ChunkHandle* handle)
{
    if (handle != nullptr)
        handle->Reset();
    return false;
}
