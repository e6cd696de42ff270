/*
 * Tests the batching of render nodes and the geometry jobs beneath it by drawing into null
 * devices, then reading back buffer bytes, drawn chunks, counters and the recorded call log. The
 * geometry-job tests schedule work on a device directly; others hand arrays of nodes and draw
 * entries to BatchRenderNodes or DynamicBatchRenderNodes through a recording device. Where a test
 * sets CountOwnDraw as the callback, nodes drawn outside a batch show up in a global counter. Jobs
 * write on worker threads, so their output is compared after a fence, a chunk finish or a frame
 * end.
 */
#include "Runtime/GfxDevice/RenderNodeBatching.h"

#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/Internal/BatchingTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace BatchingTest;

namespace
{
typedef std::vector<uint16_t> Indices;

// Every test runs with real worker threads.
class RenderNodeBatchingTest : public testing::Test
{
protected:
    RenderNodeBatchingTest() { InitializeJobSystem(3); }
    ~RenderNodeBatchingTest() override
    {
        // The fixture holds one reference to each mesh and gives it back here, while the job
        // system still exists.
        for (SharedMeshData* mesh : m_Meshes)
            mesh->ReleaseThreadSafe();
        DestroyJobSystem();
    }

    // Builds a mesh and keeps it in m_Meshes, so the pointer stays valid for the whole test and
    // the caller must not release it. With the fixture's reference alone left, GetRefCount() is 1.
    SharedMeshData* Mesh(const MeshRecipe& recipe)
    {
        m_Meshes.push_back(MakeMesh(recipe));
        return m_Meshes.back();
    }

