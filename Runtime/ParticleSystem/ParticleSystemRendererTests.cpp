// The particle renderer's settings and the batches of a camera pass on the
// recording device.
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/CameraCullingParameters.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/RenderNode.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/Testing/ObjectTransferTestHelpers.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Each test builds its objects through MakeRenderer, which records them in m_Objects; TearDown
// destroys what is listed there. Meshes, sprites and textures are not listed, so the tests that
// make them destroy them.
class ParticleSystemRendererTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }
    // Newest first: a renderer read back from another's stored form names
    // that one's game object as its own, so the copy goes while it still
    // stands (the deletion thread frees what goes first).
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectHighLevel(*it);
    }
    // A renderer with its system holding count particles along x.
    ParticleSystemRenderer& MakeRenderer(size_t count)
    {
        // The ParticleSystem component brings its renderer along, which is why the last line can
        // query one that was not named here.
        GameObject& go = CreateGameObject("particles", "Transform", "ParticleSystem", nullptr);
        m_Objects.push_back(&go);
        ParticleSystem& system = *go.QueryComponent<ParticleSystem>();
        ParticleSystemParticles& ps = system.GetParticles();
        ps.SetSize(count);
        for (size_t i = 0; i < count; ++i)
        {
            for (int k = 0; k < 3; ++k)
            {
                // Particle i sits at x = 0.01 * i at rest, so particle 0 of each system is at the
                // origin. Tests that check corner positions rely on that.
                ps.position[k][i] = k == 0 ? float(i) * 0.01f : 0.0f;
                ps.velocity[k][i] = 0.0f;
                ps.animatedVelocity[k][i] = 0.0f;
            }
            ps.startSize[0][i] = 0.5f;
            ps.rotation[2][i] = 0.0f;
            ps.color[i] = ColorRGBA32{255, 255, 255, 255};
            ps.randomSeed[i] = uint32_t(i);
            // The age is a percentage: 1 means one hundredth of the lifetime. The custom data test
            // counts on 0.01 for particle 0.
            ps.agePercent[i] = 1.0f;
            ps.invStartLifetime[i] = 1.0f;
        }
        return *go.QueryComponent<ParticleSystemRenderer>();
    }
    std::vector<GameObject*> m_Objects;
};

// Each row holds three inputs, then the three values expected after CheckConsistency. The inputs
// go in through the writable settings, which leaves the correction to that call.
TEST_F(ParticleSystemRendererTest, ConsistencyClampsSizesNormalsAndEnumerations)
{
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    const struct
    {
        // Sizes below 0 become 0, and a maximum below the minimum is raised to it: (0.3, 0.1)
        // gives (0.3, 0.3). The normal direction is clamped to 0 to 1. Defaults for non-finite
        // values come before the raise, so (0.7, NAN) first gets a maximum of 0.5 and ends at 0.7.
        float min, max, normal, min2, max2, normal2;
    } cases[] = {{-1, -2, 0.5f, 0, 0, 0.5f},
                 {0.3f, 0.1f, 1.5f, 0.3f, 0.3f, 1},
                 {NAN, 0.2f, -1, 0, 0.2f, 0},
                 // Values that are not finite take their defaults.
                 {0.1f, NAN, NAN, 0.1f, 0.5f, 1},
                 {INFINITY, INFINITY, -INFINITY, 0, 0.5f, 1},
                 {0.7f, NAN, 0.5f, 0.7f, 0.7f, 0.5f}};
    for (const auto& c : cases)
    {
        ParticleRendererSettings& s = renderer.GetWritableSettings();
        s.minParticleSize = c.min;
        s.maxParticleSize = c.max;
        s.normalDirection = c.normal;
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetSettings().minParticleSize, c.min2);
        EXPECT_EQ(renderer.GetSettings().maxParticleSize, c.max2);
        EXPECT_EQ(renderer.GetSettings().normalDirection, c.normal2);
    }
    // Values outside their enumerations read as 0, logged once per renderer.
    LogCapture log;
    // The second round stores the same bad values again. They must be corrected again, but the
    // total stays at one message for three fields and two rounds.
    for (int round = 0; round < 2; ++round)
    {
        ParticleRendererSettings& s = renderer.GetWritableSettings();
        s.renderMode = 9;
        s.sortMode = 7;
        s.renderAlignment = 12;
        renderer.CheckConsistency();
        EXPECT_EQ(renderer.GetSettings().renderMode, 0);
        EXPECT_EQ(renderer.GetSettings().sortMode, 0);
        EXPECT_EQ(renderer.GetSettings().renderAlignment, 0);
    }
    EXPECT_EQ(log.Count(), 1u);
}

// Writes one renderer's settings to bytes, reads them into a second one and compares; then does
// the same with a stream list filled to its last place.
TEST_F(ParticleSystemRendererTest, SettingsWriteAndReadBackAndLongStreamListsAreCut)
{
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    ParticleRendererSettings& s = renderer.GetWritableSettings();
    s.renderMode = kParticleRenderStretched;
    s.lengthScale = 3.5f;
    s.pivot = Vector3f(1, 2, 4);
    s.useCustomVertexStreams = true;
    const uint8_t streams[] = {0, 3, 4, 10, kParticleStreamListEnd};
    // Only the first five bytes are replaced, end marker included. What lies behind the marker
    // stays as it was and takes no part in the layout.
    std::memcpy(s.vertexStreams, streams, sizeof(streams));
    const std::vector<uint8_t> bytes = WriteStreamed(renderer);
    ParticleSystemRenderer& copy = MakeRenderer(0);
    ReadStreamed(copy, bytes);
    EXPECT_EQ(copy.GetSettings().renderMode, kParticleRenderStretched);
    EXPECT_EQ(copy.GetSettings().lengthScale, 3.5f);
    EXPECT_EQ(copy.GetSettings().pivot.z, 4.0f);
    EXPECT_EQ(std::memcmp(copy.GetSettings().vertexStreams, streams, sizeof(streams)), 0);
    // The stride is derived data, so it is built on the copy from the list that was read.
    copy.BuildVertexLayout();
    // Position 12, colour 4, UV0 8 and the centre 12 bytes.
    EXPECT_EQ(copy.GetSettings().vertexStride, 36);

    // A full list keeps its end marker behind the 45 entries.
    ParticleRendererSettings& t = renderer.GetWritableSettings();
    // 45 entries fill indices 0 to 44, so the marker goes to index 45, the last byte of the array.
    // A reader that cut the list one entry short or long would lose it.
    for (size_t i = 0; i < kMaxParticleVertexStreams; ++i)
        t.vertexStreams[i] = 3;
    t.vertexStreams[kMaxParticleVertexStreams] = kParticleStreamListEnd;
    ReadStreamed(copy, WriteStreamed(renderer));
    EXPECT_EQ(copy.GetSettings().vertexStreams[kMaxParticleVertexStreams], kParticleStreamListEnd);
}

namespace
{
// A renderer as data of an older version stored it: the fields the
// upgrades read (the others keep their current values).
struct OldRendererData
{
    // Written as the version of the stored data, which decides the upgrades that run on reading.
    // Each test case sets its own.
    int version = 3;
    uint16_t renderMode = 0;
    int32_t renderAlignment = 0;
    Vector3f pivot = Vector3f(0, 0, 0);
    // Written only when 0 or more.
    int32_t vertexStreamMask = -1;

