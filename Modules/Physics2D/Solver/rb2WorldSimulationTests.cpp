/*
 * Steps small worlds at 60 steps a second and checks the physics that comes out: conserved
 * momentum, energy that does not rise, resting and sleeping stacks, the order of listener
 * callbacks and the containment of non-finite values. Scenes are built with the shared test kit,
 * and random ones draw from a seeded generator, so a failure repeats. The momentum and energy
 * tests share one colliding scene and one measuring function that sums over the body list. Most
 * expectations are read after many steps, so the scene's starting layout and the number of steps
 * belong together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "Modules/Physics2D/Solver/rb2MouseJoint.h"
#include "Modules/Physics2D/Solver/rb2WheelJoint.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

namespace
{
const float kRb2SimTestDt = 1.0f / 60.0f;

// Each draw advances the state, so adding, removing or reordering draws changes everything built
// after them.
struct Rb2SimRandom
{
    uint64_t state;
    explicit Rb2SimRandom(uint64_t seed) : state(seed) {}
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

struct Rb2SimMomentum
{
    double px = 0.0, py = 0.0, angular = 0.0, energy = 0.0;
};

// Sums over all bodies in double, so that the summing adds little rounding to the float state
// being measured. Angular momentum is taken about the world origin: each body's spin plus mass
// times the cross product of centre and velocity. A mass of 2 at (0, 3) moving at (4, 0) adds 2 *
// (0 * 0 - 3 * 4) = -24.
Rb2SimMomentum Rb2SimMeasure(rb2World* world)
{
    Rb2SimMomentum m;
    for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
    {
        double mass = b->GetMass();
        rb2Vec2 v = b->GetLinearVelocity();
        rb2Vec2 c = b->GetWorldCenter();
        double w = b->GetAngularVelocity();
        m.px += mass * v.x;
        m.py += mass * v.y;
        m.angular += b->GetInertia() * w + mass * (static_cast<double>(c.x) * v.y - static_cast<double>(c.y) * v.x);
        m.energy += 0.5 * mass * (static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y) + 0.5 * b->GetInertia() * w * w;
    }
    return m;
}

// Dynamic circles and boxes thrown at each other, without gravity or any
// static body.
std::unique_ptr<rb2World> Rb2SimCollidingScene(float friction, float restitution)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    Rb2SimRandom random(77);
    for (int i = 0; i < 40; ++i)
    {
        rb2BodyDef def;
        // A grid of 8 columns and 5 rows, 1.5 apart. Half extents and radii stay at or below 0.6,
        // so neighbours need at most 1.2 and nothing overlaps at the start.
        rb2Vec2 position(static_cast<float>(i % 8) * 1.5f - 5.0f, static_cast<float>(i / 8) * 1.5f - 3.0f);
        // Aims each body at the origin with some scatter: the first one, at (-5, -3), gets (4,
        // 2.4) plus up to 1 either way on each axis.
        def.linearVelocity = -0.8f * position + rb2Vec2(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
        def.angularVelocity = random.Range(-2.0f, 2.0f);
        FixtureSettings settings{random.Range(0.5f, 2.0f), friction, restitution};
        if (i % 2 == 0)
            AddBody(world.get(), rb2_dynamicBody, position, Circle(random.Range(0.3f, 0.6f)), settings, def);
        else
            AddBody(world.get(), rb2_dynamicBody, position, Box(random.Range(0.2f, 0.6f), random.Range(0.2f, 0.6f)), settings, def);
    }
    return world;
}
}

// Contact impulses act in equal and opposite pairs, friction included, so without gravity or
// static bodies both sums must stay put.
TEST(Rb2WorldSimulationTest, CollisionsConserveLinearAndAngularMomentum)
{
    auto world = Rb2SimCollidingScene(0.4f, 0.3f);
    Rb2SimMomentum start = Rb2SimMeasure(world.get());
    // The bodies fly inwards from all sides and their momenta largely cancel, so a tolerance
    // relative to the total could be close to zero. Adding up magnitudes gives a scale that does
    // not cancel.
    double linearScale = 0.0, angularScale = 0.0;
    // Relative to the size of the terms that make up each sum.
    for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
    {
        linearScale += b->GetMass() * b->GetLinearVelocity().Length();
        angularScale += std::fabs(b->GetInertia() * b->GetAngularVelocity()) +
                        b->GetMass() * b->GetWorldCenter().Length() * b->GetLinearVelocity().Length();
    }
    // Counts touching contacts once per step, so a pair that stays together for ten steps adds
    // ten.
    int touching = 0;
    for (int i = 0; i < 500; ++i)
    {
        world->Step(kRb2SimTestDt, 8, 3);
        Rb2SimMomentum now = Rb2SimMeasure(world.get());
        ASSERT_NEAR(now.px, start.px, 1e-4 * linearScale) << "step " << i;
        ASSERT_NEAR(now.py, start.py, 1e-4 * linearScale) << "step " << i;
        ASSERT_NEAR(now.angular, start.angular, 1e-4 * angularScale) << "step " << i;
        for (rb2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext())
            touching += c->IsTouching() ? 1 : 0;
    }
    EXPECT_GT(touching, 100) << "the bodies did collide";
}

TEST(Rb2WorldSimulationTest, WithoutRestitutionTheKineticEnergyNeverRises)
{
    auto world = Rb2SimCollidingScene(0.4f, 0.0f);
    double previous = Rb2SimMeasure(world.get()).energy;
    for (int i = 0; i < 500; ++i)
    {
        world->Step(kRb2SimTestDt, 8, 3);
        double energy = Rb2SimMeasure(world.get()).energy;
        // Each step is held against the one before it, not against the start. The slack covers
        // rounding and can add up to only about 0.05% over 500 steps.
        ASSERT_LE(energy, previous * (1.0 + 1e-6)) << "step " << i;
        previous = energy;
    }
}

// Equal masses with restitution 1 and no friction swap velocities. The gap between the circles is
// 3 and they close at 4 per second, so they meet after 0.75 s, around step 45 of 120, and then
// drift apart freely.
TEST(Rb2WorldSimulationTest, ElasticEqualCirclesExchangeTheirVelocitiesHeadOn)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2BodyDef def;
    def.linearVelocity.Set(3.0f, 0.0f);
    FixtureSettings elastic{1.0f, 0.0f, 1.0f};
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(-2.0f, 0.0f), Circle(0.5f), elastic, def);
    def.linearVelocity.Set(-1.0f, 0.0f);
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(2.0f, 0.0f), Circle(0.5f), elastic, def);
    for (int i = 0; i < 120; ++i)
        world->Step(kRb2SimTestDt, 8, 3);
    EXPECT_NEAR(a->GetLinearVelocity().x, -1.0f, 1e-4f);
    EXPECT_NEAR(b->GetLinearVelocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(a->GetLinearVelocity().y, 0.0f, 1e-4f);
}

TEST(Rb2WorldSimulationTest, ADroppedBoxRestsOnTheSkinsAndCarriesItsWeight)
{
    auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
    RecordingListener listener;
    world->SetContactListener(&listener);
    AddGround(world.get());
    rb2BodyDef def;
    // A sleeping box would not be solved, and the step measured below would report no impulse.
    def.allowSleep = false;
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 3.0f), Box(0.5f, 0.5f), FixtureSettings{2.0f, 0.6f}, def);
    for (int i = 0; i < 120; ++i)
        world->Step(kRb2SimTestDt, 8, 3);
    // Half height plus both skins.
    EXPECT_NEAR(box->GetPosition().y, 0.5f + 2.0f * rb2_polygonRadius, 0.02f);
    EXPECT_NEAR(box->GetAngle(), 0.0f, 1e-3f);

    // Drops the events of the fall and the landing, so the counts below belong to a single resting
    // step.
    listener.events.clear();
    world->Step(kRb2SimTestDt, 8, 3);
    ASSERT_EQ(listener.Count('S'), 1);
    const rb2ContactImpulse& impulse = listener.events.back().impulse;
    // The box stands on its flat bottom face, which gives two contact points. Their shares may
    // differ; only the sum has to match the weight.
    ASSERT_EQ(impulse.count, 2);
    // The impulse that cancels one step of gravity. The 1 by 1 box with density 2 has mass 2, so
    // it is 2 * 10 / 60, about 0.333.
    float weight = box->GetMass() * 10.0f * kRb2SimTestDt;
    EXPECT_NEAR(impulse.normalImpulses[0] + impulse.normalImpulses[1], weight, 0.01f * weight);
}

TEST(Rb2WorldSimulationTest, ATenBoxStackHoldsAndFallsAsleepAsAWhole)
{
    auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
    AddGround(world.get());
    rb2Body* boxes[10];
    // Distance between the centres of stacked boxes: one full height plus the skins of both
    // touching faces. Building the stack at this spacing means it starts at rest and does not drop
    // first.
    const float pitch = 1.0f + 2.0f * rb2_polygonRadius;
    for (int i = 0; i < 10; ++i)
        boxes[i] = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.5f + rb2_polygonRadius * 2.0f + pitch * i), Box(0.5f, 0.5f),
                           FixtureSettings{1.0f, 0.6f});
    // Stays -1 while the stack is awake and then holds the index of the first step that left it
    // asleep, which also ends the loop.
    int asleepAt = -1;
    for (int i = 0; i < 600 && asleepAt < 0; ++i)
    {
        world->Step(kRb2SimTestDt, 8, 3);
        bool any = false, all = true;
        for (rb2Body* b : boxes)
        {
            any = any || b->IsAwake();
            all = all && b->IsAwake();
        }
        // Equal only when all boxes are awake or all are asleep; a mix makes any true and all
        // false.
        ASSERT_TRUE(any == all) << "the island sleeps as a whole, step " << i;
        if (!any)
            asleepAt = i;
    }
    ASSERT_GE(asleepAt, 0) << "the stack fell asleep";
    // The index counts from 0, so one is added to get the steps taken: index 29 means 30 steps, or
    // 0.5 s.
    EXPECT_GE((asleepAt + 1) * kRb2SimTestDt, rb2_timeToSleep);
    // It holds: no box drifts sideways, and every gap stays what the skins
    // give, less what the slop lets each contact sink.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_NEAR(boxes[i]->GetPosition().x, 0.0f, 0.01f) << "box " << i;
        EXPECT_NEAR(boxes[i]->GetAngle(), 0.0f, 0.01f) << "box " << i;
        // The bottom box stands on the ground's top face at y = 0.
        float below = i == 0 ? 0.0f : boxes[i - 1]->GetPosition().y;
        float gap = i == 0 ? 0.5f + 2.0f * rb2_polygonRadius : pitch;
        // Measured from the box below and not from the ground, so small amounts of sinking do not
        // add up towards the top.
        EXPECT_NEAR(boxes[i]->GetPosition().y - below, gap, 0.01f) << "box " << i;
    }
}

// The two stacked boxes share an island through their contact, so the top one keeps the bottom one
// awake although that one may sleep. The third box stands on the same ground, but a static body
// does not join islands, so it can sleep alone.
TEST(Rb2WorldSimulationTest, AnIslandWithOneBodyThatMayNotSleepNeverSleeps)
{
    auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
    AddGround(world.get());
    rb2Body* bottom = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.52f), Box(0.5f, 0.5f));
    rb2BodyDef def;
    def.allowSleep = false;
    // The centres are 1.02 apart, which leaves 0.02 between the faces for the skins.
    rb2Body* top = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 1.54f), Box(0.5f, 0.5f), FixtureSettings(), def);
    rb2Body* alone = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(5.0f, 0.52f), Box(0.5f, 0.5f));
    for (int i = 0; i < 180; ++i)
        world->Step(kRb2SimTestDt, 8, 3);
    EXPECT_TRUE(bottom->IsAwake());
    EXPECT_TRUE(top->IsAwake());
    EXPECT_FALSE(alone->IsAwake()) << "the other island sleeps";
}

namespace
{
// Checks the order of the callbacks per contact: begin, then pre- and
// post-solves while touching, then exactly one end. A post-solve needs a
// pre-solve since the begin, not one in the same step: the collide pass skips
// a pair of sleeping bodies, which an island can wake and solve after it.
struct Rb2SimOrderListener : public rb2ContactListener
{
    void BeginContact(rb2Contact* c) override
    {
        // Looking up an unknown contact inserts false, so a first begin passes. The end callback
        // sets it back to false, so a later contact at the same address also starts clean.
        if (touching[c])
            ++faults;
        touching[c] = true;
        // Cleared on each begin, so a pre-solve from an earlier touch cannot vouch for a
        // post-solve in this one.
        preSolved[c] = false;
        ++begins;
    }
    void EndContact(rb2Contact* c) override
    {
        if (!touching[c])
            ++faults;
        touching[c] = false;
        ++ends;
    }
    void PreSolve(rb2Contact* c, const rb2Manifold*) override
    {
        // Sensors begin and end contacts but are not solved, so a pre-solve that involves one is a
        // fault.
        if (!touching[c] || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            ++faults;
        preSolved[c] = true;
    }
    void PostSolve(rb2Contact* c, const rb2ContactImpulse* impulse) override
    {
        // A post-solve must carry at least one point and no more than the manifold has.
        if (!touching[c] || !preSolved[c] || impulse->count < 1 || impulse->count > c->GetManifold()->pointCount)
            ++faults;
        for (int32_t i = 0; i < impulse->count; ++i)
            faults += impulse->normalImpulses[i] >= 0.0f ? 0 : 1;
        ++postSolves;
    }

    std::map<rb2Contact*, bool> touching;
    std::map<rb2Contact*, bool> preSolved;
    int faults = 0, begins = 0, ends = 0, postSolves = 0;
};
}

TEST(Rb2WorldSimulationTest, ListenerCallbacksComeInOrderOverRandomScenes)
{
    for (uint64_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        Rb2SimRandom random(seed);
        auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
        Rb2SimOrderListener listener;
        world->SetContactListener(&listener);
        AddGround(world.get(), 15.0f);
        // A static sensor slab in the path of the falling bodies, which pass through it and give
        // begins and ends without any solving.
        AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 4.0f), Box(3.0f, 1.0f), FixtureSettings{0.0f, 0.2f, 0.0f, true});
        for (int i = 0; i < 300; ++i)
        {
            // Each draw in its own statement, so that every compiler builds the
            // same scene (the order of a call's arguments is unspecified).
            const float x = random.Range(-12.0f, 12.0f);
            const float y = random.Range(1.0f, 30.0f);
            const rb2Vec2 position(x, y);
            // Draws inside braces are evaluated left to right, so friction comes before
            // restitution on every compiler. Every 17th body is a sensor and falls through the
            // ground.
            FixtureSettings settings{1.0f, random.Range(0.0f, 0.8f), random.Range(0.0f, 0.5f), i % 17 == 0};
            if (i % 3 == 0)
                AddBody(world.get(), rb2_dynamicBody, position, Circle(random.Range(0.2f, 0.5f)), settings);
            else
            {
                const float halfWidth = random.Range(0.2f, 0.5f);
                const float halfHeight = random.Range(0.2f, 0.5f);
                AddBody(world.get(), rb2_dynamicBody, position, Box(halfWidth, halfHeight), settings);
            }
        }
        for (int i = 0; i < 240; ++i)
            world->Step(kRb2SimTestDt, 8, 3);
        EXPECT_EQ(listener.faults, 0);
        EXPECT_GT(listener.begins, 300);
        EXPECT_GT(listener.postSolves, 0);
        // Each begin without its end must belong to a contact that is still touching, so the two
        // counters have to differ by exactly this number.
        int stillTouching = 0;
        for (rb2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext())
            stillTouching += c->IsTouching() ? 1 : 0;
        EXPECT_EQ(listener.begins - listener.ends, stillTouching);
    }
}

TEST(Rb2WorldSimulationTest, OneBodyGoneNonFiniteLeavesTheRestOfItsIslandAlone)
{
    // A ball resting on a column of six boxes is made to go non-finite in
    // one of the ways the engine can hand the solver: its own velocity or
    // force, or a joint on it whose target or axis is not a number. The
    // boxes it rests on stay finite and where they stood; so does the ball.
    struct Case
    {
        const char* name;
        int kind;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"infinite linear velocity", 0}, {"NaN angular velocity", 1}, {"-inf force", 2},
        {"-inf torque", 3},              {"mouse joint, NaN target", 4}, {"wheel joint, NaN axis", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
        // Keeps the settled column awake, so that it is still being solved when the bad value
        // arrives.
        world->SetAllowSleeping(false);
        rb2Body* ground = AddGround(world.get());
        rb2Body* boxes[6];
        const float pitch = 1.0f + 2.0f * rb2_polygonRadius;
        for (int i = 0; i < 6; ++i)
            boxes[i] = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.5f + 2.0f * rb2_polygonRadius + pitch * i),
                               Box(0.5f, 0.5f), FixtureSettings{1.0f, 0.6f});
        rb2Body* ball = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 6.0f * pitch + 0.5f), Circle(0.5f));
        for (int i = 0; i < 60; ++i)
            world->Step(kRb2SimTestDt, 8, 3);
        // Read after a second of settling, so the later checks measure only what the bad value did
        // and not the settling itself.
        rb2Vec2 settled[6];
        for (int i = 0; i < 6; ++i)
            settled[i] = boxes[i]->GetPosition();
        const rb2Vec2 ballAt = ball->GetPosition();

        switch (c.kind)
        {
        case 0:
            ball->SetLinearVelocity(rb2Vec2(inf, 0.0f));
            break;
        case 1:
            // Writes the field directly, so the value reaches the solver without passing through a
            // setter; the torque case does the same.
            ball->m_angularVelocity = nan;
            break;
        case 2:
            ball->ApplyForceToCenter(rb2Vec2(-inf, 0.0f), true);
            break;
        case 3:
            ball->m_torque = -inf;
            break;
        case 4:
        {
            rb2MouseJointDef def;
            def.bodyA = ground;
            def.bodyB = ball;
            def.target = rb2Vec2(nan, 0.0f);
            def.localAnchorB = rb2Vec2(0.0f, 0.0f);
            def.maxForce = 1000.0f;
            def.frequencyHz = 5.0f;
            def.dampingRatio = 0.7f;
            ASSERT_NE(world->CreateJoint(&def), nullptr);
            break;
        }
        default:
        {
            rb2WheelJointDef def;
            // Joins the ball to the top box of the column, so this joint acts directly on one of
            // the bodies that must stay unharmed.
            def.Initialize(boxes[5], ball, ball->GetPosition(), rb2Vec2(nan, 1.0f));
            ASSERT_NE(world->CreateJoint(&def), nullptr);
            break;
        }
        }
        // More than one step, so a bad value that slips into a neighbour also has time to travel
        // down the column through the contacts.
        for (int i = 0; i < 3; ++i)
            world->Step(kRb2SimTestDt, 8, 3);

        for (int i = 0; i < 6; ++i)
        {
            const rb2Vec2 p = boxes[i]->GetPosition();
            const rb2Vec2 v = boxes[i]->GetLinearVelocity();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(boxes[i]->GetAngle())) << "box " << i;
            // Velocities are checked as well as positions, since a non-finite velocity would spoil
            // the position only in a later step.
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(boxes[i]->GetAngularVelocity()))
                << "box " << i;
            EXPECT_NEAR(p.x, settled[i].x, 0.01f) << "box " << i;
            EXPECT_NEAR(p.y, settled[i].y, 0.01f) << "box " << i;
        }
        const rb2Vec2 p = ball->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(ball->GetAngle()));
        // The ball gets a wider tolerance than the boxes, but it too must stay where it had
        // settled.
        EXPECT_NEAR(p.x, ballAt.x, 0.05f);
        EXPECT_NEAR(p.y, ballAt.y, 0.05f);
    }
}
