// The polar loop mover's phases on a 0.05 s clock: Out 1.7 s from the
// centre, Spin 3 s turning the sprite by -180, Sweep 3 s from 180 (and 6 s
// from 0), In 1.7 s back, then Out again; its child shooters asked every
// frame, firing at their own rate.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/PolarLoopMover.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class PolarLoopMoverTest : public gametest::LevelsTest
{
protected:
    PolarLoopMover_o* MakeMover(ChildShooter_o** shooter)
    {
        GameObject_o* go = MakeObject("Looper", nullptr, false);
        Add<GameEntity_o>(go);
        GameObject_o* gun = MakeObject("Gun", go);
        *shooter = Add<ChildShooter_o>(gun);
        (*shooter)->shotPrefab = MakeObject("Shot", nullptr, false);
        (*shooter)->fireRate = 2.0f;
        PolarLoopMover_o* mover = Add<PolarLoopMover_o>(go);
        go->SetActive(true);
        return mover;
    }
    // Frames of 0.05 s until the phase changes; the seconds it ran.
    float RunPhase(PolarLoopMover_o* mover, float limit = 10.0f)
    {
        const int32_t phase = mover->phase;
        float t = 0.0f;
        while (mover->phase == phase && t < limit)
        {
            Frame(0.05f);
            t += 0.05f;
        }
        return t;
    }
};

TEST_F(PolarLoopMoverTest, PhasesRunOutSpinSweepInAndOver)
{
    ChildShooter_o* shooter = nullptr;
    PolarLoopMover_o* mover = MakeMover(&shooter);
    Frame(0.05f);
    ASSERT_EQ(mover->phase, 0);
    EXPECT_FLOAT_EQ(mover->entity->position.angle, 0.0f) << "180 + 180, normalised";
    const int32_t askedBefore = shooter->asked;
    const float out = RunPhase(mover) + 0.05f;
    EXPECT_NEAR(out, 1.7f, 0.11f);
    EXPECT_FLOAT_EQ(mover->entity->position.radius, 1.7f);
    ASSERT_EQ(mover->phase, 1);
    const float spin = RunPhase(mover);
    EXPECT_NEAR(spin, 3.0f, 0.11f);
    EXPECT_NEAR(mover->get_transform()->localEulerAngles().z, 180.0f, 4.0f) << "-180 about z";
    ASSERT_EQ(mover->phase, 2);
    EXPECT_NEAR(mover->entity->position.angle, 180.0f, 3.0f);
    EXPECT_NEAR(RunPhase(mover), 3.0f, 0.11f) << "sweep from 180";
    ASSERT_EQ(mover->phase, 3);
    EXPECT_NEAR(RunPhase(mover), 1.7f, 0.11f);
    EXPECT_EQ(mover->phase, 0) << "In hands over to Out";

    const int32_t frames = static_cast<int32_t>((out + 0.05f + 3.0f + 3.0f + 1.7f) / 0.05f);
    EXPECT_NEAR(shooter->asked - askedBefore, frames, 4) << "asked every frame";
    EXPECT_NEAR(static_cast<float>(shooter->fired), 2.0f * static_cast<float>(shooter->asked) * 0.05f, 2.0f);
}

TEST_F(PolarLoopMoverTest, SweepFromZeroTakesSixSeconds)
{
    ChildShooter_o* shooter = nullptr;
    PolarLoopMover_o* mover = MakeMover(&shooter);
    Frame(0.05f);
    mover->entity->position.angle = 0.0f;
    mover->Enter("EnterSweep", "UpdateSweep", 2);
    EXPECT_NEAR(RunPhase(mover), 6.0f, 0.11f);
}
} // namespace
