/*
 * Google Test cases that pin the forward renderer's lighting data with numbers worked out by hand,
 * from choosing the lights of one object to the values a pass hands its shaders. The fixture tests
 * build a culled light list and a node's ranked entries, run the assignment into a byte buffer and
 * read back the block it wrote, whose light pointers lead into that list. The later tests skip the
 * assignment: they fill a block by hand in raw storage, run a pass setup on a null device and read
 * the built-in vectors and keywords it left. The shadow map pool, render settings store, colour
 * space query and graphics caps are global, so a test that changes one of them puts it back before
 * it ends.
 */
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/RenderBufferManager.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Math/ColorUtility.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The expected order is Build, then changes to m_List, m_Entries or m_Node, then Append. Build
// resets those three, so a change made before it is lost.
class ForwardLightsTest : public ::testing::Test
{
protected:
    // Google Test runs this even when a failed ASSERT leaves the test body early, so the lights
    // are released on that path as well.
    void TearDown() override
    {
        for (SharedLightData* light : m_Lights)
            light->ReleaseThreadSafe();
    }

    // Creates a light that the fixture owns through m_Lights; callers must not release it
    // themselves.
    SharedLightData* MakeShared(int32_t type, const Vector3f& position, float intensity = 1.0f)
    {
        // Stored in m_Lights straight away, so TearDown finds the light whatever happens in the
        // steps that follow.
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        m_Lights.push_back(light);
        light->m_Type = type;
        light->m_Intensity = intensity;
        // Facing down (-y) for directional lights: a quarter turn about x.
        const float s = std::sqrt(0.5f);
        // The sine and cosine of 45 degrees, half of the quarter turn, take the forward axis +z to
        // -y.
        light->SetTransform(position, Quaternionf(s, 0, 0, s));
        // Comes last, once type, intensity and transform are set, so what it derives belongs to
        // the finished light.
        light->Precalc();
        return light;
    }

    // A list of lights of the given types and render modes (directional ones
    // in the first group, in order) with made-up importances for a node.
    void Build(std::initializer_list<std::pair<int32_t, int32_t>> typesAndModes,
               std::initializer_list<float> importances, bool firstIsMain)
    {
        // Replacing the list leaves the light pointers of earlier blocks without their targets, so
        // a block is read before the next Build. The shared lights of an earlier Build stay alive
        // until TearDown.
        m_List.Clear();
        m_Entries.clear();
        for (const auto& tm : typesAndModes)
        {
            // The second number of a pair is the render mode: 0 is automatic, 1 important and 2
            // not important, as the tests below use them.
            CulledLight visible;
            visible.light = MakeShared(tm.first, Vector3f(0, 2, 0));
            visible.renderMode = tm.second;
            visible.type = tm.first;
            visible.sortIntensity = 1.0f;
            // Keep list order equal to the given order: everything in one
            // group.
            m_List.Append(kCulledLightsDirectional, visible);
        }
        // Lets the assignment take light 0 as the main light even when the node's own entries do
        // not hold it.
        m_List.firstIsMainLight = firstIsMain;
        // Entry i names light i, so the importances must be given in the order of the lights. The
        // values are used as they stand and need not descend.
        int i = 0;
        for (float importance : importances)
            m_Entries.push_back(NodeLightEntry{i++, importance});
        // A fresh node drops the lightmap index or flags a test set after an earlier Build.
        m_Node = BaseRendererNode();
        // Bounds of extent 1 around the origin; the lights made above sit at (0, 2, 0), just
        // outside them.
        m_Node.worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        m_Node.worldMatrix = Matrix4x4f::identity;
    }

    // Assigns lights for the current node and returns the new block. The buffer keeps growing over
    // a test and may move when it does, so the returned pointer is good only until the next
    // Append. The flags and the maximum given here overwrite those in the settings.
    const ObjectLightsBlock* Append(uint32_t flags, int maximumPixelLights, ObjectLightsSettings settings = {},
                                    bool skipOffScreen = false, float occlusionBias = 0.0f)
    {
        settings.flags = flags;
        settings.maximumPixelLights = maximumPixelLights;
        const uint32_t offset = AssignObjectLights(m_Buffer, m_Entries.data(), uint32_t(m_Entries.size()), m_List,
                                                   m_Node, skipOffScreen, settings, occlusionBias);
        // The offset is turned into a pointer only after the assignment, when the buffer has its
        // final address for this call.
        return GetObjectLightsBlock(m_Buffer, offset);
    }

    // Works only for pointers into m_List.lights, which is where the blocks of the fixture tests
    // point; a null main light has to be ruled out first.
    int IndexOf(const CulledLight* light) const { return int(light - m_List.lights.data()); }

    // Holds one reference per light, given back in TearDown.
    std::vector<SharedLightData*> m_Lights;
    CulledLightList m_List;
    // Entries name lights by index into m_List.lights, so erasing or inserting an entry does not
    // renumber the others.
    std::vector<NodeLightEntry> m_Entries;
    BaseRendererNode m_Node = BaseRendererNode();
    // Blocks of several Append calls lie one after another here and are told apart by their
    // offsets.
    dynamic_array<uint8_t> m_Buffer{kMemRenderer};
};

// Compares with exactly 0 and no tolerance, so a small contribution from a folded light is still
// noticed.
bool HarmonicsZero(const ObjectLightsBlock& block)
{
    for (float v : block.sh)
        if (v != 0.0f)
            return false;
    return true;
}

TEST_F(ForwardLightsTest, RankedLightsSplitIntoMainPixelVertexAndHarmonicsWithBlendsBetween)
{
    // The main directional light, then automatic point lights of importance
    // 5, 4, 3 and 1 under a maximum of two additional pixel lights: 5 and 4
    // per pixel, 3 and 1 per vertex; the light of 4 fills the last pixel
    // slot, blends by (4 - 3) / (5 - 3 + 0.001) and also comes first among
    // the vertex lights; the vertex blend is (3 - 1) / (4 - 1 + 0.001).
    Build({{kLightDirectional, 0}, {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0}},
          {100, 5, 4, 3, 1}, true);
    // The pixel and vertex lists hold indices into m_List.lights. Light 0 is the main light and is
    // expected in neither list.
    struct Case
    {
        const char* what;
        uint32_t flags;
        int maximum;
        std::vector<int> pixel;
        std::vector<int> vertex;
        float pixelBlend;
        float vertexBlend;
    } cases[] = {
        {"the worked ranking", 0, 2, {1, 2}, {2, 3, 4}, 1.0f / 2.001f, 2.0f / 3.001f},
        {"no vertex lights: only the pixel lights, nothing duplicated", kObjectLightsNoVertexLights, 2, {1, 2}, {}, 1.0f / 2.001f, 1.0f},
        {"no pixel lights: the first four per vertex", kObjectLightsNoPixelLights, 2, {}, {1, 2, 3, 4}, 1.0f, 2.0f / 3.001f},
        {"one pixel light", 0, 1, {1}, {1, 2, 3, 4}, (5.0f - 4.0f) / (100.0f - 4.0f + 0.001f), 2.0f / 3.001f},
        {"main light and harmonics only", kObjectLightsMainLightAndSHOnly, 2, {}, {}, 1.0f, 1.0f},
    };
    // The five cases share one list and one buffer; only the flags and the maximum differ between
    // them.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ObjectLightsBlock* block = Append(c.flags, c.maximum);
        // ASSERT rather than EXPECT, because the lines below dereference the block and its main
        // light.
        ASSERT_NE(block, nullptr);
        ASSERT_NE(block->mainLight, nullptr);
        EXPECT_EQ(IndexOf(block->mainLight), 0);
        // Both counts are asserted before the loops, since they bound the reads from the light
        // array.
        ASSERT_EQ(block->pixelLightCount, int32_t(c.pixel.size()));
        ASSERT_EQ(block->vertexLightCount, int32_t(c.vertex.size()));
        for (size_t i = 0; i < c.pixel.size(); ++i)
            EXPECT_EQ(IndexOf(block->GetLights()[i]), c.pixel[i]);
        // Vertex lights follow the pixel lights in the same array. For the worked ranking it reads
        // 1, 2, 2, 3, 4: light 2 appears once as the last pixel light and once as the first vertex
        // light.
        for (size_t i = 0; i < c.vertex.size(); ++i)
            EXPECT_EQ(IndexOf(block->GetLights()[c.pixel.size() + i]), c.vertex[i]);
        // The pixel blend compares the last pixel light with its neighbours in the ranking, and
        // the main light counts as one. With a single pixel light of 5, the neighbours are the
        // main light's 100 and the next light's 4, which gives 1 / 96.001, about 0.0104.
        EXPECT_NEAR(block->pixelBlend, c.pixelBlend, 1e-6);
        EXPECT_NEAR(block->vertexBlend, c.vertexBlend, 1e-6);
        // The count covers pixel and vertex lights together. The node is not probe-lit here, so no
        // light is dimmed by occlusion.
        for (int i = 0; i < block->GetLightCount(); ++i)
            EXPECT_EQ(block->GetOcclusionFactors()[i], 1.0f);
    }
}