    std::vector<SharedMeshData*> m_Meshes;
};

// Counts the nodes drawn by their own callback instead of in a batch. The callback gets no user
// pointer, so the count has to be global; it carries over between calls and tests until it is set
// back to 0.
int g_OwnDraws = 0;
void CountOwnDraw(GfxDevice&, const RenderNode&, int)
{
    ++g_OwnDraws;
}

// Counts log lines that begin with the prefix. A bare call name matches any arguments, while a
// prefix that includes the closing bracket pins them down. A line shorter than the prefix compares
// unequal and is not counted.
size_t CountLines(const GfxDeviceRecording& recording, const std::string& prefix)
{
    size_t count = 0;
    for (const std::string& line : recording.GetLog())
        if (line.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

// ---- Geometry jobs ---------------------------------------------------------------

struct StrideJobs
{
    std::atomic<int> jobsRun{0};
    std::atomic<int> completions{0};
    // Starts at -1 so that a completion that did not run can be told from one that ran before any
    // job, which would store 0.
    std::atomic<int> jobsSeenByCompletion{-1};
};

// Each job finds its own instruction by index in the array passed as userData, then fills its
// slice with values that name the job: bytes 0x10 and indices 100, 101 for job 0, bytes 0x11 and
// indices 200, 201, 202 for job 1. A slice written by the wrong job or at the wrong place
// therefore shows.
void WriteJobBytes(void* userData, uint32_t index)
{
    DynamicVBOGeometryJobInstruction& job = static_cast<DynamicVBOGeometryJobInstruction*>(userData)[index];
    StrideJobs& state = *static_cast<StrideJobs*>(job.userData);
    std::memset(job.vertices, int(0x10 + index), size_t(job.vertexCount) * job.stride);
    for (uint32_t i = 0; i < job.indexCount; ++i)
        job.indices[i] = static_cast<uint16_t>(100 * (index + 1) + i);
    state.jobsRun.fetch_add(1);
}

// Receives the same instruction array as the jobs and reaches the counters through element 0, so
// all jobs of one call must share one StrideJobs. It copies jobsRun as it stands now; a completion
// that ran too early would store fewer than the number of jobs.
void CountCompletion(void* userData)
{
    StrideJobs& state = *static_cast<StrideJobs*>(static_cast<DynamicVBOGeometryJobInstruction*>(userData)[0].userData);
    state.jobsSeenByCompletion.store(state.jobsRun.load());
    state.completions.fetch_add(1);
}

// Two jobs with strides of 12 and 16 bytes share one chunk whose stride is 48, so each job's start
// is a whole number of vertices in its own stride and in the chunk's. The loop covers both ways a
// chunk is released: by the device, and by a job.
TEST_F(RenderNodeBatchingTest, DynamicVBOJobsShareOneChunkOfTheLeastCommonStride)
{
    EXPECT_EQ(LeastCommonStride(12, 16), 48u);
    EXPECT_EQ(LeastCommonStride(20, 20), 20u);
    for (bool graphicsJobs : {false, true})
    {
        GraphicsJobsNullDevice threadedRelease;
        GfxDeviceNull direct;
        GfxDevice& device = graphicsJobs ? static_cast<GfxDevice&>(threadedRelease) : direct;
        CPUDynamicVBO& vbo = static_cast<CPUDynamicVBO&>(device.GetDynamicVBO());
        // Keeps a copy of what is drawn, which GetDrawnChunk reads after the draw.
        vbo.SetKeepDrawnChunks(true);
        StrideJobs state;
        DynamicVBOGeometryJobInstruction jobs[2];
        jobs[0].vertexCount = 3;
        jobs[0].stride = 12;
        jobs[0].indexCount = 2;
        jobs[1].vertexCount = 2;
        jobs[1].stride = 16;
        jobs[1].indexCount = 3;
        jobs[0].userData = jobs[1].userData = &state;
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(WriteJobBytes, CountCompletion, jobs, 2, kPrimitiveTriangles, &chunk);
        ASSERT_TRUE(chunk.IsValid());
        // 36 bytes, then the second job from 48 (a multiple of 16) to 80: two
        // 48-byte vertices.
        EXPECT_EQ(static_cast<uint8_t*>(jobs[0].vertices), chunk.vertexData);
        EXPECT_EQ(static_cast<uint8_t*>(jobs[1].vertices) - static_cast<uint8_t*>(jobs[0].vertices), 48);
        // Indices are packed without a gap: job 0 has 2, so job 1 starts at element 2.
        EXPECT_EQ(jobs[1].indices - jobs[0].indices, 2);
        DynamicVBO::DrawRange range;
        range.stride = 48;
        range.indexCount = 5;
        range.vertexCount = 2;
        if (!graphicsJobs)
        {
            // Drawn while its jobs may still write it: refused. (With
            // graphics jobs a job releases the chunk whenever it is done.)
            LogCapture log;
            vbo.DrawChunk(chunk, 1, 1, nullptr, &range, 1);
            EXPECT_EQ(vbo.GetDrawnChunkCount(), 0u);
            EXPECT_TRUE(log.Contains(LogType_Error, "is drawn before it is released"));
        }
        // Waits for the pending chunk's jobs and leaves it released in both modes, so the counters
        // below can be compared at once and the draw that follows is accepted.
        device.FinishPendingDynamicChunk();
        EXPECT_EQ(device.GetGeometryChunksReserved(), 1u);
        EXPECT_EQ(device.GetGeometryChunksReleased(), 1u);
        vbo.DrawChunk(chunk, 1, 1, nullptr, &range, 1);
        device.EndGeometryJobFrame();

        EXPECT_EQ(state.completions.load(), 1);
        // Both jobs had run when the completion looked, so the completion comes after the last job
        // and not merely after the first.
        EXPECT_EQ(state.jobsSeenByCompletion.load(), 2);
        EXPECT_EQ(device.GetGeometryChunksReleased(), 1u) << "a finished chunk is not released again";
        EXPECT_EQ(vbo.GetOutstandingChunkCount(), 0);
        ASSERT_EQ(vbo.GetDrawnChunkCount(), 1u);
        const CPUDynamicVBO::DrawnChunk drawn = vbo.GetDrawnChunk(0);
        EXPECT_EQ(drawn.stride, 48u);
        EXPECT_EQ(drawn.vertexCount, 2u);
        // The indices come back just as the jobs wrote them: nothing adds a vertex offset on the
        // way.
        EXPECT_EQ(Indices(drawn.indices.begin(), drawn.indices.end()), (Indices{100, 101, 200, 201, 202}));
        // Byte 35 is the last of job 0 (3 vertices of 12 bytes) and byte 48 the first of job 1.
        // Bytes 36 to 47 are the gap between them, which neither job writes.
        EXPECT_EQ(drawn.vertices[35], 0x10);
        EXPECT_EQ(drawn.vertices[48], 0x11);
    }
}

// Covers the two ways a buffer job is finished: job 0 by putting its fence, job 1 by the end of
// the frame. The jobs are scheduled through the recording device but run on the null device inside
// it.
TEST_F(RenderNodeBatchingTest, BufferJobsAreFinishedByTheirFenceOnceAndByTheFrameEnd)
{
    GfxDeviceNull null;
    GfxDeviceRecording device(null);
    GfxBufferDesc desc;
    desc.size = 64;
    GfxBuffer* vertices = device.CreateBuffer(desc);
    desc.target = kGfxBufferTargetIndex;
    GfxBuffer* indices = device.CreateBuffer(desc);

    GeometryJobOutput outputs[2];
    GeometryJobInstruction jobs[2];
    for (int i = 0; i < 2; ++i)
    {
        jobs[i].fence = device.CreateGeometryJobFence();
        jobs[i].output = &outputs[i];
        jobs[i].vertexBuffer = vertices;
        // The jobs get neighbouring slices: vertex bytes 0 to 31 and 32 to 63, index bytes 0 to 15
        // and 16 to 31. The second half of the 64-byte index buffer belongs to no job, which is
        // why the index check below stops at 32.
        jobs[i].vertexOffset = 32 * i;
        jobs[i].vertexSize = 32;
        jobs[i].indexBuffer = indices;
        jobs[i].indexOffset = 16 * i;
        jobs[i].indexSize = 16;
    }
    // Fences live on the inner device that runs the jobs.
    jobs[0].fence = null.CreateGeometryJobFence();
    jobs[1].fence = null.CreateGeometryJobFence();
    // The job receives a pointer to its GeometryJobOutput. The test leaves the pointers and sizes
    // in it unset; the device fills them from the buffer, offset and size of the instruction
    // before the job uses them.
    device.ScheduleGeometryJobs(
        [](void* data) {
            GeometryJobOutput& out = *static_cast<GeometryJobOutput*>(data);
            std::memset(out.vertices, 0x5A, out.vertexSize);
            std::memset(out.indices, 0xA5, out.indexSize);
        },
        jobs, 2);
    device.PutGeometryJobFence(jobs[0].fence);
    EXPECT_FALSE(null.IsGeometryJobFenceLive(jobs[0].fence));
    device.PutGeometryJobFence(jobs[0].fence); // already released: nothing
    // The fence of job 1 was not put by the test, so the frame end has to wait for that job and
    // retire the fence. After this call the buffer bytes can be read.
    device.EndGeometryJobFrame();
    EXPECT_FALSE(null.IsGeometryJobFenceLive(jobs[1].fence));

    const dynamic_array<uint8_t>& vertexBytes = GfxDeviceNull::GetBufferBytes(*vertices);
    const dynamic_array<uint8_t>& indexBytes = GfxDeviceNull::GetBufferBytes(*indices);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_EQ(vertexBytes[i], 0x5A) << i;
    for (size_t i = 0; i < 32; ++i)
        ASSERT_EQ(indexBytes[i], 0xA5) << i;
    EXPECT_EQ(CountLines(device, "EndBufferWrite"), 0u) << "the inner device unmaps its own buffers";
    device.DeleteBuffer(vertices);
    device.DeleteBuffer(indices);
}

// Destroys a device straight after scheduling a buffer job and a dynamic chunk. The jobs write
// into this loop's local variables and the device's buffers, so the destructor must not return
// before they are done.
TEST_F(RenderNodeBatchingTest, ADeviceDestroyedWithJobsInFlightWaitsForThemAndUnmapsItsBuffers)
{
    std::atomic<int> written{0};
    for (bool graphicsJobs : {false, true})
    {
        std::unique_ptr<GfxDeviceNull> device(graphicsJobs ? new GraphicsJobsNullDevice() : new GfxDeviceNull());
        GfxBufferDesc desc;
        desc.size = 4096;
        GfxBuffer* buffer = device->CreateBuffer(desc);
        struct Job
        {
            // The callback casts the output pointer it is given back to Job, which works because
            // output sits at offset 0. A member placed ahead of it would break the cast.
            GeometryJobOutput output; // first, as the job receives it
            std::atomic<int>* written;
        } job{GeometryJobOutput(), &written};
        GeometryJobInstruction instruction;
        instruction.fence = device->CreateGeometryJobFence();
        instruction.output = &job.output;
        instruction.vertexBuffer = buffer;
        instruction.vertexSize = 4096;
        device->ScheduleGeometryJobs(
            [](void* data) {
                Job& j = *static_cast<Job*>(data);
                std::memset(j.output.vertices, 1, j.output.vertexSize);
                j.written->fetch_add(1);
            },
            &instruction, 1);
        StrideJobs state;
        DynamicVBOGeometryJobInstruction jobs[1];
        jobs[0].vertexCount = 100;
        jobs[0].stride = 32;
        jobs[0].indexCount = 300;
        jobs[0].userData = &state;
        DynamicVBOChunkHandle chunk;
        device->ScheduleDynamicVBOGeometryJobs(WriteJobBytes, CountCompletion, jobs, 1, kPrimitiveTriangles, &chunk);
        device.reset();
        EXPECT_EQ(state.completions.load(), 1);
        EXPECT_EQ(state.jobsRun.load(), 1);
    }
    // One buffer job in each of the two passes, each run exactly once.
    EXPECT_EQ(written.load(), 2);
}

// ---- Render-node batching -------------------------------------------------------

TEST_F(RenderNodeBatchingTest, CanDynamicBatchMeshKeepsToTheVertexAndAttributeLimits)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t mask;
        bool expected;
    } cases[] = {
        {300, 0x07u, true},   // 900 attributes
        {300, 0x0Fu, false},  // 1,200 attributes
        {301, 0x01u, false},  // too many vertices
        {225, 0x0Fu, true},
    };
    for (const Case& c : cases)
    {
        MeshRecipe recipe;
        recipe.vertexCount = c.vertices;
        SharedMeshData* mesh = Mesh(recipe);
        EXPECT_EQ(CanDynamicBatchMesh(*mesh, c.mask, c.vertices), c.expected) << c.vertices << " " << c.mask;
    }
    MeshRecipe recipe;
    // Four vertices with one channel are well inside both limits, so the refusal below comes from
    // the missing CPU copy of the vertices, which batching has to read.
    SharedMeshData* noCopy = Mesh(recipe);
    noCopy->vertexBytes.clear();
    noCopy->vertices.streams[0] = nullptr;
    EXPECT_FALSE(CanDynamicBatchMesh(*noCopy, 0x01u, 4));
}

// Expected batch of n strip nodes of 4 vertices and indices 0..3 each,
// worked out by hand: node k adds (4k - 1, 4k) to join, then its four.
Indices ExpectedStripBatch(int n)
{
    Indices out;
    for (int k = 0; k < n; ++k)
    {
        // For n = 2 the result is 0 1 2 3, 3 4, 4 5 6 7. The repeated indices make triangles
        // without area, so the strips join without drawing anything between them. A full chunk of
        // 88 nodes has 88 x 4 + 87 x 2 = 526 indices.
        if (k > 0)
        {
            out.push_back(uint16_t(4 * k - 1));
            out.push_back(uint16_t(4 * k));
        }
        for (int i = 0; i < 4; ++i)
            out.push_back(uint16_t(4 * k + i));
    }
    return out;
}

// 200 nodes split into chunks of 88, 88 and 24. Each chunk of 88 takes two jobs, of 64 and 24
// nodes, and the last takes one, which gives the two kinds of schedule line counted below.
TEST_F(RenderNodeBatchingTest, SmallStripNodesAreBatchedInChunksOf88WithJobsOf64)
{
  for (bool graphicsJobs : {false, true})
  {
    SCOPED_TRACE(graphicsJobs ? "chunks released by a job" : "chunks released by the device");
    Devices d(graphicsJobs);
    MeshRecipe recipe;
    recipe.indices = {0, 1, 2, 3};
    SharedMeshData* mesh = Mesh(recipe);
    const int n = 200;
    std::vector<RenderNode> nodes(n);
    std::vector<RenderNodeDrawEntry> entries(n);
    for (int k = 0; k < n; ++k)
    {
        nodes[k].meshData = mesh;
        // Each node gets its own offset in x, so a vertex in a chunk tells which node it came
        // from.
        nodes[k].worldMatrix = Translation(float(k), 0, 0);
        nodes[k].drawCallback = CountOwnDraw;
        entries[k].nodeIndex = k;
    }
    g_OwnDraws = 0;
    BatchRenderNodes(d.recording, nodes.data(), entries.data(), n, 0x09u, true);
    d.recording.EndGeometryJobFrame();

    EXPECT_EQ(g_OwnDraws, 0);
    EXPECT_EQ(mesh->GetRefCount(), 1) << "every retained mesh was let go";
    EXPECT_EQ(CountLines(d.recording, "ScheduleDynamicVBOGeometryJobs(2, 1)"), 2u); // 64 + 24 nodes
    EXPECT_EQ(CountLines(d.recording, "ScheduleDynamicVBOGeometryJobs(1, 1)"), 1u); // the last 24
    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 3u);
    const int sizes[3] = {88, 88, 24};
    int first = 0;
    for (int c = 0; c < 3; ++c)
    {
        const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(c);
        EXPECT_EQ(chunk.stride, 20u);
        ASSERT_EQ(chunk.vertexCount, uint32_t(4 * sizes[c]));
        EXPECT_EQ(Indices(chunk.indices.begin(), chunk.indices.end()), ExpectedStripBatch(sizes[c])) << "chunk " << c;
        for (int k = 0; k < sizes[c]; ++k)
            for (uint32_t v = 0; v < 4; ++v)
            {
                // The source vertex v has x = v, so the batched x is v plus the node's number over
                // the whole run; first adds the nodes of earlier chunks. In the second chunk, node
                // 0 and vertex 2 give 2 + 88 = 90. The float at byte 16, the last of the 20, is
                // copied without the world matrix.
                EXPECT_FLOAT_EQ(FloatAt(chunk, 4 * k + v, 0), float(v) + float(first + k));
                EXPECT_FLOAT_EQ(FloatAt(chunk, 4 * k + v, 16), -float(v));
            }
        ASSERT_EQ(chunk.ranges.size(), 1u);
        // One range covers the whole chunk, so each chunk costs one draw call and 200 nodes cost
        // three.
        EXPECT_EQ(chunk.ranges[0].indexCount, chunk.indexCount);
        first += sizes[c];
    }
    EXPECT_EQ(d.null.GetFrameStatsRecord().GetDrawStats().drawCalls, 3u);
    const std::vector<std::string>& log = d.recording.GetLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "SetBatchingScope(2)");
    EXPECT_EQ(log.back(), "EndGeometryJobFrame()");
    // Three chunks were reserved and each is released once, whether the device or a job does it.
    EXPECT_EQ(d.null.GetGeometryChunksReleased(), 3u);
    EXPECT_EQ(d.VBO().GetOutstandingChunkCount(), 0);
  }
}

