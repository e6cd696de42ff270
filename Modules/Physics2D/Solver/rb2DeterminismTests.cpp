/*
 * Verifies that the collision code gives bit-identical results when the same work is repeated,
 * within one process and in a second one. A seeded generator feeds random boxes, polygons, circles
 * and sweeps to the broad phase, the collide routines, the distance query and the time of impact.
 * Their results are collected as floats in one vector, in the order produced, and hashed at the
 * end. No expected hash is stored: runs are compared with each other, so a deliberate change to
 * the algorithms does not break the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Modules/Physics2D/Solver/rb2BroadPhase.h"
#include "Modules/Physics2D/Solver/rb2Collision.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Runtime/Utilities/XXHash.h"

namespace
{
// A linear congruential generator that relies on unsigned 64-bit wraparound. Having its own keeps
// the sequence independent of the standard library's distributions.
struct Rb2DeterminismRandom
{
    uint64_t state;
    explicit Rb2DeterminismRandom(uint64_t seed) : state(seed) {}
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 24 bits, which a float holds exactly, and divides by 2^24 to get a
        // fraction from 0 to just below 1.
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

// Receives the pairs from UpdatePairs. The user data pointers are really the proxy numbers 0 to
// 499, so they convert to float exactly and do not vary with memory addresses. Pairs are stored as
// they arrive, so a changed reporting order changes the hash as well.
struct Rb2DeterminismPairs
{
    std::vector<float>* out;
    void AddPair(void* a, void* b)
    {
        out->push_back(static_cast<float>(reinterpret_cast<intptr_t>(a)));
        out->push_back(static_cast<float>(reinterpret_cast<intptr_t>(b)));
    }
};

void Rb2DeterminismPush(std::vector<float>& out, const rb2Manifold& m)
{
    out.push_back(static_cast<float>(m.pointCount));
    for (int32_t i = 0; i < m.pointCount; ++i)
    {
        out.push_back(m.points[i].localPoint.x);
        out.push_back(m.points[i].localPoint.y);
        out.push_back(static_cast<float>(m.points[i].id.key));
    }
    // Without points the normal and reference point may hold leftovers, since the caller reuses
    // one manifold for three routines; hashing them would make the result meaningless.
    if (m.pointCount > 0)
    {
        out.push_back(m.localNormal.x);
        out.push_back(m.localNormal.y);
        out.push_back(m.localPoint.x);
        out.push_back(m.localPoint.y);
    }
}

// One seeded workload over the tree, the collide routines, distances and
// impacts; the hash of every float it produced.
uint32_t Rb2DeterminismWorkloadHash()
{
    std::vector<float> out;
    Rb2DeterminismRandom random(20261218);

    rb2BroadPhase broadPhase;
    std::vector<int32_t> ids;
    for (int i = 0; i < 500; ++i)
    {
        rb2AABB box;
        box.lowerBound.Set(random.Range(-50, 50), random.Range(-50, 50));
        box.upperBound = box.lowerBound + rb2Vec2(random.Range(0.1f, 3), random.Range(0.1f, 3));
        ids.push_back(broadPhase.CreateProxy(box, reinterpret_cast<void*>(static_cast<intptr_t>(i))));
    }
    Rb2DeterminismPairs pairs{&out};
    for (int pass = 0; pass < 5; ++pass)
    {
        for (int k = 0; k < 50; ++k)
        {
            // The limit of 499.99 truncates to 499, the last valid index, even if the float
            // arithmetic rounds up to the limit itself.
            int32_t id = ids[static_cast<size_t>(random.Range(0, 499.99f))];
            rb2Vec2 d(random.Range(-2, 2), random.Range(-2, 2));
            // The stored fat box itself is shifted, so for a nonzero d the new box sticks out of
            // the old one.
            rb2AABB box = broadPhase.GetFatAABB(id);
            box.lowerBound += d;
            box.upperBound += d;
            broadPhase.MoveProxy(id, box, d);
        }
        broadPhase.UpdatePairs(&pairs);
    }
    for (int32_t id : ids)
    {
        out.push_back(broadPhase.GetFatAABB(id).lowerBound.x);
        out.push_back(broadPhase.GetFatAABB(id).upperBound.y);
    }

    for (int k = 0; k < 300; ++k)
    {
        rb2Vec2 points[8];
        for (auto& p : points)
            p.Set(random.Range(-1, 1), random.Range(-1, 1));
        rb2PolygonShape a, b;
        a.Set(points, 8);
        for (auto& p : points)
            p.Set(random.Range(-1, 1), random.Range(-1, 1));
        b.Set(points, 8);
        // Odd rounds give b a thick radius and even rounds the normal polygon skin, so both
        // routines below see both cases.
        b.m_radius = k % 2 ? 0.2f : rb2_polygonRadius;
        rb2CircleShape circle;
        circle.m_radius = random.Range(0.1f, 1);
        rb2Transform xfA, xfB;
        xfA.Set(rb2Vec2(random.Range(-1, 1), random.Range(-1, 1)), random.Range(-3, 3));
        xfB.Set(rb2Vec2(random.Range(-2, 2), random.Range(-2, 2)), random.Range(-3, 3));

        rb2Manifold m;
        rb2CollidePolygons(&m, &a, xfA, &b, xfB);
        Rb2DeterminismPush(out, m);
        rb2CollideThickPolygons(&m, &a, xfA, &b, xfB);
        Rb2DeterminismPush(out, m);
        rb2CollidePolygonAndCircle(&m, &a, xfA, &circle, xfB);
        Rb2DeterminismPush(out, m);

        rb2DistanceInput input;
        input.proxyA.Set(&a, 0);
        input.proxyB.Set(&b, 0);
        input.transformA = xfA;
        input.transformB = xfB;
        input.useRadii = true;
        // A zeroed cache makes each query start afresh, independent of the round before.
        rb2SimplexCache cache = {};
        rb2DistanceOutput distance;
        rb2Distance(&distance, &cache, &input);
        out.push_back(distance.distance);
        out.push_back(distance.pointA.x);
        out.push_back(distance.pointB.y);

        rb2TOIInput toi;
        toi.proxyA = input.proxyA;
        toi.proxyB = input.proxyB;
        // A sweeps from 3 to 6 units left of the origin to 3 to 6 units right of it while B stays
        // near the y axis, so many rounds should produce a real impact.
        toi.sweepA = {{0, 0}, {random.Range(-6, -3), 0}, {random.Range(3, 6), 0}, 0.0f, random.Range(-0.3f, 0.3f), 0.0f};
        toi.sweepB = {{0, 0}, {0, random.Range(-1, 1)}, {0, random.Range(-1, 1)}, 0.0f, 0.1f, 0.0f};
        toi.tMax = 1.0f;
        rb2TOIOutput impact;
        rb2TimeOfImpact(&impact, &toi);
        out.push_back(static_cast<float>(impact.state));
        out.push_back(impact.t);
    }
    // Hashes raw bytes, so a difference in the last bit of one float, or between 0.0 and -0.0, is
    // noticed.
    return ComputeXXHash32(out.data(), out.size() * sizeof(float), 0);
}
}

TEST(Rb2DeterminismDeathTest, TheSameWorkloadHashesTheSameInThisAndASecondProcess)
{
    // The threadsafe death-test style runs the statement in a freshly
    // executed copy of this program, which runs this body again up to it: the
    // runs in front of it are this process's alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[64] = "";
    if (!testing::internal::InDeathTestChild())
    {
        uint32_t first = Rb2DeterminismWorkloadHash();
        // The second run catches state that the first one left behind in the process; the child
        // process below additionally catches results that depend on memory layout.
        uint32_t second = Rb2DeterminismWorkloadHash();
        EXPECT_EQ(first, second);
        // This text is the pattern matched against the child's stderr, so its format must stay the
        // same as in the statement below.
        snprintf(expected, sizeof(expected), "workload hash %08x", first);
    }
    EXPECT_EXIT(
        {
            fprintf(stderr, "workload hash %08x\n", Rb2DeterminismWorkloadHash());
            fflush(stderr);
            exit(0);
        },
        testing::ExitedWithCode(0), expected);
}
