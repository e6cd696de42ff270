// The joint kinds by hand-worked values and by their physical behaviour over
// time at 50 Hz with 8 velocity and 3 position iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

using namespace rb2TestKit;

namespace
{
// Its inverse, 50, is what the reaction getters are given to turn the impulse of a step into a
// force.
const float kRb2JointDt = 1.0f / 50.0f;

// Full world steps, so gravity, contacts, islands and sleeping take part, unlike the hand-driven
// operations further down.
void Rb2JointSteps(rb2World* world, int steps)
{
    for (int i = 0; i < steps; ++i)
        world->Step(kRb2JointDt, 8, 3);
}

}

// Drives the solver operations of one joint by hand.
struct rb2JointTestAccess
{
    // The three operations are protected in rb2Joint, which names this struct as a friend. They
    // are virtual, so each call reaches the kind's own code.
    static void Init(rb2Joint* j, const rb2SolverData& d) { j->InitVelocityConstraints(d); }
    static void Velocity(rb2Joint* j, const rb2SolverData& d) { j->SolveVelocityConstraints(d); }
    static bool Position(rb2Joint* j, const rb2SolverData& d) { return j->SolvePositionConstraints(d); }
};

namespace
{
typedef rb2JointTestAccess Rb2JointProbe;

// The two bodies of a joint as a two-body island at their current state.
struct Rb2JointIsland
{
    // Slot 0 is body A and slot 1 is body B, matching the island indices set here. The solver
    // operations change these arrays and not the bodies, so a test can read the result directly
    // and start again from an unchanged world. The data points into this very object, so a copy
    // would still refer to the arrays of the original.
    explicit Rb2JointIsland(rb2Joint* joint, bool warmStarting = true)
    {
        rb2Body* bodies[2] = {joint->GetBodyA(), joint->GetBodyB()};
        for (int i = 0; i < 2; ++i)
        {
            bodies[i]->m_islandIndex = i;
            positions[i] = {bodies[i]->GetWorldCenter(), bodies[i]->GetAngle()};
            velocities[i] = {bodies[i]->GetLinearVelocity(), bodies[i]->GetAngularVelocity()};
        }
        // Filled by position: the step 0.02, its inverse 50, a 1, then 8 velocity and 3 position
        // iterations and the warm starting flag.
        data.step = {kRb2JointDt, 1.0f / kRb2JointDt, 1.0f, 8, 3, warmStarting};
        data.positions = positions;
        data.velocities = velocities;
    }
    rb2Position positions[2];
    rb2Velocity velocities[2];
    rb2SolverData data;
};

// A square body with sides of twice halfSize. Type and position are passed separately, so def is
// for the remaining settings, such as an angle, a spin or fixed rotation.
rb2Body* Rb2JointBody(rb2World* world, rb2BodyType type, rb2Vec2 position, float halfSize = 0.25f, rb2BodyDef def = rb2BodyDef())
{
    return AddBody(world, type, position, Box(halfSize, halfSize), FixtureSettings{1.0f}, def);
}

// Converting one world point into both local frames makes the anchors coincide at the start, so
// the joint begins without a position error. The reference angle is not derived from the bodies;
// it stays as given in def.
rb2RevoluteJoint* Rb2JointHinge(rb2World* world, rb2Body* a, rb2Body* b, rb2Vec2 worldAnchor, rb2RevoluteJointDef def = {})
{
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(worldAnchor);
    def.localAnchorB = b->GetLocalPoint(worldAnchor);
    return static_cast<rb2RevoluteJoint*>(world->CreateJoint(&def));
}

// Potential energy m g y plus the linear and the rotational kinetic energy of the dynamic bodies.
// Height counts from y = 0 and just the vertical part of gravity is used, so the values are good
// for comparing states of one world and not as absolute amounts.
float Rb2JointEnergy(rb2World* world)
{
    float e = 0.0f;
    const float g = -world->GetGravity().y;
    for (rb2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext())
    {
        if (b->GetType() != rb2_dynamicBody)
            continue;
        e += b->GetMass() * g * b->GetWorldCenter().y + 0.5f * b->GetMass() * b->GetLinearVelocity().LengthSquared() +
             0.5f * b->GetInertia() * b->GetAngularVelocity() * b->GetAngularVelocity();
    }
    return e;
}
}

// Covers the registry through the world: each kind that can stand alone is created from its
// definition, while gears with unsuitable joints and types outside the range give null and leave
// the joint count alone.
TEST(Rb2JointTest, CreateBuildsTheRegisteredKindsAndNothingOutsideTheTypes)
{
    auto world = MakeWorld();
    rb2Body* a = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(1.0f, 0.0f));
    rb2RevoluteJointDef revolute;
    rb2DistanceJointDef distance;
    rb2RopeJointDef rope;
    rb2WheelJointDef wheel;
    rb2PrismaticJointDef prismatic;
    rb2PulleyJointDef pulley;
    rb2MouseJointDef mouse;
    rb2WeldJointDef weld;
    rb2FrictionJointDef friction;
    rb2MotorJointDef motor;
    // Ten kinds. The gear is missing because it needs two existing joints and is tried separately
    // below.
    rb2JointDef* defs[] = {&revolute, &prismatic, &distance, &pulley, &mouse, &wheel, &weld, &friction, &rope, &motor};
    for (rb2JointDef* def : defs)
    {
        def->bodyA = a;
        def->bodyB = b;
        rb2Joint* joint = world->CreateJoint(def);
        ASSERT_NE(joint, nullptr) << def->type;
        EXPECT_EQ(joint->GetType(), def->type);
        EXPECT_EQ(joint->GetBodyA(), a);
        // A new joint goes to the front of the body's list, so the head is the one just created.
        EXPECT_EQ(b->GetJointList()->joint, joint);
    }
    rb2GearJointDef gear;
    gear.bodyA = a;
    gear.bodyB = b;
    gear.joint1 = world->GetJointList();  // the motor joint: not gearable
    gear.joint2 = world->GetJointList();
    // A gear accepts hinges and sliders; a motor joint has no coordinate for it to couple.
    EXPECT_EQ(world->CreateJoint(&gear), nullptr);
    gear.joint1 = nullptr;
    EXPECT_EQ(world->CreateJoint(&gear), nullptr);
    // Hinges of another world.
    auto other = MakeWorld();
    rb2RevoluteJointDef foreign;
    foreign.bodyA = Rb2JointBody(other.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    foreign.bodyB = Rb2JointBody(other.get(), rb2_dynamicBody, rb2Vec2(1.0f, 0.0f));
    // Both hinges are of a kind a gear accepts, so the refusal can come only from their belonging
    // to another world.
    gear.joint1 = other->CreateJoint(&foreign);
    gear.joint2 = other->CreateJoint(&foreign);
    EXPECT_EQ(world->CreateJoint(&gear), nullptr);
    // The ten joints of the loop; the three refused gears have added nothing.
    EXPECT_EQ(world->GetJointCount(), 10);
    // The rope's default anchors are not zero: they lie one unit to the left and to the right. The
    // rope tests below therefore set their anchors explicitly.
    EXPECT_EQ(rope.localAnchorA, rb2Vec2(-1.0f, 0.0f));
    EXPECT_EQ(rope.localAnchorB, rb2Vec2(1.0f, 0.0f));

    // Valid types run from 1 to 11, so 0 and 12 are the nearest values outside on either side, and
    // -1 and 1000 would index far outside the table.
    for (int type : {0, 12, -1, 1000})
    {
        rb2JointDef bad;
        bad.type = static_cast<rb2JointType>(type);
        bad.bodyA = a;
        bad.bodyB = b;
        EXPECT_EQ(world->CreateJoint(&bad), nullptr) << type;
    }
    // Destroying the head moves the list on, so the loop ends once the list is empty. The body's
    // own list must be empty then as well.
    while (world->GetJointList() != nullptr)
        world->DestroyJoint(world->GetJointList());
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_EQ(b->GetJointList(), nullptr);
}

