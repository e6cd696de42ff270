// The morphing enemy's one morph near the centre and its hunt target; the
// spinner turret's swing, reversals, volley ticks, fans and progress.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/MorphingEnemy.h"
#include "Managed/Game/Enemies/SpinnerTurret.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

class MorphingEnemyTest : public gametest::ArenaTest
{
protected:
    MorphingEnemy_o* MakeEnemy()
    {
        DorodEngine::GameObject_o* go = MakeObject("Morpher", nullptr, false);
        AddEntity(go);
        MorphingEnemy_o* enemy = Add<MorphingEnemy_o>(go);
        enemy->formA = MakeObject("FormA", go);
        enemy->formB = MakeObject("FormB", go);
        enemy->formC = MakeObject("FormC", go);
        enemy->waypoint = MakeObject("Waypoint")->get_transform();
        go->SetActive(true);
        return enemy;
    }
    // Frames of 0.1 s until time since the restart reaches seconds, the
    // enemy put back at place before each.
    void HoldAt(MorphingEnemy_o* enemy, Vector3_v place, float seconds, float restart)
    {
        while (DorodEngine::Time_o::get_time() - restart < seconds - 1e-4f)
        {
            enemy->get_transform()->set_position(place);
            Frame(0.1f);
        }
    }
    static std::string Forms(MorphingEnemy_o* enemy)
    {
        std::string s;
        s += enemy->formA->get_activeSelf() ? 'A' : '-';
        s += enemy->formB->get_activeSelf() ? 'B' : '-';
        s += enemy->formC->get_activeSelf() ? 'C' : '-';
        return s;
    }
};

TEST_F(MorphingEnemyTest, ItMorphsOnceOnTheFirstPassNearTheCentreAfterSixSeconds)
{
    UseRegistry();
    MakeUnit(0, 0.0f);
    const Vector3_v far{2.0f, 0.0f, 0.0f};
    const Vector3_v near{1.0f, 1.0f, 0.0f};

    // Never near the centre: never morphs.
    MorphingEnemy_o* stays = MakeEnemy();
    const float restart = stays->morphClock;
    HoldAt(stays, far, 10.0f, restart);
    EXPECT_EQ(Forms(stays), "A--");
    EXPECT_GE(stays->morphClock, 0.0f);
    DorodEngine::Object_o::DestroyImmediate(stays->get_gameObject());

    // A pass at 5.9 s is too early; the next one, at 7 s, morphs.
    MorphingEnemy_o* enemy = MakeEnemy();
    const float start = enemy->morphClock;
    HoldAt(enemy, far, 5.8f, start);
    HoldAt(enemy, near, 5.9f, start);
    EXPECT_EQ(Forms(enemy), "A--");
    HoldAt(enemy, far, 7.0f, start);
    EXPECT_EQ(Forms(enemy), "A--");
    HoldAt(enemy, near, 7.1f, start);
    EXPECT_EQ(Forms(enemy), "-B-");
    EXPECT_EQ(votesting::Utf8(enemy->stateName), "Morph");
    EXPECT_EQ(enemy->morphClock, -1.0f);
    // Two seconds later: the final form alone, hunting; no second morph.
    HoldAt(enemy, near, 9.2f, start);
    EXPECT_EQ(Forms(enemy), "--C");
    HoldAt(enemy, near, 12.0f, start);
    EXPECT_EQ(Forms(enemy), "--C");
    EXPECT_NE(votesting::Utf8(enemy->stateName), "Morph");

    // A new life restarts the clock and the first form.
    enemy->get_gameObject()->SetActive(false);
    enemy->get_gameObject()->SetActive(true);
    EXPECT_EQ(Forms(enemy), "A--");
    EXPECT_EQ(votesting::Utf8(enemy->stateName), "Advance");
}

TEST_F(MorphingEnemyTest, AfterItsFirstThreeSecondsTheHuntTakesTheRegistrysUnitEveryFrame)
{
    UseRegistry();
    GameUnit_o* registered = MakeUnit(0, 0.0f);
    GameUnit_o* stranger = Add<GameUnit_o>(MakeObject("Stranger"));
    MorphingEnemy_o* enemy = MakeEnemy();
    const float start = enemy->targetTime;
    HoldAt(enemy, Vector3_v{2.0f, 0.0f, 0.0f}, 1.05f, start);
    ASSERT_EQ(votesting::Utf8(enemy->stateName), "Hunt");
    EXPECT_EQ(enemy->target, registered);
    // Within the first 3 s a live target is kept...
    enemy->target = stranger;
    Frame(0.1f);
    EXPECT_EQ(enemy->target, stranger);
    // ...after them it is chosen again in each Hunt frame.
    HoldAt(enemy, Vector3_v{2.0f, 0.0f, 0.0f}, 4.05f, start);
    ASSERT_EQ(votesting::Utf8(enemy->stateName), "Hunt");
    enemy->target = stranger;
    Frame(0.1f);
    EXPECT_EQ(enemy->target, registered);
}

