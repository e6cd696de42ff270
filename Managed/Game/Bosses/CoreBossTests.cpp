// The core boss: the hit points' split among its cores, a core's hits, the
// cycle of states with its turret patterns and ring bursts on a stepped
// clock, and the eye following a unit near the rim.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/CoreBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Runtime/Testing/LogCapture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace coretest
{
struct CoreShotRecord
{
    float time;
    DorodEngine::GameObject_o* gun;
};
std::vector<CoreShotRecord> g_CoreShots;

// The gun: records when and from which mount each shot leaves.
VO_MANAGED_CLASS(CoreRecordingGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(CoreRecordingGun_o)
bool CoreRecordingGun_o::Shoot(DorodEngine::GameObject_o*)
{
    g_CoreShots.push_back(CoreShotRecord{DorodEngine::Time_o::get_time(), get_gameObject()});
    return true;
}
} // namespace coretest
VO_DEFINE_TYPE(coretest::CoreRecordingGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using coretest::g_CoreShots;

// 1/32 s: a binary fraction, so state times add up exactly.
constexpr float kCoreDt = 1.0f / 32.0f;

class CoreBossTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_CoreShots.clear();
    }
    // A boss of maxHitPoints hp with its model (eye holder and shell with
    // three cores), its turret and ring burst, and a core-lost listener;
    // woken, not spawned.
    CoreBoss_o* MakeBoss(int32_t hp)
    {
        GameObject_o* go = MakeObject("CoreBoss", nullptr, false);
        m_Entity = AddEntity(go);
        m_Entity->maxHitPoints = m_Entity->hitPoints = hp;
        GameObject_o* model = MakeObject("Model", go);
        GameObject_o* holder = MakeObject("EyeHolder", model);
        m_Eye = MakeObject("Eye", MakeObject("EyeBase", holder));
        GameObject_o* shellBase = MakeObject("ShellBase", MakeObject("Shell", model));
        const char* names[3] = {"Core1", "Core2", "Core3"};
        for (int32_t i = 0; i < 3; ++i)
            m_Cores[i] = MakeObject("CoreBody", MakeObject("CoreMount", MakeObject(names[i], shellBase)));
        m_Turret = MakeObject("Turret", go);
        Add<coretest::CoreRecordingGun_o>(m_Turret);
        Add<PatternTurret_o>(m_Turret);
        m_Ring = MakeObject("Ring", go);
        Add<coretest::CoreRecordingGun_o>(m_Ring);
        Add<RingBurst_o>(m_Ring);
        m_Listener = Add<CoreLostListener_o>(MakeObject("Listener"));
        CoreBoss_o* boss = Add<CoreBoss_o>(go);
        boss->modelRoot = model->get_transform();
        boss->coreLostListener = m_Listener;
        go->SetActive(true);
        return boss;
    }
    GameEntity_o* m_Entity = nullptr;
    GameObject_o* m_Eye = nullptr;
    GameObject_o* m_Cores[3] = {};
    GameObject_o* m_Turret = nullptr;
    GameObject_o* m_Ring = nullptr;
    CoreLostListener_o* m_Listener = nullptr;
};

