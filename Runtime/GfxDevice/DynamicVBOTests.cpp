/*
 * Checks the dynamic vertex buffer from reservation to draw, mostly through GenericDynamicVBO over
 * a null device that copies what it is asked to create and draw. A typical test emits chunks,
 * reads their records for offsets and counts, draws, and compares the captured call with numbers
 * worked out by hand. The fixture ends the main frame before each test, so chunk ids start at 0,
 * and puts the changed graphics caps back afterwards. Frame counters are static and run on from
 * test to test, so expectations use frame numbers read at run time or set through NewFrame.
 * Further tests cover the null device's CPU buffer, shared buffers, immediate mode, batching and
 * the stride divider.
 */
#include "Runtime/GfxDevice/GenericDynamicVBO.h"

#include "Runtime/GfxDevice/CPUDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Internal/BatchingTestSupport.h"
#include "Runtime/GfxDevice/Internal/StrideDivider.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A null device that keeps what each DrawBuffers call was given and can be
// told to refuse new buffers of one target.
class DrawCapturingDevice : public GfxDeviceNull
{
public:
    // Streams and ranges are copied, because the caller's arrays need only live for the call. The
    // buffer pointers are plain, so a test may look into them only while the dynamic VBO that owns
    // the buffers is alive.
    struct Draw
    {
        GfxBuffer* indexBuffer = nullptr;
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
    };

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override
    {
        // A refusal returns before the description is stored, so created counts only the buffers
        // that were really asked of the base device. Entries stay after a buffer is deleted; the
        // live count tells the two apart.
        if (refuseIndexBuffers && desc.target == kGfxBufferTargetIndex)
            return nullptr;
        if (refuseVertexBuffers && desc.target == kGfxBufferTargetVertex)
            return nullptr;
        created.push_back(desc);
        return GfxDeviceNull::CreateBuffer(desc);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        Draw draw;
        draw.indexBuffer = indexBuffer;
        draw.streams.assign(streams, streams + streamCount);
        draw.ranges.assign(ranges, ranges + rangeCount);
        draws.push_back(draw);
        // The base device still gets the call, so capturing adds to its behaviour and does not
        // replace it.
        GfxDeviceNull::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration);
    }

    bool refuseIndexBuffers = false;
    bool refuseVertexBuffers = false;
    std::vector<GfxBufferDesc> created;
    std::vector<Draw> draws;
};

// The caps fields these tests change, put back afterwards.
class DynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global, so a value left behind would change the outcome of later tests.
        // Devices set caps of their own when constructed, which is why tests that need a certain
        // value write it after making the device.
        GraphicsCaps& caps = GetGraphicsCaps();
        m_Quads = caps.hasNativeQuad;
        m_Ring = caps.hasDynamicVBORingBuffer;
        m_Defaults = caps.defaultStreamChannelMask;
        caps.hasNativeQuad = false;
        // Restarts the main-thread chunk counter, so the first chunk a test takes from a
        // main-thread buffer has id 0 whatever ran before.
        NextFrame();
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasNativeQuad = m_Quads;
        caps.hasDynamicVBORingBuffer = m_Ring;
        caps.defaultStreamChannelMask = m_Defaults;
    }
    // What the player does at the end of a frame.
    static void NextFrame(DynamicVBO* vbo = nullptr)
    {
        // The main frame has to end first, since NewFrame wants the number of the frame that
        // ended. With a main frame of 7, NewFrame receives 7 and the render frame becomes 8, the
        // same as the new main frame. Without a buffer only the main counters move.
        const uint32_t ended = DynamicVBO::AdvanceMainThreadFrame();
        if (vbo != nullptr)
            vbo->NewFrame(ended);
    }

private:
    bool m_Quads = false;
    bool m_Ring = false;
    uint32_t m_Defaults = 0;
};

// Reads 16-bit indices back from a null device buffer. A span that runs past the buffer yields
// count zeros instead of an overrun, so a wrong offset shows up as a failed comparison. The count
// is widened before doubling to keep the range check from wrapping.
std::vector<uint16_t> IndicesIn(const GfxBuffer* buffer, uint32_t byteOffset, uint32_t count)
{
    std::vector<uint16_t> result(count);
    const dynamic_array<uint8_t>& bytes = GfxDeviceNull::GetBufferBytes(*buffer);
    if (byteOffset + size_t(count) * 2 <= bytes.size())
        std::memcpy(result.data(), bytes.data() + byteOffset, size_t(count) * 2);
    return result;
}

// A chunk of count vertices of stride bytes, each filled with its byte, and
// released whole.
DynamicVBOChunkHandle Emit(DynamicVBO& vbo, uint32_t stride, uint32_t count, uint8_t byte = 0xAB)
{
    // A fresh handle was never issued, so GetChunk gives it a new id. Reusing one of the current
    // frame would keep its id and take over its record.
    DynamicVBOChunkHandle handle;
    EXPECT_TRUE(vbo.GetChunk(stride, count, 0, kPrimitiveTriangles, &handle));
    // The pointer is null when the reservation failed, and the release below still runs, so a
    // failed expectation is reported without a crash here.
    if (handle.vertexData != nullptr)
        std::memset(handle.vertexData, byte, size_t(stride) * count);
    vbo.ReleaseChunk(handle, count, 0);
    return handle;
}
} // namespace