TEST_F(ForwardLightsTest, RenderModesCookiesAndDirectionalLightsChooseTheirClass)
{
    // An important light is per pixel beyond the maximum, a not important
    // one never; a cookie directional light is never the main light and is
    // classed like any other light; a directional light past the pixel
    // slots goes into the harmonics, never into the vertex list.
    Build({{kLightPoint, 1}, {kLightDirectional, 0}, {kLightDirectional, 0}, {kLightPoint, 2}, {kLightDirectional, 0}},
          {1000.5f, 9, 8, -999.5f, 2}, false);
    // Has to be set between Build and Append: the flag sits on the culled light, and Build makes
    // new ones.
    m_List.lights[1].hasCookie = 1;
    const ObjectLightsBlock* block = Append(0, 2);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->mainLight, nullptr);
    EXPECT_EQ(IndexOf(block->mainLight), 2) << "the first directional light without a cookie";
    // Two is both the maximum and the count: the important light takes one of the places, which
    // leaves a single one for an automatic light.
    ASSERT_EQ(block->pixelLightCount, 2);
    EXPECT_EQ(IndexOf(block->GetLights()[0]), 0) << "important: per pixel past the maximum";
    EXPECT_EQ(IndexOf(block->GetLights()[1]), 1) << "the cookie light fills the one automatic slot";
    ASSERT_EQ(block->vertexLightCount, 1);
    // Index 2 is the first place after the two pixel lights.
    EXPECT_EQ(IndexOf(block->GetLights()[2]), 3);
    // The last pixel light has 9, the one before it 1000.5 and the one after it 8: (9 - 8) /
    // (1000.5 - 8 + 0.001) = 1 / 992.501. The 8 belongs to the main light, so taking a light out
    // as main does not take it out of the ranking.
    EXPECT_NEAR(block->pixelBlend, 1.0f / 992.501f, 1e-7);
    EXPECT_EQ(block->vertexBlend, 1.0f) << "the not important light is 1000 below its neighbour";
    EXPECT_FALSE(HarmonicsZero(*block)) << "the last directional light and the cookie light's remainder";
    // The same entries without vertex lights: the directional light that went into the harmonics
    // before must now leave them at exactly 0.
    block = Append(kObjectLightsNoVertexLights, 2);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(HarmonicsZero(*block)) << "dropped, not folded";
    EXPECT_EQ(block->vertexLightCount, 0);

    // With the list's main light masked out of the node's layer, the walk
    // still makes it main when it comes first.
    Build({{kLightDirectional, 0}, {kLightPoint, 0}}, {10, 1}, true);
    // ~1u clears bit 0 and keeps the other layers. The node's entry for light 0 stays in place,
    // which is what lets the walk find it.
    m_List.lights[0].cullingMask = ~1u;
    block = Append(0, 4);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->mainLight, nullptr);
    EXPECT_EQ(IndexOf(block->mainLight), 0);
    EXPECT_EQ(block->pixelLightCount, 1);

    // A baked main light does not light a lightmapped node again (its light
    // list, which leaves out baked lights there, does not hold it).
    Build({{kLightDirectional, 0}, {kLightPoint, 0}}, {10, 1}, true);
    m_List.lights[0].baked = 1;
    // Only the entry goes; light 0 stays in the list as its first and main light. The remaining
    // entry still names light 1.
    m_Entries.erase(m_Entries.begin());
    // An index other than 0xFFFF marks the node as lightmapped.
    m_Node.lightmapIndex = 0;
    block = Append(kObjectLightsNoVertexLights, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mainLight, nullptr);
    // The entry of light 0 is still missing, so the main light found below comes from the list
    // itself and not from the node's entries.
    m_Node.lightmapIndex = 0xFFFF;
    block = Append(0, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(block->mainLight, nullptr) << "not lightmapped: the baked light lights it";
}

