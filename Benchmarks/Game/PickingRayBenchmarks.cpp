// The level selection's picking ray beside its baseline: 10,000 rays
// through the least 3D collision layer over 100 static boxes against
// Bullet's own closest-hit rayTest called directly on the same world.
// Both find the closest box of each ray; the hit counts are compared.
#include "Benchmarks/BenchmarkRatio.h"
#include "Platform/Physics3D/CollisionWorld3D.h"

#include <btBulletCollisionCommon.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Physics3D::CollisionWorld3D;
using Physics3D::Vec3;

// Fills one collision world with boxes at random places and sends the same list of rays through it
// twice, once through the wrapper's Raycast and once through the Bullet world it holds. World and
// rays are built before the timing, so the callbacks only cast and count. Each side adds to its
// own hit total, and both totals are reported as counters.
void BM_RaycastLayerVsBulletRayTest(benchmark::State& state)
{
    constexpr int kBoxes = 100;
    constexpr int kRays = 10000;
    CollisionWorld3D world;
    // A fixed seed gives the same boxes and rays in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
    for (int i = 0; i < kBoxes; ++i)
    {
        const auto id = world.AddBox(Vec3{0.5f, 0.5f, 0.5f}, 0, nullptr);
        // The boxes lie at depths from 20 to 60, ahead of the rays, which start at 0.
        world.Place(id, Vec3{spread(random), spread(random), spread(random) + 40.0f}, Physics3D::Quat{},
                    Vec3{2.0f, 2.0f, 2.0f});
    }
    struct Ray
    {
        Vec3 origin, direction;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < kRays; ++i)
        rays.push_back(Ray{Vec3{spread(random), spread(random), 0.0f}, Vec3{spread(random) * 0.02f, spread(random) * 0.02f, 1.0f}});
    // A borrowed pointer, good only while world lives.
    auto* bullet = static_cast<btCollisionWorld*>(world.GetNativeWorld());
    int64_t engineHits = 0, baselineHits = 0;
    BenchmarkRatio::Run(
        state, kRays,
        [&] {
            Physics3D::RayHit hit;
            for (const Ray& ray : rays)
                engineHits += world.Raycast(ray.origin, ray.direction, 1000.0f, 0xffffffffu, &hit) ? 1 : 0;
        },
        [&] {
            for (const Ray& ray : rays)
            {
                const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
                // The direction is made unit length first, so the ray is 1000 long, like the
                // engine's.
                const btVector3 to = from + btVector3(ray.direction.x, ray.direction.y, ray.direction.z).normalized() * 1000.0f;
                // The callback keeps the closest hit found so far, so each ray needs a new one.
                btCollisionWorld::ClosestRayResultCallback result(from, to);
                bullet->rayTest(from, to, result);
                baselineHits += result.hasHit() ? 1 : 0;
            }
        });
    state.counters["engine_hits"] = static_cast<double>(engineHits);
    state.counters["baseline_hits"] = static_cast<double>(baselineHits);
}
BENCHMARK(BM_RaycastLayerVsBulletRayTest)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