// A CPU buffer that counts the draws of chunks not yet released when they
// are drawn: on a device that maps its buffers those draws would race the
// jobs still writing the chunk, or read it before its counts are final.
class ReleaseCheckingVBO : public CPUDynamicVBO
{
public:
    explicit ReleaseCheckingVBO(GfxDevice& device) : CPUDynamicVBO(device) {}
    // The id is noted before the base class releases the chunk, so a draw that follows the release
    // finds it. With graphics jobs a job may make this call, hence the lock; it is dropped before
    // the base call so that it is not held during that work.
    void ReleaseChunk(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Released.push_back(handle.id);
        }
        CPUDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
    }
    // The check runs before the base class sees the draw. A draw of an open chunk is counted and
    // still passed on, so the base class can log its own error too.
    void DrawChunk(const DynamicVBOChunkHandle& handle, uint32_t channelMask, uint32_t chunkChannels,
                   VertexDeclaration* declaration, const DrawRange* ranges, int rangeCount) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (std::find(m_Released.begin(), m_Released.end(), handle.id) == m_Released.end())
                ++drawsOfOpenChunks;
            ++draws;
        }
        CPUDynamicVBO::DrawChunk(handle, channelMask, chunkChannels, declaration, ranges, rangeCount);
    }

    int draws = 0;
    int drawsOfOpenChunks = 0;

