/*
 * Checks how contacts between fixture pairs are chosen, created, updated and destroyed. Some tests
 * call rb2Contact::Create, Update and Destroy directly with the world's block allocator, which
 * isolates one call at a time. Others run whole world steps and then read the contact list or the
 * events a RecordingListener has gathered. Events are told apart by a letter, such as B for begin,
 * P for pre-solve and E for end. A contact that a test creates itself is also destroyed by it,
 * through the allocator it came from.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Modules/Physics2D/Solver/rb2ContactKinds.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

namespace
{
rb2CapsuleShape Rb2ContactTestCapsule()
{
    rb2CapsuleShape capsule;
    capsule.m_vertex1.Set(-0.5f, 0.0f);
    capsule.m_vertex2.Set(0.5f, 0.0f);
    capsule.m_radius = 0.25f;
    return capsule;
}

// Exact float equality is intended: both manifolds are expected from the same routine on the same
// input. Impulses are left out, because Update carries them over from the previous manifold and a
// direct collide call has nothing to carry.
bool Rb2ContactTestSameManifold(const rb2Manifold& a, const rb2Manifold& b)
{
    if (a.pointCount != b.pointCount || a.type != b.type || a.localNormal != b.localNormal || a.localPoint != b.localPoint)
        return false;
    for (int32_t i = 0; i < a.pointCount; ++i)
    {
        if (a.points[i].localPoint != b.points[i].localPoint || a.points[i].id.key != b.points[i].id.key)
            return false;
    }
    return true;
}
}

TEST(Rb2ContactTest, TheRegistryHasAPrimaryAndAMirroredEntryForEachKindAndNoneBetweenEdgesAndChains)
{
    using S = rb2Shape;
    // 'P' primary, 'm' mirrored, '-' none; rows shape A, columns shape B, in
    // the order circle, edge, polygon, chain, capsule.
    const char* expected[5] = {"Pmmmm", "P-P-P", "PmPmP", "P-P-P", "PmmmP"};
    // Both loops run to e_typeCount, so a new shape type needs another row and column in the
    // table. Example: row 4, column 0 is P, so capsule against circle is the primary order; row 0,
    // column 4 is m, the same pair with its shapes swapped.
    for (int a = 0; a < S::e_typeCount; ++a)
    {
        for (int b = 0; b < S::e_typeCount; ++b)
        {
            const rb2ContactRegister& entry = rb2GetContactRegister(static_cast<S::Type>(a), static_cast<S::Type>(b));
            char got = entry.createFcn == nullptr ? '-' : (entry.primary ? 'P' : 'm');
            EXPECT_EQ(got, expected[a][b]) << "shape types " << a << ", " << b;
            EXPECT_EQ(entry.createFcn == nullptr, entry.destroyFcn == nullptr);
        }
    }
    // A type value outside the known kinds must look like an unsupported pair: an entry without a
    // create function.
    EXPECT_EQ(rb2GetContactRegister(static_cast<S::Type>(7), S::e_circle).createFcn, nullptr);
}

TEST(Rb2ContactTest, CreationPutsTheKindsShapeAFirstAndMixesTheMaterials)
{
    auto world = MakeWorld();
    rb2CapsuleShape capsule = Rb2ContactTestCapsule();
    rb2Body* circleBody = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f), FixtureSettings{1.0f, 0.3f, 0.2f});
    rb2Body* capsuleBody = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), capsule, FixtureSettings{1.0f, 0.6f, 0.9f});
    rb2Fixture* circleFixture = circleBody->GetFixtureList();
    rb2Fixture* capsuleFixture = capsuleBody->GetFixtureList();

    // Both argument orders must give the same result, with the capsule as A and the circle as B,
    // because the registry marks circle against capsule as mirrored.
    for (bool circleFirst : {true, false})
    {
        rb2Contact* c = circleFirst ? rb2Contact::Create(circleFixture, 0, capsuleFixture, 0, &world->m_blockAllocator)
                                    : rb2Contact::Create(capsuleFixture, 0, circleFixture, 0, &world->m_blockAllocator);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(dynamic_cast<rb2CapsuleAndCircleContact*>(c), nullptr);
        EXPECT_EQ(c->GetFixtureA(), capsuleFixture);
        EXPECT_EQ(c->GetFixtureB(), circleFixture);
        // Friction mixes as the geometric mean, sqrt(0.3 * 0.6) = 0.4243, and restitution as the
        // larger value, max(0.2, 0.9) = 0.9. An arithmetic mean of the frictions would give 0.45
        // and fail.
        EXPECT_FLOAT_EQ(c->GetFriction(), 0.42426407f);
        EXPECT_EQ(c->GetRestitution(), 0.9f);
        // The touching bit must still be clear although the shapes overlap, since no Update has
        // run yet.
        EXPECT_EQ(c->m_flags, static_cast<uint32_t>(rb2Contact::e_enabledFlag));
        EXPECT_EQ(c->m_radiusA, 0.25f);
        EXPECT_EQ(c->m_radiusB, 0.5f);
        rb2Contact::Destroy(c, &world->m_blockAllocator);
    }

    rb2ChainShape chain;
    rb2Vec2 points[3] = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}};
    chain.CreateChain(points, 3);
    rb2Body* chainBody = AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), chain);
    rb2EdgeShape edge;
    edge.m_vertex1.Set(-1.0f, 0.0f);
    edge.m_vertex2.Set(1.0f, 0.0f);
    rb2Body* edgeBody = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), edge);
    // Edge against chain and chain against chain have no registry entry, so Create returns null
    // and there is nothing to destroy.
    EXPECT_EQ(rb2Contact::Create(chainBody->GetFixtureList(), 1, edgeBody->GetFixtureList(), 0, &world->m_blockAllocator), nullptr);
    EXPECT_EQ(rb2Contact::Create(chainBody->GetFixtureList(), 0, chainBody->GetFixtureList(), 1, &world->m_blockAllocator), nullptr);

    // The chain kinds keep the child indices they were given.
    rb2Contact* c = rb2Contact::Create(circleFixture, 0, chainBody->GetFixtureList(), 1, &world->m_blockAllocator);
    ASSERT_NE(dynamic_cast<rb2ChainAndCircleContact*>(c), nullptr);
    // The chain was passed second with child 1. Swapping the fixtures must swap the child indices
    // too, or the contact would collide the wrong chain segment.
    EXPECT_EQ(c->GetChildIndexA(), 1);
    EXPECT_EQ(c->GetChildIndexB(), 0);
    rb2Contact::Destroy(c, &world->m_blockAllocator);
}

TEST(Rb2ContactTest, AMatchingFeatureKeepsItsImpulsesAndANewOneStartsAtZero)
{
    auto world = MakeWorld();
    AddGround(world.get());
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    world->Step(1.0f / 60.0f, 8, 3);
    rb2Contact* c = world->GetContactList();
    ASSERT_EQ(c->GetManifold()->pointCount, 2);

    // A different impulse kind is marked on each of the two points, so a mix-up between points or
    // between normal and tangent would show.
    c->GetManifold()->points[0].normalImpulse = 7.0f;
    c->GetManifold()->points[1].tangentImpulse = -3.0f;
    // Nothing has moved since the step, so the new manifold yields the same feature ids and both
    // impulses are matched and kept.
    c->Update(nullptr);
    EXPECT_EQ(c->GetManifold()->points[0].normalImpulse, 7.0f);
    EXPECT_EQ(c->GetManifold()->points[1].tangentImpulse, -3.0f);

    // Overwriting the stored ids makes the old points match none of the newly computed ones, which
    // then have to start without impulses.
    c->GetManifold()->points[0].id.key = 0x7f7f7f7fu;
    c->GetManifold()->points[1].id.key = 0x7e7e7e7eu;
    c->Update(nullptr);
    EXPECT_EQ(c->GetManifold()->points[0].normalImpulse, 0.0f);
    EXPECT_EQ(c->GetManifold()->points[1].tangentImpulse, 0.0f);
}

TEST(Rb2ContactTest, ThePolygonKindSwitchesToTheThickRoutineWhenARadiusExceedsTheSkin)
{
    auto world = MakeWorld();
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.7f, 0.95f), Box(0.5f, 0.5f));
    rb2Contact* c = rb2Contact::Create(a->GetFixtureList(), 0, b->GetFixtureList(), 0, &world->m_blockAllocator);
    ASSERT_NE(dynamic_cast<rb2PolygonContact*>(c), nullptr);
    // The shapes are read back from the contact rather than from a and b, so the reference call
    // uses the contact's own A and B order.
    const rb2PolygonShape* pa = static_cast<const rb2PolygonShape*>(c->GetFixtureA()->GetShape());
    const rb2PolygonShape* pb = static_cast<const rb2PolygonShape*>(c->GetFixtureB()->GetShape());

    rb2Manifold thin, thick;
    c->Update(nullptr);
    rb2CollidePolygons(&thin, pa, c->GetFixtureA()->GetBody()->GetTransform(), pb, c->GetFixtureB()->GetBody()->GetTransform());
    EXPECT_TRUE(Rb2ContactTestSameManifold(*c->GetManifold(), thin));

    // The radius changes on a live shape, after the contact took its copies of the radii at
    // creation. Update has to read it again, both to refresh the copies and to choose the thick
    // routine.
    b->GetFixtureList()->GetShape()->m_radius = 0.05f;
    c->Update(nullptr);
    EXPECT_EQ(c->m_radiusA == 0.05f || c->m_radiusB == 0.05f, true) << "radii are refreshed before the evaluation";
    rb2CollideThickPolygons(&thick, pa, c->GetFixtureA()->GetBody()->GetTransform(), pb, c->GetFixtureB()->GetBody()->GetTransform());
    EXPECT_TRUE(Rb2ContactTestSameManifold(*c->GetManifold(), thick));
    rb2Contact::Destroy(c, &world->m_blockAllocator);
}

TEST(Rb2ContactTest, UpdateReportsBeginBeforePreSolveAndTheKeepDisabledBitHoldsTheContactOff)
{
    auto world = MakeWorld();
    RecordingListener listener;
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.9f, 0.0f), Circle(0.5f));
    rb2Contact* c = rb2Contact::Create(a->GetFixtureList(), 0, b->GetFixtureList(), 0, &world->m_blockAllocator);

    // The centres are 0.9 apart and the radii add up to 1.0, so the first update finds a new
    // touch.
    c->Update(&listener);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].kind, 'B');
    EXPECT_EQ(listener.events[1].kind, 'P');
    EXPECT_TRUE(c->IsTouching());

    // Disabling lasts only until the next Update unless the keep-disabled bit is set, as the
    // second half of this test does.
    c->SetEnabled(false);
    c->Update(&listener);
    EXPECT_TRUE(c->IsEnabled()) << "the enabled bit is re-armed every update";

    c->m_flags |= rb2Contact::e_keepDisabledFlag;
    c->SetEnabled(false);
    c->Update(&listener);
    EXPECT_FALSE(c->IsEnabled());

    // At 3.0 apart the circles no longer touch. The list is cleared first because the earlier
    // updates have added events; what remains must be one end event and no pre-solve.
    b->SetTransform(rb2Vec2(3.0f, 0.0f), 0.0f);
    listener.events.clear();
    c->Update(&listener);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].kind, 'E');
    rb2Contact::Destroy(c, &world->m_blockAllocator);
}

TEST(Rb2ContactTest, ASensorPairTouchesWithoutPointsOrPreSolve)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Box(1.0f, 1.0f), FixtureSettings{0.0f, 0.2f, 0.0f, true});
    rb2Body* mover = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(-2.0f, 0.0f), Circle(0.25f));
    // Without gravity the circle travels 6 units in the 60 steps, from x = -2 to about 4. It
    // passes right through the sensor, hence exactly one begin and one end.
    mover->SetLinearVelocity(rb2Vec2(6.0f, 0.0f));
    for (int i = 0; i < 60; ++i)
    {
        world->Step(1.0f / 60.0f, 8, 3);
        for (rb2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext())
            EXPECT_EQ(c->GetManifold()->pointCount, 0);
    }
    EXPECT_EQ(listener.Count('B'), 1);
    EXPECT_EQ(listener.Count('E'), 1);
    EXPECT_EQ(listener.Count('P'), 0);
    EXPECT_EQ(listener.Count('S'), 0);
    EXPECT_NEAR(mover->GetLinearVelocity().x, 6.0f, 1e-6f) << "a sensor pushes nothing";
}

TEST(Rb2ContactTest, DestroyingATouchingContactWakesADynamicBodyButLeavesAStaticOneAsleep)
{
    auto world = MakeWorld();
    rb2Body* ground = AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    world->Step(1.0f / 60.0f, 8, 3);
    ASSERT_TRUE(world->GetContactList()->IsTouching());
    // The box is put to sleep by hand; otherwise it would still be awake from the step and the
    // check below would prove nothing.
    box->SetAwake(false);
    ground->DestroyFixture(ground->GetFixtureList());
    EXPECT_TRUE(box->IsAwake());
    EXPECT_FALSE(ground->IsAwake());
    EXPECT_EQ(world->GetContactCount(), 0);
}
