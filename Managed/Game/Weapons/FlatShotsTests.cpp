// The flat and depth shots and the flat emitters: speeds in percent of 2.7
// worked out by hand, the speed curve scaling the motion and not the range,
// the release once unseen after the first second or spent, the depth
// shot's flight scaled by the projection from its launch on each enable,
// the three fire modes with the requests that launch nothing giving their
// shot back, and the rated emitter's rate and aim.
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/MeshRenderer.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/FlatShots.h"

#include <gtest/gtest.h>

#include <vector>

namespace flatshottest
{
std::vector<DorodEngine::GameObject_o*> g_Spawned;

// On a prefab: notes each object the pool hands out, as it is enabled.
VO_MANAGED_CLASS(FlatShotProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Private, void, OnEnable, ()));
void FlatShotProbe_o::OnEnable()
{
    g_Spawned.push_back(get_gameObject());
}
} // namespace flatshottest
VO_DEFINE_TYPE(flatshottest::FlatShotProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

DorodEngine::AnimationCurve_o* FlatShotCurve(float value)
{
    auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
    keys->At(0) = DorodEngine::Keyframe_v{0.0f, value, 0.0f, 0.0f};
    keys->At(1) = DorodEngine::Keyframe_v{10.0f, value, 0.0f, 0.0f};
    return vo::New<DorodEngine::AnimationCurve_o>(keys);
}

class FlatShotsTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        flatshottest::g_Spawned.clear();
        m_Root = MakeObject("SpawnRoot")->get_transform();
        Singleton<GameDirector_o>::get_Instance()->spawnRoot = m_Root;
    }
    // A prefab of T with its pooled object, seen by nothing (a mesh renderer
    // is never visible here) or without a renderer.
    template <class T> GameObject_o* Prefab(const char* name, bool withRenderer = true)
    {
        GameObject_o* prefab = MakeObject(name, nullptr, false);
        Add<PooledObject_o>(prefab);
        if (withRenderer)
            Add<DorodEngine::MeshRenderer_o>(prefab);
        Add<T>(prefab);
        Add<flatshottest::FlatShotProbe_o>(prefab);
        return prefab;
    }
    template <class T> T* Spawn(GameObject_o* prefab)
    {
        return DorodEngine::GameObject_GetComponentOf<T>(m_Pool->Spawn(prefab));
    }
    static std::vector<GameObject_o*> Spawned()
    {
        std::vector<GameObject_o*> spawned;
        spawned.swap(flatshottest::g_Spawned);
        return spawned;
    }
    static bool Active(DorodEngine::Component_o* c) { return c->get_gameObject()->get_activeSelf(); }
    static float FacingOf(GameObject_o* go) { return go->get_transform()->eulerAngles().z; }
    DorodEngine::Transform_o* m_Root = nullptr;
};

TEST_F(FlatShotsTest, FlatShotFliesItsFacingAtPercentOfTheRimRadius)
{
    GameObject_o* prefab = Prefab<FlatShot_o>("FlatShot", false);
    // 100 percent is 2.7 a second; at z 5 it is drawn at 10 / 15 of its size
    // but moves unprojected.
    FlatShot_o* shot = Spawn<FlatShot_o>(prefab);
    shot->Launch(1.0f, 2.0f, 5.0f, 90.0f, 100.0f, 0.0f);
    EXPECT_NEAR(shot->get_transform()->localScale().x, 10.0f / 15.0f, 1e-6f);
    EXPECT_NEAR(shot->speed, 2.7f, 1e-6f);
    // A curve 0 everywhere holds it still; its range (40 percent, 1.08)
    // is flown by the base speed all the same: 0.405 a 0.15 s step.
    FlatShot_o* held = Spawn<FlatShot_o>(prefab);
    held->speedCurve = FlatShotCurve(0.0f);
    held->Launch(0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 40.0f);
    // A curve of 2 doubles the motion, not the range.
    FlatShot_o* fast = Spawn<FlatShot_o>(prefab);
    fast->speedCurve = FlatShotCurve(2.0f);
    fast->Launch(0.0f, 0.0f, 0.0f, 180.0f, 100.0f, 40.0f);

    Frames(2, 0.15f);
    const Vector3_v at = shot->get_transform()->position();
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f + 0.81f, 1e-5f);
    EXPECT_NEAR(at.z, 5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(held->get_transform()->position().x, 0.0f);
    EXPECT_FALSE(held->done) << "0.81 of 1.08 flown";
    EXPECT_NEAR(fast->get_transform()->position().x, -1.62f, 1e-5f);
    Frame(0.15f);
    EXPECT_TRUE(held->done) << "1.215 of 1.08 flown";
    EXPECT_TRUE(fast->done);
    Frame(0.15f);
    EXPECT_FALSE(Active(held));
    EXPECT_FALSE(Active(fast));
    // Without a renderer and a range, nothing ends its flight.
    Frames(10, 0.3f);
    EXPECT_TRUE(Active(shot));
}

