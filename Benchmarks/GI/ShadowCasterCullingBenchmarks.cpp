// Shadow-caster culling of 100,000 scene nodes for one directional light on
// one worker (the light's planes, the visibility and caster rules, the
// ranges and their combine with the caster bounds) against a flat loop that
// tests the same bounds against the same planes and writes the indices.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GI/ShadowCasterCulling.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kShadowCullBenchNodes = 100000;

// Fills a fresh CullResults with the camera and one visible directional light. Both the one-time
// plane setup and every engine round call it, so the two sides are culled with the same camera and
// the same light.
void SetupShadowCullBenchCamera(CullResults& results, SharedLightData* light)
{
    Matrix4x4f view, projection, shadowProjection;
    view.SetIdentity(); // at the origin looking down -z
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // Differs from the camera's projection in the far plane alone: 40 instead of 100. The shadow
    // culling planes taken from it therefore end at the shadow distance, not at the camera's far
    // plane.
    shadowProjection.SetPerspective(60.0f, 1.5f, 0.3f, 40.0f);
    CameraCullingParameters& camera = results.cameraCullingParameters;
    camera.worldToClip = projection * view;
    camera.cullingMatrix = camera.worldToClip;
    camera.cullingMask = 0xFFFFFFFFu;
    camera.forward = Vector3f(0, 0, -1);
    camera.projectionNear = camera.nearClipPlane = 0.3f;
    camera.projectionFar = camera.farClipPlane = 100.0f;
    camera.aspect = 1.5f;
    camera.shadowDistance = 40.0f;
    ExtractProjectionPlanes(shadowProjection * view, camera.shadowCullingPlanes);
    PrepareShadowCullData(camera, 60.0f, false, nullptr, 0, &results.sceneCullingParameters, 1, 40.0f,
                          results.shadowCullData);
    results.sceneCullingParameters.cullingMask = 0xFFFFFFFFu;
    results.renderingPath = 1;
    CulledLight culled;
    culled.light = light;
    culled.type = kShadowLightDirectional;
    culled.shadowIndex = 0;
    results.visibleLights.Append(kCulledLightsDirectional, culled);
    // The one light's record gets its room before culling starts, so adding it need not move the
    // array.
    results.shadowCullingRecords.reserve(1);
}

void BM_ShadowCasterCullingVsFlatPlaneLoop(benchmark::State& state)
{
    InitializeJobSystem(1);
    // The fixed seed gives every run of one build the same nodes, so the kept count can be
    // compared between runs.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-80.0f, 80.0f);
    std::vector<SceneNode> nodes(kShadowCullBenchNodes);
    std::vector<AABB> bounds(kShadowCullBenchNodes);
    for (int i = 0; i < kShadowCullBenchNodes; ++i)
    {
        // Only a non-null marker: no renderer lies at this address, so nothing run on these nodes
        // may follow the pointer.
        nodes[size_t(i)].renderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x100));
        nodes[size_t(i)].flags = uint32_t(kSceneNodeShadowsOn) << kSceneNodeCastShadowsShift;
        // The height is a tenth of the other two axes, from -8 to 8 against -80 to 80, which makes
        // a flat, wide field around the camera.
        bounds[size_t(i)] = AABB(Vector3f(spread(random), spread(random) * 0.1f, spread(random)), Vector3f(0.5f, 0.5f, 0.5f));
    }
    ShadowCasterSources sources;
    // The nodes go in list 1 alone. The engine round reads its result from buffers[1], so the two
    // indices have to change together.
    sources.nodes[1] = nodes.data();
    sources.bounds[1] = bounds.data();
    sources.counts[1] = kShadowCullBenchNodes;

    SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
    light->m_Type = kShadowLightDirectional;
    light->m_CullingMask = 0xFFFFFFFFu;
    const float s = std::sqrt(0.5f);
    // The four components have a squared length of 0.5 + 0.04 + 0.01 + 0.5 = 1.05, so they are
    // normalized before they serve as a rotation.
    light->SetTransform(Vector3f(0, 0, 0), NormalizeSafe(Quaternionf(s, 0.2f, 0.1f, s)));
    // Runs once the type, mask and transform are set, and before any culling reads the light.
    light->Precalc();

    // The baseline's planes: the light's, as the engine computes them.
    SceneCullingParameters lightParameters;
    {
        // These results serve only to work out the light's planes. The parameters are declared
        // outside the block because the baseline reads them in every round.
        CullResults results;
        SetupShadowCullBenchCamera(results, light);
        SetupLightShadowCulling(*light, results.shadowCullData, results.sceneCullingParameters, lightParameters);
    }
    // Sized for the case that every node passes, so the baseline's writes stay inside it without a
    // check.
    std::vector<int32_t> flat(kShadowCullBenchNodes);
    int64_t kept = 0;
    auto engine = [&] {
        // The results are built anew in each round, so their setup is part of the engine's
        // measured time.
        CullResults results;
        SetupShadowCullBenchCamera(results, light);
        CullShadowCasterLights(0, 1, sources, results);
        // The wait has to come before the size is read, and before results goes out of scope at
        // the end of the round.
        WaitForJobGroup(results.shadowCullingRecords[0].job);
        kept = results.shadowCullingRecords[0].buffers[1].size;
        benchmark::DoNotOptimize(kept);
    };
    auto baseline = [&] {
        int32_t count = 0;
        for (int32_t i = 0; i < kShadowCullBenchNodes; ++i)
            if (IntersectAABBPlaneBounds(bounds[size_t(i)], lightParameters.cullingPlanes,
                                         lightParameters.cullingPlaneCount))
                flat[size_t(count++)] = i;
        benchmark::DoNotOptimize(flat.data());
        benchmark::DoNotOptimize(count);
    };
    BenchmarkRatio::Run(state, kShadowCullBenchNodes, engine, baseline);
    state.counters["kept"] = double(kept);
    // Drops the reference taken at creation, after the last round has waited for its job and
    // before the job system goes.
    light->ReleaseThreadSafe();
    DestroyJobSystem();
}
BENCHMARK(BM_ShadowCasterCullingVsFlatPlaneLoop)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
