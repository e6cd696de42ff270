// The tube shots and their emitters: the flight in closed form (16.964602
// units of depth a second at 100 percent, exactly 360 degrees a second
// across at the rim, nothing across on the axis), the releases (a spent
// range, a hidden depth, world z 50.893806, also while paused), the rated
// emitter's rate, the aim closing on its target whichever way the tube goes,
// and the requests that launch nothing giving their shot straight back; a
// shot's first hit on an entity raising its weapon's hit list, once a life.
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/DorodEngine/Physics2DModule/BoxCollider2D.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Entity/ShotRegistry.h"
#include "Managed/Game/Enemies/ItemDropper.h"
#include "Managed/Game/Play/UnitEffects.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Testing/Physics2DWorldTest.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Weapons/RatedShotEmitter.h"
#include "Managed/Game/Weapons/TubeShots.h"

#include <gtest/gtest.h>

#include <vector>

namespace tubeshottest
{
std::vector<SpaceShooter::TubeShot_o*> g_Spawned;

// On a prefab: notes each shot the pool hands out, as it is enabled.
VO_MANAGED_CLASS(TubeShotProbe, DorodEngine::MonoBehaviour_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests",
                 vo::kClassPublic,
    METHOD(Private, void, OnEnable, ()));
void TubeShotProbe_o::OnEnable()
{
    g_Spawned.push_back(GetComponent<SpaceShooter::TubeShot_o>());
}
} // namespace tubeshottest
VO_DEFINE_TYPE(tubeshottest::TubeShotProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Vector3_v;

class TubeShotsTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        tubeshottest::g_Spawned.clear();
        // The shots go under the director's spawn root, as in play: a shot
        // left at the top of the scene would start itself again.
        m_Root = MakeObject("SpawnRoot")->get_transform();
        Singleton<GameDirector_o>::get_Instance()->spawnRoot = m_Root;
    }
    GameObject_o* Prefab()
    {
        if (m_Prefab == nullptr)
        {
            m_Prefab = MakeObject("TubeShot", nullptr, false);
            Add<PooledObject_o>(m_Prefab);
            Add<TubeShot_o>(m_Prefab);
            Add<tubeshottest::TubeShotProbe_o>(m_Prefab);
        }
        return m_Prefab;
    }
    TubeShot_o* Loose(float angle, float radius, float depth, float direction, float speed, float range = 0.0f)
    {
        TubeShot_o* shot = DorodEngine::GameObject_GetComponentOf<TubeShot_o>(m_Pool->Spawn(Prefab()));
        shot->Launch(angle, radius, depth, direction, speed, range);
        return shot;
    }
    // The shots spawned since the last call.
    static std::vector<TubeShot_o*> Spawned()
    {
        std::vector<TubeShot_o*> shots;
        shots.swap(tubeshottest::g_Spawned);
        return shots;
    }
    static bool Active(TubeShot_o* shot) { return shot->get_gameObject()->get_activeSelf(); }
    // An object at the tube point (angle, 2.7, depth), projected.
    GameObject_o* At(const char* name, float angle, float depth)
    {
        GameObject_o* go = MakeObject(name);
        go->get_transform()->set_position(TubeProjection_o::Project(angle, kRimRadius, depth));
        return go;
    }
    GameObject_o* m_Prefab = nullptr;
    DorodEngine::Transform_o* m_Root = nullptr;
};

TEST_F(TubeShotsTest, FliesItsLineOfDepthAndArcInClosedForm)
{
    // Straight down the tube at 100 percent: 16.964602 units of depth a
    // second; on screen it shrinks towards the centre, so it points at it.
    TubeShot_o* down = Loose(0.0f, kRimRadius, 0.0f, 0.0f, 100.0f);
    // Across at the rim: 16.964602 / (2.7 x 2 pi) x 360 = 360 degrees a
    // second, the angle falling; the depth stays.
    TubeShot_o* across = Loose(30.0f, kRimRadius, 2.0f, 90.0f, 100.0f);
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(across->get_transform()->eulerAngles().z, 30.0f - 270.0f + 90.0f + 90.0f),
                0.0f, 1e-3f)
        << "launch facing";
    // On the axis the arc step is nothing.
    TubeShot_o* axis = Loose(45.0f, 0.0f, 1.0f, 90.0f, 100.0f);

    Frames(5, 0.05f);
    EXPECT_NEAR(down->coord.depth, 4.2411505f, 1e-4f);
    EXPECT_FLOAT_EQ(down->coord.angle, 0.0f);
    EXPECT_NEAR(down->travelled, 4.2411505f, 1e-4f);
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(down->get_transform()->eulerAngles().z, 180.0f), 0.0f, 1e-3f);

    EXPECT_NEAR(across->coord.angle, 30.0f - 90.0f, 1e-3f);
    EXPECT_NEAR(across->coord.depth, 2.0f, 1e-5f);
    // The sprite runs clockwise: the chord of a 18 degree step from 30 - 72
    // to 30 - 90 points at 30 - 81 - 90.
    EXPECT_NEAR(DorodEngine::Mathf_v::DeltaAngle(across->get_transform()->eulerAngles().z, 30.0f - 81.0f - 90.0f), 0.0f,
                1e-2f);

    EXPECT_FLOAT_EQ(axis->coord.angle, 45.0f);
    EXPECT_NEAR(axis->coord.depth, 1.0f, 1e-5f);
}

