// The turret boss: its attack order, the reverse's strict cool-down, the
// alert's rules and its once-a-second limit, the still barrage, and the
// approach ending in the hunt with the boss time.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Bosses/TurretBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

constexpr float kTurretBossDt = 1.0f / 32.0f;

class TurretBossTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        Singleton<GameAudio_o>::get_Instance();
        GameAudio_o::ClearStartedSounds();
    }
    TurretBoss_o* MakeBoss(int32_t slot = 0, int32_t hardMode = 0)
    {
        GameObject_o* go = MakeObject("TurretBoss", nullptr, false);
        m_Entity = AddEntity(go);
        m_Entity->maxHitPoints = m_Entity->hitPoints = 100;
        m_Entity->chainSlot = slot;
        TurretBoss_o* boss = Add<TurretBoss_o>(go);
        boss->hardMode = hardMode;
        boss->alertSound = VO_LITERAL("event:/boss/alert");
        go->SetActive(true);
        return boss;
    }
    static int32_t Alerts()
    {
        int32_t n = 0;
        StartedSoundList* list = GameAudio_o::GetStartedSounds();
        for (int32_t i = 0; i < list->Count(); ++i)
            n += votesting::Utf8(list->At(i)) == "event:/boss/alert" ? 1 : 0;
        return n;
    }
    GameEntity_o* m_Entity = nullptr;
};

TEST_F(TurretBossTest, TheApproachEndsInTheHuntAndTheAttacksFollowTheirOrder)
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    TurretBoss_o* boss = MakeBoss();
    Frame(kTurretBossDt); // Start, and the first step
    EXPECT_EQ(boss->state, 1);
    EXPECT_TRUE(m_Entity->invulnerable);
    // The depth lerps towards 0 by dt of itself a frame: vulnerable and
    // hunting in the first frame at depth 0.1 or less.
    float depth = 16.964602f;
    int32_t frames = 0;
    while (depth > 0.1f)
    {
        depth = depth + (0.0f - depth) * kTurretBossDt;
        ++frames;
    }
    Frames(frames - 2, kTurretBossDt);
    EXPECT_EQ(boss->state, 1);
    EXPECT_TRUE(m_Entity->invulnerable);
    Frame(kTurretBossDt);
    EXPECT_EQ(boss->state, 2);
    EXPECT_FALSE(m_Entity->invulnerable);
    EXPECT_FLOAT_EQ(director->bossStartTime, DorodEngine::Time_o::get_time());
    EXPECT_TRUE(boss->loopPlaying);

    std::string order;
    int32_t last = boss->state;
    for (int32_t frame = 0; frame < 32 * 60 && order.size() < 8; ++frame)
    {
        Frame(kTurretBossDt);
        if (boss->state != last && (boss->state == 3 || boss->state == 7))
            order += boss->state == 3 ? 'W' : 'B';
        last = boss->state;
    }
    EXPECT_EQ(order, "WWWWBWBW");
}

TEST_F(TurretBossTest, AHitReversesOnlyStrictlyAfterTheCooldown)
{
    TurretBoss_o* boss = MakeBoss();
    Frame(kTurretBossDt); // approaching: no random reverse rolls
    const float start = DorodEngine::Time_o::get_time();
    boss->OnDamaged(nullptr);
    EXPECT_EQ(boss->direction, -1.0f);
    Frames(32, kTurretBossDt);
    boss->OnDamaged(nullptr); // 1 s later
    EXPECT_EQ(boss->direction, -1.0f);
    Frames(64, kTurretBossDt);
    ASSERT_FLOAT_EQ(DorodEngine::Time_o::get_time() - start, 3.0f);
    boss->OnDamaged(nullptr); // exactly at the cooldown's end
    EXPECT_EQ(boss->direction, -1.0f);
    Frame(kTurretBossDt);
    boss->OnDamaged(nullptr);
    EXPECT_EQ(boss->direction, 1.0f);
    EXPECT_FLOAT_EQ(boss->reverseCooldownEnd, DorodEngine::Time_o::get_time() + 3.0f);
}

