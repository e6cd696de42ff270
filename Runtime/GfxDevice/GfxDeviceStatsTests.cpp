/*
 * Drives the counter record through its public methods on a single thread and checks the
 * arithmetic, the timing and the split between draw side and client side. The plain tests build a
 * record, make one or two calls and read the getters. The timing tests run on a fixture that
 * replaces the start-up clock with a variable set by hand, so intervals have exact lengths. Fill
 * prepares a populated record for the reset and copy tests, and the last test follows a record out
 * into the structure handed to the shell.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Platform/EAGL/GLESShellHooks.h"

#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(GfxDeviceStats, NewRecordHasTheDefaultScreen)
{
    GfxDeviceStats stats;
    EXPECT_EQ(64, stats.GetScreenMemory().width);
    EXPECT_EQ(64, stats.GetScreenMemory().height);
    EXPECT_EQ(49152, stats.GetScreenMemory().screenBytes);
    EXPECT_EQ(0u, stats.GetDrawStats().drawCalls);
    EXPECT_EQ(0.0f, stats.GetTiming().mainThreadFrameTime);
}

TEST(GfxDeviceStats, ScreenMemoryKeepsNegativeBytesPerPixel)
{
    struct Case
    {
        int32_t width, height, a, b, c;
        int32_t keptA, keptB, keptC;
        int64_t bytes;
    };
    // Each row gives the call's arguments, the bytes per pixel expected to be stored, and the
    // resulting size. In the first row both -1 values keep the constructor's 4, so a pixel takes 4
    // + 4 + 4 = 12 bytes; in the second only the middle value is kept, giving 2 + 4 + 8 = 14.
    const Case cases[] = {
        {1920, 1080, -1, 4, -1, 4, 4, 4, 1920 * 1080 * 12},
        {100, 100, 2, -1, 8, 2, 4, 8, 100 * 100 * 14},
        // Past 2^31 bytes the size is still right.
        {32768, 32768, 4, 4, 4, 4, 4, 4, 32768ll * 32768 * 12},
        {0, 500, 4, 4, 4, 4, 4, 4, 0},
    };
    for (const Case& c : cases)
    {
        // A negative argument keeps whatever was stored before, so each row needs a new record; a
        // shared one would carry the previous row's values over.
        GfxDeviceStats stats;
        stats.SetScreenMemoryParams(c.width, c.height, c.a, c.b, c.c);
        const GfxDeviceStats::ScreenMemory& screen = stats.GetScreenMemory();
        EXPECT_EQ(c.width, screen.width);
        EXPECT_EQ(c.height, screen.height);
        EXPECT_EQ(c.keptA, screen.bytesPerPixel[0]);
        EXPECT_EQ(c.keptB, screen.bytesPerPixel[1]);
        EXPECT_EQ(c.keptC, screen.bytesPerPixel[2]);
        EXPECT_EQ(c.bytes, screen.screenBytes) << c.width << "x" << c.height;
    }
}

TEST(GfxDeviceStats, PrimitiveCountsByTopology)
{
    struct Case
    {
        int topology;
        uint32_t indices;
        uint32_t primitives;
    };
    // Leftover indices are dropped: 7 indices make 2 triangles and 5 make 2 lines. A triangle
    // strip yields two fewer than its indices, so 0 or 1 index must give 0 instead of wrapping
    // below zero. Quads count as two triangles each, so 10 indices hold 2 whole quads and give 4.
    // 17 is no known topology.
    const Case cases[] = {
        {kPrimitiveTriangles, 7, 2},   {kPrimitiveTriangleStrip, 6, 4}, {kPrimitiveTriangleStrip, 1, 0},
        {kPrimitiveTriangleStrip, 0, 0}, {kPrimitiveQuads, 10, 4},      {kPrimitiveLines, 5, 2},
        {kPrimitiveLineStrip, 5, 4},   {kPrimitiveLineStrip, 0, 0},     {kPrimitivePoints, 9, 9},
        {17, 9, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.primitives, GetPrimitiveCount(c.topology, c.indices)) << c.topology << " " << c.indices;
}

TEST(GfxDeviceStats, DrawCallsCountInstances)
{
    GfxDeviceStats stats;
    stats.AddDrawCall(kPrimitiveTriangles, 6, 4, 0); // 0 instances count as 1
    // Four strip indices make 2 triangles, so three instances add 6 triangles and 3 * 4 = 12
    // vertices, yet still a single draw call and a single batch.
    stats.AddDrawCall(kPrimitiveTriangleStrip, 4, 4, 3);
    const GfxDeviceStats::DrawStats& draw = stats.GetDrawStats();
    EXPECT_EQ(2u, draw.drawCalls);
    EXPECT_EQ(2u, draw.batches);
    EXPECT_EQ(2u + 6u, draw.triangles);
    EXPECT_EQ(draw.triangles, draw.trianglesSecond);
    EXPECT_EQ(4u + 12u, draw.vertices);
}

// A clock the tests step by hand.
double s_Now = 0.0;
// The unused parameter is the user pointer registered with the clock, which the fixture passes as
// null.
double SteppedClock(void*)
{
    return s_Now;
}

// The clock source is process-wide, so the fixture takes the stepped clock out again after each
// test.
class GfxDeviceStatsTiming : public ::testing::Test
{
protected:
    void SetUp() override { SetTimeSinceStartupSource(SteppedClock, nullptr); }
    void TearDown() override { SetTimeSinceStartupSource(nullptr, nullptr); }
};

TEST_F(GfxDeviceStatsTiming, IntervalsAccumulateOnTheirOwnSide)
{
    GfxDeviceStats stats;
    s_Now = 1.0;
    stats.BeginFrameTiming();
    EXPECT_TRUE(stats.GetTiming().timing);
    s_Now = 1.25;
    stats.EndClientFrameTiming();
    EXPECT_FALSE(stats.GetTiming().timing);
    s_Now = 2.0;
    stats.BeginFrameTiming();
    s_Now = 2.5;
    stats.EndClientFrameTiming();
    // 0.25 + 0.5 seconds: the gap from 1.25 to 2.0 lies outside both intervals and is not counted.
    // The chosen times are binary fractions, so no rounding blurs the sums.
    EXPECT_FLOAT_EQ(0.75f, stats.GetTiming().mainThreadFrameTime);
    EXPECT_EQ(0.0f, stats.GetTiming().renderThreadFrameTime);

    // An end without a begin adds the time since the last begin again.
    s_Now = 3.0;
    // The last begin was at 2.0, so this adds a whole second to the 0.75 already there.
    stats.EndClientFrameTiming();
    EXPECT_FLOAT_EQ(1.75f, stats.GetTiming().mainThreadFrameTime);

    s_Now = 4.0;
    stats.BeginFrameTiming();
    s_Now = 4.125;
    stats.EndRenderThreadFrameTiming();
    EXPECT_FLOAT_EQ(0.125f, stats.GetTiming().renderThreadFrameTime);
    EXPECT_FLOAT_EQ(1.75f, stats.GetTiming().mainThreadFrameTime);
}

// A record whose every counter holds a distinct value.
void Fill(GfxDeviceStats& stats)
{
    GfxDeviceStats::DrawStats& draw = stats.GetDrawStats();
    // Needs more than 32 bits, so a copy that narrowed the byte counter would be noticed.
    draw.dynamicVertexBytes = 1ull << 40;
    draw.dynamicIndexBytes = 2;
    draw.dynamicVertexChunks = 3;
    draw.renderTargetChanges = 4;
    draw.drawCalls = 5;
    draw.batches = 6;
    draw.triangles = 7;
    draw.vertices = 8;
    draw.dynamicBatches = 9;
    draw.dynamicBatchedDrawCalls = 10;
    draw.setPassCalls = 11;
    draw.dynamicBatchingTicks = 12;
    GfxDeviceStats::ClientStats& client = stats.GetClientStats();
    client.shadowCasters = 13;
    client.cameraClearTicks = 14;
    stats.SetScreenMemoryParams(320, 200, 1, 2, 3);
    s_Now = 10.0;
    stats.BeginFrameTiming();
    s_Now = 10.5;
    stats.EndClientFrameTiming();
    // Starting again at 10.5 gives the render thread only the 0.25 seconds up to 10.75, while the
    // main thread has 0.5. The two times differ so that a mix-up between them shows.
    stats.BeginFrameTiming();
    s_Now = 10.75;
    stats.EndRenderThreadFrameTiming();
}

TEST_F(GfxDeviceStatsTiming, ResetsKeepScreenMemoryAndTheirOtherHalf)
{
    GfxDeviceStats stats;
    Fill(stats);
    stats.ResetCounters();
    EXPECT_EQ(0u, stats.GetDrawStats().drawCalls);
    EXPECT_EQ(0u, stats.GetDrawStats().dynamicVertexBytes);
    EXPECT_EQ(0u, stats.GetDrawStats().setPassCalls);
    EXPECT_EQ(0u, stats.GetClientStats().shadowCasters);
    EXPECT_EQ(320 * 200 * 6, stats.GetScreenMemory().screenBytes);
    EXPECT_FLOAT_EQ(0.5f, stats.GetTiming().mainThreadFrameTime);
    EXPECT_FLOAT_EQ(0.25f, stats.GetTiming().renderThreadFrameTime);

    // ResetCounters kept both frame times, so this second fill adds to them: the render-thread
    // time becomes 0.25 + 0.25 = 0.5, the value expected after the client reset.
    Fill(stats);
    stats.ResetClientCounters();
    EXPECT_EQ(0u, stats.GetClientStats().shadowCasters);
    EXPECT_EQ(0u, stats.GetClientStats().cameraClearTicks);
    EXPECT_EQ(0.0f, stats.GetTiming().mainThreadFrameTime);
    EXPECT_EQ(5u, stats.GetDrawStats().drawCalls);
    EXPECT_FLOAT_EQ(0.5f, stats.GetTiming().renderThreadFrameTime);
}

TEST_F(GfxDeviceStatsTiming, CopiesMoveTheirHalfOnly)
{
    GfxDeviceStats source;
    Fill(source);

    GfxDeviceStats drawOnly;
    GfxDeviceStats::CopyDrawStats(drawOnly, source);
    // Comparing the raw bytes also covers the reserved words and the counters Fill does not set,
    // so a copy that listed fields and forgot one with a nonzero value would fail.
    EXPECT_EQ(0, std::memcmp(&source.GetDrawStats(), &drawOnly.GetDrawStats(), sizeof(GfxDeviceStats::DrawStats)));
    EXPECT_FLOAT_EQ(0.25f, drawOnly.GetTiming().renderThreadFrameTime);
    EXPECT_EQ(0u, drawOnly.GetClientStats().shadowCasters);
    EXPECT_EQ(0.0f, drawOnly.GetTiming().mainThreadFrameTime);
    // Neither copy carries the screen block, so the destination still has its own 64 by 64 default
    // and not the source's 320 by 200.
    EXPECT_EQ(49152, drawOnly.GetScreenMemory().screenBytes);

    GfxDeviceStats clientOnly;
    GfxDeviceStats::CopyClientStats(clientOnly, source);
    EXPECT_EQ(13u, clientOnly.GetClientStats().shadowCasters);
    EXPECT_EQ(14u, clientOnly.GetClientStats().cameraClearTicks);
    EXPECT_FLOAT_EQ(0.5f, clientOnly.GetTiming().mainThreadFrameTime);
    EXPECT_EQ(0u, clientOnly.GetDrawStats().drawCalls);
    EXPECT_EQ(0.0f, clientOnly.GetTiming().renderThreadFrameTime);

    // Save and restore as the device does it: both halves, screen untouched.
    GfxDeviceStats saved;
    GfxDeviceStats::CopyDrawStats(saved, source);
    GfxDeviceStats::CopyClientStats(saved, source);
    GfxDeviceStats current;
    GfxDeviceStats::CopyDrawStats(current, saved);
    GfxDeviceStats::CopyClientStats(current, saved);
    EXPECT_EQ(5u, current.GetDrawStats().drawCalls);
    EXPECT_EQ(13u, current.GetClientStats().shadowCasters);
    EXPECT_EQ(49152, current.GetScreenMemory().screenBytes);
}
} // namespace

// What a present hands the shell: the timing in microseconds, the screen's
// bytes and the draw counters, each count clamped into int32.
TEST_F(GfxDeviceStatsTiming, FrameStatsCarryTimingScreenAndCounters)
{
    GfxDeviceStats stats;
    // Only negative values keep the earlier entry; the 0 is stored as given, which makes 8 bytes
    // per pixel.
    stats.SetScreenMemoryParams(100, 50, 4, 4, 0);
    s_Now = 2.0;
    stats.BeginFrameTiming();
    s_Now = 2.25;
    stats.EndClientFrameTiming();
    stats.AddDrawCall(kPrimitiveTriangleStrip, 4, 4, 3);
    stats.GetDrawStats().dynamicVertexBytes = 0x100000000ull;
    // Reinterpreted as int32 this would be -1; the clamp has to turn it into the largest positive
    // value.
    stats.GetDrawStats().setPassCalls = 0xFFFFFFFFu;

    DorodFrameStats out;
    // A stale value in the output, so that the later 12 proves the field was overwritten.
    out.vertices = 99;
    FillDorodFrameStats(stats, 41, out);
    EXPECT_EQ(41u, out.frame);
    EXPECT_EQ(2000000u, out.frameStartMicros);
    EXPECT_EQ(250000u, out.mainThreadMicros);
    EXPECT_EQ(0u, out.renderThreadMicros);
    EXPECT_EQ(0, out.timingActive);
    EXPECT_EQ(100u * 50u * 8u, out.screenBytes);
    EXPECT_EQ(0x100000000ull, out.dynamicVertexBytes);
    EXPECT_EQ(1, out.drawCalls);
    EXPECT_EQ(1, out.batches);
    EXPECT_EQ(6, out.triangles);
    EXPECT_EQ(12, out.vertices);
    EXPECT_EQ(0x7FFFFFFF, out.setPassCalls);
}
