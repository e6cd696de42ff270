/*
 * Checks the scratch pool by steering its inputs directly: AtFrame sets the current and completed
 * frame numbers, and a fake clock drives the statistics window. Pool tests run on a bare Metal
 * device and look at chunk identity, slice offsets and pool counts. The later tests go through the
 * dynamic VBO, first reading its chunk records and then capturing the arguments it passes to
 * DrawBuffers.
 */
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalDeviceTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"

namespace
{
constexpr uint32_t kScratchMiB = 1024 * 1024;

// Shared by the tests and set back to 0 in SetUp; it moves only when a test assigns it.
double s_ScratchTestNow = 0.0;
double ScratchTestClock()
{
    return s_ScratchTestNow;
}

// A pool over a bare Metal device (no graphics device needed).
class MetalScratchBufferTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        mtl::SetMetalProfile(Family3Profile());
        m_MetalDevice = mtl::CreateSystemDefaultDevice();
        SetMetalDevice(m_MetalDevice.Get());
        s_ScratchTestNow = 0.0;
        // Installed before a test builds its pool, so the window of that pool starts at 0.0.
        MetalScratchBuffer::SetClockForTests(&ScratchTestClock);
    }
    void TearDown() override
    {
        MetalScratchBuffer::SetClockForTests(nullptr);
        // Pools destroyed at the end of a test may leave their current chunk on the deferred list,
        // which outlives them. Forcing it empty while the device is still set keeps such chunks
        // out of the next test's counts.
        ReleaseDeferredChunks(true);
        SetMetalDevice(nullptr);
        MetalDeviceTest::TearDown();
    }
    // Frame f is current and the GPU completed frame completed.
    static void AtFrame(uint32_t f, uint32_t completed)
    {
        // Counts up from a reset, so a test can also repeat a frame number with another completed
        // frame.
        ResetMetalFrameNumbers();
        for (uint32_t i = 0; i < f; ++i)
            AdvanceMetalFrameNumber();
        StoreMetalCompletedFrame(completed);
    }

    // Holds the reference to the device, which SetMetalDevice receives only as a bare pointer.
    mtl::Ref<mtl::Device> m_MetalDevice;
};

TEST_F(MetalScratchBufferTest, ChunkSizesAndLabels)
{
    struct Case
    {
        uint32_t request;
        uint32_t capacity;
    } cases[] = {
        {16, 4 * kScratchMiB},
        {4 * kScratchMiB, 4 * kScratchMiB},
        {5 * kScratchMiB, 8 * kScratchMiB},
        {8 * kScratchMiB + 1, 16 * kScratchMiB},
    };
    // The minimum is 4 MiB. After the 16-byte slice, the 4 MiB request no longer fits in the first
    // chunk, so each of the four cases ends up with its own buffer.
    MetalScratchBuffer pool(0, 4 * kScratchMiB, 16, 4);
    for (const Case& c : cases)
    {
        ScratchAllocation slice;
        ASSERT_NE(pool.Allocate(c.request, &slice, 0), nullptr);
        // A request that does not fit the current chunk takes a new one.
        ASSERT_NE(pool.GetCurrentChunk(), nullptr);
        // The first case is left out here; its 4 MiB chunk is the minimum size.
        if (c.request > 16)
        {
            EXPECT_EQ(pool.GetCurrentChunk()->capacity, c.capacity) << c.request;
        }
        EXPECT_EQ(slice.size, c.request);
    }
    // Label kind 0, then the buffer serial, which starts at 0: the fourth buffer is number 3.
    EXPECT_EQ(pool.GetCurrentChunk()->buffer->GetLabel(), "ScratchBuffer0_3");
}

TEST_F(MetalScratchBufferTest, SlicesAreAlignedAndBumped)
{
    MetalScratchBuffer pool(1, 256, 1, 1);
    ScratchAllocation a, b, c;
    pool.Allocate(20, &a, 0);
    // The first slice ends at 20, and (20 + 15) / 16 * 16 = 32. This one ends at 40, where the
    // next starts because alignment 1 adds no gap.
    pool.Allocate(8, &b, 16);
    pool.Allocate(3, &c, 1);
    EXPECT_EQ(a.offset, 0u);
    EXPECT_EQ(b.offset, 32u);
    EXPECT_EQ(c.offset, 40u);
    EXPECT_EQ(a.buffer, b.buffer);
    EXPECT_EQ(b.Data(), a.Data() + 32);
}

