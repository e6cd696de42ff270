// The deferred shading path's rules: the light-layer stencil table, the
// objects handed back to the forward loop, the geometry buffer's stencil
// references and job split on the recording device, and the stencil,
// depth and cull states of the light passes.
#include "Runtime/Camera/DeferredShadingRenderLoop.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/RenderPassTestFixture.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Threads/JobSystem.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DeferredLightLayers, FirstFourExcludedAndUsedLayersGetBitsInLayerOrder)
{
    // Layers 3, 5, 8, 9 and 12 are used by deferred objects and excluded by
    // some light; layer 20 is excluded but unused.
    CulledLightList lights;
    CulledLight a, b, c;
    a.cullingMask = ~((1u << 3) | (1u << 5) | (1u << 20));
    b.cullingMask = ~((1u << 8) | (1u << 9) | (1u << 12));
    c.cullingMask = 0; // a mask of nothing takes no part
    lights.Append(kCulledLightsDirectional, a);
    lights.Append(kCulledLightsPoint, b);
    lights.Append(kCulledLightsPoint, c);
    const uint32_t excluded = ComputeExcludedLightLayers(&lights);
    EXPECT_EQ(excluded, (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 12) | (1u << 20));
    EXPECT_EQ(ComputeExcludedLightLayers(nullptr), 0u);

    const uint32_t used = (1u << 0) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 12);
    LightLayerStencilTable table;
    BuildLightLayerStencilTable(used & excluded, table);
    EXPECT_EQ(table.assignedCount, 5);
    const struct
    {
        int layer;
        int bit;
    } cases[] = {{3, 3}, {5, 2}, {8, 1}, {9, 0}, {12, -1}, {0, -1}, {20, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(table.stencilBit[c.layer], c.bit) << c.layer;
    // Light a excludes layers 3 and 5 (bits 8 and 4); 20 has no bit.
    EXPECT_EQ(LightLayerExclusionBits(table, a.cullingMask), 8u | 4u);
    EXPECT_EQ(LightLayerExclusionBits(table, 0xFFFFFFFFu), 0u);
}

TEST(DeferredLightStates, StencilAndRasterForPointLightsInsideAndOutsideTheirVolume)
{
    CulledLight outside;
    const DeferredLightStates marked = ComputeDeferredLightStates(outside, false, 8u);
    ASSERT_TRUE(marked.stencilPrePass);
    EXPECT_EQ(marked.markStencil.writeMask, 16);
    EXPECT_EQ(marked.markStencil.stencilFuncFront, 6); // not equal: the light excludes layers
    EXPECT_EQ(marked.markStencil.stencilZFailOpFront, 5);
    EXPECT_EQ(marked.markReference, 8 | 192);
    EXPECT_EQ(marked.lightStencil.stencilFuncFront, 3);
    EXPECT_EQ(marked.lightStencil.readMask, 8 | 128 | 16);
    EXPECT_EQ(marked.lightStencil.writeMask, 16);
    EXPECT_EQ(marked.lightStencil.stencilPassOpFront, 1);
    EXPECT_EQ(marked.lightStencil.stencilZFailOpBack, 1);
    EXPECT_EQ(marked.lightReference, 128 | 16);
    EXPECT_EQ(marked.cullMode, 2);
    EXPECT_EQ(marked.depthCompare, 4);
    // Without excluded layers the mark always passes.
    EXPECT_EQ(ComputeDeferredLightStates(outside, false, 0).markStencil.stencilFuncFront, 8);

    // The camera inside the volume (near plane crossed, far not): no mark,
    // back faces with depth greater.
    CulledLight inside;
    inside.insideVolume[0] = 1;
    const DeferredLightStates unmarked = ComputeDeferredLightStates(inside, false, 0);
    EXPECT_FALSE(unmarked.stencilPrePass);
    EXPECT_EQ(unmarked.lightStencil.readMask, 128);
    EXPECT_EQ(unmarked.lightStencil.writeMask, 0xFF);
    EXPECT_EQ(unmarked.lightStencil.stencilPassOpFront, 0);
    EXPECT_EQ(unmarked.lightReference, 128);
    EXPECT_EQ(unmarked.cullMode, 1);
    EXPECT_EQ(unmarked.depthCompare, 5);

    // A baked light reads and matches the not-lightmapped bit and is never
    // marked; a light crossing both planes and a directional one are quads.
    CulledLight baked;
    baked.baked = 1;
    const DeferredLightStates bakedStates = ComputeDeferredLightStates(baked, false, 0);
    EXPECT_FALSE(bakedStates.stencilPrePass);
    EXPECT_EQ(bakedStates.lightStencil.readMask, 128 | 64);
    EXPECT_EQ(bakedStates.lightReference, 128 | 64);
    CulledLight both;
    both.insideVolume[0] = both.insideVolume[1] = 1;
    EXPECT_TRUE(IsDeferredLightDrawnAsQuad(both, false));
    EXPECT_EQ(ComputeDeferredLightStates(both, false, 0).cullMode, 2);
    EXPECT_TRUE(IsDeferredLightDrawnAsQuad(outside, true));
    EXPECT_FALSE(ComputeDeferredLightStates(outside, true, 0).stencilPrePass);
    EXPECT_TRUE(UsesFinePointLightMesh(0.26f));
    EXPECT_FALSE(UsesFinePointLightMesh(0.25f));
}

namespace
{
class DeferredLoopTest : public RenderPassTest
{
protected:
    // A shader whose sub-shader 0 has a "DEFERRED" pass and sub-shader 1 a
    // forward pass; without deferred its only sub-shader is forward.
    Shader* MakeDeferredShader(const std::string& prefix, bool deferred)
    {
        Shader* shader = MakeShader(prefix, deferred ? std::vector<SubShaderDesc>{{0, 1, -1}, {0, 1, -1}}
                                                     : std::vector<SubShaderDesc>{{0, 1, -1}});
        ShaderLab::ParsedShader* form = RenderPassTestForms()[shader];
        if (deferred)
        {
            form->subShaders[0]->passes[0]->lightMode = kPassLightModeDeferred;
            form->pathSubShader[ShaderLab::kRenderPathDeferred] = 0;
            form->subShaders[1]->passes[0]->lightMode = kPassLightModeForwardBase;
            form->pathSubShader[ShaderLab::kRenderPathForward] = 1;
        }
        else
        {
            form->subShaders[0]->passes[0]->lightMode = kPassLightModeForwardBase;
            form->pathSubShader[ShaderLab::kRenderPathForward] = 0;
        }
        return shader;
    }

    // The context's opaque list built from the fixture's queue.
    RenderLoopContext& BuildLists()
    {
        RenderLoopContext& context = BindContext();
        context.worldToCamera = Matrix4x4f::identity;
        context.shadowCullData.shadowDistance = 100.0f;
        BuildRenderObjectLists(context, m_Queue, context.noReplacement, nullptr, 0);
        return context;
    }

    DeferredRenderLoop* MakeLoop(RenderLoopContext& context, RenderObjectDataList& leftovers)
    {
        DeferredRenderLoop* loop = NewSharedObject<DeferredRenderLoop>(kMemTempJobAlloc);
        context.AddRefThreadSafe();
        loop->context = &context;
        loop->leftovers = &leftovers;
        return loop;
    }

    std::vector<std::string> StencilLines() const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_Device.GetLog())
            if (line.rfind("SetStencilState", 0) == 0)
                out.push_back(line.substr(line.find(", ") + 2, line.size() - line.find(", ") - 3));
        return out;
    }
};
} // namespace

