/*
 * Checks the per-node light lists and the importance ranking against hand-worked values and
 * against lists built one node at a time. The fixture starts a job system if none runs, builds
 * nodes and lights directly without a culling pass, and keeps one reference on each light until
 * TearDown. Each list test fills a queue and a light list, schedules, waits on the output and only
 * then reads it through LightsOf. The shader query and its map are global state, so TearDown
 * resets both for the next test.
 */
#include "Runtime/Camera/NodeLightLists.h"

#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLabObjects.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{
std::map<const SharedMaterialData*, const ShaderLab::ParsedShader*> s_Shaders;

// A material missing from the map yields null, which the scheduler treats as drawn forward.
const ShaderLab::ParsedShader* TestShaderQuery(const SharedMaterialData* material)
{
    auto it = s_Shaders.find(material);
    return it != s_Shaders.end() ? it->second : nullptr;
}

class NodeLightListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Enough workers for the 16-job limit to bind.
        if (GetJobScheduler() == nullptr)
        {
            InitializeJobSystem(8);
            // Remembers who started the job system, so that TearDownTestSuite shuts it down only
            // if this suite did and leaves a running one alone.
            s_StartedJobSystem = true;
        }
    }
    static void TearDownTestSuite()
    {
        if (s_StartedJobSystem)
            DestroyJobSystem();
        s_StartedJobSystem = false;
    }

    // Runs after the test body, when its light lists are gone and have dropped their references;
    // what is released here is the fixture's own reference on each light.
    void TearDown() override
    {
        SetNodeLightListShaderQuery(nullptr);
        s_Shaders.clear();
        for (SharedLightData* light : m_Lights)
            light->ReleaseThreadSafe();
    }

    // An unrotated box, so local and world bounds describe the same volume and the matrix only
    // moves it. The default lightmap index means no lightmap. The node has no materials, so on
    // paths 2 and 3 it would get a list only for another reason.
    static BaseRendererNode MakeNode(const Vector3f& center, float extent, uint32_t layer = 0,
                                     uint16_t lightmapIndex = 0xFFFF)
    {
        BaseRendererNode node = BaseRendererNode();
        node.worldMatrix.SetTranslate(center);
        node.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(extent, extent, extent));
        node.worldBounds = AABB(center, Vector3f(extent, extent, extent));
        node.layer = layer;
        node.lightmapIndex = lightmapIndex;
        return node;
    }

    // A light of type at position facing +z (a quarter turn of rotation
    // when given), as light culling would list it.
    CulledLight MakeLight(int32_t type, const Vector3f& position, float range, float sortIntensity,
                           int32_t renderMode = 0, const Quaternionf& rotation = Quaternionf(0, 0, 0, 1))
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        // The returned entry holds a bare pointer. This vector keeps the record alive until
        // TearDown, while Append takes a separate reference for the list.
        m_Lights.push_back(light);
        light->m_Type = type;
        light->m_Range = range;
        light->m_RenderMode = renderMode;
        light->SetTransform(position, rotation);
        // Comes after the type, range and transform are stored, so that it works from their final
        // values.
        light->Precalc();
        CulledLight visible;
        visible.light = light;
        visible.renderMode = renderMode;
        visible.sortIntensity = sortIntensity;
        // A cube around the light for every type, also for spots. It is wider than a cone, so a
        // node beside or behind a spot light passes the box test and has to be rejected by the
        // planes.
        visible.worldBounds = AABB(position, Vector3f(range, range, range));
        visible.boundingSphere = Sphere(position, range);
        return visible;
    }

    // Copies the entries out, so the result stays valid after the lists are gone. Without lights
    // the pointer may be null, and null to null + 0 gives an empty vector.
    static std::vector<NodeLightEntry> LightsOf(const NodeLightLists& lists, size_t node, bool* other = nullptr)
    {
        uint32_t count = 0;
        const NodeLightEntry* entries = lists.GetNodeLights(node, count, other);
        return std::vector<NodeLightEntry>(entries, entries + count);
    }

    // Drops the importance values, so tests can compare order and membership exactly without
    // comparing floats.
    static std::vector<int32_t> IndicesOf(const std::vector<NodeLightEntry>& entries)
    {
        std::vector<int32_t> indices;
        for (const NodeLightEntry& e : entries)
            indices.push_back(e.lightIndex);
        return indices;
    }

    std::vector<SharedLightData*> m_Lights;
    static bool s_StartedJobSystem;
};
bool NodeLightListsTest::s_StartedJobSystem = false;

