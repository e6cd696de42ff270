/*
 * Steps small rigid-body scenes and checks the exact motion, the contact events and the
 * bookkeeping the world reports afterwards. The tests build a world through the shared kit, add
 * bodies, call Step with a fixed time step and read the results back from the bodies, the world or
 * a listener. Several tests compare floats for equality, so the order of arithmetic in the
 * expected values matters as much as the formula. The last two tests use a listener that tries to
 * alter the world from inside its callbacks, which ties the locking rules to ordinary stepping and
 * to a long random run.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

namespace
{
const float kRb2WorldTestDt = 1.0f / 60.0f;
}

// Repeats the integrator's arithmetic beside the world and demands equal floats after each of 120
// steps. Velocity takes gravity first, is damped next, and only then moves the position. Swapping
// these steps, or regrouping a product, can change the last bits and fail the test.
TEST(Rb2WorldTest, AFreeBodyFollowsTheIntegrationRecurrenceBitForBit)
{
    struct Case
    {
        const char* name;
        float gravityScale;
        float linearDamping;
        float angularDamping;
    };
    const Case cases[] = {
        {"gravity", 1.0f, 0.0f, 0.0f},
        {"gravity and damping", 1.0f, 0.5f, 2.0f},
        {"gravity scale 0 keeps the velocity", 0.0f, 0.0f, 0.0f},
        {"half gravity", 0.5f, 0.1f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto world = MakeWorld(rb2Vec2(0.0f, -9.81f));
        rb2BodyDef def;
        def.linearVelocity.Set(1.5f, 4.0f);
        def.angularVelocity = 3.0f;
        def.gravityScale = c.gravityScale;
        def.linearDamping = c.linearDamping;
        def.angularDamping = c.angularDamping;
        // Keeps sleeping out of the comparison, since the recurrence below has no notion of a
        // resting body.
        def.allowSleep = false;
        rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 100.0f), Circle(0.5f), FixtureSettings(), def);

        const float h = kRb2WorldTestDt;
        float vx = 1.5f, vy = 4.0f, w = 3.0f, cx = 0.0f, cy = 100.0f, a = 0.0f;
        for (int i = 0; i < 120; ++i)
        {
            world->Step(h, 8, 3);
            // The horizontal gravity is zero, so this adds nothing; it is kept so that both axes
            // go through the same operations.
            vx = vx + h * (c.gravityScale * 0.0f);
            vy = vy + h * (c.gravityScale * -9.81f);
            // Damping divides by 1 + h * d instead of subtracting, so a large value cannot reverse
            // the velocity. With d = 0.5 and h = 1/60 the factor is about 0.9917, and with d = 0
            // it is exactly 1.
            vx = vx * (1.0f / (1.0f + h * c.linearDamping));
            vy = vy * (1.0f / (1.0f + h * c.linearDamping));
            w = w * (1.0f / (1.0f + h * c.angularDamping));
            cx = cx + h * vx;
            cy = cy + h * vy;
            a = a + h * w;
            ASSERT_EQ(body->GetLinearVelocity().x, vx) << "step " << i;
            ASSERT_EQ(body->GetLinearVelocity().y, vy) << "step " << i;
            ASSERT_EQ(body->GetAngularVelocity(), w) << "step " << i;
            ASSERT_EQ(body->GetWorldCenter().x, cx) << "step " << i;
            ASSERT_EQ(body->GetWorldCenter().y, cy) << "step " << i;
            ASSERT_EQ(body->GetAngle(), a) << "step " << i;
        }
        // Without gravity or damping each step adds 0 and multiplies by 1, so the starting
        // velocity must survive unchanged to the last bit.
        if (c.gravityScale == 0.0f && c.linearDamping == 0.0f)
        {
            EXPECT_EQ(body->GetLinearVelocity(), rb2Vec2(1.5f, 4.0f));
        }
    }
}

// At 12000 units a second, a step of 1/60 second would cover 200 units. The limit is 100 units, so
// the velocity is scaled by 100 / 200 and ends at 6000, and the body lands near x = 100.
TEST(Rb2WorldTest, TheTranslationLimitHalvesA200UnitStep)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2BodyDef def;
    def.linearVelocity.Set(200.0f * 60.0f, 0.0f);
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f), FixtureSettings(), def);
    world->Step(kRb2WorldTestDt, 8, 3);
    EXPECT_NEAR(body->GetPosition().x, 100.0f, 1e-3f);
    // Written as velocity times ratio to reproduce the solver's rounding for the exact comparison;
    // the next check gives the same result as a plain number with a tolerance.
    EXPECT_EQ(body->GetLinearVelocity().x, 200.0f * 60.0f * (100.0f / (kRb2WorldTestDt * 200.0f * 60.0f)));
    EXPECT_NEAR(body->GetLinearVelocity().x, 6000.0f, 1e-2f);
}

TEST(Rb2WorldTest, AZeroStepUpdatesContactsButSolvesNothingAndKeepsTheLastInverseStep)
{
    auto world = MakeWorld();
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    // The boxes already overlap at creation, so contact begin and pre-solve are reported even
    // though no time passes. Post-solve stays at 0 because the solver does not run, and gravity
    // leaves the box where it was.
    world->Step(0.0f, 8, 3);
    EXPECT_EQ(world->m_inv_dt0, 0.0f);
    EXPECT_EQ(listener.Count('B'), 1);
    EXPECT_EQ(listener.Count('P'), 1);
    EXPECT_EQ(listener.Count('S'), 0);
    EXPECT_EQ(box->GetPosition(), rb2Vec2(0.0f, 0.49f));

    world->Step(kRb2WorldTestDt, 8, 3);
    EXPECT_EQ(world->m_inv_dt0, 1.0f / kRb2WorldTestDt);
    EXPECT_EQ(listener.Count('S'), 1);
    // A zero step after a real one must leave the stored inverse step at 60, not reset it to 0,
    // and must add no further post-solve event.
    world->Step(0.0f, 8, 3);
    EXPECT_EQ(world->m_inv_dt0, 1.0f / kRb2WorldTestDt);
    EXPECT_EQ(listener.Count('S'), 1);
}

// The wall covers x from 4.95 to 5.05, while the body moves from 0 to 10 in its first step.
// Positions at the ends of steps therefore miss the wall, and only the bullet's continuous check
// catches the crossing, with or without sub-stepping.
TEST(Rb2WorldTest, OnlyABulletStopsAtAThinWall)
{
    struct Case
    {
        bool bullet;
        bool subStepping;  // one impact a step, the step finished by the next ones
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{true, true}})
    {
        bool bullet = c.bullet;
        SCOPED_TRACE(bullet ? (c.subStepping ? "sub-stepped bullet" : "bullet") : "not a bullet");
        auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
        world->SetSubStepping(c.subStepping);
        AddBody(world.get(), rb2_staticBody, rb2Vec2(5.0f, 0.0f), Box(0.05f, 2.0f), FixtureSettings{0.0f});
        rb2BodyDef def;
        def.bullet = bullet;
        def.linearVelocity.Set(600.0f, 0.0f);  // 10 units a step
        rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.1f), FixtureSettings(), def);
        // More than one step is run so that a sub-stepped world can finish the motion it cut short
        // at the impact.
        for (int i = 0; i < 3; ++i)
            world->Step(kRb2WorldTestDt, 8, 3);
        if (bullet)
            EXPECT_LT(body->GetPosition().x, 5.0f);
        else
            EXPECT_GT(body->GetPosition().x, 5.0f);
    }
}

TEST(Rb2WorldTest, StaticBodiesBoundIslandsWithoutJoiningThem)
{
    auto world = MakeWorld();
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddGround(world.get());
    rb2Body* left = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(-2.0f, 0.49f), Box(0.5f, 0.5f));
    rb2Body* right = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(2.0f, 0.49f), Box(0.5f, 0.5f));
    world->Step(kRb2WorldTestDt, 8, 3);
    // Each box seeds an island of its own, with the ground after it.
    EXPECT_EQ(left->m_islandIndex, 0);
    EXPECT_EQ(right->m_islandIndex, 0);
    // The newest body comes first in the list, so two moves from the head pass right and left and
    // reach the ground.
    EXPECT_FALSE(world->GetBodyList()->GetNext()->GetNext()->IsAwake()) << "the ground is put to sleep";

    // This box spans -1.495 to -0.505, leaving a gap of 0.005 to the left box's edge at -1.5,
    // which still counts as touching. As the newest body it seeds the shared island and gets index
    // 0, so the left box must get another index.
    rb2Body* middle = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(-1.0f, 0.49f), Box(0.495f, 0.5f));
    world->Step(kRb2WorldTestDt, 8, 3);
    world->Step(kRb2WorldTestDt, 8, 3);
    EXPECT_EQ(middle->m_islandIndex, 0);
    EXPECT_NE(left->m_islandIndex, 0) << "touching boxes share an island";
}

// The pusher covers 3 units in 60 steps. Its edges meet the wall near x = 0.3 and leave it near x
// = 1.7, so one begin and one end fit in the run. Pre-solve is reported during the overlap, but
// the missing post-solve shows that the contact was not solved.
TEST(Rb2WorldTest, AKinematicBodyMovesThroughAStaticWallAndItsContactJoinsNoIsland)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddBody(world.get(), rb2_staticBody, rb2Vec2(1.0f, 0.0f), Box(0.2f, 2.0f), FixtureSettings{0.0f});
    rb2BodyDef def;
    def.linearVelocity.Set(3.0f, 0.0f);
    rb2Body* pusher = AddBody(world.get(), rb2_kinematicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f), FixtureSettings(), def);
    float h = kRb2WorldTestDt;
    float x = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        world->Step(h, 8, 3);
        x = x + h * 3.0f;
        EXPECT_EQ(pusher->GetPosition().x, x);
    }
    EXPECT_EQ(listener.Count('B'), 1);
    EXPECT_EQ(listener.Count('E'), 1);
    EXPECT_GT(listener.Count('P'), 0);
    EXPECT_EQ(listener.Count('S'), 0);

    // Two kinematic bodies meet as well, and are not solved either.
    listener.events.clear();
    // The definition is reused with the velocity reversed. The facing edges start 1 unit apart and
    // close at 6 units a second, so the bodies meet after about 10 of the 30 steps.
    def.linearVelocity.Set(-3.0f, 0.0f);
    AddBody(world.get(), rb2_kinematicBody, rb2Vec2(x + 2.0f, 0.0f), Box(0.5f, 0.5f), FixtureSettings(), def);
    for (int i = 0; i < 30; ++i)
        world->Step(h, 8, 3);
    EXPECT_EQ(listener.Count('B'), 1);
    EXPECT_EQ(listener.Count('S'), 0);
    EXPECT_EQ(pusher->GetLinearVelocity().x, 3.0f);
}

// Contact is expected while the centres are closer than 1.25, the sum of the radii 1.0 and 0.25.
// The mover enters near step 18 and leaves near step 78.
TEST(Rb2WorldTest, ATriggerLeftDuringAStepEndsInThatStep)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Circle(1.0f), FixtureSettings{0.0f, 0.2f, 0.0f, true});
    rb2BodyDef def;
    def.linearVelocity.Set(2.5f, 0.0f);
    rb2Body* mover = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(-2.0f, 0.0f), Circle(0.25f), FixtureSettings(), def);
    for (int i = 0; i < 120; ++i)
    {
        world->Step(kRb2WorldTestDt, 8, 3);
        // The overlap test has a tolerance of its own: judge clear cases only.
        float distance = rb2Abs(mover->GetPosition().x);
        if (rb2Abs(distance - 1.25f) < 1e-4f)
            continue;
        // Begins minus ends is 1 while inside and 0 outside. It is compared with the position
        // after the same step, so an event that came one step late would fail here.
        EXPECT_EQ(listener.Count('B') - listener.Count('E'), distance < 1.25f ? 1 : 0) << "step " << i << " at " << distance;
    }
    EXPECT_EQ(listener.Count('B'), 1);
    EXPECT_EQ(listener.Count('E'), 1);
}

TEST(Rb2WorldTest, ABodyCreatedAsleepStaysAsleepThroughItsFirstStep)
{
    auto world = MakeWorld();
    rb2Body* ground = AddGround(world.get());
    rb2BodyDef def;
    def.awake = false;
    rb2Body* sleeper = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f), FixtureSettings(), def);
    world->Step(kRb2WorldTestDt, 8, 3);
    EXPECT_FALSE(sleeper->IsAwake());
    EXPECT_EQ(sleeper->GetFlags() & rb2Body::e_startAsleepFlag, 0) << "cleared when the solve begins";
    // Gravity must not move the sleeper, although it overlaps the ground.
    EXPECT_EQ(sleeper->GetPosition(), rb2Vec2(0.0f, 0.49f));
    EXPECT_FALSE(ground->IsAwake());

    // A box landing on it wakes it.
    AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 2.0f), Box(0.5f, 0.5f));
    bool woke = false;
    for (int i = 0; i < 60 && !woke; ++i)
    {
        world->Step(kRb2WorldTestDt, 8, 3);
        woke = sleeper->IsAwake();
    }
    EXPECT_TRUE(woke);
}

TEST(Rb2WorldTest, DestroyBodyTakesItsJointsContactsFixturesAndProxies)
{
    NullJointScope joints;
    auto world = MakeWorld();
    AddGround(world.get());
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 0.49f), Box(0.5f, 0.5f));
    rb2CircleShape extra = Circle(0.2f);
    rb2FixtureDef fd;
    fd.shape = &extra;
    // Gives the body a second fixture, so its destruction has two proxies to remove.
    a->CreateFixture(&fd);
    Join(world.get(), a, b, true);
    EXPECT_EQ(Join(world.get(), a, a, true), nullptr) << "a joint needs two bodies";
    world->Step(kRb2WorldTestDt, 8, 3);
    ASSERT_EQ(world->GetJointCount(), 1);
    ASSERT_GE(world->GetContactCount(), 2);
    int32_t proxies = world->GetProxyCount();

    world->DestroyBody(a);
    EXPECT_EQ(world->GetBodyCount(), 2);
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_EQ(world->GetJointList(), nullptr);
    EXPECT_EQ(b->GetJointList(), nullptr) << "the joint leaves the other body's list";
    // Only the contact between b and the ground is left.
    EXPECT_EQ(world->GetContactCount(), 1);
    EXPECT_EQ(world->GetProxyCount(), proxies - 2);
    // Compares addresses only; a must not be dereferenced after its destruction.
    for (rb2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        EXPECT_NE(body, a);
    // One more step walks the remaining bodies and contacts, which must no longer refer to the
    // destroyed body.
    world->Step(kRb2WorldTestDt, 8, 3);
}

namespace
{
// Tries every creation, destruction and placement change from inside the
// step; all of them must be refused.
struct Rb2WorldTestMeddler : public rb2ContactListener
{
    // Each counted call adds three refused creations (body, fixture, joint), so refusedCreate must
    // equal three times calls. The changes without a return value are checked by the tests through
    // the state of the world afterwards.
    void Meddle(rb2Contact* c)
    {
        rb2World* world = c->GetFixtureA()->GetBody()->GetWorld();
        // Outside a step (an end reported by a destruction) the world is open
        // and the caller answers for what its listener does.
        if (!world->IsLocked())
            return;
        rb2Body* body = c->GetFixtureB()->GetBody();
        rb2BodyDef def;
        refusedCreate += world->CreateBody(&def) == nullptr ? 1 : 0;
        rb2CircleShape circle;
        circle.m_radius = 1.0f;
        rb2FixtureDef fd;
        fd.shape = &circle;
        refusedCreate += body->CreateFixture(&fd) == nullptr ? 1 : 0;
        rb2JointDef jd;
        jd.type = e_weldJoint;
        jd.bodyA = c->GetFixtureA()->GetBody();
        jd.bodyB = body;
        refusedCreate += world->CreateJoint(&jd) == nullptr ? 1 : 0;
        rb2Vec2 position = body->GetPosition();
        body->SetTransform(position + rb2Vec2(50.0f, 0.0f), 1.0f);
        moved += body->GetPosition() != position ? 1 : 0;
        body->SetActive(false);
        body->SetFixedRotation(!body->IsFixedRotation());
        body->SetType(rb2_staticBody);
        // The destructions rely on being refused: body and the contact are used again after them,
        // here and by the step that made the callback.
        body->DestroyFixture(body->GetFixtureList());
        world->DestroyBody(c->GetFixtureA()->GetBody());
        world->DestroyBody(body);
        if (world->GetJointList() != nullptr)
            world->DestroyJoint(world->GetJointList());
        ++calls;
    }
    void BeginContact(rb2Contact* c) override { Meddle(c); }
    void EndContact(rb2Contact* c) override { Meddle(c); }
    void PreSolve(rb2Contact* c, const rb2Manifold*) override { Meddle(c); }
    void PostSolve(rb2Contact* c, const rb2ContactImpulse*) override { Meddle(c); }

    int calls = 0;
    int refusedCreate = 0;
    int moved = 0;
};
}

TEST(Rb2WorldTest, TheListenerCannotChangeTheWorldWhileItIsLocked)
{
    NullJointScope joints;
    auto world = MakeWorld();
    Rb2WorldTestMeddler meddler;
    world->SetContactListener(&meddler);
    AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.6f), Box(0.5f, 0.5f));
    rb2Body* other = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 0.0f), Box(0.5f, 0.5f));
    Join(world.get(), box, other, true);
    for (int i = 0; i < 30; ++i)
        world->Step(kRb2WorldTestDt, 8, 3);
    ASSERT_GT(meddler.calls, 0);
    EXPECT_EQ(meddler.refusedCreate, 3 * meddler.calls);
    EXPECT_EQ(meddler.moved, 0);
    EXPECT_EQ(world->GetBodyCount(), 3);
    EXPECT_EQ(world->GetJointCount(), 1);
    // These checks match the calls in Meddle one by one: deactivation, fixed rotation, change of
    // type and removal of the fixture.
    EXPECT_TRUE(box->IsActive());
    EXPECT_FALSE(box->IsFixedRotation());
    EXPECT_EQ(box->GetType(), rb2_dynamicBody);
    EXPECT_NE(box->GetFixtureList(), nullptr);
    EXPECT_FALSE(world->IsLocked());
}

TEST(Rb2WorldTest, BodiesFixturesAndContactsComeAndGoEveryStep)
{
    NullJointScope joints;
    auto world = MakeWorld();
    Rb2WorldTestMeddler meddler;
    world->SetContactListener(&meddler);
    AddGround(world.get(), 20.0f);
    std::vector<rb2Body*> bodies;
    rb2CircleShape circle = Circle(0.3f);
    rb2PolygonShape box = Box(0.3f, 0.3f);
    // The fixed starting value gives the same number sequence in each run. The generator drops the
    // low 8 bits, which vary least in this kind of recurrence.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int step = 0; step < 300; ++step)
    {
        // Two new bodies, one with a second fixture, one old body gone, one
        // fixture gone, a joint now and then.
        for (int k = 0; k < 2; ++k)
        {
            // Places x between -15.0 and 14.9 and y between 1.0 and 3.9.
            rb2Vec2 position(static_cast<float>(next() % 300) * 0.1f - 15.0f, 1.0f + static_cast<float>(next() % 30) * 0.1f);
            rb2Body* body = AddBody(world.get(), rb2_dynamicBody, position, k == 0 ? static_cast<const rb2Shape&>(circle) : box);
            if (next() % 2 == 0)
            {
                rb2FixtureDef fd;
                fd.shape = &circle;
                fd.isSensor = next() % 3 == 0;
                fd.density = 1.0f;
                body->CreateFixture(&fd);
            }
            bodies.push_back(body);
        }
        // Two bodies arrive per step and one leaves once the list exceeds 40, so the scene keeps
        // growing by one a step: 40 bodies after 20 steps, 41 after the next, and 320 at the end.
        if (bodies.size() > 40)
        {
            size_t index = next() % bodies.size();
            world->DestroyBody(bodies[index]);
            // The pointer must leave the list together with its body, because the random picks
            // below use any entry.
            bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(index));
        }
        rb2Body* victim = bodies[next() % bodies.size()];
        // Removes a fixture only where a second one follows, so each body keeps at least one.
        if (victim->GetFixtureList() != nullptr && victim->GetFixtureList()->GetNext() != nullptr)
            victim->DestroyFixture(victim->GetFixtureList());
        if (step % 10 == 0)
            Join(world.get(), bodies[next() % bodies.size()], bodies[next() % bodies.size()], next() % 2 == 0);
        if (step % 25 == 0 && world->GetJointList() != nullptr)
            world->DestroyJoint(world->GetJointList());
        if (step % 7 == 0)
            bodies[next() % bodies.size()]->SetActive(step % 14 != 0);
        world->Step(kRb2WorldTestDt, 8, 3);
        ASSERT_FALSE(world->IsLocked());
    }
    EXPECT_GT(meddler.calls, 100);
    // Ends reported by destructions between steps find the world unlocked and are not counted, so
    // the ratio of three still holds.
    EXPECT_EQ(meddler.refusedCreate, 3 * meddler.calls);
    EXPECT_EQ(world->GetBodyCount(), static_cast<int32_t>(bodies.size()) + 1);
    // Whatever the steps took from the stack allocator must have been given back.
    EXPECT_EQ(world->m_stackAllocator.GetAllocation(), 0);
}
