/*
 * Keeps per-frame rendering counters, frame times and the estimated screen memory, and exports
 * them as a flat record. Draw calls add to the counters, and a begin and end pair adds elapsed
 * time to either the main-thread or the render-thread total. The data falls into a draw half and a
 * client half, which can be reset or copied apart, so each side can pass on its own numbers
 * without overwriting the other's. FillDorodFrameStats reads the result, clamping counts to the
 * signed range.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Platform/EAGL/GLESShellHooks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <cstring>

// Incomplete primitives are dropped by the integer division: 10 indices make 3 triangles, or 8 as
// a strip. An unknown topology counts as 0.
uint32_t GetPrimitiveCount(int topology, uint32_t indexCount)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return indexCount / 3;
    // Counting in unsigned arithmetic, a strip of fewer than two indices
    // would wrap around to four billion primitives.
    case kPrimitiveTriangleStrip: return indexCount > 2 ? indexCount - 2 : 0;
    // A quad counts as two triangles. Dividing first drops a partial quad, so 10 indices give 4.
    case kPrimitiveQuads: return indexCount / 4 * 2;
    case kPrimitiveLines: return indexCount / 2;
    case kPrimitiveLineStrip: return indexCount > 1 ? indexCount - 1 : 0;
    case kPrimitivePoints: return indexCount;
    default: return 0;
    }
}

GfxDeviceStats::GfxDeviceStats()
{
    std::memset(&m_Draw, 0, sizeof(m_Draw));
    std::memset(&m_Client, 0, sizeof(m_Client));
    std::memset(m_Reserved, 0, sizeof(m_Reserved));
    std::memset(&m_Timing, 0, sizeof(m_Timing));
    m_Screen.width = 64;
    m_Screen.height = 64;
    m_Screen.bytesPerPixel[0] = 4;
    m_Screen.bytesPerPixel[1] = 4;
    m_Screen.bytesPerPixel[2] = 4;
    // Matches the values above: 64 * 64 pixels * (4 + 4 + 4) bytes.
    m_Screen.screenBytes = 49152;
    m_Screen.reserved = 0;
}

// A negative byte count keeps the previous value for that buffer. On a new object, 1920 x 1080
// with 4, -1, -1 still uses 12 bytes per pixel and gives 24883200.
void GfxDeviceStats::SetScreenMemoryParams(int32_t width, int32_t height, int32_t bytesPerPixelA,
                                           int32_t bytesPerPixelB, int32_t bytesPerPixelC)
{
    m_Screen.width = width;
    m_Screen.height = height;
    const int32_t given[3] = {bytesPerPixelA, bytesPerPixelB, bytesPerPixelC};
    for (int i = 0; i < 3; ++i)
    {
        if (given[i] >= 0)
            m_Screen.bytesPerPixel[i] = given[i];
    }
    // In 64 bits: a large surface with three buffers passes 2^31 bytes.
    const int64_t perPixel = static_cast<int64_t>(m_Screen.bytesPerPixel[0]) + m_Screen.bytesPerPixel[1] +
                             m_Screen.bytesPerPixel[2];
    m_Screen.screenBytes = static_cast<int64_t>(width) * height * perPixel;
}

// An instance count of 0 means a draw without instancing and counts as one. With 36 triangle
// indices, 24 vertices and 3 instances this adds one draw call, 36 triangles and 72 vertices.
// Lines and points go into the triangle counters too.
void GfxDeviceStats::AddDrawCall(int topology, uint32_t indexCount, uint32_t vertexCount, uint32_t instanceCount)
{
    const uint32_t instances = instanceCount == 0 ? 1 : instanceCount;
    const uint32_t primitives = GetPrimitiveCount(topology, indexCount) * instances;
    ++m_Draw.drawCalls;
    ++m_Draw.batches;
    m_Draw.triangles += primitives;
    m_Draw.trianglesSecond += primitives;
    m_Draw.vertices += vertexCount * instances;
}

// Leaves the timing and the screen memory as they are.
void GfxDeviceStats::ResetCounters()
{
    std::memset(&m_Draw, 0, sizeof(m_Draw));
    std::memset(&m_Client, 0, sizeof(m_Client));
    std::memset(m_Reserved, 0, sizeof(m_Reserved));
}

void GfxDeviceStats::ResetClientCounters()
{
    std::memset(&m_Client, 0, sizeof(m_Client));
    m_Timing.mainThreadFrameTime = 0.0f;
}

void GfxDeviceStats::BeginFrameTiming()
{
    m_Timing.timing = true;
    m_Timing.frameStart = GetTimeSinceStartup();
}

void GfxDeviceStats::EndClientFrameTiming(double excludedSeconds)
{
    m_Timing.timing = false;
    const double elapsed = GetTimeSinceStartup() - m_Timing.frameStart - excludedSeconds;
    m_Timing.mainThreadFrameTime = static_cast<float>(static_cast<double>(m_Timing.mainThreadFrameTime) + elapsed);
}

void GfxDeviceStats::EndRenderThreadFrameTiming(double excludedSeconds)
{
    m_Timing.timing = false;
    const double elapsed = GetTimeSinceStartup() - m_Timing.frameStart - excludedSeconds;
    m_Timing.renderThreadFrameTime =
        static_cast<float>(static_cast<double>(m_Timing.renderThreadFrameTime) + elapsed);
}

// Together with CopyClientStats this covers separate fields, so either copy can run without
// undoing the other. Neither touches the screen memory, the frame start or the timing flag.
void GfxDeviceStats::CopyDrawStats(GfxDeviceStats& destination, const GfxDeviceStats& source)
{
    destination.m_Draw = source.m_Draw;
    std::memcpy(destination.m_Reserved, source.m_Reserved, sizeof(destination.m_Reserved));
    destination.m_Timing.renderThreadFrameTime = source.m_Timing.renderThreadFrameTime;
}

void GfxDeviceStats::CopyClientStats(GfxDeviceStats& destination, const GfxDeviceStats& source)
{
    destination.m_Client = source.m_Client;
    destination.m_Timing.mainThreadFrameTime = source.m_Timing.mainThreadFrameTime;
}

namespace
{
// A plain cast would turn counts above 2147483647 negative; they stay at that maximum instead.
int32_t FrameStatsCount(uint32_t value)
{
    return value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(value);
}

// Rounds to the nearest microsecond. Zero, negative and NaN input all give 0, as converting a
// negative double to unsigned is undefined.
uint64_t FrameStatsMicros(double seconds)
{
    return seconds > 0.0 ? static_cast<uint64_t>(seconds * 1e6 + 0.5) : 0;
}
} // namespace

void FillDorodFrameStats(const GfxDeviceStats& stats, uint64_t frame, DorodFrameStats& out)
{
    // Clears the record first, so nothing from an earlier frame survives in a reused one.
    out = DorodFrameStats();
    const GfxDeviceStats::Timing& timing = stats.GetTiming();
    out.frame = frame;
    out.frameStartMicros = FrameStatsMicros(timing.frameStart);
    out.mainThreadMicros = FrameStatsMicros(timing.mainThreadFrameTime);
    out.renderThreadMicros = FrameStatsMicros(timing.renderThreadFrameTime);
    const int64_t screenBytes = stats.GetScreenMemory().screenBytes;
    out.screenBytes = screenBytes > 0 ? static_cast<uint64_t>(screenBytes) : 0;
    out.cameraClearTicks = stats.GetClientStats().cameraClearTicks;
    out.timingActive = timing.timing ? 1 : 0;

    const GfxDeviceStats::DrawStats& draw = stats.GetDrawStats();
    out.dynamicVertexBytes = draw.dynamicVertexBytes;
    out.dynamicIndexBytes = draw.dynamicIndexBytes;
    out.dynamicVertexChunks = FrameStatsCount(draw.dynamicVertexChunks);
    out.dynamicBatchingTicks = draw.dynamicBatchingTicks;
    out.dynamicIndexChunks = FrameStatsCount(draw.dynamicIndexChunks);
    out.renderTargetChanges = FrameStatsCount(draw.renderTargetChanges);
    out.drawCalls = FrameStatsCount(draw.drawCalls);
    out.batches = FrameStatsCount(draw.batches);
    out.triangles = FrameStatsCount(draw.triangles);
    out.vertices = FrameStatsCount(draw.vertices);
    out.dynamicBatches = FrameStatsCount(draw.dynamicBatches);
    out.dynamicBatchedDrawCalls = FrameStatsCount(draw.dynamicBatchedDrawCalls);
    out.dynamicBatchedTriangles = FrameStatsCount(draw.dynamicBatchedTriangles);
    out.dynamicBatchedVertices = FrameStatsCount(draw.dynamicBatchedVertices);
    out.setPassCalls = FrameStatsCount(draw.setPassCalls);
}