    static TypeRecord s_Record;
    // Writing and type tree generation get a type from here like from a real object; the record
    // itself stays empty.
    const TypeRecord* GetType() const { return &s_Record; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(renderMode, "m_RenderMode");
        // The render mode takes 2 bytes, so the stream is padded before the 4-byte alignment value
        // that follows.
        transfer.Align();
        transfer.Transfer(renderAlignment, "m_RenderAlignment");
        transfer.Transfer(pivot, "m_Pivot");
        // Leaving the field out altogether, and not writing -1, is what lets a case test data that
        // has no mask.
        if (vertexStreamMask >= 0)
            transfer.Transfer(vertexStreamMask, "m_VertexStreamMask");
    }
};
TypeRecord OldRendererData::s_Record;

// Makes a mesh that no game object owns. The caller fills it and has to destroy it.
Mesh* NewRendererTestMesh()
{
    return static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

// Each case stores data in an old layout, reads it into a new renderer and checks the stream list,
// the custom flag, the alignment and the pivot after the upgrades.
TEST_F(ParticleSystemRendererTest, OlderDataIsUpgradedAfterTheMeshes)
{
    // The list expected where no mask upgrade applies, from version 3 on: a new renderer's own
    // streams, which the old data does not contain.
    const std::vector<uint8_t> kDefault = {0, 1, 3, 4};
    const struct
    {
        // 27 is binary 11011: bits 0, 1 and 3 give streams 0, 1 and 3, and bit 4 gives both 4 and
        // 5. 31 sets bit 2 too and adds stream 2. Custom streams come on in the version 1 row
        // whose mask differs from 27, and stay off in the version 2 rows. Version 3 halves a
        // stretched pivot, (1, 2, 4) to (0.5, 1, 2), and gives mesh mode local alignment; version
        // 4 data keeps both.
        int version;
        uint16_t mode;
        int32_t mask;
        std::vector<uint8_t> streams;
        bool custom;
        int32_t alignment;
        Vector3f pivot;
    } cases[] = {
        {2, 0, 27, {0, 1, 3, 4, 5}, false, 0, {1, 2, 4}},
        {1, 0, 31, {0, 1, 2, 3, 4, 5}, true, 0, {1, 2, 4}},
        // No stored mask reads as 27: custom streams stay off even at version 1.
        {1, 0, -1, {0, 1, 3, 4, 5}, false, 0, {1, 2, 4}},
        // Every bit, lowest first.
        {2, 0, 0x3FFF, {0, 1, 2, 3, 4, 5, 5, 8, 9, 10, 11, 14, 12, 16, 15, 19, 31, 21, 22, 34, 38, 25, 27}, false, 0,
         {1, 2, 4}},
        {2, 0, 0, {}, false, 0, {1, 2, 4}},
        {3, kParticleRenderStretched, -1, kDefault, false, 0, {0.5f, 1, 2}},
        {3, kParticleRenderMesh, -1, kDefault, false, kParticleAlignLocal, {1, 2, 4}},
        {4, kParticleRenderMesh, -1, kDefault, false, 0, {1, 2, 4}},
        {4, kParticleRenderStretched, -1, kDefault, false, 0, {1, 2, 4}},
    };
    for (const auto& c : cases)
    {
        OldRendererData old;
        old.version = c.version;
        old.renderMode = c.mode;
        old.pivot = Vector3f(1, 2, 4);
        old.vertexStreamMask = c.mask;
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        // The tree describes the old fields by name, so the tolerant read can match them to the
        // renderer's and leave alone the ones the data lacks. It is generated after the mask is
        // set, as the mask decides whether its field exists.
        generator.TransferRoot(old);
        ParticleSystemRenderer& renderer = MakeRenderer(0);
        ReadObjectTolerantly(renderer, tree, WriteStreamed(old));
        const ParticleRendererSettings& s = renderer.GetSettings();
        SCOPED_TRACE(testing::Message() << "version " << c.version << " mode " << c.mode << " mask " << c.mask);
        size_t n = 0;
        // Counts the entries before the end marker; the bound keeps the loop inside the array
        // should the marker be missing.
        while (n < kMaxParticleVertexStreams && s.vertexStreams[n] != kParticleStreamListEnd)
            ++n;
        EXPECT_EQ(std::vector<uint8_t>(s.vertexStreams, s.vertexStreams + n), c.streams);
        EXPECT_EQ(s.useCustomVertexStreams, c.custom);
        EXPECT_EQ(s.renderAlignment, c.alignment);
        EXPECT_EQ(s.pivot, c.pivot);
        // The upgrades use the render mode to choose their case but must not change it.
        EXPECT_EQ(s.renderMode, c.mode);
    }
}

// Awake raises the material count to two, since slot 1 belongs to the trails, but never cuts a
// larger one: 1 becomes 2 and 3 stays 3.
TEST_F(ParticleSystemRendererTest, AwakeGivesTwoMaterialSlotsAndTheMaskProperty)
{
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    renderer.SetMaterialCount(1);
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    renderer.SetMaterialCount(3);
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetMaterialCount(), 3);

    FastPropertyName name;
    name.Init("_MaskInteractionEnabled");
    // Returns -1 when the sheet or the property is missing, so an expected 0 proves that the
    // property exists and holds 0.
    const auto maskValue = [&] {
        const ShaderPropertySheet* sheet = renderer.GetPropertySheet();
        const int index = sheet != nullptr ? sheet->FindPropertyIndex(name.index, kShaderPropFloat) : -1;
        return index >= 0 ? sheet->GetFloatAt(index) : -1.0f;
    };
    EXPECT_EQ(maskValue(), 0.0f);
    // The shader sees only whether a mask applies: interactions 1 and 2 both give 1. Ending with 0
    // checks that the value goes back.
    for (int32_t mask : {1, 2, 0})
    {
        renderer.SetMaskInteraction(mask);
        EXPECT_EQ(maskValue(), mask != 0 ? 1.0f : 0.0f) << mask;
    }
}

// The cache packs the usable meshes to the front. Slot 0 has a mesh of two submeshes, which is
// refused, and slot 2 is empty, so the meshes of slots 1 and 3 land at cache entries 0 and 1.
TEST_F(ParticleSystemRendererTest, MeshCacheTakesSingleSubMeshMeshesAndConvertsStrips)
{
    const Vector3f points[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}, {3, 2, 0}};
    Mesh* twoSubMeshes = NewRendererTestMesh();
    ASSERT_TRUE(twoSubMeshes->SetVertices(points, 3));
    twoSubMeshes->SetSubMeshCount(2);
    const uint16_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(twoSubMeshes->SetIndices(0, triangle, 3, kPrimitiveTriangles));
    ASSERT_TRUE(twoSubMeshes->SetIndices(1, triangle, 3, kPrimitiveTriangles));
    Mesh* a = NewRendererTestMesh();
    ASSERT_TRUE(a->SetVertices(points, 3));
    ASSERT_TRUE(a->SetIndices(0, triangle, 3, kPrimitiveTriangles, true));
    Mesh* b = NewRendererTestMesh();
    ASSERT_TRUE(b->SetVertices(points, 6));
    // Index 2 appears twice in a row, so the strip has degenerate windows that must be left out;
    // the windows behind them still take their winding from their place in the strip.
    const uint16_t strip[7] = {0, 1, 2, 2, 3, 4, 5};
    ASSERT_TRUE(b->SetIndices(0, strip, 7, kPrimitiveTriangleStrip, true));

    ParticleSystemRenderer& renderer = MakeRenderer(0);
    renderer.SetMesh(0, twoSubMeshes->GetInstanceID());
    renderer.SetMesh(1, a->GetInstanceID());
    renderer.SetMesh(3, b->GetInstanceID());
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetCachedMesh(0), a);
    EXPECT_EQ(renderer.GetCachedMesh(1), b);
    // Entries behind the last usable mesh read as null.
    EXPECT_EQ(renderer.GetCachedMesh(2), nullptr);
    EXPECT_TRUE(renderer.GetCachedStripIndices(0).empty()) << "a triangle list draws with its own indices";
    // Windows (0 1 2) even, (1 2 2) and (2 2 3) repeat an index, (2 3 4) odd
    // swaps its first two, (3 4 5) even.
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 2, 4, 3, 4, 5};
    const dynamic_array<uint16_t>& list = renderer.GetCachedStripIndices(1);
    EXPECT_EQ(std::vector<uint16_t>(list.begin(), list.end()), expected);
    // b spans (0..3, 0..2, 0): extents (1.5, 1, 0).
    EXPECT_FLOAT_EQ(renderer.GetLargestMeshExtent(), std::sqrt(1.5f * 1.5f + 1.0f));

    // A deleted mesh empties its entries until the next awake; the same
    // mesh in two slots is one user of it and goes from both.
    renderer.SetMesh(2, a->GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(1), a);
    EXPECT_EQ(renderer.GetCachedMesh(2), b);
    // Deleting a clears its entries in place, so b stays at entry 2 with two nulls before it. Code
    // walking the cache has to expect such gaps.
    DestroySingleObject(a);
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(2), b);
    // Awake packs again: the two-submesh mesh is refused as before, a is gone, and b moves to
    // entry 0.
    renderer.AwakeAfterLoad(0);
    EXPECT_EQ(renderer.GetCachedMesh(0), b);
    EXPECT_EQ(renderer.GetCachedMesh(1), nullptr);
    DestroySingleObject(b);
    EXPECT_EQ(renderer.GetCachedMesh(0), nullptr);
    // Never cached, so it can go last without any check.
    DestroySingleObject(twoSubMeshes);
}