TEST_F(FlatShotsTest, AShotWithoutRangeGoesOnceUnseenAfterItsFirstSecond)
{
    GameObject_o* prefab = Prefab<FlatShot_o>("FlatShot");
    for (int life = 0; life < 2; ++life)
    {
        FlatShot_o* shot = Spawn<FlatShot_o>(prefab);
        shot->Launch(0.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f);
        Frames(3, 0.3f);
        EXPECT_TRUE(Active(shot)) << "0.9 s, life " << life;
        Frame(0.3f);
        EXPECT_TRUE(shot->done) << "1.2 s, life " << life;
        Frame(0.02f);
        EXPECT_FALSE(Active(shot)) << "life " << life;
    }
}

TEST_F(FlatShotsTest, DepthShotComesTowardsTheViewerScaledByTheProjection)
{
    GameObject_o* prefab = Prefab<DepthShot_o>("DepthShot", false);
    DepthShot_o* shot = Spawn<DepthShot_o>(prefab);
    for (int life = 0; life < 2; ++life)
    {
        // From (0, -2.7, 10), drawn at scale 10 / 20.
        Vector3_v at = shot->get_transform()->position();
        EXPECT_NEAR(at.y, -1.35f, 1e-6f) << life;
        EXPECT_NEAR(at.z, 10.0f, 1e-6f) << life;
        EXPECT_NEAR(shot->get_transform()->localScale().x, 0.5f, 1e-6f) << life;
        // 2.7 a second scaled by 0.5: 0.135 in 0.1 s; then drawn at 10 /
        // 19.865.
        Frame(0.1f);
        at = shot->get_transform()->position();
        EXPECT_NEAR(at.z, 9.865f, 1e-5f) << life;
        EXPECT_NEAR(shot->travelled, 0.135f, 1e-6f) << life;
        EXPECT_NEAR(shot->get_transform()->localScale().x, 10.0f / 19.865f, 1e-5f) << life;
        // Back to the pool and out again: the same flight from its start.
        shot->pooled->Release();
        Frame(0.02f);
        ASSERT_FALSE(Active(shot));
        ASSERT_EQ(Spawn<DepthShot_o>(prefab), shot);
    }

    // Across at z 5 (scale 2 / 3), range 50 percent (1.35): 0.18 a 0.1 s
    // step, spent in the eighth.
    shot->Launch(2.0f, 0.0f, 5.0f, 1.0f, 0.0f, 0.0f, 100.0f, 50.0f);
    EXPECT_NEAR(shot->get_transform()->position().x, 4.0f / 3.0f, 1e-6f);
    Frames(7, 0.1f);
    EXPECT_TRUE(Active(shot)) << "1.26 flown";
    EXPECT_NEAR(shot->get_transform()->position().x, 4.0f / 3.0f + 1.26f, 1e-5f);
    Frame(0.1f);
    EXPECT_FALSE(Active(shot)) << "1.44 flown";
}

