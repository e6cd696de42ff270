// Scene culling of 10,000 renderers (random boxes, about a third inside a
// perspective frustum, a few layers with cull distances) through the camera's
// filters, beside a brute-force loop over the same nodes on one thread (the
// masks, then every corner against every plane, then the layer distance).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/SceneCullingFilters.h"
#include "Runtime/Geometry/FrustumGeometry.h"
#include "Runtime/Geometry/Intersection.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Finds the visible boxes of one seeded scene twice, with CullSceneNodeRange and with BruteForce,
// and times the two against each other. CullBenchScene holds the nodes, their bounds and one set
// of parameters that both sides read. The benchmark compares the two counts first and stops with
// an error if they differ, so timing starts only when they agree.
constexpr int kCullBenchNodeCount = 10000;

struct CullBenchScene
{
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;

    CullBenchScene() : nodes(kCullBenchNodeCount), bounds(kCullBenchNodeCount)
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 200.0f);
        // The planes come from the projection alone, with no camera transform, so they lie in view
        // space with the eye at the origin. The boxes are placed to suit, with centres from z -200
        // to 0.
        ExtractProjectionPlanes(projection, parameters.cullingPlanes);
        parameters.cullingPlaneCount = 6;
        parameters.cullingMask = 0xFFFFFFFFu;
        parameters.layerCull = kLayerCullSpherical;
        parameters.layerFarCullDistances[1] = 60.0f;
        parameters.layerFarCullDistances[2] = 120.0f;

        std::mt19937 rng(3);
        std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
        std::uniform_real_distribution<float> size(0.1f, 2.0f);
        for (int i = 0; i < kCullBenchNodeCount; ++i)
        {
            SceneNode& node = nodes[size_t(i)];
            // Any non-null value passes the null test in BruteForce. No object stands behind it,
            // so culling code must not follow the pointer.
            node.renderer = reinterpret_cast<BaseRenderer*>(uintptr_t(0x1000));
            node.layer = i % 4;
            node.flags = 1u << kSceneNodeCastShadowsShift;
            bounds[size_t(i)] = AABB(Vector3f(spread(rng) * 120.0f, spread(rng) * 80.0f, spread(rng) * 100.0f - 100.0f),
                                     Vector3f(size(rng), size(rng), size(rng)));
        }
    }

    // Writes the visible indices in rising order and returns how many there are. out needs room
    // for all the nodes, as its size isn't checked.
    int BruteForce(int32_t* out) const
    {
        int count = 0;
        for (int i = 0; i < kCullBenchNodeCount; ++i)
        {
            const SceneNode& node = nodes[size_t(i)];
            if ((parameters.cullingMask & (1u << node.layer)) == 0 || (node.sceneMask & parameters.sceneMask) == 0 ||
                node.renderer == nullptr)
                continue;
            Vector3f corners[8];
            CalculateAABBCornerPoints(bounds[size_t(i)], corners);
            bool culled = false;
            for (int p = 0; p < 6 && !culled; ++p)
            {
                // A box is dropped when all eight corners are behind one plane. A box outside the
                // frustum but not wholly behind any single plane is kept, and a corner exactly on
                // a plane counts as in front.
                bool allBehind = true;
                for (const Vector3f& c : corners)
                    allBehind &= parameters.cullingPlanes[p].GetDistanceToPoint(c) < 0.0f;
                culled = allBehind;
            }
            // Zero means no limit for the layer. Squared distances to the box centre are compared:
            // layer 1 drops a box above 60 * 60 = 3,600 and keeps one at exactly 60.
            const float d = parameters.layerFarCullDistances[node.layer];
            if (!culled && d != 0.0f &&
                SqrMagnitude(bounds[size_t(i)].m_Center - parameters.lodParameters.cameraPosition) > d * d)
                culled = true;
            if (!culled)
                out[count++] = i;
        }
        return count;
    }
};

void BM_SceneCullingAgainstBruteForce(benchmark::State& state)
{
    const CullBenchScene scene;
    std::vector<int32_t> storage(kCullBenchNodeCount);
    std::vector<int32_t> bruteStorage(kCullBenchNodeCount);
    // The list works on storage's memory, so the vector must outlive it; it starts empty with room
    // for all the nodes.
    IndexList list(storage.data(), 0, kCullBenchNodeCount);
    CullSceneNodeRange(scene.parameters, scene.nodes.data(), scene.bounds.data(), 0, kCullBenchNodeCount, list, nullptr);
    if (list.size != scene.BruteForce(bruteStorage.data()))
    {
        state.SkipWithError("the filters and the brute force disagree");
        return;
    }
    BenchmarkRatio::Run(
        state, kCullBenchNodeCount,
        [&] {
            CullSceneNodeRange(scene.parameters, scene.nodes.data(), scene.bounds.data(), 0, kCullBenchNodeCount, list,
                               nullptr);
            benchmark::DoNotOptimize(list.size);
        },
        [&] { benchmark::DoNotOptimize(scene.BruteForce(bruteStorage.data())); });
    state.counters["visible"] = double(list.size);
}
BENCHMARK(BM_SceneCullingAgainstBruteForce)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
