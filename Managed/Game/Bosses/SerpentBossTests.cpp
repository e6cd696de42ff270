// The serpent boss: its spiral's points, the approach's timings, the
// alternating sweeps, the volleys of every second sweep of three and the
// roar's spacing, on a stepped clock.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/SerpentBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/Testing/ShotCallWeapon.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace serpenttest
{
// One shot as the gun saw it: the clock, the boss's sweep counter and the gun's z angle, which
// FireAt sets just before firing.
struct SerpentShotRecord
{
    float time;
    int32_t counter;
    float angle;
};
// The boss fires a copy of the gun that it makes in Awake, so the test has no pointer to it; shots
// and boss are shared through these globals instead.
std::vector<SerpentShotRecord> g_SerpentShots;
SpaceShooter::SerpentBoss_o* g_Serpent = nullptr;

// The gun: records each shot with the sweep count then.
VO_MANAGED_CLASS(SerpentRecordingGun, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly,
                 "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(SpaceShooter::IWeapon_o),
    DOROD_SHOT_CALL_WEAPON_METHODS,
    CPP(bool Shoot(DorodEngine::GameObject_o* owner);));
DOROD_SHOT_CALL_WEAPON_FORWARDS(SerpentRecordingGun_o)
bool SerpentRecordingGun_o::Shoot(DorodEngine::GameObject_o*)
{
    // Without a boss the counter is recorded as -9, which can never equal the 1 the volley test
    // expects.
    g_SerpentShots.push_back(SerpentShotRecord{DorodEngine::Time_o::get_time(),
                                               g_Serpent != nullptr ? g_Serpent->attackCounter : -9,
                                               get_transform()->eulerAngles().z});
    return true;
}
} // namespace serpenttest
VO_DEFINE_TYPE(serpenttest::SerpentRecordingGun_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using serpenttest::g_SerpentShots;

// A power of two, so the step is exact in binary and sums of it gather no rounding error of their
// own.
constexpr float kSerpentDt = 1.0f / 32.0f;

class SerpentBossTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        // The list outlives a single test, so shots left by an earlier one would spoil the counts.
        g_SerpentShots.clear();
        Singleton<GameAudio_o>::get_Instance();
    }
    void TearDown() override
    {
        // Dropped before the base class tears down, so that the gun cannot read a boss that is
        // gone.
        serpenttest::g_Serpent = nullptr;
        gametest::LevelsTest::TearDown();
    }
    // The boss is added to an inactive object because Awake reads the prefabs: it must not run
    // until SetActive(true), after they are set. The entity too has to be there first, since Awake
    // returns early without one.
    SerpentBoss_o* MakeBoss()
    {
        GameObject_o* head = MakeObject("SerpentHead", nullptr, false);
        GameObject_o* body = MakeObject("SerpentBody", nullptr, false);
        GameObject_o* gun = MakeObject("SerpentGun", nullptr, false);
        Add<serpenttest::SerpentRecordingGun_o>(gun);
        GameObject_o* go = MakeObject("Serpent", nullptr, false);
        m_Entity = AddEntity(go);
        m_Entity->maxHitPoints = m_Entity->hitPoints = 100;
        SerpentBoss_o* boss = Add<SerpentBoss_o>(go);
        boss->headPrefab = head;
        boss->bodyPrefab = body;
        boss->weaponPrefab = gun;
        go->SetActive(true);
        serpenttest::g_Serpent = boss;
        return boss;
    }
    GameEntity_o* m_Entity = nullptr;
};

TEST_F(SerpentBossTest, TheSpiralSpacesSegmentsTwoDeepAndNarrowsFromTheRimToDepthTwenty)
{
    // The angle column is i / 10 * s + p folded into one turn, and the depth column is 2 * i + d.
    // The radius stays at 0.1 for the depths of 20, 50 and 68, because the interpolation stops at
    // its ends.
    const struct
    {
        int32_t i;
        float d, p, s;
        float angle, radius, depth;
    } rows[] = {
        {0, 50.0f, 0.0f, 500.0f, 0.0f, 0.1f, 50.0f},
        {9, 50.0f, 0.0f, 500.0f, 90.0f, 0.1f, 68.0f}, // 450 folds to 90
        {0, 0.0f, 30.0f, 500.0f, 30.0f, 2.2f, 0.0f},
        {5, 0.0f, 0.0f, 500.0f, 250.0f, 1.15f, 10.0f},
        {5, 10.0f, -100.0f, -500.0f, 10.0f, 0.1f, 20.0f}, // -350 folds to 10
        {0, -0.5f, 0.0f, 500.0f, 0.0f, 2.2f, -0.5f},      // clamped above the rim
    };
    for (const auto& row : rows)
    {
        const TubeCoord_v at = SerpentBoss_o::SegmentCoord(row.i, 10, row.d, row.p, row.s);
        EXPECT_NEAR(at.angle, row.angle, 1e-3f) << row.i << " " << row.d;
        EXPECT_NEAR(at.radius, row.radius, 1e-5f) << row.i << " " << row.d;
        EXPECT_FLOAT_EQ(at.depth, row.depth) << row.i << " " << row.d;
    }
}