// The offset of a ring chunk must be a whole number of its own strides, since draws express it as
// a first or base vertex. The second chunk has stride 20: after 10 * 100 = 1000 bytes it starts at
// 1000, after 1010 at 1020, and after 4 * 3 = 12 at 20.
TEST_F(DynamicVBOTest, RingChunksStartAtTheNextMultipleOfTheirStride)
{
    struct Case
    {
        uint32_t firstStride, firstCount, expectedStart;
    };
    const Case cases[] = {{10, 100, 1000}, {10, 101, 1020}, {4, 3, 20}};
    for (const Case& c : cases)
    {
        GfxDeviceNull null;
        GfxDeviceRecording recording(null);
        {
            // The 4096-byte minimum holds both chunks of each case, so no second buffer can blur
            // the offsets. The inner scope destroys the VBO before the live buffers are counted.
            GenericDynamicVBO vbo(recording, GenericDynamicVBO::kModeRing, 4096, 0);
            ASSERT_FALSE(vbo.IsCreatedOffMainThread());
            const DynamicVBOChunkHandle first = Emit(vbo, c.firstStride, c.firstCount, 0x11);
            // Drops the creation and writes of the first chunk, leaving just the calls of the
            // second one to compare.
            recording.ClearLog();
            const DynamicVBOChunkHandle second = Emit(vbo, 20, 5, 0x22);
            const DynamicVBO::ChunkRecord* record = vbo.GetChunkRecord(second, false);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->vertexByteOffset, c.expectedStart) << c.firstCount;
            EXPECT_EQ(record->vertexBuffer, vbo.GetChunkRecord(first, false)->vertexBuffer);
            // The second chunk is 20 * 5 = 100 bytes long, so the write position ends 100 bytes
            // after its start, with no padding added behind it.
            EXPECT_EQ(vbo.GetVertexWriteOffset(), c.expectedStart + 100);
            const std::vector<std::string> expected = {
                "FinishPendingDynamicChunk()",
                "BeginBufferWrite(buffer#1, " + std::to_string(c.expectedStart) + ", 100)",
                "EndBufferWrite(buffer#1, 100)"};
            EXPECT_EQ(recording.GetLog(), expected);
            // The bytes are where the record says, and the first chunk's are intact.
            const dynamic_array<uint8_t>& bytes = GfxDeviceNull::GetBufferBytes(*record->vertexBuffer);
            EXPECT_EQ(bytes[c.expectedStart], 0x22);
            EXPECT_EQ(bytes[c.expectedStart + 99], 0x22);
            EXPECT_EQ(bytes[c.firstStride * c.firstCount - 1], 0x11);
        }
        EXPECT_EQ(null.GetLiveBufferCount(), 0) << "the buffer dies with the dynamic VBO";
    }
}

// Buffers are kept across frames, so the sizes left at the end depend on the order of the requests
// as well as on their bytes. Both minimum sizes are 0, which lets the growth rule alone decide.
TEST_F(DynamicVBOTest, BuffersGrowToAPowerOfTwoInRingModeAndToTheExactSizePerChunk)
{
    // Each step is the vertex bytes of one chunk, 0 ends the frame; the
    // expectation is the sizes of the vertex buffers afterwards.
    struct Case
    {
        int mode;
        std::vector<uint32_t> steps;
        std::vector<size_t> sizes;
        int buffersMade;
    };
    // In the first case 300 bytes exceed the 128-byte buffer and get a second one of 512, which
    // 1000 bytes later replace. In the third, the 100-byte buffer stays at the front while the one
    // behind it goes from 300 to 200 and is then reused, so three are made and two remain.
    const Case cases[] = {
        // 100 fits a buffer of 128; a frame later 1000 does not fit behind
        // it and replaces the 512-byte buffer that follows with 1024.
        {GenericDynamicVBO::kModeRing, {100, 0, 300, 0, 100, 1000}, {128, 1024}, 3},
        // Chunks that fit reuse the buffers: nothing new is made.
        {GenericDynamicVBO::kModeRing, {100, 0, 50, 60}, {128}, 1},
        // Every chunk takes the next buffer; one of another size is replaced
        // by one of exactly the chunk's bytes, one of the same size is kept.
        {GenericDynamicVBO::kModeBufferPerChunk, {100, 0, 300, 0, 200, 0, 200}, {100, 200}, 3},
        {GenericDynamicVBO::kModeBufferPerChunk, {100, 40, 60}, {100, 40, 60}, 3},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        DrawCapturingDevice device;
        GenericDynamicVBO vbo(device, c.mode, 0, 0);
        // Sizes are turned into 4-byte vertices, rounding down: the step of 50 asks for 12
        // vertices, 48 bytes. Together with the 60 bytes after it that makes 108, which still fits
        // the buffer of 128.
        for (uint32_t bytes : c.steps)
        {
            if (bytes == 0)
                NextFrame(&vbo);
            else
                Emit(vbo, 4, bytes / 4);
        }
        // The sizes are read in list order, so a replacement must take the slot of the buffer it
        // replaces to match.
        std::vector<size_t> sizes;
        for (const GfxBuffer* buffer : vbo.GetVertexBuffers())
            sizes.push_back(buffer->GetBufferSize());
        EXPECT_EQ(sizes, c.sizes) << "case " << i;
        EXPECT_EQ(int(device.created.size()), c.buffersMade) << "case " << i;
        EXPECT_EQ(device.GetLiveBufferCount(), int(c.sizes.size())) << "replaced buffers are deleted, case " << i;
        for (const GfxBufferDesc& desc : device.created)
            EXPECT_EQ(int(desc.mode), c.mode) << "the buffer mode is the usage of its buffers";
    }
}

// The capability is read when the buffer is made, so it is set after the device, whose
// construction writes the caps, and before the factory call.
TEST_F(DynamicVBOTest, TheBackEndFactoryPicksTheModeFromTheRingBufferCapability)
{
    DrawCapturingDevice device;
    struct Case
    {
        bool ring;
        int mode;
        uint32_t minVertex, minIndex;
    };
    const Case cases[] = {{true, 2, 1048576, 65536}, {false, 1, 0, 0}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().hasDynamicVBORingBuffer = c.ring;
        GenericDynamicVBO* vbo = CreateGenericDynamicVBO(device);
        EXPECT_EQ(vbo->GetBufferMode(), c.mode);
        EXPECT_EQ(vbo->GetMinVertexBufferSize(), c.minVertex);
        EXPECT_EQ(vbo->GetMinIndexBufferSize(), c.minIndex);
        // A small indexed chunk still gets buffers of at least the minimum sizes.
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo->GetChunk(16, 4, 6, kPrimitiveTriangles, &handle));
        vbo->ReleaseChunk(handle, 4, 6);
        ASSERT_EQ(vbo->GetVertexBuffers().size(), 1u);
        // The chunk needs 16 * 4 = 64 vertex bytes and 6 * 2 = 12 index bytes. With the ring the
        // minimum sizes are far larger and win; with a buffer per chunk the minimums are 0 and the
        // sizes are exactly 64 and 12.
        EXPECT_EQ(vbo->GetVertexBuffers()[0]->GetBufferSize(), std::max<size_t>(c.minVertex, 64));
        EXPECT_EQ(vbo->GetIndexBuffers()[0]->GetBufferSize(), std::max<size_t>(c.minIndex, c.ring ? 16 : 12));
        // The factory passes ownership to the caller. The VBO goes before the device that made its
        // buffers.
        delete vbo;
    }
}

