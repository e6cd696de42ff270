// The three-gun boss: its guns' layout, a centre volley's steps, targets
// that die or are missing, the circling radius and sense, and the beam's
// press during the sweep, on a stepped clock.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/ThreeGunBoss.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace threeguntest
{
struct ThreeGunShotRecord
{
    int32_t gun;
    float time;
    DorodEngine::GameObject_o* target;
};
std::vector<ThreeGunShotRecord> g_ThreeGunShots;

// A gun trigger's shot subscriber: records the gun, the time and the target.
VO_MANAGED_CLASS(ThreeGunShotLog, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    FIELD(Public, int32_t, gun),
    METHOD(Public, bool, Record,
           (int32_t mode, DorodEngine::GameObject_o* owner, DorodEngine::GameObject_o* target,
            DorodEngine::Vector3_v position, float value)));
bool ThreeGunShotLog_o::Record(int32_t, DorodEngine::GameObject_o*, DorodEngine::GameObject_o* target,
                               DorodEngine::Vector3_v, float)
{
    g_ThreeGunShots.push_back(ThreeGunShotRecord{gun, DorodEngine::Time_o::get_time(), target});
    return true;
}
} // namespace threeguntest
VO_DEFINE_TYPE(threeguntest::ThreeGunShotLog_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using threeguntest::g_ThreeGunShots;

constexpr float kThreeGunTestDt = 1.0f / 32.0f;
constexpr float kVolleyDt = 1.0f / 50.0f;

class ThreeGunBossTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_ThreeGunShots.clear();
    }
    ThreeGunBoss_o* MakeBoss()
    {
        GameObject_o* gun = MakeObject("GunPrefab");
        WeaponTrigger_o* trigger = Add<WeaponTrigger_o>(MakeObject("Muzzle", gun));
        trigger->rate = 0.0f; // a shot on every call
        GameObject_o* go = MakeObject("ThreeGunBoss", nullptr, false);
        m_Entity = AddEntity(go);
        m_Entity->maxHitPoints = m_Entity->hitPoints = 100;
        GameObject_o* ring = MakeObject("GunRing", go);
        GameObject_o* pivot = MakeObject("BeamPivot", go);
        m_Beam = Add<WeaponTrigger_o>(MakeObject("Beam", pivot));
        m_Beam->rate = 0.0f;
        ThreeGunBoss_o* boss = Add<ThreeGunBoss_o>(go);
        boss->gunPrefab = gun;
        boss->gunRing = ring->get_transform();
        boss->beamPivot = pivot->get_transform();
        boss->beamGun = m_Beam;
        boss->gunDistance = 0.7f;
        go->SetActive(true);
        for (int32_t i = 0; i < boss->gunTriggers->Count(); ++i)
            Listen(boss->gunTriggers->At(i), i);
        Listen(m_Beam, 9);
        return boss;
    }
    void Listen(WeaponTrigger_o* trigger, int32_t gun)
    {
        ASSERT_NE(trigger, nullptr);
        auto* log = Keep(vo::New<threeguntest::ThreeGunShotLog_o>());
        log->gun = gun;
        trigger->onShot = ValueCallback_o::New(log, vo::ClassGetMethod(threeguntest::ThreeGunShotLog_o::vo_Class(), "Record", 5));
    }
    // Steps until the boss enters state (or the frame limit).
    void RunUntil(ThreeGunBoss_o* boss, int32_t state, int32_t limit = 32 * 80)
    {
        for (int32_t frame = 0; frame < limit && boss->state != state; ++frame)
            Frame(kThreeGunTestDt);
    }
    GameEntity_o* m_Entity = nullptr;
    WeaponTrigger_o* m_Beam = nullptr;
};

TEST_F(ThreeGunBossTest, TheGunsSitAHundredTwentyDegreesApartFacingOutward)
{
    ThreeGunBoss_o* boss = MakeBoss();
    ASSERT_EQ(boss->gunTransforms->Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        DorodEngine::Transform_o* gun = boss->gunTransforms->At(i);
        EXPECT_EQ(gun->parent(), boss->gunRing);
        const float a = 120.0f * static_cast<float>(i) * 0.017453292f;
        EXPECT_NEAR(gun->localPosition().x, std::cos(a) * 0.7f, 1e-5f) << i;
        EXPECT_NEAR(gun->localPosition().y, std::sin(a) * 0.7f, 1e-5f) << i;
        EXPECT_NEAR(gun->localEulerAngles().z, 120.0f * static_cast<float>(i) + 90.0f, 1e-3f) << i;
        EXPECT_NE(boss->gunTriggers->At(i), nullptr);
    }
}