TEST_F(CoreBossTest, TheHitPointsSplitAmongTheCoresTheFirstTakingTheRest)
{
    CoreBoss_o* boss = MakeBoss(100);
    ASSERT_EQ(boss->cores->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(boss->cores->At(i)->core, m_Cores[i]);
    for (int32_t m = 0; m <= 1000; ++m)
    {
        // The largest share that three cores can all take, counted up.
        int32_t share = 0;
        while (3 * (share + 1) <= m)
            ++share;
        m_Entity->maxHitPoints = m;
        boss->SplitHitPoints();
        EXPECT_EQ(boss->cores->At(0)->hitPoints, m - 2 * share) << m;
        EXPECT_EQ(boss->cores->At(1)->hitPoints, share) << m;
        EXPECT_EQ(boss->cores->At(2)->hitPoints, share) << m;
    }
    const struct
    {
        int32_t m;
        int32_t first, second, third;
    } hand[] = {{100, 34, 33, 33}, {10, 4, 3, 3}, {2, 2, 0, 0}};
    for (const auto& row : hand)
    {
        m_Entity->maxHitPoints = row.m;
        boss->SplitHitPoints();
        EXPECT_EQ(boss->cores->At(0)->hitPoints, row.first);
        EXPECT_EQ(boss->cores->At(1)->hitPoints, row.second);
        EXPECT_EQ(boss->cores->At(2)->hitPoints, row.third);
    }
}

TEST_F(CoreBossTest, ACoreTakesAtMostItsPointsHidesWhenSpentAndOnlyWhileTheBossCanBeHit)
{
    CoreBoss_o* boss = MakeBoss(100);
    m_Entity->Spawn();
    m_Entity->invulnerable = false;
    BossCore_o* core = boss->cores->At(2);
    core->SetHitPoints(3);
    // Each core's hits come through a relay of its own (the suite opens no
    // 2D physics assembly, so its body and trigger circle are not made here).
    CollisionRelay_o* relay = DorodEngine::GameObject_GetComponentOf<CollisionRelay_o>(m_Cores[2]);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->amount, 1);
    ASSERT_NE(relay->handlers, nullptr);

    relay->handlers->Invoke(m_Cores[2], nullptr, 5); // as a contact delivers it
    EXPECT_EQ(m_Entity->hitPoints, 97);
    EXPECT_EQ(core->hitPoints, 0);
    EXPECT_FALSE(m_Cores[2]->get_activeSelf());
    EXPECT_EQ(m_Listener->lostCount, 1);
    EXPECT_EQ(m_Listener->lastLost, m_Cores[2]);

    core->OnHit(m_Cores[2], nullptr, 5); // spent
    EXPECT_EQ(m_Entity->hitPoints, 97);
    EXPECT_EQ(m_Listener->lostCount, 1);

    BossCore_o* live = boss->cores->At(0);
    const int32_t before = live->hitPoints;
    m_Entity->invulnerable = true;
    live->OnHit(m_Cores[0], nullptr, 5);
    EXPECT_EQ(m_Entity->hitPoints, 97);
    EXPECT_EQ(live->hitPoints, before);

    m_Entity->invulnerable = false;
    live->OnHit(m_Cores[0], nullptr, 5); // a part of a live core
    EXPECT_EQ(m_Entity->hitPoints, 92);
    EXPECT_EQ(live->hitPoints, before - 5);
    EXPECT_TRUE(m_Cores[0]->get_activeSelf());
}

