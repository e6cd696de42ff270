// Culling groups: one group of 10,000 spheres with three distance thresholds
// processed by the slice jobs at 1, 2 and 8 workers, against a brute-force
// loop over the same spheres on one thread (goal: no slower at 1 worker,
// faster with more).
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Threads/JobSystem.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kGroupBenchSpheres = 10000;
// No camera object stands behind this ID; the group's target and the culling calls simply have to
// be given the same value.
constexpr InstanceID kGroupBenchCamera = InstanceID(5);

// Fills one byte per sphere and returns how many are visible. The low bits hold the distance band,
// 0 to 3, and 0x80 marks a visible sphere, the layout in which the group's states are compared.
// states must be as long as spheres.
int BruteForceCullingGroup(const std::vector<CullingGroupSphere>& spheres, std::vector<uint8_t>& states,
                           const std::vector<Plane>& planes, const Vector3f& reference, const float thresholds[3])
{
    int visibleCount = 0;
    for (size_t i = 0; i < spheres.size(); ++i)
    {
        const CullingGroupSphere& s = spheres[i];
        const Vector3f d = s.position - reference;
        // The squared distance to the centre less the squared radius, so thresholds must be
        // squares too. A sphere of radius 2 whose centre is 30 away gives 900 - 4 = 896, above 400
        // but not 2500: band 1.
        const float v = d.x * d.x + d.y * d.y + d.z * d.z - s.radius * s.radius;
        int band = 0;
        for (int t = 0; t < 3; ++t)
            band += v > thresholds[t] ? 1 : 0;
        // Past the last threshold a sphere is hidden whatever the planes say.
        bool visible = band < 3;
        // A sphere is dropped only when it lies wholly behind a plane. Against Plane(1, 0, 0, 50),
        // x = -52 with radius 3 gives -2 >= -3 and stays.
        for (const Plane& p : planes)
            visible = visible && Dot(p.normal, s.position) + p.distance >= -s.radius;
        states[i] = uint8_t(band | (visible ? 0x80 : 0));
        visibleCount += visible ? 1 : 0;
    }
    return visibleCount;
}

void BM_CullingGroupJobsAgainstBruteForce(benchmark::State& state)
{
    const int workers = int(state.range(0));
    InitializeJobSystem(workers);
    // The group lives in the inner block, so it is gone before the manager, and the manager before
    // the job system.
    CreateCullingGroupManager();
    {
        std::mt19937 random(99);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f), radius(0.1f, 3.0f);
        std::vector<CullingGroupSphere> spheres(kGroupBenchSpheres);
        for (CullingGroupSphere& s : spheres)
            s = CullingGroupSphere{Vector3f(coordinate(random), coordinate(random), coordinate(random)), radius(random)};
        // Squares of the distances 20, 50 and 100.
        const float thresholds[3] = {400.0f, 2500.0f, 10000.0f};
        // The planes enclose x and y from -50 to 50 and z from 0 to 120. Centres reach only z =
        // 100, so the last plane is tested but rejects nothing.
        const std::vector<Plane> planes = {Plane(1, 0, 0, 50), Plane(-1, 0, 0, 50), Plane(0, 1, 0, 50),
                                           Plane(0, -1, 0, 50), Plane(0, 0, 1, 0), Plane(0, 0, -1, 120)};
        CullingGroup group;
        group.SetBoundingSpheres(spheres.data(), kGroupBenchSpheres);
        group.SetDistanceThresholds(thresholds, 3);
        group.SetTargetCamera(kGroupBenchCamera);
        group.SetEnabled(true);
        CullingGroupCullParameters parameters;
        parameters.planes = planes.data();
        parameters.planeCount = int(planes.size());
        std::vector<uint8_t> brute(static_cast<size_t>(kGroupBenchSpheres));

        // Each way runs once untimed and the states must match byte for byte, band and visibility
        // alike, before anything is timed. The spheres, planes and reference then stay fixed
        // through the rounds.
        BruteForceCullingGroup(spheres, brute, planes, Vector3f(0, 0, 0), thresholds);
        ProcessCullingGroups(*GetCullingGroupManager(), parameters, kGroupBenchCamera, nullptr);
        if (!std::equal(brute.begin(), brute.end(), group.GetStates()))
            state.SkipWithError("the jobs and the brute force disagree");
        else
            BenchmarkRatio::Run(
                state, kGroupBenchSpheres,
                [&] {
                    benchmark::DoNotOptimize(
                        ProcessCullingGroups(*GetCullingGroupManager(), parameters, kGroupBenchCamera, nullptr));
                },
                [&] {
                    benchmark::DoNotOptimize(
                        BruteForceCullingGroup(spheres, brute, planes, Vector3f(0, 0, 0), thresholds));
                });
    }
    DestroyCullingGroupManager();
    DestroyJobSystem();
}
} // namespace

BENCHMARK(BM_CullingGroupJobsAgainstBruteForce)->Arg(1)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

DOROD_ENGINE_BENCHMARK_MAIN()
