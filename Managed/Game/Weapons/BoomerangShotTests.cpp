// The boomerang shot and its emitter: at 50 percent (8.482301 a second) it
// turns about a second out and is back in front of its shooter about a
// second later; its wobble at the rim plane going down is 0 and at the turn
// depth sin(0.5 x 2 pi x 4.1) x wobble / 3; it goes on the first update in
// front of its shooter, and at once when the shooter dies, is destroyed or
// is no unit; a shot event of another mode gives its shot back.
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/BoomerangShot.h"

#include <gtest/gtest.h>

#include <vector>

namespace boomerangtest
{
std::vector<SpaceShooter::BoomerangShot_o*> g_Spawned;

// On a prefab: notes each shot the pool hands out, as it is enabled.
VO_MANAGED_CLASS(BoomerangProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Private, void, OnEnable, ()));
void BoomerangProbe_o::OnEnable()
{
    g_Spawned.push_back(GetComponent<SpaceShooter::BoomerangShot_o>());
}
} // namespace boomerangtest
VO_DEFINE_TYPE(boomerangtest::BoomerangProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class BoomerangShotTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        boomerangtest::g_Spawned.clear();
        Singleton<GameDirector_o>::get_Instance()->spawnRoot = MakeObject("SpawnRoot")->get_transform();
        UseRegistry();
        m_Ship = MakeUnit(0, 270.0f);
        m_Prefab = MakeObject("Boomerang", nullptr, false);
        Add<PooledObject_o>(m_Prefab);
        Add<BoomerangShot_o>(m_Prefab);
        Add<boomerangtest::BoomerangProbe_o>(m_Prefab);
    }
    BoomerangShot_o* Loose(GameObject_o* shooter, float depth)
    {
        BoomerangShot_o* shot = DorodEngine::GameObject_GetComponentOf<BoomerangShot_o>(m_Pool->Spawn(m_Prefab));
        shot->Launch(shooter, 270.0f, kRimRadius, depth, 0.0f, 50.0f, 0.0f, 15.0f);
        return shot;
    }
    static bool Active(BoomerangShot_o* shot) { return shot->get_gameObject()->get_activeSelf(); }
    GameUnit_o* m_Ship = nullptr;
    GameObject_o* m_Prefab = nullptr;
};

TEST_F(BoomerangShotTest, FliesOutTurnsAboutASecondOutAndComesBackAboutASecondLater)
{
    BoomerangShotEmitter_o* gun = Woken<BoomerangShotEmitter_o, WeaponTrigger_o>(
        "Gun", [&](BoomerangShotEmitter_o* g) { g->shotPrefab = m_Prefab; });
    WeaponTrigger_o* trigger = gun->GetComponent<WeaponTrigger_o>();
    trigger->rate = 0.0f;
    gun->get_transform()->set_position(m_Ship->get_transform()->position());
    Frame(0.02f);
    ASSERT_TRUE(trigger->Fire(m_Ship->get_gameObject()));
    ASSERT_EQ(boomerangtest::g_Spawned.size(), 1u);
    BoomerangShot_o* shot = boomerangtest::g_Spawned[0];
    EXPECT_NEAR(shot->depthSpeed, 8.482301f, 1e-5f);
    EXPECT_EQ(shot->pooled->GetOwner(), static_cast<vo::Vo2ZozObject*>(m_Ship->GetOwner()));

    // 1.1027 deep a 0.13 s step: down, no wobble yet at the rim plane.
    Frame(0.13f);
    EXPECT_NEAR(shot->coord.depth, 1.1026991f, 1e-5f);
    EXPECT_NEAR(shot->coord.angle, 270.0f, 1e-4f) << "phase 0";
    int turnedAt = 0;
    int releasedAt = 0;
    for (int frame = 2; frame <= 20 && releasedAt == 0; ++frame)
    {
        Frame(0.13f);
        if (turnedAt == 0 && shot->depthSpeed < 0.0f)
            turnedAt = frame;
        if (!Active(shot))
            releasedAt = frame;
    }
    // Past 8.482301 in the eighth step (8.82 deep, 1.04 s); back in front of
    // the ship (z below 0) in the seventeenth (2.21 s).
    EXPECT_EQ(turnedAt, 8);
    EXPECT_EQ(releasedAt, 17);
}

TEST_F(BoomerangShotTest, WobblesAThirdOfItsAmplitudeAtTheTurnDepth)
{
    // Launched at the turn depth: the first update reads f = 1, phase 0.5:
    // sin(0.5 x 2 pi x 4.1) x 15 / 3 = 1.5450859; it then turns at once.
    BoomerangShot_o* shot = Loose(m_Ship->get_gameObject(), 8.482301f);
    Frame(0.02f);
    EXPECT_NEAR(shot->coord.angle, 270.0f + 1.5450859f, 1e-3f);
    EXPECT_LT(shot->depthSpeed, 0.0f);
    EXPECT_TRUE(Active(shot));
}

TEST_F(BoomerangShotTest, GoesWhenInFrontOfItsShooterOrWithoutALiveOne)
{
    // In front of the ship (z -1 + 0.17 after the step): on the first update.
    BoomerangShot_o* ahead = Loose(m_Ship->get_gameObject(), -1.0f);
    BoomerangShot_o* kept = Loose(m_Ship->get_gameObject(), 2.0f);
    Frame(0.02f);
    EXPECT_FALSE(Active(ahead));
    EXPECT_TRUE(Active(kept));

    // The shooter dies: the shot goes on its next update.
    m_Ship->hitPoints = 0;
    Frame(0.02f);
    EXPECT_FALSE(Active(kept));
    m_Ship->hitPoints = 3;

    // Destroyed, or no unit at all: released, not moved against it.
    GameUnit_o* doomed = MakeUnit(1, 90.0f);
    BoomerangShot_o* orphan = Loose(doomed->get_gameObject(), 2.0f);
    BoomerangShot_o* stray = Loose(MakeObject("NotAUnit"), 2.0f);
    DorodEngine::Object_o::DestroyImmediate(doomed->get_gameObject());
    Frame(0.02f);
    EXPECT_FALSE(Active(orphan));
    EXPECT_FALSE(Active(stray));
    EXPECT_FLOAT_EQ(orphan->coord.depth, 2.0f);
    EXPECT_FLOAT_EQ(stray->coord.depth, 2.0f);
}

TEST_F(BoomerangShotTest, AnotherModeGivesTheShotBackAndNoPrefabFiresNothing)
{
    BoomerangShotEmitter_o* gun = Woken<BoomerangShotEmitter_o, WeaponTrigger_o>(
        "Gun", [&](BoomerangShotEmitter_o* g) { g->shotPrefab = m_Prefab; });
    Frame(0.02f);
    ASSERT_TRUE(gun->Fire(kFireTarget, m_Ship->get_gameObject(), nullptr, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
    ASSERT_EQ(boomerangtest::g_Spawned.size(), 1u);
    BoomerangShot_o* shot = boomerangtest::g_Spawned[0];
    EXPECT_EQ(shot->pooled->state, kPooledFinished);
    EXPECT_EQ(shot->pooled->GetOwner(), static_cast<vo::Vo2ZozObject*>(m_Ship->GetOwner()));
    Frame(0.02f);
    EXPECT_FALSE(Active(shot));

    gun->shotPrefab = nullptr;
    EXPECT_FALSE(gun->Fire(kFireNone, m_Ship->get_gameObject(), nullptr, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_EQ(boomerangtest::g_Spawned.size(), 1u);
}
} // namespace