TEST_F(TubeShotsTest, GoesBackWhenSpentHiddenOrThreeSpansDeep)
{
    // A 50 percent range is 8.482301 units: at 30 percent (5.0893806 a
    // second) that is 1.6667 s of flight.
    TubeShot_o* ranged = Loose(0.0f, kRimRadius, 0.0f, 0.0f, 30.0f, 50.0f);
    EXPECT_NEAR(ranged->range, 8.482301f, 1e-5f);
    Frames(16, 0.1f);
    EXPECT_TRUE(Active(ranged)) << "8.14 units flown";
    Frame(0.1f);
    EXPECT_FALSE(Active(ranged)) << "8.65 units flown";

    // Up the tube towards the viewer: hidden below depth -9.7 (the focal
    // depth -10 plus 0.3), which it passes in its sixth 0.1 s step.
    TubeShot_o* up = Loose(0.0f, kRimRadius, 0.0f, 180.0f, 100.0f);
    Frames(5, 0.1f);
    EXPECT_TRUE(Active(up)) << "depth -8.48";
    Frame(0.1f);
    EXPECT_FALSE(Active(up)) << "depth -10.18";

    // Three depth spans deep, still visible: released at world z 50.893806.
    const struct
    {
        float depth;
        bool stays;
    } rows[] = {{50.89f, true}, {50.8939f, false}, {74.8f, false}, {74.9f, false}};
    std::vector<TubeShot_o*> still;
    for (const auto& row : rows)
        still.push_back(Loose(0.0f, kRimRadius, row.depth, 0.0f, 0.0f));
    Frame(0.1f);
    for (size_t i = 0; i < still.size(); ++i)
        EXPECT_EQ(Active(still[i]), rows[i].stays) << "depth " << rows[i].depth;
}

TEST_F(TubeShotsTest, ChecksReleaseWhilePausedAndIsRegisteredWhileEnabled)
{
    SetTimeScale(0.0f);
    TubeShot_o* hidden = Loose(0.0f, kRimRadius, 80.0f, 0.0f, 100.0f);
    TubeShot_o* shown = Loose(0.0f, kRimRadius, 5.0f, 0.0f, 100.0f);
    ShotRegistry_o* registry = Singleton<ShotRegistry_o>::get_Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE((registry->shots->IndexOf(hidden) >= 0));
    Frame(0.1f);
    EXPECT_FALSE(Active(hidden));
    EXPECT_FALSE((registry->shots->IndexOf(hidden) >= 0));
    EXPECT_TRUE(Active(shown));
    EXPECT_FLOAT_EQ(shown->coord.depth, 5.0f) << "paused: no step";
}

TEST_F(TubeShotsTest, RatedEmitterKeepsItsRateAndLaunchesFromItsPlace)
{
    RatedShotEmitter_o* gun = Woken<RatedShotEmitter_o>("Gun", [&](RatedShotEmitter_o* g) {
        g->shotPrefab = Prefab();
        g->fireRate = 2.0f;
        g->baseDirection = 10.0f;
    });
    gun->get_transform()->set_position(TubeProjection_o::Project(0.0f, kRimRadius, 0.0f));
    Frames(2, 0.24f); // time 0.5
    std::vector<bool> fired;
    fired.push_back(gun->Fire(nullptr, nullptr));
    Frames(2, 0.2f);
    fired.push_back(gun->Fire(nullptr, nullptr)); // +0.4 s
    Frame(0.1f);
    fired.push_back(gun->Fire(nullptr, nullptr)); // +0.5 s
    EXPECT_EQ(fired, (std::vector<bool>{true, false, true}));
    EXPECT_FLOAT_EQ(gun->get_LastFireTime(), DorodEngine::Time_o::get_time());

    // No limit at rate 0; a turn of a quarter adds 90 degrees to the base.
    gun->fireRate = 0.0f;
    Spawned();
    EXPECT_TRUE(gun->FireTurned(nullptr, nullptr, 0.25f));
    EXPECT_TRUE(gun->FireTurned(nullptr, nullptr, 0.25f));
    std::vector<TubeShot_o*> shots = Spawned();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0]->coord.angle, 0.0f, 1e-4f);
    EXPECT_NEAR(shots[0]->coord.radius, kRimRadius, 1e-5f);
    EXPECT_NEAR(shots[0]->direction.x, std::cos(100.0f * 0.017453292f), 1e-5f);
    EXPECT_NEAR(shots[0]->direction.y, std::sin(100.0f * 0.017453292f), 1e-5f);
    EXPECT_NEAR(shots[0]->speed, 16.964602f, 1e-4f);

    gun->shotPrefab = nullptr;
    EXPECT_FALSE(gun->Fire(nullptr, nullptr));
    EXPECT_TRUE(Spawned().empty());
}