TEST_F(ForwardLightsTest, VertexLitModeListsEightAndOffScreenLightsAreSkippedOnlyWhenAsked)
{
    // Ten lights in falling order of importance, so that both the limit of eight in vertex-lit
    // mode and the limit of four vertex lights leave some over.
    Build({{kLightDirectional, 0}, {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0},
           {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0}, {kLightPoint, 0}},
          {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, true);
    ObjectLightsSettings settings;
    // A nonzero ambient term shows which modes write the ambient into the block: vertex-lit mode
    // leaves it out, the ordinary mode takes it in.
    settings.ambient.sh[0] = 0.25f;
    m_List.lights[1].offScreen = 1;

    // Skipping is asked for here too, yet light 1 must stay. The directional light is listed like
    // the others instead of becoming the main light.
    const ObjectLightsBlock* block = Append(kObjectLightsVertexLit, 4, settings, true);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mainLight, nullptr);
    EXPECT_EQ(block->pixelLightCount, 0);
    ASSERT_EQ(block->vertexLightCount, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(IndexOf(block->GetLights()[i]), i) << "off-screen lights stay in vertex-lit mode";
    // Neither the ambient term nor the two lights past the eighth end up in the harmonics.
    EXPECT_TRUE(HarmonicsZero(*block));

    // A maximum of 0 leaves no automatic light per pixel. Light 0 is main and light 1 is skipped,
    // so the vertex list starts at light 2.
    block = Append(0, 0, settings, true);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->vertexLightCount, 4);
    EXPECT_EQ(IndexOf(block->GetLights()[0]), 2) << "the off-screen light is left out";
    EXPECT_GT(block->sh[0], 0.25f) << "the ambient and the lights past four";
    // The same call without skipping brings light 1 back to the front of the vertex list, so its
    // absence above was due to the flag alone.
    block = Append(0, 0, settings, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(IndexOf(block->GetLights()[0]), 1);

    // Entries naming no culled light are ignored.
    m_Entries.push_back(NodeLightEntry{999, 0.5f});
    // The two bad entries lie on either side of the valid indices 0 to 9. This one stands between
    // the main light and light 1, and its 9.5 keeps the falling order, so it is met before the
    // first vertex light is chosen.
    m_Entries.insert(m_Entries.begin() + 1, NodeLightEntry{-3, 9.5f});
    block = Append(0, 0, settings, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(IndexOf(block->GetLights()[0]), 1);
}

TEST_F(ForwardLightsTest, ProbeLitBlocksTakeTheProbeHarmonicsAndOcclusionWithTheBias)
{
    Build({{kLightDirectional, 0}, {kLightPoint, 0}, {kLightPoint, 0}}, {10, 5, 1}, true);
    // The index picks the element of the occlusion array a light reads: light 0 takes 0.25 and
    // light 1 takes 0.5. A light with -1 has no element of its own.
    m_List.lights[0].probeOcclusionLightIndex = 0;
    m_List.lights[1].probeOcclusionLightIndex = 1;
    m_List.lights[2].probeOcclusionLightIndex = -1;
    ObjectLightsSettings settings;
    // Large on purpose: if the ambient were added to the probe, the first coefficient could not
    // come out as exactly 0.
    settings.ambient.sh[0] = 5.0f;
    SphericalHarmonicsL2 probe = ZeroSphericalHarmonics();
    // A different coefficient from the ambient's, so the two sources cannot be mistaken for each
    // other.
    probe.sh[3] = 0.5f;
    const float occlusion[3] = {0.25f, 0.5f, 0.0f};
    // The settings hold only pointers, and the copy Append takes shares them, so the probe and the
    // occlusion array must outlive both calls below.
    settings.probeHarmonics = &probe;
    settings.probeOcclusion = occlusion;
    const ObjectLightsBlock* block = Append(kObjectLightsProbeLit, 1, settings, false, 0.6f);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->sh[0], 0.0f) << "no ambient at a probe-lit node";
    EXPECT_EQ(block->sh[3], 0.5f);
    // The main light's occlusion plus the bias: 0.25 + 0.6 = 0.85, which is below 1 and so not
    // clamped.
    EXPECT_FLOAT_EQ(block->mainLightFactor, 0.85f);
    // The pixel light of 5, again as the first vertex light, and the light of 1.
    ASSERT_EQ(block->GetLightCount(), 3);
    EXPECT_FLOAT_EQ(block->GetOcclusionFactors()[0], 1.0f) << "0.5 + 0.6, clamped";
    EXPECT_FLOAT_EQ(block->GetOcclusionFactors()[1], 1.0f);
    EXPECT_FLOAT_EQ(block->GetOcclusionFactors()[2], 1.0f) << "no probe occlusion index";

    // A node taking its probe from its hint reads the occlusion as it is.
    m_Node.flags |= kRendererLightProbesFromHint;
    // The same inputs as before, bias included. The main light now gets 0.25 instead of 0.85 and
    // the pixel light 0.5 instead of 1, so the bias has no part in this path.
    block = Append(kObjectLightsProbeLit, 1, settings, false, 0.6f);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->mainLightFactor, 0.25f);
    EXPECT_FLOAT_EQ(block->GetOcclusionFactors()[0], 0.5f);
    EXPECT_FLOAT_EQ(block->GetOcclusionFactors()[2], 0.0f) << "the hint's probe answers without an index too";
}

TEST_F(ForwardLightsTest, BlocksCompareByTheirLightsAndFactorsAndRejectBadOffsets)
{
    Build({{kLightDirectional, 0}, {kLightPoint, 1}}, {2, 1}, true);
    ObjectLightsSettings settings;
    settings.maximumPixelLights = 4;
    // Called directly, as Append would return pointers that the next assignment may invalidate.
    // The offsets stay good while the buffer grows, and the pointers are fetched after the third
    // call.
    const uint32_t a = AssignObjectLights(m_Buffer, m_Entries.data(), 2, m_List, m_Node, false, settings, 0);
    const uint32_t b = AssignObjectLights(m_Buffer, m_Entries.data(), 2, m_List, m_Node, false, settings, 0);
    // One entry fewer leaves out the point light, so this block differs from the other two in its
    // lights.
    const uint32_t c = AssignObjectLights(m_Buffer, m_Entries.data(), 1, m_List, m_Node, false, settings, 0);
    // A block holds pointers, so it has to start on an 8-byte boundary within the buffer.
    EXPECT_EQ(a % 8, 0u);
    EXPECT_EQ(b % 8, 0u);
    ASSERT_NE(GetObjectLightsBlock(m_Buffer, a), nullptr);
    // The two blocks lie at different offsets, so equality here is about their content and not
    // their address.
    EXPECT_TRUE(ObjectLightsBlocksEqual(*GetObjectLightsBlock(m_Buffer, a), *GetObjectLightsBlock(m_Buffer, b)));
    EXPECT_FALSE(ObjectLightsBlocksEqual(*GetObjectLightsBlock(m_Buffer, a), *GetObjectLightsBlock(m_Buffer, c)));
    // An offset equal to the size is the first one past the end and must be refused.
    EXPECT_EQ(GetObjectLightsBlock(m_Buffer, uint32_t(m_Buffer.size())), nullptr);
    // Offset 4 lies inside the buffer but is not a multiple of 8, so no block can start there.
    EXPECT_EQ(GetObjectLightsBlock(m_Buffer, 4), nullptr);
}

// Counts the textures handed back, by pointer.
class ShadowCacheReleaseCounter : public RenderBufferManager
{
public:
    // Records the pointer without following or freeing it, which the made-up addresses below
    // depend on. A map handed back twice is recorded twice.
    void ReleaseTempBuffer(RenderTexture* texture) override { released.push_back(texture); }
    std::vector<RenderTexture*> released;
};