TEST_F(NodeLightListsTest, NothingIsScheduledWithoutNodesOrLights)
{
    RenderNodeQueue emptyQueue(kMemRenderer);
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 0), 1));
    CulledLightList noLights;
    CulledLightList lights;
    lights.Append(kCulledLightsPoint, MakeLight(kLightPoint, Vector3f(0, 0, 0), 5, 1));

    NodeLightLists output;
    // A marker value: if either call below touched the output, the 77 would be lost or joined by
    // other offsets.
    output.offsets.push_back(77u);
    ScheduleNodeLightLists(1, emptyQueue, lights, output);
    ScheduleNodeLightLists(1, queue, noLights, output);
    EXPECT_FALSE(output.fence.IsValid());
    ASSERT_EQ(output.offsets.size(), 1u);
    EXPECT_EQ(output.offsets[0], 77u);
    EXPECT_TRUE(output.entries.empty());

    // Lists that never had a schedule must still be readable: Wait has no valid fence to wait on,
    // and GetNodeLights finds no offsets and reports zero lights.
    NodeLightLists fresh;
    ScheduleNodeLightLists(1, queue, noLights, fresh);
    fresh.Wait();
    EXPECT_TRUE(LightsOf(fresh, 0).empty());
}

// The indices follow the group layout: the sun is 0, the two lights of the point group are 1 and
// 2, and the light of the last group is 3.
TEST_F(NodeLightListsTest, ForwardListsSortByImportanceWithTheRenderModeBonus)
{
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 0), 0.25f));
    queue.GetNodes().push_back(MakeNode(Vector3f(100, 0, 0), 0.25f));
    CulledLightList lights;
    CulledLight sun = MakeLight(kLightDirectional, Vector3f(0, 10, 0), 10, 0.5f);
    // Set on the shared record, because the ranking reads the shadow type from there and not from
    // the culled entry.
    sun.light->m_Shadows.m_Type = 1;
    lights.Append(kCulledLightsDirectional, sun);
    lights.Append(kCulledLightsPoint, MakeLight(kLightPoint, Vector3f(1, 0, 0), 10, 1.0f));
    lights.Append(kCulledLightsPoint, MakeLight(kLightPoint, Vector3f(0, 5, 0), 10, 1.0f, kLightRenderModeImportant));
    lights.Append(kCulledLightsPointOther,
                  MakeLight(kLightPoint, Vector3f(0, 0, 0.5f), 10, 1.0f, kLightRenderModeNotImportant));
    ASSERT_EQ(lights.total, 4);

    NodeLightLists output;
    ScheduleNodeLightLists(1, queue, lights, output);
    output.Wait();
    ASSERT_EQ(output.offsets.size(), 3u);
    bool other = false;
    const std::vector<NodeLightEntry> near = LightsOf(output, 0, &other);
    // By hand: the shadowed sun 0.5 x 16; the point lights 1 / (1 + 25 d² /
    // r²) with d = 5 (+1000), 1 and 0.5 (-1000).
    ASSERT_EQ(near.size(), 4u);
    // The bonus lifts light 2 above the sun although its attenuated value is only about 0.14, and
    // the penalty puts the nearest light last.
    EXPECT_EQ(IndicesOf(near), (std::vector<int32_t>{2, 0, 1, 3}));
    // Near 1000 a float steps by about 0.00006, so the small attenuation part loses digits; hence
    // a tolerance here and plain float equality for the unbiased values.
    EXPECT_NEAR(near[0].importance, 1000.0f + 1.0f / 7.25f, 1e-3);
    EXPECT_FLOAT_EQ(near[1].importance, 8.0f);
    EXPECT_FLOAT_EQ(near[2].importance, 0.8f);
    EXPECT_NEAR(near[3].importance, -1000.0f + 1.0f / 1.0625f, 1e-3);
    EXPECT_TRUE(other) << "a light of the fifth group";
    // The far node is reached by the sun alone.
    const std::vector<NodeLightEntry> far = LightsOf(output, 1, &other);
    // At 100 units the node lies far outside the point lights' range of 10; a directional light
    // has no range test.
    EXPECT_EQ(IndicesOf(far), (std::vector<int32_t>{0}));
    EXPECT_FALSE(other);
    // Four entries for the near node and one for the far node. The last offset carries no flag
    // bit, so it can be compared without masking.
    EXPECT_EQ(output.offsets[2], 5u);
}

