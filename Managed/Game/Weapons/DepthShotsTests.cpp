// The depth shots: the launch speed and facing worked out by hand, the step
// scaled by the depth, a hidden depth holding the shot still, the return of
// a shot never seen, the rate rule, the request modes and the owner copied.
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/DepthShots.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class DepthShotsTest : public gametest::LevelsTest
{
protected:
    GameObject_o* ShotPrefab()
    {
        GameObject_o* prefab = MakeObject("DepthShot", nullptr, false);
        Add<PooledObject_o>(prefab);
        Add<DorodEngine::MeshRenderer_o>(prefab);
        Add<DepthProjectile_o>(prefab);
        return prefab;
    }
    static DepthProjectile_o* ShotOf(GameObject_o* go)
    {
        return DorodEngine::GameObject_GetComponentOf<DepthProjectile_o>(go);
    }
    DepthProjectile_o* Loose(Vector3_v at, Vector3_v direction, float speed)
    {
        DepthProjectile_o* shot = ShotOf(m_Pool->Spawn(ShotPrefab()));
        shot->Launch(at, direction, speed);
        return shot;
    }
    // The active shots not seen by an earlier call.
    std::vector<DepthProjectile_o*> NewShots()
    {
        std::vector<DepthProjectile_o*> found;
        auto* all = DorodEngine::Object_FindObjectsOfTypeOf<DepthProjectile_o>();
        for (intptr_t i = 0; i < static_cast<intptr_t>(vo::ArrayLength(all)); ++i)
            if (m_Seen.insert(all->Data()[i]).second)
                found.push_back(all->Data()[i]);
        return found;
    }
    std::set<DepthProjectile_o*> m_Seen;
};