TEST_F(ForwardLightsTest, ShadowMapCacheKeepsTheFirstRecordAndReleasesEachMapOnce)
{
    ShadowCacheReleaseCounter pool;
    // The manager is global; the one in place before is kept so that later tests find it again.
    RenderBufferManager* previous = GetRenderBufferManagerPtr();
    SetRenderBufferManager(&pool);
    // Stand-ins: the cache only hands the pointers back.
    RenderTexture* first = reinterpret_cast<RenderTexture*>(uintptr_t(0x1000));
    RenderTexture* second = reinterpret_cast<RenderTexture*>(uintptr_t(0x2000));
    {
        // The inner scope ends the cache's life while the counting pool is still the installed
        // manager.
        ShadowMapCache cache;
        // Clearing a cache that holds nothing must not hand anything back.
        cache.Clear();
        EXPECT_TRUE(pool.released.empty());
        EXPECT_EQ(cache.Find(5), nullptr);
        CachedShadowMap data;
        data.cascadeCount = 2;
        data.texture = first;
        // Light 9 goes in before light 5, so the sorted order of the releases below cannot come
        // from the order of insertion.
        EXPECT_TRUE(cache.Insert(9, data));
        EXPECT_TRUE(cache.Insert(5, data));
        // Changing the local record also shows that the cache keeps a copy: light 5 still reports
        // 2 cascades afterwards. The refused map is not taken over, and its only later release
        // belongs to light -3.
        data.cascadeCount = 4;
        data.texture = second;
        EXPECT_FALSE(cache.Insert(5, data));
        // A record without a texture is still a record: it counts among the four but gives nothing
        // back on Clear.
        EXPECT_TRUE(cache.Insert(6, CachedShadowMap()));
        EXPECT_TRUE(cache.Insert(-3, data));
        ASSERT_NE(cache.Find(5), nullptr);
        EXPECT_EQ(cache.Find(5)->cascadeCount, 2);
        EXPECT_EQ(cache.Find(5)->texture, first);
        ASSERT_NE(cache.Find(-3), nullptr);
        EXPECT_EQ(cache.Find(-3)->texture, second);
        EXPECT_EQ(cache.Find(7), nullptr);
        EXPECT_EQ(cache.GetCount(), 4u);
        // The shared map is handed back twice because lights 5 and 9 each hold a record of it;
        // releases go by record and not by distinct map.
        cache.Clear();
        // In light order -3, 5, 9; light 6 has no map.
        EXPECT_EQ(pool.released, (std::vector<RenderTexture*>{second, first, first}));
        EXPECT_EQ(cache.Find(5), nullptr);
        EXPECT_EQ(cache.GetCount(), 0u);
        // A cleared cache can be filled again, this time with the second map.
        cache.Insert(5, data);
        // Destroy forgets the records without handing their maps back, so the number of releases
        // stays at 3.
        cache.Destroy();
        EXPECT_EQ(pool.released.size(), 3u);
    }
    SetRenderBufferManager(previous);
}

// Looks a vector up by its shader name instead of its enum value, which checks the name table
// along with the value. An unknown name fails the test and yields -1 in all four components.
Vector4f VectorNamed(GfxDevice& device, const char* name)
{
    // The name table is global and has to be filled before the first search.
    if (!BuiltinShaderParamNames::IsInitialized())
        BuiltinShaderParamNames::Initialize();
    int id = -1;
    // EXPECT, since an ASSERT can only be used in a function that returns void. The check of the
    // id below keeps the failed case away from the array.
    EXPECT_TRUE(BuiltinShaderParamNames::FindVector(name, id)) << name;
    return id >= 0 ? device.GetBuiltinParamValues().vectors[id] : Vector4f(-1, -1, -1, -1);
}

TEST_F(ForwardLightsTest, FogAndAmbientReachTheDevicesBuiltInVectors)
{
    GfxDeviceNull device;
    // Default settings; the fog colour, ambient ground and shadow colour checked further down are
    // never assigned and so show these defaults.
    RenderSettingsLighting values;
    // The last argument tells whether colours are converted to linear space. It is false here and
    // true in the next call.
    ApplyFogValues(device, values, false);
    EXPECT_EQ(VectorNamed(device, "dorod_FogStart").x, 10000.0f) << "fog is off by default";
    EXPECT_EQ(VectorNamed(device, "dorod_FogEnd").w, 20000.0f);
    EXPECT_EQ(VectorNamed(device, "dorod_FogParams").x, 0.0f);

    values.fog = true;
    // Mode 1 is linear fog, the mode that uses the start and end distances; mode 3 further down
    // sets the third parameter to 0.
    values.fogMode = 1;
    values.linearFogStart = 10;
    values.linearFogEnd = 30;
    values.fogDensity = 0.5f;
    ApplyFogValues(device, values, true);
    const Vector4f params = VectorNamed(device, "dorod_FogParams");
    EXPECT_NEAR(params.x, 0.5 * 1.2011224, 1e-6); // density / ln(2) / sqrt(ln 2)
    EXPECT_NEAR(params.y, 0.5 * 1.4426950, 1e-6); // density / ln(2)
    // With start 10 and end 30, distance x z + w is the share of the scene colour that remains:
    // -0.05 x 10 + 1.5 = 1 at the start and -0.05 x 30 + 1.5 = 0 at the end.
    EXPECT_NEAR(params.z, -1.0 / 20.0, 1e-7);
    EXPECT_NEAR(params.w, 30.0 / 20.0, 1e-6);
    EXPECT_EQ(VectorNamed(device, "dorod_FogDensity").y, 0.5f);
    EXPECT_NEAR(VectorNamed(device, "dorod_FogColor").x, 0.21404, 1e-5) << "sRGB 0.5 in linear space";
    values.fogMode = 3;
    // Without the conversion the same fog colour arrives as the stored 0.5.
    ApplyFogValues(device, values, false);
    EXPECT_EQ(VectorNamed(device, "dorod_FogParams").z, 0.0f);
    EXPECT_EQ(VectorNamed(device, "dorod_FogColor").x, 0.5f);

    values.ambientSky = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.8f);
    UploadAmbientValues(device, values, true);
    EXPECT_NEAR(VectorNamed(device, "dorod_AmbientSky").x, 0.21404, 1e-5);
    // Alpha is not a colour, so it passes through without the conversion.
    EXPECT_EQ(VectorNamed(device, "dorod_AmbientSky").w, 0.8f);
    // This vector carries half of the converted sky colour: 0.5 x 0.21404 = 0.10702. Its alpha is
    // halved too, from 0.8 to 0.4.
    EXPECT_NEAR(VectorNamed(device, "glstate_lightmodel_ambient").x, 0.5 * 0.21404, 1e-5);
    EXPECT_NEAR(VectorNamed(device, "glstate_lightmodel_ambient").w, 0.4, 1e-6);
    EXPECT_NEAR(VectorNamed(device, "dorod_AmbientGround").x, LightGammaToLinear(0.047f), 1e-7);
    EXPECT_NEAR(VectorNamed(device, "dorod_ShadowColor").z, LightGammaToLinear(0.627f), 1e-7);
    EXPECT_EQ(VectorNamed(device, "dorod_IndirectSpecColor").w, 1.0f);

    // Without a store the defaults hold and nothing can be changed; a
    // store's record replaces them.
    EXPECT_FALSE(GetRenderSettingsLighting().fog);
    EXPECT_EQ(GetRenderSettingsLightingWritable(), nullptr);
    // The store is a function that is asked for the record, so swapping the function is enough to
    // change what the getter returns.
    SetRenderSettingsLightingStore([]() -> RenderSettingsLighting* {
        // Static, because the caller keeps using the returned pointer after the lambda has ended.
        static RenderSettingsLighting stored;
        stored.fog = true;
        return &stored;
    });
    EXPECT_TRUE(GetRenderSettingsLighting().fog);
    // A store that has no record to give counts as no store: the defaults come back.
    SetRenderSettingsLightingStore([]() -> RenderSettingsLighting* { return nullptr; });
    EXPECT_FALSE(GetRenderSettingsLighting().fog);
    // The store is global and would otherwise carry over into later tests.
    SetRenderSettingsLightingStore(nullptr);

}

