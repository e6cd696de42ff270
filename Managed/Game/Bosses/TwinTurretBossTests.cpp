// The twin-turret boss: the rise's frames, the firing pattern while it
// tracks, the spinning turrets without a unit, and the drop and climb with
// their snaps, on a stepped clock.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/TwinTurretBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

// One step moves the rise by a third of a unit and a turret by 2 degrees; three steps make one
// firing tick.
constexpr float kTwinDt = 1.0f / 30.0f;

// Builds a boss with two emitters and two turrets and keeps its entity, which the tests spawn
// themselves to start the cycle.
class TwinTurretBossTest : public gametest::LevelsTest
{
protected:
    TwinTurretBoss_o* MakeBoss()
    {
        GameObject_o* shot = MakeObject("TwinShot", nullptr, false);
        // Created inactive and activated only after the wiring, so Awake finds the entity already
        // attached.
        GameObject_o* go = MakeObject("TwinTurret", nullptr, false);
        m_Entity = AddEntity(go);
        m_Entity->maxHitPoints = m_Entity->hitPoints = 100;
        TwinTurretBoss_o* boss = Add<TwinTurretBoss_o>(go);
        boss->emitters = vo::Array<RatedFlatShotEmitter_o*>::New(2);
        for (uintptr_t i = 0; i < 2; ++i)
        {
            RatedFlatShotEmitter_o* emitter = Add<RatedFlatShotEmitter_o>(MakeObject("Emitter", go));
            emitter->shotPrefab = shot;
            // High enough that the emitter's own rate should not swallow ticks that come 0.1 s
            // apart.
            emitter->fireRate = 1000.0f;
            boss->emitters->At(i) = emitter;
        }
        boss->turretA = MakeObject("TurretA", go)->get_transform();
        boss->turretB = MakeObject("TurretB", go)->get_transform();
        go->SetActive(true);
        return boss;
    }
    // Steps until the boss enters state; the frames taken.
    int32_t RunUntil(TwinTurretBoss_o* boss, int32_t state, int32_t limit = 30 * 20)
    {
        // Returns the limit, 600 frames or 20 s, when the state never comes. State 2 can't be
        // waited for: EnterArm moves on to 3 within the same call, so no frame ends in it.
        int32_t frames = 0;
        while (frames < limit && boss->state != state)
        {
            Frame(kTwinDt);
            ++frames;
        }
        return frames;
    }
    GameEntity_o* m_Entity = nullptr;
};

TEST_F(TwinTurretBossTest, TheBossRisesFromDepthTwentyToTheRimInSixtyFramesAtThirtyFps)
{
    TwinTurretBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    // Checked before a frame has run: Spawn alone must reach EnterRise and place the entity.
    EXPECT_EQ(boss->state, 1);
    EXPECT_EQ(m_Entity->position.angle, 90.0f);
    EXPECT_EQ(m_Entity->position.radius, 1.0f);
    EXPECT_EQ(m_Entity->position.depth, 20.0f);
    Frame(kTwinDt);
    EXPECT_NEAR(m_Entity->position.depth, 20.0f - 10.0f / 30.0f, 1e-5f);
    // One frame has already been stepped, and 20 / (10 / 30) is 60. Arming takes no frame of its
    // own, so the frame that reaches depth 0 already ends in state 3.
    EXPECT_EQ(RunUntil(boss, 3), 59) << "60 frames in all";
    EXPECT_EQ(m_Entity->position.depth, 0.0f);
}