// Ids repeat each frame, so only the frame word tells an old handle from a new one with the same
// id. The test follows one handle through being current, stale, renewed and kept.
TEST_F(DynamicVBOTest, HandlesOfAnEarlierFrameAreRenewedAndNeverReachItsRecords)
{
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0, 0);
    DynamicVBOChunkHandle old = Emit(vbo, 8, 4);
    EXPECT_EQ(old.id, 0u);
    // Main-thread handles carry no kind bit, so their frame word is the plain frame number.
    EXPECT_EQ(old.frameWord, DynamicVBO::GetMainThreadFrame());
    EXPECT_TRUE(vbo.IsHandleValid(old));

    // Two frames on, the same id and parity name another chunk.
    NextFrame(&vbo);
    NextFrame(&vbo);
    const DynamicVBOChunkHandle now = Emit(vbo, 8, 4);
    EXPECT_EQ(now.id, 0u) << "ids restart every frame";
    EXPECT_EQ(now.frameWord & 1, old.frameWord & 1);
    EXPECT_FALSE(vbo.IsHandleValid(old));
    {
        LogCapture log;
        // Id 0 has a live record in this frame too. Drawing or releasing through the stale handle
        // must not touch that record, so each call logs one error and no draw reaches the device.
        vbo.DrawChunk(old, 1, 1, nullptr);
        vbo.ReleaseChunk(old, 4, 0);
        EXPECT_TRUE(device.draws.empty());
        EXPECT_EQ(log.Count(LogType_Error, "DynamicVBO::DrawChunk: chunk 0 is not one of this frame"), 1u);
        EXPECT_EQ(log.Count(LogType_Error, "DynamicVBO::ReleaseChunk: chunk 0 is not one of this frame"), 1u);
    }

    // GetChunk renews the stale handle; a current one keeps its id.
    ASSERT_TRUE(vbo.GetChunk(8, 2, 0, kPrimitiveTriangles, &old));
    EXPECT_EQ(old.id, 1u);
    EXPECT_EQ(old.frameWord, now.frameWord);
    vbo.ReleaseChunk(old, 2, 0);
    // A handle that is still current is reserved again under its own id, so the counter does not
    // advance. That is why the next renewed handle gets id 2 and not 3.
    const uint32_t kept = old.id;
    ASSERT_TRUE(vbo.GetChunk(8, 2, 0, kPrimitiveTriangles, &old));
    EXPECT_EQ(old.id, kept);
    vbo.ReleaseChunk(old, 2, 0);

    // An id that was never handed out this frame sizes no record array.
    DynamicVBOChunkHandle forged;
    // The frame word is right, so only the comparison with the number of ids issued can refuse
    // this one: two are out, 0 and 1. Creating its record would otherwise mean an array of a
    // hundred million entries.
    forged.id = 100000000;
    forged.frameWord = now.frameWord;
    EXPECT_FALSE(vbo.IsHandleValid(forged));
    EXPECT_EQ(vbo.GetChunkRecord(forged, true), nullptr);
    ASSERT_TRUE(vbo.GetChunk(8, 2, 0, kPrimitiveTriangles, &forged));
    EXPECT_EQ(forged.id, 2u);
}

// The render frame is set from the argument, not counted up: NewFrame(41) publishes 42, while the
// buffer remembers 41. It does so even for a buffer made on the main thread, whose own handles
// follow the main frame.
TEST_F(DynamicVBOTest, TheFrameCountersOfBothKindsAdvanceApart)
{
    const uint32_t main = DynamicVBO::GetMainThreadFrame();
    EXPECT_EQ(DynamicVBO::AdvanceMainThreadFrame(), main);
    EXPECT_EQ(DynamicVBO::GetMainThreadFrame(), main + 1);
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0, 0);
    vbo.NewFrame(41);
    EXPECT_EQ(DynamicVBO::GetRenderThreadFrame(), 42u);
    EXPECT_EQ(vbo.GetFrameNumber(), 41u);
    EXPECT_EQ(DynamicVBO::GetMainThreadFrame(), main + 1) << "the render frame leaves the main one alone";
}

// Quads are rewritten at release because only then is the written count known. Each group a, b, c,
// d becomes a, b, c and a, c, d, so 7, 6, 5, 4 turns into 7, 6, 5, 7, 5, 4.
TEST_F(DynamicVBOTest, EmulatedQuadsBecomeTwoTrianglesEachAtRelease)
{
    struct Case
    {
        const char* name;
        uint32_t maxVertices, maxIndices;
        std::vector<uint16_t> quadIndices;
        uint32_t releasedVertices, releasedIndices;
        std::vector<uint16_t> expected;
    };
    // An over-release is cut before the conversion: 11 vertices become 8 and give two quads, and 9
    // indices become 4 and give one quad of six indices.
    const Case cases[] = {
        // The last two vertices make no quad and are dropped.
        {"10 vertices", 10, 0, {}, 10, 0, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {"indexed", 8, 8, {7, 6, 5, 4, 0, 1, 2, 3}, 8, 8, {7, 6, 5, 7, 5, 4, 0, 1, 2, 0, 2, 3}},
        // Counts above the reservation are cut to it.
        {"over-released", 8, 0, {}, 11, 0, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {"over-released indices", 6, 4, {3, 2, 1, 0}, 6, 9, {3, 2, 1, 3, 1, 0}},
    };
    for (const Case& c : cases)
    {
        DrawCapturingDevice device;
        GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 256, 256);
        // The quads' triangles go behind another chunk's indices.
        DynamicVBOChunkHandle before;
        ASSERT_TRUE(vbo.GetChunk(4, 3, 3, kPrimitiveTriangles, &before));
        vbo.ReleaseChunk(before, 3, 3);
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(vbo.GetChunk(12, c.maxVertices, c.maxIndices, kPrimitiveQuads, &handle)) << c.name;
        // The 6 bytes belong to the three indices of the chunk before. Indices of an emulated quad
        // chunk are written to CPU memory first, so the device position must not move until the
        // triangles are placed.
        EXPECT_EQ(vbo.GetIndexWriteOffset(), 6u) << "no device index space before release";
        if (!c.quadIndices.empty())
        {
            ASSERT_NE(handle.indexData, nullptr);
            std::copy(c.quadIndices.begin(), c.quadIndices.end(), handle.indexData);
        }
        LogCapture log;
        vbo.ReleaseChunk(handle, c.releasedVertices, c.releasedIndices);
        // Cutting a count logs one message; releases within the reservation must stay silent.
        EXPECT_EQ(log.Count(), c.releasedVertices > c.maxVertices || c.releasedIndices > c.maxIndices ? 1u : 0u);
        const DynamicVBO::ChunkRecord* record = vbo.GetChunkRecord(handle, false);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->indexed, 1) << c.name;
        EXPECT_EQ(record->topology, kPrimitiveTriangles);
        EXPECT_EQ(record->vertexCount, std::min(c.releasedVertices, c.maxVertices));
        ASSERT_EQ(record->indexCount, c.expected.size()) << c.name;
        // The triangles start at 12 because the 6 bytes already used are rounded up to a multiple
        // of the 12-byte vertex stride.
        EXPECT_EQ(record->indexByteOffset, 12u) << "aligned to the vertex stride";
        EXPECT_EQ(IndicesIn(record->indexBuffer, record->indexByteOffset, record->indexCount), c.expected) << c.name;

        vbo.DrawChunk(handle, 1, 1, nullptr);
        ASSERT_EQ(device.draws.size(), 1u);
        EXPECT_EQ(device.draws[0].indexBuffer, record->indexBuffer);
        EXPECT_EQ(device.draws[0].ranges[0].topology, kPrimitiveTriangles);
        EXPECT_EQ(device.draws[0].ranges[0].indexCount, c.expected.size());
    }
}