TEST_F(ForwardLightsTest, AmbientProbeByModeAndAnEmptySceneLighting)
{
    RenderSettingsLighting values;
    values.ambientSky = ColorRGBAf(0.5f, 0.5f, 0.5f, 1);
    values.ambientEquator = ColorRGBAf(0.25f, 0.25f, 0.25f, 1);
    values.ambientGround = ColorRGBAf(0, 0, 0, 1);
    // Trilight: brighter above than below; the constant term carries the
    // equator colour (linear) plus the lobes' share.
    values.ambientMode = 1;
    const SphericalHarmonicsL2 trilight = ComputeRenderingAmbientProbe(values);
    // Coefficient 1 is the one that grows from below to above. With a sky of 0.5 over a black
    // ground it has to be positive.
    EXPECT_GT(trilight.GetCoefficient(0, 1), 0.0f);
    // Flat (and skybox mode without a skybox): the sky colour everywhere,
    // so no directional term.
    values.ambientMode = 3;
    const SphericalHarmonicsL2 flat = ComputeRenderingAmbientProbe(values);
    EXPECT_NEAR(flat.GetCoefficient(0, 0), LightGammaToLinear(0.5f), 1e-6);
    EXPECT_EQ(flat.GetCoefficient(0, 1), 0.0f);
    // Mode 0 asks for the skybox, but no skybox material is set yet, so the result must equal the
    // flat probe in every coefficient.
    values.ambientMode = 0;
    EXPECT_TRUE(ComputeRenderingAmbientProbe(values) == flat);
    // Skybox with a skybox material: the baked probe times the linearised
    // intensity; custom: the baked probe as it is.
    values.hasSkyboxMaterial = true;
    // One marked coefficient is enough to tell the baked probe from one computed out of the
    // colours, and to read off its scale: 2 x 0.21404 = 0.42808.
    values.ambientProbe.sh[4] = 2.0f;
    values.ambientIntensity = 0.5f;
    EXPECT_NEAR(ComputeRenderingAmbientProbe(values).sh[4], 2.0f * LightGammaToLinear(0.5f), 1e-6);
    // The intensity is still 0.5, so an unchanged 2 shows that this mode ignores it.
    values.ambientMode = 4;
    EXPECT_EQ(ComputeRenderingAmbientProbe(values).sh[4], 2.0f);

    // No lightmaps and no probes unless a scene provides them.
    const SceneLightingData empty = GetSceneLightingData();
    EXPECT_FALSE(empty.probes.HasPositions());
    EXPECT_FALSE(empty.probes.HasTetrahedra());
    EXPECT_EQ(empty.lightmaps.bakedCount, 0u);
    // The index lies past the count of 0 and must give an empty record instead of reading beyond
    // the lightmaps.
    EXPECT_EQ(empty.lightmaps.GetBaked(3).color, 0u);
}

} // namespace

namespace
{
// Multiplies row by column and does not divide by w, so a test can check the w a spot's projection
// relies on.
Vector4f Transform4(const Matrix4x4f& m, const Vector4f& v)
{
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m.Get(r, 0) * v.x + m.Get(r, 1) * v.y + m.Get(r, 2) * v.z + m.Get(r, 3) * v.w;
    return Vector4f(out[0], out[1], out[2], out[3]);
}
} // namespace

// Worked by hand: a spot of range 2 and 90 degrees (cotangent 1) at the
// origin takes (1, 0, 2) to (0.5, 0, 1) and w = 2 tan(45) z = 2; a
// directional cookie of size 4 takes (2, -2, 7) to (0.5 + 0.5, 0.5 - 0.5, 0).
TEST(ForwardLightValues, WorldToLightMatrixPerTypeAndCookie)
{
    // One light serves all cases. Range, angle and cookie size are set before Precalc, and only
    // the type and the cookie change afterwards.
    SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
    light->SetTransform(Vector3f(0, 0, 0), Quaternionf::identity);
    light->m_Range = 2.0f;
    light->m_SpotAngle = 90.0f;
    light->m_CookieSize = 4.0f;
    light->Precalc();
    // A nonzero cookie id means the light has a cookie. Where no matrix is written the output
    // vector is not looked at, and a keyword of -1 stands for none.
    struct Case
    {
        int type;
        uint32_t cookie;
        Vector4f in;
        bool written;
        Vector4f out;
        int keyword;
    } cases[] = {
        {kLightSpot, 0, Vector4f(1, 0, 2, 1), true, Vector4f(0.5f, 0, 1, 2), kLightKeywordSpot},
        {kLightPoint, 0, Vector4f(1, 0, 2, 1), true, Vector4f(0.5f, 0, 1, 1), kLightKeywordPoint},
        {kLightPoint, 7, Vector4f(1, 0, 2, 1), true, Vector4f(0.5f, 0, 1, 1), kLightKeywordPointCookie},
        {kLightDirectional, 7, Vector4f(2, -2, 7, 1), true, Vector4f(1, 0, 0, 1), kLightKeywordDirectionalCookie},
        {kLightDirectional, 0, Vector4f(0, 0, 0, 1), false, Vector4f(), kLightKeywordDirectional},
        {kLightArea, 0, Vector4f(0, 0, 0, 1), false, Vector4f(), -1},
    };
    for (const Case& c : cases)
    {
        light->m_Type = c.type;
        light->cookieInfo.textureID = c.cookie;
        // Starting from identity lets the memcmp below prove that a light without a matrix leaves
        // the caller's value untouched.
        Matrix4x4f m = Matrix4x4f::identity;
        EXPECT_EQ(ComputeWorldToLightMatrix(*light, m), c.written) << c.type;
        if (c.written)
        {
            const Vector4f v = Transform4(m, c.in);
            EXPECT_NEAR(v.x, c.out.x, 1e-5f) << c.type;
            EXPECT_NEAR(v.y, c.out.y, 1e-5f) << c.type;
            EXPECT_NEAR(v.z, c.out.z, 1e-5f) << c.type;
            EXPECT_NEAR(v.w, c.out.w, 1e-5f) << c.type;
        }
        else
            EXPECT_EQ(std::memcmp(&m, &Matrix4x4f::identity, sizeof(m)), 0) << c.type;
        // Every type keyword is switched on first, so the check covers clearing the others as well
        // as setting the right one. For the area light all of them must go. The loops rely on the
        // type keywords being numbered without gaps.
        ShaderKeywordSet keywords;
        for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
            keywords.Enable(k);
        SetLightTypeKeywords(*light, keywords);
        for (int k = kLightKeywordSpot; k <= kLightKeywordPointCookie; ++k)
            EXPECT_EQ(keywords.IsEnabled(k), k == c.keyword) << c.type << " keyword " << k;
    }
    // A directional cookie of size 0 counts as size 1: (0.25, -0.25, 3) to
    // (0.75, 0.25, 0) rather than to the cookie's centre.
    light->m_Type = kLightDirectional;
    light->cookieInfo.textureID = 7;
    light->m_CookieSize = 0.0f;
    Matrix4x4f m;
    ASSERT_TRUE(ComputeWorldToLightMatrix(*light, m));
    const Vector4f v = Transform4(m, Vector4f(0.25f, -0.25f, 3, 1));
    EXPECT_NEAR(v.x, 0.75f, 1e-6f);
    EXPECT_NEAR(v.y, 0.25f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);
    light->ReleaseThreadSafe();
}