TEST_F(DeferredLoopTest, ObjectsWithoutDeferredPassesOrLightmappedUnderABakedSunGoForward)
{
    Shader* deferred = MakeDeferredShader("d", true);
    Shader* forward = MakeDeferredShader("f", false);
    SharedMaterialData* dm = MakeMaterial(deferred, 2);
    SharedMaterialData* fm = MakeMaterial(forward, 4);
    AddNode(-5, {{dm, -1}}).layer = 3;                  // 0: G-buffer, layer 3
    RenderNode& receiver = AddNode(-6, {{fm, -1}});     // 1: forward, receives shadows
    receiver.flags = kRendererReceiveShadows;
    receiver.layer = 5;
    RenderNode& lightmapped = AddNode(-7, {{dm, -1}});  // 2: lightmapped
    lightmapped.lightmapIndex = 0;
    lightmapped.layer = 8;
    RenderNode& far = AddNode(-500, {{fm, -1}});        // 3: beyond the shadow distance
    far.flags = kRendererReceiveShadows;

    RenderLoopContext& context = BuildLists();
    ASSERT_EQ(context.opaque.size(), 4u);
    for (bool bakedSun : {false, true})
    {
        SCOPED_TRACE(bakedSun ? "baked sun" : "realtime sun");
        RenderObjectDataList leftovers(kMemTempJobAlloc);
        DeferredRenderLoop* loop = MakeLoop(context, leftovers);
        loop->mainLightBaked = bakedSun;
        JobGroupHandle fence = ScheduleDeferredPrepare(*loop, context.opaque, (1u << 3) | (1u << 5) | (1u << 8));
        WaitForJobGroup(fence);
        std::vector<uint32_t> handed;
        for (const RenderObjectData& object : leftovers)
            handed.push_back(object.nodeIndex);
        std::sort(handed.begin(), handed.end());
        EXPECT_EQ(handed, bakedSun ? std::vector<uint32_t>({1, 2, 3}) : std::vector<uint32_t>({1, 3}));
        // Only node 1 receives within the shadow distance.
        EXPECT_EQ(loop->leftoversReceiveShadows.load(), 1);
        EXPECT_TRUE(loop->receiverBounds.IsValid());
        EXPECT_FLOAT_EQ(loop->receiverBounds.GetCenter().z, -6.0f);
        // Layer 5 is drawn forward: no bit. Layer 8 has one while its object
        // is in the geometry buffer.
        EXPECT_EQ(loop->layerTable.stencilBit[3], 3);
        EXPECT_EQ(loop->layerTable.stencilBit[5], -1);
        EXPECT_EQ(loop->layerTable.stencilBit[8], bakedSun ? -1 : 2);
        loop->ReleaseThreadSafe();
    }
}

