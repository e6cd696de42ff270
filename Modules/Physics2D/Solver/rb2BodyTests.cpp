/*
 * Builds small worlds with the test kit and checks how a body's flags, mass, type, activity,
 * fixtures, transform and joints affect the body itself and the world around it. Tests that count
 * contacts step the world first, because new pairs are looked for during a step, while removals
 * are expected as soon as the altering call returns. Component mass settings reach a body through
 * the pointer in its definition, and the mass computation both reads them and writes back to them.
 */
#include <gtest/gtest.h>

#include "Modules/Physics2D/Solver/rb2WorldTestKit.h"

using namespace rb2TestKit;

TEST(Rb2BodyTest, ConstructionTakesItsFlagsFromTheDefinition)
{
    auto world = MakeWorld();
    rb2BodyDef def;
    def.type = rb2_dynamicBody;
    def.bullet = true;
    def.fixedRotation = true;
    def.allowSleep = false;
    def.awake = false;
    def.position.Set(1.0f, 2.0f);
    def.angle = 0.5f;
    rb2Body* body = world->CreateBody(&def);
    ASSERT_NE(body, nullptr);
    // The whole flag word is compared, so this also proves that the awake and auto-sleep bits are
    // clear. With awake false the start-asleep bit is set instead, and the active bit comes from
    // the definition's default.
    EXPECT_EQ(body->GetFlags(), rb2Body::e_bulletFlag | rb2Body::e_fixedRotationFlag | rb2Body::e_startAsleepFlag |
                                    rb2Body::e_activeFlag);
    // A dynamic body without fixtures has mass 1 rather than 0, so its inverse mass stays finite.
    EXPECT_EQ(body->GetMass(), 1.0f);
    // The sweep starts at the initial pose, so the first step sees no motion from the origin to
    // that pose.
    EXPECT_EQ(body->GetSweep().c0, rb2Vec2(1.0f, 2.0f));
    EXPECT_EQ(body->GetSweep().a0, 0.5f);

    // The definition is reused, so the second body is also a bullet with fixed rotation that may
    // not sleep; only its type and awake state differ.
    def.type = rb2_kinematicBody;
    def.awake = true;
    rb2Body* kinematic = world->CreateBody(&def);
    EXPECT_EQ(kinematic->GetMass(), 0.0f);
    EXPECT_TRUE(kinematic->IsAwake());
    EXPECT_EQ(world->GetBodyCount(), 2);
    // Bodies are linked in at the head, so the newest one comes first.
    EXPECT_EQ(world->GetBodyList(), kinematic);
}

TEST(Rb2BodyTest, WithoutAComponentTheMassIsTheShapesAndTheInertiaIsAboutTheCentre)
{
    auto world = MakeWorld();
    // A 2 x 1 box centred at (1, 0) of density 3: mass 6, inertia about its
    // own centre m (w^2 + h^2) / 12 = 6 * 5 / 12 = 2.5.
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(10.0f, 0.0f), Box(1.0f, 0.5f, rb2Vec2(1.0f, 0.0f)),
                            FixtureSettings{3.0f});
    EXPECT_FLOAT_EQ(body->GetMass(), 6.0f);
    EXPECT_FLOAT_EQ(body->GetInverseMass(), 1.0f / 6.0f);
    // About the body origin the inertia would be 2.5 + 6 * 1^2 = 8.5, so this value shows that the
    // shift to the centre of mass is taken off.
    EXPECT_NEAR(body->GetInertia(), 2.5f, 1e-5f);
    EXPECT_NEAR(body->GetLocalCenter().x, 1.0f, 1e-6f);
    // The body is not rotated, so the world centre is its position plus the local centre: 10 + 1 =
    // 11.
    EXPECT_NEAR(body->GetWorldCenter().x, 11.0f, 1e-6f);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetMassData().area, 2.0f);
}