// Passes without a light (and a base pass whose block has none) leave no
// light behind: colour and position 0 and no type keyword.
TEST(ForwardLightValues, NoLightClearsTheValuesOfTheLastOne)
{
    GfxDeviceNull device;
    GlobalShaderState context(kMemDefault);
    SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
    light->m_Type = kLightPoint;
    light->SetTransform(Vector3f(1, 2, 3), Quaternionf::identity);
    light->Precalc();
    CulledLight visible;
    visible.light = light;
    // Each round first sets the point light in an additional pass, so there are values to clear
    // again for the second kind of pass.
    for (int kind : {int(kPassLightModeForwardBase), int(kPassLightModeAlways)})
    {
        SetForwardPassLight(&visible, 1.0f, kPassLightModeForwardAdd, ForwardLightTextures(), device, context);
        // A reference into the device, so the reads after the next call see what that call wrote.
        const BuiltinShaderValues& b = device.GetBuiltinParamValues();
        // Makes sure the light really arrived; otherwise the zeros checked below could simply be
        // the device's initial values. A w of 1 marks a position rather than a direction.
        ASSERT_EQ(b.vectors[kShaderVecWorldSpaceLightPos0].w, 1.0f);
        ASSERT_TRUE(context.keywords.IsEnabled(kLightKeywordPoint));
        SetForwardPassLight(nullptr, 0.0f, kind, ForwardLightTextures(), device, context);
        for (int id : {int(kShaderVecWorldSpaceLightPos0), int(kShaderVecForwardLightColor0)})
        {
            const Vector4f& v = b.vectors[id];
            EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0 && v.w == 0) << kind << " " << id;
        }
        EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordPoint)) << kind;
    }
    light->ReleaseThreadSafe();
}

// Shadow distance 50: the fade starts at 40 (scale 1 / 10, offset -4), so
// the shadowmask fade is 1 up to 40, 0.5 at 45 and 0 from 50 on.
TEST(ForwardLightValues, ShadowmaskFadeOverTheLastFifthOfTheShadowDistance)
{
    // The scale is 1 / (50 - 40) and the offset -40 / 10, so distance x scale + offset runs from 0
    // at 40 to 1 at 50. The shadowmask fade is 1 minus that, clamped.
    const Vector2f fade = ComputeLightFadeScaleOffset(50.0f, 50.0f);
    EXPECT_NEAR(fade.x, 0.1f, 1e-6f);
    EXPECT_NEAR(fade.y, -4.0f, 1e-5f);
    // The second centre is there for the kind of distance used: (0, 27, -36) is 45 units away but
    // only 36 deep. An expected 0.5 means the fade follows the straight distance, since the depth
    // alone would give 1.
    const struct
    {
        Vector3f centre;
        float expected;
    } cases[] = {{Vector3f(0, 0, -30), 1.0f},
                 {Vector3f(0, 27, -36), 0.5f},
                 {Vector3f(0, 0, -45), 0.5f},
                 {Vector3f(0, 0, -60), 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ComputeShadowmaskFade(Vector3f(0, 0, 0), c.centre, 50.0f), c.expected, 1e-5f) << c.centre.z;
    // Without a shadow distance the fade is 0.
    EXPECT_EQ(ComputeShadowmaskFade(Vector3f(0, 0, 0), Vector3f(0, 0, -1000), 0.0f), 0.0f);
}

// Viewport (10, 20, 200, 100), light rectangle (0.25, 0.5, 0.5, 0.25):
// (50, 50, 100, 25), moved by the origin when asked.
TEST(ForwardLightValues, LightScissorRectangleOverTheViewport)
{
    CulledLight light;
    light.screenRect = Rectf(0.25f, 0.5f, 0.5f, 0.25f);
    const RectInt viewport{10, 20, 200, 100};
    EXPECT_EQ(ComputeLightScissorRect(light, viewport, false), (RectInt{50, 50, 100, 25}));
    EXPECT_EQ(ComputeLightScissorRect(light, viewport, true), (RectInt{60, 70, 100, 25}));
    GfxDeviceNull device;
    // Sets the rectangle and turns the scissor test on in one call.
    SetLightScissorRect(light, viewport, true, device);
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect(), (RectInt{60, 70, 100, 25}));
    // The counterpart takes the state to go back to from the caller: true brings back the given
    // rectangle, false turns the scissor test off.
    RestoreScissorRect(device, true, RectInt{1, 2, 3, 4});
    EXPECT_EQ(device.GetScissorRect(), (RectInt{1, 2, 3, 4}));
    RestoreScissorRect(device, false, RectInt{});
    EXPECT_FALSE(device.IsScissorEnabled());
}

namespace
{
// A lights block with no pixel lights and the vertex lights given, as the
// lights buffer lays it out.
std::vector<uint64_t> MakeVertexLightsBlock(const std::vector<const CulledLight*>& lights, float pixelFade,
                                            float vertexFade)
{
    // 64-bit words give the block the alignment its pointers need, and they start at zero, which
    // leaves the main light null and the pixel light count 0. After the block come one pointer and
    // one float per light. The division drops a remainder, as with the 36 bytes of three lights,
    // and the two extra words make up for it.
    std::vector<uint64_t> storage((sizeof(ObjectLightsBlock) + lights.size() * (sizeof(void*) + sizeof(float))) / 8 +
                                  2);
    ObjectLightsBlock& block = *reinterpret_cast<ObjectLightsBlock*>(storage.data());
    // Set before the factors are asked for, because their place depends on how many light pointers
    // come before them.
    block.vertexLightCount = int32_t(lights.size());
    block.pixelBlend = pixelFade;
    block.vertexBlend = vertexFade;
    // The pointers begin right behind the block.
    const CulledLight** out = reinterpret_cast<const CulledLight**>(&block + 1);
    for (size_t i = 0; i < lights.size(); ++i)
        out[i] = lights[i];
    // The getter finds the floats behind the pointers but returns them as const, hence the cast.
    float* fades = const_cast<float*>(block.GetOcclusionFactors());
    for (size_t i = 0; i < lights.size(); ++i)
        fades[i] = 1.0f;
    // The block points at the caller's culled lights, which must outlive it. It holds no pointer
    // into its own storage, so the vector can be moved.
    return storage;
}
} // namespace

