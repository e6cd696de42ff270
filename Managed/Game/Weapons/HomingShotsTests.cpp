// The homing shots: straight flight without turning, the turn toward the
// aim only inside the rim with steerInsideOnly, the last aim point of a
// destroyed target, the release once unseen after a second, the request
// modes (a mode-1 request without a target spawns nothing) and the rate.
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/HomingShots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class HomingShotsTest : public gametest::LevelsTest
{
protected:
    GameObject_o* ShotPrefab(bool withRenderer)
    {
        GameObject_o* prefab = MakeObject(withRenderer ? "HomingShot" : "PlainHomingShot", nullptr, false);
        Add<PooledObject_o>(prefab);
        if (withRenderer)
            Add<DorodEngine::MeshRenderer_o>(prefab);
        Add<HomingProjectile_o>(prefab);
        return prefab;
    }
    // A shot at `at` heading `degrees`, speed 100 (1 unit a second).
    HomingProjectile_o* Loose(Vector3_v at, float degrees, GameObject_o* target, bool insideOnly, float turnRate,
                              float homingTime, bool withRenderer = false)
    {
        GameObject_o* go = m_Pool->Spawn(ShotPrefab(withRenderer));
        go->get_transform()->set_position(at);
        HomingProjectile_o* shot = DorodEngine::GameObject_GetComponentOf<HomingProjectile_o>(go);
        const Vector3_v aim = DorodEngine::Object_o::op_Implicit(target) ? target->get_transform()->position()
                                                                          : Vector3_v{0.0f, 0.0f, 0.0f};
        shot->Launch(target, insideOnly, 100.0f, 0.0f, degrees, turnRate, homingTime, aim.x, aim.y, aim.z);
        return shot;
    }
    std::vector<HomingProjectile_o*> NewShots()
    {
        std::vector<HomingProjectile_o*> found;
        auto* all = DorodEngine::Object_FindObjectsOfTypeOf<HomingProjectile_o>();
        for (intptr_t i = 0; i < static_cast<intptr_t>(vo::ArrayLength(all)); ++i)
            if (m_Seen.insert(all->Data()[i]).second)
                found.push_back(all->Data()[i]);
        return found;
    }
    GameObject_o* Target(float x, float y)
    {
        GameObject_o* t = MakeObject("Target");
        t->get_transform()->set_position(Vector3_v{x, y, 0.0f});
        return t;
    }
    std::set<HomingProjectile_o*> m_Seen;
};

