// One rb2World::Step (8 velocity and 3 position iterations) of settling boxes
// and circles in a container, against the same step with the pair search
// replaced by a brute-force N^2 loop over the fat boxes;
// and the same scene once every body sleeps, against its awake step. Both
// worlds of a benchmark start identical and step identically (the pairs are
// reported in the same order), so each round of either way does the same
// work. The ratio counter is engine / baseline; engine_ns is the step time.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2World.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
const float kPhysics2DWorldBenchDt = 1.0f / 60.0f;

struct Physics2DWorldBenchRandom
{
    uint64_t state;
    explicit Physics2DWorldBenchRandom(uint64_t seed) : state(seed) {}
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

rb2Body* Physics2DWorldBenchAdd(rb2World* world, rb2BodyType type, rb2Vec2 position, const rb2Shape& shape, float density)
{
    rb2BodyDef def;
    def.type = type;
    def.position = position;
    rb2Body* body = world->CreateBody(&def);
    rb2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = 0.6f;
    body->CreateFixture(&fd);
    return body;
}

rb2PolygonShape Physics2DWorldBenchBox(float hx, float hy)
{
    rb2Vec2 points[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    rb2PolygonShape box;
    box.Set(points, 4);
    return box;
}

// count bodies dropped in rows into a container whose width grows with the
// count, so that the pile keeps its height.
std::unique_ptr<rb2World> Physics2DWorldBenchScene(int count)
{
    auto world = std::make_unique<rb2World>(rb2Vec2(0.0f, -10.0f));
    const float halfWidth = 0.05f * static_cast<float>(count) + 2.0f;
    Physics2DWorldBenchAdd(world.get(), rb2_staticBody, rb2Vec2(0.0f, -0.5f), Physics2DWorldBenchBox(halfWidth + 1.0f, 0.5f), 0.0f);
    Physics2DWorldBenchAdd(world.get(), rb2_staticBody, rb2Vec2(-halfWidth - 0.5f, 15.0f), Physics2DWorldBenchBox(0.5f, 15.0f), 0.0f);
    Physics2DWorldBenchAdd(world.get(), rb2_staticBody, rb2Vec2(halfWidth + 0.5f, 15.0f), Physics2DWorldBenchBox(0.5f, 15.0f), 0.0f);

    Physics2DWorldBenchRandom random(static_cast<uint64_t>(count));
    const int perRow = static_cast<int>(2.0f * halfWidth / 1.2f) - 1;
    for (int i = 0; i < count; ++i)
    {
        rb2Vec2 position(-halfWidth + 1.0f + 1.2f * static_cast<float>(i % perRow) + random.Range(-0.1f, 0.1f),
                         0.6f + 1.2f * static_cast<float>(i / perRow));
        if (i % 2 == 0)
        {
            rb2PolygonShape box = Physics2DWorldBenchBox(random.Range(0.25f, 0.5f), random.Range(0.25f, 0.5f));
            Physics2DWorldBenchAdd(world.get(), rb2_dynamicBody, position, box, 1.0f);
        }
        else
        {
            rb2CircleShape circle;
            circle.m_radius = random.Range(0.25f, 0.5f);
            Physics2DWorldBenchAdd(world.get(), rb2_dynamicBody, position, circle, 1.0f);
        }
    }
    return world;
}

// The brute-force pair search: every pair of fat boxes is tested (an N^2
// loop, as in the broad-phase benchmark), and a pair is new when either of its
// proxies moved; the pairs are sorted and reported as the broad phase does.
void Physics2DWorldBenchBruteForcePairs(rb2ContactManager* manager)
{
    static std::vector<rb2Pair> pairs;
    static std::vector<int32_t> leaves;
    static std::vector<char> moved;
    pairs.clear();
    leaves.clear();
    rb2BroadPhase& broadPhase = manager->m_broadPhase;
    const rb2DynamicTree& tree = broadPhase.GetTree();
    const int32_t capacity = tree.GetNodeCapacity();
    moved.assign(static_cast<size_t>(capacity), 0);
    const int32_t* moves = broadPhase.GetMoveBuffer();
    for (int32_t m = 0; m < broadPhase.GetMoveCount(); ++m)
    {
        if (moves[m] != rb2BroadPhase::e_nullProxy)
            moved[static_cast<size_t>(moves[m])] = 1;
    }
    for (int32_t id = 0; id < capacity; ++id)
    {
        const rb2TreeNode& node = tree.GetNode(id);
        if (node.height == 0 && node.IsLeaf())
            leaves.push_back(id);
    }
    for (size_t a = 0; a < leaves.size(); ++a)
    {
        const rb2AABB& boxA = tree.GetFatAABB(leaves[a]);
        const bool movedA = moved[static_cast<size_t>(leaves[a])] != 0;
        for (size_t b = a + 1; b < leaves.size(); ++b)
        {
            if ((movedA || moved[static_cast<size_t>(leaves[b])]) && rb2TestOverlap(boxA, tree.GetFatAABB(leaves[b])))
                pairs.push_back({leaves[a], leaves[b]});
        }
    }
    broadPhase.ClearMoveBuffer();
    std::sort(pairs.begin(), pairs.end(), rb2PairLessThan);
    for (const rb2Pair& pair : pairs)
        manager->AddPair(tree.GetUserData(pair.proxyIdA), tree.GetUserData(pair.proxyIdB));
}

void Physics2DWorldBenchSettle(rb2World* world, int steps)
{
    for (int i = 0; i < steps; ++i)
        world->Step(kPhysics2DWorldBenchDt, 8, 3);
}

// A scene stepped past its first steps; each world is built again after
// kPhysics2DWorldBenchPhase timed steps, so that every round falls in the
// phase where the rows drop and pile up.
const int kPhysics2DWorldBenchWarmSteps = 10;
const int kPhysics2DWorldBenchPhase = 60;

struct Physics2DWorldBenchSettling
{
    Physics2DWorldBenchSettling(int countIn, rb2PairSearchFcn* searchIn) : count(countIn), search(searchIn) { Rebuild(); }

    void Rebuild()
    {
        world = Physics2DWorldBenchScene(count);
        world->SetAllowSleeping(false);
        world->m_contactManager.m_pairSearch = search;
        Physics2DWorldBenchSettle(world.get(), kPhysics2DWorldBenchWarmSteps);
        steps = 0;
    }
    void Step()
    {
        world->Step(kPhysics2DWorldBenchDt, 8, 3);
        ++steps;
        ++timedSteps;
        broadphaseMs += world->GetProfile().broadphase;
    }
    double BroadphaseMs() const { return timedSteps > 0 ? broadphaseMs / static_cast<double>(timedSteps) : 0.0; }

    int count;
    rb2PairSearchFcn* search;
    std::unique_ptr<rb2World> world;
    int steps = 0;
    // The solve's fixture synchronisation and pair search, as the profile has it.
    int64_t timedSteps = 0;
    double broadphaseMs = 0.0;
};

void BM_Physics2DWorldStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Physics2DWorldBenchSettling engine(count, nullptr);
    Physics2DWorldBenchSettling baseline(count, Physics2DWorldBenchBruteForcePairs);
    auto engineRound = [&] { engine.Step(); };
    auto baselineRound = [&] { baseline.Step(); };
    BenchmarkRatio::Internal::Alternate(
        state, 1, benchmark::Counter::kDefaults,
        [&] {
            // Both ways take turns, so they are level before each pair of turns.
            if (engine.steps == kPhysics2DWorldBenchPhase && baseline.steps == kPhysics2DWorldBenchPhase)
            {
                engine.Rebuild();
                baseline.Rebuild();
            }
        },
        engineRound, baselineRound);
    state.counters["contacts"] = static_cast<double>(engine.world->GetContactCount());
    state.counters["pairs_engine_ms"] = engine.BroadphaseMs();
    state.counters["pairs_baseline_ms"] = baseline.BroadphaseMs();
    // Both worlds reached the same bodies, bit for bit.
    bool same = engine.steps == baseline.steps;
    for (rb2Body *a = engine.world->GetBodyList(), *b = baseline.world->GetBodyList(); same && a != nullptr && b != nullptr;
         a = a->GetNext(), b = b->GetNext())
        same = a->GetPosition() == b->GetPosition() && a->GetAngle() == b->GetAngle();
    state.counters["same_result"] = same ? 1.0 : 0.0;
}
BENCHMARK(BM_Physics2DWorldStep)->Arg(100)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Physics2DWorldStepAsleep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    auto sleeping = Physics2DWorldBenchScene(count);
    auto awake = Physics2DWorldBenchScene(count);
    awake->SetAllowSleeping(false);
    // Ten simulated seconds of settling; what still moves then (circles roll
    // on without rolling resistance) is put to sleep.
    const int settleSteps = 600;
    Physics2DWorldBenchSettle(sleeping.get(), settleSteps);
    Physics2DWorldBenchSettle(awake.get(), settleSteps);
    int sleptBySelf = 0;
    for (rb2Body* b = sleeping->GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (b->GetType() != rb2_dynamicBody)
            continue;
        sleptBySelf += b->IsAwake() ? 0 : 1;
        b->SetAwake(false);
    }
    state.counters["slept_by_itself"] = static_cast<double>(sleptBySelf) / static_cast<double>(count);
    BenchmarkRatio::Run(
        state, 1, [&] { sleeping->Step(kPhysics2DWorldBenchDt, 8, 3); }, [&] { awake->Step(kPhysics2DWorldBenchDt, 8, 3); });
}
BENCHMARK(BM_Physics2DWorldStepAsleep)->Arg(1000)->Unit(benchmark::kMillisecond);
}