TEST(Rb2JointTest, RevoluteLimitStatesFollowTheGapBetweenTheLimits)
{
    struct Case
    {
        float lowerDeg, upperDeg, angleDeg;
        rb2LimitState expected;
    };
    const Case cases[] = {
        {0.0f, 3.9f, 2.0f, e_equalLimits},   {-2.0f, 2.0f, 30.0f, e_equalLimits}, {-5.0f, 5.0f, 0.0f, e_inactiveLimit},
        {-5.0f, 5.0f, -5.0f, e_atLowerLimit}, {-5.0f, 5.0f, 8.0f, e_atUpperLimit},
    };
    for (const Case& c : cases)
    {
        auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
        rb2Body* a = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
        rb2BodyDef def;
        // The angle and the limits are converted by the same multiplication, so the case at -5
        // degrees lands exactly on the lower limit and shows that the limit itself counts as
        // reached.
        def.angle = c.angleDeg * rb2_degreesToRadians;
        rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), 0.25f, def);
        rb2RevoluteJointDef jd;
        jd.enableLimit = true;
        jd.lowerAngle = c.lowerDeg * rb2_degreesToRadians;
        jd.upperAngle = c.upperDeg * rb2_degreesToRadians;
        rb2RevoluteJoint* joint = Rb2JointHinge(world.get(), a, b, rb2Vec2(0.0f, 0.0f), jd);
        Rb2JointIsland island(joint);
        // The initialisation alone sets the limit state, so no step is run; a step could move the
        // body away from the angle under test.
        Rb2JointProbe::Init(joint, island.data);
        EXPECT_EQ(joint->GetLimitState(), c.expected) << c.lowerDeg << ".." << c.upperDeg << " at " << c.angleDeg;
    }
}

// Limits that are both zero must act as a lock and not as a missing limit. The arm starts at the
// reference angle of 0.3, so its joint angle is 0, but it has a spin of 4 rad/s and its weight
// pulls beside the pivot; the lock has to stop both.
TEST(Rb2JointTest, RevoluteWithBothLimitsZeroHoldsTheReferenceAngle)
{
    auto world = MakeWorld();
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2BodyDef def;
    def.angle = 0.3f;
    def.angularVelocity = 4.0f;
    rb2Body* arm = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(1.0f, 0.0f), Box(1.0f, 0.1f), FixtureSettings{1.0f}, def);
    rb2RevoluteJointDef jd;
    jd.referenceAngle = 0.3f;
    jd.enableLimit = true;
    rb2RevoluteJoint* joint = Rb2JointHinge(world.get(), ground, arm, rb2Vec2(0.0f, 0.0f), jd);
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        // The first five steps are left out while the initial spin is taken up; the worst
        // deviation of the other 95 is kept, so a brief slip counts as much as a lasting one.
        if (i >= 5)
            worst = std::max(worst, std::fabs(arm->GetAngle() - 0.3f));
    }
    EXPECT_EQ(joint->GetLimitState(), e_equalLimits);
    EXPECT_LT(worst, rb2_angularSlop);
    EXPECT_LT((joint->GetAnchorA() - joint->GetAnchorB()).Length(), rb2_linearSlop);
}

// Two bodies that cannot rotate have no inverse inertia, so the angular part of the hinge has
// nothing to act on. Motor and limit are switched on with strong values to show that they are
// ignored, with no division by a zero angular mass.
TEST(Rb2JointTest, RevoluteBetweenFixedRotationBodiesSolvesThePointOnly)
{
    auto world = MakeWorld();
    rb2BodyDef fixed;
    fixed.fixedRotation = true;
    rb2Body* a = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), 0.25f, fixed);
    rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(1.0f, 0.0f), 0.25f, fixed);
    a->SetLinearVelocity(rb2Vec2(0.0f, 2.0f));
    rb2RevoluteJointDef jd;
    jd.enableMotor = true;
    jd.motorSpeed = 5.0f;
    jd.maxMotorTorque = 1000.0f;
    // The joint angle is 0 and so lies below the range 0.5..1.0; with rotating bodies this would
    // report the lower limit instead of an inactive one.
    jd.enableLimit = true;
    jd.lowerAngle = 0.5f;
    jd.upperAngle = 1.0f;
    rb2RevoluteJoint* joint = Rb2JointHinge(world.get(), a, b, rb2Vec2(0.5f, 0.0f), jd);
    Rb2JointSteps(world.get(), 25);
    EXPECT_EQ(a->GetAngle(), 0.0f);
    EXPECT_EQ(b->GetAngle(), 0.0f);
    EXPECT_EQ(joint->GetLimitState(), e_inactiveLimit);
    EXPECT_EQ(joint->GetMotorTorque(1.0f / kRb2JointDt), 0.0f);
    EXPECT_LT((joint->GetAnchorA() - joint->GetAnchorB()).Length(), rb2_linearSlop);
    // Only A was given a speed. The equal bodies share it, 2 becoming 1 each, and half a second of
    // gravity then takes 5 away from both.
    EXPECT_NEAR(a->GetLinearVelocity().y, b->GetLinearVelocity().y, 1e-3f) << "the pair moves as one";
}

// Calling a setter each frame with the same value must not keep bodies awake. The limit setters
// compare with the stored values first; the motor speed setter does not.
TEST(Rb2JointTest, RevoluteLimitSettersWithUnchangedValuesWakeNothing)
{
    auto world = MakeWorld();
    rb2Body* a = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(1.0f, 0.0f));
    rb2RevoluteJointDef jd;
    jd.enableLimit = true;
    jd.lowerAngle = -0.5f;
    jd.upperAngle = 0.5f;
    rb2RevoluteJoint* joint = Rb2JointHinge(world.get(), a, b, rb2Vec2(0.5f, 0.0f), jd);
    // Run before each check, because a setter that wakes the bodies would otherwise make the next
    // check pass by itself.
    auto sleep = [&] {
        a->SetAwake(false);
        b->SetAwake(false);
    };

    sleep();
    joint->EnableLimit(true);
    joint->SetLimits(-0.5f, 0.5f);
    EXPECT_FALSE(a->IsAwake());
    EXPECT_FALSE(b->IsAwake());

    // One changed limit is enough: the lower one keeps its value here.
    joint->SetLimits(-0.5f, 0.6f);
    EXPECT_TRUE(a->IsAwake() && b->IsAwake());
    EXPECT_EQ(joint->GetUpperLimit(), 0.6f);
    sleep();
    joint->EnableLimit(false);
    EXPECT_TRUE(a->IsAwake() && b->IsAwake());
    EXPECT_FALSE(joint->IsLimitEnabled());
    sleep();
    joint->SetMotorSpeed(joint->GetMotorSpeed());
    EXPECT_TRUE(a->IsAwake() && b->IsAwake()) << "the motor setters always wake";
}

// The direction of a rope is the difference of its anchors divided by its length, which means
// nothing when they nearly coincide. At a distance of 0.002 with a maximum length of 0 the rope is
// formally too long, yet it must not pull in a direction made of rounding errors.
TEST(Rb2JointTest, ARopeWithCoincidingAnchorsAppliesNothing)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.002f, 0.0f));
    b->SetLinearVelocity(rb2Vec2(-3.0f, 1.0f));
    rb2RopeJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.localAnchorA.SetZero();
    jd.localAnchorB.SetZero();
    jd.maxLength = 0.0f;
    rb2Joint* rope = world->CreateJoint(&jd);
    Rb2JointIsland island(rope);
    Rb2JointProbe::Init(rope, island.data);
    Rb2JointProbe::Velocity(rope, island.data);
    // Exact comparisons on purpose: the joint has to leave the values alone, not change them by a
    // small amount. The speed of -3 in x would otherwise be the first thing it acts on.
    EXPECT_EQ(island.velocities[1].v, rb2Vec2(-3.0f, 1.0f));
    EXPECT_EQ(island.velocities[1].w, 0.0f);
    // Success is reported although the distance is above the maximum, so a rope in this state does
    // not hold up the position iterations.
    EXPECT_TRUE(Rb2JointProbe::Position(rope, island.data));
    EXPECT_EQ(island.positions[1].c, rb2Vec2(0.002f, 0.0f));
    EXPECT_EQ(rope->GetReactionForce(50.0f), rb2Vec2(0.0f, 0.0f));
}

