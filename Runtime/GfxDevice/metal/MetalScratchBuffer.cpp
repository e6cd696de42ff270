/*
 * Cuts per-frame slices out of pooled Metal buffers and recycles a buffer once the GPU has
 * completed a later frame than the one that used it. Allocate bumps an offset in the current chunk
 * and goes through TakeChunk when that chunk belongs to another frame or lacks room; the chunk
 * left behind joins the back of the pool, which keeps the pool oldest first. Update turns chunk
 * counts into a target pool size that both TakeChunk and Trim consult. A current chunk still in
 * use at a Reset moves to a list shared by the pools, which ReleaseDeferredChunks empties.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <cstdio>

namespace
{
MetalScratchBuffer::ClockFunc s_ScratchClock = nullptr;

double ScratchNow()
{
    return s_ScratchClock != nullptr ? s_ScratchClock() : GetTimeSinceStartup();
}

// Reset hands over chunks the GPU may still read; the device frees them
// later. Guarded by its own mutex: pools of buffers on other threads may
// reset at the same time.
std::mutex s_DeferredMutex;
std::deque<ScratchChunk*> s_DeferredChunks;

// A chunk stamped with frame f is free once the completed frame passed it.
bool ChunkIsIdle(const ScratchChunk& chunk)
{
    // The comparison is strict: a chunk stamped 5 stays busy while the completed frame is 5 and
    // turns idle at 6.
    return static_cast<uint32_t>(chunk.frameStamp) < GetMetalCompletedFrame();
}
} // namespace

void MetalScratchBuffer::SetClockForTests(ClockFunc clock)
{
    // A pool takes its window start from the clock at construction, so install a test clock before
    // building the pool.
    s_ScratchClock = clock;
}

MetalScratchBuffer::MetalScratchBuffer(int32_t labelKind, uint32_t minimumChunkSize, uint32_t maximumPooledChunks,
                                       uint32_t minimumKept)
    : m_LabelKind(labelKind),
      m_MinimumChunkSize(minimumChunkSize),
      m_MaximumPooledChunks(maximumPooledChunks),
      m_MinimumKept(minimumKept),
      m_WindowStart(ScratchNow())
{
    // Nothing is pooled yet; this call sets m_IdleMinimum to the pool maximum, the start value
    // Trim needs for its minimum.
    Reset();
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    Reset();
}

void MetalScratchBuffer::ReleaseChunk(ScratchChunk* chunk)
{
    DeleteMetalObject(chunk);
}

uint8_t* MetalScratchBuffer::Allocate(uint32_t size, ScratchAllocation* out, uint32_t alignment)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Dividing instead of masking allows alignments that are no power of two, such as a vertex
    // stride: offset 36 with alignment 20 gives 55 / 20 * 20 = 40.
    auto aligned = [alignment](uint64_t offset) {
        return alignment > 1 ? (offset + alignment - 1) / alignment * alignment : offset;
    };
    const int32_t frame = static_cast<int32_t>(GetMetalFrameNumber());
    uint64_t offset = aligned(m_Current != nullptr ? m_Current->writeOffset : 0);
    // Room alone is not enough: a chunk has one frame stamp, so a slice of a newer frame in it
    // would be recycled too early. The 64-bit offset keeps the sum from wrapping.
    if (m_Current == nullptr || m_Current->frameStamp != frame || offset + size > m_Current->capacity)
    {
        TakeChunk(size);
        offset = aligned(m_Current != nullptr ? m_Current->writeOffset : 0);
    }
    if (m_Current == nullptr || offset + size > m_Current->capacity)
        return nullptr;
    if (out != nullptr)
    {
        out->buffer = m_Current->buffer;
        out->base = m_Current->contents;
        out->offset = static_cast<uint32_t>(offset);
        out->size = size;
        out->frameStamp = frame;
    }
    m_Current->writeOffset = static_cast<uint32_t>(offset + size);
    return m_Current->contents + offset;
}

ScratchChunk* MetalScratchBuffer::PopIdleChunk()
{
    // The front chunk is the oldest, so when it is busy the ones behind it are too.
    if (m_Pool.empty() || !ChunkIsIdle(*m_Pool.front()))
        return nullptr;
    ScratchChunk* chunk = m_Pool.front();
    m_Pool.pop_front();
    chunk->writeOffset = 0;
    return chunk;
}

void MetalScratchBuffer::TakeChunk(uint32_t size)
{
    if (m_Current != nullptr)
    {
        m_Pool.push_back(m_Current);
        m_Current = nullptr;
    }
    ScratchChunk* chunk = nullptr;
    // A target of 0 means no frame was measured yet. Below the target the pool grows with a new
    // chunk even if an idle one exists.
    if (m_TargetPoolSize == 0 || m_Pool.size() >= static_cast<size_t>(m_TargetPoolSize))
    {
        chunk = PopIdleChunk();
        if (chunk != nullptr && chunk->capacity < size)
            CreateChunkBuffer(*chunk, size);
    }
    if (chunk == nullptr)
    {
        if (m_Pool.size() < m_MaximumPooledChunks)
        {
            chunk = NewMetalObject<ScratchChunk>();
            if (chunk == nullptr)
                return;
            chunk->labelKind = m_LabelKind;
            CreateChunkBuffer(*chunk, size);
        }
        else
        {
            // The pool is full and nothing is idle: the oldest chunk gets a
            // fresh buffer; the GPU keeps the old one alive until it is done.
            chunk = m_Pool.front();
            m_Pool.pop_front();
            CreateChunkBuffer(*chunk, size);
        }
    }
    chunk->writeOffset = 0;
    chunk->frameStamp = static_cast<int32_t>(GetMetalFrameNumber());
    m_Current = chunk;
    ++m_ChunksThisFrame;
}

void MetalScratchBuffer::CreateChunkBuffer(ScratchChunk& chunk, uint32_t size)
{
    uint64_t length = m_MinimumChunkSize;
    if (size > m_MinimumChunkSize)
    {
        // Larger requests round up to a power of two: 5 MiB becomes 8 MiB. A size above 2^31
        // reaches 2^32, which the UINT32_MAX check below turns away.
        length = 1;
        while (length < size)
            length <<= 1;
    }
    // Cleared first, so a failed creation leaves capacity 0: Allocate then returns null for a
    // non-empty request, and a later reuse creates the buffer anew.
    chunk.buffer = nullptr;
    chunk.capacity = 0;
    chunk.contents = nullptr;
    chunk.writeOffset = 0;
    mtl::Device* device = GetMetalDevice();
    if (device == nullptr || length > UINT32_MAX)
        return;
    mtl::Ref<mtl::Buffer> buffer = device->NewBuffer(static_cast<size_t>(length), 0);
    ++m_BufferSerial;
    if (!buffer)
        return;
    char label[64];
    std::snprintf(label, sizeof label, "ScratchBuffer%d_%i", m_LabelKind, m_BufferSerial);
    buffer->SetLabel(label);
    chunk.capacity = static_cast<uint32_t>(buffer->Length());
    chunk.contents = static_cast<uint8_t*>(buffer->Contents());
    chunk.buffer = std::move(buffer);
}

uint32_t MetalScratchBuffer::CountIdleChunks() const
{
    return static_cast<uint32_t>(std::count_if(m_Pool.begin(), m_Pool.end(),
                                               [](const ScratchChunk* c) { return ChunkIsIdle(*c); }));
}

void MetalScratchBuffer::Update()
{
    const int32_t frame = static_cast<int32_t>(GetMetalFrameNumber());
    if (m_LastUpdatedFrame == frame)
        return;
    m_LastUpdatedFrame = frame;
    const double now = ScratchNow();
    // Only the sums restart. The average and target keep their values until a frame that took
    // chunks is measured.
    if (now - m_WindowStart >= 10.0)
    {
        m_WindowStart = now;
        m_FramesMeasured = 0;
        m_ChunksMeasured = 0;
    }
    if (m_ChunksThisFrame != 0)
    {
        ++m_FramesMeasured;
        m_ChunksMeasured += m_ChunksThisFrame;
        m_ChunksThisFrame = 0;
        // Integer division: 3 chunks, then 1, give 4 / 2 = 2 and a target of 6. Frames without
        // chunks are not counted, so the average is at least 1.
        m_AverageChunksPerFrame = static_cast<int32_t>(m_ChunksMeasured / m_FramesMeasured);
        m_TargetPoolSize = 3 * m_AverageChunksPerFrame;
    }
    Trim();
}

void MetalScratchBuffer::Trim()
{
    if (++m_TrimCounter < 60)
        return;
    m_IdleMinimum = std::min<int32_t>(m_IdleMinimum, static_cast<int32_t>(CountIdleChunks()));
    if (m_IdleMinimum >= 2)
    {
        // About a third of the idle chunks go per round, and at least one: 11 idle give 3, 2 idle
        // give 1.
        int32_t n = std::max(1, (m_IdleMinimum - 1) / 3);
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (auto it = m_Pool.begin(); it != m_Pool.end() && n > 0;)
        {
            if (m_Pool.size() <= m_MinimumKept ||
                (m_TargetPoolSize != 0 && m_Pool.size() <= static_cast<size_t>(m_TargetPoolSize)))
                break;
            if (ChunkIsIdle(**it))
            {
                ReleaseChunk(*it);
                it = m_Pool.erase(it);
                --n;
            }
            else
                ++it;
        }
    }
    m_IdleMinimum = static_cast<int32_t>(m_MaximumPooledChunks);
    m_TrimCounter = 0;
}

void MetalScratchBuffer::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (ScratchChunk* chunk : m_Pool)
        ReleaseChunk(chunk);
    m_Pool.clear();
    if (m_Current != nullptr)
    {
        if (ChunkIsIdle(*m_Current))
            ReleaseChunk(m_Current);
        else
        {
            // Taken while m_Mutex is held. ReleaseDeferredChunks takes only this mutex, so the two
            // cannot deadlock.
            std::lock_guard<std::mutex> deferredLock(s_DeferredMutex);
            s_DeferredChunks.push_back(m_Current);
        }
        m_Current = nullptr;
    }
    m_IdleMinimum = static_cast<int32_t>(m_MaximumPooledChunks);
    m_TrimCounter = 0;
}

void ReleaseDeferredChunks(bool force)
{
    if (!force && GetMetalFrameNumber() % 10 != 0)
        return;
    std::lock_guard<std::mutex> lock(s_DeferredMutex);
    // Chunks of several pools mix here in no frame order, so the whole list is scanned.
    for (auto it = s_DeferredChunks.begin(); it != s_DeferredChunks.end();)
    {
        if (force || ChunkIsIdle(**it))
        {
            DeleteMetalObject(*it);
            it = s_DeferredChunks.erase(it);
        }
        else
            ++it;
    }
}

size_t GetDeferredChunkCount()
{
    std::lock_guard<std::mutex> lock(s_DeferredMutex);
    return s_DeferredChunks.size();
}
