// The spawners: the missile spawner's requests by kind (a gone target
// leaving the reused missile's point), its speed, spread and owner link,
// no prefab; the impact effect's turn away from the origin (90 at the
// origin), its scale from the hit object and its sound and shake without a
// prefab; the scatter field's counts (2.5 gives 3, 0 none, 1e9 refused).
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Effects/ParticleEffects.h"
#include "Managed/Game/Gameplay/CameraShake.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/HomingMovers.h"
#include "Managed/Game/Play/Spawners.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

// Adds a guaranteed spawn root to the base fixture, and builders for a launcher and its missile
// prefab. A test sets the launcher up through Spawner and then runs a Frame, because the pool
// exists only after the launcher's start.
class SpawnersTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        LevelsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-made level.
        if (HasFatalFailure())
            return;
        // Without a configuration the director makes no spawn root.
        SpaceShooter::GameDirector_o* director = SpaceShooter::Singleton<SpaceShooter::GameDirector_o>::get_Instance();
        // The tests compare parents against this root and count its children, so it must exist;
        // one the director already has is kept.
        if (!DorodEngine::Object_o::op_Implicit(director->get_SpawnRoot()))
            director->spawnRoot = MakeObject("Spawned")->get_transform();
    }
    // The launcher stands off the origin and is turned by 30 degrees, so a missile left at a
    // default place or heading can't pass for one that took the launcher's. With a spread of 10
    // the heading must then lie in 20..40.
    MissileSpawner_o* Spawner(GameObject_o* prefab, float speedPercent = 100.0f, float spread = 0.0f)
    {
        return Woken<MissileSpawner_o, SpawnTrigger_o>("Launcher", [&](MissileSpawner_o* s) {
            s->prefab = prefab;
            s->speedPercent = speedPercent;
            s->spread = spread;
            s->get_transform()->set_position(Vector3_v{1.0f, -2.0f, 0.0f});
            s->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
        });
    }
    GameObject_o* MissilePrefab()
    {
        GameObject_o* prefab = MakeObject("Missile", nullptr, false);
        // Both components matter: the tests send a missile back through its pooled part and read
        // its aim from the HomingMissile.
        Add<PooledObject_o>(prefab);
        Add<HomingMissile_o>(prefab);
        return prefab;
    }
    static HomingMissile_o* Last(GameObject_o* prefab)
    {
        // The lookup goes by name, so it depends on MissilePrefab calling its object "Missile".
        // The result is null when no such clone is found.
        GameObject_o* go = GameObject_o::Find(vo::StringNew("Missile(Clone)"));
        (void)prefab;
        return go != nullptr ? DorodEngine::GameObject_GetComponentOf<HomingMissile_o>(go) : nullptr;
    }
};