// Follows the rope through both of its states: slack, where it must exert no force at all, and
// taut, where it must carry the whole weight.
TEST(Rb2JointTest, RopeOnlyPullsAndStopsTheBodyAtItsLength)
{
    auto world = MakeWorld();
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* bob = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, -1.0f));
    rb2RopeJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = bob;
    jd.localAnchorA.SetZero();
    jd.localAnchorB.SetZero();
    jd.maxLength = 3.0f;
    jd.collideConnected = false;
    rb2RopeJoint* rope = static_cast<rb2RopeJoint*>(world->CreateJoint(&jd));
    Rb2JointSteps(world.get(), 10);
    // Ten steps are 0.2 s, so free fall covers 0.5 * 10 * 0.04 = 0.2. The step integration gives
    // 10 * 0.0004 * 55 = 0.22, which is well within the tolerance of 0.05.
    EXPECT_NEAR(bob->GetPosition().y, -1.0f - 0.5f * 10.0f * 0.2f * 0.2f, 0.05f) << "slack: the bob falls freely";
    EXPECT_EQ(rope->GetReactionForce(50.0f), rb2Vec2(0.0f, 0.0f));
    // The rope is taut after about 0.63 s of falling 2 units. These further 2 s leave time for the
    // jerk to settle before position and force are read.
    Rb2JointSteps(world.get(), 100);
    EXPECT_NEAR(bob->GetPosition().y, -3.0f, 0.01f);
    rb2Vec2 force = rope->GetReactionForce(50.0f);
    // The force on the bob points upwards and equals its weight to within 5 percent.
    EXPECT_NEAR(force.y, bob->GetMass() * 10.0f, 0.05f * bob->GetMass() * 10.0f);
}

// A spring is meant to be away from its rest length, so the position pass must neither move the
// body nor report a failure, which would use up the island's iterations in vain. The stretch of 2
// here is far beyond the tolerance of a rigid joint.
TEST(Rb2JointTest, ASpringDistanceJointAlwaysReportsSuccessAndARigidOneCorrects)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 0.0f));
    rb2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.length = 1.0f;
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.5f;
    rb2Joint* spring = world->CreateJoint(&jd);
    Rb2JointIsland soft(spring);
    Rb2JointProbe::Init(spring, soft.data);
    EXPECT_TRUE(Rb2JointProbe::Position(spring, soft.data));
    EXPECT_EQ(soft.positions[1].c, rb2Vec2(3.0f, 0.0f)) << "a spring corrects no position";
    // The spring worked on the arrays of its own island, so B is still at x = 3 when the rigid
    // joint is created.
    world->DestroyJoint(spring);

    // Rigid: the anchors 3 apart, rest length 2.9: one position pass with
    // the unit effective mass 1/mB moves B by the whole error 0.1, which is
    // within the largest correction. (With C taken from the normalised
    // direction the error would be 1 - 2.9.)
    jd.length = 2.9f;
    jd.frequencyHz = 0.0f;
    rb2Joint* rigid = world->CreateJoint(&jd);
    Rb2JointIsland hard(rigid, false);
    Rb2JointProbe::Init(rigid, hard.data);
    // The result tells the error found on entry and not the one left behind: the first pass
    // removes 0.1 and still returns false, and the second finds nothing and returns true.
    EXPECT_FALSE(Rb2JointProbe::Position(rigid, hard.data));
    EXPECT_NEAR(hard.positions[1].c.x, 2.9f, 1e-5f);
    EXPECT_TRUE(Rb2JointProbe::Position(rigid, hard.data));
}

// The axis is the free direction. Across it the starting speed of 4 has to vanish; along it the
// body must fall as if there were no joint, which shows that no spring acts with the frequency
// left at its default; and its spin must not be slowed.
TEST(Rb2JointTest, AWheelOnAVerticalAxisHoldsXAndLeavesYAndRotationFree)
{
    auto world = MakeWorld();
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, -5.0f));
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(2.0f, 3.0f), Circle(0.5f));
    body->SetLinearVelocity(rb2Vec2(4.0f, 1.0f));
    body->SetAngularVelocity(2.0f);
    rb2WheelJointDef jd;
    jd.dampingRatio = 0.7f;
    jd.collideConnected = true;
    jd.Initialize(ground, body, body->GetWorldCenter(), rb2Vec2(0.0f, 1.0f));
    // Initialize turns the world anchor (2, 3) into A's frame: A stands at (0, -5), so the local
    // anchor is (2, 3 + 5). B's own centre is the anchor, hence zero there.
    EXPECT_EQ(jd.localAnchorA, rb2Vec2(2.0f, 8.0f));
    EXPECT_EQ(jd.localAnchorB, rb2Vec2(0.0f, 0.0f));
    EXPECT_EQ(jd.localAxisA, rb2Vec2(0.0f, 1.0f));
    EXPECT_EQ(jd.dampingRatio, 0.7f) << "Initialize leaves the other fields";
    world->CreateJoint(&jd);

    Rb2JointSteps(world.get(), 25);
    EXPECT_NEAR(body->GetPosition().x, 2.0f, rb2_linearSlop);
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 1e-4f);
    // Half a second of free fall from vy = 1: y = 3 + 0.5 - 1.25, up to the
    // semi-implicit integration's one step of gravity.
    EXPECT_NEAR(body->GetPosition().y, 2.25f, 0.11f);
    // A spin of 2 rad/s for 25 steps of 0.02 s turns the wheel by 1 rad, the angle checked next.
    EXPECT_NEAR(body->GetAngularVelocity(), 2.0f, 1e-5f);
    EXPECT_NEAR(body->GetAngle(), 1.0f, 1e-4f);
}

// A 5 m pendulum released 15 degrees from the vertical. (The velocity pass
// takes away about (w dt)^2 of the kinetic energy per step, where w is the
// swing's angular speed, so the loss grows with the square of the swing.)
TEST(Rb2JointTest, ARevolutePendulumKeepsItsEnergy)
{
    auto world = MakeWorld();
    const rb2Vec2 pivotPoint(0.0f, 10.0f);
    const float length = 5.0f;
    const float swing = 15.0f * rb2_degreesToRadians;
    rb2Body* pivot = Rb2JointBody(world.get(), rb2_staticBody, pivotPoint);
    // The sine and the negative cosine measure the swing from straight down, so an angle of 0
    // would put the bob right below the pivot.
    rb2Body* bob = AddBody(world.get(), rb2_dynamicBody,
                           pivotPoint + length * rb2Vec2(std::sin(swing), -std::cos(swing)), Circle(0.25f));
    Rb2JointHinge(world.get(), pivot, bob, pivotPoint);
    // The swing's energy: its height above the lowest point times m g. The
    // step's integration makes it wobble within a swing; its drift is the
    // change of its mean over a whole period (2 pi sqrt(L / g), 222 steps)
    // between the first and the last period of 10 s.
    const float lowest = bob->GetMass() * 10.0f * (pivotPoint.y - length);
    // The bob starts 5 * (1 - cos 15 degrees), about 0.17, above its lowest point. Taking away the
    // energy at that point matters: otherwise 2 percent would be measured against a far larger
    // amount and the test would notice little.
    const float start = Rb2JointEnergy(world.get()) - lowest;
    const int period = 222;
    const int steps = 500;
    double first = 0.0;
    double last = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        float e = Rb2JointEnergy(world.get()) - lowest;
        // The first window covers steps 0 to 221 and the last one steps 278 to 499, so the two do
        // not overlap. Each spans a full period, which averages out the wobble within a swing.
        first += i < period ? e : 0.0f;
        last += i >= steps - period ? e : 0.0f;
    }
    first /= period;
    last /= period;
    EXPECT_NEAR(first, start, 0.02 * start);
    // Two separate bounds: the energy may not grow at all, while a small loss is accepted.
    EXPECT_LE(last, first) << "no energy gained";
    EXPECT_GT(last, 0.98 * first) << "less than 2 % lost over 10 s";
}