TEST_F(MetalScratchBufferTest, ChunksAreReusedOnlyOnceTheirFrameCompleted)
{
    MetalScratchBuffer pool(0, 1024, 16, 4);
    AtFrame(5, 0);
    ScratchAllocation first;
    pool.Allocate(16, &first, 0);
    // Kept as a pointer to the record, so the checks below can tell a reused chunk from a new one.
    const ScratchChunk* frame5 = pool.GetCurrentChunk();

    // Frame 6 with frame 5 completed: the chunk stamped 5 is not below 5.
    AtFrame(6, 5);
    ScratchAllocation second;
    pool.Allocate(16, &second, 0);
    EXPECT_NE(pool.GetCurrentChunk(), frame5) << "the first slice of a frame never lands in last frame's chunk";
    EXPECT_NE(second.buffer, first.buffer);

    // Frame 7 with frame 6 completed: frame 5's chunk is idle and reused.
    AtFrame(7, 6);
    ScratchAllocation third;
    // Taking a chunk first pools frame 6's behind frame 5's. The front one has stamp 5, below 6,
    // so it comes back with its write offset at 0.
    pool.Allocate(16, &third, 0);
    EXPECT_EQ(pool.GetCurrentChunk(), frame5);
    EXPECT_EQ(third.buffer, first.buffer);
    EXPECT_EQ(third.offset, 0u);
}

TEST_F(MetalScratchBufferTest, AFullPoolStillAllocates)
{
    MetalScratchBuffer pool(1, 64, 2, 1);
    AtFrame(1, 0);
    ScratchAllocation slices[4];
    // Each slice fills a whole 64-byte chunk. The first two calls create the two records; the
    // third and fourth find the pool full and busy, and replace the buffers of the first and
    // second.
    for (ScratchAllocation& slice : slices)
        ASSERT_NE(pool.Allocate(64, &slice, 0), nullptr);
    // Two pooled chunks at most, nothing idle: the oldest record got a fresh
    // buffer while the GPU keeps the old one.
    EXPECT_LE(pool.GetPooledChunkCount(), 2u);
    EXPECT_NE(slices[3].buffer, slices[0].buffer);
    EXPECT_EQ(slices[0].buffer->RetainCount(), 1) << "only the slice holds the replaced buffer";
}

TEST_F(MetalScratchBufferTest, FailedBufferCreationAllocatesNothing)
{
    mtl::MetalProfile profile = Family3Profile();
    // The limit lies below the pool's 64-byte minimum, so even a 16-byte request asks for a buffer
    // that cannot be made.
    profile.maxBufferLength = 32;
    mtl::SetMetalProfile(profile);
    MetalScratchBuffer pool(1, 64, 2, 1);
    ScratchAllocation slice;
    EXPECT_EQ(pool.Allocate(16, &slice, 0), nullptr);
    // Allocate returns before it fills in the slice, so the slice stays empty.
    EXPECT_FALSE(slice.buffer);
    EXPECT_EQ(mtl::GetRejectedCallCount(), 0u);
}

TEST_F(MetalScratchBufferTest, DeferredChunksGoOnlyOnTenthFramesUnlessForced)
{
    AtFrame(3, 0);
    {
        // The inner scope makes the destructor run here, while the chunk is stamped 3 and the
        // completed frame is 0.
        MetalScratchBuffer pool(1, 64, 2, 1);
        pool.Allocate(8, nullptr, 0);
    }
    // Reset found the current chunk in use: deferred.
    EXPECT_EQ(GetDeferredChunkCount(), 1u);
    AtFrame(9, 8);
    ReleaseDeferredChunks(false);
    EXPECT_EQ(GetDeferredChunkCount(), 1u) << "frame 9 is no multiple of 10";
    AtFrame(10, 2);
    ReleaseDeferredChunks(false);
    EXPECT_EQ(GetDeferredChunkCount(), 1u) << "frame 3 has not completed";
    // Both conditions hold at last: 10 is a multiple of ten, and stamp 3 is below completed frame
    // 4.
    AtFrame(10, 4);
    ReleaseDeferredChunks(false);
    EXPECT_EQ(GetDeferredChunkCount(), 0u);

    // Frame 11 is no multiple of ten and the chunk is still busy, so only the force flag can empty
    // the list.
    AtFrame(11, 0);
    {
        MetalScratchBuffer pool(1, 64, 2, 1);
        pool.Allocate(8, nullptr, 0);
    }
    ReleaseDeferredChunks(true);
    EXPECT_EQ(GetDeferredChunkCount(), 0u);
}

