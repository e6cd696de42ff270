// The canvas' geometry jobs: the vertex layout, the instruction filter, the
// geometry fill against glm, and the whole chain on a null device with 1, 2
// and 8 workers while the main thread destroys a material before the wait.
#include "Modules/UI/CanvasGeometryJobs.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A quad mesh of n quads: positions, 128-grey colours, uv0 = position.
MeshSharedData* MakeGeometryJobsQuadMesh(uint32_t quads, std::mt19937& rng)
{
    // The returned mesh carries one reference, which the calling test must drop with Release when
    // it is done.
    MeshSharedData* mesh = NewSharedObject<MeshSharedData>(kMemDefault);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    EXPECT_TRUE(mesh->GetVertexData().Resize(quads * 4, mask, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    for (uint32_t v = 0; v < quads * 4; ++v)
    {
        // The accessor already returns the address of vertex v, so the stride it writes back is
        // needed just to make the call.
        uint32_t stride = 0;
        const float p[3] = {coord(rng), coord(rng), coord(rng)};
        std::memcpy(mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelVertex, v, stride), p, sizeof(p));
        const uint8_t c[4] = {128, 128, 128, 255};
        std::memcpy(mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelColor, v, stride), c, sizeof(c));
        // Eight bytes copy x and y of the position, so a test can predict uv0 from the source
        // position alone.
        std::memcpy(mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelTexCoord0, v, stride), p, 8);
    }
    // Two triangles per quad share the corners 0 and 2. Quad q uses vertices q*4 to q*4+3 and six
    // 16-bit indices, so its indices begin at byte q*12. The cast limits a mesh to 16384 quads;
    // the largest one here, with 200, ends at vertex 799.
    for (uint32_t q = 0; q < quads; ++q)
        for (uint16_t i : {0, 1, 2, 2, 3, 0})
            mesh->indices.push_back(uint16_t(q * 4 + i));
    mesh->UpdateVertexView();
    return mesh;
}

// glm indexes by column first while Get takes the row first, so the subscripts swap. Without the
// swap the expected values would come from the transposed matrix.
glm::mat4 ToGlm(const Matrix4x4f& m)
{
    glm::mat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            g[c][r] = m.Get(r, c);
    return g;
}

// Rows 0 to 2 are random, translation column included, while the bottom row keeps the identity's
// 0, 0, 0, 1. A transformed point therefore keeps w = 1 and needs no perspective divide.
Matrix4x4f RandomGeometryJobsMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    Matrix4x4f m = Matrix4x4f::identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = d(rng);
    return m;
}

TEST(CanvasGeometryJobs, StrideFollowsTheRequestedChannels)
{
    // The base 24 bytes are 12 for position, 4 for colour and 8 for uv0. With all five channels,
    // mask 31, that grows by 12 + 3*8 + 16 to 76.
    const struct
    {
        int32_t channels;
        int32_t stride;
    } cases[] = {{0, 24}, {kCanvasChannelNormal, 36}, {kCanvasChannelNormal | kCanvasChannelTangent, 52},
                 {kCanvasChannelUV1 | kCanvasChannelUV3, 40}, {31, 76}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.stride, GetCanvasVertexStride(c.channels)) << c.channels;
        const VertexChannelsLayout layout = BuildCanvasVertexLayout(c.channels);
        uint32_t end = 0;
        // The furthest end of a valid channel must equal the stride, which ties the device layout
        // to the separately computed vertex size and rules out padding at the end.
        for (const ChannelInfo& info : layout.channels)
            if (info.IsValid())
                end = std::max<uint32_t>(end, info.offset + info.CalcSize());
        EXPECT_EQ(uint32_t(c.stride), end) << c.channels;
    }
}