TEST_F(DeferredLoopTest, GBufferDrawsDeferredPassesWithTheirStencilReferences)
{
    Shader* deferred = MakeDeferredShader("d", true);
    SharedMaterialData* dm = MakeMaterial(deferred, 2);
    AddNode(-5, {{dm, -1}}).layer = 3;                   // 128 + 64 + layer bit 8
    RenderNode& lightmapped = AddNode(-6, {{dm, -1}});   // 128 only
    lightmapped.lightmapIndex = 1;
    RenderNode& probeLit = AddNode(-7, {{dm, -1}});      // 128: probe-lit
    probeLit.flags = 1u << kRendererLightProbeUsageShift;
    AddNode(-8, {{dm, -1}});                              // 128 + 64

    RenderLoopContext& context = BuildLists();
    RenderObjectDataList leftovers(kMemTempJobAlloc);
    DeferredRenderLoop* loop = MakeLoop(context, leftovers);
    m_Device.SetStencilReferenceBits(0);
    JobGroupHandle fence = ScheduleDeferredPrepare(*loop, context.opaque, 1u << 3);
    RunDeferredGBufferJobs(*loop, fence);
    EXPECT_TRUE(leftovers.empty());
    // Without the distance sort the lightmapped node comes first (its
    // lightmap word is the smaller), then the others front to back.
    EXPECT_EQ(Lines("draw"), std::vector<std::string>({"draw 1.0", "draw 0.0", "draw 2.0", "draw 3.0"}));
    EXPECT_EQ(Lines("pass"), std::vector<std::string>(4, "pass d0.0"));
    EXPECT_EQ(StencilLines(), std::vector<std::string>({"128", "200", "128", "192"}));
    loop->ReleaseThreadSafe();
}

TEST_F(DeferredLoopTest, GBufferJobsTakeAtLeast128Objects)
{
    Shader* deferred = MakeDeferredShader("d", true);
    SharedMaterialData* dm = MakeMaterial(deferred, 2);
    for (int i = 0; i < 300; ++i)
        AddNode(-1.0f - float(i), {{dm, -1}});
    RenderLoopContext& context = BuildLists();
    const struct
    {
        int deviceJobs;
        std::vector<int> sizes;
    } cases[] = {{4, {128, 128, 44}}, {1, {300}}, {2, {151, 149}}};
    for (const auto& c : cases)
    {
        RenderObjectDataList leftovers(kMemTempJobAlloc);
        DeferredRenderLoop* loop = MakeLoop(context, leftovers);
        m_Device.jobs = c.deviceJobs;
        m_Device.jobSizes.clear();
        m_Device.jobSize = [](GfxDeviceAsyncCommand::ArgScratch* scratch) {
            const DeferredRenderLoopScratch* s = static_cast<DeferredRenderLoopScratch*>(scratch);
            return int(s->end - s->first);
        };
        RenderPassTestLog().clear();
        RunDeferredGBufferJobs(*loop, ScheduleDeferredPrepare(*loop, context.opaque, 0));
        EXPECT_EQ(m_Device.jobSizes, c.sizes) << c.deviceJobs;
        EXPECT_EQ(Lines("draw").size(), 300u);
        loop->ReleaseThreadSafe();
    }
}