// The bob starts level with the pivot and moves upwards at 5, at right angles to the rod, so it
// swings through a wide arc and the direction of the force keeps changing.
TEST(Rb2JointTest, ARigidDistanceJointKeepsItsLength)
{
    auto world = MakeWorld();
    rb2Body* pivot = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 10.0f));
    rb2Body* bob = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 10.0f));
    bob->SetLinearVelocity(rb2Vec2(0.0f, 5.0f));
    rb2DistanceJointDef jd;
    jd.bodyA = pivot;
    jd.bodyB = bob;
    jd.localAnchorA.SetZero();
    jd.localAnchorB.SetZero();
    jd.length = 3.0f;
    rb2Joint* joint = world->CreateJoint(&jd);
    float worst = 0.0f;
    for (int i = 0; i < 500; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        // Measured after each of the 500 steps, so that an error in the fast part of the swing is
        // not hidden by a good value at the end.
        worst = std::max(worst, std::fabs((joint->GetAnchorB() - joint->GetAnchorA()).Length() - 3.0f));
    }
    EXPECT_LT(worst, 0.005f);
}

// Measures the spring from outside, by timing the body's passages through the rest position. The
// body starts at x = 5 with a rest length of 4, so the displacement begins at 1, and 400 steps of
// 0.02 s give about eight periods at 1 Hz.
TEST(Rb2JointTest, ASoftDistanceJointOscillatesAtItsFrequencyAndDecays)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* anchor = AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Box(2.0f, 2.0f), FixtureSettings{100.0f});
    rb2Body* light = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(5.0f, 0.0f), Circle(0.1f), FixtureSettings{0.5f});
    // Near the turning points the body is slow, and a body falling asleep would end the
    // oscillation early.
    light->SetSleepingAllowed(false);
    rb2DistanceJointDef jd;
    jd.bodyA = anchor;
    jd.bodyB = light;
    jd.localAnchorA.SetZero();
    jd.localAnchorB.SetZero();
    jd.length = 4.0f;
    jd.frequencyHz = 1.0f;
    jd.dampingRatio = 0.05f;
    world->CreateJoint(&jd);

    std::vector<float> upCrossings;
    std::vector<float> peaks;
    // Matches the starting displacement of 1, so the first step cannot be mistaken for an upward
    // crossing.
    float previous = 1.0f;
    float peak = 0.0f;
    for (int i = 1; i <= 400; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        float x = light->GetPosition().x - 4.0f;
        peak = std::max(peak, x);
        // Only passages from negative to positive count, which gives one per period. The crossing
        // lies between two steps: with -0.3 at step 49 and 0.1 at step 50 it is 0.1 / 0.4 = 0.25
        // of a step before step 50, at 49.75 * 0.02 = 0.995 s.
        if (previous < 0.0f && x >= 0.0f)
        {
            // Linear interpolation of the crossing time.
            upCrossings.push_back((static_cast<float>(i) - x / (x - previous)) * kRb2JointDt);
            // The largest displacement since the previous crossing; it is reset so that each
            // period has its own peak.
            peaks.push_back(peak);
            peak = 0.0f;
        }
        previous = x;
    }
    // An assertion and not an expectation, because the lines below read the first, the last and
    // the second element.
    ASSERT_GE(upCrossings.size(), 5u);
    // n crossings enclose n - 1 periods. The average over all of them evens out the error of a
    // single crossing time.
    float period = (upCrossings.back() - upCrossings.front()) / static_cast<float>(upCrossings.size() - 1);
    EXPECT_NEAR(period, 1.0f, 0.05f);
    // Compared with the second peak because the first belongs to the incomplete cycle after the
    // release.
    EXPECT_LT(peaks.back(), peaks[1]) << "positive damping takes energy out";
}

// With the centre straight below the pivot nothing turns the body, so the hinge has to supply the
// weight alone: upwards, without a sideways part and without a torque. The weight also serves as
// the scale for the two values that should be zero.
TEST(Rb2JointTest, TheReactionOfABodyHangingAtRestIsItsWeight)
{
    auto world = MakeWorld();
    rb2Body* pivot = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 10.0f));
    rb2Body* bob = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 8.0f), 0.5f);
    rb2RevoluteJoint* joint = Rb2JointHinge(world.get(), pivot, bob, rb2Vec2(0.0f, 10.0f));
    Rb2JointSteps(world.get(), 50);
    rb2Vec2 force = joint->GetReactionForce(1.0f / kRb2JointDt);
    float weight = bob->GetMass() * 10.0f;
    EXPECT_NEAR(force.y, weight, 0.01f * weight);
    EXPECT_NEAR(force.x, 0.0f, 0.01f * weight);
    EXPECT_NEAR(joint->GetReactionTorque(1.0f / kRb2JointDt), 0.0f, 0.01f * weight);
}