TEST_F(MetalScratchBufferTest, StatisticsSkipIdleFramesAndRestartAfterTenSeconds)
{
    MetalScratchBuffer pool(1, 64, 16, 4);
    // Frame 1 takes three chunks, frame 2 none, frame 3 one.
    AtFrame(1, 0);
    // The chunks are 64 bytes, so each call takes one. The next Update counts them: 3 / 1 = 3, and
    // three times that is the target of 9.
    for (int i = 0; i < 3; ++i)
        pool.Allocate(64, nullptr, 0);
    AtFrame(2, 0);
    pool.Update();
    EXPECT_EQ(pool.GetAverageChunksPerFrame(), 3);
    EXPECT_EQ(pool.GetTargetPoolSize(), 9);
    AtFrame(3, 0);
    pool.Update();
    EXPECT_EQ(pool.GetTargetPoolSize(), 9) << "a frame without chunks changes nothing";
    // Allocated after frame 3's Update, so frame 4's counts it: (3 + 1) / 2 = 2.
    pool.Allocate(64, nullptr, 0);
    AtFrame(4, 0);
    pool.Update();
    EXPECT_EQ(pool.GetAverageChunksPerFrame(), 2);
    // Ten seconds later the window starts afresh; the target stays until
    // the next measured frame.
    s_ScratchTestNow = 10.0;
    // 10.0 - 0.0 just reaches the ten-second limit. This Update clears the sums but has no new
    // chunks to count, so the target stays at 6.
    AtFrame(5, 0);
    pool.Update();
    EXPECT_EQ(pool.GetTargetPoolSize(), 6);
    pool.Allocate(64, nullptr, 0);
    AtFrame(6, 0);
    pool.Update();
    // The new window holds one frame with one chunk: 1 / 1 = 1.
    EXPECT_EQ(pool.GetAverageChunksPerFrame(), 1);
    EXPECT_EQ(pool.GetTargetPoolSize(), 3);
}

TEST_F(MetalScratchBufferTest, TrimmingEverySixtiethUpdateFreesIdleChunks)
{
    MetalScratchBuffer pool(1, 64, 16, 2);
    AtFrame(1, 0);
    // Ten chunks are taken; the last is the current one, which is not part of the pooled count.
    for (int i = 0; i < 10; ++i)
        pool.Allocate(64, nullptr, 0);
    EXPECT_EQ(pool.GetPooledChunkCount(), 9u);
    // Then one chunk a frame, each frame starting with the pool's update.
    for (uint32_t f = 2; f <= 60; ++f)
    {
        // The previous frame is completed, so chunks from two or more frames back are idle.
        AtFrame(f, f - 1);
        pool.Update();
        pool.Allocate(64, nullptr, 0);
    }
    // While the measured target (30, 15, then falling) was above the pool,
    // frames 2 and 3 made new chunks instead of reusing: eleven pooled.
    EXPECT_EQ(pool.GetPooledChunkCount(), 11u) << "59 updates trim nothing";
    // This is the 60th Update, the one that trims. The current chunk is stamped 60 and the pooled
    // ones lower, so all eleven are idle.
    AtFrame(61, 60);
    pool.Update();
    // 69 chunks in 60 frames: target 3. Eleven idle chunks: (11 - 1) / 3 = 3 go.
    EXPECT_EQ(pool.GetTargetPoolSize(), 3);
    // Three go, and neither floor stops the loop: eight is above both the minimum kept of 2 and
    // the target of 3.
    EXPECT_EQ(pool.GetPooledChunkCount(), 8u);
}

// The dynamic VBO over the device's pool.
class MetalDynamicVBOTest : public MetalDeviceTest
{
};

TEST_F(MetalDynamicVBOTest, ChunksAreSlicesOfThePoolAlignedToTheStride)
{
    ASSERT_NE(MakeDevice(), nullptr);
    DynamicVBO& vbo = m_Device->GetDynamicVBO();
    DynamicVBO::ChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &first));
    // The counts passed here are 3 vertices of 12 bytes and no indices, which gives the 36 bytes
    // in the statistics below.
    vbo.ReleaseChunk(first, 3, 0);
    ASSERT_TRUE(vbo.GetChunk(20, 2, 6, kPrimitiveTriangles, &second));
    vbo.ReleaseChunk(second, 2, 6);
    const auto* a = static_cast<const MetalChunkRecord*>(vbo.GetChunkRecord(first, false));
    const auto* b = static_cast<const MetalChunkRecord*>(vbo.GetChunkRecord(second, false));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->vertexPart.offset, 0u);
    // 36 bytes of the first chunk, then the next multiple of 20.
    EXPECT_EQ(b->vertexPart.offset, 40u);
    // The index part starts on a multiple of the vertex stride as well.
    EXPECT_EQ(b->indexPart.offset % 20, 0u);
    EXPECT_EQ(a->vertexPart.buffer, b->vertexPart.buffer);
    EXPECT_EQ(static_cast<uint8_t*>(first.vertexData), a->vertexPart.Data());
    // Only vertex data counts, 3 x 12 and 2 x 20 bytes; the 4-byte alignment gap between the
    // slices does not.
    EXPECT_EQ(m_Device->GetFrameStatsRecord().GetDrawStats().dynamicVertexBytes, 36u + 40u);
    // Six indices of two bytes each, all from the second chunk.
    EXPECT_EQ(m_Device->GetFrameStatsRecord().GetDrawStats().dynamicIndexBytes, 12u);
}
} // namespace

