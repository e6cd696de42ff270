// The world's ray cast and box query over 1,000 fixtures of every kind,
// against plain loops: the ray cast against each ray cast of every shape
// child, the box query against a test of every proxy's fat box. Both ways
// find the same closest hits and the same proxies. The ratio counter is
// engine / baseline.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

#include <vector>

namespace
{
// Passed to the scene builder and also the upper bound for the start of each ray and the lower
// corner of each box, so changing it moves the queries together with the scene.
const float kPhysics2DQueryBenchSide = 60.0f;

struct Physics2DQueryBenchScene
{
    Physics2DQueryBenchScene()
    {
        world = rb2TestKit::MakeWorld();
        rb2TestKit::AddQueryScene(world.get(), 1000, kPhysics2DQueryBenchSide, 41);
        // One entry per fixture proxy, that is per shape child, so the baseline loops see the same
        // children as the world's tree. The pointers belong to the world's fixtures and hold only
        // while no fixture is destroyed.
        for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
            for (rb2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
                for (int32_t i = 0; i < f->GetProxyCount(); ++i)
                    proxies.push_back(f->GetProxy(i));
        uint64_t state = 99;
        // A linear congruential step with a fixed seed, so each run draws the same queries. The
        // top 24 bits, which a float holds exactly, become a fraction below 1: bits of 8388608
        // give 0.5, so range(-10, 10) yields 0.
        auto range = [&state](float lo, float hi) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
        };
        for (int i = 0; i < 1000; ++i)
        {
            rb2Vec2 p1(range(0.0f, kPhysics2DQueryBenchSide), range(0.0f, kPhysics2DQueryBenchSide));
            rb2Vec2 p2 = p1 + rb2Vec2(range(-10.0f, 10.0f), range(-10.0f, 10.0f));
            rays.push_back({p1, p2, 1.0f});
            rb2AABB box;
            box.lowerBound = p1;
            box.upperBound = p1 + rb2Vec2(range(0.2f, 2.0f), range(0.2f, 2.0f));
            boxes.push_back(box);
        }
    }

    std::unique_ptr<rb2World> world;
    std::vector<const rb2FixtureProxy*> proxies;
    std::vector<rb2RayCastInput> rays;
    std::vector<rb2AABB> boxes;
};

struct Physics2DQueryBenchClosest : public rb2RayCastCallback
{
    // Returning the fraction clips the ray to this hit, so later reports can only be nearer and
    // the last one stored is the closest. Returning 1 would leave the ray at full length, and the
    // last report could be a farther one.
    float ReportFixture(rb2Fixture*, const rb2Vec2&, const rb2Vec2&, float fraction) override
    {
        closest = fraction;
        return fraction;
    }
    // Stays 1 when nothing is hit, the same start value as in the baseline, so a miss adds the
    // same amount to both sums.
    float closest = 1.0f;
};

struct Physics2DQueryBenchCounter : public rb2QueryProxyCallback
{
    // True keeps the query going; false would end it at the first proxy and the count would no
    // longer match the baseline.
    bool ReportProxy(rb2FixtureProxy*) override
    {
        ++count;
        return true;
    }
    int64_t count = 0;
};

void BM_Physics2DWorldRayCastClosest(benchmark::State& state)
{
    Physics2DQueryBenchScene scene;
    double engineSum = 0.0;
    double baselineSum = 0.0;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(scene.rays.size()),
        [&] {
            for (const rb2RayCastInput& ray : scene.rays)
            {
                Physics2DQueryBenchClosest closest;
                scene.world->RayCast(&closest, ray.p1, ray.p2);
                engineSum += closest.closest;
            }
        },
        [&] {
            for (const rb2RayCastInput& ray : scene.rays)
            {
                float closest = 1.0f;
                for (const rb2FixtureProxy* proxy : scene.proxies)
                {
                    const rb2Fixture* f = proxy->fixture;
                    rb2RayCastOutput output;
                    if (f->GetShape()->RayCast(&output, ray, f->GetBody()->GetTransform(), proxy->childIndex) &&
                        output.fraction < closest)
                        closest = output.fraction;
                }
                baselineSum += closest;
            }
        });
    benchmark::DoNotOptimize(engineSum);
    benchmark::DoNotOptimize(baselineSum);
}
BENCHMARK(BM_Physics2DWorldRayCastClosest)->Unit(benchmark::kMicrosecond);

void BM_Physics2DWorldQueryAABB(benchmark::State& state)
{
    Physics2DQueryBenchScene scene;
    // The baseline tests the enlarged boxes kept by the broad phase, not the shapes' tight bounds,
    // because those are what the tree query compares.
    const rb2BroadPhase& broadPhase = scene.world->GetContactManager().m_broadPhase;
    int64_t engineCount = 0;
    int64_t baselineCount = 0;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(scene.boxes.size()),
        [&] {
            Physics2DQueryBenchCounter counter;
            for (const rb2AABB& box : scene.boxes)
                scene.world->QueryAABB(&counter, box);
            engineCount += counter.count;
        },
        [&] {
            for (const rb2AABB& box : scene.boxes)
                for (const rb2FixtureProxy* proxy : scene.proxies)
                    baselineCount += rb2TestOverlap(broadPhase.GetFatAABB(proxy->proxyId), box) ? 1 : 0;
        });
    benchmark::DoNotOptimize(engineCount);
    benchmark::DoNotOptimize(baselineCount);
}
BENCHMARK(BM_Physics2DWorldQueryAABB)->Unit(benchmark::kMicrosecond);
}