private:
    std::mutex m_Lock;
    std::vector<uint32_t> m_Released;
};

// Puts the checking buffer into either kind of null device. The test's static_cast to
// ReleaseCheckingVBO holds because this override makes the buffer.
template<class Base>
class ReleaseCheckingDevice : public Base
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new ReleaseCheckingVBO(*this); }
};

TEST_F(RenderNodeBatchingTest, DynamicBatchesAreDrawnOnlyFromFinishedChunks)
{
    for (bool graphicsJobs : {false, true})
    {
        SCOPED_TRACE(graphicsJobs ? "chunks released by a job" : "chunks released by the device");
        std::unique_ptr<GfxDeviceNull> null;
        if (graphicsJobs)
            null.reset(new ReleaseCheckingDevice<GraphicsJobsNullDevice>());
        else
            null.reset(new ReleaseCheckingDevice<GfxDeviceNull>());
        GfxDeviceRecording recording(*null);
        ReleaseCheckingVBO& vbo = static_cast<ReleaseCheckingVBO&>(null->GetDynamicVBO());
        vbo.SetKeepDrawnChunks(true);
        MeshRecipe recipe;
        recipe.indices = {0, 1, 2, 3};
        SharedMeshData* mesh = Mesh(recipe);
        const int n = 100; // two batches: 88 nodes, then 12
        std::vector<RenderNode> nodes(n);
        std::vector<RenderNodeDrawEntry> entries(n);
        for (int k = 0; k < n; ++k)
        {
            nodes[k].meshData = mesh;
            nodes[k].worldMatrix = Translation(float(k), 0, 0);
            entries[k].nodeIndex = k;
        }
        LogCapture log;
        // The checks that follow run before EndGeometryJobFrame on purpose: a chunk that stayed
        // open until the frame end would otherwise pass unnoticed.
        BatchRenderNodes(recording, nodes.data(), entries.data(), n, 0x09u, true);

        EXPECT_EQ(vbo.draws, 2);
        EXPECT_EQ(vbo.drawsOfOpenChunks, 0);
        // Nothing is left open for the frame's end to release.
        EXPECT_EQ(null->GetGeometryChunksReleased(), null->GetGeometryChunksReserved());
        EXPECT_EQ(vbo.GetOutstandingChunkCount(), 0);
        // Each draw comes after its chunk was finished.
        const std::vector<std::string>& lines = recording.GetLog();
        // Holds the latest schedule or finish line. A finish from the first batch cannot cover the
        // second, because the second schedule replaces it; the order must be schedule, finish,
        // draw for each batch.
        std::string lastChunkStep;
        for (const std::string& line : lines)
        {
            if (line.rfind("ScheduleDynamicVBOGeometryJobs", 0) == 0 || line.rfind("FinishPendingDynamicChunk", 0) == 0)
                lastChunkStep = line;
            if (line.rfind("DynamicVBO::DrawChunk", 0) == 0)
            {
                EXPECT_EQ(lastChunkStep, "FinishPendingDynamicChunk()");
            }
        }
        // What was drawn is what the jobs wrote: the second batch starts at
        // node 88.
        ASSERT_EQ(vbo.GetDrawnChunkCount(), 2u);
        const CPUDynamicVBO::DrawnChunk second = vbo.GetDrawnChunk(1);
        ASSERT_EQ(second.vertexCount, 4u * 12u);
        EXPECT_FLOAT_EQ(FloatAt(second, 0, 0), 88.0f);
        // Vertex 47 is 11 x 4 + 3, the last vertex of the batch's twelfth node, which is node 99:
        // x is 3 + 99.
        EXPECT_FLOAT_EQ(FloatAt(second, 47, 0), 3.0f + 99.0f);
        recording.EndGeometryJobFrame();
        // The capture has been open since before the batching call, so drawing, releasing and
        // ending the frame must all pass without a message.
        EXPECT_EQ(log.Count(), 0u);
    }
}

