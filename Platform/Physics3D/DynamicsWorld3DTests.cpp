// The simulating world against hand-worked values: free fall under
// semi-implicit Euler, trigger reports, and touch found and lost of random
// sphere sets against a brute-force distance test.
#include "Platform/Physics3D/DynamicsWorld3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
using namespace Physics3D;

// Keeps copies of the reports, so a test can look at them after FetchResults has returned. Nothing
// here empties the lists: reports pile up over the steps, and a test that counts them per step has
// to clear them itself.
struct RecordingCallback final : EventCallback
{
    std::vector<TriggerPairReport> triggers;
    std::vector<ContactPairReport> contacts;
    void OnTrigger(const TriggerPairReport* pairs, uint32_t count) override
    {
        triggers.insert(triggers.end(), pairs, pairs + count);
    }
    void OnContact(Actor*, Actor*, const ContactPairReport* pairs, uint32_t count) override
    {
        contacts.insert(contacts.end(), pairs, pairs + count);
    }
};

// Every pair reports everything; triggers get the trigger flags.
uint32_t ReportAllShader(uint32_t a0, const FilterData&, uint32_t a1, const FilterData&, uint32_t* flags)
{
    *flags = ((a0 | a1) & kFilterAttributeTrigger) != 0 ? 0x414u : (0x401u | 0x21c00u >> 8);
    // The shift binds tighter than the or, so a pair without a trigger gets 0x401 | 0x21c = 0x61d,
    // and a pair with a trigger on either side gets 0x414. Returning the default filter result
    // keeps the pair alive, so the flags alone decide what is reported.
    return kFilterDefault;
}

Pose At(float x, float y, float z)
{
    return Pose{Vec3{x, y, z}, Quat{}};
}

// Semi-implicit Euler updates the velocity first and moves the body with the new velocity. After n
// steps the speed is g*dt*n and the drop is g*dt*dt*(1 + 2 + ... + n), which gives the n(n+1)/2
// below. Moving with the old velocity would give n(n-1)/2 instead, about 0.196 less drop at step
// 50, far outside the tolerance.
TEST(DynamicsWorld3D, FreeFallFollowsSemiImplicitEuler)
{
    DynamicsWorld3D world;
    world.SetGravity(Vec3{0.0f, -9.81f, 0.0f});
    Actor* body = world.CreateDynamic(At(0.0f, 10.0f, 0.0f));
    world.CreateShape(body, Geometry{GeometryKind::kSphere, Vec3{0.5f, 0, 0}}, kShapeSimulation | kShapeSceneQuery);
    body->UpdateMassAndInertia(1.0f, nullptr);
    body->SetAngularDamping(0.0f);
    world.AddActor(body);
    const float dt = 0.02f;
    for (int n = 1; n <= 50; ++n)
    {
        world.Step(dt);
        world.FetchResults();
        // With g*dt*dt = 0.003924, step 1 expects 9.996076 and step 50 expects 10 - 0.003924 *
        // 1275 = 4.9969. There is no damping term, so the formula holds only while the body's
        // linear damping is zero.
        const double expected = 10.0 - 9.81 * dt * dt * n * (n + 1) / 2.0;
        // Stops at the first step that is off, since the later ones build on its result and would
        // fail as well.
        ASSERT_NEAR(expected, body->GetGlobalPose().position.y, 1e-4) << "step " << n;
        ASSERT_NEAR(-9.81 * dt * n, body->GetLinearVelocity().y, 1e-4) << "step " << n;
    }
}

// The ball covers 5 * 0.02 = 0.1 a step from x = -3. Box half extent plus ball radius is 1.25, so
// they overlap between x = -1.25 and x = 1.25, roughly steps 18 to 42, and 60 steps carry the ball
// to x = 3, well clear on the far side.
TEST(DynamicsWorld3D, TriggerReportsFoundThenLostAndNeverPushes)
{
    DynamicsWorld3D world;
    world.SetGravity(Vec3{0.0f, 0.0f, 0.0f});
    world.SetFilterShader(&ReportAllShader);
    RecordingCallback callback;
    world.SetEventCallback(&callback);
    Actor* volume = world.CreateStatic(At(0.0f, 0.0f, 0.0f));
    Shape* trigger = world.CreateShape(volume, Geometry{GeometryKind::kBox, Vec3{1, 1, 1}}, kShapeSceneQuery | kShapeTrigger);
    world.AddActor(volume);
    Actor* body = world.CreateDynamic(At(-3.0f, 0.0f, 0.0f));
    Shape* ball = world.CreateShape(body, Geometry{GeometryKind::kSphere, Vec3{0.25f, 0, 0}}, kShapeSimulation);
    body->UpdateMassAndInertia(1.0f, nullptr);
    world.AddActor(body);
    body->SetLinearVelocity(Vec3{5.0f, 0.0f, 0.0f});
    std::vector<std::pair<int, uint32_t>> events;
    for (int step = 0; step < 60; ++step)
    {
        world.Step(0.02f);
        world.FetchResults();
        for (const TriggerPairReport& r : callback.triggers)
        {
            EXPECT_EQ(trigger, r.triggerShape);
            EXPECT_EQ(ball, r.otherShape);
            events.emplace_back(step, r.status);
        }
        // Cleared after being read, so a report is paired with the step that raised it and is not
        // counted again in the next one.
        callback.triggers.clear();
    }
    // Exactly two events also proves that nothing is reported during the twenty-odd steps in which
    // the overlap merely goes on.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(uint32_t(kPairNotifyTouchFound), events[0].second);
    EXPECT_EQ(uint32_t(kPairNotifyTouchLost), events[1].second);
    // Only the order is checked; the exact step numbers depend on rounding at the box faces.
    EXPECT_LT(events[0].first, events[1].first);
    // Passed straight through at its speed.
    EXPECT_NEAR(5.0f, body->GetLinearVelocity().x, 1e-4f);
    // The shader asks for contact reports too, but a pair with a trigger must reach OnTrigger
    // alone.
    EXPECT_TRUE(callback.contacts.empty());
}