TEST_F(DepthShotsTest, FliesAtItsDepthScaleAndFacesItsFlight)
{
    // At depth 0 the scale is 1: speed 100 is 16.964602 units a second.
    DepthProjectile_o* shot = Loose(Vector3_v{2.7f, 0.0f, 0.0f}, Vector3_v{0.0f, 3.0f, 0.0f}, 100.0f);
    EXPECT_NEAR(shot->velocity.y, 16.964602f, 1e-4f);
    EXPECT_NEAR(shot->get_transform()->eulerAngles().z, 90.0f, 1e-3f);
    Frame(0.1f);
    EXPECT_NEAR(shot->get_transform()->position().y, 1.6964602f, 1e-4f);
    EXPECT_NEAR(shot->get_transform()->localScale().x, 1.0f, 1e-6f);

    // Down the tube at depth 5 (scale 10 / 15) it moves two thirds as far.
    DepthProjectile_o* far = Loose(Vector3_v{0.0f, 0.0f, 5.0f}, Vector3_v{1.0f, 0.0f, 0.0f}, 100.0f);
    EXPECT_NEAR(far->get_transform()->localScale().x, 10.0f / 15.0f, 1e-5f);
    Frame(0.1f);
    EXPECT_NEAR(far->get_transform()->position().x, 1.6964602f * 10.0f / 15.0f, 1e-4f);

    // A hidden depth: scale 0, standing still.
    DepthProjectile_o* hidden = Loose(Vector3_v{1.0f, 1.0f, 1000.0f}, Vector3_v{1.0f, 0.0f, 0.0f}, 100.0f);
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(hidden->get_transform()->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(hidden->get_transform()->position().x, 1.0f);
    EXPECT_TRUE(hidden->get_gameObject()->get_activeSelf());

    // Flying toward the viewer it stops at z -1.
    DepthProjectile_o* near = Loose(Vector3_v{0.0f, 0.0f, -0.9f}, Vector3_v{0.0f, 0.0f, -1.0f}, 100.0f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(near->get_transform()->position().z, -1.0f);
}

TEST_F(DepthShotsTest, AShotNeverSeenGoesBackAboutThreeSecondsAfterEachSpawn)
{
    GameObject_o* prefab = ShotPrefab();
    for (int life = 0; life < 2; ++life)
    {
        DepthProjectile_o* shot = ShotOf(m_Pool->Spawn(prefab));
        shot->Launch(Vector3_v{0.0f, 0.0f, 0.0f}, Vector3_v{1.0f, 0.0f, 0.0f}, 1.0f);
        GameObject_o* go = shot->get_gameObject();
        Frames(29, 0.1f);
        EXPECT_TRUE(go->get_activeSelf()) << "2.9 s, life " << life;
        Frames(3, 0.1f);
        EXPECT_FALSE(go->get_activeSelf()) << "returned after 3 s, life " << life;
    }
}

TEST_F(DepthShotsTest, RateShooterFiresByItsRateTowardTheTargetOrAlongItsMuzzle)
{
    GameObject_o* prefab = ShotPrefab();
    DepthRateShooter_o* gun = Woken<DepthRateShooter_o>("Gun", [&](DepthRateShooter_o* g) {
        g->projectilePrefab = prefab;
        g->fireRate = 2.0f;
    });
    gun->get_transform()->set_position(Vector3_v{0.0f, -2.7f, 0.0f});
    Frames(4, 0.25f);
    std::vector<bool> fired;
    for (int i = 0; i < 6; ++i)
    {
        fired.push_back(gun->Fire(nullptr));
        Frame(0.4f);
    }
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true, false, true, false}));
    NewShots();

    // Without a target along the muzzle (z angle 0): toward (2.7, 0) from
    // (0, -2.7), at 45 degrees.
    gun->fireRate = 0.0f;
    ASSERT_TRUE(gun->Fire(nullptr));
    std::vector<DepthProjectile_o*> shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(GameUtil_o::Angle360(shots[0]->velocity.x, shots[0]->velocity.y), 45.0f, 1e-3f);
    // With one toward it, straight up.
    GameObject_o* target = MakeObject("Target");
    target->get_transform()->set_position(Vector3_v{0.0f, 2.7f, 0.0f});
    ASSERT_TRUE(gun->Fire(nullptr, target, 5.0f));
    shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->velocity.x, 0.0f, 1e-5f);
    EXPECT_GT(shots[0]->velocity.y, 0.0f);

    // No prefab: nothing.
    gun->projectilePrefab = nullptr;
    EXPECT_FALSE(gun->Fire(nullptr));
}

TEST_F(DepthShotsTest, RequestShooterAnswersItsRequestsAndCopiesTheOwner)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    GameObject_o* prefab = ShotPrefab();
    DepthRequestShooter_o* gun = Woken<DepthRequestShooter_o, ShotRequester_o>(
        "Turret", [&](DepthRequestShooter_o* g) { g->projectilePrefab = prefab; });
    ShotRequester_o* requester = gun->GetComponent<ShotRequester_o>();
    gun->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 0.0f});
    gun->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 90.0f});
    Frame(0.1f);

    // Mode 0 along the muzzle (up), from the ship: its owner on the shot.
    ASSERT_TRUE(requester->Request(0, ship->get_gameObject(), nullptr, 0.0f, 0.0f, 0.0f));
    std::vector<DepthProjectile_o*> shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(GameUtil_o::Angle360(shots[0]->velocity.x, shots[0]->velocity.y), 90.0f, 1e-3f);
    EXPECT_EQ(shots[0]->GetComponent<PooledObject_o>()->GetOwner(), static_cast<vo::Vo2ZozObject*>(ship->GetOwner()));

    // Mode 1 without a target: a shot spawned unlaunched, reported fired.
    ASSERT_TRUE(requester->Request(1, nullptr, nullptr, 0.0f, 0.0f, 0.0f));
    shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->velocity.get_magnitude(), 0.0f);

    gun->projectilePrefab = nullptr;
    EXPECT_FALSE(requester->Request(0, nullptr, nullptr, 0.0f, 0.0f, 0.0f));
}
} // namespace