// Checks the stride and the float count of each of four texture coordinate channels, first for
// lists in billboard mode, then for mesh mode, where the mesh's own data takes part.
TEST_F(ParticleSystemRendererTest, VertexLayoutsOfTheStreamLists)
{
    const struct
    {
        // Built-in: position 12, normal 12, colour 4 and UV 8 bytes make 36, with two floats in
        // the first channel. The second row gives 12 + 4 + 8 + 4 + 4 + 12 = 44; its UV, blend and
        // frame fill the first channel with 2 + 1 + 1 floats. The third goes past the 16 floats
        // that four channels hold, yet the stride counts them all.
        bool custom;
        std::vector<uint8_t> streams;
        uint16_t stride;
        std::vector<uint8_t> texCoords;
    } cases[] = {
        // The built-in list whatever the custom list holds.
        {false, {0, 3, 10}, 36, {2, 0, 0, 0}},
        // Position and colour, then UV, blend and frame in one channel and
        // the centre in the next.
        {true, {0, 3, 4, 8, 9, 10}, 44, {4, 3, 0, 0}},
        // Seven 4-float streams: all 112 bytes count, four channels describe
        // them.
        {true, {0, 26, 30, 34, 38, 26, 30, 34}, 12 + 112, {4, 4, 4, 4}},
    };
    for (const auto& c : cases)
    {
        ParticleSystemRenderer& renderer = MakeRenderer(0);
        ParticleRendererSettings& s = renderer.GetWritableSettings();
        s.useCustomVertexStreams = c.custom;
        std::copy(c.streams.begin(), c.streams.end(), s.vertexStreams);
        // The marker goes right behind the copied streams; without it the entries left from the
        // previous contents would count as well.
        s.vertexStreams[c.streams.size()] = kParticleStreamListEnd;
        renderer.BuildVertexLayout();
        const ParticleVertexLayout& layout = renderer.GetVertexLayout();
        EXPECT_EQ(renderer.GetSettings().vertexStride, c.stride);
        EXPECT_EQ(layout.stride, c.stride);
        EXPECT_EQ(std::vector<uint8_t>(layout.texCoordComponents, layout.texCoordComponents + 4), c.texCoords);
    }

    // Mesh mode without custom streams: the mesh's normals, colour and its
    // two UV sets, the second of four floats.
    Mesh* mesh = NewRendererTestMesh();
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector3f normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    ASSERT_TRUE(mesh->SetVertices(points, 3));
    ASSERT_TRUE(mesh->SetNormals(normals, 3));
    ASSERT_TRUE(mesh->SetUVs(0, uvs, 2, 3));
    // Both sets use the same two-float data. The second is described with four floats all the
    // same, as the component check below shows.
    ASSERT_TRUE(mesh->SetUVs(1, uvs, 2, 3));
    const uint16_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(0, triangle, 3, kPrimitiveTriangles));
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(0, mesh->GetInstanceID());
    // The layout reads the mesh, so the mode and the mesh must be set before this call.
    renderer.BuildVertexLayout();
    const ParticleRendererSettings& s = renderer.GetSettings();
    EXPECT_EQ(std::vector<uint8_t>(s.activeStreams, s.activeStreams + 4),
              (std::vector<uint8_t>{0, 1, 3, kParticleStreamListEnd}));
    // Position, normal and colour, then 8 bytes for each of the two UV sets, then 8 more because
    // the second set is four floats wide: 52 bytes together.
    EXPECT_EQ(s.vertexStride, 12 + 12 + 4 + 2 * 8 + 8);
    EXPECT_EQ(s.uvSetCount, 2);
    EXPECT_EQ(renderer.GetVertexLayout().texCoordComponents[0], 2);
    EXPECT_EQ(renderer.GetVertexLayout().texCoordComponents[1], 4);
    // The hash is for custom streams; the built-in list leaves it at 0.
    EXPECT_EQ(renderer.GetVertexStreamHash(), 0u);
    DestroySingleObject(mesh);
}

// Three things are tied together here: a build logs each unknown stream, the next build of the
// same list stays silent, and the hash tells changed lists apart.
TEST_F(ParticleSystemRendererTest, VertexLayoutLogsUnknownStreamsOncePerBuildAndHashesItsList)
{
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    ParticleRendererSettings& s = renderer.GetWritableSettings();
    s.useCustomVertexStreams = true;
    // 46 and 255 are not streams, 40 is the noise sum and 3 the colour. The unknown ones add no
    // bytes, and the streams behind them are still used.
    const uint8_t list[] = {0, 46, 40, 255, 3, kParticleStreamListEnd};
    std::memcpy(s.vertexStreams, list, sizeof(list));
    {
        LogCapture log;
        renderer.BuildVertexLayout();
        // The second build has the same list and mode, so it must not log again: the two messages
        // counted below come from the first.
        renderer.BuildVertexLayout();
        EXPECT_EQ(log.Count(LogType_Error, "Unexpected Particle System vertex stream (46)"), 1u);
        EXPECT_EQ(log.Count(LogType_Error, "Unexpected Particle System vertex stream (255)"), 1u);
        EXPECT_EQ(log.Count(), 2u);
    }
    // Position, colour and the 8 bytes of the noise sum.
    EXPECT_EQ(renderer.GetSettings().vertexStride, 24);
    EXPECT_TRUE(renderer.RequestsNoiseSum());
    // Only the sum is in the list; the two noise requests are kept apart.
    EXPECT_FALSE(renderer.RequestsNoiseValue());
    {
        // A render mode changed by a read builds again (the renderer reads
        // its own stored form, written in another mode).
        renderer.SetRenderMode(kParticleRenderStretched);
        const std::vector<uint8_t> stretched = WriteStreamed(renderer);
        // Back in billboard mode before the build, so the later read is what changes the mode to
        // stretched.
        renderer.SetRenderMode(kParticleRenderBillboard);
        LogCapture log;
        renderer.BuildVertexLayout();
        // Setting the mode away and back leaves nothing new to build, and so nothing is logged.
        EXPECT_EQ(log.Count(), 0u);
        ReadStreamed(renderer, stretched);
        renderer.BuildVertexLayout();
        // The read brought another mode, so the list is gone through afresh and both unknown
        // streams are reported once more.
        EXPECT_EQ(log.Count(), 2u);
    }

    // The hash covers all 46 bytes, those behind the end marker too.
    const uint32_t base = renderer.GetVertexStreamHash();
    EXPECT_NE(base, 0u);
    // i runs from 0 to 45, the marker's last place included, which makes 46 bytes. Most of them
    // lie behind the marker at index 5 and still have to change the hash.
    for (size_t i = 0; i <= kMaxParticleVertexStreams; ++i)
    {
        const uint8_t was = s.vertexStreams[i];
        // Puts in 3, or 4 where a 3 stands, so the byte differs from its old value at every index.
        s.vertexStreams[i] = uint8_t(was == 3 ? 4 : 3);
        LogCapture quiet;
        renderer.BuildVertexLayout();
        EXPECT_NE(renderer.GetVertexStreamHash(), base) << i;
        // Restored before the next index, so each hash differs from the base by one byte alone.
        // The build after the loop then returns to the base hash.
        s.vertexStreams[i] = was;
    }
    renderer.BuildVertexLayout();
    EXPECT_EQ(renderer.GetVertexStreamHash(), base);
    // Switching custom streams off, with the list left in place, goes back to the built-in layout:
    // hash 0, no noise sum, 36 bytes.
    s.useCustomVertexStreams = false;
    renderer.BuildVertexLayout();
    EXPECT_EQ(renderer.GetVertexStreamHash(), 0u);
    EXPECT_FALSE(renderer.RequestsNoiseSum());
    EXPECT_EQ(renderer.GetSettings().vertexStride, 36);
}