// Kinematic bodies have no inverse mass or inertia, so the effective mass of each constraint row
// is the inverse of zero. Such a joint has to apply nothing instead of producing infinities or
// NaN. The settings give the joints something to do, such as a motor, a wrong length or a distant
// target, so that a wrong impulse would show.
TEST(Rb2JointTest, JointsBetweenBodiesWithoutMassApplyNothing)
{
    auto world = MakeWorld();
    rb2Body* a = Rb2JointBody(world.get(), rb2_kinematicBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* b = Rb2JointBody(world.get(), rb2_kinematicBody, rb2Vec2(2.0f, 1.0f));
    a->SetLinearVelocity(rb2Vec2(1.0f, 0.0f));
    b->SetAngularVelocity(1.0f);
    rb2RevoluteJointDef revolute;
    revolute.enableLimit = true;
    revolute.enableMotor = true;
    revolute.maxMotorTorque = 10.0f;
    rb2DistanceJointDef distance;
    distance.length = 5.0f;
    rb2RopeJointDef rope;
    rb2WheelJointDef wheel;
    wheel.localAxisA.Set(1.0f, 0.0f);
    wheel.frequencyHz = 3.0f;
    wheel.enableMotor = true;
    rb2PrismaticJointDef prismatic;
    prismatic.localAxisA.Set(0.0f, 1.0f);
    prismatic.enableLimit = true;
    prismatic.enableMotor = true;
    rb2PulleyJointDef pulley;
    pulley.ratio = 1.0f;
    rb2WeldJointDef weld;
    // The weld appears twice, once rigid and once as a spring, in addition to the other kinds.
    rb2WeldJointDef softWeld;
    softWeld.frequencyHz = 2.0f;
    rb2FrictionJointDef friction;
    friction.maxForce = 5.0f;
    friction.maxTorque = 5.0f;
    rb2MotorJointDef motor;
    motor.maxForce = 5.0f;
    motor.correctionFactor = 0.3f;
    rb2MouseJointDef mouse;
    mouse.maxForce = 5.0f;
    mouse.target.Set(5.0f, 5.0f);
    rb2JointDef* defs[] = {&revolute, &distance, &rope,     &wheel, &prismatic, &pulley,
                           &weld,     &softWeld, &friction, &motor, &mouse};
    for (rb2JointDef* def : defs)
    {
        def->bodyA = a;
        def->bodyB = b;
        rb2Joint* joint = world->CreateJoint(def);
        ASSERT_NE(joint, nullptr) << def->type;
        // A new island for each joint takes its values from the bodies, which the operations never
        // change, so no joint sees what an earlier one did.
        Rb2JointIsland island(joint);
        Rb2JointProbe::Init(joint, island.data);
        Rb2JointProbe::Velocity(joint, island.data);
        // The result is ignored: a joint that cannot move its bodies may still report an error.
        Rb2JointProbe::Position(joint, island.data);
        EXPECT_EQ(island.velocities[0].v, rb2Vec2(1.0f, 0.0f)) << def->type;
        // The mouse joint damps B's spin by 2 % a step whatever B is.
        EXPECT_EQ(island.velocities[1].w, def->type == e_mouseJoint ? 0.98f : 1.0f) << def->type;
        EXPECT_EQ(island.positions[1].c, rb2Vec2(2.0f, 1.0f)) << def->type;
        // The accumulated impulse has to be finite as well; a NaN there might not show in
        // velocities that were left alone.
        EXPECT_TRUE(joint->GetReactionForce(50.0f).IsValid()) << def->type;
        world->DestroyJoint(joint);
    }
}

namespace
{
// Two bodies numbered 0 and 1 and a joint numbered 3, for the dumps.
struct Rb2JointDumpScene
{
    // The dump prints the island index as the number of a body. No step runs in these tests, so
    // the two numbers set here stay as they are.
    Rb2JointDumpScene()
    {
        world = MakeWorld();
        a = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
        b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(1.0f, 0.0f));
        a->m_islandIndex = 0;
        b->m_islandIndex = 1;
    }
    // Overwrites the definition's bodies and its collideConnected flag, so the opening lines are
    // the same for the kinds that use them. The joint gets the number 3 after its creation, which
    // is what the closing line prints. The text is captured from standard output, and the joint
    // stays in the world.
    std::string Dump(rb2JointDef* def)
    {
        def->bodyA = a;
        def->bodyB = b;
        def->collideConnected = true;
        rb2Joint* joint = world->CreateJoint(def);
        joint->m_index = 3;
        testing::internal::CaptureStdout();
        joint->Dump();
        return testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<rb2World> world;
    rb2Body* a;
    rb2Body* b;
};

// What follows the line with the definition's name; that line differs from kind to kind and is
// written out in each expectation.
const char kRb2JointDumpHead[] = "  jd.bodyA = bodies[0];\n"
                                 "  jd.bodyB = bodies[1];\n"
                                 "  jd.collideConnected = bool(1);\n";
const char kRb2JointDumpTail[] = "  joints[3] = m_world->CreateJoint(&jd);\n";
}

// Compares the complete text, so the order of the fields and their names are checked along with
// the values. The output is meant to be C++ that builds the joint again.
TEST(Rb2JointTest, DumpWritesTheDefinitionOfEachKind)
{
    Rb2JointDumpScene scene;
    const std::string head = kRb2JointDumpHead;
    const std::string tail = kRb2JointDumpTail;

    rb2RevoluteJointDef revolute;
    // The values used in these dumps are exact in binary, so their digits end in zeros. A float
    // 0.1 would print as 1.000000014901161e-01 instead.
    revolute.localAnchorA.Set(1.0f, 0.5f);
    revolute.localAnchorB.Set(-0.25f, 2.0f);
    revolute.referenceAngle = 0.5f;
    revolute.enableLimit = true;
    revolute.lowerAngle = -1.0f;
    revolute.upperAngle = 2.0f;
    revolute.motorSpeed = 3.0f;
    revolute.maxMotorTorque = 100.0f;
    EXPECT_EQ(scene.Dump(&revolute), "  rb2RevoluteJointDef jd;\n" + head +
                                         "  jd.localAnchorA.Set(1.000000000000000e+00f, 5.000000000000000e-01f);\n"
                                         "  jd.localAnchorB.Set(-2.500000000000000e-01f, 2.000000000000000e+00f);\n"
                                         "  jd.referenceAngle = 5.000000000000000e-01f;\n"
                                         "  jd.enableLimit = bool(1);\n"
                                         "  jd.lowerAngle = -1.000000000000000e+00f;\n"
                                         "  jd.upperAngle = 2.000000000000000e+00f;\n"
                                         "  jd.enableMotor = bool(0);\n"
                                         "  jd.motorSpeed = 3.000000000000000e+00f;\n"
                                         "  jd.maxMotorTorque = 1.000000000000000e+02f;\n" +
                                         tail);

    rb2DistanceJointDef distance;
    distance.length = 2.5f;
    distance.frequencyHz = 4.0f;
    distance.dampingRatio = 0.5f;
    EXPECT_EQ(scene.Dump(&distance), "  rb2DistanceJointDef jd;\n" + head +
                                         "  jd.localAnchorA.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
                                         "  jd.localAnchorB.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
                                         "  jd.length = 2.500000000000000e+00f;\n"
                                         "  jd.frequencyHz = 4.000000000000000e+00f;\n"
                                         "  jd.dampingRatio = 5.000000000000000e-01f;\n" +
                                         tail);

    // The anchors are left at the rope's own defaults, which is why -1 and 1 appear here where the
    // distance joint shows zeros.
    rb2RopeJointDef rope;
    rope.maxLength = 0.125f;
    EXPECT_EQ(scene.Dump(&rope), "  rb2RopeJointDef jd;\n" + head +
                                     "  jd.localAnchorA.Set(-1.000000000000000e+00f, 0.000000000000000e+00f);\n"
                                     "  jd.localAnchorB.Set(1.000000000000000e+00f, 0.000000000000000e+00f);\n"
                                     "  jd.maxLength = 1.250000000000000e-01f;\n" +
                                     tail);

    rb2WheelJointDef wheel;
    wheel.localAxisA.Set(0.0f, 1.0f);
    wheel.enableMotor = true;
    wheel.motorSpeed = -2.0f;
    wheel.maxMotorTorque = 8.0f;
    wheel.frequencyHz = 0.0f;
    wheel.dampingRatio = 0.75f;
    // The motor's fields come before the two spring fields, and a frequency of 0 is written like
    // any other value.
    EXPECT_EQ(scene.Dump(&wheel), "  rb2WheelJointDef jd;\n" + head +
                                      "  jd.localAnchorA.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
                                      "  jd.localAnchorB.Set(0.000000000000000e+00f, 0.000000000000000e+00f);\n"
                                      "  jd.localAxisA.Set(0.000000000000000e+00f, 1.000000000000000e+00f);\n"
                                      "  jd.enableMotor = bool(1);\n"
                                      "  jd.motorSpeed = -2.000000000000000e+00f;\n"
                                      "  jd.maxMotorTorque = 8.000000000000000e+00f;\n"
                                      "  jd.frequencyHz = 0.000000000000000e+00f;\n"
                                      "  jd.dampingRatio = 7.500000000000000e-01f;\n" +
                                      tail);
}

// Equal limits turn a slider into a fixed mounting. Gravity pulls along the axis as well as across
// it, and the slider starts at 0.5 instead of 1, with a speed away from the target and a spin, so
// each of the constraint's parts has work to do.
TEST(Rb2JointTest, PrismaticWithEqualLimitsHoldsTheTranslation)
{
    auto world = MakeWorld(rb2Vec2(3.0f, -10.0f));
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* slider = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.5f, 0.0f));
    slider->SetLinearVelocity(rb2Vec2(-2.0f, 0.0f));
    slider->SetAngularVelocity(3.0f);
    rb2PrismaticJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = slider;
    // Deliberately not of unit length: unless it were normalised, the translation would be
    // measured at twice its size.
    jd.localAxisA.Set(2.0f, 0.0f);
    jd.enableLimit = true;
    jd.lowerTranslation = 1.0f;
    jd.upperTranslation = 1.0f;
    rb2PrismaticJoint* joint = static_cast<rb2PrismaticJoint*>(world->CreateJoint(&jd));
    EXPECT_EQ(joint->GetLocalAxisA(), rb2Vec2(1.0f, 0.0f)) << "the axis is made unit length";
    Rb2JointSteps(world.get(), 50);
    EXPECT_EQ(joint->GetLimitState(), e_equalLimits);
    // The slider has been moved from 0.5 to 1 against its starting speed; the next two checks
    // cover the direction across the axis and the rotation.
    EXPECT_NEAR(joint->GetJointTranslation(), 1.0f, rb2_linearSlop);
    EXPECT_NEAR(slider->GetPosition().y, 0.0f, rb2_linearSlop);
    EXPECT_NEAR(slider->GetAngle(), 0.0f, rb2_angularSlop);

    // Between distinct limits the slider stops at the upper one.
    rb2PrismaticJointDef free = jd;
    free.bodyB = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 3.0f));
    // Equal to the new body's position, so its translation starts at 0, inside the range from -1
    // to 2.
    free.localAnchorA.Set(0.0f, 3.0f);
    free.lowerTranslation = -1.0f;
    free.upperTranslation = 2.0f;
    rb2PrismaticJoint* ranged = static_cast<rb2PrismaticJoint*>(world->CreateJoint(&free));
    // At an acceleration of 3 the distance of 2 takes about 1.15 s; the 3 s run here leave the
    // slider resting against the limit.
    Rb2JointSteps(world.get(), 150);
    EXPECT_EQ(ranged->GetLimitState(), e_atUpperLimit);
    // A limit lets the slop through before it corrects.
    EXPECT_NEAR(ranged->GetJointTranslation(), 2.0f + rb2_linearSlop, 1e-4f);
    // The limit pushes back with the part of the weight that acts along the axis, 3 per unit of
    // mass. The tolerance is 1 percent of that.
    EXPECT_NEAR(ranged->GetReactionForce(1.0f / kRb2JointDt).x, -3.0f * free.bodyB->GetMass(), 0.03f * free.bodyB->GetMass());
}