// Red point lights of range 5 (attenuation 25 / 25 = 1) at (1, 2, 3),
// (4, 5, 6) and (7, 8, 9).
TEST(ForwardLightValues, VertexLightsOfTheBasePassAndTheirBlends)
{
    std::vector<SharedLightData*> shared;
    // Sized once at the start, so the addresses put into the blocks below stay valid.
    std::vector<CulledLight> visible(3);
    for (int i = 0; i < 3; ++i)
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        light->m_Type = kLightPoint;
        light->m_Range = 5.0f;
        light->m_Color = ColorRGBAf(1, 0, 0, 1);
        light->m_Intensity = 1.0f;
        light->SetTransform(Vector3f(float(3 * i + 1), float(3 * i + 2), float(3 * i + 3)),
                                    Quaternionf::identity);
        light->Precalc();
        shared.push_back(light);
        visible[size_t(i)].light = light;
    }
    GfxDeviceNull device;
    GlobalShaderState context(kMemDefault);
    const BuiltinShaderValues& b = device.GetBuiltinParamValues();

    // Two lights: lanes 2 and 3 are position 0, attenuation 1, colour 0.
    std::vector<uint64_t> two = MakeVertexLightsBlock({&visible[0], &visible[1]}, 1.0f, 1.0f);
    SetupForwardBaseLights(*reinterpret_cast<ObjectLightsBlock*>(two.data()), ForwardLightTextures(), device, context);
    EXPECT_TRUE(context.keywords.IsEnabled(kLightKeywordVertexLightOn));
    // The four lights are stored by component: this vector holds the x of each light, the one two
    // further on the z, and the one three further on the attenuation.
    const Vector4f& px = b.vectors[kShaderVecForward4LightPosX0];
    const Vector4f& att = b.vectors[kShaderVecForward4LightPosX0 + 3];
    EXPECT_EQ(px, Vector4f(1, 4, 0, 0));
    EXPECT_EQ(b.vectors[kShaderVecForward4LightPosX0 + 2], Vector4f(3, 6, 0, 0));
    // The empty lanes also have attenuation 1; they add nothing because their colour is 0.
    EXPECT_EQ(att, Vector4f(1, 1, 1, 1));
    // Vectors 0 to 3 hold the colours. With a pixel blend of 1 the first light keeps its full
    // colour; only a smaller blend splits it between its pixel and vertex share, as in the next
    // case.
    EXPECT_EQ(b.vectors[0], Vector4f(1, 0, 0, 1));
    EXPECT_EQ(b.vectors[2], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(b.vectors[3], Vector4f(0, 0, 0, 0));

    // Pixel blend 0.25 scales the first by 0.75, vertex blend 0.4 the third.
    std::vector<uint64_t> three = MakeVertexLightsBlock({&visible[0], &visible[1], &visible[2]}, 0.25f, 0.4f);
    SetupForwardBaseLights(*reinterpret_cast<ObjectLightsBlock*>(three.data()), ForwardLightTextures(), device,
                           context);
    // 1 - 0.25 = 0.75 is what the pixel share of 0.25 leaves over. The middle light is touched by
    // neither blend.
    EXPECT_NEAR(b.vectors[0].x, 0.75f, 1e-6f);
    EXPECT_NEAR(b.vectors[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(b.vectors[2].x, 0.4f, 1e-6f);

    // No vertex lights: the keyword goes, the values stay.
    std::vector<uint64_t> none = MakeVertexLightsBlock({}, 1.0f, 1.0f);
    SetupForwardBaseLights(*reinterpret_cast<ObjectLightsBlock*>(none.data()), ForwardLightTextures(), device, context);
    EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordVertexLightOn));
    EXPECT_NEAR(b.vectors[2].x, 0.4f, 1e-6f);
    for (SharedLightData* light : shared)
        light->ReleaseThreadSafe();
}

// The base pass's main light comes from the block: its direction as
// (-forward, 0), "DIRECTIONAL", and its colour scaled by the block's main
// light factor (against the same light in an additional pass at 1).
TEST(ForwardLightValues, MainLightOfTheBasePassTakesTheBlocksFactor)
{
    SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
    light->m_Type = kLightDirectional;
    light->m_Color = ColorRGBAf(1, 0.5f, 0.25f, 1);
    light->m_Intensity = 1.0f;
    light->SetTransform(Vector3f(0, 0, 0), Quaternionf::identity);
    light->Precalc();
    CulledLight visible;
    visible.light = light;
    GfxDeviceNull device;
    GlobalShaderState context(kMemDefault);
    const BuiltinShaderValues& b = device.GetBuiltinParamValues();
    // The additional pass at factor 1 gives the reference colour. It is copied by value, since the
    // base pass below writes to the same vector.
    SetupForwardAddLight(visible, 1.0f, ForwardLightTextures(), device, context);
    const Vector4f full = b.vectors[kShaderVecForwardLightColor0];

    std::vector<uint64_t> storage = MakeVertexLightsBlock({}, 1.0f, 1.0f);
    ObjectLightsBlock& block = *reinterpret_cast<ObjectLightsBlock*>(storage.data());
    // Set by hand: the helper's storage starts with a null main light and a factor of 0.
    block.mainLight = &visible;
    block.mainLightFactor = 0.5f;
    SetupForwardBaseLights(block, ForwardLightTextures(), device, context);
    const Vector3f forward = light->GetDirection();
    // With the identity rotation forward is +z, so the vector is (0, 0, -1, 0), pointing towards
    // the light. The w of 0 marks a direction.
    EXPECT_EQ(b.vectors[kShaderVecWorldSpaceLightPos0], Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
    const Vector4f& half = b.vectors[kShaderVecForwardLightColor0];
    EXPECT_NEAR(half.x, full.x * 0.5f, 1e-6f);
    EXPECT_NEAR(half.y, full.y * 0.5f, 1e-6f);
    EXPECT_NEAR(half.z, full.z * 0.5f, 1e-6f);
    // Rules out a black reference colour, for which the three comparisons above would hold with
    // any factor.
    EXPECT_GT(full.y, 0.0f);
    EXPECT_TRUE(context.keywords.IsEnabled(kLightKeywordDirectional));
    EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordVertexLightOn));
    light->ReleaseThreadSafe();
}

// In gamma colour space the light passes take the colour back on the gamma
// curve: half intensity green is 0.5 again; in linear space it stays
// ((0.5 + 0.055) / 1.055)^2.4.
TEST(ForwardLightValues, LightColourFollowsTheActiveColourSpace)
{
    SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
    light->m_Color = ColorRGBAf(0, 1, 0, 1);
    light->m_Intensity = 0.5f;
    // Runs once, before a colour space is chosen. Both rounds still get their own result, so the
    // space is asked for when the colour is read.
    light->Precalc();
    for (int space : {0, 1})
    {
        // Static, since the query is a plain function pointer and its lambda cannot capture the
        // loop variable.
        static int s_Space;
        s_Space = space;
        SetActiveColorSpaceQuery([]() { return s_Space; });
        // 0.5 becomes about 0.21404 in linear space. For space 1 it stays there, and for space 0
        // the way back gives 0.5.
        const ColorRGBAf c = GetVertexLightColor(*light);
        EXPECT_NEAR(c.g, space == 0 ? 0.5f : 0.21404f, 1e-4f) << space;
        EXPECT_EQ(c.r, 0.0f);
    }
    // The query is global, so it is removed for the tests that follow.
    SetActiveColorSpaceQuery(nullptr);
    light->ReleaseThreadSafe();
}

