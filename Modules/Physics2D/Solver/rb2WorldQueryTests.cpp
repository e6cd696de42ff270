// The world's box and ray queries against plain loops over every proxy and
// every shape child of a seeded scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "Modules/Physics2D/Solver/rb2WorldCallbacks.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

namespace
{
// Collects the fixtures a box query reports. The fixture is stored before the limit is tested, so
// a limit of 1 records one fixture and then returns false, which asks the query to stop. The
// default limit is the largest size_t, which the count never reaches, so the query runs to its
// end.
struct Rb2QueryFixtureRecorder : public rb2QueryCallback
{
    bool ReportFixture(rb2Fixture* fixture) override
    {
        fixtures.push_back(fixture);
        return fixtures.size() < limit;
    }
    std::vector<rb2Fixture*> fixtures;
    size_t limit = static_cast<size_t>(-1);
};

// Collects proxies, not fixtures, so a chain shows up once per overlapping segment and each entry
// can be told apart by its pointer.
struct Rb2QueryProxyRecorder : public rb2QueryProxyCallback
{
    bool ReportProxy(rb2FixtureProxy* proxy) override
    {
        proxies.push_back(proxy);
        return true;
    }
    std::vector<rb2FixtureProxy*> proxies;
};

// Returns 'result' for every hit, or the hit's fraction when clipping; the
// fixtures in 'ignored' get -1.
struct Rb2QueryRayRecorder : public rb2RayCastCallback
{
    // The return value steers the cast: -1 skips the fixture, 0 ends the cast, the hit's own
    // fraction shortens the ray to that hit, and 1 leaves it whole. An ignored fixture returns
    // before anything is stored, so it touches neither the hits nor the closest one.
    float ReportFixture(rb2Fixture* fixture, const rb2Vec2& point, const rb2Vec2&, float fraction) override
    {
        if (std::find(ignored.begin(), ignored.end(), fixture) != ignored.end())
            return -1.0f;
        hits.push_back(fixture);
        points.push_back(point);
        if (fraction < closest)
        {
            closest = fraction;
            closestFixture = fixture;
        }
        return clip ? fraction : result;
    }
    std::vector<rb2Fixture*> hits;
    std::vector<rb2Vec2> points;
    std::vector<rb2Fixture*> ignored;
    // Hits on the segment have fractions from 0 to 1, so starting at 2 lets the first hit replace
    // it.
    float closest = 2.0f;
    rb2Fixture* closestFixture = nullptr;
    bool clip = false;
    float result = 1.0f;
};

struct Rb2QueryBruteHit
{
    rb2Fixture* fixture;
    float fraction;
};

// Lists one entry per shape child by walking bodies, their fixtures and their proxies, without
// going through the broad-phase tree. A three-segment chain gives three entries. The const_cast is
// there so that the pointers have the same type as those the callback receives.
std::vector<rb2FixtureProxy*> Rb2QueryAllProxies(rb2World* world)
{
    std::vector<rb2FixtureProxy*> out;
    for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
        for (rb2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
            for (int32_t i = 0; i < f->GetProxyCount(); ++i)
                out.push_back(const_cast<rb2FixtureProxy*>(f->GetProxy(i)));
    return out;
}

// Casts the full ray, maximum fraction 1, against each shape child on its own and never shortens
// it. The result therefore holds every hit in list order, and a chain crossed on two segments
// appears twice.
std::vector<Rb2QueryBruteHit> Rb2QueryBruteRay(rb2World* world, rb2Vec2 p1, rb2Vec2 p2)
{
    std::vector<Rb2QueryBruteHit> out;
    rb2RayCastInput input{p1, p2, 1.0f};
    for (rb2FixtureProxy* proxy : Rb2QueryAllProxies(world))
    {
        rb2Fixture* f = proxy->fixture;
        rb2RayCastOutput output;
        if (f->GetShape()->RayCast(&output, input, f->GetBody()->GetTransform(), proxy->childIndex))
            out.push_back({f, output.fraction});
    }
    return out;
}

// Turns a list into a count per fixture, so two lists compare equal whatever their order, while a
// missing or doubled report still shows.
std::map<rb2Fixture*, int> Rb2QueryCounts(const std::vector<rb2Fixture*>& fixtures)
{
    std::map<rb2Fixture*, int> counts;
    for (rb2Fixture* f : fixtures)
        ++counts[f];
    return counts;
}

// A seeded generator, so a failing query number can be reproduced. The top 24 bits of the state
// divided by 2^24 give a value from 0 up to but not including 1, which a float holds exactly; the
// state relies on unsigned wraparound.
struct Rb2QueryRandom
{
    uint64_t state;
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

const float kRb2QuerySide = 60.0f;
}

TEST(Rb2WorldQueryTest, BoxQueriesReportExactlyTheProxiesWhoseFatBoxesOverlap)
{
    auto world = MakeWorld();
    AddQueryScene(world.get(), 1000, kRb2QuerySide, 11);
    std::vector<rb2FixtureProxy*> all = Rb2QueryAllProxies(world.get());
    const rb2BroadPhase& broadPhase = world->GetContactManager().m_broadPhase;
    Rb2QueryRandom random{5};
    for (int q = 0; q < 200; ++q)
    {
        rb2AABB box;
        // Corners start as low as -2 and boxes reach up to 6 across, so some queries hang over the
        // border of the scene.
        box.lowerBound = rb2Vec2(random.Range(-2.0f, kRb2QuerySide), random.Range(-2.0f, kRb2QuerySide));
        box.upperBound = box.lowerBound + rb2Vec2(random.Range(0.0f, 6.0f), random.Range(0.0f, 6.0f));

        std::vector<rb2FixtureProxy*> expected;
        std::vector<rb2Fixture*> expectedFixtures;
        for (rb2FixtureProxy* proxy : all)
        {
            if (rb2TestOverlap(broadPhase.GetFatAABB(proxy->proxyId), box))
            {
                expected.push_back(proxy);
                expectedFixtures.push_back(proxy->fixture);
            }
        }

        Rb2QueryProxyRecorder proxies;
        world->QueryAABB(&proxies, box);
        // The tree reports in an order of its own, so both lists are sorted by address before
        // comparing. Comparing whole vectors also catches a proxy reported twice.
        std::sort(expected.begin(), expected.end());
        std::sort(proxies.proxies.begin(), proxies.proxies.end());
        EXPECT_EQ(proxies.proxies, expected) << "query " << q;

        Rb2QueryFixtureRecorder fixtures;
        world->QueryAABB(&fixtures, box);
        // The fixture callback is expected once per overlapping proxy, not once per fixture, hence
        // counts and not sets.
        EXPECT_EQ(Rb2QueryCounts(fixtures.fixtures), Rb2QueryCounts(expectedFixtures)) << "query " << q;
    }
}

TEST(Rb2WorldQueryTest, BoxQueryStopsWhenTheCallbackSaysSoAndWorksOnFatBoxesOnly)
{
    auto world = MakeWorld();
    AddQueryScene(world.get(), 300, 20.0f, 3);
    Rb2QueryFixtureRecorder first;
    first.limit = 1;
    // Covers the whole 20 by 20 scene, so without the stop far more than one fixture would be
    // reported.
    rb2AABB everything{rb2Vec2(-100.0f, -100.0f), rb2Vec2(100.0f, 100.0f)};
    world->QueryAABB(&first, everything);
    EXPECT_EQ(first.fixtures.size(), 1u);

    // A box 0.05 right of a unit box's face: inside its fat box (margin 0.1)
    // but clear of the shape.
    auto lone = MakeWorld();
    rb2Body* body = AddBody(lone.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Box(1.0f, 1.0f));
    rb2AABB beside{rb2Vec2(1.05f, -0.2f), rb2Vec2(1.06f, 0.2f)};
    Rb2QueryFixtureRecorder touching;
    lone->QueryAABB(&touching, beside);
    // Must be an ASSERT, since the next line indexes the first element.
    ASSERT_EQ(touching.fixtures.size(), 1u);
    EXPECT_EQ(touching.fixtures[0], body->GetFixtureList());
    rb2AABB clear{rb2Vec2(1.2f, -0.2f), rb2Vec2(1.3f, 0.2f)};
    Rb2QueryFixtureRecorder none;
    lone->QueryAABB(&none, clear);
    EXPECT_TRUE(none.fixtures.empty());
}

TEST(Rb2WorldQueryTest, RayCastSeesEveryHitOrTheClosestAsTheBruteForceLoop)
{
    auto world = MakeWorld();
    AddQueryScene(world.get(), 1000, kRb2QuerySide, 29);
    Rb2QueryRandom random{17};
    int rays = 0;
    int hitRays = 0;
    for (; rays < 200; ++rays)
    {
        rb2Vec2 p1(random.Range(-5.0f, kRb2QuerySide + 5.0f), random.Range(-5.0f, kRb2QuerySide + 5.0f));
        rb2Vec2 p2(random.Range(-5.0f, kRb2QuerySide + 5.0f), random.Range(-5.0f, kRb2QuerySide + 5.0f));
        std::vector<Rb2QueryBruteHit> brute = Rb2QueryBruteRay(world.get(), p1, p2);
        std::vector<rb2Fixture*> bruteFixtures;
        float bruteClosest = 2.0f;
        for (const Rb2QueryBruteHit& h : brute)
        {
            bruteFixtures.push_back(h.fixture);
            bruteClosest = std::min(bruteClosest, h.fraction);
        }

        // With the default result of 1 the ray is never shortened, so each child the plain loop
        // hit has to be reported.
        Rb2QueryRayRecorder every;
        world->RayCast(&every, p1, p2);
        EXPECT_EQ(Rb2QueryCounts(every.hits), Rb2QueryCounts(bruteFixtures)) << "ray " << rays;

        Rb2QueryRayRecorder closest;
        closest.clip = true;
        world->RayCast(&closest, p1, p2);
        // A ray without hits leaves the points empty, and the back() below would be invalid.
        if (brute.empty())
        {
            EXPECT_TRUE(closest.hits.empty());
            continue;
        }
        ++hitRays;
        // Compared exactly, without a tolerance: clipping the ray on the way must not change the
        // fraction found for the closest hit.
        EXPECT_EQ(closest.closest, bruteClosest) << "ray " << rays;
        // The reported point is the hit's point on the segment.
        rb2Vec2 expectedPoint = (1.0f - closest.closest) * p1 + closest.closest * p2;
        EXPECT_EQ(closest.points.back(), expectedPoint);
        // Clipping may drop hits behind the closest one but must not add any.
        EXPECT_LE(closest.hits.size(), every.hits.size());
    }
    EXPECT_GT(hitRays, 50) << "the scene should be dense enough to test hits";
}

// Both circles lie on a ray of length 10. It enters the near one at x = 1.5, fraction 0.15, and
// the far one at x = 5.5, fraction 0.55.
TEST(Rb2WorldQueryTest, RayCastResultSteersTheSearch)
{
    auto world = MakeWorld();
    rb2Body* near = AddBody(world.get(), rb2_staticBody, rb2Vec2(2.0f, 0.0f), Circle(0.5f));
    rb2Body* far = AddBody(world.get(), rb2_staticBody, rb2Vec2(6.0f, 0.0f), Circle(0.5f));
    const rb2Vec2 p1(0.0f, 0.0f);
    const rb2Vec2 p2(10.0f, 0.0f);

    // Ignoring the near circle leaves the ray whole, so the far one is the
    // closest hit left.
    Rb2QueryRayRecorder ignoring;
    ignoring.clip = true;
    ignoring.ignored.push_back(near->GetFixtureList());
    world->RayCast(&ignoring, p1, p2);
    EXPECT_EQ(ignoring.closestFixture, far->GetFixtureList());
    EXPECT_FLOAT_EQ(ignoring.closest, 0.55f);

    // 0 ends the cast at the first hit.
    Rb2QueryRayRecorder stopping;
    stopping.result = 0.0f;
    world->RayCast(&stopping, p1, p2);
    EXPECT_EQ(stopping.hits.size(), 1u);

    Rb2QueryRayRecorder clipping;
    clipping.clip = true;
    world->RayCast(&clipping, p1, p2);
    EXPECT_EQ(clipping.closestFixture, near->GetFixtureList());
    EXPECT_FLOAT_EQ(clipping.closest, 0.15f);
    EXPECT_FLOAT_EQ(clipping.points.back().x, 1.5f);
}

TEST(Rb2WorldQueryTest, ARayStartingInsideACircleOrCapsuleDoesNotHitIt)
{
    auto world = MakeWorld();
    AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Circle(1.0f));
    rb2CapsuleShape capsule;
    capsule.m_vertex1 = rb2Vec2(-1.0f, 0.0f);
    capsule.m_vertex2 = rb2Vec2(1.0f, 0.0f);
    capsule.m_radius = 0.5f;
    AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 10.0f), capsule);

    Rb2QueryRayRecorder fromCircle;
    // The start lies inside the unit circle and the end outside, so the ray crosses the outline on
    // its way out, and even that must not count.
    world->RayCast(&fromCircle, rb2Vec2(0.2f, 0.0f), rb2Vec2(5.0f, 0.0f));
    EXPECT_TRUE(fromCircle.hits.empty());
    Rb2QueryRayRecorder fromCapsule;
    world->RayCast(&fromCapsule, rb2Vec2(0.5f, 10.0f), rb2Vec2(5.0f, 10.0f));
    EXPECT_TRUE(fromCapsule.hits.empty());
    Rb2QueryRayRecorder fromOutside;
    // The capsule's ray with its ends swapped: it now starts outside and hits once, which shows
    // that the starting point made the difference.
    world->RayCast(&fromOutside, rb2Vec2(5.0f, 10.0f), rb2Vec2(0.5f, 10.0f));
    EXPECT_EQ(fromOutside.hits.size(), 1u);
}
