// The per-object light lists and light blocks of 10,000 render nodes under
// 8 point lights and a sun: the lists built in jobs (at 1, 2 and 8 workers)
// against a flat loop on one thread doing the same sphere tests, importance
// and sort per node; and the blocks appended for every node against a plain
// loop copying the same light pointers into a vector.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/BaseRendererNode.h"
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/NodeLightLists.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Threads/JobSystem.h"
#include "Runtime/Utilities/Math/Quaternionf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// Sets up one seeded scene of boxes and lights and measures two steps over it: finding and ranking
// the lights that reach each node, and turning those ranked lists into per-node output.
// LightBenchScene holds the inputs and the hand-written form of the first step, FlatLoop. The
// first benchmark checks that the jobs and FlatLoop find the same number of entries before it
// times them. The second builds its lists once, untimed, and both of its loops read them through
// GetNodeLights.
constexpr int kLightBenchNodeCount = 10000;
constexpr int kLightBenchPointLights = 8;

struct LightBenchScene
{
    RenderNodeQueue queue{kMemRenderer};
    CulledLightList lights;
    std::vector<SharedLightData*> shared;

    LightBenchScene()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-100.0f, 100.0f);
        for (int i = 0; i < kLightBenchNodeCount; ++i)
        {
            RenderNode node = RenderNode();
            const Vector3f center(spread(rng), spread(rng), spread(rng));
            // The matrix only translates, so the local box of half size 1 and the world box
            // describe the same cube, and both of FlatLoop's sphere tests see matching volumes.
            node.worldMatrix.SetTranslate(center);
            node.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
            node.worldBounds = AABB(center, Vector3f(1, 1, 1));
            queue.GetNodes().push_back(node);
        }
        // Added before the point lights, as firstIsMainLight below marks the first light as the
        // main one.
        Add(kLightDirectional, Vector3f(0, 0, 0), 10, kCulledLightsDirectional);
        for (int i = 0; i < kLightBenchPointLights; ++i)
            Add(kLightPoint, Vector3f(spread(rng), spread(rng), spread(rng)), 60, kCulledLightsPoint);
        lights.firstIsMainLight = true;
    }
    ~LightBenchScene()
    {
        // Gives back the reference that Add got from NewSharedObject; shared is kept for this.
        for (SharedLightData* light : shared)
            light->ReleaseThreadSafe();
    }

    void Add(int32_t type, const Vector3f& position, float range, int group)
    {
        SharedLightData* light = NewSharedObject<SharedLightData>(kMemDefault);
        shared.push_back(light);
        light->m_Type = type;
        light->m_Range = range;
        light->SetTransform(position, Quaternionf(0, 0, 0, 1));
        light->Precalc();
        CulledLight visible;
        visible.light = light;
        // shared already counts this light, so the values run from 1.01 for the sun to 1.09 for
        // the last point light, and no two are equal.
        visible.sortIntensity = 1.0f + float(shared.size()) * 0.01f;
        visible.worldBounds = AABB(position, Vector3f(range, range, range));
        visible.boundingSphere = Sphere(position, range);
        lights.Append(group, visible);
    }

    // The same lists on one thread, without the job split and combine.
    size_t FlatLoop(std::vector<NodeLightEntry>& entries, std::vector<uint32_t>& offsets) const
    {
        entries.clear();
        offsets.clear();
        for (size_t n = 0; n < queue.size(); ++n)
        {
            const RenderNode& node = queue[n];
            // An index and not an iterator, because push_back below may move the storage. It is
            // also the node's offset, and the extra offset after the loop closes the last node:
            // with 3 lights on node 0 and 1 on node 1, the offsets start 0, 3, 4.
            const size_t first = entries.size();
            offsets.push_back(uint32_t(first));
            for (size_t i = 0; i < lights.lights.size(); ++i)
            {
                const CulledLight& light = lights.lights[i];
                // A directional light reaches each node wherever it is, so it skips the tests. For
                // the others the world-box test comes first, and the transformed-box test runs
                // only when that one passes.
                if (light.light->m_Type != kLightDirectional &&
                    !(IntersectAABBSphere(node.worldBounds, light.boundingSphere) &&
                      IntersectTransformedAABBSphere(node.localBounds, node.worldMatrix, 0, light.boundingSphere)))
                    continue;
                entries.push_back(NodeLightEntry{int32_t(i), ComputeLightImportance(light, node)});
            }
            // Sorts this node's part alone, strongest first; lights of equal importance may end up
            // in either order.
            std::sort(entries.begin() + long(first), entries.end(),
                      [](const NodeLightEntry& a, const NodeLightEntry& b) { return a.importance > b.importance; });
        }
        offsets.push_back(uint32_t(entries.size()));
        return entries.size();
    }
};

