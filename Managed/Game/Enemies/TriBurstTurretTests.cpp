// The three-armed burst turret: its arms' angles, its spread by age and its
// finished flag.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/TriBurstTurret.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;

// Builds turrets with or without a gun and reads their shots back as angles. Shots are judged by
// their velocity, so the tests cover the path from the turret through the weapon to the bullet.
class TriBurstTurretTest : public gametest::ArenaTest
{
protected:
    TriBurstTurret_o* MakeTurret(float duration, bool armed = true)
    {
        DorodEngine::GameObject_o* go = MakeObject("Turret", nullptr, false);
        TriBurstTurret_o* turret = Add<TriBurstTurret_o>(go);
        turret->duration = duration;
        // Unarmed, the turret's weapon stays null, which leaves Progress and the done flag to be
        // tested alone.
        if (armed)
        {
            m_Shot = MakeObject("Bullet", nullptr, false);
            Add<BossBullet_o>(m_Shot);
            WeaponComponent_o* weapon = Add<WeaponComponent_o>(MakeObject("Gun", go));
            weapon->shotPrefab = m_Shot;
            weapon->fireRate = 0.0f;
            turret->weapon = weapon;
        }
        go->SetActive(true);
        return turret;
    }
    // The angles of the shots in flight, sorted, each then given back.
    std::vector<float> TakeShots()
    {
        std::vector<float> angles;
        vo::Array<BossBullet_o*>* shots = DorodEngine::Object_FindObjectsOfTypeOf<BossBullet_o>();
        for (uintptr_t i = 0; i < shots->maxLength; ++i)
        {
            const DorodEngine::Vector3_v v = shots->Data()[i]->velocity;
            // Rounded to a tenth of a degree, so float noise does not spoil the exact vector
            // comparisons in the tests.
            angles.push_back(std::round(GameUtil_o::Angle360(v.x, v.y) * 10.0f) / 10.0f);
            // Giving the shot back keeps it out of the next call, which then sees new shots only.
            m_Pool->Despawn(shots->Data()[i]->get_gameObject());
        }
        std::sort(angles.begin(), angles.end());
        return angles;
    }
    DorodEngine::GameObject_o* m_Shot = nullptr;
};

TEST_F(TriBurstTurretTest, TheFirstBurstFiresItsArmsAt330450And570ThreeVolleysAndNoMore)
{
    TriBurstTurret_o* turret = MakeTurret(100.0f);
    std::vector<std::vector<float>> volleys;
    for (int32_t i = 0; i < 16; ++i) // 1.6 s: one burst
    {
        Frame(0.1f);
        std::vector<float> shots = TakeShots();
        // Frames without shots are dropped, so volleys holds one entry for each frame that fired.
        if (!shots.empty())
            volleys.push_back(shots);
    }
    // 330, 450 and 570 read back as 330, 90 and 210.
    const std::vector<float> arms = {90.0f, 210.0f, 330.0f};
    EXPECT_EQ(volleys, (std::vector<std::vector<float>>{arms, arms, arms}));
    // Start sets 270 and the first burst adds 60. The second burst makes it 390, which is
    // normalised to 30.
    EXPECT_EQ(turret->baseAngle, 330.0f);
    // The next burst turns the arms 60 further.
    for (int32_t i = 0; i < 6; ++i)
        Frame(0.1f);
    EXPECT_EQ(turret->baseAngle, 30.0f);
}

TEST_F(TriBurstTurretTest, OlderTurretsFireMoreShotsAnArm)
{
    // The expected number of calls is three arms times the number of offsets, for example 3 * 2 =
    // 6 at an age of 12 s.
    const struct
    {
        float age;
        size_t calls;
        std::vector<float> offsets;
    } rows[] = {{0.0f, 3u, {0.0f}}, {12.0f, 6u, {-5.0f, 5.0f}}, {25.0f, 9u, {0.0f, -10.0f, 10.0f}}};
    for (const auto& row : rows)
    {
        // A duration of 0 sets the done flag at once, but Update does not look at the flag before
        // firing, so the turret still shoots.
        TriBurstTurret_o* turret = MakeTurret(0.0f);
        // Start has to run before the age is faked, or it would overwrite startTime. Stopping the
        // timer then makes the next Update begin a burst, which is when the spread level is taken
        // from the new age.
        Frame(0.02f);
        turret->burstTimer->Stop();
        turret->startTime = DorodEngine::Time_o::get_time() - row.age;
        TakeShots();
        Frame(0.02f); // a new burst at this age
        // 14 * 0.02 = 0.28 s: past the first tick at 0.2 s and short of the second at 0.4 s, so
        // exactly one volley is in flight.
        Frames(14, 0.02f); // its first volley, 0.2 s on
        const std::vector<float> volley = TakeShots();
        EXPECT_EQ(volley.size(), row.calls) << row.age;
        std::vector<float> expected;
        // Built from the turret's current baseAngle. With 30 and offsets of -5 and 5 the volley is
        // 25, 35, 145, 155, 265 and 275. Both lists are sorted, so firing order does not matter.
        for (int32_t arm = 0; arm < 3; ++arm)
            for (float offset : row.offsets)
                expected.push_back(GameUtil_o::NormalizeAngle(turret->baseAngle + arm * 120.0f + offset));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(volley, expected) << row.age;
        DorodEngine::Object_o::DestroyImmediate(turret->get_gameObject());
    }
}

TEST_F(TriBurstTurretTest, TheFinishedFlagFollowsTheDurationAlsoWithoutAWeapon)
{
    const struct
    {
        float duration;
        // One second is 50 steps of 0.02 s, plus the frame in which Start takes the time. The
        // tolerance of 1 absorbs rounding in the summed clock.
        int32_t framesToFinish;
    } rows[] = {{0.0f, 1}, {-1.0f, 1}, {1.0f, 51}};
    for (const auto& row : rows)
    {
        TriBurstTurret_o* turret = MakeTurret(row.duration, false);
        int32_t frames = 0;
        // The cap of 100 frames ends the loop if the flag is never set; the check below then fails
        // instead of hanging.
        while (!turret->isDone && frames < 100)
        {
            Frame(0.02f);
            ++frames;
        }
        EXPECT_NEAR(frames, row.framesToFinish, 1) << row.duration;
        // Without a weapon no burst is ever started, so the timer stays idle.
        EXPECT_FALSE(turret->burstTimer->get_IsRunning());
        DorodEngine::Object_o::DestroyImmediate(turret->get_gameObject());
    }
}
} // namespace
