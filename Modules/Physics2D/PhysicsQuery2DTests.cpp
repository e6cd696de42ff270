// The 2D queries against brute force over seeded scenes (every fixture of
// every collider tested directly, with the filter rules written out again
// here), and their edge cases: rays from inside colliders, infinite lengths,
// triggers, depths, 3D rays crossing z planes, and the particle queries.
#include "Modules/Physics2D/PhysicsQuery2D.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/rb2Body.h"
#include "Modules/Physics2D/Solver/rb2Distance.h"
#include "Modules/Physics2D/Solver/rb2Fixture.h"
#include "Modules/Physics2D/Solver/rb2Shape.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Stands in for an unbounded length, direction or radius. Queries take an infinite length as a
// very long cast, but an infinite direction or circle radius makes them answer nothing.
constexpr float kQueryTestInfinity = std::numeric_limits<float>::infinity();

// The tests share the world, the settings and the object list that the base fixture holds. They
// count on starting with both settings switches on, start-in-colliders and queries-hit-triggers:
// RaycastEdgeCases, for one, expects fraction-0 hits before it turns the first off. A test
// comparing against a plain shape ray has to turn that switch off itself.
class PhysicsQuery2DTest : public Physics2DWorldTest
{
protected:
    // The base set-up has to run first, since the query object is reached through the manager it
    // provides.
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        m_Query = &m_Manager->GetPhysicsQuery();
    }

    // Places the object before any component is added, so the collider is created where the test
    // wants it and not at the origin. The body, when asked for, goes on before the collider for
    // the same reason: the collider then finds it at once. The object's ID goes into the fixture's
    // list; a test that clears that list must destroy the objects itself.
    GameObject& Object2D(const char* name, const Vector3f& position, const char* component, const char* body = nullptr)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.QueryTransform()->SetPosition(position);
        m_Objects.push_back(go.GetInstanceID());
        if (body != nullptr)
            AddComponents(&go, body, nullptr);
        AddComponents(&go, component, nullptr);
        return go;
    }

    // The size is the full width and height about the position: size 2 x 2 at the origin covers x
    // and y from -1 to 1. The expected contact points in the tests are worked out from that.
    BoxCollider2D& Box(const Vector3f& position, const Vector2f& size)
    {
        BoxCollider2D& box = *Object2D("Box", position, "BoxCollider2D").QueryComponent<BoxCollider2D>();
        box.SetSize(size);
        return box;
    }

    // Without a body name the object gets no Rigidbody2D, and its collider belongs to the world's
    // ground body together with the other bodiless ones. That matters wherever a test excludes by
    // body.
    CircleCollider2D& Circle(const Vector3f& position, float radius, const char* body = nullptr)
    {
        CircleCollider2D& circle =
            *Object2D("Circle", position, "CircleCollider2D", body).QueryComponent<CircleCollider2D>();
        circle.SetRadius(radius);
        return circle;
    }

    // A seeded scene of boxes, circles and edges over a 100 x 100 square,
    // some of them triggers, on four layers and at depths -5 .. 5.
    std::vector<Collider2D*> SeededScene(unsigned seed, int count)
    {
        // The seed repeats the scene within one build, but the order in which the arguments below
        // draw their numbers, and the distribution's arithmetic, are up to the compiler and
        // library. Tests therefore compare against brute force and never against fixed positions
        // from a scene.
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> place(-50.0f, 50.0f), size(0.2f, 3.0f), depth(-5.0f, 5.0f);
        std::vector<Collider2D*> colliders;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f at(place(random), place(random), depth(random));
            Collider2D* collider = nullptr;
            // Shape goes by i % 3, layer by i % 4 and trigger by i % 7. The three share no factor,
            // so each combination turns up once in any 84 colliders in a row and no layer or
            // trigger state is tied to one shape.
            switch (i % 3)
            {
                case 0: collider = &Box(at, Vector2f(size(random), size(random))); break;
                case 1: collider = &Circle(at, size(random) * 0.5f); break;
                default:
                {
                    EdgeCollider2D& edge = *Object2D("Edge", at, "EdgeCollider2D").QueryComponent<EdgeCollider2D>();
                    // Three points make a tent of two segments, open at the bottom. Such a
                    // collider has more than one child shape, so the brute-force loops must go
                    // through the children and cannot test just the first.
                    const Vector2f points[3] = {Vector2f(-size(random), 0.0f), Vector2f(0.0f, size(random)),
                                                Vector2f(size(random), 0.0f)};
                    edge.SetPoints(points, 3);
                    collider = &edge;
                }
            }
            collider->GetGameObject().SetLayer(uint32_t(i % 4));
            if (i % 7 == 0)
                collider->SetIsTrigger(true);
            colliders.push_back(collider);
        }
        return colliders;
    }

    // The filter's rules, written out for the brute-force loops.
    bool BrutePasses(const Collider2D& collider, const rb2Fixture& fixture, const ContactFilter2D& filter) const
    {
        // A trigger needs both the filter's flag and the settings' switch; either one off drops
        // it. The normal-angle rule is left out here, so filters given to the brute-force loops
        // must not use it.
        if (fixture.IsSensor() && !(filter.useTriggers && m_Settings->m_QueriesHitTriggers))
            return false;
        // The mask has one bit per layer. Mask 0x5 is binary 0101, so layers 0 and 2 pass, and a
        // collider on layer 1 gives (5 >> 1) & 1 = 0 and is dropped.
        if (filter.useLayerMask && ((filter.layerMask >> collider.GetGameObject().GetLayer()) & 1) == 0)
            return false;
        if (filter.useDepth)
        {
            const float z = collider.GetGameObject().QueryTransform()->GetPosition().z;
            // One comparison serves both modes. With the range -1 to 2.5, z = 0 lies inside: with
            // useOutsideDepth off, true == false fails and the collider stays; with it on, true ==
            // true drops it. The depths are used as given, so a test must pass them in ascending
            // order.
            if ((z >= filter.minDepth && z <= filter.maxDepth) == filter.useOutsideDepth)
                return false;
        }
        return true;
    }

    // Each collider's nearest ray hit, nearest first.
    std::vector<std::pair<float, Collider2D*>> BruteRaycast(const std::vector<Collider2D*>& colliders,
                                                            const Vector2f& from, const Vector2f& to,
                                                            const ContactFilter2D& filter)
    {
        std::vector<std::pair<float, Collider2D*>> hits;
        rb2RayCastInput input;
        input.p1 = rb2Vec2(from.x, from.y);
        input.p2 = rb2Vec2(to.x, to.y);
        // Fractions run up to 1 at p2, so a hit beyond the end of the segment is not counted.
        input.maxFraction = 1.0f;
        for (Collider2D* collider : colliders)
        {
            // 2 is above any fraction the ray can return, so a value still over 1 after the loops
            // means that no child was hit. The minimum over fixtures and children leaves one entry
            // per collider, as the query promises.
            float best = 2.0f;
            for (rb2Fixture* fixture : collider->GetFixtures())
            {
                if (!BrutePasses(*collider, *fixture, filter))
                    continue;
                for (int32_t child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                {
                    rb2RayCastOutput output;
                    if (fixture->GetShape()->RayCast(&output, input, fixture->GetBody()->GetTransform(), child))
                        best = std::min(best, output.fraction);
                }
            }
            if (best <= 1.0f)
                hits.emplace_back(best, collider);
        }
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
            // Equal fractions fall back to the instance ID, so that the order does not depend on
            // how the sort treats ties.
            return a.first != b.first ? a.first < b.first : a.second->GetInstanceID() < b.second->GetInstanceID();
        });
        return hits;
    }

    // Borrowed from the manager and set anew for each test; the fixture never deletes it.
    PhysicsQuery2D* m_Query = nullptr;
};

