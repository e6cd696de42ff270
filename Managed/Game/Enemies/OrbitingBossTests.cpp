// The orbiting boss: its weapon's patterns read back from the shots they
// fire, its mover's moves, and a defeat that ends its cycle.
#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/BossController.h"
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
using DorodEngine::Vector3_v;

class OrbitingBossTest : public gametest::ArenaTest
{
protected:
    // A boss at position whose own phases do not run (its component is
    // switched off before its first frame): the tests drive its weapon.
    BossController_o* MakeBoss(Vector3_v position, bool run = false)
    {
        m_Shot = MakeObject("Bullet", nullptr, false);
        Add<BossBullet_o>(m_Shot);
        DorodEngine::GameObject_o* go = MakeObject("Boss");
        go->get_transform()->set_position(position);
        AddEntity(go)->maxHitPoints = 10;
        DorodEngine::GameObject_o* emitterObject = MakeObject("Emitter", go);
        ShotEmitter_o* emitter = Add<ShotEmitter_o>(emitterObject);
        emitter->shotPrefab = m_Shot;
        emitter->shotSpeed = 1.0f;
        BossController_o* boss = Add<BossController_o>(go);
        boss->mainEmitter = emitter;
        // A curve holding the radius at 3.
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 3.0f, 0.0f, 0.0f};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, 3.0f, 0.0f, 0.0f};
        boss->mover->curve = vo::New<DorodEngine::AnimationCurve_o>(keys);
        DorodEngine::GameObject_GetComponentOf<GameEntity_o>(go)->Spawn();
        if (!run)
            boss->set_enabled(false);
        return boss;
    }
    // The angles of the shots in flight, sorted, each then given back.
    std::vector<float> TakeShots()
    {
        std::vector<float> angles;
        vo::Array<BossBullet_o*>* shots = DorodEngine::Object_FindObjectsOfTypeOf<BossBullet_o>();
        for (uintptr_t i = 0; i < shots->maxLength; ++i)
        {
            const Vector3_v v = shots->Data()[i]->velocity;
            angles.push_back(std::round(GameUtil_o::Angle360(v.x, v.y) * 100.0f) / 100.0f);
            m_Pool->Despawn(shots->Data()[i]->get_gameObject());
        }
        std::sort(angles.begin(), angles.end());
        return angles;
    }
    // The shots of each frame of dt in which the weapon fired, over frames.
    std::vector<std::vector<float>> Batches(BossController_o* boss, int32_t frames, float dt)
    {
        std::vector<std::vector<float>> batches;
        for (int32_t i = 0; i < frames; ++i)
        {
            Frame(dt);
            boss->weapon->Update();
            std::vector<float> shots = TakeShots();
            if (!shots.empty())
                batches.push_back(shots);
        }
        return batches;
    }
    DorodEngine::GameObject_o* m_Shot = nullptr;
};

TEST_F(OrbitingBossTest, ASpreadFiresItsShotsEvenlyOnTheFirstTwoTicksOfEachRun)
{
    UseRegistry();
    BossController_o* boss = MakeBoss(Vector3_v{0.0f, 2.0f, 0.0f});
    boss->weapon->FireSpread(5, 100.0f, 180.0f);
    const std::vector<float> fan = {100.0f, 120.0f, 140.0f, 160.0f, 180.0f};
    // 4.4 s: two runs of ten ticks 0.2 s apart.
    const std::vector<std::vector<float>> batches = Batches(boss, 44, 0.1f);
    EXPECT_EQ(batches, (std::vector<std::vector<float>>{fan, fan, fan, fan}));
}