// The direction of a pulley side comes from dividing by its length, so a side of almost no length
// must be given none. A is 10 - 9.96 = 0.04 from its ground anchor and so falls into this case; B,
// at a distance of 5, works normally.
TEST(Rb2JointTest, APulleySideAtItsGroundAnchorGivesNoDirection)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(-2.0f, 9.96f));
    rb2Body* b = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(2.0f, 5.0f));
    a->SetLinearVelocity(rb2Vec2(0.0f, -1.0f));
    b->SetLinearVelocity(rb2Vec2(0.0f, -1.0f));
    rb2PulleyJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.groundAnchorA.Set(-2.0f, 10.0f);
    jd.groundAnchorB.Set(2.0f, 10.0f);
    jd.lengthA = 0.04f;
    jd.lengthB = 5.0f;
    jd.ratio = 1.0f;
    rb2Joint* joint = world->CreateJoint(&jd);
    Rb2JointIsland island(joint);
    Rb2JointProbe::Init(joint, island.data);
    // Each call halves the remaining speed of B: -1, -1/2, -1/4 and so on, giving -1/256 after the
    // eighth.
    for (int i = 0; i < 8; ++i)
        Rb2JointProbe::Velocity(joint, island.data);
    EXPECT_EQ(island.velocities[0].v, rb2Vec2(0.0f, -1.0f)) << "0.04 from its ground anchor: A is not pulled";
    // The effective mass still counts A's inverse mass (the two are equal
    // here), so each pass halves B's speed along its side.
    EXPECT_FLOAT_EQ(island.velocities[1].v.y, -1.0f / 256.0f) << "B alone keeps the constant";
}

TEST(Rb2JointTest, APulleyKeepsItsConstant)
{
    auto world = MakeWorld();
    rb2Body* a = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(-3.0f, 5.0f), 0.5f);
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 6.0f), Box(0.5f, 0.5f), FixtureSettings{2.0f});
    rb2PulleyJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    jd.groundAnchorA.Set(-3.0f, 10.0f);
    jd.groundAnchorB.Set(3.0f, 10.0f);
    jd.localAnchorA.Set(0.0f, 0.5f);
    jd.localAnchorB.Set(0.0f, 0.5f);
    // The anchors are at the tops of the boxes: A's at y = 5.5 is 4.5 below its ground anchor, and
    // B's at 6.5 is 3.5 below. The given lengths therefore match the starting pose, and the
    // constant is 4.5 + 5.25 = 9.75.
    jd.lengthA = 4.5f;
    jd.lengthB = 3.5f;
    jd.ratio = 1.5f;
    rb2PulleyJoint* joint = static_cast<rb2PulleyJoint*>(world->CreateJoint(&jd));
    EXPECT_FLOAT_EQ(joint->GetConstant(), 4.5f + 1.5f * 3.5f);
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        // Taken from the current lengths at each step, so it measures the real drift and not a
        // value the joint remembers.
        float sum = joint->GetCurrentLengthA() + 1.5f * joint->GetCurrentLengthB();
        worst = std::max(worst, std::fabs(sum - joint->GetConstant()));
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_LT(b->GetPosition().y, 6.0f) << "the heavier side goes down";
    joint->ShiftOrigin(rb2Vec2(1.0f, 2.0f));
    // Moving the origin to (1, 2) subtracts that from the ground anchor: (-3, 10) becomes (-4, 8).
    // The ground anchors are world points, so no body would carry them along.
    EXPECT_EQ(joint->GetGroundAnchorA(), rb2Vec2(-4.0f, 8.0f));
}

// One wheel drives two gears at once, a rack on a slider and a cog on a hinge, so both kinds of
// coordinate are covered. The second half checks ownership: a gear refers to two other joints and
// must not outlive either of them.
TEST(Rb2JointTest, AGearKeepsItsCoordinateSumAndGoesWithItsJoints)
{
    auto world = MakeWorld();
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* wheel = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 5.0f), Circle(1.0f));
    rb2Body* rack = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 5.0f), Box(0.5f, 0.5f));
    rb2Body* cog = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(-3.0f, 5.0f), Circle(0.5f));
    rb2RevoluteJoint* hinge = Rb2JointHinge(world.get(), ground, wheel, rb2Vec2(0.0f, 5.0f));
    rb2RevoluteJoint* cogHinge = Rb2JointHinge(world.get(), ground, cog, rb2Vec2(-3.0f, 5.0f));
    rb2PrismaticJointDef slide;
    slide.bodyA = ground;
    slide.bodyB = rack;
    slide.localAnchorA.Set(3.0f, 5.0f);
    slide.localAxisA.Set(0.0f, 1.0f);
    rb2Joint* prismatic = world->CreateJoint(&slide);

    rb2GearJointDef jd;
    jd.bodyA = wheel;
    jd.bodyB = rack;
    jd.joint1 = hinge;
    jd.joint2 = prismatic;
    jd.ratio = 1.0f;
    rb2GearJoint* rackGear = static_cast<rb2GearJoint*>(world->CreateJoint(&jd));
    // The definition is used again with another partner and ratio; the wheel and its hinge stay
    // the first side.
    jd.bodyB = cog;
    jd.joint2 = cogHinge;
    jd.ratio = 2.0f;
    rb2GearJoint* cogGear = static_cast<rb2GearJoint*>(world->CreateJoint(&jd));
    ASSERT_NE(rackGear, nullptr);
    ASSERT_NE(cogGear, nullptr);
    EXPECT_EQ(rackGear->GetBodyA(), wheel);
    EXPECT_EQ(rackGear->GetBodyB(), rack);
    // The wheel's angle and the rack's translation both start at 0, so the constant does as well.
    EXPECT_FLOAT_EQ(rackGear->GetConstant(), 0.0f);

    wheel->SetAngularVelocity(2.0f);
    float worstRack = 0.0f;
    float worstCog = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        worstRack = std::max(worstRack, std::fabs(rackGear->GetCoordinateSum() - rackGear->GetConstant()));
        worstCog = std::max(worstCog, std::fabs(cogGear->GetCoordinateSum() - cogGear->GetConstant()));
    }
    EXPECT_LT(worstRack, rb2_linearSlop);
    EXPECT_LT(worstCog, rb2_angularSlop);
    // Without motion the sums would stay constant even if the gears did nothing.
    EXPECT_GT(std::fabs(wheel->GetAngle()), 0.1f) << "the gears moved";

    // Destroying a geared joint takes its gear along, and a body its joints.
    world->DestroyJoint(cogHinge);
    // Five joints existed: two hinges, the slider and two gears. Removing the cog's hinge removes
    // the cog's gear too.
    EXPECT_EQ(world->GetJointCount(), 3);
    world->DestroyBody(wheel);
    // The wheel takes its hinge along, and with that the rack's gear, which leaves the slider.
    EXPECT_EQ(world->GetJointCount(), 1);
    EXPECT_EQ(world->GetJointList(), prismatic);
    // Steps after the removal, to run the solver over the lists and bodies that remain.
    Rb2JointSteps(world.get(), 2);
}