// Two rules meet in Normalize: bad values are replaced first and the pair is ordered afterwards.
// An infinite minimum becomes the lowest float whatever its sign, an angle that is not a number
// becomes 0, and 400 is clamped to the upper limit and not wrapped round to 40.
TEST_F(PhysicsQuery2DTest, FilterNormalisesDepthsAndAngles)
{
    ContactFilter2D filter;
    filter.minDepth = kQueryTestInfinity;
    filter.maxDepth = 5.0f;
    filter.minNormalAngle = std::numeric_limits<float>::quiet_NaN();
    filter.maxNormalAngle = 400.0f;
    filter.Normalize();
    EXPECT_EQ(filter.minDepth, -3.4028235e38f);
    EXPECT_EQ(filter.maxDepth, 5.0f);
    EXPECT_EQ(filter.minNormalAngle, 0.0f);
    EXPECT_EQ(filter.maxNormalAngle, 359.9999f);

    ContactFilter2D swapped;
    swapped.minDepth = 3.0f;
    swapped.maxDepth = -kQueryTestInfinity;
    // Clamping gives 359.9999 and 0, which is the wrong way round, and ordering then swaps them.
    // The depths need no swap, because the infinite maximum has already become the largest float.
    swapped.minNormalAngle = 500.0f;
    swapped.maxNormalAngle = -10.0f;
    swapped.Normalize();
    EXPECT_EQ(swapped.minDepth, 3.0f); // either infinity of the maximum is the largest float
    EXPECT_EQ(swapped.maxDepth, 3.4028235e38f);
    EXPECT_EQ(swapped.minNormalAngle, 0.0f);
    EXPECT_EQ(swapped.maxNormalAngle, 359.9999f);
}

TEST_F(PhysicsQuery2DTest, RaycastMatchesBruteForceOverASeededScene)
{
    // Colliders containing the origin would otherwise be reported at fraction 0, and the
    // brute-force loop, which only casts against the shapes, has no such entries.
    m_Settings->m_QueriesStartInColliders = false;
    const std::vector<Collider2D*> colliders = SeededScene(7, 1000);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-60.0f, 60.0f), angle(0.0f, 6.2831853f), depth(-5.0f, 5.0f);
    // The filters take turns, 50 rays each. The last two share one depth range, once kept and once
    // left out, so between them they cover both sides of the depth test. Their useTriggers stays
    // false, which also checks that triggers are dropped by default.
    ContactFilter2D filters[4];
    filters[0] = ContactFilter2D::NoFilter();
    filters[1].useTriggers = true;
    filters[1].useLayerMask = true;
    filters[1].layerMask = 0x5;
    filters[2].useDepth = true;
    filters[2].minDepth = -1.0f;
    filters[2].maxDepth = 2.5f;
    filters[3].useDepth = true;
    filters[3].useOutsideDepth = true;
    filters[3].minDepth = -1.0f;
    filters[3].maxDepth = 2.5f;
    size_t compared = 0;
    for (int ray = 0; ray < 200; ++ray)
    {
        const ContactFilter2D& filter = filters[ray % 4];
        const Vector2f from(place(random), place(random));
        const float a = angle(random);
        // A unit direction makes the length a true distance, so fraction times 80 must give the
        // reported distance, and the end point worked out below is the one the query should use.
        const Vector2f direction(std::cos(a), std::sin(a));
        const float length = 80.0f;
        const Vector2f to(from.x + direction.x * length, from.y + direction.y * length);
        const std::vector<std::pair<float, Collider2D*>> expected = BruteRaycast(colliders, from, to, filter);
        // The four spare slots let surplus hits show up in the count. With exactly the expected
        // size, the capacity would cut them off and the comparison would pass.
        std::vector<RaycastHit2D> hits(expected.size() + 4);
        const int count =
            m_Query->Raycast(from, direction, length, filter, nullptr, false, hits.data(), int(hits.size()));
        ASSERT_EQ(size_t(count), expected.size()) << "ray " << ray;
        // The same colliders at the same fractions (the world's cast rounds
        // its clipped segments a little differently), nearest first.
        std::map<Collider2D*, float> want;
        for (const auto& [fraction, collider] : expected)
            want[collider] = fraction;
        for (int i = 0; i < count; ++i)
        {
            // Hits are looked up by collider instead of by position in the list, because two
            // nearly equal fractions may change places through rounding. The order is then checked
            // only as fractions that do not decrease.
            const RaycastHit2D& hit = hits[size_t(i)];
            ASSERT_EQ(want.count(hit.m_Collider), 1u) << "ray " << ray << " hit " << i;
            EXPECT_NEAR(hit.fraction, want[hit.m_Collider], 5e-5f);
            EXPECT_NEAR(hit.distance, hit.fraction * length, 1e-3f);
            if (i > 0)
            {
                EXPECT_LE(hits[size_t(i - 1)].fraction, hit.fraction);
            }
        }
        compared += expected.size();
    }
    // The total comes from the brute-force side, so a scene or filter that left nearly nothing to
    // hit would fail here instead of passing with empty lists. Above 200 means more than one
    // expected hit per ray on average.
    EXPECT_GT(compared, 200u); // the scene is dense enough to mean something
}