TEST(Rb2BodyTest, TheComponentsMassSettingsOverrideTheComputedMass)
{
    struct Case
    {
        const char* name;
        MassSettings settings;
        float density;
        bool sensor;
        bool fixedRotation;
        float expectMass;       // body mass after ResetMassData
        float expectInertia;    // body inertia
        float expectWritten;    // component mass afterwards
    };
    // A unit box: area 1, computed inertia density / 6.
    MassSettings autoMass;
    autoMass.autoMass = true;
    MassSettings fixed;
    fixed.mass = 4.0f;
    MassSettings explicitInertia;
    explicitInertia.mass = 4.0f;
    explicitInertia.hasInertia = true;
    explicitInertia.inertia = 0.75f;
    // The inertia follows the mass ratio. At density 0.00001 the mass is raised tenfold to 0.0001,
    // so an inertia of about 1.67e-6 becomes 1.67e-5. With a set mass of 4 at density 2 the ratio
    // is 2, giving 2 / 6 * 2, about 0.667.
    const Case cases[] = {
        {"automatic mass clamps a tiny mass", autoMass, 0.00001f, false, false, 0.0001f, 0.00001f / 6.0f * (0.0001f / 0.00001f), 0.0001f},
        {"automatic mass clamps a huge mass", autoMass, 1e7f, false, false, 1000000.0f, 1e7f / 6.0f * (1e6f / 1e7f), 1000000.0f},
        {"automatic mass keeps an ordinary one", autoMass, 2.0f, false, false, 2.0f, 2.0f / 6.0f, 2.0f},
        {"a set mass scales the inertia by the mass ratio", fixed, 2.0f, false, false, 4.0f, 2.0f / 6.0f * 2.0f, 4.0f},
        {"an explicit inertia wins", explicitInertia, 2.0f, false, false, 4.0f, 0.75f, 4.0f},
        {"a sensor-only body has the set mass and inertia 1", fixed, 2.0f, true, false, 4.0f, 1.0f, 4.0f},
        {"a sensor-only body takes the explicit inertia", explicitInertia, 2.0f, true, false, 4.0f, 0.75f, 4.0f},
        {"fixed rotation has no inertia", fixed, 2.0f, false, true, 4.0f, 0.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto world = MakeWorld();
        // The body writes an automatic mass back into the settings, so each case works on its own
        // copy and leaves the table unchanged.
        MassSettings settings = c.settings;
        rb2BodyDef def;
        def.massOverride = &settings;
        def.fixedRotation = c.fixedRotation;
        rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f),
                                FixtureSettings{c.density, 0.2f, 0.0f, c.sensor}, def);
        EXPECT_FLOAT_EQ(body->GetMass(), c.expectMass);
        EXPECT_FLOAT_EQ(body->GetInverseMass(), 1.0f / c.expectMass);
        // The tolerance is relative because the expected values range from about 1e-5 to 1e5. For
        // the fixed-rotation case it is 0, so the inertia must be exactly 0.
        EXPECT_NEAR(body->GetInertia(), c.expectInertia, c.expectInertia * 1e-5f);
        // Only automatic mass changes the component's value; a set mass of 4 must still be 4
        // afterwards.
        EXPECT_FLOAT_EQ(settings.mass, c.expectWritten);
        EXPECT_GE(settings.constraintCalls, 1);
        EXPECT_LT(settings.constraintCalls, 100) << "the constraints are applied with skip-joints false";
    }
}

TEST(Rb2BodyTest, AnExplicitCentreOfMassMovesTheCentreAndAddsTheRotationalVelocity)
{
    auto world = MakeWorld();
    MassSettings settings;
    settings.hasCenter = true;
    settings.center.Set(0.0f, 2.0f);
    rb2BodyDef def;
    def.angularVelocity = 1.0f;
    def.massOverride = &settings;
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(3.0f, 0.0f), Box(0.5f, 0.5f), FixtureSettings(), def);
    // The box alone would put the centre at (0, 0); the explicit centre replaces that result.
    EXPECT_EQ(body->GetLocalCenter(), rb2Vec2(0.0f, 2.0f));
    EXPECT_EQ(body->GetWorldCenter(), rb2Vec2(3.0f, 2.0f));
    // v += w x (c - old c) = 1 x (0, 2) = (-2, 0).
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, -2.0f);
}

TEST(Rb2BodyTest, SetTypeToStaticStopsAndSleepsAndBackToDynamicWakes)
{
    auto world = MakeWorld();
    AddGround(world.get());
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.45f), Box(0.5f, 0.5f));
    body->SetLinearVelocity(rb2Vec2(3.0f, 0.0f));
    world->Step(1.0f / 60.0f, 8, 3);
    // The contact must exist first, or the count of 0 after the type change would prove nothing.
    ASSERT_EQ(world->GetContactCount(), 1);

    body->SetType(rb2_staticBody);
    EXPECT_FALSE(body->IsAwake());
    EXPECT_EQ(body->GetLinearVelocity(), rb2Vec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetMass(), 0.0f);
    // No step has run since SetType, so the call itself must have destroyed the contact.
    EXPECT_EQ(world->GetContactCount(), 0);
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 0) << "two static bodies never collide";

    body->SetType(rb2_dynamicBody);
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f);
    // Becoming dynamic again only marks the proxies for another lookup; the contact returns with
    // the next step.
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 1) << "the touched proxies find the ground again";
}

TEST(Rb2BodyTest, DeactivatingRemovesProxiesAndContactsAndActivatingRestoresTheProxies)
{
    auto world = MakeWorld();
    AddGround(world.get());
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.45f), Box(0.5f, 0.5f));
    world->Step(1.0f / 60.0f, 8, 3);
    ASSERT_EQ(world->GetContactCount(), 1);
    ASSERT_EQ(world->GetProxyCount(), 2);

    body->SetActive(false);
    EXPECT_EQ(world->GetContactCount(), 0);
    // The ground's proxy is the one left. The body's fixture stays in its list with no proxies,
    // ready to be activated again.
    EXPECT_EQ(world->GetProxyCount(), 1);
    EXPECT_EQ(body->GetFixtureList()->GetProxyCount(), 0);

    body->SetActive(true);
    // The proxies are back at once, but the contact needs a step to be found.
    EXPECT_EQ(world->GetProxyCount(), 2);
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 1);
}