TEST_F(TwinTurretBossTest, TrackingFiresThreeFromOneEmitterThenThreeFromTheOtherAndFollowsTheUnit)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    TwinTurretBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    RunUntil(boss, 3);
    std::vector<int32_t> fired;
    std::vector<float> times;
    const float start = DorodEngine::Time_o::get_time();
    float lastFire[2] = {-1.0f, -1.0f};
    while (boss->state == 3)
    {
        Frame(kTwinDt);
        for (int32_t e = 0; e < 2; ++e)
        {
            // A shot is recognised by a changed, positive fire time. Looking once a frame is
            // enough, as an emitter's ticks lie three frames apart.
            const float t = boss->emitters->At(static_cast<uintptr_t>(e))->lastFireTime;
            if (t != lastFire[e] && t > 0.0f)
            {
                lastFire[e] = t;
                fired.push_back(e);
                times.push_back(t - start);
            }
        }
        // Ends the loop if the boss never leaves the tracking state.
        ASSERT_LT(DorodEngine::Time_o::get_time() - start, 4.0f);
    }
    const float tracked = DorodEngine::Time_o::get_time() - start;
    EXPECT_GT(tracked, 3.0f);
    // The phase ends on the frame after more than 3 s have passed, so up to two frames of excess
    // are allowed.
    EXPECT_LT(tracked, 3.0f + 2.0f * kTwinDt);
    // Ticks 0.1 s apart from 0.1 s on: 0-2 first emitter, 5-7 second.
    const int32_t pattern[] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1};
    // Three rounds of six shots fit: the last one needed is tick 7 of the third round, at 0.1 +
    // 2.0 + 0.7 = 2.8 s.
    ASSERT_GE(fired.size(), 18u);
    for (size_t i = 0; i < 18; ++i)
        EXPECT_EQ(fired[i], pattern[i]) << i;
    // Shot 3 is tick 5 and shot 0 is tick 0, hence 0.5 s; shot 6 is tick 0 of the next round,
    // hence 1 s. A tick shows only at a frame's end, so each may be a frame off.
    EXPECT_NEAR(times[3] - times[0], 0.5f, kTwinDt + 1e-4f);
    EXPECT_NEAR(times[6] - times[0], 1.0f, kTwinDt + 1e-4f);
    // Following the unit's angle + 180 at 60 a second from 90: 90 toward 180.
    EXPECT_NEAR(m_Entity->position.angle, 180.0f, 1e-3f);
    (void)unit;
}

TEST_F(TwinTurretBossTest, WithoutAUnitTheTurretsSpinAndTheBossHoldsItsAngle)
{
    TwinTurretBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    RunUntil(boss, 3);
    Frame(kTwinDt);
    // Read after a tracking frame, so the 15 frames that follow are all spin: 15 x 2 = 30 degrees.
    const float before = boss->turretA->localEulerAngles().z;
    for (int32_t i = 0; i < 15; ++i)
        Frame(kTwinDt);
    EXPECT_NEAR(boss->turretA->localEulerAngles().z - before, 30.0f, 1e-2f);
    // Exact, because the angle is written during tracking only when there is a live unit.
    EXPECT_EQ(m_Entity->position.angle, 90.0f);
}

TEST_F(TwinTurretBossTest, TheDropSnapsToMinusTwoTheClimbToTwoAndTheCycleArmsAgain)
{
    TwinTurretBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    RunUntil(boss, 4);
    EXPECT_NEAR(boss->turretA->eulerAngles().z, 290.0f, 1e-3f);
    EXPECT_NEAR(boss->turretB->eulerAngles().z, 250.0f, 1e-3f);
    // RunUntil stops on the frame that enters the drop, so the two frames below measure pure
    // falling: 2 x 5 / 30 = 0.33.
    const float y0 = boss->get_transform()->position().y;
    Frame(kTwinDt);
    Frame(kTwinDt);
    EXPECT_NEAR(boss->get_transform()->position().y, y0 - 2.0f * 5.0f / 30.0f, 1e-4f);
    RunUntil(boss, 5);
    const Vector3_v low = boss->get_transform()->position();
    // Equality is exact since the snap assigns these values instead of adding steps.
    EXPECT_EQ(low.x, 0.0f);
    EXPECT_EQ(low.y, -2.0f);
    EXPECT_EQ(low.z, 0.0f);
    // The climb's last frame passes through arm into state 3, and without a unit tracking doesn't
    // move the body, so the snapped place can still be read.
    RunUntil(boss, 3);
    const Vector3_v high = boss->get_transform()->position();
    EXPECT_EQ(high.y, 2.0f);
    EXPECT_EQ(high.x, 0.0f);
}
} // namespace