TEST_F(SerpentBossTest, TheApproachWarnsAtDepthSixAndStrikesTheRimAtMinusHalf)
{
    // Fetched before the boss spawns because the boss skips the time stamp when no director
    // exists.
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    SerpentBoss_o* boss = MakeBoss();
    ASSERT_EQ(boss->segments->Count(), 10);
    const float start = DorodEngine::Time_o::get_time();
    m_Entity->Spawn();
    EXPECT_EQ(boss->state, 1);
    EXPECT_TRUE(m_Entity->invulnerable);
    EXPECT_EQ(m_Entity->effectAnchor, boss->segments->At(0)->get_gameObject());
    float warning = -1.0f;
    // Negative means not seen yet. If the strike never comes, the loop ends after 12 s and the
    // lower bound below fails.
    float strike = -1.0f;
    for (int32_t frame = 0; frame < 32 * 12 && strike < 0.0f; ++frame)
    {
        Frame(kSerpentDt);
        const float t = DorodEngine::Time_o::get_time() - start;
        // The same block of UpdateApproach stamps the boss time and ends the invulnerability, so
        // this frame's time must match bossStartTime.
        if (warning < 0.0f && !m_Entity->invulnerable)
            warning = t;
        if (boss->state == 3)
            strike = t;
    }
    // Within the frame after 8.8 s (44 units at 5 a second) and 10.1 s.
    EXPECT_GE(warning, 8.8f);
    EXPECT_LT(warning, 8.8f + kSerpentDt);
    // From depth 50 to -0.5 is 50.5 units, which takes 10.1 s at speed 5.
    EXPECT_GE(strike, 10.1f);
    EXPECT_LT(strike, 10.1f + kSerpentDt);
    EXPECT_FLOAT_EQ(director->bossStartTime - start, warning);
    // The body takes the head's turn; segments lie 2 depth units apart.
    const float headZ = boss->segments->At(0)->eulerAngles().z;
    for (int32_t i = 1; i < 10; ++i)
        EXPECT_NEAR(boss->segments->At(i)->eulerAngles().z, headZ, 1e-3f) << i;
}

TEST_F(SerpentBossTest, SweepsAlternateAtSevenHundredFiftyASecondAndOnlyTheSecondOfThreeFires)
{
    SerpentBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    std::vector<float> sweepEnds;
    std::vector<int32_t> counters;
    std::vector<float> roars;
    float lastRoar = boss->lastRoarTime;
    int32_t last = boss->state;
    // Seventy seconds of frames, enough for the four or more sweeps asked for below, so that the
    // cycle of three is seen to start again.
    for (int32_t frame = 0; frame < 32 * 70; ++frame)
    {
        // Read before the frame runs, so the difference afterwards is a single step.
        const float before = boss->sweep;
        Frame(kSerpentDt);
        // Leaves out the frame that enters the sweep and the last, shortened step: 1000 / 23.4375
        // is about 42.7, so the 43rd step covers less than the others.
        if (boss->state == 5 && last == 5 && boss->sweep != boss->sweepTarget)
        {
            EXPECT_FLOAT_EQ(std::fabs(boss->sweep - before), 750.0f * kSerpentDt);
        }
        // Neither the chase nor the descent changes sweep or attackCounter, so both still hold the
        // finished sweep's values here.
        if (last == 5 && boss->state != 5)
        {
            sweepEnds.push_back(boss->sweep);
            counters.push_back(boss->attackCounter);
        }
        if (boss->lastRoarTime != lastRoar)
        {
            roars.push_back(boss->lastRoarTime);
            lastRoar = boss->lastRoarTime;
        }
        last = boss->state;
    }
    ASSERT_GE(sweepEnds.size(), 4u);
    for (size_t i = 0; i < sweepEnds.size(); ++i)
    {
        // The boss starts at 500, so sweeps with an even index end at -500 and the odd ones come
        // back.
        EXPECT_EQ(sweepEnds[i], i % 2 == 0 ? -500.0f : 500.0f) << i;
        EXPECT_EQ(counters[i], static_cast<int32_t>(i % 3)) << i;
    }
    // Two runs of three ticks of opposite pairs, in the second sweep of
    // three only.
    ASSERT_FALSE(g_SerpentShots.empty());
    for (const auto& shot : g_SerpentShots)
        EXPECT_EQ(shot.counter, 1);
    // Counts the indices 1, 4, 7 and so on among the finished sweeps: four sweeps give 5 / 3 = 1,
    // five give 6 / 3 = 2. A volley has 2 runs of 3 ticks with 2 shots each, hence 12.
    const size_t volleySweeps = (sweepEnds.size() + 1) / 3;
    EXPECT_EQ(g_SerpentShots.size(), 12u * volleySweeps);
    // OnVolleyTick fires both shots of a pair in one call, so they are neighbours in the list and
    // share a time. DeltaAngle may give either sign for half a turn, hence the absolute value.
    for (size_t i = 0; i + 1 < g_SerpentShots.size(); i += 2)
    {
        EXPECT_EQ(g_SerpentShots[i].time, g_SerpentShots[i + 1].time);
        const float gap = std::fabs(DorodEngine::Mathf_v::DeltaAngle(g_SerpentShots[i].angle, g_SerpentShots[i + 1].angle));
        EXPECT_NEAR(gap, 180.0f, 1e-2f);
    }
    ASSERT_GE(roars.size(), 2u);
    // The bound is strict because PeriodicSound still returns at exactly 2.5 s.
    for (size_t i = 1; i < roars.size(); ++i)
        EXPECT_GT(roars[i] - roars[i - 1], 2.5f) << i;
}
} // namespace
