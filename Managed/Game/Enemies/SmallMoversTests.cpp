// The small movers: the ring bouncer's bounces, the figure eight, the ring
// chaser leaving and the steering seeker, against values worked out by hand.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/FigureEightBob.h"
#include "Managed/Game/Enemies/RingBouncer.h"
#include "Managed/Game/Enemies/RingChaser.h"
#include "Managed/Game/Enemies/SteeringSeeker.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class SmallMoversTest : public gametest::ArenaTest
{
protected:
    static float Length(Vector3_v v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
};

TEST_F(SmallMoversTest, TheBouncerIsMirroredBackInsideFasterAndLargerUpToItsLimits)
{
    RingBouncer_o* bouncer = Add<RingBouncer_o>(MakeObject("Bouncer"));
    bouncer->velocity = Vector3_v{1.0f, 0.0f, 0.0f};
    Frames(62, 0.02f); // launch 0.2 s, hesitate 1 s
    ASSERT_EQ(bouncer->state, 3);
    DorodEngine::Transform_o* t = bouncer->get_transform();
    // From 2.78 a step of 0.02 reaches 2.8: back at 2.6, heading in.
    t->set_position(Vector3_v{2.78f, 0.0f, 0.0f});
    Frame(0.02f);
    EXPECT_NEAR(t->position().x, 2.6f, 1e-5f);
    EXPECT_NEAR(bouncer->velocity.x, -1.5f, 1e-5f);
    EXPECT_NEAR(t->localScale().x, 1.2f, 1e-5f);
    // Facing where it goes: the turner's angle 180 less its offset of 90.
    EXPECT_NEAR(t->eulerAngles().z, 90.0f, 1e-3f);
    // Each bounce: 1.5 times faster up to 4, 1.2 times larger up to 2.
    const struct
    {
        float speed, scale;
    } rows[] = {{2.25f, 1.44f}, {3.375f, 1.728f}, {4.0f, 2.0f}, {4.0f, 2.0f}};
    for (const auto& row : rows)
    {
        const Vector3_v d = Vector3_v::Normalize(bouncer->velocity);
        t->set_position(Vector3_v{d.x * 2.69f, d.y * 2.69f, 0.0f});
        Frame(0.02f);
        EXPECT_NEAR(Length(bouncer->velocity), row.speed, 1e-4f);
        EXPECT_NEAR(t->localScale().x, row.scale, 1e-4f);
        EXPECT_NEAR(t->localScale().y, row.scale, 1e-4f);
        EXPECT_LE(Length(t->position()), 2.7f);
    }
}

TEST_F(SmallMoversTest, TheFigureEightStartsLeftAndIsRightOneSecondLater)
{
    DorodEngine::GameObject_o* go = MakeObject("Bob");
    go->get_transform()->set_localPosition(Vector3_v{5.0f, 5.0f, 3.0f});
    Add<FigureEightBob_o>(go);
    Frame(0.001f);
    EXPECT_NEAR(go->get_transform()->localPosition().x, -0.1f, 1e-5f);
    EXPECT_NEAR(go->get_transform()->localPosition().y, 0.0f, 1e-3f);
    EXPECT_EQ(go->get_transform()->localPosition().z, 3.0f);
    Frames(50, 0.02f);
    EXPECT_NEAR(go->get_transform()->localPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(go->get_transform()->localPosition().y, 0.0f, 2e-3f);
}

TEST_F(SmallMoversTest, AChaserWithNoChaseTimeLeavesAtOnceAlongItsFacingAndFinishesFarOut)
{
    UseRegistry();
    DorodEngine::GameObject_o* go = MakeObject("Chaser", nullptr, false);
    go->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 90.0f}); // facing +x
    Add<GameEntity_o>(go);
    RingChaser_o* chaser = Add<RingChaser_o>(go);
    chaser->chaseDuration = 0.0f;
    go->SetActive(true);
    Frame(0.02f);
    EXPECT_NEAR(go->get_transform()->position().x, 0.01f, 1e-6f);
    EXPECT_NEAR(go->get_transform()->position().y, 0.0f, 1e-6f);
    EXPECT_FALSE(chaser->isDone);
    // 10 units at 0.5 a second: 20 s.
    Frames(990, 0.02f);
    EXPECT_FALSE(chaser->isDone);
    Frames(20, 0.02f);
    EXPECT_TRUE(chaser->isDone);
}

TEST_F(SmallMoversTest, AChaserHeadsForTheUnitWhileItsChaseLasts)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f); // at (2.7, 0)
    DorodEngine::GameObject_o* go = MakeObject("Chaser", nullptr, false);
    Add<GameEntity_o>(go);
    Add<RingChaser_o>(go)->chaseDuration = 5.0f;
    go->SetActive(true);
    Frame(0.02f);
    // distance 2.7 / 3 + 1 = 1.9 units a second towards the unit.
    EXPECT_NEAR(go->get_transform()->position().x, 1.9f * 0.02f, 1e-5f);
    (void)unit;
}

TEST_F(SmallMoversTest, TheSeekerStepsShorterWhileItTurns)
{
    DorodEngine::GameObject_o* goal = MakeObject("Goal");
    goal->get_transform()->set_localPosition(Vector3_v{0.0f, 5.0f, 0.0f});
    DorodEngine::GameObject_o* go = MakeObject("Seeker");
    SteeringSeeker_o* seeker = Add<SteeringSeeker_o>(go);
    seeker->speedPercent = 100.0f;
    seeker->target = goal->get_transform();
    Frame(0.02f);
    // Direction lerped 0.12 of the way from (1, 0) to (0, 1): (0.88, 0.12).
    const Vector3_v p = go->get_transform()->position();
    EXPECT_NEAR(p.x, 0.88f * 2.7f * 0.02f, 1e-5f);
    EXPECT_NEAR(p.y, 0.12f * 2.7f * 0.02f, 1e-5f);
    EXPECT_LT(Length(p), 2.7f * 0.02f);
    // Without a target it stands still.
    seeker->target = nullptr;
    Frame(0.02f);
    EXPECT_EQ(Vector3_v::Distance(go->get_transform()->position(), p), 0.0f);
}
} // namespace