// All three nodes sit on the spot axis and within range, so only the baked and layer tests can
// turn a light away. Spot lights make these tests in SpotLightMissesNode and the other groups in
// the job itself, hence one light for each kind.
TEST_F(NodeLightListsTest, CullingMasksAndBakedLightsOfLightmappedNodes)
{
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 2), 0.5f, 0, 0xFFFF));
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 2), 0.5f, 0, 3));
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 2), 0.5f, 5, 0xFFFF));
    CulledLightList lights;
    for (int group : {kCulledLightsDirectional, kCulledLightsSpot, kCulledLightsPoint})
    {
        const int32_t type = group == kCulledLightsDirectional ? kLightDirectional
                             : group == kCulledLightsSpot      ? kLightSpot
                                                                : kLightPoint;
        CulledLight light = MakeLight(type, Vector3f(0, 0, 0), 10, 1.0f);
        light.baked = 1;
        // Clears bit 5 only: layer 0 of the first two nodes passes, layer 5 of the third does not.
        light.cullingMask = ~(1u << 5);
        lights.Append(group, light);
    }
    NodeLightLists output;
    ScheduleNodeLightLists(0, queue, lights, output);
    output.Wait();
    EXPECT_EQ(LightsOf(output, 0).size(), 3u) << "an unlightmapped node takes baked lights";
    EXPECT_TRUE(LightsOf(output, 1).empty()) << "a lightmapped node ignores them in every group";
    EXPECT_TRUE(LightsOf(output, 2).empty()) << "layer 5 is masked out";
}

// The second and third nodes lie inside the light's cube of 10 units and fail only at the planes:
// at z = 5 a half angle of 15 degrees reaches about 1.34 sideways, so x = 1 is in and x = 4 is
// out. The last node starts at z = 11.8 and already fails the box test.
TEST_F(NodeLightListsTest, SpotLightsReachOnlyNodesInsideTheirCone)
{
    RenderNodeQueue queue(kMemRenderer);
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 5), 0.2f));  // ahead
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, -5), 0.2f)); // behind
    queue.GetNodes().push_back(MakeNode(Vector3f(4, 0, 5), 0.2f));  // beside the 15-degree half angle
    queue.GetNodes().push_back(MakeNode(Vector3f(1, 0, 5), 0.2f));  // inside it
    queue.GetNodes().push_back(MakeNode(Vector3f(0, 0, 12), 0.2f)); // beyond the range
    CulledLightList lights;
    lights.Append(kCulledLightsSpot, MakeLight(kLightSpot, Vector3f(0, 0, 0), 10, 1.0f));
    NodeLightLists output;
    ScheduleNodeLightLists(1, queue, lights, output);
    output.Wait();
    const size_t expected[] = {1, 0, 0, 1, 0};
    for (size_t n = 0; n < 5; ++n)
        EXPECT_EQ(LightsOf(output, n).size(), expected[n]) << "node " << n;
}