TEST_F(PhysicsQuery2DTest, RaycastEdgeCases)
{
    // The box spans x from -1 to 1 and the circle x from -0.5 to 1.5, so the point (0.2, 0) lies
    // in both, and a ray from the left meets the box first.
    BoxCollider2D& a = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    CircleCollider2D& b = Circle(Vector3f(0.5f, 0.0f, 1.0f), 1.0f);
    RaycastHit2D hits[4];
    const ContactFilter2D all = ContactFilter2D::NoFilter();

    // A zero-length ray from inside: exactly the colliders containing it,
    // fraction 0, normal (0, 0).
    int count = m_Query->Raycast(Vector2f(0.2f, 0.0f), Vector2f(1.0f, 0.0f), 0.0f, all, nullptr, false, hits, 4);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(hits[i].fraction, 0.0f);
        EXPECT_EQ(hits[i].normal, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(hits[i].point, Vector2f(0.2f, 0.0f));
    }
    // A negative distance counts as 0; with start-in-colliders off nothing.
    EXPECT_EQ(m_Query->Raycast(Vector2f(0.2f, 0.0f), Vector2f(1.0f, 0.0f), -3.0f, all, nullptr, false, hits, 4), 2);
    // Stays off for the rest of the test, so the rays below report surfaces they meet and no start
    // hits.
    m_Settings->m_QueriesStartInColliders = false;
    EXPECT_EQ(m_Query->Raycast(Vector2f(0.2f, 0.0f), Vector2f(1.0f, 0.0f), -3.0f, all, nullptr, false, hits, 4), 0);

    // Not finite: nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The start flag is on, so the zero comes from rejecting the input and not from leaving out
    // the start hits.
    EXPECT_EQ(m_Query->Raycast(Vector2f(nan, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, all, nullptr, true, hits, 4), 0);
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(kQueryTestInfinity, 0.0f), 10.0f, all, nullptr, true, hits, 4), 0);

    // From the left, unnormalised direction: the box at x = -1, the circle at
    // x = -0.5; an infinite distance reports fractions as distances.
    count = m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(3.0f, 0.0f), kQueryTestInfinity, all, nullptr, false, hits, 4);
    ASSERT_EQ(count, 2);
    // The direction (3, 0) is normalised first: the face at x = -1 is 4 away from -5, not 4 / 3.
    // With an infinite distance the fraction is also 4; taken as a share of the 100000 that
    // replaces infinity, it would be 0.00004.
    EXPECT_EQ(hits[0].m_Collider, &a);
    EXPECT_NEAR(hits[0].point.x, -1.0f, 1e-4f); // rays meet the polygon, not its skin
    EXPECT_NEAR(hits[0].fraction, 4.0f, 1e-3f);
    EXPECT_NEAR(hits[0].fraction, hits[0].distance, 1e-2f);
    EXPECT_EQ(hits[0].normal, Vector2f(-1.0f, 0.0f));
    EXPECT_EQ(hits[1].m_Collider, &b);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4f);
    // Capacity 1 keeps the nearest; the excluded collider is skipped.
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, all, &a, false, hits, 1), 1);
    // With the box excluded the circle is the nearest collider left, so the single slot holds it.
    EXPECT_EQ(hits[0].m_Collider, &b);

    // Triggers only with both the filter's flag and the settings' switch.
    b.SetIsTrigger(true);
    ContactFilter2D triggers;
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, triggers, nullptr, false, hits, 4), 1);
    triggers.useTriggers = true;
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, triggers, nullptr, false, hits, 4), 2);
    m_Settings->m_QueriesHitTriggers = false;
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, triggers, nullptr, false, hits, 4), 1);
    // Put back on because the circle is still a trigger, and the normal-angle checks below expect
    // it among their hits.
    m_Settings->m_QueriesHitTriggers = true;

    // Normal angles: the box's face points along -x (180 degrees).
    ContactFilter2D facing;
    // Needed for the circle, which is a trigger by now. Where the ray meets it, at its leftmost
    // point, its normal is (-1, 0) too, so both hits are at 180 degrees: the range 170 to 190
    // keeps both and its complement keeps neither.
    facing.useTriggers = true;
    facing.useNormalAngle = true;
    facing.minNormalAngle = 170.0f;
    facing.maxNormalAngle = 190.0f;
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, facing, nullptr, false, hits, 4), 2);
    facing.useOutsideNormalAngle = true;
    EXPECT_EQ(m_Query->Raycast(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, facing, nullptr, false, hits, 4), 0);
}

// The ray along y = 0 crosses the line at x = 1.5, 2.5 and 3.5, once per segment, and all three
// crossings belong to the same collider. The hit array has room for them all, so a query that did
// not merge them would return 3.
TEST_F(PhysicsQuery2DTest, AColliderHitTwiceIsReportedOnceAtItsNearerHit)
{
    m_Settings->m_QueriesStartInColliders = false;
    EdgeCollider2D& zigzag = *Object2D("Zigzag", Vector3f(0.0f, 0.0f, 0.0f), "EdgeCollider2D").QueryComponent<EdgeCollider2D>();
    const Vector2f points[4] = {Vector2f(1.0f, -1.0f), Vector2f(2.0f, 1.0f), Vector2f(3.0f, -1.0f), Vector2f(4.0f, 1.0f)};
    zigzag.SetPoints(points, 4);
    RaycastHit2D hits[4];
    ASSERT_EQ(m_Query->Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 10.0f, ContactFilter2D::NoFilter(), nullptr,
                               false, hits, 4),
              1);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 0.02f);
}

// Covers the ray, the point list, the 3D ray and the manager's pointer test. The first uses a zero
// length with the start flag on, the form that looks for colliders round the origin instead of
// along a path.
TEST_F(PhysicsQuery2DTest, QueriesOnAnEmptyWorldAnswerNothing)
{
    RaycastHit2D hits[2];
    std::vector<Collider2D*> list;
    std::vector<RaycastHit2D> all;
    EXPECT_EQ(m_Query->Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.0f, ContactFilter2D::NoFilter(), nullptr,
                               true, hits, 2),
              0);
    EXPECT_EQ(m_Query->OverlapPointList(Vector2f(0.0f, 0.0f), ContactFilter2D::NoFilter(), nullptr, list), 0);
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, -1, nullptr, all), 0);
    // Returns an object and not a count, so nothing found is a null pointer.
    EXPECT_EQ(m_Manager->RaycastTry2D(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, 0xFFFFFFFFu), nullptr);
}