// With native quads the record keeps its topology and stays unindexed, and no index buffer is made
// for it.
TEST_F(DynamicVBOTest, QuadsAreLeftAloneOnADeviceThatDrawsThem)
{
    DrawCapturingDevice device; // its construction sets the caps
    GetGraphicsCaps().hasNativeQuad = true;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0, 0);
    const DynamicVBOChunkHandle handle = [&] {
        DynamicVBOChunkHandle h;
        EXPECT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, &h));
        vbo.ReleaseChunk(h, 8, 0);
        return h;
    }();
    const DynamicVBO::ChunkRecord* record = vbo.GetChunkRecord(handle, false);
    EXPECT_EQ(record->topology, kPrimitiveQuads);
    EXPECT_EQ(record->indexed, 0);
    EXPECT_EQ(vbo.GetIndexBuffers().size(), 0u);
}

// The vertices of an unindexed quad chunk can be reserved without index space, so the shortage
// shows only at release. By then the producer has written its data, and the whole chunk has to be
// given up.
TEST_F(DynamicVBOTest, QuadsWithoutRoomForTheirTrianglesCommitAnEmptyChunk)
{
    DrawCapturingDevice device;
    device.refuseIndexBuffers = true;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0, 0);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 8, 0, kPrimitiveQuads, &handle));
    LogCapture log;
    vbo.ReleaseChunk(handle, 8, 0);
    EXPECT_TRUE(log.Contains(LogType_Error, "no room for the triangles of chunk"));
    const DynamicVBO::ChunkRecord* record = vbo.GetChunkRecord(handle, false);
    EXPECT_EQ(record->vertexCount, 0u);
    EXPECT_EQ(record->indexCount, 0u);
    // The handle is still valid, so drawing it is allowed and does nothing.
    vbo.DrawChunk(handle, 1, 1, nullptr);
    EXPECT_TRUE(device.draws.empty());
    // The space of the dropped chunk is free for the next one.
    EXPECT_EQ(vbo.GetVertexWriteOffset(), 0u);

    // A second open chunk of indexed quads would share the CPU index array.
    device.refuseIndexBuffers = false;
    // Indexed quads go through the one m_QuadIndices array of the buffer. Letting a second chunk
    // in before the first is released would overwrite indices not yet converted, so it is refused
    // until then.
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, &first));
    EXPECT_FALSE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, &second));
    EXPECT_TRUE(log.Contains(LogType_Error, "another chunk of indexed quads is still open"));
    EXPECT_EQ(second.indexData, nullptr);
    vbo.ReleaseChunk(first, 4, 4);
    EXPECT_TRUE(vbo.GetChunk(12, 4, 4, kPrimitiveQuads, &second));
    vbo.ReleaseChunk(second, 4, 4);
}

// GetChunk must leave a failed chunk in a state that the usual release and draw calls can pass
// through, because producers may make them without looking at the result.
TEST_F(DynamicVBOTest, WithoutRoomGetChunkCommitsAnEmptyChunkThatDrawsNothing)
{
    struct Case
    {
        const char* name;
        bool refuseVertices, refuseIndices;
        uint32_t stride, vertices, indices;
        bool expectError;
    };
    // A device that refuses a buffer is not an error of the caller, so GetChunk logs nothing for
    // it. A request of 1024 * 1024 * 1024 bytes is above the 64 MiB limit of a chunk, and topology
    // 9 is not a known one; both are logged.
    const Case cases[] = {
        {"no vertex buffer", true, false, 16, 4, 6, false},
        {"no index buffer", false, true, 16, 4, 6, false},
        {"too large", false, false, 1024, 1024 * 1024, 0, true},
        {"unknown topology", false, false, 16, 4, 0, true},
    };
    for (const Case& c : cases)
    {
        DrawCapturingDevice device;
        device.refuseVertexBuffers = c.refuseVertices;
        device.refuseIndexBuffers = c.refuseIndices;
        GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0, 0);
        LogCapture log;
        DynamicVBOChunkHandle handle;
        const GfxPrimitiveType topology =
            std::string(c.name) == "unknown topology" ? static_cast<GfxPrimitiveType>(9) : kPrimitiveTriangles;
        EXPECT_FALSE(vbo.GetChunk(c.stride, c.vertices, c.indices, topology, &handle)) << c.name;
        EXPECT_FALSE(vbo.GetLastChunkSucceeded());
        EXPECT_EQ(handle.vertexData, nullptr);
        EXPECT_EQ(handle.indexData, nullptr);
        // Counted before the release below, whose counts exceed the empty reservation and so must
        // not influence this check.
        EXPECT_EQ(log.Count() != 0, c.expectError) << c.name;
        // A producer that draws anyway draws nothing and unmaps nothing twice.
        vbo.ReleaseChunk(handle, c.vertices, c.indices);
        vbo.DrawChunk(handle, 1, 1, nullptr);
        EXPECT_TRUE(device.draws.empty()) << c.name;
        // Both write positions are back at 0, also when the vertices had room and only the indices
        // failed.
        EXPECT_EQ(vbo.GetVertexWriteOffset(), 0u);
        EXPECT_EQ(vbo.GetIndexWriteOffset(), 0u);
    }
}