TEST_F(TurretBossTest, AnOddChainSlotTravelsTheOtherWay)
{
    EXPECT_EQ(MakeBoss(1)->direction, 1.0f);
    Frame(kTurretBossDt);
    const struct
    {
        int32_t slot;
        float direction;
    } rows[] = {{1, -1.0f}, {2, 1.0f}, {3, -1.0f}};
    for (const auto& row : rows)
    {
        TurretBoss_o* boss = MakeBoss(row.slot);
        Frame(kTurretBossDt);
        EXPECT_EQ(boss->direction, row.direction) << row.slot;
    }
}

TEST_F(TurretBossTest, FastTurnsAndTurnsBackAlertAtMostOnceASecond)
{
    UseRegistry();
    TurretBoss_o* boss = MakeBoss();
    Frame(kTurretBossDt);
    boss->OnDied(nullptr); // held still: only the calls below turn it
    boss->get_transform()->set_position(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
    GameUnit_o* unit = MakeUnit(0, 0.0f);
    // From z 0 at rate 1 the turn rate is the goal itself: the unit at
    // angle a gives the goal a + 90.
    const struct
    {
        float unitAngle;
        float lastRate;
        bool alert;
    } rows[] = {
        {40.0f, 0.0f, true},     // 130 a second
        {30.0f, 0.0f, false},    // 120, same sense
        {-110.0f, 50.0f, true},  // -20 after +50: turning back
        {-95.0f, 50.0f, false},  // -5: too slow to count
        {-90.0f, -20.0f, false}, // 0 counts as positive, but is no turn
        {-80.0f, -20.0f, false}, // +10 is not above 10
        {-75.0f, -20.0f, true},  // +15 after -20
    };
    for (const auto& row : rows)
    {
        Frame(kTurretBossDt); // past the audio's repeat guard
        boss->get_transform()->set_localEulerAngles(DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f});
        unit->get_transform()->set_position(DorodEngine::Vector3_v{
            std::cos(row.unitAngle * 0.017453292f) * 2.7f, std::sin(row.unitAngle * 0.017453292f) * 2.7f, 0.0f});
        boss->lastTurnRate = row.lastRate;
        boss->lastAlertTime = -10.0f;
        const int32_t before = Alerts();
        boss->AimAt(unit, 1.0f);
        EXPECT_NEAR(boss->lastTurnRate, row.unitAngle + 90.0f, 1e-2f) << row.unitAngle;
        EXPECT_EQ(Alerts() - before, row.alert ? 1 : 0) << row.unitAngle;
    }
    // However often alerts are asked for, one a second at most (strictly
    // more than a second apart): 3 s of requests every frame give 3.
    Frame(kTurretBossDt);
    boss->lastAlertTime = -10.0f;
    GameAudio_o::ClearStartedSounds();
    const int32_t before = Alerts();
    for (int32_t frame = 0; frame < 96; ++frame)
    {
        boss->PlayAlert();
        boss->SelectTarget();
        boss->target = nullptr; // a changed target every frame
        Frame(kTurretBossDt);
    }
    EXPECT_EQ(Alerts() - before, 3);
}

TEST_F(TurretBossTest, TheBarrageNeitherTravelsNorTurns)
{
    UseRegistry();
    TurretBoss_o* boss = MakeBoss();
    GameUnit_o* unit = MakeUnit(0, 10.0f);
    int32_t frames = 0;
    while (boss->state != 7 && frames < 32 * 60)
    {
        Frame(kTurretBossDt);
        unit->orbit.angle += 3.0f; // a moving target
        unit->PlaceOnOrbit();
        ++frames;
    }
    ASSERT_EQ(boss->state, 7);
    const float baseAngle = boss->baseAngle;
    const float z = boss->get_transform()->localEulerAngles().z;
    for (int32_t frame = 0; frame < 120 && boss->state == 7; ++frame)
    {
        Frame(kTurretBossDt);
        unit->orbit.angle += 3.0f;
        unit->PlaceOnOrbit();
        EXPECT_EQ(boss->baseAngle, baseAngle);
        EXPECT_EQ(boss->get_transform()->localEulerAngles().z, z);
        if (boss->state == 7)
        {
            EXPECT_FALSE(boss->loopPlaying);
        }
    }
    // 4 s in all, then the hunt again with its loop.
    EXPECT_EQ(boss->state, 7);
    Frames(9, kTurretBossDt);
    EXPECT_EQ(boss->state, 2);
    EXPECT_TRUE(boss->loopPlaying);
}
} // namespace