TEST_F(PhysicsQuery2DTest, QueriesSeeMovedTransformsOnlyWithAutomaticSync)
{
    BoxCollider2D& box = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f));
    std::vector<Collider2D*> list;
    const ContactFilter2D all = ContactFilter2D::NoFilter();
    // Turned off before the move, so that the solver's copy of the box is still at x = 0 when the
    // first query asks at x = 10.
    m_Settings->m_AutoSyncTransforms = false;
    box.GetGameObject().QueryTransform()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Query->OverlapPointList(Vector2f(10.0f, 0.0f), all, nullptr, list), 0);
    m_Settings->m_AutoSyncTransforms = true;
    // Nothing moves the box again between the two queries. The hit therefore also shows that a
    // change made while sync was off stays pending and is picked up by the next query with sync
    // on.
    EXPECT_EQ(m_Query->OverlapPointList(Vector2f(10.0f, 0.0f), all, nullptr, list), 1);
}

TEST_F(PhysicsQuery2DTest, NonFiniteInputAnswersNothing)
{
    // The box is large enough to contain the origin and to lie in the way of each cast, so the
    // zeros below come from the bad values and not from a miss.
    Box(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(4.0f, 4.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ContactFilter2D all = ContactFilter2D::NoFilter();
    RaycastHit2D hits[2];
    std::vector<RaycastHit2D> list;
    std::vector<Collider2D*> colliders;
    EXPECT_EQ(m_Query->Raycast(Vector2f(0, 0), Vector2f(1, 0), nan, all, nullptr, true, hits, 2), 0);
    EXPECT_EQ(m_Query->CircleCast(Vector2f(-5, 0), Vector2f(nan, 0), 0.5f, 10.0f, all, nullptr, false, false, hits, 2), 0);
    EXPECT_EQ(m_Query->CircleCast(Vector2f(-5, 0), Vector2f(1, 0), kQueryTestInfinity, 10.0f, all, nullptr, false, false, hits, 2), 0);
    // A negative length is finite but finds nothing either: at x = -5 a circle of radius 0.5 is
    // well clear of the box, whose left face is at -2.
    EXPECT_EQ(m_Query->CircleCast(Vector2f(-5, 0), Vector2f(1, 0), 0.5f, -1.0f, all, nullptr, false, false, hits, 2), 0);
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, nan, -10), Vector3f(0, 0, 1), 20.0f, -1, nullptr, list), 0);
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), nan, -1, nullptr, list), 0);
    EXPECT_EQ(m_Query->OverlapPointList(Vector2f(nan, 0), all, nullptr, colliders), 0);
    // The same calls with finite values do find the box.
    EXPECT_EQ(m_Query->CircleCast(Vector2f(-5, 0), Vector2f(1, 0), 0.5f, 10.0f, all, nullptr, false, false, hits, 2), 1);
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, -1, nullptr, list), 1);
}

// Walks the circle along its path in small steps and measures its distance to each shape, which
// gives a window in which the solver's hit must fall. Two things are then checked: a reported hit
// lies inside its collider's window, and a collider that is surely reached is reported.
TEST_F(PhysicsQuery2DTest, CircleCastMatchesSampledSweeps)
{
    // Casts that begin in contact are skipped further down, and the switch keeps start hits out of
    // the rest.
    m_Settings->m_QueriesStartInColliders = false;
    const std::vector<Collider2D*> colliders = SeededScene(3, 400);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-55.0f, 55.0f), angle(0.0f, 6.2831853f), radius(0.05f, 1.0f);
    // The default filter has useTriggers off, so triggers are missing from both the sampled sweep
    // and the query.
    const ContactFilter2D all;
    const float length = 30.0f;
    const int samples = 6000; // 0.005 along the cast
    const float step = length / float(samples);
    // The solver's time of impact stops where the cores are three slops
    // closer than the two radii, give or take a quarter slop.
    const float slop = 0.005f;
    size_t hitsSeen = 0;
    for (int cast = 0; cast < 40; ++cast)
    {
        const Vector2f from(place(random), place(random));
        const float a = angle(random);
        const Vector2f direction(std::cos(a), std::sin(a));
        const float r = radius(random);
        rb2CircleShape circle;
        circle.m_radius = r;
        circle.m_p.SetZero();
        // Per collider: where the sweep first comes within the early and
        // within the late limit of the stopping distance.
        struct Reach
        {
            float early = std::numeric_limits<float>::infinity();
            float late = std::numeric_limits<float>::infinity();
        };
        std::map<Collider2D*, Reach> reach;
        bool startsTouching = false;
        for (Collider2D* collider : colliders)
            for (rb2Fixture* fixture : collider->GetFixtures())
            {
                if (!BrutePasses(*collider, *fixture, all))
                    continue;
                // Distances here are between cores, without the radii, so the stopping distance
                // has to include both. For a cast radius of 0.5 and a shape radius of 0.01 it is
                // 0.5 + 0.01 - 0.015 = 0.495, and the quarter-slop margins make the limits 0.49625
                // and 0.49375. The lower bound of one slop keeps the target above zero for very
                // small radii.
                const float target = std::max(slop, r + fixture->GetShape()->m_radius - 3.0f * slop);
                for (int32_t child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                {
                    // A child wholly outside the swept box cannot be met
                    // (this only saves time).
                    rb2AABB childBox;
                    fixture->GetShape()->ComputeAABB(&childBox, fixture->GetBody()->GetTransform(), child, true);
                    const Vector2f to(from.x + direction.x * length, from.y + direction.y * length);
                    // The swept box is the box round both end points, grown by the radius on each
                    // side. A child that is skipped gets no entry in reach, so the query reporting
                    // its collider would fail the lookup below.
                    if (childBox.lowerBound.x > std::max(from.x, to.x) + r || childBox.upperBound.x < std::min(from.x, to.x) - r ||
                        childBox.lowerBound.y > std::max(from.y, to.y) + r || childBox.upperBound.y < std::min(from.y, to.y) - r)
                        continue;
                    rb2DistanceInput input;
                    input.proxyA.Set(&circle, 0);
                    input.proxyB.Set(fixture->GetShape(), child);
                    input.transformB = fixture->GetBody()->GetTransform();
                    // Leaves the radii out of the measured distance, to match the target, which
                    // already counts them.
                    input.useRadii = false;
                    for (int s = 0; s <= samples; ++s)
                    {
                        const float d = float(s) * step;
                        input.transformA.Set(rb2Vec2(from.x + direction.x * d, from.y + direction.y * d), 0.0f);
                        rb2SimplexCache cache;
                        // The cache is read as well as written by the distance call; a count of 0
                        // starts it empty, so a sample does not depend on the one before.
                        cache.count = 0;
                        rb2DistanceOutput output;
                        rb2Distance(&output, &cache, &input);
                        // Compared with the full sum of the radii and not with the target. A
                        // circle that overlaps by less than three slops at the start already
                        // counts as touching, and the cast is then left out.
                        if (output.distance <= r + fixture->GetShape()->m_radius && s == 0)
                            startsTouching = true;
                        // Creates the entry even if the sweep never comes close. Both distances
                        // then stay infinite, and a hit reported for that collider fails the lower
                        // bound.
                        Reach& entry = reach[collider];
                        if (output.distance <= target + 0.25f * slop)
                            entry.early = std::min(entry.early, d);
                        if (output.distance <= target - 0.25f * slop)
                        {
                            // The late limit is the smaller distance, so the early one has been
                            // recorded by now, at this sample or a previous one. Later samples
                            // cannot lower either value for this child, which is why the loop may
                            // stop.
                            entry.late = std::min(entry.late, d);
                            break;
                        }
                    }
                }
            }
        // Casts that start touching something only test the start rule,
        // which has its own test.
        if (startsTouching)
            continue;
        // One slot per collider is enough, since the query reports each collider at most once.
        std::vector<RaycastHit2D> hits(colliders.size());
        const int count = m_Query->CircleCast(from, direction, r, length, all, nullptr, false, false, hits.data(),
                                              int(hits.size()));
        std::map<Collider2D*, float> reported;
        for (int i = 0; i < count; ++i)
        {
            const RaycastHit2D& hit = hits[size_t(i)];
            ASSERT_EQ(reach.count(hit.m_Collider), 1u) << "cast " << cast;
            const Reach& entry = reach[hit.m_Collider];
            EXPECT_GE(hit.distance, entry.early - step) << "cast " << cast;
            // A sweep that only grazes a shape may pass the early limit and never the late one.
            // Its late distance is then infinite, and the end of the cast serves as the upper
            // bound. The extra step on both sides allows for contact between two samples.
            EXPECT_LE(hit.distance, std::min(entry.late, length) + step) << "cast " << cast;
            EXPECT_NEAR(hit.fraction * length, hit.distance, 1e-3f);
            if (i > 0)
            {
                EXPECT_LE(hits[size_t(i - 1)].fraction, hit.fraction);
            }
            // The normal points from the collider towards the circle.
            EXPECT_GT(hit.normal.x * (hit.centroid.x - hit.point.x) + hit.normal.y * (hit.centroid.y - hit.point.y), 0.0f);
            reported[hit.m_Collider] = hit.distance;
        }
        // Every collider the sweep surely reaches is reported.
        for (const auto& [collider, entry] : reach)
            if (entry.late < length - step)
            {
                EXPECT_EQ(reported.count(collider), 1u) << "cast " << cast << " at " << entry.late;
            }
        hitsSeen += size_t(count);
    }
    // Guards against a test that passes because nearly all its casts were skipped or met nothing.
    EXPECT_GT(hitsSeen, 20u);
}