TEST_F(HomingShotsTest, TurnsOnlyWhileHomingAndInsideTheRim)
{
    GameObject_o* above = Target(0.0f, 2.0f);
    // Turn rate 0: straight along the heading at 0.01 x 100 units a second.
    HomingProjectile_o* straight = Loose(Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, above, false, 0.0f, 10.0f);
    Frames(10, 0.1f);
    EXPECT_NEAR(straight->get_transform()->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(straight->get_transform()->position().y, 0.0f, 1e-6f);

    // Outside radius 2.7 with steerInsideOnly: the heading stays.
    HomingProjectile_o* outside = Loose(Vector3_v{3.0f, 0.0f, 0.0f}, 0.0f, above, true, 5.0f, 10.0f);
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(outside->heading, 0.0f);
    // Inside it turns: one step lerps (1, 0) toward the aim by 5 x 0.1,
    // not renormalised.
    HomingProjectile_o* inside = Loose(Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, above, true, 5.0f, 10.0f);
    Frame(0.1f);
    EXPECT_NEAR(inside->direction.x, 0.5f, 1e-5f);
    EXPECT_NEAR(inside->direction.y, 0.5f, 1e-5f);
    EXPECT_NEAR(inside->heading, std::atan2(0.5f, 0.5f), 1e-5f);
    EXPECT_NEAR(inside->get_transform()->position().x, 0.05f, 1e-5f) << "the short lerped step";

    // Homing time over: no more turning.
    HomingProjectile_o* late = Loose(Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, above, false, 5.0f, 0.05f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(late->heading, 0.0f);
}

TEST_F(HomingShotsTest, ADestroyedTargetLeavesItsLastPlaceAsTheAim)
{
    GameObject_o* target = Target(0.0f, 2.0f);
    HomingProjectile_o* shot = Loose(Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, target, false, 1.0f, 10.0f);
    Frame(0.1f);
    target->get_transform()->set_position(Vector3_v{-1.0f, 1.0f, 0.0f});
    Frame(0.1f);
    DorodEngine::Object_o::DestroyImmediate(target);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(shot->aimPoint.x, -1.0f);
    EXPECT_FLOAT_EQ(shot->aimPoint.y, 1.0f);
}

TEST_F(HomingShotsTest, AnUnseenShotGoesBackAfterItsFirstSecond)
{
    HomingProjectile_o* shot = Loose(Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, nullptr, false, 0.0f, 0.0f, true);
    HomingProjectile_o* unrendered = Loose(Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f, nullptr, false, 0.0f, 0.0f, false);
    Frames(9, 0.1f);
    EXPECT_TRUE(shot->get_gameObject()->get_activeSelf()) << "0.9 s";
    Frames(3, 0.1f);
    EXPECT_FALSE(shot->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(unrendered->get_gameObject()->get_activeSelf()) << "without a renderer it flies on";
}

TEST_F(HomingShotsTest, ShootersAnswerTheirRequestsAndRate)
{
    GameObject_o* prefab = ShotPrefab(false);
    RequestShooter_o* gun = Woken<RequestShooter_o, ShotRequester_o>("Turret", [&](RequestShooter_o* g) {
        g->projectilePrefab = prefab;
        g->homingTime = 5.0f;
    });
    ShotRequester_o* requester = gun->GetComponent<ShotRequester_o>();
    gun->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 90.0f});
    Frame(0.1f);
    GameObject_o* target = Target(1.0f, 1.0f);

    // Mode 1 without a target: nothing spawned, false.
    EXPECT_FALSE(requester->Request(1, nullptr, nullptr, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(NewShots().empty());
    // Mode 1 aims at the target, mode 2 at the request's point.
    ASSERT_TRUE(requester->Request(1, nullptr, target, 9.0f, 9.0f, 0.0f));
    std::vector<HomingProjectile_o*> shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->aimPoint.x, 1.0f);
    EXPECT_NEAR(shots[0]->heading, 1.5707964f, 1e-5f) << "the shooter's z angle";
    EXPECT_NEAR(shots[0]->speed, 1.0f, 1e-6f);
    EXPECT_NEAR(shots[0]->get_transform()->localEulerAngles().z, 0.0f, 1e-3f) << "z angle - 90";
    ASSERT_TRUE(requester->Request(2, nullptr, nullptr, -2.0f, 0.5f, 0.0f));
    shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->aimPoint.x, -2.0f);
    EXPECT_FLOAT_EQ(shots[0]->aimPoint.y, 0.5f);
    // Another mode: spawned, not launched.
    ASSERT_TRUE(requester->Request(7, nullptr, target, 0.0f, 0.0f, 0.0f));
    shots = NewShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->speed, 0.0f);

    // The rate shooter: every other call 0.4 s apart at rate 2.
    RateShooter_o* rate = Woken<RateShooter_o>("Gun", [&](RateShooter_o* r) {
        r->projectilePrefab = prefab;
        r->fireRate = 2.0f;
    });
    rate->Reset();
    Frame(0.1f);
    std::vector<bool> fired;
    for (int i = 0; i < 6; ++i)
    {
        fired.push_back(rate->Fire(nullptr, target));
        Frame(0.4f);
    }
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_FLOAT_EQ(rate->get_LastShotTime(), rate->lastFireTime);
}
} // namespace