namespace
{
class GBufferProbeTestRenderer : public BaseRenderer
{
public:
    GBufferProbeTestRenderer() : BaseRenderer(kRendererIntermediate) {}
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

} // namespace

// Two cells on either side of the triangle p0 p1 p2 (the origin and the x
// and y unit points): cell 0 below it with p3 = (0, 0, -1), cell 1 above
// with p4 = (0, 0, 1). Probe i's coefficient k is (i + 1) + k / 100. A
// renderer whose node still holds cell 0 but now sits at (0.2, 0.2, 0.3)
// lies in cell 1: its walk from cell 0 leaves cell 1 as its hint. A node
// with probe 4 fixed keeps its hint.
TEST_F(DeferredLoopTest, GBufferProbeSamplesWalkFromTheRenderersCellAndStoreItBack)
{
    const Vector3f positions[5] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, -1),
                                   Vector3f(0, 0, 1)};
    LightProbeTetrahedron cells[2];
    std::memset(cells, 0, sizeof(cells));
    const int32_t fourth[2] = {3, 4};
    for (int c = 0; c < 2; ++c)
    {
        const Vector3f corners[4] = {positions[0], positions[1], positions[2], positions[fourth[c]]};
        for (int i = 0; i < 4; ++i)
        {
            cells[c].indices[i] = i < 3 ? i : fourth[c];
            cells[c].neighbours[i] = -1;
        }
        // Across the face opposite corner 3 lies the other cell.
        cells[c].neighbours[3] = 1 - c;
        ASSERT_TRUE(SetInnerCellMatrix(cells[c], corners));
    }
    SphericalHarmonicsL2 coefficients[5];
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < SphericalHarmonicsL2::kFloatCount; ++k)
            coefficients[p].sh[k] = float(p + 1) + float(k) / 100.0f;
    LightProbeData probes;
    probes.positions = positions;
    probes.probeCount = 5;
    probes.tetrahedra = cells;
    probes.tetrahedronCount = 2;
    probes.bakedCoefficients = coefficients;
    probes.bakedCount = 5;

    Shader* deferred = MakeDeferredShader("d", true);
    GBufferProbeTestRenderer moved, fixed;
    moved.SetLightProbeHint(0);
    RenderNode& walked = AddNode(-5, {{MakeMaterial(deferred, 2), -1}});
    walked.flags = 1u << kRendererLightProbeUsageShift;
    walked.renderer = &moved;
    walked.lightProbePosition = Vector3f(0.2f, 0.2f, 0.3f);
    LightProbeSample stale;
    InitLightProbeSample(0, stale);
    for (float& weight : stale.weights)
        weight = 0.25f;
    std::memcpy(walked.lightProbeSample, &stale, sizeof(stale));
    fixed.SetLightProbeHint(4);
    RenderNode& fixedNode = AddNode(-6, {{MakeMaterial(deferred, 3), -1}});
    fixedNode.flags = (1u << kRendererLightProbeUsageShift) | kRendererLightProbesFromHint;
    fixedNode.renderer = &fixed;
    fixedNode.lightProbePosition = Vector3f(0.2f, 0.2f, -0.3f);
    InitLightProbeSample(4, stale);
    std::memcpy(fixedNode.lightProbeSample, &stale, sizeof(stale));

    RenderLoopContext& context = BuildLists();
    RenderObjectDataList leftovers(kMemTempJobAlloc);
    DeferredRenderLoop* loop = MakeLoop(context, leftovers);
    loop->lightProbes = probes;
    RunDeferredGBufferJobs(*loop, ScheduleDeferredPrepare(*loop, context.opaque, 0));
    loop->ReleaseThreadSafe();

    EXPECT_EQ(moved.GetLightProbeHint(), 1);
    EXPECT_EQ(fixed.GetLightProbeHint(), 4);
    // Front to back: the walked node, then the fixed one.
    EXPECT_EQ(Lines("draw"), std::vector<std::string>({"draw 0.0", "draw 1.0"}));
}