// What a batch of strips must hold, worked out from the strips themselves:
// each strip after the first is joined by its predecessor's last index and
// its own first, odd strips are padded with their last index.
Indices ExpectedStrips(const std::vector<Indices>& strips, uint32_t verticesPerStrip)
{
    Indices out;
    for (size_t k = 0; k < strips.size(); ++k)
    {
        // Strip k's vertices follow those of the k strips before it. The joining index from the
        // previous strip uses that strip's own offset, one verticesPerStrip less.
        const uint16_t delta = uint16_t(k * verticesPerStrip);
        if (k > 0)
        {
            out.push_back(uint16_t(strips[k - 1].back() + delta - verticesPerStrip));
            out.push_back(uint16_t(strips[k].front() + delta));
        }
        for (uint16_t index : strips[k])
            out.push_back(uint16_t(index + delta));
        // Two strips 0 1 2 of three vertices give 0 1 2 2, 2 3, 3 4 5 5. The padding keeps the
        // count even, so the next strip starts at an even position and its triangles keep their
        // winding.
        if (strips[k].size() % 2 == 1)
            out.push_back(uint16_t(strips[k].back() + delta));
    }
    return out;
}

// Each case sits just past a limit. 65,535 / 300 allows 218 nodes, drawn as 88 + 88 + 42, and
// leaves the 219th alone. Ten nodes of 2,999 indices make 29,990 and an eleventh would pass
// 32,000. A strip node counts 3,996 + 3, so eight make 31,992 and the ninth is left over.
TEST_F(RenderNodeBatchingTest, RunsAndBatchesStopAtTheVertexAndIndexLimits)
{
    struct Case
    {
        const char* name;
        uint32_t vertices, indices;
        GfxPrimitiveType topology;
        int nodes;
        bool direct; // DynamicBatchRenderNodes without the run's own cut
        int batches, ownDraws;
    } cases[] = {
        {"0xFFFF vertices a run: 218 nodes in chunks of 88", 300, 3, kPrimitiveTriangles, 219, false, 3, 1},
        {"32,000 indices a run", 4, 2999, kPrimitiveTriangles, 11, false, 1, 1},
        {"32,000 strip indices a run, 3 more a node", 4, 3996, kPrimitiveTriangleStrip, 9, false, 1, 1},
        {"a batch is drawn before it reaches 32,000 indices", 4, 2999, kPrimitiveTriangles, 12, true, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Devices d;
        MeshRecipe recipe;
        recipe.vertexCount = c.vertices;
        recipe.topology = c.topology;
        for (uint32_t i = 0; i < c.indices; ++i)
            recipe.indices.push_back(uint16_t(i % c.vertices));
        SharedMeshData* mesh = Mesh(recipe);
        std::vector<RenderNode> nodes(c.nodes);
        std::vector<RenderNodeDrawEntry> entries(c.nodes);
        for (int k = 0; k < c.nodes; ++k)
        {
            nodes[k].meshData = mesh;
            nodes[k].drawCallback = CountOwnDraw;
            entries[k].nodeIndex = k;
        }
        g_OwnDraws = 0;
        // The direct call skips the cut into runs, so the batch's own limit is what splits twelve
        // nodes: ten of them make 29,990 indices, and the other two go into a second batch.
        if (c.direct)
            DynamicBatchRenderNodes(d.recording, nodes.data(), entries.data(), c.nodes, 0x09u, c.topology);
        else
            BatchRenderNodes(d.recording, nodes.data(), entries.data(), c.nodes, 0x09u, true);
        d.recording.EndGeometryJobFrame();
        EXPECT_EQ(g_OwnDraws, c.ownDraws);
        ASSERT_EQ(d.VBO().GetDrawnChunkCount(), size_t(c.batches));
        uint32_t vertices = 0;
        for (int b = 0; b < c.batches; ++b)
        {
            const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(b);
            EXPECT_LE(chunk.vertexCount, kDynamicBatchMaxVertices);
            EXPECT_LT(chunk.indexCount, kDynamicBatchMaxIndices);
            vertices += chunk.vertexCount;
        }
        // No node is lost or drawn twice: the chunks hold the vertices of exactly those nodes that
        // did not draw themselves.
        EXPECT_EQ(vertices, (c.nodes - c.ownDraws) * c.vertices);
        if (c.topology == kPrimitiveTriangleStrip)
        {
            // Eight strips over several jobs (the per-job budget is about
            // 10,666 indices with three workers).
            const CPUDynamicVBO::DrawnChunk chunk = d.VBO().GetDrawnChunk(0);
            const std::vector<Indices> strips(8, recipe.indices);
            // The strips have an even length and need no padding, so the batch holds 8 x 3,996 + 7
            // x 2 = 31,982 indices. Comparing inside EXPECT_TRUE keeps a failure from printing
            // both lists.
            EXPECT_TRUE(Indices(chunk.indices.begin(), chunk.indices.end()) == ExpectedStrips(strips, 4));
        }
    }
}

// Six quad indices hold one whole quad; the two left over are dropped. The quad 0 1 2 3 becomes
// triangles 0 1 2 and 0 2 3, and the second node repeats them with 4 added.
TEST_F(RenderNodeBatchingTest, OddStripsArePaddedAndQuadsExpandedAcrossNodes)
{
    Devices d;
    MeshRecipe strip;
    strip.vertexCount = 3;
    strip.indices = {0, 1, 2};
    MeshRecipe quads;
    quads.vertexCount = 4;
    quads.indices = {0, 1, 2, 3, 0, 1};
    quads.topology = kPrimitiveQuads;
    SharedMeshData* stripMesh = Mesh(strip);
    SharedMeshData* quadMesh = Mesh(quads);
    RenderNode nodes[4];
    for (int k = 0; k < 4; ++k)
        nodes[k].meshData = k < 2 ? stripMesh : quadMesh;
    const RenderNodeDrawEntry stripEntries[2] = {{0, 0}, {1, 0}};
    const RenderNodeDrawEntry quadEntries[2] = {{2, 0}, {3, 0}};
    BatchRenderNodes(d.recording, nodes, stripEntries, 2, 0x09u, true);
    BatchRenderNodes(d.recording, nodes, quadEntries, 2, 0x09u, true);
    d.recording.EndGeometryJobFrame();
    ASSERT_EQ(d.VBO().GetDrawnChunkCount(), 2u);
    const CPUDynamicVBO::DrawnChunk stripChunk = d.VBO().GetDrawnChunk(0);
    EXPECT_EQ(Indices(stripChunk.indices.begin(), stripChunk.indices.end()), (Indices{0, 1, 2, 2, 2, 3, 3, 4, 5, 5}));
    const CPUDynamicVBO::DrawnChunk quadChunk = d.VBO().GetDrawnChunk(1);
    EXPECT_EQ(quadChunk.topology, kPrimitiveTriangles);
    EXPECT_EQ(Indices(quadChunk.indices.begin(), quadChunk.indices.end()),
              (Indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

// Node 1 has one vertex too many and node 3 is excluded by its flag. Nodes 0 and 2 could batch,
// but node 1 stands between them, so no run reaches two nodes and all four draw themselves.
TEST_F(RenderNodeBatchingTest, NodesThatCannotBatchAreDrawnOneByOne)
{
    Devices d;
    MeshRecipe small;
    small.indices = {0, 1, 2, 3};
    MeshRecipe big = small;
    big.vertexCount = 301;
    SharedMeshData* smallMesh = Mesh(small);
    SharedMeshData* bigMesh = Mesh(big);
    RenderNode nodes[4];
    for (RenderNode& node : nodes)
    {
        node.meshData = smallMesh;
        node.drawCallback = CountOwnDraw;
    }
    nodes[1].meshData = bigMesh;
    nodes[3].batchFlags = kRenderNodeExcludeFromBatching;
    const RenderNodeDrawEntry entries[4] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    g_OwnDraws = 0;
    BatchRenderNodes(d.recording, nodes, entries, 4, 0x09u, true);
    EXPECT_EQ(g_OwnDraws, 4);
    EXPECT_EQ(CountLines(d.recording, "ScheduleDynamicVBOGeometryJobs"), 0u);
    // A direct call with nodes whose batch vertices differ in size is
    // refused: their slices of the chunk would not fit.
    MeshRecipe withNormals = small;
    // Normals add 12 bytes to the batch vertex once the mask asks for them, hence 0x0B here
    // instead of 0x09. The entry 1 in the error is the position in the entries array, not the node
    // number 2.
    withNormals.normals = true;
    nodes[2].meshData = Mesh(withNormals);
    {
        LogCapture log;
        const RenderNodeDrawEntry mixed[2] = {{0, 0}, {2, 0}};
        DynamicBatchRenderNodes(d.recording, nodes, mixed, 2, 0x0Bu, kPrimitiveTriangleStrip);
        EXPECT_TRUE(log.Contains(LogType_Error, "entry 1 has 32-byte batch vertices, the batch 20"));
        EXPECT_EQ(d.VBO().GetDrawnChunkCount(), 0u);
    }
    nodes[2].meshData = smallMesh;
    // Two batchable nodes with dynamic batching off are drawn alone too.
    g_OwnDraws = 0;
    // A single entry has nothing to batch with and draws itself. Together with the pair drawn with
    // batching off, that makes three own draws.
    BatchRenderNodes(d.recording, nodes, entries, 1, 0x09u, true);
    const RenderNodeDrawEntry pair[2] = {{0, 0}, {2, 0}};
    BatchRenderNodes(d.recording, nodes, pair, 2, 0x09u, false);
    EXPECT_EQ(g_OwnDraws, 3);
}

// Members of one static batch are drawn from the mesh's own index buffer, with no dynamic chunk.
// Adjoining index ranges become one range, separate ones become several ranges of one draw.
TEST_F(RenderNodeBatchingTest, StaticBatchMembersDrawOnceWithAdjacentRangesMerged)
{
    Devices d;
    MeshRecipe recipe;
    recipe.vertexCount = 40;
    recipe.topology = kPrimitiveTriangles;
    SharedMeshData* mesh = Mesh(recipe);
    GfxBufferDesc desc;
    desc.size = 256;
    desc.target = kGfxBufferTargetIndex;
    mesh->indexBuffer = d.recording.CreateBuffer(desc);
    // Sub-meshes 0 and 1 follow each other in the index buffer; 2 does not;
    // 3 is quads with a triangulated copy.
    mesh->subMeshes.clear();
    // The first number is a byte offset: six 16-bit indices end at byte 12, where sub-mesh 1
    // begins. The last two numbers place the triangulated copy, 12 indices from byte 100 for the
    // two quads.
    const SubMeshRange subs[4] = {{0, 6, kPrimitiveTriangles, 0, 0, 4, 0, 0},
                                  {12, 3, kPrimitiveTriangles, 0, 10, 5, 0, 0},
                                  {40, 6, kPrimitiveTriangles, 0, 20, 8, 0, 0},
                                  {60, 8, kPrimitiveQuads, 0, 30, 8, 100, 12}};
    for (const SubMeshRange& sub : subs)
        mesh->subMeshes.push_back(sub);
    RenderNode nodes[3];
    g_OwnDraws = 0;
    for (RenderNode& node : nodes)
    {
        node.meshData = mesh;
        // All three nodes share this index and the mesh, which is what lets their entries go into
        // one static draw.
        node.staticBatchIndex = 7;
        node.drawCallback = CountOwnDraw;
    }
    const RenderNodeDrawEntry entries[2] = {{0, 0}, {1, 1}};
    BatchRenderNodes(d.recording, nodes, entries, 2, 0x09u, true);
    const RenderNodeDrawEntry apart[2] = {{0, 0}, {2, 2}};
    BatchRenderNodes(d.recording, nodes, apart, 2, 0x09u, true);
    const RenderNodeDrawEntry quads[1] = {{2, 3}};
    BatchRenderNodes(d.recording, nodes, quads, 1, 0x09u, true);

    std::vector<std::string> draws;
    for (const std::string& line : d.recording.GetLog())
        if (line.compare(0, 11, "DrawBuffers") == 0)
            draws.push_back(line);
    // Merged: 6 + 3 indices over vertices 0 to 15. Apart: two ranges of one
    // draw. Quads: drawn from their triangulated copy.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "DrawBuffers(buffer#1, 0 streams, triangles first 0 indices 9 vertices 15)");
    EXPECT_EQ(draws[1], "DrawBuffers(buffer#1, 0 streams, triangles first 0 indices 6 vertices 4, "
                        "triangles first 40 indices 6 vertices 8)");
    EXPECT_EQ(draws[2], "DrawBuffers(buffer#1, 0 streams, triangles first 100 indices 12 vertices 8)");
    EXPECT_EQ(CountLines(d.recording, "SetBatchingScope(1)"), 3u);
    EXPECT_EQ(CountLines(d.recording, "SetBatchingScope(0)"), 3u);
    // 9 / 3, 12 / 3 and 12 / 3: the quads count as the triangles of their copy.
    EXPECT_EQ(d.null.GetFrameStatsRecord().GetDrawStats().triangles, 3u + 4u + 4u);
    EXPECT_EQ(g_OwnDraws, 0);

    // A static draw takes at most 0x60000 indices: four members of 0x20000
    // are drawn three and one.
    SubMeshRange large;
    large.indexCount = 0x20000;
    large.vertexCount = 40;
    mesh->subMeshes.push_back(large);
    const RenderNodeDrawEntry many[4] = {{0, 4}, {1, 4}, {2, 4}, {0, 4}};
    d.recording.ClearLog();
    BatchRenderNodes(d.recording, nodes, many, 4, 0x09u, true);
    // This prefix ends inside the third range, so it matches the draw of three. The next one ends
    // with the closing bracket after one range and matches the single draw.
    EXPECT_EQ(CountLines(d.recording, "DrawBuffers(buffer#1, 0 streams, triangles first 0 indices 131072 vertices 40, "
                                      "triangles first 0 indices 131072 vertices 40, triangles"),
              1u);
    EXPECT_EQ(CountLines(d.recording, "DrawBuffers(buffer#1, 0 streams, triangles first 0 indices 131072 vertices 40)"),
              1u);
    // The test made this buffer itself, on a device that lives no longer than the test, so it
    // deletes it here.
    d.recording.DeleteBuffer(mesh->indexBuffer);
}
} // namespace