// A range is given relative to its chunk and has to reach the device relative to the buffers. The
// chunk in front takes 60 vertex bytes and 6 index bytes, which makes both offsets differ from
// zero.
TEST_F(DynamicVBOTest, TwoRangesDrawWithTheChunksOffsetsAndDefaultStreamsCoverTheHighestVertex)
{
    DrawCapturingDevice device; // its construction sets the caps
    GetGraphicsCaps().defaultStreamChannelMask = (1u << 1) | (1u << 2); // normal and colour
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 1024, 1024);
    // Another chunk first, so that this one starts inside the buffers.
    {
        DynamicVBOChunkHandle before;
        ASSERT_TRUE(vbo.GetChunk(20, 3, 3, kPrimitiveTriangles, &before));
        vbo.ReleaseChunk(before, 3, 3);
    }
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(20, 8, 12, kPrimitiveTriangles, &handle));
    // The indices run from 0 to 3 throughout, so the second range reaches the vertices 4 to 7 of
    // the chunk through its base vertex alone.
    for (uint16_t i = 0; i < 12; ++i)
        handle.indexData[i] = i % 4;
    vbo.ReleaseChunk(handle, 8, 12);
    const DynamicVBO::ChunkRecord* record = vbo.GetChunkRecord(handle, false);
    ASSERT_EQ(record->vertexByteOffset, 60u);
    ASSERT_EQ(record->indexByteOffset, 20u) << "6 bytes of indices, aligned to the vertex stride";

    DynamicVBO::DrawRange ranges[2];
    ranges[0] = {20, 0, 4, 0, 6};
    ranges[1] = {20, 80, 4, 12, 6};
    // Position only in the chunk; the shader also reads normal, colour and
    // the first texture coordinate (which the device does not supply).
    vbo.DrawChunk(handle, 0x0F, 0x01, nullptr, ranges, 2);
    ASSERT_EQ(device.draws.size(), 1u);
    const DrawCapturingDevice::Draw& draw = device.draws[0];
    EXPECT_EQ(draw.indexBuffer, record->indexBuffer);
    ASSERT_EQ(draw.ranges.size(), 2u);
    // The chunk begins at vertex 60 / 20 = 3 and index byte 20. The second range adds 80 / 20 = 4
    // vertices and 12 index bytes, giving base vertex 7 and index byte 32.
    EXPECT_EQ(draw.ranges[0].firstIndexByte, 20u);
    EXPECT_EQ(draw.ranges[0].baseVertex, 3u);
    EXPECT_EQ(draw.ranges[1].firstIndexByte, 32u);
    EXPECT_EQ(draw.ranges[1].baseVertex, 7u);
    for (const DrawBuffersRange& range : draw.ranges)
    {
        EXPECT_EQ(range.indexCount, 6u);
        EXPECT_EQ(range.vertexCount, 4u);
        EXPECT_EQ(range.firstVertex, 0u);
        EXPECT_EQ(range.topology, kPrimitiveTriangles);
    }
    // The chunk's own stream, then the normal stream and the colour stream,
    // each for the 11 vertices that the second range reaches.
    ASSERT_EQ(draw.streams.size(), 3u);
    EXPECT_EQ(draw.streams[0].buffer, record->vertexBuffer);
    EXPECT_EQ(draw.streams[0].stride, 20u);
    // Default streams are indexed like the chunk's own stream, so they must cover the base vertex
    // as well: 7 + 4 = 11 vertices of 8 bytes, at least 88 bytes.
    for (size_t s = 1; s < 3; ++s)
    {
        EXPECT_EQ(draw.streams[s].stride, 8u);
        EXPECT_GE(draw.streams[s].buffer->GetBufferSize(), 11u * 8u);
    }
    uint32_t stride = 0;
    // Asking for one vertex returns the buffer already in use, so comparing pointers shows which
    // default stream was bound in each place.
    EXPECT_EQ(draw.streams[1].buffer, device.GetDefaultVertexBuffer(kDefaultVertexBufferNormalTangent, 1, stride));
    EXPECT_EQ(draw.streams[2].buffer, device.GetDefaultVertexBuffer(kDefaultVertexBufferColor, 1, stride));

    // Without ranges the whole chunk is one draw.
    vbo.DrawChunk(handle, 0x01, 0x01, nullptr);
    ASSERT_EQ(device.draws.size(), 2u);
    ASSERT_EQ(device.draws[1].ranges.size(), 1u);
    EXPECT_EQ(device.draws[1].ranges[0].indexCount, 12u);
    EXPECT_EQ(device.draws[1].ranges[0].baseVertex, 3u);
    EXPECT_EQ(device.draws[1].streams.size(), 1u);
}

// Without indices the place of a range goes into firstVertex and baseVertex stays 0. The chunk
// follows two vertices of 16 bytes, so its first vertex is 2.
TEST_F(DynamicVBOTest, NonIndexedRangesMoveTheirFirstVertexAndBadRangesDrawNothing)
{
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 1024, 1024);
    Emit(vbo, 16, 2);
    const DynamicVBOChunkHandle handle = Emit(vbo, 16, 6);
    // Seventy ranges exceed kStackDrawRanges, which is 62, so this draw takes the path that does
    // not build them on the stack. The highest start is vertex 3 and each range has two vertices,
    // so all lie inside the chunk of six.
    std::vector<DynamicVBO::DrawRange> ranges(70);
    for (size_t i = 0; i < ranges.size(); ++i)
        ranges[i] = {16, uint32_t(16 * (i % 4)), 2, 0, 0};
    // More ranges than the stack holds.
    vbo.DrawChunk(handle, 1, 1, nullptr, ranges.data(), int(ranges.size()));
    ASSERT_EQ(device.draws.size(), 1u);
    ASSERT_EQ(device.draws[0].ranges.size(), 70u);
    EXPECT_EQ(device.draws[0].indexBuffer, nullptr);
    EXPECT_EQ(device.draws[0].ranges[0].firstVertex, 2u);
    // Range 3 starts 48 bytes in, which is vertex 3 of the chunk and vertex 2 + 3 = 5 of the
    // buffer.
    EXPECT_EQ(device.draws[0].ranges[3].firstVertex, 5u);
    EXPECT_EQ(device.draws[0].ranges[3].baseVertex, 0u);

    struct Bad
    {
        DynamicVBO::DrawRange range;
        int count;
        const char* message;
    };
    // The first range starts at vertex 80 / 16 = 5 and would end at 7, one past the six vertices.
    // The second fails by its count alone. The last one fails on the range count before any range
    // matters.
    const Bad bad[] = {
        {{16, 80, 2, 0, 0}, 1, "DynamicVBO::DrawChunk: range 0 lies outside chunk 1"},
        {{16, 0, 7, 0, 0}, 1, "DynamicVBO::DrawChunk: range 0 lies outside chunk 1"},
        {{0, 0, 2, 0, 0}, 1, "DynamicVBO::DrawChunk: a draw of stride 0"},
        {{16, 0, 2, 0, 0}, -1, "DynamicVBO::DrawChunk: invalid draw ranges"},
    };
    for (const Bad& b : bad)
    {
        LogCapture log;
        vbo.DrawChunk(handle, 1, 1, nullptr, &b.range, b.count);
        EXPECT_EQ(log.Count(LogType_Error, b.message), 1u) << b.message;
    }
    // Still the one draw from above: a bad range drops its whole draw.
    EXPECT_EQ(device.draws.size(), 1u);
}