// The aim: down the tube (base 0) a target round at +90 degrees needs the
// arc step to raise the angle, so the launch angle is 0 - 22.98 (direction
// y -0.39), not + 22.98, which would turn the shot away; up the tube (base
// 180) it is 180 + 40.31.
TEST_F(TubeShotsTest, AimedShotsCloseOnTheirTargetDownOrUpTheTube)
{
    TriggeredShotEmitter_o* gun = Woken<TriggeredShotEmitter_o, WeaponTrigger_o>(
        "Gun", [&](TriggeredShotEmitter_o* g) { g->shotPrefab = Prefab(); });
    gun->get_transform()->set_position(TubeProjection_o::Project(0.0f, kRimRadius, 0.0f));
    Frame(0.02f);
    const struct
    {
        float angle, depth, maxAim;
        float x, y; // the launch direction
    } rows[] = {
        {90.0f, 10.0f, 90.0f, 0.9206239f, -0.3904505f},
        {-90.0f, 10.0f, 90.0f, 0.9206239f, 0.3904505f},
        {90.0f, -5.0f, 90.0f, -0.7626050f, -0.6468645f},
        // At the same depth the aim is 90 degrees, held to the limit.
        {90.0f, 0.0f, 30.0f, 0.8660254f, -0.5f},
    };
    for (const auto& row : rows)
    {
        gun->maxAimAngle = row.maxAim;
        GameObject_o* target = At("Target", row.angle, row.depth);
        Spawned();
        ASSERT_TRUE(gun->Fire(kFireTarget, nullptr, target, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
        std::vector<TubeShot_o*> shots = Spawned();
        ASSERT_EQ(shots.size(), 1u);
        TubeShot_o* shot = shots[0];
        EXPECT_NEAR(shot->direction.x, row.x, 1e-5f) << row.angle << " at " << row.depth;
        EXPECT_NEAR(shot->direction.y, row.y, 1e-5f) << row.angle << " at " << row.depth;
        // A step later the shot's angle has moved towards the target's.
        Frame(0.05f);
        EXPECT_LT(std::fabs(DorodEngine::Mathf_v::DeltaAngle(shot->coord.angle, row.angle)), 90.0f)
            << row.angle << " at " << row.depth;
        DorodEngine::Object_o::Destroy(target);
    }
}

TEST_F(TubeShotsTest, TriggeredEmitterFiresOnItsTriggerAndGivesBackWhatItDoesNotLaunch)
{
    UseRegistry();
    GameUnit_o* ship = MakeUnit(0, 270.0f);
    TriggeredShotEmitter_o* gun = Woken<TriggeredShotEmitter_o, WeaponTrigger_o>(
        "Gun", [&](TriggeredShotEmitter_o* g) {
            g->shotPrefab = Prefab();
            g->shotSpeed = 50.0f;
            g->shotRange = 20.0f;
        });
    WeaponTrigger_o* trigger = gun->GetComponent<WeaponTrigger_o>();
    trigger->rate = 0.0f;
    gun->get_transform()->set_position(TubeProjection_o::Project(270.0f, kRimRadius, 0.0f));
    Frame(0.02f);

    // The trigger's shot: straight down the tube from the ship's place, the
    // value a turn (half a turn: straight up), the ship's owner on it.
    ASSERT_TRUE(trigger->Fire(ship->get_gameObject()));
    ASSERT_TRUE(trigger->Fire(ship->get_gameObject(), 0.5f));
    std::vector<TubeShot_o*> shots = Spawned();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0]->coord.angle, -90.0f, 1e-3f);
    EXPECT_NEAR(shots[0]->direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(shots[0]->speed, 8.482301f, 1e-5f);
    EXPECT_NEAR(shots[0]->range, 3.3929204f, 1e-5f);
    EXPECT_NEAR(shots[1]->direction.x, -1.0f, 1e-6f);
    EXPECT_EQ(shots[0]->pooled->GetOwner(), static_cast<vo::Vo2ZozObject*>(ship->GetOwner()));
    EXPECT_EQ(shots[0]->get_transform()->get_parent(), m_Root);

    // Requests that launch nothing: the shot goes straight back, owner link
    // and all, and no fresh shot is left standing.
    const int32_t modes[] = {kFirePosition, kFireTarget, 7};
    for (int32_t mode : modes)
    {
        ASSERT_TRUE(gun->Fire(mode, ship->get_gameObject(), nullptr, Vector3_v{1.0f, 2.0f, 3.0f}, 0.0f));
        std::vector<TubeShot_o*> unlaunched = Spawned();
        ASSERT_EQ(unlaunched.size(), 1u) << "mode " << mode;
        EXPECT_EQ(unlaunched[0]->pooled->state, kPooledFinished) << "mode " << mode;
        Frame(0.02f);
        EXPECT_FALSE(Active(unlaunched[0])) << "mode " << mode;
    }

    gun->shotPrefab = nullptr;
    EXPECT_FALSE(gun->Fire(kFireNone, nullptr, nullptr, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
    EXPECT_TRUE(Spawned().empty());
}

// The gun's shots hit through real colliders: a hit drops where it struck
// through the gun's HitDropper, but only on an entity that takes contacts,
// and only a shot's first hit of its life.
class TubeShotHitTest : public Physics2DWorldTestOn<TubeShotsTest>
{
protected:
    // A box collider on a new object, made through the engine as a scene
    // load adds it, with a relay (and an entity) when asked.
    DorodEngine::BoxCollider2D_o* Target(const char* name, bool relay, bool entity)
    {
        GameObject_o* go = MakeObject(name);
        auto* native = static_cast<::GameObject*>(GetCachedPtrFromScriptingWrapper(go));
        AddComponents(native, "BoxCollider2D", nullptr);
        if (relay)
            Add<CollisionRelay_o>(go);
        if (entity)
            Add<GameEntity_o>(go);
        go->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 0.0f});
        return static_cast<DorodEngine::BoxCollider2D_o*>(
            GetOrCreateScriptingWrapper(native->QueryComponent<::BoxCollider2D>()));
    }
};

TEST_F(TubeShotHitTest, AShotsFirstHitOnAnEntityDropsWhereItStruckOnce)
{
    // The drop is another pooled shot: the probe notes it as it comes.
    TriggeredShotEmitter_o* gun = Woken<TriggeredShotEmitter_o, WeaponTrigger_o, ProjectileSource_o, ItemDropper_o>(
        "Gun", [&](TriggeredShotEmitter_o* g) {
            g->shotPrefab = Prefab();
            g->shotSpeed = 50.0f;
            DorodEngine::GameObject_GetComponentOf<ItemDropper_o>(g->get_gameObject())->itemPrefab = Prefab();
        });
    HitDropper_o* dropper = Add<HitDropper_o>(gun->get_gameObject());
    dropper->drops = gun->GetComponent<ItemDropper_o>();
    gun->GetComponent<WeaponTrigger_o>()->rate = 0.0f;
    Frame(0.02f);
    ASSERT_TRUE(gun->Fire(kFireNone, nullptr, nullptr, Vector3_v{0.0f, 0.0f, 0.0f}, 0.0f));
    std::vector<TubeShot_o*> shots = Spawned();
    ASSERT_EQ(shots.size(), 1u);
    TubeShot_o* shot = shots[0];
    ASSERT_EQ(shot->source, gun->GetComponent<ProjectileSource_o>());

    // Neither a collider without a relay, nor a relay without an entity,
    // nor an entity whose relay takes no contacts is hit.
    shot->OnTriggerEnter2D(Target("Wall", false, false));
    shot->OnTriggerEnter2D(Target("Relay Only", true, false));
    DorodEngine::BoxCollider2D_o* shielded = Target("Shielded", true, true);
    CollisionRelay_o::Of(shielded->get_gameObject())->acceptsContacts = false;
    shot->OnTriggerEnter2D(shielded);
    shot->OnTriggerEnter2D(nullptr);
    EXPECT_TRUE(Spawned().empty());
    ASSERT_NE(shot->source, nullptr);

    // The entity: one drop, where the entity stands; a second contact of
    // the same life drops nothing more.
    DorodEngine::BoxCollider2D_o* enemy = Target("Enemy", true, true);
    shot->OnTriggerEnter2D(enemy);
    EXPECT_EQ(shot->source, nullptr);
    shot->OnTriggerEnter2D(enemy);
    std::vector<TubeShot_o*> dropped = Spawned();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0]->get_transform()->position().x, 1.0f);
    EXPECT_EQ(dropped[0]->get_transform()->position().y, 2.0f);

    // Back in the pool the shot forgets its weapon.
    shot->get_gameObject()->SetActive(false);
    EXPECT_EQ(shot->source, nullptr);
}
} // namespace