void BM_NodeLightListsAgainstFlatLoop(benchmark::State& state)
{
    InitializeJobSystem(int32_t(state.range(0)));
    {
        const LightBenchScene scene;
        std::vector<NodeLightEntry> flatEntries;
        std::vector<uint32_t> flatOffsets;
        NodeLightLists check;
        ScheduleNodeLightLists(1, scene.queue, scene.lights, check);
        check.Wait();
        // Only the totals are compared, not the order or importance of the entries. The call also
        // grows FlatLoop's vectors before timing starts, and they keep that capacity between
        // rounds.
        if (check.entries.size() != scene.FlatLoop(flatEntries, flatOffsets))
            state.SkipWithError("the jobs and the flat loop disagree");
        else
            BenchmarkRatio::Run(
                state, kLightBenchNodeCount,
                [&] {
                    // A new object each round, so building and freeing the lists counts towards
                    // the engine's time, while the flat loop reuses its vectors.
                    NodeLightLists lists;
                    ScheduleNodeLightLists(1, scene.queue, scene.lights, lists);
                    lists.Wait();
                    benchmark::DoNotOptimize(lists.entries.size());
                },
                [&] { benchmark::DoNotOptimize(scene.FlatLoop(flatEntries, flatOffsets)); });
        state.counters["entries"] = double(check.entries.size());
    }
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_NodeLightListsAgainstFlatLoop)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ObjectLightsBlocksAgainstPlainCopy(benchmark::State& state)
{
    const LightBenchScene scene;
    NodeLightLists lists;
    ScheduleNodeLightLists(1, scene.queue, scene.lights, lists);
    lists.Wait();
    dynamic_array<uint8_t> buffer(kMemRenderer);
    buffer.reserve(size_t(kLightBenchNodeCount) * 168);
    std::vector<const CulledLight*> plain;
    // Room for 8 lights a node on average. A single node can have 9 with the sun, and push_back
    // grows the vector if the total passes 80,000.
    plain.reserve(size_t(kLightBenchNodeCount) * 8);
    ObjectLightsSettings settings;
    settings.maximumPixelLights = 4;
    std::vector<NodeLightEntry> ranked;
    BenchmarkRatio::Run(
        state, kLightBenchNodeCount,
        [&] {
            buffer.clear();
            for (size_t n = 0; n < scene.queue.size(); ++n)
            {
                uint32_t count = 0;
                const NodeLightEntry* entries = lists.GetNodeLights(n, count);
                AssignObjectLights(buffer, entries, count, scene.lights, scene.queue[n], false, settings, 0.0f);
            }
            benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
            plain.clear();
            for (size_t n = 0; n < scene.queue.size(); ++n)
            {
                uint32_t count = 0;
                const NodeLightEntry* entries = lists.GetNodeLights(n, count);
                // The baseline ranks the node's importances and copies the
                // light pointers flat.
                ranked.assign(entries, entries + count);
                // With the middle equal to the end, partial_sort orders the whole list.
                std::partial_sort(ranked.begin(), ranked.end(), ranked.end(),
                                  [](const NodeLightEntry& a, const NodeLightEntry& b) { return a.importance > b.importance; });
                for (uint32_t i = 0; i < count; ++i)
                    plain.push_back(&scene.lights.lights[size_t(ranked[i].lightIndex)]);
            }
            benchmark::DoNotOptimize(plain.data());
        });
}
BENCHMARK(BM_ObjectLightsBlocksAgainstPlainCopy)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
