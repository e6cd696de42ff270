/*
 * Tests the distance query and the time of impact, partly on cases with known answers and partly
 * on random shapes measured against the brute-force distance. The random tests draw from a small
 * seeded generator and count how many pairs were of the interesting kind, so that they cannot pass
 * on trivial pairs alone. The impact tests place both shapes at the reported time and compare the
 * core distance there with the distance the solver aims for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Modules/Physics2D/Solver/rb2DistanceTestKit.h"

namespace
{
// A linear congruential generator whose 64-bit state wraps on overflow. The seed alone fixes the
// sequence of draws, so an added or removed draw changes every later shape in a test.
struct Rb2DistanceTestRandom
{
    uint64_t state;
    explicit Rb2DistanceTestRandom(uint64_t seed) : state(seed) {}
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 24 bits fit a float exactly and are divided by 2^24, giving a fraction from 0 up
        // to but not including 1. A fraction of 0.5 turns Range(-1, 1) into 0.
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

rb2PolygonShape Rb2DistanceTestRandomPolygon(Rb2DistanceTestRandom& random)
{
    rb2Vec2 points[8];
    for (auto& p : points)
        p.Set(random.Range(-1, 1), random.Range(-1, 1));
    rb2PolygonShape polygon;
    polygon.Set(points, 8);
    return polygon;
}

rb2Transform Rb2DistanceTestAt(float x, float y, float angle)
{
    rb2Transform xf;
    xf.Set(rb2Vec2(x, y), angle);
    return xf;
}
}

TEST(Rb2Distance, TouchingCirclesMeetInTheMiddle)
{
    rb2CircleShape a, b;
    a.m_radius = 1.0f;
    b.m_radius = 0.5f;
    rb2DistanceInput input;
    input.proxyA.Set(&a, 0);
    input.proxyB.Set(&b, 0);
    input.transformA = Rb2DistanceTestAt(0, 0, 0);
    input.transformB = Rb2DistanceTestAt(1.5f, 0, 0);
    input.useRadii = true;
    rb2SimplexCache cache = {};
    rb2DistanceOutput output;
    rb2Distance(&output, &cache, &input);
    // The centres are 1.5 apart and the radii add up to 1.5, so no gap is left. The shared point
    // is expected halfway between the centres, at 0.75, not on the surfaces' contact at x = 1.
    EXPECT_EQ(output.distance, 0.0f);
    EXPECT_EQ(output.pointA, output.pointB);
    EXPECT_NEAR(output.pointA.x, 0.75f, 1e-6f);
    EXPECT_TRUE(rb2TestOverlap(&a, 0, &b, 0, input.transformA, input.transformB));
    // At 1.6 the radii leave a gap of 0.1.
    EXPECT_FALSE(rb2TestOverlap(&a, 0, &b, 0, input.transformA, Rb2DistanceTestAt(1.6f, 0, 0)));

    // Apart: the points lie on the surfaces.
    input.transformB = Rb2DistanceTestAt(3.0f, 0, 0);
    // Clearing the cache makes this query start cold instead of from the touching case's result.
    cache = {};
    rb2Distance(&output, &cache, &input);
    // 3 - 1 - 0.5 leaves 1.5, between the surface points at x = 1 and x = 2.5.
    EXPECT_FLOAT_EQ(output.distance, 1.5f);
    EXPECT_FLOAT_EQ(output.pointA.x, 1.0f);
    EXPECT_FLOAT_EQ(output.pointB.x, 2.5f);
}

TEST(Rb2Distance, ConvexPairsMatchTheBruteForceDistance)
{
    Rb2DistanceTestRandom random(74);
    int separatedPairs = 0;
    for (int k = 0; k < 400; ++k)
    {
        rb2PolygonShape a = Rb2DistanceTestRandomPolygon(random);
        rb2PolygonShape b = Rb2DistanceTestRandomPolygon(random);
        rb2CapsuleShape capsule;
        // One end has a negative x and the other does not, so the two never coincide and the
        // capsule keeps a length.
        capsule.m_vertex1.Set(random.Range(-1, 0), random.Range(-1, 1));
        capsule.m_vertex2.Set(random.Range(0, 1), random.Range(-1, 1));
        rb2CircleShape circle;
        circle.m_p.Set(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f));
        const rb2Shape* shapesB[] = {&b, &capsule, &circle};
        // Shape B cycles through polygon, capsule and circle. All three are drawn on each pass, so
        // the random sequence does not depend on which one is used.
        const rb2Shape* shapeB = shapesB[k % 3];

        rb2DistanceInput input;
        input.proxyA.Set(&a, 0);
        input.proxyB.Set(shapeB, 0);
        input.transformA = Rb2DistanceTestAt(random.Range(-1, 1), random.Range(-1, 1), random.Range(-3, 3));
        input.transformB = Rb2DistanceTestAt(random.Range(-3, 3), random.Range(-3, 3), random.Range(-3, 3));
        // The reference measures cores without radii, so the query has to do the same.
        input.useRadii = false;
        rb2SimplexCache cache = {};
        rb2DistanceOutput output;
        rb2Distance(&output, &cache, &input);
        double expected = rb2TestKit::BruteForceDistance(input.proxyA, input.transformA, input.proxyB, input.transformB);
        // Near contact the tolerance is a flat 1e-4; farther out it grows with the distance, so an
        // expected 2 allows 3e-5.
        double tolerance = expected < 0.01 ? 1e-4 : 1e-5 * expected + 1e-5;
        EXPECT_NEAR(output.distance, expected, tolerance) << "pair " << k;
        if (expected > 0.0)
        {
            ++separatedPairs;
            // This overload takes two points: the reported closest points must lie as far apart as
            // the reported distance. Overlapping pairs are left out of this check.
            EXPECT_NEAR(rb2Distance(output.pointA, output.pointB), output.distance, 1e-5f);
        }

        // A warm cache gives the same answer.
        rb2DistanceOutput again;
        rb2Distance(&again, &cache, &input);
        EXPECT_NEAR(again.distance, output.distance, 1e-5f);
    }
    // Guards the test itself: with too few separated pairs, most comparisons would be against 0.
    EXPECT_GT(separatedPairs, 100);
}

TEST(Rb2Distance, ChainChildProxyAndBadInput)
{
    const rb2Vec2 points[] = {{0, 0}, {2, 0}, {2, 2}};
    rb2ChainShape chain;
    chain.CreateChain(points, 3);
    rb2DistanceProxy proxy;
    proxy.Set(&chain, 2);  // the wrapping child: vertices 2 and 0
    ASSERT_EQ(proxy.m_count, 2);
    EXPECT_EQ(proxy.GetVertex(0), rb2Vec2(2, 2));
    EXPECT_EQ(proxy.GetVertex(1), rb2Vec2(0, 0));
    rb2DistanceProxy copy = proxy;
    // The wrapping child's two vertices are not adjacent in the chain, so the proxy keeps them in
    // its own buffer. A copy must point to its own buffer, or it would depend on the source's
    // lifetime.
    EXPECT_EQ(copy.m_vertices, copy.m_buffer);
    EXPECT_EQ(proxy.GetSupport(rb2Vec2(1, 1)), 0);
    // Both vertices project to 0 on (1, -1), and the lower index is expected.
    EXPECT_EQ(proxy.GetSupport(rb2Vec2(1, -1)), 0);  // first on ties

    const float nan = std::numeric_limits<float>::quiet_NaN();
    rb2CircleShape circle;
    // Comparisons with NaN are false, which can upset a loop's exit tests. The checks below
    // therefore ask for an end and a definite state, not for particular distances.
    circle.m_p.Set(nan, 0);
    rb2DistanceInput input;
    input.proxyA.Set(&circle, 0);
    input.proxyB.Set(&chain, 0);
    input.transformA = Rb2DistanceTestAt(0, 0, 0);
    input.transformB = Rb2DistanceTestAt(0, 0, 0);
    input.useRadii = true;
    rb2SimplexCache cache = {};
    rb2DistanceOutput output;
    rb2Distance(&output, &cache, &input);  // defined, bounded
    EXPECT_LE(output.iterations, 20);

    rb2TOIInput toi;
    toi.proxyA = input.proxyA;
    toi.proxyB = input.proxyB;
    toi.sweepA = {{0, 0}, {0, 0}, {1, 0}, 0, 0, 0};
    toi.sweepB = {{0, 0}, {0, 0}, {0, 0}, 0, 0, 0};
    toi.tMax = 1.0f;
    rb2TOIOutput result;
    rb2TimeOfImpact(&result, &toi);
    EXPECT_NE(result.state, rb2TOIOutput::e_unknown);
}

TEST(Rb2TimeOfImpact, TheFourCases)
{
    rb2CircleShape circle;
    circle.m_radius = 0.5f;
    const rb2Vec2 boxPoints[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    rb2PolygonShape box;
    box.Set(boxPoints, 4);

    auto sweep = [](float x0, float y0, float x1, float y1) {
        rb2Sweep s;
        s.localCenter.SetZero();
        s.c0.Set(x0, y0);
        s.c.Set(x1, y1);
        s.a0 = 0.0f;
        s.a = 0.0f;
        s.alpha0 = 0.0f;
        return s;
    };
    struct Case { const char* name; const rb2Shape* a; rb2Sweep sa; rb2Sweep sb; rb2TOIOutput::State state; };
    // The fast circle covers 100 units in one step and ends far beyond a box 2 wide, so its end
    // positions alone show no contact. The circle that is never close passes 3.5 above the box: 5
    // less the box's 1 and the radius 0.5.
    const Case cases[] = {
        {"touching circles", &circle, sweep(0, 0, 0, 0), sweep(0.986f, 0, 0.986f, 0), rb2TOIOutput::e_touching},
        {"fast circle against a box", &circle, sweep(-50, 0, 50, 0), sweep(0, 0, 0, 0), rb2TOIOutput::e_touching},
        {"overlap at 0", &circle, sweep(0.2f, 0, 5, 0), sweep(0, 0, 0, 0), rb2TOIOutput::e_overlapped},
        {"never close", &circle, sweep(-5, 5, 5, 5), sweep(0, 0, 0, 0), rb2TOIOutput::e_separated},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rb2TOIInput input;
        input.proxyA.Set(c.a, 0);
        // The first row is told apart by its exact 0.986f, which pairs the circle with itself;
        // other rows use the box. Changing that number in the table means changing it here too.
        input.proxyB.Set(c.state == rb2TOIOutput::e_touching && c.sb.c.x == 0.986f ? static_cast<const rb2Shape*>(&circle) : &box, 0);
        input.sweepA = c.sa;
        input.sweepB = c.sb;
        input.tMax = 1.0f;
        rb2TOIOutput output;
        rb2TimeOfImpact(&output, &input);
        EXPECT_EQ(output.state, c.state);
        if (c.state == rb2TOIOutput::e_overlapped)
        {
            EXPECT_EQ(output.t, 0.0f);
        }
        if (c.state == rb2TOIOutput::e_separated)
        {
            // A separated result reports the whole interval, so t equals tMax.
            EXPECT_EQ(output.t, 1.0f);
        }
        if (c.state == rb2TOIOutput::e_touching)
        {
            rb2Transform xfA, xfB;
            input.sweepA.GetTransform(&xfA, output.t);
            input.sweepB.GetTransform(&xfB, output.t);
            double d = rb2TestKit::BruteForceDistance(input.proxyA, xfA, input.proxyB, xfB);
            // The aim is a slight overlap of the rounded shapes: the cores stop three slops short
            // of the summed radii, but no nearer than one slop.
            float target = rb2Max(rb2_linearSlop, input.proxyA.m_radius + input.proxyB.m_radius - 3.0f * rb2_linearSlop);
            EXPECT_NEAR(d, target, 0.00125 + 1e-5);
        }
    }
}

TEST(Rb2TimeOfImpact, MovingPairsAgainstDenseSampling)
{
    // Rotations stay small, as in a step: conservative advancement judges
    // separation from the end of the motion.
    Rb2DistanceTestRandom random(1974);
    int touching = 0;
    for (int k = 0; k < 60; ++k)
    {
        rb2PolygonShape a = Rb2DistanceTestRandomPolygon(random);
        rb2PolygonShape b = Rb2DistanceTestRandomPolygon(random);
        rb2TOIInput input;
        input.proxyA.Set(&a, 0);
        input.proxyB.Set(&b, 0);
        // A crosses from the left of B to its right while B stays near x = 0, which makes many
        // pairs meet. A turns by at most 0.25 radians.
        input.sweepA = {{0, 0}, {random.Range(-6, -3), random.Range(-1, 1)}, {random.Range(3, 6), random.Range(-1, 1)},
                        0.5f, random.Range(0.25f, 0.75f), 0.0f};
        input.sweepB = {{0, 0}, {random.Range(-0.5f, 0.5f), random.Range(-3, 3)}, {random.Range(-0.5f, 0.5f), random.Range(-3, 3)},
                        0.0f, random.Range(-0.25f, 0.25f), 0.0f};
        input.tMax = 1.0f;
        rb2TOIOutput output;
        rb2TimeOfImpact(&output, &input);

        float target = rb2Max(rb2_linearSlop, a.m_radius + b.m_radius - 3.0f * rb2_linearSlop);
        const float tolerance = 0.25f * rb2_linearSlop;
        auto distanceAt = [&](float t) {
            rb2Sweep sa = input.sweepA, sb = input.sweepB;
            // Normalize works on the copies, so the input captured by reference stays as the
            // solver received it.
            sa.Normalize();
            sb.Normalize();
            rb2Transform xfA, xfB;
            sa.GetTransform(&xfA, t);
            sb.GetTransform(&xfB, t);
            return rb2TestKit::BruteForceDistance(input.proxyA, xfA, input.proxyB, xfB);
        };
        SCOPED_TRACE(testing::Message() << "pair " << k << " state " << output.state << " t " << output.t);
        if (output.state == rb2TOIOutput::e_touching)
        {
            ++touching;
            EXPECT_NEAR(distanceAt(output.t), target, tolerance + 1e-4);
            // Samples the motion from 0 up to the impact: an earlier approach below the target
            // would mean that the solver reported a later contact than the first.
            for (int i = 0; i < 4096; ++i)
            {
                float t = output.t * i / 4096.0f;
                EXPECT_GE(distanceAt(t), target - tolerance - 1e-4) << "closer before the impact at " << t;
            }
        }
        else if (output.state == rb2TOIOutput::e_overlapped)
        {
            EXPECT_EQ(distanceAt(0.0f), 0.0);
        }
        else if (output.state == rb2TOIOutput::e_separated)
        {
            // Includes i = 4096, so the end of the motion is checked too.
            for (int i = 0; i <= 4096; ++i)
                EXPECT_GT(distanceAt(i / 4096.0f), target - tolerance - 1e-4);
        }
    }
    EXPECT_GT(touching, 20);
}