// The pair falls, spins and hits the ground, so the weld is loaded by gravity and by impacts. The
// worst values over all steps are kept, since an impact lasts only a moment.
TEST(Rb2JointTest, AWeldKeepsTheRelativePose)
{
    auto world = MakeWorld();
    AddGround(world.get());
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 3.0f), Box(1.0f, 0.25f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(1.5f, 3.5f), Box(0.25f, 0.75f), FixtureSettings{3.0f});
    // Only A gets a spin; B has to be taken along by the weld.
    a->SetAngularVelocity(2.0f);
    rb2WeldJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    // Both anchors are the world point (1, 3): (0, 3) + (1, 0) and (1.5, 3.5) + (-0.5, -0.5). The
    // angles are equal as well, so the weld starts without an error.
    jd.localAnchorA.Set(1.0f, 0.0f);
    jd.localAnchorB.Set(-0.5f, -0.5f);
    rb2WeldJoint* weld = static_cast<rb2WeldJoint*>(world->CreateJoint(&jd));
    float worstPoint = 0.0f;
    float worstAngle = 0.0f;
    for (int i = 0; i < 150; ++i)
    {
        Rb2JointSteps(world.get(), 1);
        worstPoint = std::max(worstPoint, (weld->GetAnchorA() - weld->GetAnchorB()).Length());
        worstAngle = std::max(worstAngle, std::fabs(b->GetAngle() - a->GetAngle()));
    }
    EXPECT_LT(worstPoint, rb2_linearSlop);
    EXPECT_LT(worstAngle, rb2_angularSlop);
    // Makes sure that the impact was part of the run: A started at a height of 3.
    EXPECT_LT(a->GetPosition().y, 1.0f) << "the pair fell onto the ground";
}

// Both kinds act within a maximum force and a maximum torque. The test separates the two budgets
// first, then checks the strength of the force, and finally compares a motor joint without and
// with correction.
TEST(Rb2JointTest, FrictionAndMotorJointsWorkWithinTheirBudgets)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* puck = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    puck->SetLinearVelocity(rb2Vec2(3.0f, 0.0f));
    puck->SetAngularVelocity(2.0f);
    rb2FrictionJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = puck;
    jd.maxTorque = 0.05f;
    rb2Joint* friction = world->CreateJoint(&jd);
    Rb2JointIsland island(friction);
    Rb2JointProbe::Init(friction, island.data);
    Rb2JointProbe::Velocity(friction, island.data);
    EXPECT_EQ(island.velocities[1].v, rb2Vec2(3.0f, 0.0f)) << "maxForce 0: no linear impulse";
    // The torque budget is separate: it slows the spin although no linear force is allowed.
    EXPECT_LT(island.velocities[1].w, 2.0f);
    EXPECT_EQ(friction->GetReactionForce(50.0f), rb2Vec2(0.0f, 0.0f));

    // A force budget F slows the puck by F / m per second.
    static_cast<rb2FrictionJoint*>(friction)->SetMaxForce(2.0f);
    // The hand-driven pass did not touch the puck itself, so it still moves at 3 here. Half a
    // second with the budget 2 takes 0.5 * 2 / m off its speed; the formula holds because the puck
    // has not yet stopped by then.
    Rb2JointSteps(world.get(), 25);
    EXPECT_NEAR(puck->GetLinearVelocity().x, 3.0f - 0.5f * 2.0f / puck->GetMass(), 1e-3f);
    world->DestroyJoint(friction);

    // A motor joint without correction only damps: the puck stops where it
    // is, short of the offset.
    rb2MotorJointDef md;
    md.bodyA = ground;
    md.bodyB = puck;
    md.linearOffset.Set(10.0f, 0.0f);
    md.maxForce = 1000.0f;
    md.maxTorque = 1000.0f;
    rb2MotorJoint* motor = static_cast<rb2MotorJoint*>(world->CreateJoint(&md));
    rb2Vec2 before = puck->GetPosition();
    Rb2JointSteps(world.get(), 10);
    EXPECT_NEAR(puck->GetLinearVelocity().Length(), 0.0f, 1e-4f);
    // The puck is still about 10 short of the offset, so without correction the offset has no pull
    // of its own.
    EXPECT_NEAR(puck->GetPosition().x, before.x, 0.1f);
    EXPECT_EQ(motor->GetAnchorA(), ground->GetPosition());

    // With a correction factor it drives the puck to the offset.
    world->DestroyJoint(motor);
    // The definition is otherwise unchanged, so the difference in behaviour comes from the
    // correction factor alone.
    md.correctionFactor = 0.3f;
    world->CreateJoint(&md);
    Rb2JointSteps(world.get(), 100);
    EXPECT_NEAR(puck->GetPosition().x, 10.0f, 0.01f);
}

// A spring of frequency 0 would have no stiffness to compute with. The test requires that 0 gives
// exactly the same path as 0.0001 and compares both with a firm spring of 5 Hz.
TEST(Rb2JointTest, AMouseJointWithFrequencyZeroActsAsOneOfAVeryLowFrequency)
{
    // Each run builds its own world, so the runs differ in nothing but the frequency. The result
    // is where the grabbed point is after 50 steps, one second.
    auto run = [](float frequency) {
        auto world = MakeWorld();
        rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
        rb2Body* body = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 5.0f));
        rb2MouseJointDef jd;
        jd.bodyA = ground;
        jd.bodyB = body;
        jd.target.Set(4.0f, 5.0f);
        jd.localAnchorB.Set(0.1f, 0.2f);
        // Scaled by the mass, the limit is a hundred times the weight, so the spring's stiffness
        // decides the outcome and not the budget.
        jd.maxForce = 1000.0f * body->GetMass();
        jd.frequencyHz = frequency;
        jd.dampingRatio = 0.7f;
        rb2MouseJoint* mouse = static_cast<rb2MouseJoint*>(world->CreateJoint(&jd));
        EXPECT_EQ(mouse->GetLocalAnchorB(), rb2Vec2(0.1f, 0.2f)) << "the anchor is kept as given";
        EXPECT_EQ(mouse->GetAnchorA(), rb2Vec2(4.0f, 5.0f));
        Rb2JointSteps(world.get(), 50);
        return mouse->GetAnchorB();
    };
    rb2Vec2 zero = run(0.0f);
    // An exact comparison: the two runs may not differ even by rounding.
    EXPECT_EQ(zero, run(0.0001f));
    // Free fall covers about 5 units in one second, and the point started at a height of 5.2.
    EXPECT_LT(zero.y, 1.0f) << "so soft that the body falls almost freely";
    rb2Vec2 pulled = run(5.0f);
    EXPECT_NEAR(pulled.x, 4.0f, 0.05f);
    EXPECT_NEAR(pulled.y, 5.0f, 0.2f);
}