// A shape that vanishes while inside a trigger must still end its touch, with a flag telling which
// side went away. The ball starts at the centre of the box, so the first step already finds the
// touch.
TEST(DynamicsWorld3D, ReleasedShapeInsideTriggerReportsRemovedLoss)
{
    DynamicsWorld3D world;
    world.SetGravity(Vec3{0.0f, 0.0f, 0.0f});
    world.SetFilterShader(&ReportAllShader);
    RecordingCallback callback;
    world.SetEventCallback(&callback);
    Actor* volume = world.CreateStatic(At(0.0f, 0.0f, 0.0f));
    world.CreateShape(volume, Geometry{GeometryKind::kBox, Vec3{1, 1, 1}}, kShapeTrigger);
    world.AddActor(volume);
    Actor* body = world.CreateDynamic(At(0.0f, 0.0f, 0.0f));
    Shape* ball = world.CreateShape(body, Geometry{GeometryKind::kSphere, Vec3{0.25f, 0, 0}}, kShapeSimulation);
    world.AddActor(body);
    world.Step(0.02f);
    world.FetchResults();
    ASSERT_EQ(1u, callback.triggers.size());
    // Drops the found report, so the count after the release covers the loss alone.
    callback.triggers.clear();
    // From here on the test does not compare the report's otherShape with ball, as the shape
    // behind that pointer has been released.
    world.ReleaseShape(ball);
    world.Step(0.02f);
    world.FetchResults();
    ASSERT_EQ(1u, callback.triggers.size());
    EXPECT_EQ(uint32_t(kPairNotifyTouchLost), callback.triggers[0].status);
    EXPECT_TRUE(callback.triggers[0].otherRemoved);
    EXPECT_FALSE(callback.triggers[0].triggerRemoved);
}

// Leaves the flags unwritten: the suppress result by itself must be enough to drop the pair.
uint32_t SuppressAllShader(uint32_t, const FilterData&, uint32_t, const FilterData&, uint32_t*)
{
    return kFilterSuppress;
}

// The box starts with its underside exactly on the ground's top, both at y = 0.5, so a pair that
// was not suppressed would hold it up from the first step.
TEST(DynamicsWorld3D, SuppressedPairsPassThrough)
{
    DynamicsWorld3D world;
    world.SetFilterShader(&SuppressAllShader);
    Actor* ground = world.CreateStatic(At(0.0f, 0.0f, 0.0f));
    world.CreateShape(ground, Geometry{GeometryKind::kBox, Vec3{5, 0.5f, 5}}, kShapeSimulation);
    world.AddActor(ground);
    Actor* body = world.CreateDynamic(At(0.0f, 1.0f, 0.0f));
    world.CreateShape(body, Geometry{GeometryKind::kBox, Vec3{0.5f, 0.5f, 0.5f}}, kShapeSimulation);
    world.AddActor(body);
    for (int i = 0; i < 50; ++i)
        world.Step(0.02f);
    // At y = -1 the top of the falling box is level with the ground's underside at -0.5, so
    // anything lower has passed right through. Fifty steps of free fall end near y = -4.
    EXPECT_LT(body->GetGlobalPose().position.y, -1.0f);
}

