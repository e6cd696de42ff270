// Short-lived GPU memory: a pool of shared-storage Metal buffers (chunks)
// cut into per-frame slices. A chunk serves one frame at a time and is taken
// again only once the GPU completed that frame; pooled chunks beyond what the
// frames need are trimmed now and then. The device owns one pool (constants,
// dynamic geometry); every owning BufferMetal owns one of its own.
//
// A pool may be used from several threads: its mutex guards slices, chunk
// changes and trimming.
#pragma once

#include "Platform/Metal/Metal.h"

#include <cstdint>
#include <deque>
#include <mutex>

// One buffer of a pool, allocated under the graphics-device label.
struct ScratchChunk
{
    int32_t labelKind = 0;
    mtl::Ref<mtl::Buffer> buffer;
    // The frame that last took the chunk and the bytes handed out in it.
    int32_t frameStamp = 0;
    uint32_t writeOffset = 0;
    uint32_t capacity = 0;
    uint8_t* contents = nullptr;
};

// A slice: the GPU binds buffer at offset; the CPU writes at base + offset.
struct ScratchAllocation
{
    mtl::Ref<mtl::Buffer> buffer;
    uint8_t* base = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    int32_t frameStamp = 0;

    uint8_t* Data() const { return base != nullptr ? base + offset : nullptr; }
    void Clear() { *this = ScratchAllocation(); }
};

class MetalScratchBuffer
{
public:
    // labelKind: 0 the device's pool, 1 a buffer's, 4 a compute buffer's.
    MetalScratchBuffer(int32_t labelKind, uint32_t minimumChunkSize, uint32_t maximumPooledChunks,
                       uint32_t minimumKept);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // A slice of size bytes, its start raised to a multiple of alignment (0
    // or 1: none). out (may be null) receives the slice. Null when no chunk
    // could hold it (only when buffer creation failed; nothing is logged).
    uint8_t* Allocate(uint32_t size, ScratchAllocation* out, uint32_t alignment);
    // Once per frame: the statistics window and trimming.
    void Update();
    // Releases every pooled chunk; the current one too when the GPU is done
    // with it, else it goes to the device's deferred list.
    void Reset();

    uint32_t GetMinimumChunkSize() const { return m_MinimumChunkSize; }
    uint32_t GetMaximumPooledChunks() const { return m_MaximumPooledChunks; }
    int32_t GetTargetPoolSize() const { return m_TargetPoolSize; }
    int32_t GetAverageChunksPerFrame() const { return m_AverageChunksPerFrame; }
    size_t GetPooledChunkCount() const { return m_Pool.size(); }
    const ScratchChunk* GetCurrentChunk() const { return m_Current; }
    int32_t GetBufferSerial() const { return m_BufferSerial; }

    // The clock of the statistics window (GetTimeSinceStartup unless a test
    // installs its own; null restores it).
    typedef double (*ClockFunc)();
    static void SetClockForTests(ClockFunc clock);

private:
    void TakeChunk(uint32_t size);
    ScratchChunk* PopIdleChunk();
    void CreateChunkBuffer(ScratchChunk& chunk, uint32_t size);
    uint32_t CountIdleChunks() const;
    void Trim();
    static void ReleaseChunk(ScratchChunk* chunk);

    int32_t m_LabelKind;
    int32_t m_BufferSerial = -1;
    int32_t m_LastUpdatedFrame = -1;
    uint32_t m_MinimumChunkSize;
    uint32_t m_MaximumPooledChunks;
    uint32_t m_MinimumKept;
    int32_t m_TargetPoolSize = 0;
    uint32_t m_FramesMeasured = 0;
    uint32_t m_ChunksMeasured = 0;
    uint32_t m_ChunksThisFrame = 0;
    int32_t m_AverageChunksPerFrame = 0;
    double m_WindowStart = 0.0;
    int32_t m_IdleMinimum = 0;
    int32_t m_TrimCounter = 0;
    ScratchChunk* m_Current = nullptr;
    std::deque<ScratchChunk*> m_Pool;
    // Not recursive: nothing under it takes it again.
    std::mutex m_Mutex;

    friend void ReleaseDeferredChunks(bool force);
};

// The device's list of chunks whose pool was reset while the GPU could still
// read them: released once their frame completed, on every tenth frame
// number unless forced (device destruction forces it).
void ReleaseDeferredChunks(bool force);
size_t GetDeferredChunkCount();
