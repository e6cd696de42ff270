// The per-frame rendering counters every graphics device carries: dynamic
// geometry traffic, draw calls, batches, triangles and vertices, what dynamic
// batching achieved, shader passes set, the screen's memory footprint and the
// frame's main-thread and render-thread times.
//
// Whoever does the work increments the counters inline. Each device holds a
// current record and a saved copy. In the threaded mode the main thread
// writes the client side (ClientStats and the main-thread time) of the
// client's record while the render thread writes the draw side of the real
// device's record; the copy and reset operations split along that line, and
// no locks are taken.
#pragma once

#include <cstdint>

struct DorodFrameStats;

// Primitive topologies as draws name them. Int-backed: topologies come from
// stored meshes and callers, and an unknown value must be representable so
// that it can be refused.
enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5
};

// Primitives drawn by indexCount indices of the topology (integer division);
// a strip too short for one primitive gives 0, as does an unknown topology.
uint32_t GetPrimitiveCount(int topology, uint32_t indexCount);

class GfxDeviceStats
{
public:
    // The draw side: written by whoever executes draws.
    struct DrawStats
    {
        // Bytes written into the dynamic vertex buffer and chunk counts.
        uint64_t dynamicVertexBytes;
        uint64_t dynamicIndexBytes;
        uint32_t dynamicVertexChunks;
        uint32_t dynamicIndexChunks;
        uint32_t renderTargetChanges;
        uint32_t reserved0;
        uint32_t drawCalls;
        uint32_t batches;
        uint32_t triangles;
        uint32_t trianglesSecond;
        uint32_t vertices;
        uint32_t dynamicBatches;
        uint32_t dynamicBatchedDrawCalls;
        uint32_t dynamicBatchedTriangles;
        uint32_t dynamicBatchedVertices;
        uint32_t reserved1[8];
        uint32_t setPassCalls;
        uint64_t reserved2;
        // Host ticks spent flushing dynamic batches.
        uint64_t dynamicBatchingTicks;
        uint64_t reserved3[2];
    };

    // The main-thread side.
    struct ClientStats
    {
        uint32_t shadowCasters;
        uint64_t reserved;
        // Host ticks spent in camera clears.
        uint64_t cameraClearTicks;
    };

    struct ScreenMemory
    {
        int32_t width;
        int32_t height;
        int32_t bytesPerPixel[3];
        int64_t screenBytes;
        uint64_t reserved;
    };

    struct Timing
    {
        // Seconds since start-up when the running interval began.
        double frameStart;
        float mainThreadFrameTime;
        float renderThreadFrameTime;
        bool timing;
    };

    // Counters zero; screen 64 by 64 with 4, 4 and 4 bytes per pixel
    // (49,152 bytes).
    GfxDeviceStats();
    virtual ~GfxDeviceStats() {}

    // Width and height as given; a negative bytes-per-pixel value keeps the
    // earlier one. The byte size is then width * height * (A + B + C) of the
    // stored values.
    virtual void SetScreenMemoryParams(int32_t width, int32_t height, int32_t bytesPerPixelA, int32_t bytesPerPixelB,
                                       int32_t bytesPerPixelC);

    // One draw of instanceCount instances (0 counts as 1): adds the draw call
    // and batch, and instanceCount times the primitives and the vertices.
    void AddDrawCall(int topology, uint32_t indexCount, uint32_t vertexCount, uint32_t instanceCount);

    // Zeroes the draw side, the client side and the reserved block; the
    // screen memory and both frame times stay.
    void ResetCounters();
    // Zeroes the client side and the main-thread frame time only.
    void ResetClientCounters();

    // Starts an interval; the ends add it to the main-thread or the
    // render-thread frame time. An end without a begin adds the time since
    // the last begin again.
    // excludedSeconds (time spent waiting on the other thread) is left out
    // of the interval.
    void BeginFrameTiming();
    void EndClientFrameTiming(double excludedSeconds = 0.0);
    void EndRenderThreadFrameTiming(double excludedSeconds = 0.0);

    // The draw side, the reserved block and the render-thread time.
    static void CopyDrawStats(GfxDeviceStats& destination, const GfxDeviceStats& source);
    // The client side and the main-thread time.
    static void CopyClientStats(GfxDeviceStats& destination, const GfxDeviceStats& source);

    DrawStats& GetDrawStats() { return m_Draw; }
    const DrawStats& GetDrawStats() const { return m_Draw; }
    ClientStats& GetClientStats() { return m_Client; }
    const ClientStats& GetClientStats() const { return m_Client; }
    const ScreenMemory& GetScreenMemory() const { return m_Screen; }
    const Timing& GetTiming() const { return m_Timing; }

private:
    DrawStats m_Draw;
    ClientStats m_Client;
    ScreenMemory m_Screen;
    uint8_t m_Reserved[4][16];
    Timing m_Timing;
};

// The statistics a present hands to the shell: frame, the record's timing
// and screen memory and its draw counters (negative counts never: each is
// clamped into int32).
void FillDorodFrameStats(const GfxDeviceStats& stats, uint64_t frame, DorodFrameStats& out);