// Four nodes with one material each: the first meets no condition for a list on the deferred
// paths, and each of the others meets exactly one.
TEST_F(NodeLightListsTest, DeferredPathsGiveDeferredCapableOpaqueNodesAnEmptyRange)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int savedMRTs = caps.maxMRTs;
    // The caps are held by reference, so this changes what the scheduler reads. Above 4 targets,
    // the rule for lightmapped nodes is off; the old value goes back at the end.
    caps.maxMRTs = 8;
    ShaderLab::ParsedShader deferredCapable;
    deferredCapable.queue = 2000;
    deferredCapable.pathSubShader[3] = 0;
    deferredCapable.pathSubShader[4] = 0;
    // Its path slots keep their defaults; the test counts on them being -1, since queue 2000 alone
    // would not call for a list.
    ShaderLab::ParsedShader forwardOnly;
    forwardOnly.queue = 2000;
    SetNodeLightListShaderQuery(&TestShaderQuery);

    // Each node owns one material reference; the queue drops it.
    RenderNodeMaterial materials[4];
    for (RenderNodeMaterial& material : materials)
    {
        material.sharedData = NewSharedObject<SharedMaterialData>(kMemDefault);
        // Negative, so the shader's queue of 2000 applies until a material sets its own.
        material.customRenderQueue = -1;
        material.reserved = 0;
    }
    s_Shaders[materials[0].sharedData] = &deferredCapable;
    s_Shaders[materials[1].sharedData] = &deferredCapable;
    // Same shader as the first material, but the custom queue wins over 2000 and lies above 2500.
    materials[1].customRenderQueue = 3000;
    s_Shaders[materials[2].sharedData] = &forwardOnly;
    s_Shaders[materials[3].sharedData] = &deferredCapable;

    RenderNodeQueue queue(kMemRenderer);
    for (int i = 0; i < 4; ++i)
    {
        BaseRendererNode node = MakeNode(Vector3f(0, 0, 0), 1);
        node.materialCount = 1;
        // The node points into the local array. That array is declared before the queue and so
        // outlives it.
        node.materials = &materials[i];
        if (i == 3)
            node.flags = 1u << 19;
        queue.GetNodes().push_back(node);
    }
    CulledLightList lights;
    lights.Append(kCulledLightsPoint, MakeLight(kLightPoint, Vector3f(0, 0, 0), 10, 1.0f));
    // Path 1 is the counter-check: there the first node gets its light too, so its empty range on
    // 2 and 3 comes from the path and not from the scene.
    for (int path : {2, 3, 1})
    {
        NodeLightLists output;
        ScheduleNodeLightLists(path, queue, lights, output);
        output.Wait();
        ASSERT_EQ(output.offsets.size(), 5u);
        if (path != 1)
        {
            // Compares the raw values: the first node adds nothing, and the point group does not
            // set the flag bit, so both offsets are 0.
            EXPECT_EQ(output.offsets[0], output.offsets[1]) << "deferred-capable opaque node, path " << path;
        }
        EXPECT_EQ(LightsOf(output, 0).size(), path == 1 ? 1u : 0u);
        EXPECT_EQ(LightsOf(output, 1).size(), 1u) << "transparent queue";
        EXPECT_EQ(LightsOf(output, 2).size(), 1u) << "no deferred pass";
        EXPECT_EQ(LightsOf(output, 3).size(), 1u) << "flagged for per-object lights";
    }
    caps.maxMRTs = savedMRTs;
}