TEST_F(SpawnersTest, TheMissileSpawnerAimsByKindFromItsOwnPlace)
{
    GameObject_o* prefab = MissilePrefab();
    MissileSpawner_o* spawner = Spawner(prefab, 50.0f, 10.0f);
    SpawnTrigger_o* trigger = spawner->trigger;
    ASSERT_NE(trigger, nullptr);
    Frame(0.02f); // its start holds the pool

    ASSERT_TRUE(trigger->RequestSpawn(2, nullptr, nullptr, 4.0f, 5.0f, 0.0f));
    HomingMissile_o* m = Last(prefab);
    ASSERT_NE(m, nullptr);
    // A kind-2 request gives the point itself, so it is compared exactly; position and heading are
    // read back from the transform and get a tolerance.
    EXPECT_EQ(m->targetPoint.x, 4.0f);
    EXPECT_EQ(m->targetPoint.y, 5.0f);
    EXPECT_EQ(m->timeScalePercent, 50.0f);
    EXPECT_EQ(m->get_transform()->get_parent(), Singleton<GameDirector_o>::get_Instance()->get_SpawnRoot());
    const Vector3_v p = m->get_transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, -2.0f, 1e-5f);
    const float heading = m->get_transform()->eulerAngles().z;
    EXPECT_GE(heading, 20.0f - 1e-3f);
    EXPECT_LE(heading, 40.0f + 1e-3f);

    // Back in the pool, the same missile for a kind-1 request whose target
    // is gone: its point stays.
    m->pooled->Release();
    Frame(0.02f);
    GameObject_o* gone = MakeObject("Gone");
    Object_o::DestroyImmediate(gone);
    ASSERT_TRUE(trigger->RequestSpawn(1, nullptr, gone, 0.0f, 0.0f, 0.0f));
    // The same pointer proves the reuse. With another missile the next two checks would say
    // nothing about a point that stayed, and the request's own zeros can't produce (4, 5).
    ASSERT_EQ(Last(prefab), m);
    EXPECT_EQ(m->targetPoint.x, 4.0f);
    EXPECT_EQ(m->targetPoint.y, 5.0f);

    GameObject_o* target = MakeObject("Target");
    // The request below carries zeros, so (-3, 1) can come only from the target's transform.
    target->get_transform()->set_position(Vector3_v{-3.0f, 1.0f, 0.0f});
    m->pooled->Release();
    Frame(0.02f);
    ASSERT_TRUE(trigger->RequestSpawn(1, nullptr, target, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m->targetPoint.x, -3.0f);
    EXPECT_EQ(m->targetPoint.y, 1.0f);

    // The point is random, so it is drawn ten times. The first pass starts from the old point (-3,
    // 1), about 3.16 from the origin, and would fail if the request left it unchanged.
    for (int i = 0; i < 10; ++i)
    {
        m->pooled->Release();
        Frame(0.02f);
        ASSERT_TRUE(trigger->RequestSpawn(0, nullptr, nullptr, 0.0f, 0.0f, 0.0f));
        const Vector3_v t = m->targetPoint;
        EXPECT_LE(std::hypot(t.x, t.y), 2.7f + 1e-4f) << i << ": a point around the world origin";
    }
}

TEST_F(SpawnersTest, TheMissileInheritsTheSourcesOwnerLinkAndNoPrefabSpawnsNothing)
{
    GameObject_o* prefab = MissilePrefab();
    MissileSpawner_o* spawner = Spawner(prefab);
    Frame(0.02f);
    GameEntity_o* shooter = AddEntity(MakeObject("Shooter"));
    GameObject_o* source = MakeObject("Source");
    Add<PooledObject_o>(source)->SetOwner(shooter);
    // Calls Spawn directly, without the trigger, since only the owner link from source to missile
    // matters here.
    ASSERT_TRUE(spawner->Spawn(2, source, nullptr, 0.0f, 3.0f, 0.0f));
    HomingMissile_o* m = Last(prefab);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->pooled->owner, static_cast<vo::Vo2ZozObject*>(shooter));

    // This launcher gets its frame too, so the refusal comes from the missing prefab and not from
    // a start that hasn't run. The objects are counted after that frame, which keeps anything made
    // at start out of the comparison.
    MissileSpawner_o* empty = Spawner(nullptr);
    Frame(0.02f);
    const auto before = LiveGameObjects().size();
    EXPECT_FALSE(empty->Spawn(2, nullptr, nullptr, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(LiveGameObjects().size(), before);
}

TEST_F(SpawnersTest, TheImpactEffectTurnsAwayFromTheOriginScalesByTheHitAndAlwaysSoundsAndShakes)
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (director->get_CameraShake() == nullptr)
        director->cameraShake = vo::New<CameraShake_o>();
    GameAudio_o* audio = Singleton<GameAudio_o>::get_Instance();
    ASSERT_NE(audio, nullptr);

    GameObject_o* prefab = MakeObject("Spark", nullptr, false);
    Add<ParticleScaler_o>(prefab);
    auto* impact = Woken<ImpactEffect_o>("Impact", [&](ImpactEffect_o* e) {
        e->effectPrefab = prefab;
        e->soundPath = vo::StringNew("event:/impact");
        e->shakeStrength = 0.3f;
    });
    const struct
    {
        float x, y, scaleX;
        // The angle is the direction from the origin to the hit plus 90. The scale runs from 0.5
        // to 1 with the hit's x scale held to 0..1: 0.5 gives 0.75, 3 counts as 1 and gives 1, and
        // 0 gives 0.5.
        float angle, scale;
    } cases[] = {
        {0.0f, 0.0f, 0.5f, 90.0f, 0.75f},  // at the origin: 0 + 90
        {0.0f, 2.0f, 3.0f, 180.0f, 1.0f},  // straight up: 90 + 90; the scale clamped
        {-1.0f, 0.0f, 0.0f, 270.0f, 0.5f}, // to the left: 180 + 90
    };
    for (const auto& c : cases)
    {
        GameObject_o* hit = MakeObject("Hit");
        hit->get_transform()->set_position(Vector3_v{c.x, c.y, 0.0f});
        hit->get_transform()->set_localScale(Vector3_v{c.scaleX, 1.0f, 1.0f});
        Transform_o* root = director->get_SpawnRoot();
        // The count before the hit is also the index of the new copy, as long as a new child goes
        // to the end of the list.
        const int32_t before = root->childCount();
        impact->Handle(hit);
        ASSERT_EQ(root->childCount(), before + 1) << c.angle;
        GameObject_o* spark = root->GetChild(before)->get_gameObject();
        EXPECT_NEAR(spark->get_transform()->eulerAngles().z, c.angle, 1e-3f);
        EXPECT_EQ(DorodEngine::GameObject_GetComponentOf<ParticleScaler_o>(spark)->scale, c.scale) << c.angle;
    }

    // Without a prefab: still the sound and the shake.
    impact->effectPrefab = nullptr;
    // A different path from the one in the loop, so the last started sound can't be left over from
    // an earlier hit.
    impact->soundPath = vo::StringNew("event:/thud");
    // The hits above have already shaken the camera with the same 0.3; the reset makes sure the
    // strength read below comes from this hit.
    director->get_CameraShake()->strength = 0.0f;
    impact->Handle(MakeObject("Hit"));
    StartedSoundList* started = GameAudio_o::GetStartedSounds();
    ASSERT_GT(started->Count(), 0);
    EXPECT_EQ(votesting::Utf8(started->At(started->Count() - 1)), "event:/thud");
    EXPECT_NEAR(director->get_CameraShake()->get_Strength(), 0.3f, 1e-6f);
}

