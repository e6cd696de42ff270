// The 2D solver against plain baselines: UpdatePairs of 2,000 proxies with 10 %
// moving per pass against an N^2 loop over the same fat boxes; the block
// allocator against malloc/free for 16 to 640 bytes; rb2CollidePolygons and
// rb2Distance of 8-vertex polygons against the brute-force vertex-edge loop
// computing the same distance. The ratio counter is engine / baseline.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include "Modules/Physics2D/Solver/rb2BlockAllocator.h"
#include "Modules/Physics2D/Solver/rb2BroadPhase.h"
#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// A small seeded generator that keeps its whole state in one integer, so each benchmark repeats
// the same sequence on every run.
struct Physics2DBenchRandom
{
    uint64_t state;
    explicit Physics2DBenchRandom(uint64_t seed) : state(seed) {}
    uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits of such a generator are the better mixed ones; the shift keeps the upper
        // 31, which fit the return type without loss.
        return static_cast<uint32_t>(state >> 33);
    }
    // Uses the low 24 bits of the draw as a fraction below 1: 4194304 / 16777216 is 0.25, so
    // Range(-3, 3) gives -1.5.
    float Range(float lo, float hi) { return lo + (hi - lo) * (static_cast<float>(Next() & 0xffffff) / 16777216.0f); }
};

// The receiver UpdatePairs reports to. The proxies are created with null user data, so both
// arguments carry nothing and only the number of calls counts.
struct Physics2DBenchPairCounter
{
    int64_t pairs = 0;
    void AddPair(void*, void*) { ++pairs; }
};

void BM_Physics2DUpdatePairs(benchmark::State& state)
{
    const int count = 2000;
    Physics2DBenchRandom random(1);
    rb2BroadPhase broadPhase;
    std::vector<int32_t> ids(count);
    std::vector<rb2AABB> tight(count);
    for (int i = 0; i < count; ++i)
    {
        tight[i].lowerBound.Set(random.Range(-150, 150), random.Range(-150, 150));
        tight[i].upperBound = tight[i].lowerBound + rb2Vec2(random.Range(0.5f, 3), random.Range(0.5f, 3));
        ids[i] = broadPhase.CreateProxy(tight[i], nullptr);
    }
    Physics2DBenchPairCounter warm;
    // New proxies are queued for the pair search like moved ones. This pass empties that queue, so
    // the first timed round doesn't pay for all 2,000.
    broadPhase.UpdatePairs(&warm);

    std::vector<bool> moved(count);
    std::vector<rb2AABB> fat(count);
    Physics2DBenchPairCounter counter;
    int64_t bruteForcePairs = 0;
    auto moveSome = [&] {
        for (int i = 0; i < count; ++i)
            moved[i] = false;
        // 200 draws with repeats allowed, so at most 200 different boxes move in a round; one
        // drawn twice moves twice.
        for (int k = 0; k < count / 10; ++k)
        {
            int i = static_cast<int>(random.Next() % count);
            rb2Vec2 d(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f));
            // Each box wanders by half a unit, staying near its place.
            if (tight[i].lowerBound.x > 150 || tight[i].lowerBound.x < -150)
                d.x = -tight[i].lowerBound.x * 0.01f;
            tight[i].lowerBound += d;
            tight[i].upperBound += d;
            broadPhase.MoveProxy(ids[i], tight[i], d);
            moved[i] = true;
        }
        // Copied after all the moves and outside the timed part, so the baseline reads current
        // boxes and times only its own loop.
        for (int i = 0; i < count; ++i)
            fat[i] = broadPhase.GetFatAABB(ids[i]);
    };
    // The moves of each round are made before it, untimed.
    auto engineRound = [&] { broadPhase.UpdatePairs(&counter); };
    // Starting b at a + 1 visits each unordered pair once, 1,999,000 in all. The moved flags are
    // checked first, so pairs of two resting boxes skip the overlap test.
    auto baselineRound = [&] {
        for (int a = 0; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
                if ((moved[a] || moved[b]) && rb2TestOverlap(fat[a], fat[b]))
                    ++bruteForcePairs;
    };
    // Alternate is used here because it takes a setup step. moveSome has to come before each
    // engine round, since UpdatePairs uses up the queued moves and would find nothing to do
    // without new ones.
    BenchmarkRatio::Internal::Alternate(state, 1, benchmark::Counter::kDefaults, moveSome, engineRound, baselineRound);
    benchmark::DoNotOptimize(counter.pairs);
    benchmark::DoNotOptimize(bruteForcePairs);
}
BENCHMARK(BM_Physics2DUpdatePairs)->Unit(benchmark::kMicrosecond);

void BM_Physics2DBlockAllocator(benchmark::State& state)
{
    const int blocks = 1024;
    rb2BlockAllocator allocator;
    std::vector<void*> pointers(blocks);
    std::vector<int32_t> sizes(blocks);
    Physics2DBenchRandom random(2);
    // The modulus is 625, so the remainders 0 to 624 give sizes 16 to 640 with both ends included.
    for (int i = 0; i < blocks; ++i)
        sizes[i] = 16 + static_cast<int32_t>(random.Next() % (640 - 16 + 1));
    BenchmarkRatio::Run(
        state, blocks,
        [&] {
            for (int i = 0; i < blocks; ++i)
                pointers[i] = allocator.Allocate(sizes[i]);
            benchmark::DoNotOptimize(pointers.data());
            for (int i = blocks - 1; i >= 0; --i)
                allocator.Free(pointers[i], sizes[i]);
        },
        [&] {
            for (int i = 0; i < blocks; ++i)
                pointers[i] = malloc(static_cast<size_t>(sizes[i]));
            // Makes the pointers visible to the outside; otherwise the compiler may drop a malloc
            // whose only use is its free.
            benchmark::DoNotOptimize(pointers.data());
            for (int i = blocks - 1; i >= 0; --i)
                free(pointers[i]);
        });
}
BENCHMARK(BM_Physics2DBlockAllocator);