// The box falls 0.5 before it lands, which takes about 16 of the 100 steps; the rest of the run
// shows that it stays put.
TEST(DynamicsWorld3D, BoxRestsOnGround)
{
    DynamicsWorld3D world;
    world.SetFilterShader(&ReportAllShader);
    RecordingCallback callback;
    world.SetEventCallback(&callback);
    Actor* ground = world.CreateStatic(At(0.0f, 0.0f, 0.0f));
    world.CreateShape(ground, Geometry{GeometryKind::kBox, Vec3{5, 0.5f, 5}}, kShapeSimulation);
    world.AddActor(ground);
    Actor* body = world.CreateDynamic(At(0.0f, 1.5f, 0.0f));
    world.CreateShape(body, Geometry{GeometryKind::kBox, Vec3{0.5f, 0.5f, 0.5f}}, kShapeSimulation);
    body->UpdateMassAndInertia(1.0f, nullptr);
    world.AddActor(body);
    int found = 0;
    for (int i = 0; i < 100; ++i)
    {
        world.Step(0.02f);
        world.FetchResults();
        // Adds one for a report whose events include a found touch. Other reports in the list add
        // nothing.
        for (const ContactPairReport& c : callback.contacts)
            found += (c.events & kPairNotifyTouchFound) != 0;
        callback.contacts.clear();
    }
    // One found touch over the whole run means that the contact never broke and formed again while
    // the box settled.
    EXPECT_EQ(1, found);
    // Ground top at 0.5 plus the box's half extent of 0.5. The margin leaves room for a small
    // overlap or gap at rest.
    EXPECT_NEAR(1.0f, body->GetGlobalPose().position.y, 0.02f);
}

// Spheres placed at random before each step: the touching pairs each step equal
// the pairs whose gap is within the two contact offsets.
TEST(DynamicsWorld3D, RandomSpheresTouchAsBruteForceSays)
{
    // A fixed seed makes a failing trial repeat. The generator lives outside the loop, so the
    // trials draw different sets although a fresh world is made for each.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-3.0f, 3.0f), radius(0.2f, 0.6f);
    for (int trial = 0; trial < 5; ++trial)
    {
        DynamicsWorld3D world;
        world.SetGravity(Vec3{0, 0, 0});
        world.SetFilterShader(&ReportAllShader);
        RecordingCallback callback;
        world.SetEventCallback(&callback);
        struct Ball
        {
            Actor* actor;
            Shape* shape;
            float r;
        };
        std::vector<Ball> balls;
        for (int i = 0; i < 24; ++i)
        {
            Actor* a = world.CreateDynamic(At(place(random), place(random), place(random)));
            const float r = radius(random);
            Shape* s = world.CreateShape(a, Geometry{GeometryKind::kSphere, Vec3{r, 0, 0}}, kShapeSimulation);
            // Two offsets of 0.01 add up to the 0.02 used in the brute-force test below; change
            // one and the other has to follow.
            s->SetContactOffset(0.01f);
            world.AddActor(a);
            balls.push_back(Ball{a, s, r});
        }
        // Outlives the single step because the callback reports changes only. Replaying found and
        // lost touches onto this set rebuilds the full list of touching pairs.
        std::set<std::pair<Shape*, Shape*>> touching;
        for (int step = 0; step < 4; ++step)
        {
            // Contacts are found at the poses the step starts from.
            for (Ball& b : balls)
            {
                b.actor->SetGlobalPose(At(place(random), place(random), place(random)));
                b.actor->SetLinearVelocity(Vec3{});
            }
            // Worked out before Step, because the step itself may push overlapping balls apart and
            // the poses read afterwards would no longer be those it tested.
            std::set<std::pair<Shape*, Shape*>> expected;
            for (size_t i = 0; i < balls.size(); ++i)
                for (size_t j = i + 1; j < balls.size(); ++j)
                {
                    const Vec3 a = balls[i].actor->GetGlobalPose().position;
                    const Vec3 b = balls[j].actor->GetGlobalPose().position;
                    const double d = std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                                               double(a.z - b.z) * (a.z - b.z));
                    // Radii 0.3 and 0.4 at distance 0.715 leave a gap of 0.015 and count as
                    // touching; at 0.73 the gap is 0.03 and they do not. Overlapping balls have a
                    // negative gap and count too.
                    if (d - balls[i].r - balls[j].r <= 0.02)
                        expected.emplace(balls[i].shape, balls[j].shape);
                }
            world.Step(0.02f);
            world.FetchResults();
            for (const ContactPairReport& c : callback.contacts)
            {
                // The expected pairs hold the ball created earlier first, so the comparison also
                // requires the reports to name their shapes in that order.
                const auto key = std::make_pair(c.shape0, c.shape1);
                if (c.events & kPairNotifyTouchFound)
                {
                    // The insert fails if the pair is already in the set, which catches a touch
                    // found twice with no loss between.
                    EXPECT_TRUE(touching.insert(key).second);
                }
                if (c.events & kPairNotifyTouchLost)
                {
                    // Erasing nothing returns 0, which catches a loss reported for a pair that was
                    // not touching.
                    EXPECT_EQ(1u, touching.erase(key));
                }
            }
            callback.contacts.clear();
            // Checked after each step, so a missed change shows up at the step where it happened.
            EXPECT_EQ(expected, touching) << "trial " << trial << " step " << step;
        }
    }
}
} // namespace