// With the identity view: a directional light facing -y sits at (0, 1, 0, 0);
// a 90 degree spot at (1, 2, 3) facing +z has direction (0, 0, -1, 0), c2 =
// cos 45, k = 1 / (cos 22.5 - cos 45) and range 5 (attenuation 1, 25); the
// other six slots are black at (0, 0, 1, 0).
TEST(ForwardLightValues, VertexLitLightsInViewSpace)
{
    SharedLightData* sun = NewSharedObject<SharedLightData>(kMemDefault);
    sun->m_Type = kLightDirectional;
    sun->m_Color = ColorRGBAf(1, 0, 0, 1);
    sun->SetTransform(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707963f));
    sun->Precalc();
    SharedLightData* spot = NewSharedObject<SharedLightData>(kMemDefault);
    spot->m_Type = kLightSpot;
    spot->m_SpotAngle = 90.0f;
    spot->m_Range = 5.0f;
    spot->SetTransform(Vector3f(1, 2, 3), Quaternionf::identity);
    spot->Precalc();
    CulledLight lights[2];
    lights[0].light = sun;
    lights[0].fade = 0.8f;
    lights[1].light = spot;
    std::vector<uint64_t> storage = MakeVertexLightsBlock({&lights[0], &lights[1]}, 1.0f, 1.0f);
    float* fades = const_cast<float*>(reinterpret_cast<ObjectLightsBlock*>(storage.data())->GetOcclusionFactors());
    // Replaces the 1 written by the helper, so that the view fade and the occlusion are both below
    // 1 and their product can be told from either.
    fades[0] = 0.625f;

    GfxDeviceNull device;
    // Has to be in place before the setup, which reads the view matrix to bring the lights into
    // view space.
    device.GetBuiltinParamValues().matrices[kShaderMatView] = Matrix4x4f::identity;
    GlobalShaderState context(kMemDefault);
    SetupVertexLitLights(*reinterpret_cast<ObjectLightsBlock*>(storage.data()), device, context);
    const BuiltinShaderValues& b = device.GetBuiltinParamValues();
    EXPECT_NEAR(b.vectors[0].x, 0.5f, 1e-6f) << "the view fade 0.8 times the occlusion 0.625";
    EXPECT_EQ(b.vectors[0].w, 1.0f);
    // The vectors go in groups of eight, one per light slot: colours from 0, positions from 8,
    // spot directions from 16 and attenuations from 24. Index 8 is therefore the sun and 9, 17 and
    // 25 are the spot.
    const Vector4f& sunPosition = b.vectors[8];
    EXPECT_NEAR(sunPosition.y, 1.0f, 1e-5f);
    EXPECT_NEAR(sunPosition.z, 0.0f, 1e-5f);
    EXPECT_EQ(sunPosition.w, 0.0f);
    EXPECT_EQ(b.vectors[9], Vector4f(1, 2, 3, 1));
    EXPECT_EQ(b.vectors[17], Vector4f(0, 0, -1, 0));
    // The cosines of half and a quarter of the 90 degree cone, 0.70711 and 0.92388. Their
    // difference of 0.21677 makes the scale about 4.613, which takes the cosine range between them
    // to 0 to 1.
    const float c2 = std::cos(3.14159265f / 4.0f);
    const float c4 = std::cos(3.14159265f / 8.0f);
    EXPECT_NEAR(b.vectors[25].x, c2, 1e-5f);
    EXPECT_NEAR(b.vectors[25].y, 1.0f / (c4 - c2), 1e-3f);
    EXPECT_NEAR(b.vectors[25].z, 1.0f, 1e-6f);
    EXPECT_NEAR(b.vectors[25].w, 25.0f, 1e-5f);
    // No cosine is below -1, so the directional light has no cone that could cut it off.
    EXPECT_EQ(b.vectors[24].x, -1.0f);
    for (int i = 2; i < 8; ++i)
    {
        EXPECT_EQ(b.vectors[i], Vector4f(0, 0, 0, 0)) << i;
        EXPECT_EQ(b.vectors[8 + i], Vector4f(0, 0, 1, 0)) << i;
    }
    EXPECT_EQ(b.vectors[kShaderVecVertexLightParams], Vector4f(2, 0, 1, 0));
    // The list holds a spot, so the spot keyword is on although the first light is directional.
    EXPECT_TRUE(context.keywords.IsEnabled(kLightKeywordSpot));
    EXPECT_FALSE(context.keywords.IsEnabled(kLightKeywordPoint));
    sun->ReleaseThreadSafe();
    spot->ReleaseThreadSafe();
}

namespace
{
// The share of each light worked out by hand: d^2, e^2 and r^2 from the
// case's numbers, a = 1 / (25 / r^2 x max(d^2, e^2) + 1), times r^2 / e^2
// when e^2 > r^2.
TEST(AddLightToObjectSH, FoldsEachLightWithItsDistanceAndTheBoundsShare)
{
    // The share is what remains of the light's colour before the extra factor of 0.5 passed in the
    // loop. A zero direction stands for a light that adds to the constant term alone.
    struct Case
    {
        const char* name;
        int32_t type;
        Vector3f position;
        float range;
        Vector3f extent;
        Vector3f direction;
        float share;
    };
    // Within range: 1 / (25 / 100 x 16 + 1) = 0.2. Beyond range: 1 / (25 x 4 + 1) times 1 / 4 = 1
    // / 404. At the centre the extent takes the place of the distance: 1 / (25 / 100 x 1 + 1) =
    // 0.8. The directional light has large bounds and a far position to show that neither counts.
    const Case cases[] = {
        {"point within range", kLightPoint, Vector3f(0, 0, 4), 10.0f, Vector3f(1, 0, 0), Vector3f(0, 0, 1), 0.2f},
        {"bounds beyond range", kLightPoint, Vector3f(0, 0.5f, 0), 1.0f, Vector3f(2, 0, 0), Vector3f(0, 1, 0),
         1.0f / 404.0f},
        {"light at the centre", kLightPoint, Vector3f(0, 0, 0), 10.0f, Vector3f(1, 0, 0), Vector3f(0, 0, 0), 0.8f},
        {"range zero", kLightPoint, Vector3f(0, 0, 0), 0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.0f},
        // Identity rotation: forward +z, so the light comes from -z.
        {"directional", kLightDirectional, Vector3f(5, 5, 5), 1.0f, Vector3f(9, 9, 9), Vector3f(0, 0, -1), 1.0f},
    };
    for (const Case& c : cases)
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        light->m_Type = c.type;
        light->m_Range = c.range;
        light->SetTransform(c.position, Quaternionf::identity);
        // Written directly and without Precalc, so the expected colour does not depend on how
        // colour and intensity are combined.
        light->finalColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
        SphericalHarmonicsL2 folded, expected;
        // The light is added to what the harmonics already hold, so both sides have to start from
        // zero.
        folded.SetZero();
        expected.SetZero();
        AddLightToObjectSH(AABB(Vector3f(0, 0, 0), c.extent), *light, folded, 0.5f);
        expected.AddDirectionalLight(c.direction, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f) * (c.share * 0.5f));
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
        {
            // A range of 0 and a light at the centre both invite a division by zero, which would
            // show up here as NaN.
            ASSERT_FALSE(std::isnan(folded.sh[k])) << c.name;
            EXPECT_NEAR(folded.sh[k], expected.sh[k], 1e-6f) << c.name << " " << k;
        }
        light->ReleaseThreadSafe();
    }
}
} // namespace

TEST(ForwardShadowKeywordsTest, SoftShadowsNeedTheBuildTheQualityAndADeviceThatAllowsThem)
{
    // A reference to the global caps: what is written here is seen by the function under test.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool previous = caps.forceHardShadows;
    // Fixed by hand, so the result does not depend on the machine running the test.
    caps.forceHardShadows = false;
    // The one combination that is allowed. The next four calls each change a single argument, so
    // every one of these conditions is enough to refuse soft shadows.
    EXPECT_TRUE(SoftShadowsAllowed(true, true, 2, 20.0f));
    EXPECT_FALSE(SoftShadowsAllowed(true, false, 2, 20.0f));
    EXPECT_FALSE(SoftShadowsAllowed(false, true, 2, 20.0f));
    EXPECT_FALSE(SoftShadowsAllowed(true, true, 1, 20.0f));
    EXPECT_FALSE(SoftShadowsAllowed(true, true, 2, 0.0f));
    caps.forceHardShadows = true;
    // The arguments of the allowed case again: the device's setting overrules them all.
    EXPECT_FALSE(SoftShadowsAllowed(true, true, 2, 20.0f));
    // Reached even when a check fails, since EXPECT does not leave the test.
    caps.forceHardShadows = previous;
}