// Chunk a is released with fewer elements than it reserved. Its record must show the 3 and 3
// actually written, and taking chunk b afterwards must leave that record alone.
TEST_F(DynamicVBOTest, ModePerChunkGivesEveryChunkItsOwnBufferFromOffsetZero)
{
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeBufferPerChunk, 0, 0);
    DynamicVBOChunkHandle a;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &a));
    vbo.ReleaseChunk(a, 3, 3);
    DynamicVBOChunkHandle b;
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, &b));
    vbo.ReleaseChunk(b, 4, 6);
    const DynamicVBO::ChunkRecord* ra = vbo.GetChunkRecord(a, false);
    const DynamicVBO::ChunkRecord* rb = vbo.GetChunkRecord(b, false);
    EXPECT_NE(ra->vertexBuffer, rb->vertexBuffer);
    EXPECT_NE(ra->indexBuffer, rb->indexBuffer);
    EXPECT_EQ(rb->vertexByteOffset, 0u);
    EXPECT_EQ(rb->indexByteOffset, 0u);
    EXPECT_EQ(ra->vertexCount, 3u);
    EXPECT_EQ(ra->indexCount, 3u);
}

// The null device has no need of device buffers, so its own CPU implementation must not be swapped
// for the generic one.
TEST_F(DynamicVBOTest, TheNullDeviceKeepsItsCPUBuffer)
{
    GfxDeviceNull device;
    EXPECT_EQ(dynamic_cast<GenericDynamicVBO*>(&device.GetDynamicVBO()), nullptr);
}

// Drawing does not use a chunk up. The two chunks differ in length and fill byte, so a draw that
// picked the wrong record or storage would show in either.
TEST_F(DynamicVBOTest, TheNullDevicesChunksDrawAsOftenAsAskedWithinTheirFrame)
{
    GfxDeviceNull device;
    CPUDynamicVBO& vbo = static_cast<CPUDynamicVBO&>(device.GetDynamicVBO());
    // Turned on ahead of the draws, since the checks below read copies of what was drawn.
    vbo.SetKeepDrawnChunks(true);
    const DynamicVBOChunkHandle first = Emit(vbo, 8, 3, 0x11);
    const DynamicVBOChunkHandle second = Emit(vbo, 8, 2, 0x22);
    {
        LogCapture log;
        for (int round = 0; round < 3; ++round)
        {
            vbo.DrawChunk(first, 1, 1, nullptr);
            vbo.DrawChunk(second, 1, 1, nullptr);
        }
        EXPECT_EQ(log.Count(), 0u);
    }
    ASSERT_EQ(vbo.GetDrawnChunkCount(), 6u);
    // Draws alternate between the chunks, so even entries hold three vertices of 0x11 and odd ones
    // two of 0x22. Reading the last byte checks that the copy reaches the end of the chunk.
    for (size_t i = 0; i < 6; ++i)
    {
        const CPUDynamicVBO::DrawnChunk drawn = vbo.GetDrawnChunk(i);
        const uint32_t count = i % 2 == 0 ? 3u : 2u;
        ASSERT_EQ(drawn.vertexCount, count) << "draw " << i;
        ASSERT_EQ(drawn.vertices.size(), size_t(count) * 8);
        EXPECT_EQ(drawn.vertices[drawn.vertices.size() - 1], i % 2 == 0 ? 0x11 : 0x22) << "draw " << i;
    }

    // The next frame takes the storage back: the old handles draw nothing
    // and new chunks reuse the records.
    NextFrame(&vbo);
    // Without this the six earlier draws would hide whether the refused one was recorded.
    vbo.ClearDrawnChunks();
    {
        LogCapture log;
        vbo.DrawChunk(first, 1, 1, nullptr);
        const std::string refusal = "DynamicVBO::DrawChunk: chunk " + std::to_string(first.id) + " is not reserved";
        EXPECT_EQ(log.Count(LogType_Error, refusal), 1u);
    }
    EXPECT_EQ(vbo.GetDrawnChunkCount(), 0u);
    Emit(vbo, 8, 1);
    Emit(vbo, 8, 1);
    // Two chunks before the frame change and two after still need only two records.
    EXPECT_EQ(vbo.GetChunkRecordCount(), 2u);
}