// Splitting the work must not change the result. With 3000 nodes and 13 lights the scheduler aims
// at 38 nodes per job, which would need 79 ranges, so the job limit applies and the joined lists
// cross many job borders.
TEST_F(NodeLightListsTest, ManyJobsGiveTheListsOfOneNodeAtATime)
{
    // A fixed seed keeps the scene the same from run to run.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    RenderNodeQueue queue(kMemRenderer);
    for (int i = 0; i < 3000; ++i)
        queue.GetNodes().push_back(MakeNode(Vector3f(place(random), place(random), place(random)), 1.0f,
                                            uint32_t(i % 4)));
    CulledLightList lights;
    lights.Append(kCulledLightsDirectional, MakeLight(kLightDirectional, Vector3f(0, 0, 0), 1, 0.25f));
    for (int i = 0; i < 12; ++i)
    {
        CulledLight light = MakeLight(kLightPoint, Vector3f(place(random), place(random), place(random)), 30,
                                       1.0f + float(i) * 0.1f, i % 3);
        // Lights 0, 5 and 10 skip layer 0, which every fourth node uses, so the culling mask
        // matters in this scene as well.
        light.cullingMask = i % 5 == 0 ? ~1u : ~0u;
        // The two groups are filled in turn, so Append has to insert in the middle: light 2 takes
        // index 2 and moves light 1 up to index 3. The indices are settled before the schedule
        // call.
        lights.Append(i % 2 == 0 ? kCulledLightsPoint : kCulledLightsPointOther, light);
    }

    NodeLightLists output;
    ScheduleNodeLightLists(1, queue, lights, output);
    output.Wait();
    ASSERT_EQ(output.offsets.size(), queue.size() + 1);
    // The closing offset must equal the total over all jobs.
    EXPECT_EQ(output.offsets.back(), output.entries.size());
    size_t withLights = 0;
    for (size_t n = 0; n < queue.size(); ++n)
    {
        // The same node alone is one job's work.
        RenderNodeQueue single(kMemRenderer);
        // One node against 13 lights is 13 pairs, less than one unit, so the reference is built by
        // a single job with no offsets to shift.
        single.GetNodes().push_back(queue[n]);
        NodeLightLists reference;
        ScheduleNodeLightLists(1, single, lights, reference);
        reference.Wait();
        bool other = false, referenceOther = false;
        const std::vector<NodeLightEntry> got = LightsOf(output, n, &other);
        const std::vector<NodeLightEntry> want = LightsOf(reference, 0, &referenceOther);
        // Stops at the first node that differs, as the checks after it would only repeat the
        // failure.
        ASSERT_EQ(IndicesOf(got), IndicesOf(want)) << "node " << n;
        EXPECT_EQ(other, referenceOther) << "node " << n;
        for (size_t i = 1; i < got.size(); ++i)
            EXPECT_GE(got[i - 1].importance, got[i].importance);
        // The sun reaches every node, so more than one entry means that a point light does too.
        // Without such nodes the order check above would have nothing to compare.
        withLights += got.size() > 1 ? 1 : 0;
    }
    EXPECT_GT(withLights, 100u) << "the scene should give many nodes several lights";
}
} // namespace

namespace
{
// Tests the two parts of the ranking without jobs. Modes 7 and -1 lie outside the bias table and
// must give 0 instead of reading past it.
TEST(LightRanking, RenderModeBiasAndAttenuationLanes)
{
    const struct
    {
        int32_t mode;
        float bias;
    } biases[] = {{0, 0.0f}, {1, 1000.0f}, {2, -1000.0f}, {3, 0.0f}, {7, 0.0f}, {-1, 0.0f}};
    for (const auto& b : biases)
        EXPECT_EQ(GetRenderModeImportanceBias(b.mode), b.bias) << b.mode;
    // 1 / (1 + 25 / r^2 x d^2) per lane, by hand.
    const Vector4f a = LightAttenuation4(Vector4f(100, 25, 1, 4), Vector4f(16, 0, 1, 4));
    // First lane: 25 / 100 x 16 = 4, so 1 / 5. The second has distance 0 and keeps full strength.
    // The last two put the node exactly at the light's range, where 1/26 remains and not 0.
    EXPECT_FLOAT_EQ(a.x, 0.2f);
    EXPECT_FLOAT_EQ(a.y, 1.0f);
    EXPECT_FLOAT_EQ(a.z, 1.0f / 26.0f);
    EXPECT_FLOAT_EQ(a.w, 1.0f / 26.0f);
}
} // namespace