TEST_F(PhysicsQuery2DTest, CircleCastEdgeCases)
{
    // The origin lies inside the circle, and the wall's left face is at x = 4.5. A cast to the
    // right from the origin thus has one start hit and one hit along the way.
    CircleCollider2D& inside = Circle(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    BoxCollider2D& wall = Box(Vector3f(5.0f, 0.0f, 0.0f), Vector2f(1.0f, 4.0f));
    RaycastHit2D hits[4];
    const ContactFilter2D all;
    // The path from x = -3 to 7 runs straight through both colliders, so the zero is due to the
    // radius, which is too small for a cast.
    EXPECT_EQ(m_Query->CircleCast(Vector2f(-3.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.0001f, 10.0f, all, nullptr, false,
                                  false, hits, 4),
              0);
    // Starting inside: reported at fraction 0 only with start-in-colliders.
    int count = m_Query->CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.25f, 10.0f, all, nullptr, false,
                                    false, hits, 4);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(hits[0].m_Collider, &inside);
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[1].m_Collider, &wall);
    // The solver stops three slops short of the skin: 4.5 - (0.25 + 0.01 - 0.015).
    EXPECT_NEAR(hits[1].centroid.x, 4.255f, 1e-3f);
    // The contact point lies on the wall's skin, 0.01 in front of the face at 4.5, while the
    // centroid is the circle's centre, about a radius further back.
    EXPECT_NEAR(hits[1].point.x, 4.49f, 0.01f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-4f);
    // Off until the end of the test, so from here on a start hit appears only through the
    // include-start argument.
    m_Settings->m_QueriesStartInColliders = false;
    count = m_Query->CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.25f, 10.0f, all, nullptr, false, false,
                                hits, 4);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(hits[0].m_Collider, &wall);
    // The include-start flag brings it back; the excluded collider stays out.
    EXPECT_EQ(m_Query->CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.25f, 10.0f, all, nullptr, false, true,
                                  hits, 4),
              2);
    EXPECT_EQ(m_Query->CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.25f, 10.0f, all, &inside, false, true,
                                  hits, 4),
              1);
    // Excluding its body leaves out the wall too: both are on the ground.
    EXPECT_EQ(m_Query->CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.25f, 10.0f, all, &inside, true, true,
                                  hits, 4),
              0);
    // Infinite: fractions as distances.
    ASSERT_EQ(m_Query->CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.25f, kQueryTestInfinity, all, nullptr,
                                  false, false, hits, 4),
              1);
    // The distance is about 4.255, and the fraction must repeat it instead of being a share of the
    // replaced length.
    EXPECT_NEAR(hits[0].fraction, hits[0].distance, 1e-2f);
}