namespace
{
// The shadow jobs the fake light manager schedules and releases, by light.
std::vector<const CulledLight*>& DeferredScheduledShadowJobs()
{
    static std::vector<const CulledLight*> jobs;
    return jobs;
}
std::vector<void*>& DeferredReleasedShadowJobs()
{
    static std::vector<void*> jobs;
    return jobs;
}
} // namespace

TEST_F(DeferredLoopTest, LightRecordsReuseTheFramesShadowsOrScheduleJobsWithTheMainLightLast)
{
    const ShadowMapServices previous = GetShadowMapServices();
    ShadowMapServices services;
    services.scheduleShadowJob = [](const CulledLight& light, const MinMaxAABB&, RenderLoopContext&) -> void* {
        DeferredScheduledShadowJobs().push_back(&light);
        return const_cast<CulledLight*>(&light);
    };
    services.releaseShadowJob = [](void* job) { DeferredReleasedShadowJobs().push_back(job); };
    SetShadowMapServices(&services);
    DeferredScheduledShadowJobs().clear();
    DeferredReleasedShadowJobs().clear();

    // The lights' records, made here and held by the list for the test.
    std::vector<SharedLightData*> data;
    auto light = [&](InstanceID id, int32_t shadowIndex, uint8_t drawn) {
        SharedLightData* record = NewSharedObject<SharedLightData>(kMemTempAlloc);
        record->lightInstanceID = id;
        data.push_back(record);
        CulledLight visible;
        visible.light = record;
        visible.shadowIndex = shadowIndex;
        visible.drawn = drawn;
        return visible;
    };
    CulledLightList lights;
    lights.firstIsMainLight = true;
    lights.Append(kCulledLightsDirectional, light(10, 0, 1)); // the main light, shadowed
    lights.Append(kCulledLightsSpot, light(11, 1, 1));        // shadowed, its map in the cache
    lights.Append(kCulledLightsPoint, light(12, -1, 1));      // no shadow data
    lights.Append(kCulledLightsPoint, light(13, 2, 0));       // not drawn
    lights.Append(kCulledLightsSpotOther, light(14, 3, 1));   // lights no object here
    ShadowMapCache cache;
    CachedShadowMap cached;
    cached.textureID = 55;
    cache.Insert(11, cached);
    MinMaxAABB receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    RenderLoopContext& context = BindContext();

    dynamic_array<ShadowedLightData> records(kMemTempAlloc);
    PrepareDeferredLightRecords(lights, &cache, 2, receivers, context, records);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].light, &lights.lights[1]);
    EXPECT_NE(records[0].reused, nullptr);
    EXPECT_EQ(records[0].shadows.textureID, 55u);
    EXPECT_EQ(records[0].shadowJob, nullptr);
    EXPECT_EQ(records[1].light, &lights.lights[2]);
    EXPECT_EQ(records[1].shadowJob, nullptr);
    EXPECT_EQ(records[2].light, &lights.lights[0]);
    EXPECT_EQ(records[2].shadowJob, &lights.lights[0]);
    EXPECT_EQ(DeferredScheduledShadowJobs(), std::vector<const CulledLight*>({&lights.lights[0]}));
    ReleaseDeferredLightRecords(records);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(DeferredReleasedShadowJobs(), std::vector<void*>({&lights.lights[0]}));

    // Without shadows in the quality level, or with no receivers, no job; the
    // frame's data is still taken.
    for (const bool noQuality : {true, false})
    {
        SCOPED_TRACE(noQuality ? "quality without shadows" : "empty receivers");
        DeferredScheduledShadowJobs().clear();
        PrepareDeferredLightRecords(lights, &cache, noQuality ? 0 : 2, noQuality ? receivers : MinMaxAABB(), context,
                                    records);
        ASSERT_EQ(records.size(), 3u);
        EXPECT_NE(records[0].reused, nullptr);
        EXPECT_TRUE(DeferredScheduledShadowJobs().empty());
        ReleaseDeferredLightRecords(records);
    }
    SetShadowMapServices(&previous);
    for (SharedLightData* record : data)
        record->Release();
}
