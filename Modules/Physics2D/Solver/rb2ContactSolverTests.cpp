/*
 * Drives a contact solver by hand on one pair of touching bodies and checks the numbers each stage
 * leaves in its constraints, the manifold or the position and velocity arrays. A helper copies the
 * state of the bodies into arrays of its own and builds the solver's definition from them, so a
 * test can change a speed or position without touching the bodies. The expected values depend on
 * the solver's constants, among them a slop of 0.005 and a restitution threshold of 1.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/rb2ContactSolver.h"
#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

namespace
{
// Two bodies and their one contact, with island arrays of their own, so that
// a contact solver can be driven step by step.
struct Rb2SolverTestPair
{
    // The bodies must overlap before this runs, or there is no contact for the tests to use. World
    // centres are copied, matching the centre-based positions the solver works with.
    Rb2SolverTestPair(rb2Body* a, rb2Body* b, rb2World* w) : world(w)
    {
        world->Step(0.0f, 8, 3);  // finds the pair and evaluates its manifold
        contact = world->GetContactList();
        bodies[0] = a;
        bodies[1] = b;
        for (int i = 0; i < 2; ++i)
        {
            // The solver finds its bodies in the arrays through these indices, so a is entry 0 and
            // b entry 1.
            bodies[i]->m_islandIndex = i;
            positions[i] = {bodies[i]->GetWorldCenter(), bodies[i]->GetAngle()};
            velocities[i] = {bodies[i]->GetLinearVelocity(), bodies[i]->GetAngularVelocity()};
        }
    }

    // The definition points into this object and its world, so both must outlive a solver built
    // from it, and the solver's updates show up directly in positions and velocities.
    rb2ContactSolverDef Def(bool warmStarting = false, float dtRatio = 1.0f)
    {
        rb2ContactSolverDef def;
        def.step = {1.0f / 60.0f, 60.0f, dtRatio, 8, 3, warmStarting};
        def.contacts = &contact;
        def.count = 1;
        def.positions = positions;
        def.velocities = velocities;
        def.allocator = &world->m_stackAllocator;
        return def;
    }

    rb2World* world;
    rb2Contact* contact;
    rb2Body* bodies[2];
    rb2Position positions[2];
    rb2Velocity velocities[2];
};
}

// The bias is restitution times approach speed, and only past the threshold: 1.0 is not above it
// and gives 0, while 1.1 * 0.5 gives 0.55. At 2.0 the threshold is passed but zero restitution
// still gives 0.
TEST(Rb2ContactSolverTest, RestitutionBiasOnlyAboveTheVelocityThreshold)
{
    struct Case
    {
        float approach;
        float restitution;
        float expectBias;
    };
    const Case cases[] = {{0.9f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}, {1.1f, 0.5f, 0.55f}, {2.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.approach);
        auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
        rb2Body* a = AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f), FixtureSettings{0.0f, 0.2f, c.restitution});
        rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.99f, 0.0f), Circle(0.5f), FixtureSettings{1.0f, 0.2f, c.restitution});
        Rb2SolverTestPair pair(a, b, world.get());
        // Set in the array, not on the body, because the solver reads the array; moving along -x
        // brings b towards a.
        pair.velocities[1].v.Set(-c.approach, 0.0f);
        rb2ContactSolverDef def = pair.Def();
        rb2ContactSolver solver(&def);
        solver.InitializeVelocityConstraints();
        EXPECT_NEAR(solver.m_velocityConstraints[0].points[0].velocityBias, c.expectBias, 1e-6f);
    }
}

// The scaling happens in the constructor, so no solving is needed: a stored 4 becomes 2 at a ratio
// of 0.5, and 0 when warm starting is off.
TEST(Rb2ContactSolverTest, WarmStartingScalesLastStepsImpulsesByTheRatio)
{
    auto world = MakeWorld();
    rb2Body* ground = AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    Rb2SolverTestPair pair(ground, box, world.get());
    ASSERT_EQ(pair.contact->GetManifold()->pointCount, 2);
    // Different points and different impulse kinds are set, so a mix-up of either would show.
    pair.contact->GetManifold()->points[0].normalImpulse = 4.0f;
    pair.contact->GetManifold()->points[1].tangentImpulse = 2.0f;

    struct Case
    {
        bool warm;
        float ratio;
        float normal0, tangent1;
    };
    for (const Case& c : {Case{false, 1.0f, 0.0f, 0.0f}, Case{true, 1.0f, 4.0f, 2.0f}, Case{true, 0.5f, 2.0f, 1.0f}})
    {
        rb2ContactSolverDef def = pair.Def(c.warm, c.ratio);
        rb2ContactSolver solver(&def);
        EXPECT_EQ(solver.m_velocityConstraints[0].points[0].normalImpulse, c.normal0);
        EXPECT_EQ(solver.m_velocityConstraints[0].points[1].tangentImpulse, c.tangent1);
    }
    // Each round's solver is destroyed before this check, so the stack allocator must be back to
    // empty.
    EXPECT_EQ(world->m_stackAllocator.GetAllocation(), 0) << "the constraint arrays are released";
}

TEST(Rb2ContactSolverTest, TwoNearlyCoincidentPointsAreSolvedAsOneAndTheDroppedOneKeepsNothing)
{
    auto world = MakeWorld();
    rb2Body* ground = AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    Rb2SolverTestPair pair(ground, box, world.get());
    rb2Manifold* manifold = pair.contact->GetManifold();
    ASSERT_EQ(manifold->pointCount, 2);
    // Moving one point to within 1e-5 of the other makes the two rows of K almost equal, so the
    // condition test drops the second.
    manifold->points[1].localPoint = manifold->points[0].localPoint + rb2Vec2(1e-5f, 0.0f);
    manifold->points[1].normalImpulse = 9.0f;
    pair.velocities[1].v.Set(0.0f, -1.0f);

    rb2ContactSolverDef def = pair.Def();
    rb2ContactSolver solver(&def);
    solver.InitializeVelocityConstraints();
    EXPECT_EQ(solver.m_velocityConstraints[0].pointCount, 1);
    solver.SolveVelocityConstraints();
    EXPECT_GT(solver.m_velocityConstraints[0].points[0].normalImpulse, 0.0f);
    solver.StoreImpulses();
    EXPECT_EQ(manifold->points[1].normalImpulse, 0.0f);

    // Points a box apart keep both.
    manifold->points[1].localPoint = manifold->points[0].localPoint + rb2Vec2(1.0f, 0.0f);
    rb2ContactSolverDef def2 = pair.Def();
    rb2ContactSolver solver2(&def2);
    solver2.InitializeVelocityConstraints();
    EXPECT_EQ(solver2.m_velocityConstraints[0].pointCount, 2);
}

// Points 0.5 to either side of the centre need K * x = (2, 2), and each row of K sums to 2, so
// each impulse is 1. Equal impulses cancel in torque, which is why the spin stays zero.
TEST(Rb2ContactSolverTest, TheBlockSolverStopsAFallingBoxFlatWithEqualImpulses)
{
    auto world = MakeWorld();
    rb2Body* ground = AddGround(world.get());
    rb2Body* box = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.49f), Box(0.5f, 0.5f));
    Rb2SolverTestPair pair(ground, box, world.get());
    pair.velocities[1].v.Set(0.0f, -2.0f);
    rb2ContactSolverDef def = pair.Def();
    rb2ContactSolver solver(&def);
    solver.InitializeVelocityConstraints();
    solver.SolveVelocityConstraints();
    const rb2ContactVelocityConstraint& vc = solver.m_velocityConstraints[0];
    ASSERT_EQ(vc.pointCount, 2);
    // The box of mass 1 loses its 2 units of speed, shared by the points.
    EXPECT_NEAR(vc.points[0].normalImpulse + vc.points[1].normalImpulse, 2.0f, 1e-4f);
    EXPECT_NEAR(vc.points[0].normalImpulse, vc.points[1].normalImpulse, 1e-4f);
    EXPECT_NEAR(pair.velocities[1].v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(pair.velocities[1].w, 0.0f, 1e-5f);
    EXPECT_EQ(pair.velocities[0].v, rb2Vec2(0.0f, 0.0f)) << "the static ground does not move";
}

// The position pass relies on the constructor alone, so no velocity setup is needed. The static
// circle has no inverse mass, so the dynamic one takes the whole correction. Each call is a single
// pass.
TEST(Rb2ContactSolverTest, PositionCorrectionIsLimitedByTheBaumgarteFactorAndReportsFailureWhileDeep)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.98f, 0.0f), Circle(0.5f));
    Rb2SolverTestPair pair(a, b, world.get());
    rb2ContactSolverDef def = pair.Def();
    rb2ContactSolver solver(&def);

    // Separation -0.02: C = max(0.2 * (-0.02 + 0.005), -0.2) = -0.003.
    float x0 = pair.positions[1].c.x;
    EXPECT_FALSE(solver.SolvePositionConstraints());
    EXPECT_NEAR(pair.positions[1].c.x - x0, 0.003f, 1e-6f);
    EXPECT_EQ(pair.positions[0].c, rb2Vec2(0.0f, 0.0f));
    // -0.017 is still below -0.015; -0.0146 is not.
    EXPECT_FALSE(solver.SolvePositionConstraints());
    EXPECT_TRUE(solver.SolvePositionConstraints());
}

TEST(Rb2ContactSolverTest, TheTimeOfImpactPassMovesOnlyTheEventBodies)
{
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Circle(0.5f));
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.98f, 0.0f), Circle(0.5f));
    Rb2SolverTestPair pair(a, b, world.get());

    for (int event = 0; event < 2; ++event)
    {
        pair.positions[0].c.Set(0.0f, 0.0f);
        pair.positions[1].c.Set(0.98f, 0.0f);
        rb2ContactSolverDef def = pair.Def();
        rb2ContactSolver solver(&def);
        // Body 0 is outside the event in the first round: only body 1 moves,
        // by 0.75 * (0.02 - 0.005).
        int32_t other = event == 0 ? 5 : 0;
        // Index 5 matches neither body, so in the first round body 0 counts as immovable. In the
        // second both are in the event and, having equal mass, take half of 0.01125 each.
        EXPECT_FALSE(solver.SolveTOIPositionConstraints(other, 1));
        if (event == 0)
        {
            EXPECT_EQ(pair.positions[0].c, rb2Vec2(0.0f, 0.0f));
            EXPECT_NEAR(pair.positions[1].c.x, 0.98f + 0.01125f, 1e-6f);
        }
        else
        {
            EXPECT_NEAR(pair.positions[0].c.x, -0.005625f, 1e-6f);
            EXPECT_NEAR(pair.positions[1].c.x, 0.98f + 0.005625f, 1e-6f);
        }
        // The pass measures before it corrects: -0.00875 is still below
        // -0.0075, the -0.0059 it leaves is not.
        EXPECT_FALSE(solver.SolveTOIPositionConstraints(other, 1));
        EXPECT_TRUE(solver.SolveTOIPositionConstraints(other, 1));
    }
}