TEST_F(CoreBossTest, TheCycleRunsArrivalIntroThenEightSecondAttacksInPatternOrderWithPauses)
{
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    config->logEnabled = true;
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    LogCapture log;
    CoreBoss_o* boss = MakeBoss(100);
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    const float start = DorodEngine::Time_o::get_time();
    m_Entity->Spawn();
    EXPECT_EQ(boss->state, 1);
    EXPECT_TRUE(m_Entity->invulnerable);
    EXPECT_FLOAT_EQ(m_Entity->position.depth, 25.446903f);

    struct Change
    {
        float at;
        int32_t state;
        int32_t pattern;
    };
    std::vector<Change> changes;
    int32_t last = boss->state;
    PatternTurret_o* turret = DorodEngine::GameObject_GetComponentOf<PatternTurret_o>(m_Turret);
    bool vulnerableBeforeAttack = false;
    for (int32_t frame = 1; frame <= 32 * 55; ++frame)
    {
        Frame(kCoreDt);
        const float t = DorodEngine::Time_o::get_time() - start;
        if (frame == 48)
        {
            EXPECT_NEAR(m_Entity->position.depth, 25.446903f - 1.5f * 8.482301f, 1e-3f);
        }
        if (frame == 96) // 3 s, but for the float steps' rounding
        {
            EXPECT_NEAR(m_Entity->position.depth, 0.0f, 1e-4f);
        }
        if (frame == 97)
        {
            EXPECT_EQ(m_Entity->position.depth, 0.0f);
        }
        if (boss->state != last)
        {
            changes.push_back(Change{t, boss->state, turret->pattern});
            last = boss->state;
        }
        if (boss->state < 3 && !m_Entity->invulnerable)
            vulnerableBeforeAttack = true;
    }
    EXPECT_FALSE(vulnerableBeforeAttack);
    EXPECT_FALSE(m_Entity->invulnerable);
    EXPECT_FLOAT_EQ(director->bossStartTime - start, 9.5f);
    // Intro at 5.5 s, the first attack 4 s later, then 8 s attacks and 1 s
    // pauses: patterns 2, 1, 3, 4, 5 and round to 2 again.
    const std::vector<Change> expected = {
        {5.5f, 2, 0}, {9.5f, 3, 2}, {17.5f, 4, 0}, {18.5f, 3, 1}, {26.5f, 4, 0}, {27.5f, 3, 3},
        {35.5f, 4, 0}, {36.5f, 3, 4}, {44.5f, 4, 0}, {45.5f, 3, 5}, {53.5f, 4, 0}, {54.5f, 3, 2},
    };
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(changes[i].at, expected[i].at) << i;
        EXPECT_EQ(changes[i].state, expected[i].state) << i;
        EXPECT_EQ(changes[i].pattern, expected[i].pattern) << i;
    }
    // Two rings of eight in each attack, 4 s and 8 s into it.
    std::vector<float> rings;
    for (const auto& shot : g_CoreShots)
        if (shot.gun == m_Ring && (rings.empty() || shot.time - start != rings.back()))
            rings.push_back(shot.time - start);
    EXPECT_EQ(rings, (std::vector<float>{13.5f, 17.5f, 22.5f, 26.5f, 31.5f, 35.5f, 40.5f, 44.5f, 49.5f, 53.5f}));
    size_t ringShots = 0;
    for (const auto& shot : g_CoreShots)
        ringShots += shot.gun == m_Ring ? 1u : 0u;
    EXPECT_EQ(ringShots, 8u * rings.size());
    // The turret is silent outside the attacks.
    for (const auto& shot : g_CoreShots)
        if (shot.gun == m_Turret)
        {
            EXPECT_GE(shot.time - start, 9.5f);
        }

    // The log names each state as it begins, and the boss time.
    for (const char* line : {"CoreBoss: arrival", "CoreBoss: intro", "CoreBoss: attack", "CoreBoss: pause",
                             "CoreBoss: boss time starts at "})
        EXPECT_TRUE(log.Contains(LogType_Log, line)) << line;

    // Death stops it all and ends the boss time.
    boss->OnDied(nullptr);
    EXPECT_TRUE(log.Contains(LogType_Log, "CoreBoss: boss time ends at "));
    EXPECT_EQ(boss->state, 0);
    EXPECT_EQ(turret->pattern, 0);
    EXPECT_FLOAT_EQ(director->bossEndTime, DorodEngine::Time_o::get_time());
    const size_t shots = g_CoreShots.size();
    Frames(64, kCoreDt);
    EXPECT_EQ(g_CoreShots.size(), shots);
}

TEST_F(CoreBossTest, TheEyeFollowsAUnitNearTheRimAndRestsWithoutOne)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 90.0f);
    MakeBoss(100);
    m_Entity->Spawn();
    Frames(96, kCoreDt); // the arrival does not sway the boss
    DorodEngine::Vector3_v eye = m_Eye->get_transform()->localPosition();
    EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 0.1f, 1e-3f);
    // A unit without hit points is no target.
    unit->hitPoints = 0;
    Frames(96, kCoreDt);
    eye = m_Eye->get_transform()->localPosition();
    EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-3f);
}
} // namespace