// The expected list is built by asking every collider directly. No filter rules are applied to it,
// which holds because NoFilter follows the settings and triggers are switched on there.
TEST_F(PhysicsQuery2DTest, OverlapPointMatchesEveryColliderAndIsOrderedByDepth)
{
    const std::vector<Collider2D*> colliders = SeededScene(17, 600);
    std::mt19937 random(19);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    ContactFilter2D all = ContactFilter2D::NoFilter();
    size_t found = 0;
    std::vector<Collider2D*> list;
    for (int p = 0; p < 300; ++p)
    {
        const Vector2f point(place(random), place(random));
        m_Query->OverlapPointList(point, all, nullptr, list);
        std::vector<Collider2D*> expected;
        for (Collider2D* collider : colliders)
            if (collider->OverlapPoint(point))
                expected.push_back(collider);
        // Membership is compared on copies sorted by address, as the brute-force order is that of
        // creation. The depth order is checked separately, on the list as it was returned. The
        // same list is passed for each point without clearing, so the match also shows that old
        // contents are replaced.
        std::vector<Collider2D*> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << "point " << p;
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_LE(list[i - 1]->GetGameObject().QueryTransform()->GetPosition().z,
                      list[i]->GetGameObject().QueryTransform()->GetPosition().z);
        found += list.size();
    }
    EXPECT_GT(found, 20u);

    // Three nested circles: by z, not by distance or creation.
    m_Objects.clear();
    // At x = 99 and beyond they are out of reach of the seeded scene, which ends near 53. The
    // asked point is 0.2, 0.3 and 0 from their centres, so order by distance would be middle,
    // high, low, and order of creation high, low, middle; by z it is low, middle, high.
    CircleCollider2D& high = Circle(Vector3f(100.0f, 0.0f, 3.0f), 1.0f);
    CircleCollider2D& low = Circle(Vector3f(100.5f, 0.0f, -2.0f), 1.0f);
    CircleCollider2D& middle = Circle(Vector3f(100.2f, 0.0f, 0.5f), 1.0f);
    ASSERT_EQ(m_Query->OverlapPointList(Vector2f(100.2f, 0.0f), all, nullptr, list), 3);
    EXPECT_EQ(list, (std::vector<Collider2D*>{&low, &middle, &high}));
    EXPECT_EQ(m_Query->OverlapPointList(Vector2f(100.2f, 0.0f), all, &middle, list), 2);
    for (Collider2D* collider : colliders)
        DestroyObjectHighLevel(&collider->GetGameObject(), true);
}

TEST_F(PhysicsQuery2DTest, ThreeDimensionalRaysCrossEachColliderPlane)
{
    // Two overlapping boxes at z 0 and 1; the far one has a body.
    BoxCollider2D& near = Box(Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    GameObject& farObject = Object2D("Far", Vector3f(0.0f, 0.0f, 1.0f), "BoxCollider2D", "Rigidbody2D");
    // Not dynamic, so the box is on a body of its own without being one that forces move.
    farObject.QueryComponent<Rigidbody2D>()->SetBodyType(Rigidbody2D::kKinematic);
    BoxCollider2D& far = *farObject.QueryComponent<BoxCollider2D>();
    far.SetSize(Vector2f(2.0f, 2.0f));
    std::vector<RaycastHit2D> all;

    ASSERT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, -1, nullptr, all), 2);
    EXPECT_EQ(all[0].m_Collider, &near);
    EXPECT_EQ(all[1].m_Collider, &far);
    EXPECT_FLOAT_EQ(all[0].distance, 10.0f);
    // From z = -10 the ray reaches the plane at z = 1 after 11 units of its 20. The hits follow
    // the order in which the planes are reached, so the reversed ray below returns the same two
    // boxes the other way round.
    EXPECT_FLOAT_EQ(all[1].fraction, 11.0f / 20.0f);
    ASSERT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, 10), Vector3f(0, 0, -1), 20.0f, -1, nullptr, all), 2);
    EXPECT_EQ(all[0].m_Collider, &far);
    EXPECT_EQ(all[1].m_Collider, &near);
    // Infinite: fractions are the ray parameter.
    ASSERT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), kQueryTestInfinity, -1, nullptr, all), 2);
    EXPECT_FLOAT_EQ(all[0].fraction, 10.0f);

    // Parallel to the plane, too short to reach a plane, or behind: nothing.
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(-5, 0, 0), Vector3f(1, 0, 0), 20.0f, -1, nullptr, all), 0);
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 5.0f, -1, nullptr, all), 0);
    EXPECT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, -1), 20.0f, -1, nullptr, all), 0);
    // A slanted ray crosses z 0 at x 0 (inside) and z 1 at x 3 (outside).
    ASSERT_EQ(m_Query->GetRayIntersectionAll(Vector3f(-30, 0, -10), Vector3f(3, 0, 1), 40.0f, -1, nullptr, all), 1);
    // The direction (3, 0, 1) is about 3.16 long, so the planes are reached after roughly 31.6 and
    // 34.8 units, both within the 40 allowed. The far box is thus missed because of where the ray
    // crosses its plane, not because the ray ends too soon.
    EXPECT_EQ(all[0].m_Collider, &near);
    EXPECT_NEAR(all[0].point.x, 0.0f, 1e-4f);
    // The layer mask.
    near.GetGameObject().SetLayer(3);
    // Each bit except that of layer 3 is set, so the near box drops out and the far one becomes
    // the first hit.
    ASSERT_EQ(m_Query->GetRayIntersectionAll(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, ~(1 << 3), nullptr, all), 1);
    EXPECT_EQ(all[0].m_Collider, &far);

    // The pointer test: the first hit's body object, else the collider's.
    EXPECT_EQ(m_Manager->RaycastTry2D(Vector3f(0, 0, -10), Vector3f(0, 0, 1), 20.0f, 0xFFFFFFFFu), &near.GetGameObject());
    EXPECT_EQ(m_Manager->RaycastTry2D(Vector3f(0, 0, 10), Vector3f(0, 0, -1), 20.0f, 0xFFFFFFFFu), &farObject);
    // A zeroed hit has a null collider, and the lookup answers null for it.
    RaycastHit2D hit = {};
    EXPECT_EQ(PhysicsManager2D::GetHitGameObject(hit), nullptr);
}

// Fills the first of the block's four lanes. The others stay zero, and with radius 0 they never
// collide, so a count that runs over them adds no results.
ParticleCollisionBlock2D OneParticleMove(int32_t index, const Vector2f& from, const Vector2f& to, float radius)
{
    ParticleCollisionBlock2D block = {};
    block.index[0] = index;
    block.x0[0] = from.x;
    block.y0[0] = from.y;
    block.x1[0] = to.x;
    block.y1[0] = to.y;
    block.radius[0] = radius;
    return block;
}

