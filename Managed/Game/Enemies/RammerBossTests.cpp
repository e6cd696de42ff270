// The rammer boss: its fly-in, its weapon's firing, and its series of dashes
// against a unit circling the ring.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/RammerBoss.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/BossBullet.h"
#include "Managed/Game/Weapons/WeaponComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class RammerBossTest : public gametest::ArenaTest
{
protected:
    RammerBoss_o* MakeBoss(bool aggressive)
    {
        DorodEngine::GameObject_o* go = MakeObject("Rammer", nullptr, false);
        // Low enough for the single hit of 100 in the last test to kill.
        AddEntity(go)->maxHitPoints = 50;
        m_Shot = MakeObject("Bullet", nullptr, false);
        Add<BossBullet_o>(m_Shot);
        DorodEngine::GameObject_o* gun = MakeObject("Gun", go);
        WeaponComponent_o* weapon = Add<WeaponComponent_o>(gun);
        weapon->shotPrefab = m_Shot;
        // Lets a shot through on each call, so the firing test can count shots by frames.
        weapon->fireRate = 0.0f;
        RammerBoss_o* boss = Add<RammerBoss_o>(go);
        boss->aggressive = aggressive;
        boss->weaponHolder = gun;
        // Activation comes last because Awake runs Initialise, which reads weaponHolder; set
        // later, the boss would have no weapon.
        go->SetActive(true);
        DorodEngine::GameObject_GetComponentOf<GameEntity_o>(go)->Spawn();
        return boss;
    }
    // Frames until the boss is in state, at most limit.
    bool RunUntil(RammerBoss_o* boss, int32_t state, int32_t limit = 2000)
    {
        // The default limit is 40 s of game time.
        for (int32_t i = 0; i < limit && boss->state != state; ++i)
            Frame(0.02f);
        return boss->state == state;
    }
    DorodEngine::GameObject_o* m_Shot = nullptr;
};

TEST_F(RammerBossTest, TheIntroFallsAtTenUnitsASecondAboveDepthFiveAndSlowerBelow)
{
    UseRegistry();
    RammerBoss_o* boss = MakeBoss(false);
    Frame(0.02f);
    ASSERT_EQ(boss->state, 1);
    EXPECT_TRUE(boss->entity->invulnerable);
    // One frame of 0.02 s from each depth: 10 a second from 5 up, 0.5 +
    // 9.5 x depth / 5 below.
    const struct
    {
        float depth, after;
    } rows[] = {{25.0f, 24.8f}, {5.0f, 4.8f}, {2.5f, 2.395f}, {1.0f, 0.952f}, {0.005f, 0.0f}};
    // The 0.005 row has to stay last: its step of about 0.0102 is more than the depth left, so it
    // stops at 0 and ends the intro.
    for (const auto& row : rows)
    {
        // Setting the depth by hand tests one step from a known height without waiting for the
        // whole fall.
        boss->entity->position.depth = row.depth;
        Frame(0.02f);
        EXPECT_NEAR(boss->entity->position.depth, row.after, 1e-5f) << row.depth;
    }
    // Depth 0 reached: untouchable no more, chasing.
    EXPECT_EQ(boss->state, 2);
    EXPECT_FALSE(boss->entity->invulnerable);
}

TEST_F(RammerBossTest, FiringStartsOneSecondIntoTheFireStateAndRepeatsEveryFrame)
{
    UseRegistry();
    // Gives the boss a living target, so it chases and does not wander.
    MakeUnit(0, 0.0f);
    RammerBoss_o* boss = MakeBoss(false);
    ASSERT_TRUE(RunUntil(boss, 3));
    Frames(45, 0.02f); // 0.9 s
    EXPECT_EQ(m_Pool->GetActiveCount(m_Shot), 0);
    Frames(10, 0.02f); // 1.1 s: five or six frames from 1 s on
    const int32_t shots = m_Pool->GetActiveCount(m_Shot);
    EXPECT_GE(shots, 5);
    EXPECT_LE(shots, 6);
    // About 1.3 s into a fire state of 2 s, so each of these ten frames must add exactly one shot.
    Frames(10, 0.02f);
    EXPECT_EQ(m_Pool->GetActiveCount(m_Shot), shots + 10);
}

TEST_F(RammerBossTest, ARamSeriesIsTwoDashesOrThreeWhenAggressiveLeadingTheUnit)
{
    const struct
    {
        bool aggressive;
        int32_t dashes;
        float lead;
    } rows[] = {{false, 2, 0.5f}, {true, 3, 0.7f}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.aggressive);
        UseRegistry();
        GameUnit_o* unit = MakeUnit(0, 0.0f);
        unit->steerInput = 0.5f; // 60 degrees a second
        RammerBoss_o* boss = MakeBoss(row.aggressive);
        ASSERT_TRUE(RunUntil(boss, 6));
        // RunUntil stopped in the first dash, so that one is already counted.
        int32_t dashes = 1;
        int32_t last = 6;
        // Chase comes back only after the last recovery, which closes the series.
        while (boss->state != 2)
        {
            Frame(0.02f);
            // A step from 7 to 6 marks the frame in which UpdateRecover has just set the new
            // dashTarget.
            if (boss->state == 6 && last == 7)
            {
                ++dashes;
                // The later dashes aim where the unit will be lead seconds on.
                const float ahead =
                    GameUtil_o::NormalizeAngle(GameUtil_o::Angle360(boss->dashTarget) - unit->orbit.angle);
                // Expects 30 degrees, or 42 when aggressive. The unit turns 1.2 degrees in a
                // frame, so the tolerance covers one frame of difference in update order.
                EXPECT_NEAR(ahead, 60.0f * row.lead, 1.5f);
            }
            last = boss->state;
            // Makes a boss that never returns to chase fail the test instead of looping forever.
            ASSERT_LT(DorodEngine::Time_o::get_time(), 200.0f);
        }
        EXPECT_EQ(dashes, row.dashes);
        // Both objects go before the next row builds its own boss and a unit in slot 0.
        DorodEngine::Object_o::DestroyImmediate(boss->get_gameObject());
        DorodEngine::Object_o::DestroyImmediate(unit->get_gameObject());
    }
}

TEST_F(RammerBossTest, ADashRunsOnToItsPointAfterItsTargetDied)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    RammerBoss_o* boss = MakeBoss(false);
    ASSERT_TRUE(RunUntil(boss, 6));
    // Copied before the unit dies, to show that the death does not move the point.
    const Vector3_v point = boss->dashTarget;
    unit->hitPoints = 0;
    // 200 frames are 4 s, longer than the dash's own 3 s limit, so state 7 alone does not prove
    // arrival; the distance check below does.
    ASSERT_TRUE(RunUntil(boss, 7, 200));
    EXPECT_LT(Vector3_v::Distance(boss->get_transform()->position(), point), 1e-4f);
    // A defeat ends everything.
    boss->entity->Damage(100, nullptr);
    EXPECT_EQ(boss->state, 0);
    // The cleared machine must not start a state again in later frames.
    Frames(20, 0.02f);
    EXPECT_EQ(boss->state, 0);
}
} // namespace