namespace
{
// Keeps what the dynamic VBO hands to DrawBuffers.
class DrawCapturingMetalDevice : public GfxDeviceMetal
{
public:
    // Replaces the real draw and copies what the checks need while the call runs. An offset of -1
    // means that no buffer was passed.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration*) override
    {
        drawn.assign(ranges, ranges + rangeCount);
        indexOffset = indexBuffer != nullptr ? static_cast<BufferMetal*>(indexBuffer)->GetBindOffset() : -1;
        vertexOffset = streamCount > 0 ? static_cast<BufferMetal*>(streams[0].buffer)->GetBindOffset() : -1;
        wrapperOwnsStorage = streamCount > 0 && static_cast<BufferMetal*>(streams[0].buffer)->OwnsStorage();
        stride = streamCount > 0 ? streams[0].stride : 0;
    }
    std::vector<DrawBuffersRange> drawn;
    // -2 is a value DrawBuffers stores for no missing buffer, so it shows that no draw has
    // arrived. wrapperOwnsStorage starts as true for the same reason: the test expects false.
    int64_t indexOffset = -2, vertexOffset = -2;
    bool wrapperOwnsStorage = true;
    uint32_t stride = 0;
};

class MetalDynamicVBODrawTest : public MetalDeviceTest
{
protected:
    // Sets up the device by hand so that the capturing subclass is created. Returns null when the
    // Metal classes do not load, which the test asserts against.
    DrawCapturingMetalDevice* MakeCapturingDevice()
    {
        mtl::SetMetalProfile(Family3Profile());
        if (!LoadMetalClasses())
            return nullptr;
        DorodInitMainScreenRendering();
        SetMetalDevice(DorodGetMetalDevice());
        GfxDeviceMetal::InitCaps(DorodGetMetalDevice());
        auto* device = NewGfxDevice<DrawCapturingMetalDevice>();
        m_Device = device;
        return device;
    }
};

TEST_F(MetalDynamicVBODrawTest, RangesCountInVerticesAndTheWrappersCarryTheSliceOffsets)
{
    DrawCapturingMetalDevice* device = MakeCapturingDevice();
    ASSERT_NE(device, nullptr);
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBO::ChunkHandle padding, chunk;
    // A first chunk of 3 x 12 bytes puts the next at byte 40 (a multiple of 20).
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &padding));
    vbo.ReleaseChunk(padding, 3, 0);
    ASSERT_TRUE(vbo.GetChunk(20, 4, 6, kPrimitiveTriangles, &chunk));
    vbo.ReleaseChunk(chunk, 4, 6);
    const auto* record = static_cast<const MetalChunkRecord*>(vbo.GetChunkRecord(chunk, false));
    ASSERT_NE(record, nullptr);

    // The whole chunk, then two ranges starting at byte 0 and at vertex 2.
    vbo.DrawChunk(chunk, 1, 1, nullptr);
    ASSERT_EQ(device->drawn.size(), 1u);
    EXPECT_EQ(device->drawn[0].baseVertex, 0u);
    EXPECT_EQ(device->drawn[0].firstIndexByte, 0u);
    // The slice's place in the pool buffer travels as the wrapper's bind offset, so the range
    // itself still starts at vertex 0.
    EXPECT_EQ(device->vertexOffset, 40);
    EXPECT_EQ(device->indexOffset, int64_t(record->indexPart.offset));
    EXPECT_FALSE(device->wrapperOwnsStorage);
    EXPECT_EQ(device->stride, 20u);

    // The second range starts 40 bytes into the chunk: 40 / 20 = vertex 2. That 40 is separate
    // from the slice's own offset, which happens to be equal. Its indices start at byte 6, after
    // three two-byte ones.
    const DynamicVBO::DrawRange ranges[2] = {{20, 0, 2, 0, 3}, {20, 40, 2, 6, 3}};
    vbo.DrawChunk(chunk, 1, 1, nullptr, ranges, 2);
    ASSERT_EQ(device->drawn.size(), 2u);
    EXPECT_EQ(device->drawn[1].baseVertex, 2u);
    EXPECT_EQ(device->drawn[1].firstIndexByte, 6u);
}
} // namespace