struct Physics2DBenchPolygonPair
{
    rb2PolygonShape a, b;
    rb2Transform xfA, xfB;
};

// The seed is fixed, so the manifold and the distance benchmarks work on the same 256 pairs.
std::vector<Physics2DBenchPolygonPair> Physics2DBenchPairs()
{
    std::vector<Physics2DBenchPolygonPair> pairs(256);
    Physics2DBenchRandom random(3);
    for (auto& pair : pairs)
    {
        rb2Vec2 points[8];
        // 0.785398 is an eighth of a turn, so the points go round counter-clockwise near the unit
        // circle; i = 2 lands close to (0, 1). The jitter is drawn separately for x and y.
        for (int i = 0; i < 8; ++i)
            points[i].Set(std::cos(0.785398f * i) * random.Range(0.8f, 1.2f), std::sin(0.785398f * i) * random.Range(0.8f, 1.2f));
        // Set builds the convex hull, and a jittered point may fall inside it, so a polygon can
        // end with fewer than 8 vertices. Code reading these shapes must go by m_count.
        pair.a.Set(points, 8);
        pair.b.Set(points, 8);
        pair.xfA.Set(rb2Vec2(0, 0), random.Range(-3, 3));
        pair.xfB.Set(rb2Vec2(random.Range(1.5f, 2.5f), random.Range(-0.5f, 0.5f)), random.Range(-3, 3));
    }
    return pairs;
}

// The closest distance by every vertex-edge pair (what the baseline computes).
float Physics2DBenchBruteForceDistance(const Physics2DBenchPolygonPair& p)
{
    // Eight entries are enough because each hull is built from 8 points. The vertices are moved
    // into world space once and serve both passes.
    rb2Vec2 va[8], vb[8];
    for (int i = 0; i < p.a.m_count; ++i)
        va[i] = rb2Mul(p.xfA, p.a.m_vertices[i]);
    for (int i = 0; i < p.b.m_count; ++i)
        vb[i] = rb2Mul(p.xfB, p.b.m_vertices[i]);
    float best = rb2_maxFloat;
    // For two separate convex polygons the shortest distance is always reached at a vertex of at
    // least one of them, so vertices of the first against edges of the second, then the reverse,
    // cover every case.
    for (int pass = 0; pass < 2; ++pass)
    {
        const rb2Vec2* from = pass == 0 ? va : vb;
        const rb2Vec2* poly = pass == 0 ? vb : va;
        int fromCount = pass == 0 ? p.a.m_count : p.b.m_count;
        int polyCount = pass == 0 ? p.b.m_count : p.a.m_count;
        for (int i = 0; i < fromCount; ++i)
            for (int j = 0; j < polyCount; ++j)
            {
                // The modulus closes the outline: with 8 vertices, j = 7 gives the edge from
                // vertex 7 back to vertex 0.
                rb2Vec2 closest = rb2ClosestPointOnSegment(poly[j], poly[(j + 1) % polyCount], from[i]);
                // Compares squared distances, which order the same way, so a single square root at
                // the end is enough.
                best = rb2Min(best, rb2DistanceSquared(closest, from[i]));
            }
    }
    return std::sqrt(best);
}

void BM_Physics2DCollidePolygons(benchmark::State& state)
{
    std::vector<Physics2DBenchPolygonPair> pairs = Physics2DBenchPairs();
    float sink = 0.0f;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(pairs.size()),
        [&] {
            for (const auto& p : pairs)
            {
                rb2Manifold m;
                rb2CollidePolygons(&m, &p.a, p.xfA, &p.b, p.xfB);
                // Both ways add to the same sink only to keep their results in use; the total
                // itself has no meaning.
                sink += static_cast<float>(m.pointCount);
            }
        },
        [&] {
            for (const auto& p : pairs)
                sink += Physics2DBenchBruteForceDistance(p);
        });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Physics2DCollidePolygons);

void BM_Physics2DDistance(benchmark::State& state)
{
    std::vector<Physics2DBenchPolygonPair> pairs = Physics2DBenchPairs();
    float sink = 0.0f;
    BenchmarkRatio::Run(
        state, static_cast<int64_t>(pairs.size()),
        [&] {
            for (const auto& p : pairs)
            {
                rb2DistanceInput input;
                input.proxyA.Set(&p.a, 0);
                input.proxyB.Set(&p.b, 0);
                input.transformA = p.xfA;
                input.transformB = p.xfB;
                // Leaves out the polygons' skin radius, so the distance is measured between the
                // bare outlines, as in the brute-force loop.
                input.useRadii = false;
                // An empty cache, with a count of zero, makes each pair start cold. Carrying it
                // over would seed the search with vertex indices from a different pair.
                rb2SimplexCache cache = {};
                rb2DistanceOutput output;
                rb2Distance(&output, &cache, &input);
                sink += output.distance;
            }
        },
        [&] {
            for (const auto& p : pairs)
                sink += Physics2DBenchBruteForceDistance(p);
        });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Physics2DDistance);
}

// The solver's memory goes through the engine's memory manager, started the
// way the player starts it.
DOROD_ENGINE_BENCHMARK_MAIN()
