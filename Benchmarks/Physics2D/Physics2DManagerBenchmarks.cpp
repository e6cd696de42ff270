// The 2D physics manager's step against the solver's step alone, and its
// contact-pair table against std::unordered_map. Simulate: 1,000 dynamic
// circles on their own objects resting in touching rows on a ground box, one
// listener of the messages; the baseline steps the same solver world
// directly (contacts still reach the manager's listener, nothing is synced,
// written back or delivered). The pair table: begin (insert), pre-solve and
// post-solve (two look-ups) and end (erase) for 1,000 ordered pairs, against
// the same four operations on std::unordered_map keyed by the same pairs. The
// ratio counter is engine / baseline; "allocations" counts what one manager
// step asks of the memory manager once the rows have settled. The polygon
// collider's rebuild (what every scale change of its Transform runs: its
// 200-point concave path transformed, cut into convex pieces of at most 8
// corners and made into fixtures on the ground body, away from the rows,
// and the broad phase's intake of them) against the tessellator's work alone on the same contour (the odd rule and
// the merge into pieces of 8).
#include "Benchmarks/BenchmarkAllocationCount.h"
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Solver/rb2World.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Platform/Tessellator/Tessellator.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <unordered_map>
#include <vector>

DOROD_BENCHMARK_COUNT_ALLOCATIONS()

namespace
{
int s_Physics2DBenchMessages = 0;

void CountPhysics2DBenchMessage(Dorod::Component&, const MessageIdentifier&, const MessageData&)
{
    ++s_Physics2DBenchMessages;
}

PhysicsManager2D& Physics2DBenchScene()
{
    static PhysicsManager2D* s_Manager = nullptr;
    if (s_Manager != nullptr)
        return *s_Manager;
    StartEngineClassesForTests();
    PhysicsManager2D::CreateModule();
    Object* settings = Object::Produce(TypeOf<Physics2DSettings>(), TypeOf<Physics2DSettings>(), kInstanceIDNone,
                                       kMemBaseObject, kCreateObjectDefault);
    settings->Reset();
    SetGameManager(kPhysics2DSettingsManager, static_cast<GameManager*>(settings));
    s_Manager = PhysicsManager2D::Get();
    s_Manager->ResetWorldIfEmpty();
    static_cast<Physics2DSettings*>(settings)->ApplyGravity();
    GameObject& ground = CreateGameObject("Ground", "Transform", "BoxCollider2D", nullptr);
    ground.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(200.0f, 1.0f));
    for (int i = 0; i < 1000; ++i)
    {
        GameObject& ball = CreateGameObject("Ball", "Transform", nullptr);
        ball.QueryTransform()->SetPosition(Vector3f(float(i % 100) * 1.0f - 50.0f, 1.0f + float(i / 100), 0.0f));
        AddComponents(&ball, "Rigidbody2D", "CircleCollider2D", nullptr);
    }
    s_Manager->SetContactMessageObserver(&CountPhysics2DBenchMessage);
    // Let the rows settle into contact.
    for (int i = 0; i < 60; ++i)
        s_Manager->Simulate(0.02f);
    return *s_Manager;
}

void BM_Physics2DManagerSimulate(benchmark::State& state)
{
    PhysicsManager2D& manager = Physics2DBenchScene();
    rb2World& world = *manager.GetWorld();
    BenchmarkRatio::Run(
        state, 1, [&] { manager.Simulate(0.02f); }, [&] { world.Step(0.02f, 8, 3); });
    state.counters["messages"] = double(s_Physics2DBenchMessages);
    const int64_t before = BenchmarkAllocationCount::Now();
    manager.Simulate(0.02f);
    state.counters["allocations"] = double(BenchmarkAllocationCount::Now() - before);
    const int64_t beforeBaseline = BenchmarkAllocationCount::Now();
    world.Step(0.02f, 8, 3);
    state.counters["baseline_allocations"] = double(BenchmarkAllocationCount::Now() - beforeBaseline);
}
BENCHMARK(BM_Physics2DManagerSimulate)->Unit(benchmark::kMicrosecond);

struct Physics2DBenchPairHash
{
    size_t operator()(uint64_t key) const { return std::hash<uint64_t>()(key); }
};

void BM_Physics2DContactPairTable(benchmark::State& state)
{
    std::vector<ColliderPairKey> keys;
    for (int32_t i = 0; i < 1000; ++i)
        keys.push_back(ColliderPairKey{-2 * i - 10, -2 * i - 9 + (i % 7) * 4});
    ColliderPairTable<ContactPair2D> table;
    std::unordered_map<uint64_t, ContactPair2D, Physics2DBenchPairHash> map;
    auto mapKey = [](const ColliderPairKey& k) { return (uint64_t(uint32_t(k.idA)) << 32) | uint32_t(k.idB); };
    int64_t found = 0;
    BenchmarkRatio::Run(
        state, 4 * int64_t(keys.size()),
        [&] {
            for (const ColliderPairKey& k : keys)
                table.Insert(k).liveCount = 1;
            for (const ColliderPairKey& k : keys)
                found += table.Find(k)->liveCount;
            for (const ColliderPairKey& k : keys)
                found += table.Find(k)->liveCount;
            for (const ColliderPairKey& k : keys)
                table.Erase(k);
        },
        [&] {
            for (const ColliderPairKey& k : keys)
                map[mapKey(k)].liveCount = 1;
            for (const ColliderPairKey& k : keys)
                found += map.find(mapKey(k))->second.liveCount;
            for (const ColliderPairKey& k : keys)
                found += map.find(mapKey(k))->second.liveCount;
            for (const ColliderPairKey& k : keys)
                map.erase(mapKey(k));
        });
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_Physics2DContactPairTable)->Unit(benchmark::kMicrosecond);

void BM_Physics2DPolygonColliderRebuild(benchmark::State& state)
{
    rb2World& world = *Physics2DBenchScene().GetWorld();
    // A star of 100 tips: 200 points alternating between radius 10 and 6.
    std::vector<Vector2f> star;
    for (int i = 0; i < 200; ++i)
    {
        const float angle = float(i) * 6.2831855f / 200.0f;
        const float radius = i % 2 == 0 ? 10.0f : 6.0f;
        star.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    GameObject& rock = CreateGameObject("Rock", "Transform", "PolygonCollider2D", nullptr);
    rock.QueryTransform()->SetPosition(Vector3f(0.0f, -100.0f, 0.0f));
    PolygonCollider2D& collider = *rock.QueryComponent<PolygonCollider2D>();
    collider.SetPoints(star.data(), star.size());
    // The baseline tessellates the contour the collider sees: in the ground
    // body's frame.
    std::vector<Vector2f> placed = star;
    for (Vector2f& p : placed)
        p.y -= 100.0f;
    size_t pieces = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            collider.Recreate(nullptr);
            // The broad phase takes in the new proxies as the next step
            // would (the rows asleep by now, nothing is solved).
            world.Step(0.0f, 8, 3);
        },
        [&] {
            tess::Tessellator tessellator;
            tessellator.SetWindingRule(tess::WindingRule::kOdd);
            tessellator.AddContour(&placed[0].x, placed.size());
            tessellator.Tessellate();
            pieces = tessellator.MergeConvexPolygons(8);
            benchmark::DoNotOptimize(pieces);
        });
    state.counters["fixtures"] = double(collider.GetFixtures().size());
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_Physics2DPolygonColliderRebuild)->Unit(benchmark::kMicrosecond);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