namespace
{
// The inverse of a 4 x 4 matrix by Gauss-Jordan elimination in doubles.
std::vector<double> InverseInDoubles(const Matrix4x4f& m)
{
    // The left half is the matrix and the right half the identity. The row steps that turn the
    // left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? double(m.Get(r, c)) : (c - 4 == r ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c)
    {
        // The row with the largest entry in this column comes up as the pivot, which avoids
        // dividing by zero or by a very small number. The matrix has to be invertible; nothing
        // here handles one that is not.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        for (int k = 0; k < 8; ++k)
            std::swap(a[c][k], a[pivot][k]);
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        // Clears the column in all other rows, those above the pivot too, so no back substitution
        // is needed.
        for (int r = 0; r < 4; ++r)
            if (r != c)
            {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    // Row by row: element (r, c) is at r * 4 + c, so the translation is at 3, 7 and 11.
    std::vector<double> out(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[size_t(r * 4 + c)] = a[r][c + 4];
    return out;
}
} // namespace

// The particles' bounds are given in world space, and the local box has to come out by the inverse
// of the transform without its scale. The test computes that inverse separately in doubles and
// compares.
TEST_F(ParticleSystemRendererTest, BoundsFollowTheTransformWithoutItsScale)
{
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    ParticleSystem& system = *renderer.GetParticleSystem();
    system.GetMainSettings().moveWithTransform = kSimulationSpaceWorld;
    system.GetMainSettings().scalingMode = kScalingModeHierarchy;
    // A box from x = 4 to x = 6, flat in y and z: centre 5 and extent 1 along x. The zeros keep
    // the expected sums below short.
    system.GetState().boundsMin = Vector3f(4, 0, 0);
    system.GetState().boundsMax = Vector3f(6, 0, 0);
    Transform& transform = *renderer.GetGameObjectPtr()->QueryTransform();
    // Local z along world x, scale 2.
    const float h = std::sqrt(0.5f);
    // (0, sqrt(0.5), 0, sqrt(0.5)) turns by 90 degrees about y, which takes the local z axis to
    // world x.
    transform.SetLocalRotation(Quaternionf(0, h, 0, h));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    transform.SetLocalPosition(Vector3f(0, 0, 0));
    // No array of scene bounds here, so only the renderer's own boxes are updated; 7 is the frame
    // number.
    RendererUpdateJobData data{nullptr, 7};
    renderer.UpdateTransformInfo(data);
    const AABB& world = renderer.GetCachedWorldAABB();
    const AABB& local = renderer.GetCachedLocalAABB();
    EXPECT_EQ(world.m_Center, Vector3f(5, 0, 0));
    EXPECT_EQ(world.m_Extent, Vector3f(1, 0, 0));
    // The oracle: the world matrix with its 3 x 3 part divided by the mean
    // axis length (2), inverted in doubles.
    Matrix4x4f unscaled = transform.GetLocalToWorldMatrix();
    // All three axes have length 2, so dividing by 2 leaves the pure rotation.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            unscaled.Get(r, c) /= 2.0f;
    const std::vector<double> inverse = InverseInDoubles(unscaled);
    for (int r = 0; r < 3; ++r)
    {
        // The world centre is (5, 0, 0), so only column 0 and the translation of the inverse
        // count. The extent takes the absolute value of that column, as a box's size cannot be
        // negative.
        const double centre = inverse[size_t(r * 4)] * 5.0 + inverse[size_t(r * 4 + 3)];
        EXPECT_NEAR((&local.m_Center.x)[r], centre, 1e-5) << r;
        EXPECT_NEAR((&local.m_Extent.x)[r], std::fabs(inverse[size_t(r * 4)]) * 1.0, 1e-5) << r;
    }
    // The box lies on world x, which is the local z axis, so its centre has to be at local z = 5.
    // If the scale were applied it would be at 2.5.
    EXPECT_NEAR(local.m_Center.z, 5.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.z, 1.0f, 1e-5f);
    const Matrix4x4f localToWorld = transform.GetLocalToWorldMatrix();
    // The cached matrix keeps the scale; only the local box leaves it out.
    EXPECT_EQ(std::memcmp(&renderer.GetCachedWorldMatrix(), &localToWorld, sizeof(Matrix4x4f)), 0);

    // Two updates in one frame keep the matrix from before the first.
    const Matrix4x4f before = renderer.GetCachedWorldMatrix();
    // A new frame number makes the first update store the old matrix as the previous one. The
    // second update has the same number and must not replace it with the matrix of x = 1.
    data.frame = 8;
    transform.SetLocalPosition(Vector3f(1, 0, 0));
    renderer.UpdateTransformInfo(data);
    transform.SetLocalPosition(Vector3f(2, 0, 0));
    renderer.UpdateTransformInfo(data);
    EXPECT_EQ(std::memcmp(&renderer.GetPreviousWorldMatrix(), &before, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(renderer.GetCachedWorldMatrix().GetPosition(), Vector3f(2, 0, 0));

    // A renderer without a system: a point at its position, no local box,
    // also at its entry of the scene's bounds.
    GameObject& bare = CreateGameObject("bare", "Transform", "ParticleSystemRenderer", nullptr);
    m_Objects.push_back(&bare);
    bare.QueryTransform()->SetLocalPosition(Vector3f(3, 4, 5));
    ParticleSystemRenderer& alone = *bare.QueryComponent<ParticleSystemRenderer>();
    ASSERT_EQ(alone.GetParticleSystem(), nullptr);
    ASSERT_TRUE(alone.IsInScene());
    // One box per renderer in the scene, filled with values the update would not produce, so the
    // check at the handle proves that the entry was written.
    std::vector<AABB> sceneBounds(GetRendererScene().GetRendererCount(), AABB(Vector3f(9, 9, 9), Vector3f(1, 1, 1)));
    RendererUpdateJobData scene{sceneBounds.data(), 9};
    alone.UpdateTransformInfo(scene);
    EXPECT_EQ(alone.GetCachedWorldAABB().m_Center, Vector3f(3, 4, 5));
    EXPECT_EQ(alone.GetCachedWorldAABB().m_Extent, Vector3f(0, 0, 0));
    EXPECT_EQ(alone.GetCachedLocalAABB().m_Extent, Vector3f(0, 0, 0));
    // The job writes to the array at the renderer's scene handle, so the array must cover every
    // handle in use.
    EXPECT_EQ(sceneBounds[size_t(alone.GetSceneHandle())].m_Center, Vector3f(3, 4, 5));
}

// 20000 quads split into 16384 and 3616. The offsets of 72 and 8 bytes are not zero, so a piece
// that forgot the snapshot's own offset would show up.
TEST(ParticleBillboardRanges, LargeSystemsDrawInPiecesFromTheFrontOfTheSharedList)
{
    ParticleSystemRendererDrawData data;
    data.particleCount = 20000;
    data.vertexStride = 36;
    data.vertexByteOffset = 72;
    data.indexByteOffset = 8;
    DynamicVBODrawRange ranges[2];
    ASSERT_EQ(BuildParticleBillboardRanges(data, ranges), 2);
    EXPECT_EQ(ranges[0].vertexCount, 16384u * 4);
    EXPECT_EQ(ranges[0].indexCount, 16384u * 6);
    EXPECT_EQ(ranges[1].vertexCount, 3616u * 4);
    EXPECT_EQ(ranges[1].indexCount, 3616u * 6);
    EXPECT_EQ(ranges[0].firstVertexByte, 72u);
    // 72 + 16384 * 144 = 2359368: the second piece starts right behind the first one's vertices.
    EXPECT_EQ(ranges[1].firstVertexByte, 72u + 16384u * 4 * 36);
    EXPECT_EQ(ranges[0].firstIndexByte, 8u);
    // Both pieces read the index list from its front; the second one just uses less of it.
    EXPECT_EQ(ranges[1].firstIndexByte, 8u);
}

// A camera pass on the null device behind the recorder.
class ParticleSystemBatchTest : public ParticleSystemRendererTest
{
protected:
    // The current device is kept, so TearDown can put it back for the tests that follow.
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        m_Device.GetDynamicVBO();
    }
    void TearDown() override
    {
        // The order matters: the chunk is finished and the geometry jobs have ended before the
        // recorder stops being the current device, and the base class destroys the systems last,
        // as the jobs read their particles.
        m_Device.FinishPendingDynamicChunk();
        GetParticleSystemManager().WaitForGeometry();
        SetGfxDevice(m_Previous);
        ParticleSystemRendererTest::TearDown();
    }
    GfxDeviceNull m_Inner;
    // Refers to m_Inner, which is declared before it so that it is built first and destroyed last.
    GfxDeviceRecording m_Device{m_Inner};
    GfxDevice* m_Previous = nullptr;
};

// Quad counts are rounded up to multiples of four: 5, 17 and 3 particles take 8, 20 and 4 quads.
// The empty system between them takes no space and must not disturb the offsets.
TEST_F(ParticleSystemBatchTest, SystemsShareOneChunkAndOneQuadIndexList)
{
    ParticleSystemRenderer& a = MakeRenderer(5);
    ParticleSystemRenderer& b = MakeRenderer(17);
    ParticleSystemRenderer& c = MakeRenderer(3);
    ParticleSystemRenderer& empty = MakeRenderer(0);
    BaseRenderer* renderers[4] = {&a, &empty, &b, &c};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 4, culling, Matrix4x4f::identity);
    // The vertices are written by jobs, so these two calls come before any look at the chunk's
    // memory.
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();

    EXPECT_EQ(empty.GetDrawData().particleCount, 0);
    const ParticleSystemRendererDrawData& da = a.GetDrawData();
    const ParticleSystemRendererDrawData& db = b.GetDrawData();
    const ParticleSystemRendererDrawData& dc = c.GetDrawData();
    ASSERT_TRUE(da.chunk.IsValid());
    EXPECT_EQ(da.chunk.id, db.chunk.id);
    EXPECT_EQ(da.chunk.id, dc.chunk.id);
    // 8, 20 and 4 quads of 36-byte vertices, back to back.
    EXPECT_EQ(da.vertexByteOffset, 0u);
    // 8 quads of 4 vertices of 36 bytes are 1152 bytes, so b starts there; c starts at 28 * 144 =
    // 4032.
    EXPECT_EQ(db.vertexByteOffset, 8u * 4 * 36);
    EXPECT_EQ(dc.vertexByteOffset, (8u + 20u) * 4 * 36);
    EXPECT_EQ(da.indexByteOffset, 0u);
    // One list of 20 × 6 indices.
    const uint16_t* indices = da.chunk.indexData;
    ASSERT_NE(indices, nullptr);
    // The list is as long as the largest system needs with its rounding, 20 quads for b's 17
    // particles. Each quad is two triangles that share the corners 4q and 4q + 2.
    for (uint16_t q = 0; q < 20; ++q)
    {
        const uint16_t expected[6] = {uint16_t(4 * q), uint16_t(4 * q + 1), uint16_t(4 * q + 2),
                                      uint16_t(4 * q),     uint16_t(4 * q + 2), uint16_t(4 * q + 3)};
        ASSERT_EQ(std::memcmp(indices + q * 6, expected, sizeof(expected)), 0) << "quad " << q;
    }
    // Vertex 1 of b's first quad: particle 0 of b, corner top right.
    float corner[3];
    // The added 36 bytes step over vertex 0 of b's first quad; the 12 bytes copied are the
    // position.
    std::memcpy(corner, static_cast<const uint8_t*>(da.chunk.vertexData) + db.vertexByteOffset + 36, 12);
    // The particle is at the origin with size 0.5, so its corner is half of that away on each
    // axis.
    EXPECT_FLOAT_EQ(corner[0], 0.25f);
    EXPECT_FLOAT_EQ(corner[1], 0.25f);
    // The jobs gave back their references.
    EXPECT_EQ(b.GetParticleSystem()->GetParticles().referenceCount.load(), 1);
}

// Offsets count in whole vertices of the system that draws, so a chunk shared by strides of 36 and
// 28 bytes needs padding between the two.
TEST_F(ParticleSystemBatchTest, EachOffsetIsRoundedUpToItsOwnStride)
{
    ParticleSystemRenderer& plain = MakeRenderer(3);
    ParticleSystemRenderer& custom = MakeRenderer(2);
    ParticleRendererSettings& s = custom.GetWritableSettings();
    s.useCustomVertexStreams = true;
    // Position, colour, UV0 and speed: 28-byte vertices.
    const uint8_t streams[] = {kParticleStreamPosition, kParticleStreamColor, kParticleStreamUV0, kParticleStreamSpeed,
                               kParticleStreamListEnd};
    std::memcpy(s.vertexStreams, streams, sizeof(streams));
    BaseRenderer* renderers[2] = {&plain, &custom};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 2, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();
    // 12 + 4 + 8 + 4 bytes.
    EXPECT_EQ(custom.GetDrawData().vertexStride, 28u);
    // 4 quads of 36 bytes end at 576; the next multiple of 28 is 588.
    EXPECT_EQ(custom.GetDrawData().vertexByteOffset, 588u);
    // A different layout does not move a system to another chunk.
    EXPECT_EQ(plain.GetDrawData().chunk.id, custom.GetDrawData().chunk.id);
}

TEST_F(ParticleSystemBatchTest, CustomDataReachesStreams31To38)
{
    ParticleSystemRenderer& renderer = MakeRenderer(3);
    ParticleSystem& system = *renderer.GetParticleSystem();
    ParticleSystemParticles& ps = system.GetParticles();
    // Particle 0 keeps 1 percent from MakeRenderer, so the curve is read at 0.01, 0.5 and 1.
    ps.agePercent[1] = 50.0f;
    ps.agePercent[2] = 100.0f;
    // Stream 1 from four curves in vector mode (the third one over the age,
    // 0 to 8), stream 2 from a colour of floats past 1.
    CustomDataModule& data = system.GetModules().customData;
    data.enabled = true;
    data.mode[0] = 1;
    data.vectorComponentCount[0] = 4;
    // Components hold the constants 10 to 13. The third is replaced by a curve just below, so 12
    // must not appear in the result.
    for (int c = 0; c < 4; ++c)
        data.vector[0][c].Reset(kMMCScalar, float(10 + c));
    MinMaxCurve& third = data.vector[0][2];
    third.Reset(kMMCCurve, 8.0f);
    Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    // With both slopes at 1 the curve between the keys is a straight line, so its value is 8 times
    // the age: 0.08, 4 and 8.
    keys[0].outSlope = keys[1].inSlope = 1.0f;
    third.GetMaxCurve().editorCurve.Assign(keys, keys + 2);
    // The curve is built after its keys are assigned, and the outcome is stored with it before the
    // module reads it.
    third.SetCurvesBuilt(third.BuildCurves());
    data.mode[1] = 2;
    data.color[1].Reset(kMMGColor);
    // Values above 1 and below 0 show that the colour reaches the vertices as floats without
    // clamping.
    data.color[1].maxColor = ColorRGBAf(0.5f, 2.0f, -1.0f, 4.0f);
    ps.SetUsesCustomData(0);
    ps.SetUsesCustomData(1);
    // Fills the custom data of all three particles. Both streams are marked as used beforehand,
    // and the batch step afterwards only copies the values.
    data.Update(ps, 0, ps.count());

    ParticleRendererSettings& s = renderer.GetWritableSettings();
    s.useCustomVertexStreams = true;
    // The eight streams stand in the order of their width, first those of stream 1, then those of
    // stream 2. The loop at the end reads the vertex in this order.
    const uint8_t streams[] = {kParticleStreamPosition,   kParticleStreamCustom1X,    kParticleStreamCustom1XY,
                               kParticleStreamCustom1XYZ, kParticleStreamCustom1XYZW, kParticleStreamCustom2X,
                               kParticleStreamCustom2XY,  kParticleStreamCustom2XYZ,  kParticleStreamCustom2XYZW,
                               kParticleStreamListEnd};
    std::memcpy(s.vertexStreams, streams, sizeof(streams));
    BaseRenderer* renderers[1] = {&renderer};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 1, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();
    const ParticleSystemRendererDrawData& d = renderer.GetDrawData();
    // A position, then 1 + 2 + 3 + 4 floats of each stream.
    ASSERT_EQ(d.vertexStride, 12u + 2u * 10u * 4u);
    ASSERT_NE(d.chunk.vertexData, nullptr);
    for (size_t p = 0; p < 3; ++p)
    {
        SCOPED_TRACE(p);
        const float age = p == 0 ? 0.01f : (p == 1 ? 0.5f : 1.0f);
        const float one[4] = {10.0f, 11.0f, 8.0f * age, 13.0f};
        const float two[4] = {0.5f, 2.0f, -1.0f, 4.0f};
        for (size_t corner = 0; corner < 4; ++corner)
        {
            float v[3 + 20];
            // Vertex number 4p + corner of the system. All four corners of a quad carry the same
            // custom values, so each is compared with the same two arrays.
            std::memcpy(v, static_cast<const uint8_t*>(d.chunk.vertexData) + d.vertexByteOffset +
                               (4 * p + corner) * d.vertexStride,
                        d.vertexStride);
            // Floats 0 to 2 are the position. at then goes through the other 20 and ends at 23,
            // the size of the array.
            size_t at = 3;
            for (const float* stream : {one, two})
                for (int width = 1; width <= 4; ++width)
                    for (int c = 0; c < width; ++c, ++at)
                        EXPECT_NEAR(v[at], stream[c], 1e-5f) << "width " << width << " component " << c;
        }
    }
}

// 16-bit indices reach 65536 vertices, which is 16384 quads. A larger system keeps all its
// particles and draws in several pieces over the capped list.
TEST_F(ParticleSystemBatchTest, TheSharedListIsCappedAt16384Quads)
{
    ParticleSystemRenderer& big = MakeRenderer(20000);
    BaseRenderer* renderers[1] = {&big};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 1, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();
    const ParticleSystemRendererDrawData& d = big.GetDrawData();
    EXPECT_EQ(d.particleCount, 20000);
    // The last quad of the list addresses vertex 65535.
    ASSERT_NE(d.chunk.indexData, nullptr);
    // The last index of quad 16383 is 4 * 16383 + 3 = 65535, the largest value a 16-bit index can
    // hold.
    EXPECT_EQ(d.chunk.indexData[16383 * 6 + 5], 65535);
    DynamicVBODrawRange ranges[2];
    // 20000 particles over a list of 16384 quads.
    EXPECT_EQ(BuildParticleBillboardRanges(d, ranges), 2);
}
TEST_F(ParticleSystemBatchTest, MeshParticlesTakeTheirOwnVerticesAndIndicesBeforeTheSharedQuadList)
{
    // A quad mesh (4 vertices, 6 indices) on three particles beside a
    // billboard system of five.
    Mesh* quad = static_cast<Mesh*>(
        Object::Produce(TypeOf<Mesh>(), TypeOf<Mesh>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(quad, nullptr);
    const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    ASSERT_TRUE(quad->SetVertices(corners, 4));
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(quad->SetIndices(0, triangles, 6, kPrimitiveTriangles, true));
    ParticleSystemRenderer& meshes = MakeRenderer(3);
    meshes.SetRenderMode(kParticleRenderMesh);
    meshes.SetMesh(0, quad->GetInstanceID());
    // The particles get their rotation axis data before the batch step prepares mesh geometry from
    // them.
    meshes.GetParticleSystem()->GetParticles().SetUsesRotationAxis();
    ParticleSystemRenderer& billboards = MakeRenderer(5);
    // Mesh mode with no mesh set. It stands between the other two, so any space it took would
    // shift the billboards' offset.
    ParticleSystemRenderer& missing = MakeRenderer(2);
    missing.SetRenderMode(kParticleRenderMesh);
    BaseRenderer* renderers[3] = {&meshes, &missing, &billboards};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 3, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();

    EXPECT_EQ(missing.GetDrawData().particleCount, 0) << "mesh mode without a mesh draws nothing";
    const ParticleSystemRendererDrawData& dm = meshes.GetDrawData();
    const ParticleSystemRendererDrawData& db = billboards.GetDrawData();
    ASSERT_TRUE(dm.chunk.IsValid());
    EXPECT_EQ(dm.chunk.id, db.chunk.id);
    // Position and colour (the mesh has no normals and no texture
    // coordinates): 16-byte vertices; the billboards start at the next
    // multiple of their own 36 bytes.
    EXPECT_EQ(dm.vertexStride, 16u);
    EXPECT_EQ(dm.vertexByteOffset, 0u);
    EXPECT_EQ(dm.indexByteOffset, 0u);
    // Three copies of 4 vertices at 16 bytes end at 192; the next multiple of 36 is 216, or 6
    // vertices of the billboards.
    EXPECT_EQ(db.vertexByteOffset, 6u * 36u);
    // 3 particles times 6 indices, 2 bytes each.
    EXPECT_EQ(db.indexByteOffset, 18u * 2u) << "the shared list follows the meshes' own indices";
    const uint16_t* indices = dm.chunk.indexData;
    ASSERT_NE(indices, nullptr);
    for (uint16_t p = 0; p < 3; ++p)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(indices[p * 6 + k], uint16_t(4 * p + triangles[k])) << p << " " << k;
    // Index 18 begins the shared list, which counts from 0 again because billboard ranges have
    // their own first vertex.
    EXPECT_EQ(indices[18], 0) << "the shared quad list";
    EXPECT_EQ(indices[19], 1);
    DynamicVBODrawRange ranges[8];
    // All 12 vertices and 18 indices fit in one batch.
    ASSERT_EQ(BuildParticleMeshRanges(dm, ranges), 1);
    EXPECT_EQ(ranges[0].vertexCount, 12u);
    EXPECT_EQ(ranges[0].indexCount, 18u);
    EXPECT_EQ(ranges[0].firstIndexByte, 0u);
    EXPECT_EQ(meshes.GetParticleSystem()->GetParticles().referenceCount.load(), 1);
    DestroySingleObject(quad);
}
// A batch holds as many whole copies as 16-bit indices allow: 131 * 500 = 65500 vertices fit, 132
// copies would be 66000. Eight batches cover 1048 of the 10000 particles; the others are ignored
// with a warning.
TEST_F(ParticleSystemBatchTest, EightMeshBatchesAreDrawnAndTheRestIsReported)
{
    // One 500-vertex mesh (a fan) on 10000 particles: eight batches of 131.
    Mesh* fan = NewRendererTestMesh();
    std::vector<Vector3f> points(500, Vector3f(0, 0, 0));
    for (size_t v = 0; v < points.size(); ++v)
        points[v] = Vector3f(std::cos(float(v)), std::sin(float(v)), 0.0f);
    ASSERT_TRUE(fan->SetVertices(points.data(), uint32_t(points.size())));
    std::vector<uint16_t> triangles;
    // v runs from 1 to 498, giving 498 triangles around vertex 0, or 1494 indices.
    for (uint16_t v = 1; v + 1 < 500; ++v)
        triangles.insert(triangles.end(), {0, v, uint16_t(v + 1)});
    ASSERT_TRUE(fan->SetIndices(0, triangles.data(), uint32_t(triangles.size()), kPrimitiveTriangles));
    ParticleSystemRenderer& renderer = MakeRenderer(10000);
    renderer.SetRenderMode(kParticleRenderMesh);
    renderer.SetMesh(0, fan->GetInstanceID());
    BaseRenderer* renderers[1] = {&renderer};
    CameraCullingParameters culling;
    LogCapture log;
    ParticleSystemManager::PrepareRendererBatches(renderers, 1, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();
    // 10000 * 500 = 5000000 vertices were asked for; the limit is 8 * 65535 = 524280.
    EXPECT_EQ(log.Count(LogType_Warning, "Mesh particle system has too many vertices - some particles will be "
                                         "ignored (5000000 exceeds limit of 524280)"),
              1u);
    const ParticleSystemRendererDrawData& draw = renderer.GetDrawData();
    DynamicVBODrawRange ranges[8];
    ASSERT_EQ(BuildParticleMeshRanges(draw, ranges), 8);
    for (int b = 0; b < 8; ++b)
    {
        EXPECT_EQ(ranges[b].vertexCount, 65500u) << b;
        EXPECT_EQ(ranges[b].indexCount, 131u * triangles.size()) << b;
        // The batches lie back to back, each starting 65500 vertices behind the last.
        EXPECT_EQ(ranges[b].firstVertexByte, draw.vertexByteOffset + uint32_t(b) * 65500u * draw.vertexStride) << b;
    }
    // The first draw of a mesh system is logged once.
    ParticleSystemManager::PrepareRendererBatches(renderers, 1, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();
    EXPECT_EQ(log.Count(LogType_Log, "Particles: particles draws 8 mesh batches"), 1u);
    DestroySingleObject(fan);
}

// Nodes are filled from real snapshots and their callbacks run on the recorder. Its log then shows
// how many draws were made, how many ranges each had, and in which order the states came.
TEST_F(ParticleSystemBatchTest, CallbacksDrawTrailsFirstThenPiecesOrBatchesUnderTheirMaskStencil)
{
    // The three states: off, inside (less or equal) and outside (greater),
    // never writing the stencil.
    ParticleSystemRenderer::CreateStencilStates();
    // Enable, read mask and write mask, then compare, pass, fail and depth-fail operation for the
    // front and again for the back. The array read from the state below has to use the same order.
    const uint8_t kStates[3][11] = {{0, 0xFF, 0xFF, 8, 0, 0, 0, 8, 0, 0, 0},
                                    {1, 0xFF, 0, 4, 0, 0, 0, 4, 0, 0, 0},
                                    {1, 0xFF, 0, 5, 0, 0, 0, 5, 0, 0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        const DeviceStencilState* state = ParticleSystemRenderer::GetMaskStencilState(i);
        ASSERT_NE(state, nullptr) << i;
        const GfxStencilState& d = state->sourceState;
        const uint8_t bytes[11] = {d.stencilEnable,    d.readMask,          d.writeMask,         d.stencilFuncFront,
                                   d.stencilPassOpFront, d.stencilFailOpFront, d.stencilZFailOpFront, d.stencilFuncBack,
                                   d.stencilPassOpBack,  d.stencilFailOpBack,  d.stencilZFailOpBack};
        EXPECT_EQ(std::memcmp(bytes, kStates[i], 11), 0) << i;
    }

    Mesh* quad = NewRendererTestMesh();
    const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    ASSERT_TRUE(quad->SetVertices(corners, 4));
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(quad->SetIndices(0, triangles, 6, kPrimitiveTriangles, true));
    // 40000 particles make pieces of 16384, 16384 and 7232 quads, so one node needs three ranges.
    ParticleSystemRenderer& many = MakeRenderer(40000);
    ParticleSystemRenderer& few = MakeRenderer(5);
    ParticleSystemRenderer& meshes = MakeRenderer(3);
    meshes.SetRenderMode(kParticleRenderMesh);
    meshes.SetMesh(0, quad->GetInstanceID());
    BaseRenderer* renderers[3] = {&many, &few, &meshes};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 3, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();
    // The mesh system with trails of its own in the same chunk.
    ParticleSystemRendererDrawData& md = meshes.GetDrawData();
    // The trail fields are set by hand, pointing at the particles' chunk. This has to come before
    // the nodes are filled, because each node copies the snapshot.
    md.trailChunk = md.chunk;
    md.trailVertexCount = 6;
    md.trailVertexStride = 24;

    RenderNodePageBuffer pages(kMemTempAlloc);
    RenderNode nodes[4];
    // few owns two nodes: node 1 filled with mask interaction 2 and node 3 with 0. A node keeps
    // the callbacks it was filled with, so the later change does not touch node 1.
    ParticleSystemRenderer* owners[4] = {&many, &few, &meshes, &few};
    few.SetMaskInteraction(2);
    few.GetWritableSettings().sortingFudge = -4.5f;
    for (uint32_t i = 0; i < 4; ++i)
    {
        if (i == 3)
            few.SetMaskInteraction(0);
        RenderNodeRequest request{owners[i], 0.0f, i, &pages, nodes};
        // Filling returns the index the request asked for.
        ASSERT_EQ(owners[i]->FillRenderNode(request), i);
    }
    // 3 is a billboard without a mask, 5 a billboard drawn outside the mask, 0 a mesh without a
    // mask.
    EXPECT_EQ(nodes[0].batchCallback, ParticleSystemRenderer::GetBatchCallback(3));
    EXPECT_EQ(nodes[1].batchCallback, ParticleSystemRenderer::GetBatchCallback(5));
    EXPECT_EQ(nodes[2].batchCallback, ParticleSystemRenderer::GetBatchCallback(0));
    EXPECT_EQ(nodes[3].drawCallback, ParticleSystemRenderer::GetDrawCallback(3));
    EXPECT_EQ(nodes[0].batchKeys[0], 1u);
    EXPECT_EQ(nodes[0].batchKeys[1], 0u) << "no custom streams, no lit trails";
    // The sorting fudge is the node's distance bias.
    EXPECT_EQ(nodes[0].distanceBias, 0.0f);
    EXPECT_EQ(nodes[1].distanceBias, -4.5f);

    // Counts log entries that start with the prefix, so a call can be counted whatever its
    // arguments are.
    const auto count = [&](const std::string& prefix) {
        size_t n = 0;
        for (const std::string& entry : m_Device.GetLog())
            n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    };
    const uint32_t channels = many.GetDrawData().vertexFormat->GetChannelMask();
    // Two billboard nodes in one call: three pieces of the large one, one of
    // the small one; no stencil without a mask.
    const RenderNodeDrawEntry both[2] = {{0, 0}, {3, 0}};
    m_Device.ClearLog();
    nodes[0].batchCallback(m_Device, nodes, both, 2, channels);
    EXPECT_EQ(count("DynamicVBO::DrawChunk"), 1u);
    // Three pieces for 40000 particles and one for 5 make four ranges in a single call.
    EXPECT_EQ(count("DynamicVBO::DrawChunk(" + std::to_string(channels) + ", 4)"), 1u);
    EXPECT_EQ(count("SetStencilState"), 0u);

    // Outside the mask: stencil state 2 with reference 1 before the draw.
    const RenderNodeDrawEntry masked[1] = {{1, 0}};
    m_Device.ClearLog();
    nodes[1].batchCallback(m_Device, nodes, masked, 1, channels);
    ASSERT_EQ(count("SetStencilState"), 1u);
    EXPECT_EQ(count("DynamicVBO::DrawChunk"), 1u);
    std::string stencil, draw;
    for (const std::string& entry : m_Device.GetLog())
    {
        if (entry.rfind("SetStencilState", 0) == 0 && stencil.empty())
            stencil = entry;
        // A draw is noted only once a stencil entry has been seen, so a draw recorded before it
        // would leave the string empty.
        if (entry.rfind("DynamicVBO::DrawChunk", 0) == 0 && draw.empty() && !stencil.empty())
            draw = entry;
    }
    // The log entry ends with the reference value.
    EXPECT_NE(stencil.find(", 1)"), std::string::npos) << stencil;
    EXPECT_FALSE(draw.empty()) << "the stencil state is bound before the draw";

    // The mesh node's trail entry (slot 1) draws first in one call of 24-byte
    // vertices, then its one mesh batch.
    const RenderNodeDrawEntry mixed[2] = {{2, 0}, {2, 1}};
    m_Device.ClearLog();
    nodes[2].batchCallback(m_Device, nodes, mixed, 2, channels);
    std::vector<std::string> draws;
    for (const std::string& entry : m_Device.GetLog())
        if (entry.rfind("DynamicVBO::DrawChunk", 0) == 0)
            draws.push_back(entry);
    ASSERT_EQ(draws.size(), 2u);
    // One trail range, so the call's range count is 1.
    EXPECT_EQ(draws[0], "DynamicVBO::DrawChunk(" + std::to_string(channels) + ", 1)");
    // The trails' call comes before the mesh node applies its properties.
    const std::vector<std::string>& log = m_Device.GetLog();
    // Gives the place of the first matching entry, or the log's size when there is none.
    const auto first = [&](const std::string& prefix) {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind(prefix, 0) == 0)
                return i;
        return log.size();
    };
    EXPECT_LT(first("DynamicVBO::DrawChunk"), first("SetShaderProperties"));
    EXPECT_EQ(count("SetStencilState"), 0u);
    // The single-node callback of a billboard node draws its pieces alone.
    m_Device.ClearLog();
    // No channel mask is passed: this callback takes it from the node's snapshot.
    nodes[3].drawCallback(m_Device, nodes[3], 0);
    EXPECT_EQ(count("DynamicVBO::DrawChunk"), 1u);
    // Each filled node holds its renderer's materials and property sheet.
    for (RenderNode& node : nodes)
        ReleaseRenderNodeReferences(node);
    DestroySingleObject(quad);
}

// The render data: size limits as fractions of the viewport's width at the
// far distance, and the sheet's tiles from an enabled module only.
TEST_F(ParticleSystemBatchTest, RenderDataSizeLimitsAndSheetTiles)
{
    ParticleSystemRenderer& renderer = MakeRenderer(1);
    ParticleSystem& system = *renderer.GetParticleSystem();
    ParticleRendererSettings& s = renderer.GetWritableSettings();
    s.minParticleSize = 0.1f;
    s.maxParticleSize = 0.5f;
    // A camera with a vanishing point, 2000 units wide at its far distance of 1000:
    // 2 units wide at distance 1.
    CameraCullingParameters deep;
    deep.worldToClip = Matrix4x4f::identity;
    // Row 3 makes the clip w equal to -z, which marks a perspective camera looking along -z.
    deep.worldToClip.Get(3, 2) = -1.0f;
    deep.worldToClip.Get(3, 3) = 0.0f;
    // The record holds no reference of its own here (the batch step takes
    // one): only its sprite copy is freed.
    const auto drop = [](ParticleGeometryJobData& r) {
        // With the pointer cleared, the release does not give back a reference this record never
        // took.
        r.particles = nullptr;
        ReleaseParticleGeometryJobData(r);
    };
    ParticleGeometryJobData record{};
    PrepareParticleGeometryJobData(renderer, system, deep, Matrix4x4f::identity, record);
    // A minimum of 0.1 times 2 units of width per unit of distance is 0.2. It is negative because
    // depth in front of the camera is negative: -0.2 * -50 = 10.
    EXPECT_FLOAT_EQ(record.sizeLimits[0], -0.2f);
    EXPECT_FLOAT_EQ(record.sizeLimits[0] * -50.0f, 10.0f) << "at depth -50 no smaller than 10 units";
    // The fixed minimum stays 0 under perspective, where the limit grows with depth.
    EXPECT_EQ(record.sizeLimits[2], 0.0f);
    drop(record);
    // An orthographic camera 20 units wide.
    CameraCullingParameters orthographic;
    orthographic.worldToClip = Matrix4x4f::identity;
    // A clip scale of 0.1 maps -10 to 10 onto -1 to 1, a width of 20 units. The largest size is
    // 0.5 * 20 = 10 at any depth, so the depth factor is 0.
    orthographic.worldToClip.Get(0, 0) = 0.1f;
    ParticleSystemModules& modules = system.GetModules();
    modules.uv.tilesX = 4;
    modules.uv.tilesY = 2;
    // The record starts from zeros each time, so no value of the previous camera is left in it.
    record = ParticleGeometryJobData{};
    PrepareParticleGeometryJobData(renderer, system, orthographic, Matrix4x4f::identity, record);
    EXPECT_FLOAT_EQ(record.sizeLimits[3], 10.0f);
    EXPECT_EQ(record.sizeLimits[0], 0.0f);
    // The tiles are set to 4 by 2 already, but count only once the module is enabled.
    EXPECT_EQ(record.sheetFrameCount, 1.0f) << "a disabled module gives one tile";
    drop(record);
    modules.uv.enabled = true;
    record = ParticleGeometryJobData{};
    PrepareParticleGeometryJobData(renderer, system, orthographic, Matrix4x4f::identity, record);
    EXPECT_EQ(record.sheetFrameCount, 8.0f);
    EXPECT_EQ(record.invTilesX, 0.25f);
    EXPECT_EQ(record.invTilesY, 0.5f);
    // The low 24 bits hold the tile counts: x from bit 0, y from bit 12. The mask leaves the flags
    // above them out of the comparison.
    EXPECT_EQ(record.sheetFlags & 0xFFFFFFu, 4u | (2u << 12));
    drop(record);
}

TEST_F(ParticleSystemBatchTest, TrailsGoToAChunkOfTheirOwnInTheirModulesVertexSize)
{
    // Two systems with one trail of 3 history points each (10 vertices),
    // the first with lighting data (52-byte vertices), the second, drawing
    // no particles, with the plain 24-byte ones; a third with trails on but
    // no history gets no trail job.
    auto withTrail = [&](size_t count, bool lit, uint16_t mode) -> ParticleSystemRenderer& {
        ParticleSystemRenderer& renderer = MakeRenderer(count);
        renderer.SetRenderMode(mode);
        ParticleSystem& system = *renderer.GetParticleSystem();
        system.GetModules().trail.enabled = true;
        system.GetModules().trail.generateLightingData = lit;
        ParticleSystemParticles& ps = system.GetParticles();
        ps.SetUsesTrailHistory();
        ParticleTrailHistory& t = ps.trailHistory;
        // An empty system has no entry 0 to give a history to, so the writes are guarded by the
        // count.
        for (uint64_t k = 0; k < 3 && count > 0; ++k)
            t.entries[size_t(k)] = ParticleTrailHistoryEntry{0.0f, float(k + 1), 0.0f, 0.0f};
        if (count > 0)
        {
            // Three entries were written at 0 to 2, and head names the last of them. Only particle
            // 0 gets a history.
            t.head[0] = 2;
            t.count[0] = 3;
        }
        // Counted after the history is in place; the batch step takes the trail's size from this
        // number.
        ps.trailVertexCount = CountParticleTrailVertices(ps);
        return renderer;
    };
    ParticleSystemRenderer& lit = withTrail(2, true, kParticleRenderBillboard);
    // Render mode none: no particles are drawn, but the trail still gets its space in the chunk.
    ParticleSystemRenderer& plain = withTrail(1, false, kParticleRenderNone);
    ParticleSystemRenderer& bare = MakeRenderer(2);
    // The module is on but no history was set up, so the count of trail vertices stays 0.
    bare.GetParticleSystem()->GetModules().trail.enabled = true;
    BaseRenderer* renderers[3] = {&lit, &plain, &bare};
    CameraCullingParameters culling;
    ParticleSystemManager::PrepareRendererBatches(renderers, 3, culling, Matrix4x4f::identity);
    m_Device.FinishPendingDynamicChunk();
    GetParticleSystemManager().WaitForGeometry();

    const ParticleSystemRendererDrawData& dl = lit.GetDrawData();
    const ParticleSystemRendererDrawData& dp = plain.GetDrawData();
    EXPECT_EQ(bare.GetDrawData().trailVertexCount, 0u);
    ASSERT_TRUE(dl.trailChunk.IsValid());
    // Trails with and without lighting data share one chunk; each system's offset fits its own
    // stride.
    EXPECT_EQ(dl.trailChunk.id, dp.trailChunk.id);
    EXPECT_NE(dl.trailChunk.id, dl.chunk.id) << "the trails' chunk is not the particles'";
    EXPECT_EQ(dl.trailVertexStride, 52u);
    EXPECT_EQ(dp.trailVertexStride, 24u);
    EXPECT_EQ(dl.trailVertexCount, 10u);
    EXPECT_EQ(dp.trailVertexCount, 10u);
    EXPECT_EQ(dl.trailVertexByteOffset, 0u);
    // 10 vertices of 52 bytes end at 520, and 22 * 24 = 528 is the next offset that is a whole
    // number of plain vertices.
    EXPECT_EQ(dp.trailVertexByteOffset, 528u) << "520 bytes rounded up to a multiple of 24";
    // The plain trail's first point is its particle at the origin; its
    // vertices carry u = 0 at the start and 1 at the end.
    const uint8_t* vertices = static_cast<const uint8_t*>(dp.trailChunk.vertexData) + dp.trailVertexByteOffset;
    float u0, u9;
    // u follows 12 bytes of position and 4 of colour, at byte 16; the second copy reads it from
    // vertex 9, the last of the ten.
    std::memcpy(&u0, vertices + 16, 4);
    std::memcpy(&u9, vertices + 9 * 24 + 16, 4);
    EXPECT_EQ(u0, 0.0f);
    EXPECT_FLOAT_EQ(u9, 1.0f);
    EXPECT_EQ(plain.GetParticleSystem()->GetParticles().referenceCount.load(), 1);
    EXPECT_EQ(lit.GetParticleSystem()->GetParticles().referenceCount.load(), 1);
}
} // namespace

// The sheet's sprite table from the module's sprites on a 128 × 64 texture:
// a 64 × 32 sprite at (32, 16) with its pivot at (0.25, 0.5) and a 32 × 64
// one at the origin; an empty entry between them is skipped. The first
// sprite's texture becomes the renderer's "_MainTex" until the module goes
// back to the grid.
TEST_F(ParticleSystemBatchTest, SheetSpritesComeFromTheirTextureRectanglesAndPivots)
{
    auto produce = [](const TypeRecord* type) {
        return Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    };
    auto makeTexture = [&](int width, int height) {
        auto* texture = static_cast<Texture2D*>(produce(TypeOf<Texture2D>()));
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0));
        return texture;
    };
    Texture2D* texture = makeTexture(128, 64);
    Texture2D* other = makeTexture(16, 16);
    // The rectangle is in pixels of the given texture and the pivot in fractions of the rectangle.
    auto makeSprite = [&](Texture2D* on, const Rectf& rect, const Vector2f& pivot) {
        auto* sprite = static_cast<Sprite*>(produce(TypeOf<Sprite>()));
        sprite->Reset();
        sprite->AwakeAfterLoad(4);
        sprite->Initialize(on, rect, pivot, 0, kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0), false, 32.0f, -1.0f);
        return sprite;
    };
    Sprite* wide = makeSprite(texture, Rectf(32, 16, 64, 32), Vector2f(0.25f, 0.5f));
    Sprite* tall = makeSprite(texture, Rectf(0, 0, 32, 64), Vector2f(0.5f, 0.5f));
    Sprite* elsewhere = makeSprite(other, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    ParticleSystemRenderer& renderer = MakeRenderer(0);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    // An empty ID stands for both a missing sheet and a missing property, so the checks below can
    // tell that no texture is set.
    const auto mainTexture = [&] {
        const ShaderPropertySheet* sheet = renderer.GetPropertySheet();
        ShaderTextureValue value{};
        return sheet != nullptr && sheet->FindTexture(mainTex.index, value) ? value.textureID : TextureID();
    };
    UVModule uv;
    uv.enabled = true;
    uv.mode = 1;
    uv.sprites.clear();
    uv.sprites.push_back(SpriteData{wide->GetInstanceID()});
    // A null entry between two valid ones: it must leave no gap in the table.
    uv.sprites.push_back(SpriteData{kInstanceIDNone});
    uv.sprites.push_back(SpriteData{tall->GetInstanceID()});
    dynamic_array<ParticleSheetSprite> table(kMemTempAlloc);
    uv.UpdateSpriteData(renderer, table);
    ASSERT_EQ(table.size(), 2u);
    // wide: 32 / 128, 16 / 64, 96 / 128 and 48 / 64 are the UV corners; the pivot values are 0.5
    // minus the pivot, 0.25 and 0; the size ratios compare each side with the longer one, 1 and 32
    // / 64. tall is centred, so its pivot values are 0, and its width ratio is 32 / 64.
    const float expected[2][8] = {{0.25f, 0.25f, 0.75f, 0.75f, 0.25f, 0.0f, 1.0f, 0.5f},
                                  {0.0f, 0.0f, 0.25f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f}};
    for (size_t s = 0; s < 2; ++s)
    {
        const ParticleSheetSprite& e = table[s];
        const float got[8] = {e.uMin, e.vMin, e.uMax, e.vMax, e.pivotX, e.pivotY, e.widthRatio, e.heightRatio};
        for (int k = 0; k < 8; ++k)
            EXPECT_FLOAT_EQ(got[k], expected[s][k]) << "sprite " << s << " value " << k;
    }
    EXPECT_EQ(mainTexture(), texture->GetTextureID());

    // Sprites of two textures: the first one everywhere.
    uv.sprites.push_back(SpriteData{elsewhere->GetInstanceID()});
    uv.UpdateSpriteData(renderer, table);
    ASSERT_EQ(table.size(), 3u);
    for (const ParticleSheetSprite& e : table)
        EXPECT_EQ(std::memcmp(&e, &table[0], sizeof(e)), 0);

    // Back in the grid: the texture goes with the sheet, the mask property
    // stays.
    uv.mode = 0;
    renderer.SetMaskInteraction(1);
    uv.UpdateSpriteData(renderer, table);
    EXPECT_EQ(mainTexture(), TextureID());
    FastPropertyName mask;
    mask.Init("_MaskInteractionEnabled");
    EXPECT_GE(renderer.GetPropertySheet()->FindPropertyIndex(mask.index, kShaderPropFloat), 0);

    // Only null entries, or a first sprite without width: one empty record
    // and no texture.
    uv.mode = 1;
    Sprite* flat = makeSprite(texture, Rectf(0, 0, 0, 16), Vector2f(0.5f, 0.5f));
    // Both cases must still give one record, so the table is never empty in sprite mode. Its
    // ratios are 1 and its UV maximum 0.
    for (InstanceID first : {kInstanceIDNone, flat->GetInstanceID()})
    {
        uv.sprites.clear();
        uv.sprites.push_back(SpriteData{first});
        uv.UpdateSpriteData(renderer, table);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].uMax, 0.0f);
        EXPECT_EQ(table[0].widthRatio, 1.0f);
        EXPECT_EQ(table[0].heightRatio, 1.0f);
        EXPECT_EQ(mainTexture(), TextureID());
    }
    // The sprites go before the textures they were made on.
    DestroySingleObject(flat);
    DestroySingleObject(elsewhere);
    DestroySingleObject(tall);
    DestroySingleObject(wide);
    DestroySingleObject(other);
    DestroySingleObject(texture);
}
