// A ship's motion along its orbit: the smoothed frame time, the shaped
// steering, the bumps, the predictions and the push between two ships, with
// values worked out by hand.
#include "Managed/Game/Services/Testing/ServicesTestFixture.h"
#include "Managed/Game/Units/FrameTime.h"
#include "Managed/Game/Units/GameUnit.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;

class OrbitMotionTest : public servicestest::ServicesTest
{
protected:
    void TearDown() override
    {
        SetTimeScale(1.0f);
        ServicesTest::TearDown();
    }
    // A unit at angle.
    GameUnit_o* MakeUnit(float angle)
    {
        DorodEngine::GameObject_o* ship = MakeObject("Ship", nullptr, false);
        GameUnit_o* unit = Add<GameUnit_o>(ship);
        unit->startAngle = angle;
        ship->SetActive(true);
        return unit;
    }
};

// (time scale, frame) -> smoothed frame time: 0 while paused, a scaled frame
// below 0.001 s as it is, else the mean of scaled and unscaled.
TEST_F(OrbitMotionTest, TheSmoothedFrameTime)
{
    struct Case
    {
        float scale;
        float frame;
        float smoothed;
    };
    const Case cases[] = {{0.0f, 0.02f, 0.0f}, {0.5f, 0.001f, 0.0005f}, {0.5f, 0.04f, 0.03f}, {1.0f, 0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        SetTimeScale(c.scale);
        Frame(c.frame);
        EXPECT_NEAR(FrameTime_o::get_SmoothDeltaTime(), c.smoothed, 1e-7f) << c.scale << " " << c.frame;
    }
}

// The axis to the power 1.2, its sign kept.
TEST_F(OrbitMotionTest, SteeringIsShaped)
{
    GameUnit_o* unit = MakeUnit(270.0f);
    const float cases[][2] = {{0.5f, 0.435275f}, {-0.5f, -0.435275f}, {-1.0f, -1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        unit->SetInput(true, c[0]);
        EXPECT_NEAR(unit->steerInput, c[1], 1e-6f) << c[0];
    }
}

// Full steering with a bump of 1.5 on top still turns at 120 degrees a
// second; the bump decays by 4 a second, to 0 after 0.375 s.
TEST_F(OrbitMotionTest, ABumpOnFullSteeringIsClampedAndDecays)
{
    GameUnit_o* unit = MakeUnit(270.0f);
    unit->steerInput = 1.0f;
    unit->SetBumpSteer(1.5f);
    Frame(0.125f);
    EXPECT_EQ(unit->angularSpeed, 120.0f);
    EXPECT_FLOAT_EQ(unit->bumpSteer, 1.0f);
    EXPECT_FLOAT_EQ(unit->orbit.angle, 285.0f);
    Frames(2, 0.125f);
    EXPECT_EQ(unit->bumpSteer, 0.0f);
    EXPECT_FLOAT_EQ(unit->orbit.angle, 315.0f);
    // Past 360 the angle comes round to 0.
    Frames(3, 0.125f);
    EXPECT_FLOAT_EQ(unit->orbit.angle, 0.0f);
    EXPECT_FLOAT_EQ(unit->AngleAt(0.0f), 0.0f);
    unit->orbit.angle = 300.0f;
    EXPECT_FLOAT_EQ(unit->AngleAt(2.0f), 180.0f);
    unit->SetBumpSteer(-7.0f);
    EXPECT_EQ(unit->bumpSteer, -2.0f);
}

// A hit's bump: 0.81 out over 0.5 s, half of it left after 0.25 s; a bump of
// no duration is none.
TEST_F(OrbitMotionTest, TheOutwardBumpDecays)
{
    GameUnit_o* unit = MakeUnit(90.0f);
    unit->SetBump(0.5f, 0.81f);
    Frame(0.25f);
    unit->UpdateBump();
    EXPECT_NEAR(unit->bumpOffset, 0.405f, 1e-6f);
    EXPECT_NEAR(unit->orbit.radius, 3.105f, 1e-6f);
    Frame(0.5f);
    unit->UpdateBump();
    EXPECT_EQ(unit->bumpOffset, 0.0f);
    EXPECT_FLOAT_EQ(unit->orbit.radius, 2.7f);
    unit->SetBump(0.0f, 0.81f);
    EXPECT_EQ(unit->bumpOffset, 0.0f);
}

// The partner's speed relative to this ship's, in units of its top speed:
// below 1.5 it bumps by 1.3 to 1.5 (by 1.3 even at 0), above by the speed
// itself up to 2; the sign follows the partner.
TEST_F(OrbitMotionTest, TheBumpFollowsTheRelativeSpeed)
{
    GameUnit_o* unit = MakeUnit(90.0f);
    GameUnit_o* partner = MakeUnit(95.0f);
    const float cases[][2] = {{0.0f, 1.3f}, {0.75f, 1.4f}, {-0.75f, -1.4f}, {1.8f, 1.8f}, {2.5f, 2.0f}, {-2.5f, -2.0f}};
    for (const auto& c : cases)
    {
        unit->angularSpeed = 30.0f;
        partner->angularSpeed = 30.0f + c[0] * 120.0f;
        unit->ContactEnterUnit(partner);
        EXPECT_NEAR(unit->bumpSteer, c[1], 1e-5f) << c[0];
    }
    // Not collidable: no bump.
    unit->bumpSteer = 0.0f;
    partner->collidable = false;
    unit->ContactEnterUnit(partner);
    EXPECT_EQ(unit->bumpSteer, 0.0f);
}

// Two ships at one angle are pushed 11.034741 / 2 degrees apart, the first
// back and the second forward; ships 10 degrees apart by the 1.034741 left;
// without a unit or while one is not collidable nothing moves.
TEST_F(OrbitMotionTest, OverlappingShipsArePushedApart)
{
    GameUnit_o* first = MakeUnit(90.0f);
    GameUnit_o* second = MakeUnit(90.0f);
    first->PushApart(second);
    EXPECT_NEAR(first->orbit.angle, 90.0f - 5.5173707f, 1e-4f);
    EXPECT_NEAR(second->orbit.angle, 90.0f + 5.5173707f, 1e-4f);
    first->orbit.angle = 355.0f;
    second->orbit.angle = 5.0f;
    first->PushApart(second);
    EXPECT_NEAR(first->orbit.angle, 355.0f - 0.5173705f, 1e-4f);
    EXPECT_NEAR(second->orbit.angle, 5.0f + 0.5173705f, 1e-4f);
    // Unnormalised until the next orbit update.
    first->orbit.angle = 0.0f;
    second->orbit.angle = 0.0f;
    first->PushApart(second);
    EXPECT_LT(first->orbit.angle, 0.0f);

    // No unit found behind the collider, or one not collidable: no push.
    first->orbit.angle = 40.0f;
    first->OnContactStay(nullptr);
    second->collidable = false;
    first->PushApart(second);
    EXPECT_EQ(first->orbit.angle, 40.0f);
}
} // namespace
