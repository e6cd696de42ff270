#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/Threads/Thread.h"

#include <atomic>

namespace
{
// Chunk numbers: buffers made on the main thread and those made elsewhere
// count apart, so neither kind waits on the other's counter.
std::atomic<uint32_t> s_MainThreadChunks{0};
std::atomic<uint32_t> s_OffMainThreadChunks{0};
} // namespace

DynamicVBO::DynamicVBO() : m_OffMainThread(!Thread::CurrentThreadIsMainThread())
{
}

DynamicVBOChunkHandle DynamicVBO::MakeChunkHandle() const
{
    std::atomic<uint32_t>& counter = m_OffMainThread ? s_OffMainThreadChunks : s_MainThreadChunks;
    DynamicVBOChunkHandle handle;
    // The invalid number is skipped when the counter wraps.
    uint32_t chunk = counter.fetch_add(1, std::memory_order_relaxed);
    if (chunk == DynamicVBOChunkHandle::kInvalidChunk)
        chunk = counter.fetch_add(1, std::memory_order_relaxed);
    handle.chunk = chunk;
    handle.frame = m_FrameNumber;
    return handle;
}

bool DynamicVBO::GetChunk(uint32_t, uint32_t, uint32_t, GfxPrimitiveType, DynamicVBOChunkHandle* handle)
{
    if (handle != nullptr)
        handle->Reset();
    return false;
}

void DynamicVBO::ReleaseChunk(const DynamicVBOChunkHandle&, uint32_t, uint32_t)
{
}

void DynamicVBO::DrawChunk(const DynamicVBOChunkHandle&, uint32_t, const VertexChannelsLayout*, VertexDeclaration*,
                           const DrawBuffersRange*, int)
{
}