class SpinnerTurretTest : public gametest::ArenaTest
{
protected:
    // A turret with count weapons, each firing its own shot prefab
    // ("Shot0" ...) without a rate limit.
    SpinnerTurret_o* MakeTurret(int count, float duration = 0.0f)
    {
        DorodEngine::GameObject_o* go = MakeObject("Spinner", nullptr, false);
        GameEntity_o* entity = AddEntity(go);
        entity->maxHitPoints = 50;
        entity->hitPoints = 50;
        entity->position = TubeCoord_v{0.0f, 1.0f, 0.0f};
        SpinnerTurret_o* turret = Add<SpinnerTurret_o>(go);
        turret->duration = duration;
        turret->weapons = WeaponComponentArray::New(count);
        m_Shots.clear();
        for (int i = 0; i < count; ++i)
        {
            const std::string name = "Shot" + std::to_string(++m_Turrets) + "_" + std::to_string(i);
            m_Shots.push_back(MakeObject(name.c_str(), nullptr, false));
            WeaponComponent_o* weapon = Add<WeaponComponent_o>(MakeObject("Gun", go));
            weapon->shotPrefab = m_Shots.back();
            weapon->fireRate = 0.0f;
            turret->weapons->At(static_cast<uintptr_t>(i)) = weapon;
        }
        go->SetActive(true);
        entity->Spawn();
        return turret;
    }
    // The world angle of weapon i's shot relative to the gun; the shot is
    // then given back.
    float ShotAngle(SpinnerTurret_o* turret, int i)
    {
        const std::string name =
            votesting::Utf8(m_Shots[static_cast<size_t>(i)]->get_name()) + "(Clone)";
        DorodEngine::GameObject_o* shot = DorodEngine::GameObject_o::Find(vo::StringNew(name.c_str()));
        if (shot == nullptr)
            return NAN;
        const float gun = turret->weapons->At(static_cast<uintptr_t>(i))->get_transform()->eulerAngles().z;
        const float angle = std::round(DorodEngine::Mathf_v::DeltaAngle(gun, shot->get_transform()->eulerAngles().z));
        m_Pool->Despawn(shot);
        return angle;
    }
    std::vector<DorodEngine::GameObject_o*> m_Shots;
    // Spawned shots sit at the scene's root until the suite's clean-up:
    // each turret's prefabs get names of their own.
    static inline int m_Turrets = 0;
};

TEST_F(SpinnerTurretTest, TheSwingRunsToItsLimitAndReversesAtMostOnceASecond)
{
    SpinnerTurret_o* turret = MakeTurret(6);
    Frame(0.02f);
    // 360 degrees a second squared: 7.2 a frame of 0.02 s, then held at 60.
    EXPECT_FLOAT_EQ(turret->spinSpeed, 7.2f);
    EXPECT_NEAR(turret->entity->position.angle, 7.2f * 0.02f, 1e-6f);
    Frames(9, 0.02f);
    EXPECT_FLOAT_EQ(turret->spinSpeed, 60.0f);
    // Two hits within a second reverse once; a third a second on again.
    DorodEngine::GameObject_o* shooter = MakeObject("Shooter");
    turret->entity->Damage(1, shooter);
    Frames(3, 0.2f);
    turret->entity->Damage(1, shooter);
    EXPECT_EQ(turret->spinDirection, -1.0f);
    // 1/3 s from one limit to the other.
    EXPECT_FLOAT_EQ(turret->spinSpeed, -60.0f);
    Frames(3, 0.2f);
    turret->Reverse();
    EXPECT_EQ(turret->spinDirection, 1.0f);
}

TEST_F(SpinnerTurretTest, TheWideFanFiresOnTheFirstThreeTicksOfEveryRunOfTen)
{
    SpinnerTurret_o* turret = MakeTurret(6);
    // A run ticks at 0.1 ... 1.0 s from its start, the next one begins at
    // once: three fans early in each second, counted in its quiet middle.
    Frame(0.02f);
    std::vector<int32_t> shots;
    for (int second = 0; second < 3; ++second)
    {
        Frames(second == 0 ? 12 : 20, 0.05f);
        shots.push_back(m_Pool->GetActiveCount(m_Shots[0]));
    }
    EXPECT_EQ(shots, (std::vector<int32_t>{3, 6, 9}));
    EXPECT_EQ(m_Pool->GetActiveCount(m_Shots[5]), 9);
    (void)turret;
}

TEST_F(SpinnerTurretTest, TheFansFireInTheirOrderWithTheirOffsets)
{
    SpinnerTurret_o* turret = MakeTurret(6);
    turret->FireWide();
    std::vector<float> wide, narrow;
    for (int i = 0; i < 6; ++i)
        wide.push_back(ShotAngle(turret, i));
    EXPECT_EQ(wide, (std::vector<float>{-30, -35, -40, 30, 35, 40}));
    turret->FireNarrow();
    for (int i = 0; i < 6; ++i)
        narrow.push_back(ShotAngle(turret, i));
    EXPECT_EQ(narrow, (std::vector<float>{5, 10, 15, -5, -10, -15}));

    // Four weapons: 0, 3 and 1 fire, then the missing index 4 stops the
    // fan with an index failure; weapon 2 never fires.
    SpinnerTurret_o* short4 = MakeTurret(4);
    EXPECT_ANY_THROW(short4->FireWide());
    std::vector<int32_t> counts;
    for (int i = 0; i < 4; ++i)
        counts.push_back(m_Pool->GetActiveCount(m_Shots[static_cast<size_t>(i)]));
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 0, 1}));
}

TEST_F(SpinnerTurretTest, ProgressRisesOverTheDurationAndIsWholeWithoutOne)
{
    SpinnerTurret_o* endless = MakeTurret(6, 0.0f);
    SpinnerTurret_o* timed = MakeTurret(6, 10.0f);
    Frame(0.25f);
    EXPECT_EQ(endless->Progress(), 1.0f);
    EXPECT_TRUE(endless->get_IsDone());
    EXPECT_FALSE(timed->get_IsDone());
    // Its start ran in the first frame.
    Frames(39, 0.25f);
    EXPECT_NEAR(timed->Progress(), 9.75f / 10.0f, 1e-4f);
    EXPECT_FALSE(timed->get_IsDone());
    Frame(0.3f);
    EXPECT_EQ(timed->Progress(), 1.0f);
    EXPECT_TRUE(timed->get_IsDone());
}
} // namespace