TEST(Rb2BodyTest, FixturesAreCreatedAtTheHeadAndDestroyedWithTheirContacts)
{
    auto world = MakeWorld();
    AddGround(world.get());
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.45f), Box(0.5f, 0.5f));
    rb2Fixture* first = body->GetFixtureList();
    rb2CircleShape circle = Circle(0.25f);
    rb2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 0.0f;
    rb2Fixture* second = body->CreateFixture(&fd);
    EXPECT_EQ(body->GetFixtureList(), second);
    EXPECT_EQ(second->GetNext(), first);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f) << "a fixture of density 0 adds no mass";
    world->Step(1.0f / 60.0f, 8, 3);
    // Contacts follow overlapping fat boxes, not touching shapes, so the circle counts before it
    // reaches the ground.
    ASSERT_EQ(world->GetContactCount(), 2) << "the circle's fat box reaches the ground's too";

    // A fixture of another body is refused.
    rb2Body* other = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(5.0f, 5.0f), Circle(0.5f));
    // The refused call must leave the owner's list intact, with the box still second behind the
    // circle.
    other->DestroyFixture(first);
    EXPECT_EQ(body->GetFixtureList()->GetNext(), first);

    body->DestroyFixture(first);
    EXPECT_EQ(body->GetFixtureList(), second);
    EXPECT_EQ(second->GetNext(), nullptr);
    EXPECT_EQ(world->GetContactCount(), 1);
    // The surviving contact must be the circle's, which shows that only the box's contact went
    // with its fixture.
    EXPECT_EQ(world->GetContactList()->GetFixtureB(), second);
    EXPECT_FLOAT_EQ(body->GetMass(), 1.0f) << "no massive fixture left: mass 1";
}

TEST(Rb2BodyTest, SetTransformMovesTheBodyAndItsProxiesWithoutSearchingPairs)
{
    auto world = MakeWorld();
    rb2Body* body = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f, rb2Vec2(1.0f, 0.0f)));
    body->SetTransform(rb2Vec2(5.0f, 0.0f), 1.5707964f);
    EXPECT_EQ(body->GetPosition(), rb2Vec2(5.0f, 0.0f));
    // A quarter turn takes the local centre (1, 0) to (0, 1), so the world centre is (5, 0) + (0,
    // 1) = (5, 1).
    EXPECT_NEAR(body->GetWorldCenter().x, 5.0f, 1e-6f);
    EXPECT_NEAR(body->GetWorldCenter().y, 1.0f, 1e-6f);
    // Both ends of the sweep move together, so the jump is not taken for motion during a step.
    EXPECT_EQ(body->GetSweep().c0, body->GetSweep().c);
    const rb2AABB& box = body->GetFixtureList()->GetProxy(0)->aabb;
    // The rotated box is centred at y = 1 with half height 0.5, so its lower edge is at 0.5, less
    // the polygon radius. This is the proxy's tight box, without the tree's margin.
    EXPECT_NEAR(box.lowerBound.y, 0.5f - rb2_polygonRadius, 1e-5f);
}

TEST(Rb2BodyTest, AJointWithoutCollideConnectedKeepsItsBodiesApart)
{
    // Declared before the world, so it is destroyed after the world and the joint in it.
    NullJointScope joints;
    auto world = MakeWorld(rb2Vec2(0.0f, 0.0f));
    rb2Body* a = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f));
    // The centres are 0.9 apart and the half widths add up to 1, so the boxes overlap by 0.1 and
    // only the joint can keep a contact from forming.
    rb2Body* b = AddBody(world.get(), rb2_dynamicBody, rb2Vec2(0.9f, 0.0f), Box(0.5f, 0.5f));
    rb2Joint* joint = Join(world.get(), a, b, false);
    ASSERT_NE(joint, nullptr);
    rb2JointDef none;
    none.bodyA = a;
    none.bodyB = b;
    EXPECT_EQ(world->CreateJoint(&none), nullptr) << "a type without a kind makes no joint";
    EXPECT_FALSE(a->ShouldCollide(b));
    // Each body has its own list of joint edges, so the answer is checked from both sides.
    EXPECT_FALSE(b->ShouldCollide(a));
    world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_EQ(world->GetContactCount(), 0);

    rb2Body* c = AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f));
    rb2Body* d = AddBody(world.get(), rb2_staticBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f));
    rb2Body* k = AddBody(world.get(), rb2_kinematicBody, rb2Vec2(0.0f, 0.0f), Box(0.5f, 0.5f));
    EXPECT_FALSE(c->ShouldCollide(d));
    EXPECT_TRUE(c->ShouldCollide(k)) << "kinematic bodies collide with static ones";
    // The rule looks at body types and joints, not at identity, so a kinematic body passes even
    // against itself.
    EXPECT_TRUE(k->ShouldCollide(k));
}