TEST(CanvasGeometryJobs, FillWritesTransformedLinearVerticesAndRebasedIndices)
{
    std::mt19937 rng(7);
    MeshSharedData* mesh = MakeGeometryJobsQuadMesh(3, rng);
    const int32_t channels = kCanvasChannelNormal | kCanvasChannelTangent;
    const uint32_t stride = 52;
    // Quad 1 alone, then quads 0 and 2 (vertices 0..11 of which 8..11 used)
    // starting a new sub-batch at vertex 4.
    CanvasGeometryCommand commands[3];
    // Source vertices 4 to 7 and six indices from byte 12 select quad 1. The last two values are
    // the sub-batch's first output vertex and whether the command is active.
    commands[0] = {mesh, 4, 4, 12, 6, RandomGeometryJobsMatrix(rng), {1, 1, 1, 1}, 0, 1};
    // An inactive command in the middle must take no output space, so the third command still
    // lands at vertex 4 and index 6.
    commands[1] = {mesh, 0, 0, 0, 0, Matrix4x4f::identity, {1, 1, 1, 1}, 0, 0};
    commands[2] = {mesh, 8, 4, 24, 6, RandomGeometryJobsMatrix(rng), {0.5f, 1, 1, 0.5f}, 4, 1};
    std::vector<uint8_t> vertices(8 * stride, 0);
    // The 0xEEEE fill is no index the fill could produce here, so an element left unwritten shows
    // up in the comparison.
    std::vector<uint16_t> indices(12, 0xEEEE);
    FillCanvasGeometry(vertices.data(), vertices.size(), indices.data(), indices.size() * 2, commands, 3, channels,
                       true);

    // Expected linear value of the 128 grey, taken from the power segment of the sRGB curve:
    // 128/255 is about 0.502 and decodes to about 0.216.
    const float grey = std::pow((128.0f / 255.0f + 0.055f) / 1.055f, 2.4f);
    EXPECT_NEAR(0.216f, grey, 0.001f);
    for (uint32_t out = 0; out < 8; ++out)
    {
        const CanvasGeometryCommand& cmd = out < 4 ? commands[0] : commands[2];
        // Both active commands write four vertices, so outputs 0 to 3 come from source 4 to 7 and
        // outputs 4 to 7 from source 8 to 11.
        const uint32_t src = cmd.sourceFirstVertex + out % 4;
        uint32_t s = 0;
        float p[3];
        std::memcpy(p, mesh->GetVertexData().GetChannelDataAndStride(kShaderChannelVertex, src, s), sizeof(p));
        const glm::vec4 want = ToGlm(cmd.matrix) * glm::vec4(p[0], p[1], p[2], 1.0f);
        // The mesh has no normal or tangent channel, so the fill has to supply the constants (0,
        // 0, -1) and (1, 0, 0). With w = 0 the translation does not affect them, and the results
        // are compared without normalising.
        const glm::vec4 normal = ToGlm(cmd.matrix) * glm::vec4(0, 0, -1, 0);
        const glm::vec4 tangent = ToGlm(cmd.matrix) * glm::vec4(1, 0, 0, 0);
        float got[13];
        // These 24 bytes are the position and the normal, six floats. Colour follows at offset 24,
        // uv0 at 28 and the tangent at 36, ending at the stride of 52.
        std::memcpy(got, vertices.data() + out * stride, 24);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(want[i], got[i], 1e-4f) << out;
            EXPECT_NEAR(normal[i], got[3 + i], 1e-5f) << out;
        }
        const uint8_t* colour = vertices.data() + out * stride + 24;
        // Colour is linearised before the tint and then rounded to the nearest byte. Untinted grey
        // gives 55; the second active command's red, tinted by 0.5, gives 0.216 * 0.5 * 255 + 0.5,
        // which truncates to 28.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(uint8_t(grey * cmd.colour[ch] * 255.0f + 0.5f), colour[ch]) << out;
        // Alpha skips the sRGB conversion: a source alpha of 255 tinted by 0.5 becomes 128.
        EXPECT_EQ(uint8_t(cmd.colour[3] * 255.0f + 0.5f), colour[3]);
        float uv[2], t[4];
        std::memcpy(uv, vertices.data() + out * stride + 28, 8);
        std::memcpy(t, vertices.data() + out * stride + 36, 16);
        EXPECT_FLOAT_EQ(p[0], uv[0]);
        EXPECT_FLOAT_EQ(p[1], uv[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(tangent[i], t[i], 1e-5f);
        // The tangent's fourth component is a handedness sign, so it stays -1 whatever the matrix
        // is.
        EXPECT_EQ(-1.0f, t[3]);
    }
    // First quad from base 0: 4..7 become 0..3; the second command's quad is
    // its sub-batch's first, 8..11 becoming 0..3 again.
    const std::vector<uint16_t> expected = {0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 0};
    EXPECT_EQ(expected, indices);
    mesh->Release();
}

TEST(CanvasGeometryJobs, FillSkipsCommandsThatReachOutsideTheirMeshOrTheBuffers)
{
    std::mt19937 rng(3);
    MeshSharedData* mesh = MakeGeometryJobsQuadMesh(1, rng);
    // The mesh has 4 vertices and 12 bytes of indices. The first case ends at vertex 6, the second
    // at byte 6 + 6*2 = 18, and the third asks for 8 vertices where the output also holds just 4.
    const CanvasGeometryCommand cases[] = {
        {mesh, 2, 4, 0, 6, Matrix4x4f::identity, {1, 1, 1, 1}, 0, 1},  // vertices past the mesh
        {mesh, 0, 4, 6, 6, Matrix4x4f::identity, {1, 1, 1, 1}, 0, 1},  // indices past the mesh
        {mesh, 0, 8, 0, 6, Matrix4x4f::identity, {1, 1, 1, 1}, 0, 1},  // more vertices than mapped
    };
    for (const CanvasGeometryCommand& cmd : cases)
    {
        std::vector<uint8_t> vertices(4 * 24, 0);
        std::vector<uint16_t> indices(6, 0xEEEE);
        FillCanvasGeometry(vertices.data(), vertices.size(), indices.data(), indices.size() * 2, &cmd, 1, 0, false);
        // A skipped command must leave both outputs as the caller prepared them: vertices zero,
        // indices still at their fill value.
        EXPECT_EQ(std::vector<uint8_t>(4 * 24, 0), vertices);
        EXPECT_EQ(std::vector<uint16_t>(6, 0xEEEE), indices);
    }
    mesh->Release();
}

class CanvasGeometryChainTest : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    // A plain GameObject can act as a material here because the records carry just its instance ID
    // and the scheduling checks whether that ID names a loaded object.
    GameObject* NewLiveObject()
    {
        return static_cast<GameObject*>(
            Object::Produce(TypeOf<GameObject>(), TypeOf<GameObject>(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    CanvasRenderData MakeRecord(MeshSharedData* mesh, InstanceID material, uint32_t quad, float x)
    {
        CanvasRenderData r;
        r.meshData = mesh;
        // Each record takes its own mesh reference, balanced by the ReleaseMeshData loop at the
        // end of the chain test.
        mesh->Acquire();
        r.materials[0] = material;
        r.usedCount = 1;
        r.subMeshes[0].firstIndexByte = quad * 12;
        r.subMeshes[0].indexCount = 6;
        r.subMeshes[0].firstVertex = quad * 4;
        r.subMeshes[0].vertexCount = 4;
        r.matrix.SetTranslate(Vector3f(x, 0, 0));
        r.localMin = Vector3f(0, 0, 0);
        r.localMax = Vector3f(10, 10, 0);
        // The canvas bounds derive from the matrix and the local rectangle, so this must follow
        // both and be repeated whenever either changes.
        r.UpdateCanvasBounds();
        return r;
    }
};

// The fill job waits for the chain from a worker: with one worker this must
// not deadlock. A material destroyed after scheduling still draws (the
// decision was made when the chain was scheduled); an alpha-0 record counts
// in the totals but writes nothing, and a degenerate rectangle is skipped on
// a screen-space canvas.
TEST_P(CanvasGeometryChainTest, BuildsTheCanvasGeometryOnWorkers)
{
    InitializeJobSystem(GetParam());
    {
        GfxDeviceNull device;
        std::mt19937 rng(11);
        MeshSharedData* mesh = MakeGeometryJobsQuadMesh(200, rng);
        GameObject* material = NewLiveObject();
        GameObject* doomed = NewLiveObject();
        std::vector<CanvasRenderData> records;
        // Records sit 20 units apart and are 10 wide, so their rectangles do not overlap and the
        // alternating materials can be gathered into two groups.
        for (uint32_t i = 0; i < 200; ++i)
            records.push_back(MakeRecord(mesh, (i % 2) ? doomed->GetInstanceID() : material->GetInstanceID(), i,
                                         float(i) * 20.0f));
        records[5].colour.a = 0.0f;
        records[7].localMax = Vector3f(0, 0, 0);
        records[7].UpdateCanvasBounds();
        CanvasBatchData batches;
        CanvasBatchSettings settings;
        // Screen space is what makes record 7's empty rectangle undrawable; a world-space canvas
        // would still draw it.
        settings.screenSpace = 1;
        ScheduleCanvasBatchJobs(device, batches, int32_t(records.size()), records.data(), 800, 1200, settings, 1.0f);
        // The jobs may still be running at this point, so they must not look the material up
        // again. Odd records use it, and 98 of them remain drawable.
        DestroyObjectHighLevel(doomed);
        WaitForCanvasBatchJobs(&device, batches);

        // One group per material: the destroyed one still draws this frame.
        ASSERT_EQ(2u, batches.groups.size());
        uint32_t drawn = 0;
        for (uint32_t s = 0; s < batches.subBatchesInUse; ++s)
            drawn += batches.subBatches[s].range.indexCount;
        // Records 5 and 7 drop out, leaving 198 quads or 1188 indices, although the buffers below
        // are sized for the full 1200.
        EXPECT_EQ(198u * 6u, drawn);
        ASSERT_NE(nullptr, batches.indexBuffer);
        EXPECT_EQ(1200u * 2u, batches.indexBufferSize);
        EXPECT_EQ(800u * 24u, batches.vertexBufferSize);
        // The write mapping is used to read the result back from the null device. It comes after
        // the wait, when the geometry job has finished.
        const uint16_t* written = static_cast<const uint16_t*>(device.BeginBufferWrite(batches.indexBuffer, 0, 2400));
        ASSERT_NE(nullptr, written);
        // Each sub-batch's indices count from its own first vertex.
        for (uint32_t sb = 0; sb < batches.subBatchesInUse; ++sb)
        {
            const CanvasDrawRange& range = batches.subBatches[sb].range;
            // Index 2 of quad q must be q*4 + 2, so element 8 of a sub-batch holds 6. This holds
            // if the drawn quads are packed without gaps and rebased per sub-batch.
            for (uint32_t q = 0; q < range.indexCount / 6; ++q)
                EXPECT_EQ(q * 4 + 2, written[range.firstIndexByte / 2 + q * 6 + 2]) << sb << " " << q;
        }
        device.EndBufferWrite(batches.indexBuffer, 0);

        // Inherited alpha 0: the buffers are sized, nothing is scheduled.
        ScheduleCanvasBatchJobs(device, batches, 0, records.data(), 800, 1200, settings, 0.0f);
        // Scheduling with no records must also clear the earlier run's fences and groups,
        // otherwise a later wait or draw would act on old results.
        EXPECT_FALSE(batches.jobFence.IsValid());
        EXPECT_EQ(0u, batches.geometryFence);
        EXPECT_TRUE(batches.groups.empty());

        // The buffers go first, while the device and the job system still exist; the mesh
        // references are dropped once nothing can be reading them.
        ReleaseCanvasGeometry(&device, batches);
        for (CanvasRenderData& r : records)
            r.ReleaseMeshData();
        mesh->Release();
        DestroyObjectHighLevel(material);
    }
    // The inner block has ended, so the device, records and batches are gone before the workers
    // are shut down.
    DestroyJobSystem();
}

INSTANTIATE_TEST_SUITE_P(Workers, CanvasGeometryChainTest, ::testing::Values(1, 2, 8));

TEST(CanvasGeometryJobs, InstructionFilterFollowsDrawability)
{
    MeshSharedData* mesh = NewSharedObject<MeshSharedData>(kMemDefault);
    // The base record has an empty rectangle, so on a screen-space canvas the cases fail whatever
    // their edit does, except for the placeholder. The world column is what isolates the effect of
    // each edit.
    CanvasRenderData base;
    base.meshData = mesh;
    base.usedCount = 1;
    base.subMeshes[0].indexCount = 6;
    base.subMeshes[0].vertexCount = 4;
    base.localMin = Vector3f(0, 0, 0);
    base.localMax = Vector3f(0, 0, 0);
    base.UpdateCanvasBounds();
    const struct
    {
        const char* name;
        void (*edit)(CanvasRenderData&);
        bool live;
        bool screen;
        bool world;
    } cases[] = {
        {"degenerate rectangle", [](CanvasRenderData&) {}, true, false, true},
        {"dead material", [](CanvasRenderData&) {}, false, false, false},
        {"alpha 0", [](CanvasRenderData& r) { r.colour.a = 0; }, true, false, false},
        {"inherited alpha 0", [](CanvasRenderData& r) { r.inheritedAlpha = 0; }, true, false, false},
        {"culled", [](CanvasRenderData& r) { r.cull = true; }, true, false, false},
        {"no slots", [](CanvasRenderData& r) { r.usedCount = 0; }, true, false, false},
        {"no indices", [](CanvasRenderData& r) { r.subMeshes[0].indexCount = 0; }, true, false, false},
        {"placeholder", [](CanvasRenderData& r) { r.placeholder = true; r.meshData = nullptr; }, false, true, true},
    };
    for (const auto& c : cases)
    {
        CanvasRenderData r = base;
        c.edit(r);
        CanvasRenderInstruction out;
        EXPECT_EQ(c.screen, FillCanvasRenderInstruction(out, r, 0, true, c.live)) << c.name;
        // A filled instruction holds its own mesh reference, which the caller has to release; a
        // placeholder has no mesh to release.
        if (out.meshData != nullptr && !out.placeholder)
            out.meshData->Release();
        EXPECT_EQ(c.world, FillCanvasRenderInstruction(out, r, 0, false, c.live)) << c.name;
        if (out.meshData != nullptr && !out.placeholder)
            out.meshData->Release();
        r.meshData = nullptr;
    }
    // The record borrowed the mesh without an Acquire, so its pointer is cleared rather than
    // released, and the creating reference is dropped once.
    base.meshData = nullptr;
    mesh->Release();
}
} // namespace