// The remaining kinds, two of which differ from the pattern: the mouse joint writes a single line
// of its own, and the gear replaces the bodies of its definition.
TEST(Rb2JointTest, DumpWritesTheDefinitionsOfTheOtherKinds)
{
    Rb2JointDumpScene scene;
    const std::string head = kRb2JointDumpHead;
    const std::string tail = kRb2JointDumpTail;
    const std::string zero2 = "0.000000000000000e+00f, 0.000000000000000e+00f";

    rb2PrismaticJointDef prismatic;
    // Given with length 3 and expected with length 1 below: the dump shows the axis the joint
    // works with and not the one in the definition.
    prismatic.localAxisA.Set(0.0f, 3.0f);
    prismatic.enableLimit = true;
    prismatic.lowerTranslation = -0.5f;
    prismatic.upperTranslation = 1.5f;
    prismatic.maxMotorForce = 20.0f;
    EXPECT_EQ(scene.Dump(&prismatic), "  rb2PrismaticJointDef jd;\n" + head + "  jd.localAnchorA.Set(" + zero2 +
                                          ");\n"
                                          "  jd.localAnchorB.Set(" +
                                          zero2 +
                                          ");\n"
                                          "  jd.localAxisA.Set(0.000000000000000e+00f, 1.000000000000000e+00f);\n"
                                          "  jd.referenceAngle = 0.000000000000000e+00f;\n"
                                          "  jd.enableLimit = bool(1);\n"
                                          "  jd.lowerTranslation = -5.000000000000000e-01f;\n"
                                          "  jd.upperTranslation = 1.500000000000000e+00f;\n"
                                          "  jd.enableMotor = bool(0);\n"
                                          "  jd.motorSpeed = 0.000000000000000e+00f;\n"
                                          "  jd.maxMotorForce = 2.000000000000000e+01f;\n" +
                                          tail);

    rb2PulleyJointDef pulley;
    pulley.groundAnchorA.Set(-1.0f, 4.0f);
    pulley.groundAnchorB.Set(1.0f, 4.0f);
    pulley.lengthA = 4.0f;
    pulley.lengthB = 3.0f;
    pulley.ratio = 0.5f;
    EXPECT_EQ(scene.Dump(&pulley), "  rb2PulleyJointDef jd;\n" + head +
                                       "  jd.groundAnchorA.Set(-1.000000000000000e+00f, 4.000000000000000e+00f);\n"
                                       "  jd.groundAnchorB.Set(1.000000000000000e+00f, 4.000000000000000e+00f);\n"
                                       "  jd.localAnchorA.Set(" +
                                       zero2 + ");\n  jd.localAnchorB.Set(" + zero2 +
                                       ");\n"
                                       "  jd.lengthA = 4.000000000000000e+00f;\n"
                                       "  jd.lengthB = 3.000000000000000e+00f;\n"
                                       "  jd.ratio = 5.000000000000000e-01f;\n" +
                                       tail);

    rb2WeldJointDef weld;
    weld.referenceAngle = -0.25f;
    weld.frequencyHz = 5.0f;
    weld.dampingRatio = 1.0f;
    EXPECT_EQ(scene.Dump(&weld), "  rb2WeldJointDef jd;\n" + head + "  jd.localAnchorA.Set(" + zero2 +
                                     ");\n  jd.localAnchorB.Set(" + zero2 +
                                     ");\n"
                                     "  jd.referenceAngle = -2.500000000000000e-01f;\n"
                                     "  jd.frequencyHz = 5.000000000000000e+00f;\n"
                                     "  jd.dampingRatio = 1.000000000000000e+00f;\n" +
                                     tail);

    rb2FrictionJointDef friction;
    friction.maxForce = 10.0f;
    friction.maxTorque = 2.0f;
    EXPECT_EQ(scene.Dump(&friction), "  rb2FrictionJointDef jd;\n" + head + "  jd.localAnchorA.Set(" + zero2 +
                                         ");\n  jd.localAnchorB.Set(" + zero2 +
                                         ");\n"
                                         "  jd.maxForce = 1.000000000000000e+01f;\n"
                                         "  jd.maxTorque = 2.000000000000000e+00f;\n" +
                                         tail);

    // This kind has no anchors; its offsets take their place in the output.
    rb2MotorJointDef motor;
    motor.linearOffset.Set(2.0f, -1.0f);
    motor.angularOffset = 0.5f;
    motor.maxForce = 100.0f;
    motor.maxTorque = 40.0f;
    motor.correctionFactor = 0.25f;
    EXPECT_EQ(scene.Dump(&motor), "  rb2MotorJointDef jd;\n" + head +
                                      "  jd.linearOffset.Set(2.000000000000000e+00f, -1.000000000000000e+00f);\n"
                                      "  jd.angularOffset = 5.000000000000000e-01f;\n"
                                      "  jd.maxForce = 1.000000000000000e+02f;\n"
                                      "  jd.maxTorque = 4.000000000000000e+01f;\n"
                                      "  jd.correctionFactor = 2.500000000000000e-01f;\n" +
                                      tail);

    rb2MouseJointDef mouse;
    // Neither the opening nor the closing lines appear, so the complete output is this sentence.
    EXPECT_EQ(scene.Dump(&mouse), "Mouse joint dumping is not supported.\n");

    // The gear names the joints it couples by their numbers.
    rb2RevoluteJointDef hinge;
    hinge.bodyA = scene.a;
    hinge.bodyB = scene.b;
    rb2Joint* first = scene.world->CreateJoint(&hinge);
    // The second hinge has its bodies exchanged, so the bodies B are b for the first and a for the
    // second. The gear then prints 1 and 0, although Dump has set its definition to a and b, the
    // other way round.
    hinge.bodyA = scene.b;
    hinge.bodyB = scene.a;
    rb2Joint* second = scene.world->CreateJoint(&hinge);
    // Numbers that differ from the gear's own 3 and from the body numbers, so a mix-up would show
    // in the text.
    first->m_index = 7;
    second->m_index = 8;
    rb2GearJointDef gear;
    gear.joint1 = first;
    gear.joint2 = second;
    gear.ratio = 2.0f;
    // Its bodies are the two joints' bodies B.
    EXPECT_EQ(scene.Dump(&gear), "  rb2GearJointDef jd;\n"
                                 "  jd.bodyA = bodies[1];\n"
                                 "  jd.bodyB = bodies[0];\n"
                                 "  jd.collideConnected = bool(1);\n"
                                 "  jd.joint1 = joints[7];\n"
                                     "  jd.joint2 = joints[8];\n"
                                     "  jd.ratio = 2.000000000000000e+00f;\n" +
                                     tail);
}

// A gear also depends on the bodies A of its two joints, which are not its own bodies. Here its
// own bodies are active and the carrier behind the first hinge is not, so checking the gear's own
// two bodies would not be enough.
TEST(Rb2JointTest, AGearWhoseJointBodyIsInactiveCouplesNothing)
{
    auto world = MakeWorld();
    rb2Body* ground = Rb2JointBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f));
    rb2Body* carrier = Rb2JointBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 5.0f));
    rb2Body* wheel = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 5.0f), Circle(1.0f));
    rb2Body* cog = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 5.0f), Circle(0.5f));
    rb2GearJointDef jd;
    jd.bodyA = wheel;
    jd.bodyB = cog;
    // The carrier is body A of this hinge and the wheel is body B, the one the gear turns.
    jd.joint1 = Rb2JointHinge(world.get(), carrier, wheel, rb2Vec2(0.0f, 5.0f));
    jd.joint2 = Rb2JointHinge(world.get(), ground, cog, rb2Vec2(3.0f, 5.0f));
    jd.ratio = 1.0f;
    ASSERT_NE(world->CreateJoint(&jd), nullptr);

    // The carrier is in no island: the gear between the wheel and the cog
    // is, but has no body C to work against.
    carrier->SetActive(false);
    wheel->SetAngularVelocity(3.0f);
    Rb2JointSteps(world.get(), 3);
    // The wheel keeps its full spin and the cog stays at rest; a working gear would have slowed
    // the one and turned the other in the first step.
    EXPECT_FLOAT_EQ(wheel->GetAngularVelocity(), 3.0f);
    EXPECT_FLOAT_EQ(cog->GetAngularVelocity(), 0.0f);
}