TEST_F(PhysicsQuery2DTest, ParticlesCollideWithTheNearestColliderAndPushDynamicBodies)
{
    // The wall covers x from 1.5 to 2.5 and has no body; the ball begins at x = 3.5 and is on a
    // dynamic one. The first move crosses both, which makes the wall the nearer answer.
    BoxCollider2D& wall = Box(Vector3f(2.0f, 0.0f, 0.0f), Vector2f(1.0f, 4.0f));
    CircleCollider2D& ball = Circle(Vector3f(4.0f, 0.0f, 0.0f), 0.5f, "Rigidbody2D");
    ParticleCollisionParameters2D parameters;
    parameters.colliderForce = 2.0f;

    // A particle moving right meets the wall first.
    ParticleCollisionBlock2D block = OneParticleMove(7, Vector2f(0.0f, 0.0f), Vector2f(5.0f, 0.0f), 0.1f);
    ParticleCollisionResults2D results;
    m_Manager->QueryParticleCollisions(0.02f, &block, 1, parameters, results);
    ASSERT_EQ(results.collisions.size(), 1u);
    const ParticleCollision2D& record = results.collisions[0];
    EXPECT_EQ(record.particleIndex, 7);
    EXPECT_EQ(record.colliderID, wall.GetInstanceID());
    EXPECT_EQ(record.rigidbodyID, wall.GetInstanceID()); // no body: the collider's own
    EXPECT_EQ(record.direction, Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(record.normal.x, -1.0f, 1e-4f);
    // Three slops short of the skin, then pushed out by the Baumgarte share
    // of the 0.015 overlap less the slop: 1.5 - 0.095 - 0.2 * 0.01.
    EXPECT_NEAR(record.impactCentre.x, 1.403f, 1e-4f);
    EXPECT_TRUE(results.forces.empty()); // a static wall

    // Past the wall, the dynamic ball: a force along the move, scaled.
    block = OneParticleMove(8, Vector2f(3.0f, 0.0f), Vector2f(5.0f, 0.0f), 0.1f);
    parameters.multiplyColliderForceByCollisionAngle = true;
    parameters.multiplyColliderForceByParticleSpeed = true;
    // A fresh results object for each query, so the counts below belong to that query alone.
    results = ParticleCollisionResults2D();
    m_Manager->QueryParticleCollisions(0.5f, &block, 1, parameters, results);
    ASSERT_EQ(results.collisions.size(), 1u);
    EXPECT_EQ(results.collisions[0].rigidbodyID, ball.GetAttachedRigidbody(false)->GetInstanceID());
    ASSERT_EQ(results.forces.size(), 1u);
    // Force setting times angle factor times speed: the hit is head on, so the angle factor is 1,
    // the speed is 2 units in 0.5 seconds = 4, and the force is 2 * 1 * 4 = 8.
    EXPECT_NEAR(results.forces[0].force.x, 2.0f * 1.0f * (2.0f / 0.5f), 1e-3f);
    EXPECT_NEAR(results.forces[0].force.y, 0.0f, 1e-4f);
    EXPECT_NEAR(results.forces[0].point.x, 3.5f, 0.02f);
    EXPECT_EQ(results.forces[0].body, ball.GetAttachedRigidbody(false));
    // No force for a step without length (the speed would divide by it).
    results = ParticleCollisionResults2D();
    m_Manager->QueryParticleCollisions(0.0f, &block, 1, parameters, results);
    // The collision itself does not need the time step and is still reported; only the force is
    // left out.
    EXPECT_EQ(results.collisions.size(), 1u);
    EXPECT_TRUE(results.forces.empty());
    // Dynamic bodies left out.
    parameters.collidesWithDynamic = false;
    results = ParticleCollisionResults2D();
    m_Manager->QueryParticleCollisions(0.5f, &block, 1, parameters, results);
    EXPECT_TRUE(results.collisions.empty());
}

// Particle systems ask from their update jobs, several at once: four threads
// asking about the same two moves against two boxes all get the answer
// one thread gets (the world's own small-object allocator, shared, used to
// corrupt under this).
TEST_F(PhysicsQuery2DTest, ParticleQueriesFromSeveralThreadsAtOnceAgree)
{
    // The wall reaches from y = -2 to 2 and the small box from 2.5 to 3.5. The move along y = 0
    // can only meet the first and the one along y = 3 only the second, so each particle has one
    // possible answer.
    BoxCollider2D& wall = Box(Vector3f(2.0f, 0.0f, 0.0f), Vector2f(1.0f, 4.0f));
    BoxCollider2D& block = Box(Vector3f(3.0f, 3.0f, 0.0f), Vector2f(1.0f, 1.0f));
    ParticleCollisionParameters2D parameters;
    const ParticleCollisionBlock2D blocks[2] = {OneParticleMove(0, Vector2f(0.0f, 0.0f), Vector2f(5.0f, 0.0f), 0.1f),
                                                OneParticleMove(1, Vector2f(0.0f, 3.0f), Vector2f(5.0f, 3.0f), 0.1f)};
    // Block 0's first lane, then block 1's (lanes 1 to 3 of block 0 are
    // still particles of no size).
    const auto same = [&](const ParticleCollisionResults2D& results, const ParticleCollisionResults2D& other) {
        // Positions are compared exactly, without a tolerance: the world does not change while the
        // threads run, so the same query has to give the same bits.
        if (results.collisions.size() != other.collisions.size())
            return false;
        for (size_t i = 0; i < results.collisions.size(); ++i)
            if (results.collisions[i].colliderID != other.collisions[i].colliderID ||
                results.collisions[i].impactCentre.x != other.collisions[i].impactCentre.x)
                return false;
        return true;
    };
    ParticleCollisionResults2D alone;
    // A count of 5 takes in the four lanes of the first block and the first lane of the second; a
    // count of 2 would stop inside the first block and never reach the second move.
    m_Manager->QueryParticleCollisions(0.02f, blocks, 5, parameters, alone);
    ASSERT_EQ(alone.collisions.size(), 2u);
    EXPECT_EQ(alone.collisions[0].colliderID, wall.GetInstanceID());
    EXPECT_EQ(alone.collisions[1].colliderID, block.GetInstanceID());
    // The left faces, less the particle's radius and the skin: 1.5 and 2.5.
    EXPECT_NEAR(alone.collisions[0].impactCentre.x, 1.403f, 1e-4f);
    EXPECT_NEAR(alone.collisions[1].impactCentre.x, 2.403f, 1e-4f);

    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    // Each thread adds to its own element and to no other, and the main thread reads the array
    // after the joins, so no lock is needed. The thread number is captured by value because the
    // loop variable moves on while the threads run.
    int agreeing[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                ParticleCollisionResults2D results;
                m_Manager->QueryParticleCollisions(0.02f, blocks, 5, parameters, results);
                if (same(results, alone))
                    ++agreeing[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The threads only count agreement and the expectations are made here, on the main thread,
    // once they have all ended.
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(agreeing[t], kRounds) << "thread " << t;
}

TEST_F(PhysicsQuery2DTest, ParticleLimitsRadiusAndShapeCount)
{
    // Three walls in a row; a particle crossing them all.
    Box(Vector3f(1.0f, 0.0f, 0.0f), Vector2f(0.5f, 4.0f));
    Box(Vector3f(2.0f, 0.0f, 0.0f), Vector2f(0.5f, 4.0f));
    Box(Vector3f(3.0f, 0.0f, 0.0f), Vector2f(0.5f, 4.0f));
    ParticleCollisionParameters2D parameters;
    // The first particle is too small to collide although its path crosses all three walls. It
    // sits in its own block, so the second is reached only by a count of 5.
    ParticleCollisionBlock2D blocks[2] = {OneParticleMove(0, Vector2f(0, 0), Vector2f(4, 0), 0.0001f),
                                          OneParticleMove(1, Vector2f(0, 1), Vector2f(4, 1), 0.1f)};
    // Lanes past the count and non-finite lanes are ignored.
    blocks[0].x0[1] = std::numeric_limits<float>::quiet_NaN();
    blocks[0].index[1] = 5;
    // A usable index and radius, so the start that is not a number is the one thing that rules
    // this lane out.
    blocks[0].radius[1] = 0.1f;
    ParticleCollisionResults2D results;
    m_Manager->QueryParticleCollisions(0.02f, blocks, 5, parameters, results);
    ASSERT_EQ(results.collisions.size(), 1u);
    EXPECT_EQ(results.collisions[0].particleIndex, 1); // radius 0.0001 never collides
    parameters.maxCollisionShapes = 0;
    results = ParticleCollisionResults2D();
    m_Manager->QueryParticleCollisions(0.02f, &blocks[1], 1, parameters, results);
    EXPECT_TRUE(results.collisions.empty());
    // With two shapes considered, the collision is with one of those two.
    parameters.maxCollisionShapes = 2;
    ParticleCollisionBlock2D backwards = OneParticleMove(2, Vector2f(4, 1), Vector2f(0, 1), 0.1f);
    results = ParticleCollisionResults2D();
    m_Manager->QueryParticleCollisions(0.02f, &backwards, 1, parameters, results);
    // Just the number is checked. Which two of the three walls are considered is left open, so the
    // collision need not be with the wall at x = 3, the first on this particle's way.
    ASSERT_EQ(results.collisions.size(), 1u);
}

TEST_F(PhysicsQuery2DTest, ParticleTriggersMarkLanesInsideOrCrossing)
{
    CircleCollider2D& zone = Circle(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    zone.SetIsTrigger(true);
    CircleCollider2D& other = Circle(Vector3f(10.0f, 0.0f, 0.0f), 1.0f);
    other.SetIsTrigger(true);
    // Zeroing clears the marks and also the radii, so these lanes are tested by the path of their
    // centres alone.
    ParticleTriggerBlock2D block = {};
    const float lanes[4][4] = {{0.5f, 0.0f, 0.6f, 0.0f},   // inside
                               {-3.0f, 0.0f, 3.0f, 0.0f},  // crossing
                               {-3.0f, 3.0f, 3.0f, 3.0f},  // passing by
                               {10.0f, 0.0f, 10.0f, 0.1f}}; // inside the other
    for (int lane = 0; lane < 4; ++lane)
    {
        block.x0[lane] = lanes[lane][0];
        block.y0[lane] = lanes[lane][1];
        block.x1[lane] = lanes[lane][2];
        block.y1[lane] = lanes[lane][3];
    }
    m_Manager->FindParticleTriggers(&block, 1, {&zone, &other});
    EXPECT_TRUE(block.inside[0]);
    EXPECT_TRUE(block.inside[1]);
    EXPECT_FALSE(block.inside[2]);
    EXPECT_TRUE(block.inside[3]);
    // Marks are only ever set.
    m_Manager->FindParticleTriggers(&block, 1, {&other});
    // The first lane is nowhere near the other circle, so its mark is left from the call before. A
    // caller that uses a block again has to clear the marks itself.
    EXPECT_TRUE(block.inside[0]);
}

TEST_F(PhysicsQuery2DTest, ParticleTriggersTouchWithTheParticlesCircle)
{
    // The unit circle at the origin; each lane's circle against it by hand:
    // it touches when its path comes within 1 + radius of the centre.
    CircleCollider2D& zone = Circle(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    zone.SetIsTrigger(true);
    struct Lane
    {
        // The path from start to end and the particle's radius, followed by the mark expected from
        // the query.
        float x0, y0, x1, y1, radius;
        bool inside;
    };
    const Lane lanes[] = {
        {-3.0f, 1.2f, 3.0f, 1.2f, 0.3f, true},   // passes 1.2 away, reaching 1.3
        {-3.0f, 1.2f, 3.0f, 1.2f, 0.1f, false},  // reaches 1.1 only
        {1.25f, 0.0f, 1.25f, 0.0f, 0.3f, true},  // at rest, 0.05 into the circle
        {1.25f, 0.0f, 1.25f, 0.0f, 0.0f, false}, // the same centre without a size
        {-3.0f, 1.5f, -1.6f, 1.5f, 0.5f, false}, // stops short: 2.19 from the centre
        {0.5f, 0.0f, 0.5f, 0.0f, 0.2f, true},    // inside
        {1.4f, 0.0f, 1.4f, 0.0f, std::numeric_limits<float>::quiet_NaN(), false}, // a radius not a number: the centre
        {-3.0f, 1.2f, 3.0f, 1.2f, 0.00005f, false}, // too small to count: the centre's path
    };
    ParticleTriggerBlock2D blocks[2] = {};
    for (size_t i = 0; i < std::size(lanes); ++i)
    {
        // The eight lanes fill two blocks of four: lane 5 goes to block 1, lane 1. The reading
        // loop at the end uses the same division, and the zeroed blocks make a false mark mean
        // that the query did not set it.
        ParticleTriggerBlock2D& block = blocks[i / 4];
        const size_t lane = i % 4;
        block.x0[lane] = lanes[i].x0;
        block.y0[lane] = lanes[i].y0;
        block.x1[lane] = lanes[i].x1;
        block.y1[lane] = lanes[i].y1;
        block.radius[lane] = lanes[i].radius;
    }
    m_Manager->FindParticleTriggers(blocks, 2, {&zone});
    for (size_t i = 0; i < std::size(lanes); ++i)
        EXPECT_EQ(blocks[i / 4].inside[i % 4], lanes[i].inside) << "lane " << i;
}
} // namespace