// CreateOrReuse takes over the caller's reference to the old holder, whether it returns that
// holder or another. A caller therefore must go on with the result and not release the old pointer
// as well.
TEST_F(DynamicVBOTest, ASharedBufferIsReusedOnlyByItsSoleHolderAndOnlyWhenItFits)
{
    GfxBufferDesc base;
    base.size = 256;
    base.target = kGfxBufferTargetVertex;
    base.mode = kGfxBufferModeDynamic;
    base.stride = 16;
    struct Case
    {
        const char* name;
        size_t size;
        GfxBufferMode mode;
        bool allowLarger;
        bool reused;
    };
    // With a larger buffer allowed, 128 bytes fit into the 256 at hand but 512 do not. The mode
    // has to match in either case.
    const Case cases[] = {
        {"equal", 256, kGfxBufferModeDynamic, false, true},
        {"smaller, exact asked", 128, kGfxBufferModeDynamic, false, false},
        {"smaller, larger allowed", 128, kGfxBufferModeDynamic, true, true},
        {"bigger, larger allowed", 512, kGfxBufferModeDynamic, true, false},
        // Allowing a larger buffer still wants every other field equal.
        {"other mode, larger allowed", 128, kGfxBufferModeImmutable, true, false},
    };
    for (const Case& c : cases)
    {
        DrawCapturingDevice device;
        SharedGfxBuffer* first = SharedGfxBuffer::CreateOrReuse(device, nullptr, base, false);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->refCount.load(), 1u);
        EXPECT_EQ(first->label, kMemGeometry);
        GfxBufferDesc want = base;
        want.size = c.size;
        want.mode = c.mode;
        SharedGfxBuffer* second = SharedGfxBuffer::CreateOrReuse(device, first, want, c.allowLarger);
        ASSERT_NE(second, nullptr) << c.name;
        if (c.reused)
        {
            EXPECT_EQ(second, first) << c.name;
        }
        EXPECT_EQ(device.created.size(), c.reused ? 1u : 2u) << c.name;
        // One live buffer means that a replaced one was freed inside the call, since nobody else
        // held it.
        EXPECT_EQ(device.GetLiveBufferCount(), 1) << "the replaced buffer is deleted: " << c.name;
        if (!c.reused)
        {
            EXPECT_EQ(second->buffer->GetBufferSize(), c.size);
            EXPECT_EQ(second->buffer->GetDesc().mode, c.mode);
        }
        second->Release(device);
        EXPECT_EQ(device.GetLiveBufferCount(), 0) << c.name;
    }

    // A holder someone else also holds is left to them.
    DrawCapturingDevice device;
    SharedGfxBuffer* shared = SharedGfxBuffer::CreateOrReuse(device, nullptr, base, false);
    // With a count of 2 the buffer may still be used by the other holder, so it cannot be reused
    // even though the descriptions are equal. The call gives up one reference, which brings the
    // count back to 1.
    shared->AddRef();
    SharedGfxBuffer* mine = SharedGfxBuffer::CreateOrReuse(device, shared, base, false);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(shared->refCount.load(), 1u);
    EXPECT_EQ(device.GetLiveBufferCount(), 2);
    // A device without buffers gives no holder, and the old reference is gone.
    device.refuseVertexBuffers = true;
    LogCapture log;
    GfxBufferDesc bigger = base;
    bigger.size = 4096;
    // The request does not fit, so the old holder is let go before null comes back. After a
    // failure the caller holds nothing, and only the shared buffer is still alive.
    EXPECT_EQ(SharedGfxBuffer::CreateOrReuse(device, mine, bigger, true), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "SharedGfxBuffer: the device made no buffer"), 1u);
    // With no old holder and a default description there is nothing to return, and the live count
    // stays as it was.
    mine = SharedGfxBuffer::CreateOrReuse(device, nullptr, GfxBufferDesc(), false);
    EXPECT_EQ(mine, nullptr);
    EXPECT_EQ(device.GetLiveBufferCount(), 1);
    shared->Release(device);
    EXPECT_EQ(device.GetLiveBufferCount(), 0);
}