TEST_F(OrbitingBossTest, ARingFiresTwiceAlongZeroAndASingleShotCountFiresOnceAtItsStart)
{
    UseRegistry();
    BossController_o* boss = MakeBoss(Vector3_v{0.0f, 2.0f, 0.0f});
    const struct
    {
        int32_t count;
        float from, to;
        std::vector<float> shots;
    } rows[] = {
        // 0 and 360 coincide: that direction gets two shots.
        {6, 0.0f, 360.0f, {0.0f, 0.0f, 72.0f, 144.0f, 216.0f, 288.0f}},
        {1, 45.0f, 300.0f, {45.0f}},
        {0, 45.0f, 300.0f, {}},
    };
    for (const auto& row : rows)
    {
        boss->weapon->FireRing(row.count, row.from, row.to);
        const std::vector<std::vector<float>> batches = Batches(boss, 4, 0.1f);
        std::vector<float> first = batches.empty() ? std::vector<float>{} : batches[0];
        // A shot along 360 reads back as 0 (or just under 360).
        for (float& a : first)
            if (a > 359.9f)
                a = 0.0f;
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, row.shots) << row.count;
        boss->weapon->Stop();
    }
}

TEST_F(OrbitingBossTest, AimedShotsGoToTheFirstLiveUnitElseToThePointOppositeTheBoss)
{
    UseRegistry();
    BossController_o* boss = MakeBoss(Vector3_v{0.0f, 2.0f, 0.0f});
    // Without a unit: at (0, -2.7), straight down from (0, 2).
    boss->weapon->FireAimed();
    std::vector<std::vector<float>> batches = Batches(boss, 8, 0.1f);
    ASSERT_EQ(batches.size(), 4u);
    for (const auto& batch : batches)
        EXPECT_EQ(batch, std::vector<float>{270.0f});
    // A unit at (2.7, 0): atan2(-2, 2.7) = -36.53 degrees.
    MakeUnit(0, 0.0f);
    boss->weapon->FireAimed();
    batches = Batches(boss, 8, 0.1f);
    ASSERT_EQ(batches.size(), 4u);
    EXPECT_EQ(batches[0], std::vector<float>{323.47f});
}

TEST_F(OrbitingBossTest, AMoveOfNoDurationEndsAtOnceFacingTheCentre)
{
    UseRegistry();
    BossController_o* boss = MakeBoss(Vector3_v{0.0f, 2.0f, 0.0f});
    BossMover_o* mover = boss->mover;
    mover->point = TubeCoord_v{0.0f, 0.0f, 0.0f};
    mover->MoveToDistance(0.0f, 1.0f);
    Frame(0.02f);
    mover->Update();
    EXPECT_FALSE(mover->get_IsActive());
    const Vector3_v p = boss->get_transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    // From (1, 0) the centre lies at 180: the z angle 270.
    EXPECT_NEAR(boss->get_transform()->eulerAngles().z, 270.0f, 1e-3f);
    // A turn of 90 over 2 s: half way after 1 s.
    mover->RotateBy(2.0f, 90.0f);
    Frames(50, 0.02f);
    mover->Update();
    EXPECT_NEAR(mover->point.angle, 45.0f, 0.5f);
}

TEST_F(OrbitingBossTest, ADefeatedBossChangesPhaseNoMore)
{
    UseRegistry();
    BossController_o* boss = MakeBoss(Vector3_v{}, true);
    Frame(0.02f);
    EXPECT_EQ(boss->phase, 1);
    EXPECT_TRUE(boss->entity->invulnerable);
    Frames(310, 0.02f); // the 6 s intro
    EXPECT_EQ(boss->phase, 2);
    EXPECT_FALSE(boss->entity->invulnerable);
    Frames(200, 0.02f); // open for 3 s, then bursts
    EXPECT_EQ(boss->phase, 3);
    boss->entity->Damage(10, nullptr);
    EXPECT_EQ(boss->phase, 0);
    const Vector3_v stopped = boss->get_transform()->position();
    Frames(600, 0.02f);
    EXPECT_EQ(boss->phase, 0);
    EXPECT_EQ(Vector3_v::Distance(boss->get_transform()->position(), stopped), 0.0f);
}
} // namespace
