/*
 * Runs one seeded scene several times and demands the same hash, so that a step that comes to
 * depend on memory addresses, leftover state or the process fails a test. Rb2StepHashRun builds a
 * fresh world, adds the joints on request, steps it and folds the state after each step into one
 * 32-bit value. Each test compares two runs in this process, with unrelated worlds created and
 * destroyed between them, and then a run in a child process that prints its hash. No hash value is
 * stored here, so a deliberate solver change needs no new constant.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Modules/Physics2D/Solver/rb2DistanceJoint.h"
#include "Modules/Physics2D/Solver/rb2FrictionJoint.h"
#include "Modules/Physics2D/Solver/rb2GearJoint.h"
#include "Modules/Physics2D/Solver/rb2MouseJoint.h"
#include "Modules/Physics2D/Solver/rb2PrismaticJoint.h"
#include "Modules/Physics2D/Solver/rb2PulleyJoint.h"
#include "Modules/Physics2D/Solver/rb2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/rb2RopeJoint.h"
#include "Modules/Physics2D/Solver/rb2WeldJoint.h"
#include "Modules/Physics2D/Solver/rb2WheelJoint.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"
#include "Runtime/Utilities/XXHash.h"

using namespace rb2TestKit;

namespace
{
// A small generator with its own state, so the scene does not depend on the C library's random
// functions or on calls made elsewhere.
struct Rb2StepHashRandom
{
    uint64_t state;
    explicit Rb2StepHashRandom(uint64_t seed) : state(seed) {}
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 24 bits, which a float holds exactly, and divides by 2^24 to get a
        // fraction from 0 up to but not including 1.
        return lo + (hi - lo) * (static_cast<float>((state >> 40) & 0xffffff) / 16777216.0f);
    }
};

// A container with a chain floor and box walls, and 1,000 mixed bodies:
// circles, boxes, capsules, a few bullets and kinematic bodies.
void Rb2StepHashBuildScene(rb2World* world)
{
    // The fixed seed makes the scene repeat. Adding, removing or reordering a draw changes the
    // bodies created after it.
    Rb2StepHashRandom random(600);
    rb2ChainShape floor;
    rb2Vec2 floorPoints[5] = {{-40.0f, 2.0f}, {-20.0f, 0.0f}, {0.0f, -1.0f}, {20.0f, 0.0f}, {40.0f, 2.0f}};
    floor.CreateChain(floorPoints, 5);
    AddBody(world, rb2_staticBody, rb2Vec2(0.0f, 0.0f), floor, FixtureSettings{0.0f, 0.6f});
    AddBody(world, rb2_staticBody, rb2Vec2(-40.5f, 40.0f), Box(0.5f, 40.0f), FixtureSettings{0.0f});
    AddBody(world, rb2_staticBody, rb2Vec2(40.5f, 40.0f), Box(0.5f, 40.0f), FixtureSettings{0.0f});

    rb2CapsuleShape capsule;
    capsule.m_vertex1.Set(-0.3f, 0.0f);
    capsule.m_vertex2.Set(0.3f, 0.0f);
    capsule.m_radius = 0.25f;
    for (int i = 0; i < 1000; ++i)
    {
        rb2BodyDef def;
        def.angle = random.Range(-3.0f, 3.0f);
        def.linearVelocity.Set(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 0.0f));
        // Picks i = 0, 97, up to 970, which makes 11 bullets. Their velocity is overwritten only
        // after the random one is drawn, so bullets use up as many draws here as other bodies.
        def.bullet = i % 97 == 0;
        // At 60 steps a second this is 2.5 units per step, several times the size of the bodies,
        // so the time of impact code has work to do.
        if (def.bullet)
            def.linearVelocity.Set(0.0f, -150.0f);
        // Bodies 7, 257, 507 and 757 become kinematic; none of them is a bullet.
        rb2BodyType type = i % 250 == 7 ? rb2_kinematicBody : rb2_dynamicBody;
        // The start height climbs by 0.08 per body, from about 3 to about 83, so the bodies rain
        // down over time instead of starting in one layer.
        rb2Vec2 position(random.Range(-38.0f, 38.0f), 3.0f + static_cast<float>(i) * 0.08f + random.Range(0.0f, 0.5f));
        // Braces evaluate their values from left to right, so these three draws have a fixed
        // order.
        FixtureSettings settings{random.Range(0.5f, 3.0f), random.Range(0.1f, 0.9f), random.Range(0.0f, 0.4f)};
        switch (i % 3)
        {
        case 0: AddBody(world, type, position, Circle(random.Range(0.2f, 0.5f)), settings, def); break;
        case 1: AddBody(world, type, position, Box(random.Range(0.2f, 0.5f), random.Range(0.2f, 0.5f)), settings, def); break;
        default: AddBody(world, type, position, capsule, settings, def); break;
        }
    }
}

// Above the pile: chains of revolute links (limited and motored ones among
// them) hanging from static anchors, weights on ropes and distance springs,
// a car of a box on two wheel joints with springs and a motor, and one of
// each other kind: a limited motored slider geared to a hinged wheel, a
// pulley, a welded pair, a friction puck, a motor-driven and a mouse-dragged
// body.
void Rb2StepHashAddJoints(rb2World* world)
{
    for (int chain = 0; chain < 4; ++chain)
    {
        // The four chains start at x = -30, -10, 10 and 30.
        rb2Vec2 top(-30.0f + 20.0f * static_cast<float>(chain), 60.0f);
        rb2Body* previous = AddBody(world, rb2_staticBody, top, Box(0.2f, 0.2f), FixtureSettings{0.0f});
        for (int link = 0; link < 12; ++link)
        {
            // Links are laid out level, centred 0.5, 1.5 and so on up to 11.5 to the right of the
            // anchor, so the chain swings down once stepping starts.
            rb2Vec2 center = top + rb2Vec2(0.5f + static_cast<float>(link), 0.0f);
            rb2Body* body = AddBody(world, rb2_dynamicBody, center, Box(0.5f, 0.1f), FixtureSettings{1.0f, 0.3f});
            rb2RevoluteJointDef jd;
            jd.bodyA = previous;
            jd.bodyB = body;
            // Both anchors name the link's left end. For link 0 that is the static body's centre,
            // local (0, 0); for link 1 it is top + (1, 0), which is (0.5, 0) on link 0, its right
            // end.
            jd.localAnchorA = previous->GetLocalPoint(center - rb2Vec2(0.5f, 0.0f));
            jd.localAnchorB.Set(-0.5f, 0.0f);
            // Links 1, 4, 7 and 10 get limits and links 2, 6 and 10 get motors, so link 10 covers
            // both at once.
            jd.enableLimit = link % 3 == 1;
            jd.lowerAngle = -0.4f;
            jd.upperAngle = 0.4f;
            jd.enableMotor = link % 4 == 2;
            jd.motorSpeed = 1.0f;
            jd.maxMotorTorque = 5.0f;
            world->CreateJoint(&jd);
            previous = body;
        }
        rb2RopeJointDef rope;
        rope.bodyA = previous;
        // The last link's right end is at top + (12, 0), about 2.24 from this weight, so the rope
        // of length 3 starts slack and tightens during the run.
        rope.bodyB = AddBody(world, rb2_dynamicBody, top + rb2Vec2(13.0f, -2.0f), Circle(0.4f), FixtureSettings{2.0f});
        rope.localAnchorA.Set(0.5f, 0.0f);
        rope.localAnchorB.SetZero();
        rope.maxLength = 3.0f;
        world->CreateJoint(&rope);

        rb2DistanceJointDef spring;
        // New bodies go to the head of the list, so the head is the rope's weight and the next one
        // is the chain's last link. This must be read before the spring's own body is added, and
        // creating another body in between would pick a different one.
        spring.bodyA = world->GetBodyList()->GetNext();
        spring.bodyB = AddBody(world, rb2_dynamicBody, top + rb2Vec2(5.0f, 3.0f), Circle(0.3f));
        spring.localAnchorA.SetZero();
        spring.localAnchorB.SetZero();
        spring.length = 2.0f;
        // Chains 0 and 2 use a 2 Hz spring and chains 1 and 3 a frequency of zero, so both
        // settings feed the hash.
        spring.frequencyHz = chain % 2 == 0 ? 2.0f : 0.0f;
        spring.dampingRatio = 0.3f;
        world->CreateJoint(&spring);
    }

    rb2Body* chassis = AddBody(world, rb2_dynamicBody, rb2Vec2(0.0f, 70.0f), Box(1.5f, 0.3f));
    for (float side : {-1.0f, 1.0f})
    {
        rb2Body* wheel = AddBody(world, rb2_dynamicBody, rb2Vec2(side, 69.4f), Circle(0.4f), FixtureSettings{1.0f, 0.9f});
        rb2WheelJointDef jd;
        // The wheel's own position serves as the anchor, so the wheel has to be created first.
        jd.Initialize(chassis, wheel, wheel->GetPosition(), rb2Vec2(0.0f, 1.0f));
        // Only the left wheel is driven; the right one rolls freely.
        jd.enableMotor = side < 0.0f;
        jd.motorSpeed = -10.0f;
        jd.maxMotorTorque = 20.0f;
        jd.frequencyHz = 4.0f;
        jd.dampingRatio = 0.7f;
        world->CreateJoint(&jd);
    }

    // Shared static body for the joints below. Their anchors on it are relative to (0, 90), so
    // (-10, -5) is the slider's centre at (-10, 85).
    rb2Body* ground = AddBody(world, rb2_staticBody, rb2Vec2(0.0f, 90.0f), Box(0.2f, 0.2f), FixtureSettings{0.0f});
    rb2Body* slider = AddBody(world, rb2_dynamicBody, rb2Vec2(-10.0f, 85.0f), Box(0.5f, 0.5f));
    rb2PrismaticJointDef prismatic;
    prismatic.bodyA = ground;
    prismatic.bodyB = slider;
    prismatic.localAnchorA.Set(-10.0f, -5.0f);
    prismatic.localAxisA.Set(1.0f, 1.0f);
    prismatic.enableLimit = true;
    prismatic.lowerTranslation = -2.0f;
    prismatic.upperTranslation = 3.0f;
    prismatic.enableMotor = true;
    prismatic.motorSpeed = 1.0f;
    prismatic.maxMotorForce = 50.0f;
    rb2Joint* slide = world->CreateJoint(&prismatic);
    rb2Body* gearWheel = AddBody(world, rb2_dynamicBody, rb2Vec2(-14.0f, 85.0f), Circle(1.0f));
    rb2RevoluteJointDef axle;
    axle.bodyA = ground;
    axle.bodyB = gearWheel;
    axle.localAnchorA.Set(-14.0f, -5.0f);
    rb2Joint* hinge = world->CreateJoint(&axle);
    // The gear couples two existing joints, so the slider and the hinge have to be created before
    // it. Its bodies are the moving ones: bodyB of the hinge, then bodyB of the slider.
    rb2GearJointDef gear;
    gear.bodyA = gearWheel;
    gear.bodyB = slider;
    gear.joint1 = hinge;
    gear.joint2 = slide;
    gear.ratio = 0.5f;
    world->CreateJoint(&gear);

    rb2PulleyJointDef pulley;
    pulley.bodyA = AddBody(world, rb2_dynamicBody, rb2Vec2(6.0f, 84.0f), Box(0.4f, 0.4f));
    pulley.bodyB = AddBody(world, rb2_dynamicBody, rb2Vec2(9.0f, 86.0f), Box(0.4f, 0.4f), FixtureSettings{2.0f});
    pulley.groundAnchorA.Set(6.0f, 90.0f);
    pulley.groundAnchorB.Set(9.0f, 90.0f);
    // The lengths equal the drops from the ground anchors to the body centres: 90 - 84 = 6 and 90
    // - 86 = 4.
    pulley.lengthA = 6.0f;
    pulley.lengthB = 4.0f;
    pulley.ratio = 1.2f;
    world->CreateJoint(&pulley);

    rb2WeldJointDef weld;
    weld.bodyA = AddBody(world, rb2_dynamicBody, rb2Vec2(15.0f, 85.0f), Box(1.0f, 0.2f));
    weld.bodyB = AddBody(world, rb2_dynamicBody, rb2Vec2(16.2f, 85.0f), Box(0.2f, 0.6f));
    // Both anchors meet at x = 16, since 15 + 1 = 16.2 - 0.2, so the weld starts without a
    // position error.
    weld.localAnchorA.Set(1.0f, 0.0f);
    weld.localAnchorB.Set(-0.2f, 0.0f);
    weld.frequencyHz = 3.0f;
    weld.dampingRatio = 0.5f;
    world->CreateJoint(&weld);

    rb2FrictionJointDef friction;
    friction.bodyA = ground;
    friction.bodyB = AddBody(world, rb2_dynamicBody, rb2Vec2(20.0f, 85.0f), Circle(0.5f));
    friction.maxForce = 2.0f;
    friction.maxTorque = 1.0f;
    world->CreateJoint(&friction);

    rb2MotorJointDef motor;
    motor.bodyA = ground;
    motor.bodyB = AddBody(world, rb2_dynamicBody, rb2Vec2(24.0f, 85.0f), Box(0.5f, 0.3f));
    // Measured from the ground body, the target is (26, 87), while the body starts at (24, 85), so
    // the motor has to move it as well as turn it.
    motor.linearOffset.Set(26.0f, -3.0f);
    motor.angularOffset = 1.0f;
    motor.maxForce = 30.0f;
    motor.maxTorque = 10.0f;
    motor.correctionFactor = 0.3f;
    world->CreateJoint(&motor);

    rb2MouseJointDef mouse;
    mouse.bodyA = ground;
    mouse.bodyB = AddBody(world, rb2_dynamicBody, rb2Vec2(-20.0f, 85.0f), Box(0.5f, 0.5f));
    mouse.target.Set(-22.0f, 88.0f);
    // The grab point is off centre, so the pull also turns the body.
    mouse.localAnchorB.Set(0.3f, 0.3f);
    mouse.maxForce = 100.0f;
    mouse.frequencyHz = 4.0f;
    mouse.dampingRatio = 0.7f;
    world->CreateJoint(&mouse);
}

// Unrelated worlds that leave the allocator in another state.
void Rb2StepHashDisturb()
{
    for (int round = 0; round < 3; ++round)
    {
        // Each world is destroyed at the end of its round, after 50, 80 and then 110 bodies, so
        // the next run is likely to get its memory at other addresses.
        auto other = MakeWorld();
        for (int i = 0; i < 50 + round * 30; ++i)
            AddBody(other.get(), rb2_dynamicBody, rb2Vec2(static_cast<float>(i % 7), static_cast<float>(i / 7)), Circle(0.4f));
        other->Step(1.0f / 60.0f, 8, 3);
    }
}

// Writes nine floats and returns the position after them. Copying the fields one by one keeps any
// padding in the struct out of the hash.
float* Rb2StepHashPush(float* at, const rb2Sweep& s)
{
    const float values[] = {s.localCenter.x, s.localCenter.y, s.c0.x, s.c0.y, s.c.x, s.c.y, s.a0, s.a, s.alpha0};
    return std::copy(values, values + 9, at);
}

// Every body's sweep and velocities and every contact's impulses, hashed
// after each step.
uint32_t Rb2StepHashRun(int steps, bool withJoints = false)
{
    auto world = MakeWorld(rb2Vec2(0.0f, -10.0f));
    Rb2StepHashBuildScene(world.get());
    if (withJoints)
        Rb2StepHashAddJoints(world.get());
    uint32_t hash = 0;
    // Sized for the step before it is written (every contact has at most two
    // points), so that the bookkeeping is plain stores.
    std::vector<float> out;
    for (int step = 0; step < steps; ++step)
    {
        world->Step(1.0f / 60.0f, 8, 3);
        // Twelve per body are nine sweep values plus three velocities; three per joint are the
        // force and the torque. The scene without joints has 1003 bodies, which take 12036 floats.
        // A value added to the loops below must be added here too, as the writes are not bounds
        // checked.
        const size_t most = static_cast<size_t>(world->GetBodyCount()) * 12 +
                            static_cast<size_t>(world->GetJointCount()) * 3 +
                            static_cast<size_t>(world->GetContactCount()) * 2 * rb2_maxManifoldPoints;
        if (out.size() < most)
            out.resize(most);
        // Taken after the resize, which may move the buffer.
        float* at = out.data();
        // The lists are hashed in their own order, so a changed order alters the result even when
        // the values are the same.
        for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
        {
            at = Rb2StepHashPush(at, b->GetSweep());
            *at++ = b->GetLinearVelocity().x;
            *at++ = b->GetLinearVelocity().y;
            *at++ = b->GetAngularVelocity();
        }
        for (rb2Joint* j = world->GetJointList(); j != nullptr; j = j->GetNext())
        {
            // 60 is the inverse of the 1/60 time step, which turns the step's impulses into
            // forces.
            rb2Vec2 force = j->GetReactionForce(60.0f);
            *at++ = force.x;
            *at++ = force.y;
            *at++ = j->GetReactionTorque(60.0f);
        }
        for (rb2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext())
        {
            const rb2Manifold* m = c->GetManifold();
            for (int32_t i = 0; i < m->pointCount; ++i)
            {
                *at++ = m->points[i].normalImpulse;
                *at++ = m->points[i].tangentImpulse;
            }
        }
        // The previous hash is the seed, so a difference in an early step carries into the final
        // value. The length comes from the write position, so old values left in a larger buffer
        // are not read. The raw bytes are hashed, so even 0.0 and -0.0 count as different.
        hash = ComputeXXHash32(out.data(), static_cast<size_t>(at - out.data()) * sizeof(float), hash);
    }
    return hash;
}

// Ten seconds of simulated time at 60 steps a second.
const int kRb2StepHashSteps = 600;
}

TEST(Rb2WorldDeterminismDeathTest, ASeededSceneStepsToTheSameHashInThisAndASecondProcess)
{
    // This style starts the test program anew for the child instead of only forking, so the child
    // does not inherit this process's heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[64] = "";
    // The second process runs this body again up to its own statement; the
    // runs and checks in front of it are this process's alone.
    if (!testing::internal::InDeathTestChild())
    {
        uint32_t first = Rb2StepHashRun(kRb2StepHashSteps);
        Rb2StepHashDisturb();
        uint32_t second = Rb2StepHashRun(kRb2StepHashSteps);
        // A mismatch here does not end the test, so the child process is still compared with the
        // first run.
        EXPECT_EQ(first, second);
        printf("world step hash %08x\n", first);
        // The text is used as a pattern on the child's stderr; letters, digits and spaces match
        // literally.
        snprintf(expected, sizeof(expected), "world step hash %08x", first);
    }
    // Passes only when the child exits with code 0 and its stderr contains the expected line. It
    // also steps the unrelated worlds first, so its run does not start from an untouched heap.
    EXPECT_EXIT(
        {
            Rb2StepHashDisturb();
            fprintf(stderr, "world step hash %08x\n", Rb2StepHashRun(kRb2StepHashSteps));
            fflush(stderr);
            exit(0);
        },
        testing::ExitedWithCode(0), expected);
}

TEST(Rb2WorldDeterminismDeathTest, ASeededSceneWithJointsStepsToTheSameHashInThisAndASecondProcess)
{
    const int steps = 200;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[64] = "";
    if (!testing::internal::InDeathTestChild())
    {
        uint32_t first = Rb2StepHashRun(steps, true);
        Rb2StepHashDisturb();
        uint32_t second = Rb2StepHashRun(steps, true);
        EXPECT_EQ(first, second);
        // The run without the flag lacks the added bodies and joints, so an equal hash would mean
        // that they never reached the hashed data.
        EXPECT_NE(first, Rb2StepHashRun(steps)) << "the joints take part";
        snprintf(expected, sizeof(expected), "jointed world step hash %08x", first);
    }
    EXPECT_EXIT(
        {
            Rb2StepHashDisturb();
            fprintf(stderr, "jointed world step hash %08x\n", Rb2StepHashRun(steps, true));
            fflush(stderr);
            exit(0);
        },
        testing::ExitedWithCode(0), expected);
}