// Follows quads from immediate mode through the generic buffer to the device. The local device
// replaces the factory method, so its dynamic VBO is the generic one and not the CPU one.
TEST_F(DynamicVBOTest, ImmediateQuadsOfADeviceWithTheGenericBufferAreDrawnAsTriangles)
{
    struct GenericDevice : DrawCapturingDevice
    {
        DynamicVBO* CreateDynamicVBO() override { return CreateGenericDynamicVBO(*this); }
    } device;
    GpuProgram program;
    // Only the vertex slot is filled; the others stay null.
    GpuProgram* programs[kShaderTypeCount] = {};
    programs[kShaderVertex] = &program;
    const GpuProgramParameters* parameters[kShaderTypeCount] = {};
    device.SetShadersMainThread(programs, parameters, nullptr, nullptr);
    ASSERT_NE(dynamic_cast<GenericDynamicVBO*>(&device.GetDynamicVBO()), nullptr);

    device.ImmediateBegin(kPrimitiveQuads);
    // Nine vertices make two quads. The ninth belongs to no quad, so it appears in the vertex
    // count but in none of the 12 indices.
    for (int i = 0; i < 9; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
    ASSERT_EQ(device.draws.size(), 1u);
    const DrawCapturingDevice::Draw& draw = device.draws[0];
    ASSERT_NE(draw.indexBuffer, nullptr);
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(draw.ranges[0].indexCount, 12u);
    EXPECT_EQ(draw.ranges[0].vertexCount, 9u);
    // The immediate vertex holds every channel it is drawn with.
    ASSERT_EQ(draw.streams.size(), 1u);
    EXPECT_EQ(IndicesIn(draw.indexBuffer, draw.ranges[0].firstIndexByte, 12),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    const float third = [&] {
        float x;
        // Reads x of the third vertex, two strides into the buffer. That works because this is the
        // first chunk in it, and memcpy avoids reading a float through a byte pointer.
        std::memcpy(&x, GfxDeviceNull::GetBufferBytes(*draw.streams[0].buffer).data() + 2 * draw.streams[0].stride, 4);
        return x;
    }();
    EXPECT_EQ(third, 2.0f);
}

// The kind of a buffer is fixed in its constructor from the calling thread, so the VBO has to be
// built inside the thread and not captured from outside.
TEST_F(DynamicVBOTest, ABufferMadeOffTheMainThreadIssuesRenderThreadHandlesOfTheRenderFrame)
{
    DrawCapturingDevice device;
    std::thread renderThread([&] {
        GenericDynamicVBO vbo(device, GenericDynamicVBO::kModeRing, 0, 0);
        EXPECT_TRUE(vbo.IsCreatedOffMainThread());
        // Publishes render frame 71 and restarts the render-thread ids, so the results do not
        // depend on other tests.
        vbo.NewFrame(70);
        const DynamicVBOChunkHandle a = Emit(vbo, 8, 4);
        EXPECT_EQ(a.id, 0u);
        EXPECT_EQ(a.frameWord, DynamicVBOChunkHandle::kRenderThreadBit | 71u);
        // The main thread's frames do not end render-thread handles.
        DynamicVBO::AdvanceMainThreadFrame();
        EXPECT_TRUE(vbo.IsHandleValid(a));
        vbo.DrawChunk(a, 1, 1, nullptr);
        EXPECT_EQ(device.draws.size(), 1u);
        // The same id comes back in frame 72, and the old handle fails on its frame word alone.
        vbo.NewFrame(71);
        EXPECT_FALSE(vbo.IsHandleValid(a));
        const DynamicVBOChunkHandle b = Emit(vbo, 8, 4);
        EXPECT_EQ(b.id, 0u);
        EXPECT_EQ(b.frameWord, DynamicVBOChunkHandle::kRenderThreadBit | 72u);
    });
    // Joined before the device goes out of scope, as the thread works on it by reference.
    renderThread.join();
}

// Both kinds count from 0 and can reach the same frame number, so the top bit of the frame word is
// all that separates these two handles.
TEST_F(DynamicVBOTest, AHandleOfTheOtherKindIsNotValidEvenInAFrameOfTheSameNumber)
{
    DrawCapturingDevice device;
    GenericDynamicVBO mainVBO(device, GenericDynamicVBO::kModeRing, 0, 0);
    const DynamicVBOChunkHandle mainHandle = Emit(mainVBO, 8, 4);
    std::thread renderThread([&] {
        GenericDynamicVBO renderVBO(device, GenericDynamicVBO::kModeRing, 0, 0);
        // The render frame gets the main frame's number: only the kind differs.
        renderVBO.NewFrame(DynamicVBO::GetMainThreadFrame() - 1);
        const DynamicVBOChunkHandle renderHandle = Emit(renderVBO, 8, 4);
        EXPECT_EQ(renderHandle.frameWord & DynamicVBOChunkHandle::kFrameMask, mainHandle.frameWord);
        EXPECT_EQ(renderHandle.id, mainHandle.id);
        EXPECT_FALSE(renderVBO.IsHandleValid(mainHandle));
        EXPECT_FALSE(mainVBO.IsHandleValid(renderHandle));
        EXPECT_TRUE(renderVBO.IsHandleValid(renderHandle));
        LogCapture log;
        // Without the kind bit this would draw the render buffer's own chunk 0 in place of the one
        // the handle names.
        renderVBO.DrawChunk(mainHandle, 1, 1, nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "DynamicVBO::DrawChunk: chunk 0 is not one of this frame"), 1u);
    });
    renderThread.join();
    EXPECT_TRUE(mainVBO.IsHandleValid(mainHandle));
    // Neither chunk was drawn: the only draw attempted was refused.
    EXPECT_TRUE(device.draws.empty());
}

// DrawChunk takes two masks, what the shader reads and what the vertices hold. The difference has
// to come from default streams, so passing the requested mask twice would leave those channels
// unsupplied.
TEST_F(DynamicVBOTest, DrawersPassTheChannelsTheirChunkHolds)
{
    using namespace BatchingTest;
    Devices d;
    // A batch of position and uv drawn for a shader that also reads colour.
    MeshRecipe recipe;
    recipe.indices = {0, 1, 2, 3};
    SharedMeshData* mesh = MakeMesh(recipe);
    // The draw asks for 0x0D and the batch holds 0x09, so bit 2, the colour, is the one to be
    // filled in by the device.
    d.recording.BeginDynamicBatching(0x0Du, 0x09u, 20, nullptr, 100, 100, kPrimitiveTriangleStrip);
    d.recording.DynamicBatchMesh(Matrix4x4f::identity, mesh->vertices, 0, 4, mesh->indices.data(), 4);
    d.recording.EndDynamicBatching(0);
    // Immediate vertices hold position, normal, colour and four texture
    // coordinates whatever the draw reads.
    d.recording.ImmediateBegin(kPrimitiveTriangles, 0x05u);
    for (int i = 0; i < 3; ++i)
        d.recording.ImmediateVertex(float(i), 0, 0);
    d.recording.ImmediateEnd();
    // Released only after the batch has ended, so the mesh outlives the calls that use its
    // vertices and indices.
    mesh->ReleaseThreadSafe();

    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 2u);
    EXPECT_EQ(d.VBO().GetDrawnChunk(0).channelMask, 0x0Du);
    EXPECT_EQ(d.VBO().GetDrawnChunk(0).chunkChannelMask, 0x09u);
    EXPECT_EQ(d.VBO().GetDrawnChunk(1).channelMask, 0x05u);
    // Seven channels are held, the bits 0 to 6, although the draw reads just two of them.
    EXPECT_EQ(d.VBO().GetDrawnChunk(1).chunkChannelMask, 0x7Fu);
}

// Compares the divider with the built-in operators where a substitute for division is likeliest to
// be off by one: strides of 1, powers of two, odd values and the top of the 32-bit range.
TEST(StrideDividerTest, QuotientAndRemainderMatchDivisionForEveryKindOfStrideAndOffset)
{
    const uint32_t strides[] = {1, 2, 3, 7, 12, 20, 24, 36, 64, 100, 4095, 65537, 0x7FFFFFFFu, 0x80000000u,
                                0xFFFFFFFEu, 0xFFFFFFFFu};
    // A fixed seed keeps the random values the same on each run, so a failure can be repeated.
    std::mt19937 random(49);
    for (uint32_t stride : strides)
    {
        const StrideDivider divider(stride);
        std::vector<uint32_t> values = {0, 1, stride - 1, stride, 0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u};
        // Above this bound stride + 1 or stride * 2 - 1 can wrap. Below it, the last two values
        // are the largest multiple that fits 32 bits and its predecessor: for 20 these are
        // 4294967280 and 4294967279, whose quotients differ by one.
        if (stride < 0x80000000u)
        {
            values.push_back(stride + 1);
            values.push_back(stride * 2 - 1);
            values.push_back(0xFFFFFFFFu / stride * stride);
            values.push_back(0xFFFFFFFFu / stride * stride - 1);
        }
        for (int i = 0; i < 20000; ++i)
            values.push_back(random());
        for (uint32_t value : values)
        {
            ASSERT_EQ(divider.Quotient(value), value / stride) << value << " / " << stride;
            ASSERT_EQ(divider.Remainder(value), value % stride) << value << " % " << stride;
        }
    }
    // A divider follows Set.
    StrideDivider divider;
    EXPECT_EQ(divider.GetDivisor(), 1u);
    divider.Set(24);
    EXPECT_EQ(divider.Quotient(1000), 41u);
    EXPECT_EQ(divider.Remainder(1000), 16u);
}