TEST_F(SpawnersTest, TheScatterFieldBuildsItsCountOnceAndRefusesAHostileOne)
{
    const struct
    {
        // A fractional count is rounded up, zero and negative counts build nothing without a
        // warning, and 1e9 is over the limit of 100000 and is refused.
        float count;
        int32_t pieces;
        bool warned;
    } cases[] = {{2.5f, 3, false}, {0.0f, 0, false}, {-4.0f, 0, false}, {40.0f, 40, false}, {1e9f, 0, true}};
    for (const auto& c : cases)
    {
        GameObject_o* a = MakeObject("PieceA");
        GameObject_o* b = MakeObject("PieceB");
        // Made before the field wakes, so it is already listening when the start gives its
        // warning, and made anew for each case, so one case's warning can't count for the next.
        LogCapture log;
        auto* field = Woken<ScatterField_o>("Field", [&](ScatterField_o* f) {
            f->templateA = a;
            f->templateB = b;
            f->radius = 10.0f;
            f->pieceCount = c.count;
        });
        Frame(0.02f);
        Transform_o* t = field->get_transform();
        EXPECT_EQ(t->childCount(), c.pieces) << c.count;
        EXPECT_EQ(log.Contains(LogType_Warning, "ScatterField \"Field\": "), c.warned) << c.count;
        EXPECT_EQ(log.Contains(LogType_Warning, "pieces are more than 100000; none are built"), c.warned) << c.count;
        EXPECT_FALSE(a->get_activeSelf()) << c.count;
        EXPECT_FALSE(b->get_activeSelf()) << c.count;
        for (int32_t i = 0; i < t->childCount(); ++i)
        {
            Transform_o* piece = t->GetChild(i);
            const Vector3_v p = piece->localPosition();
            // The distance is taken in local space, because the cloud is built around the field's
            // own transform.
            EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 10.0f + 1e-3f);
            // The pieces must stay visible although the templates they were copied from are
            // hidden.
            EXPECT_TRUE(piece->get_gameObject()->get_activeSelf());
            const float spin = piece->localEulerAngles().z;
            EXPECT_TRUE(spin >= 0.0f && spin <= 72.0f + 1e-3f) << spin;
        }
        // A second frame would add another set of pieces if the build were tied to the update
        // instead of the start.
        Frame(0.02f);
        EXPECT_EQ(t->childCount(), c.pieces) << "built once";
        Object_o::DestroyImmediate(field->get_gameObject());
    }
}
} // namespace