TEST_F(ThreeGunBossTest, ACentreVolleyFlagsFiresFiveTimesAtItsUnitAndUnflags)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 270.0f);
    ThreeGunBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    EXPECT_TRUE(m_Entity->invulnerable);
    RunUntil(boss, 3);
    ASSERT_EQ(boss->state, 3);
    EXPECT_FALSE(m_Entity->invulnerable);
    EXPECT_FLOAT_EQ(Singleton<GameDirector_o>::get_Instance()->bossStartTime, boss->phaseStart);
    const float start = boss->phaseStart;
    float flagOn = -1.0f;
    float flagOff = -1.0f;
    for (int32_t frame = 0; frame < 50; ++frame)
    {
        Frame(kVolleyDt);
        const float t = DorodEngine::Time_o::get_time() - start;
        if (flagOn < 0.0f && boss->gunsFiring)
            flagOn = t;
        if (flagOn >= 0.0f && flagOff < 0.0f && !boss->gunsFiring)
            flagOff = t;
    }
    // The flag 0.1 s in, then a step every 0.1 s after it, each in the
    // first frame at or after its mark (the clock's float sums may land a
    // hair short of a mark, so a frame late).
    const float late = kVolleyDt + 1e-3f;
    EXPECT_GE(flagOn, 0.1f - 1e-3f);
    EXPECT_LE(flagOn, 0.1f + late);
    EXPECT_GE(flagOff, flagOn + 0.6f - 1e-3f);
    EXPECT_LE(flagOff, flagOn + 0.6f + late);
    ASSERT_EQ(g_ThreeGunShots.size(), 15u);
    for (size_t k = 0; k < 5; ++k)
        for (size_t gun = 0; gun < 3; ++gun)
        {
            const auto& shot = g_ThreeGunShots[k * 3 + gun];
            EXPECT_EQ(shot.gun, static_cast<int32_t>(gun));
            EXPECT_EQ(shot.target, unit->get_gameObject());
            const float mark = flagOn + 0.1f * static_cast<float>(k + 1);
            EXPECT_GE(shot.time - start, mark - 1e-3f) << k;
            EXPECT_LE(shot.time - start, mark + late) << k;
        }

    // The next volley's unit dies after it starts: its later steps fire
    // untargeted. With no unit at all every gun fires untargeted.
    RunUntil(boss, 3, 200); // the same state again: wait for the entry
    g_ThreeGunShots.clear();
    for (int32_t frame = 0; frame < 32 * 3 && g_ThreeGunShots.size() < 15; ++frame)
    {
        if (g_ThreeGunShots.size() == 6)
            unit->hitPoints = 0;
        Frame(kThreeGunTestDt);
    }
    ASSERT_EQ(g_ThreeGunShots.size(), 15u);
    for (size_t i = 0; i < g_ThreeGunShots.size(); ++i)
        EXPECT_EQ(g_ThreeGunShots[i].target, i < 6 ? unit->get_gameObject() : nullptr) << i;
}

TEST_F(ThreeGunBossTest, ItCirclesClockwiseAtTheRimLessTheGunDistanceAndSweepsTheBeamFromOneToSevenSeconds)
{
    ThreeGunBoss_o* boss = MakeBoss();
    m_Entity->Spawn();
    RunUntil(boss, 6);
    ASSERT_EQ(boss->state, 6);
    EXPECT_NEAR(boss->orbitRadius, 2.0f, 1e-5f);
    const DorodEngine::Vector3_v p = boss->get_transform()->position();
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 2.0f, 1e-4f);
    float before = boss->orbitAngle;
    Frame(kThreeGunTestDt);
    EXPECT_NEAR(std::fmod(before - boss->orbitAngle + 360.0f, 360.0f), 60.0f * kThreeGunTestDt, 1e-3f);

    RunUntil(boss, 7);
    ASSERT_EQ(boss->state, 7);
    const float start = boss->phaseStart;
    g_ThreeGunShots.clear();
    before = boss->orbitAngle;
    RunUntil(boss, 8, 32 * 10);
    ASSERT_EQ(boss->state, 8);
    std::vector<float> beam;
    for (const auto& shot : g_ThreeGunShots)
        if (shot.gun == 9)
            beam.push_back(shot.time - start);
    // Every frame from 1 s up to (not including) 7 s: 6 s at 32 a second.
    ASSERT_EQ(beam.size(), 192u);
    EXPECT_GE(beam.front(), 1.0f);
    EXPECT_LT(beam.back(), 7.0f);
    EXPECT_NE(boss->orbitAngle, before);
    EXPECT_GT(DorodEngine::Time_o::get_time() - start, 8.0f);
}
} // namespace