TEST_F(FlatShotsTest, EmitterLaunchesByModeAndGivesBackWhatItCannot)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    FlatShotEmitter_o* gun = Woken<FlatShotEmitter_o, WeaponTrigger_o>("Gun", [&](FlatShotEmitter_o* g) {
        g->shotPrefab = Prefab<FlatShot_o>("FlatShot");
        g->shotSpeed = 50.0f;
        g->shotRange = 10.0f;
    });
    gun->get_transform()->set_position(Vector3_v{1.0f, 0.0f, 0.0f});
    gun->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
    WeaponTrigger_o* trigger = gun->GetComponent<WeaponTrigger_o>();
    trigger->rate = 0.0f;
    Frame(0.02f);
    GameObject_o* target = MakeObject("Target");
    target->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 0.0f});

    // Through the trigger: None along the facing, Target at it, Position at
    // the point (the origin, straight back along -x).
    ASSERT_TRUE(trigger->Fire(ship->get_gameObject()));
    ASSERT_TRUE(trigger->Fire(ship->get_gameObject(), target));
    ASSERT_TRUE(trigger->Fire(ship->get_gameObject(), Vector3_v{0.0f, 0.0f, 0.0f}));
    std::vector<GameObject_o*> shots = Spawned();
    ASSERT_EQ(shots.size(), 3u);
    const float facings[] = {30.0f, 90.0f, 180.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(FacingOf(shots[i]), facings[i]), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(shots[i]->get_transform()->position().x, 1.0f, 1e-6f) << i;
        EXPECT_EQ(shots[i]->get_transform()->get_parent(), m_Root) << i;
    }
    FlatShot_o* first = DorodEngine::GameObject_GetComponentOf<FlatShot_o>(shots[0]);
    EXPECT_NEAR(first->speed, 1.35f, 1e-6f);
    EXPECT_NEAR(first->range, 0.27f, 1e-6f);
    EXPECT_EQ(first->pooled->GetOwner(), static_cast<vo::Vo2ZozObject*>(ship->GetOwner()));

    // Target without a target, an unknown mode: spawned, owner link copied,
    // and given straight back.
    const int32_t modes[] = {kFireTarget, 9};
    for (int32_t mode : modes)
    {
        ASSERT_TRUE(gun->Fire(mode, ship->get_gameObject(), nullptr, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
        std::vector<GameObject_o*> unlaunched = Spawned();
        ASSERT_EQ(unlaunched.size(), 1u) << mode;
        PooledObject_o* pooled = DorodEngine::GameObject_GetComponentOf<PooledObject_o>(unlaunched[0]);
        EXPECT_EQ(pooled->state, kPooledFinished) << mode;
        EXPECT_EQ(pooled->GetOwner(), static_cast<vo::Vo2ZozObject*>(ship->GetOwner())) << mode;
        Frame(0.02f);
        EXPECT_FALSE(unlaunched[0]->get_activeSelf()) << mode;
    }

    gun->shotPrefab = nullptr;
    EXPECT_FALSE(gun->Fire(kFireNone, nullptr, nullptr, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Spawned().empty());
}

TEST_F(FlatShotsTest, RatedEmitterKeepsItsRateAndAimsAtALiveTarget)
{
    RatedFlatShotEmitter_o* gun = Woken<RatedFlatShotEmitter_o>("Gun", [&](RatedFlatShotEmitter_o* g) {
        g->shotPrefab = Prefab<FlatShot_o>("FlatShot");
        g->fireRate = 2.0f;
    });
    gun->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 45.0f});
    Frames(2, 0.24f); // time 0.5
    std::vector<bool> fired;
    fired.push_back(gun->Fire(nullptr, nullptr));
    Frames(2, 0.2f);
    fired.push_back(gun->Fire(nullptr, nullptr)); // +0.4 s
    Frame(0.1f);
    fired.push_back(gun->Fire(nullptr, nullptr)); // +0.5 s
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true}));

    gun->fireRate = 0.0f;
    Spawned();
    GameObject_o* target = MakeObject("Target");
    target->get_transform()->set_position(Vector3_v{0.0f, -3.0f, 0.0f});
    EXPECT_TRUE(gun->Fire(nullptr, target));
    DorodEngine::Object_o::DestroyImmediate(target);
    EXPECT_TRUE(gun->Fire(nullptr, target)) << "gone: along the facing";
    std::vector<GameObject_o*> shots = Spawned();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(FacingOf(shots[0]), 270.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(FacingOf(shots[1]), 45.0f), 0.0f, 1e-3f);

    gun->shotPrefab = nullptr;
    EXPECT_FALSE(gun->Fire(nullptr, nullptr));
}
} // namespace
