// The small scene components: the legacy particle controller's values read
// back from the native components (intensities 0, 1 and 6 worked by hand),
// the scatter spawner's places against the game's FastRandom seeded as it
// is, its edge spawns only in front of the origin, the homing turret's two
// turns and its retargeting, and the rotation copier.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Levels/ScatterDrift.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Play/SmallMovers.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/ParticleSystem/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

class SmallMoversTest : public gametest::LevelsTest
{
protected:
    // Brings an angle into -180..180 (180 itself becomes -180), so that differences close to a
    // full turn compare as close to 0. fmod keeps the sign of its first operand, hence the added
    // 360: -190 gives -10, then 350, then 170.
    static float Wrap180(float a)
    {
        a = std::fmod(a + 180.0f, 360.0f);
        return (a < 0.0f ? a + 360.0f : a) - 180.0f;
    }
};

TEST_F(SmallMoversTest, TheParticleControllerSetsTheLegacyComponentsFromItsIntensityAndDirection)
{
    GameObject& native =
        CreateGameObject("Motes", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", nullptr);
    Own(&native);
    auto& emitter = *native.QueryComponent<EllipsoidParticleEmitter>();
    auto& animator = *native.QueryComponent<::ParticleAnimator>();
    auto& renderer = *native.QueryComponent<::ParticleRenderer>();
    auto* go = static_cast<GameObject_o*>(GetOrCreateScriptingWrapper(&native));
    auto* controller = Add<ParticleController_o>(go);
    // Equal to the intensity, so the first frame's Update sees no change and the values can only
    // come from Start.
    controller->appliedIntensity = 1.0f;
    controller->intensity = 1.0f;
    Frame(0.02f); // its start applies what it holds

    // The first row repeats the held intensity and so checks what Start applied; the later ones
    // differ from the row before and go through Update. At 0.5 the size factor is -0.1, which Lerp
    // clamps to 0, so both sizes stay at 0.01.
    const struct
    {
        float intensity;
        bool emit;
        float rate, minSize, maxSize, length, force;
    } cases[] = {
        {1.0f, true, 40.0f, 0.01f, 0.01f, -20.0f, -10.0f},
        {0.0f, false, 0.0f, 0.01f, 0.01f, 0.0f, 0.0f},
        {6.0f, true, 840.0f, 0.02f, 0.04f, -120.0f, -60.0f},
        {0.5f, true, 20.0f, 0.01f, 0.01f, -10.0f, -5.0f},
    };
    for (const auto& c : cases)
    {
        controller->intensity = c.intensity;
        Frame(0.02f);
        EXPECT_EQ(emitter.GetEmit(), c.emit) << c.intensity;
        EXPECT_FLOAT_EQ(emitter.m_MinEmission, c.rate) << c.intensity;
        EXPECT_FLOAT_EQ(emitter.m_MaxEmission, c.rate) << c.intensity;
        EXPECT_FLOAT_EQ(emitter.m_MinSize, c.minSize) << c.intensity;
        EXPECT_FLOAT_EQ(emitter.m_MaxSize, c.maxSize) << c.intensity;
        EXPECT_FLOAT_EQ(renderer.m_LengthScale, c.length) << c.intensity;
        EXPECT_FLOAT_EQ(animator.m_Force.z, c.force) << c.intensity;
    }

    controller->direction = 2.0f;
    Frame(0.02f);
    // -5 * 2 for the velocity; the axis takes the negated direction as it is.
    EXPECT_EQ(emitter.m_WorldVelocity.x, -10.0f);
    EXPECT_EQ(animator.m_WorldRotationAxis.y, -2.0f);

    // Unchanged values are not applied again.
    emitter.SetMinEmission(1.0f);
    // The intensity is still 0.5, so applying it again would put the overwritten rate back to 20.
    Frame(0.02f);
    EXPECT_EQ(emitter.m_MinEmission, 1.0f);
}

TEST_F(SmallMoversTest, TheScatterSpawnerPlacesItsDrawsInFrontAndAddsAtTheEdgeOnlyAheadOfTheOrigin)
{
    GameObject_o* prefab = MakeObject("Mote", nullptr, false);
    // Gives the copies a component for the spawner to hand its two extents to.
    Add<ScatterDrift_o>(prefab);
    auto* spawner = Woken<ScatterSpawner_o>("Field", [&](ScatterSpawner_o* s) {
        s->prefab = prefab;
        s->extent = 10.0f;
        s->secondExtent = 4.0f;
        s->get_transform()->set_position(Vector3_v{0.0f, 0.0f, 1.0f});
    });
    Frame(0.1f); // start: three placed

    // Same seed and same order of draws as the spawner: x, y, then z for one piece before the
    // next. The arithmetic is the same too, which is why the places are compared exactly.
    FastRandom_o* oracle = vo::New<FastRandom_o>(9654322);
    std::vector<Vector3_v> expected;
    for (int i = 0; i < 3; ++i)
    {
        const float a = oracle->Range(-10.0f, 0.0f);
        const float b = oracle->Range(-10.0f, 10.0f);
        const float c = oracle->Range(0.2f, 8.0f);
        expected.push_back(Vector3_v{a * 0.3f, b * 0.3f, c});
    }
    // Read afresh for every check, as new pieces are added under the spawner. The checks count on
    // children being listed in the order they were spawned.
    auto children = [&] {
        std::vector<Transform_o*> list;
        Transform_o* t = spawner->get_transform();
        for (int32_t i = 0; i < t->childCount(); ++i)
            list.push_back(t->GetChild(i));
        return list;
    };
    std::vector<Transform_o*> placed = children();
    ASSERT_EQ(placed.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const Vector3_v p = placed[i]->localPosition();
        EXPECT_EQ(p.x, expected[i].x) << i;
        EXPECT_EQ(p.y, expected[i].y) << i;
        EXPECT_EQ(p.z, expected[i].z) << i;
        ScatterDrift_o* drift = placed[i]->GetComponent<ScatterDrift_o>();
        ASSERT_NE(drift, nullptr);
        EXPECT_EQ(drift->extent, 10.0f);
        EXPECT_EQ(drift->secondExtent, 4.0f);
    }

    // The interval is left at its default of 0.5 and counts from the start frame, so the scattered
    // pieces do not delay the first edge piece.
    Frames(5, 0.1f); // 0.5 s: one at the edge
    placed = children();
    ASSERT_EQ(placed.size(), 4u);
    const Vector3_v edge = placed[3]->localPosition();
    EXPECT_EQ(edge.x, -5.0f);
    FastRandom_o* edgeOracle = vo::New<FastRandom_o>(9654322);
    // The three scattered pieces took three draws each, so the edge piece's y comes from the
    // tenth. Its x is not drawn: -0.5 * 10 = -5.
    for (int i = 0; i < 9; ++i)
        edgeOracle->Next();
    const float b = edgeOracle->Range(-10.0f, 10.0f);
    EXPECT_EQ(edge.y, 0.5f * b);

    // At the origin (world z 0) and behind it, nothing more.
    for (float z : {0.0f, -3.0f})
    {
        spawner->get_transform()->set_position(Vector3_v{0.0f, 0.0f, z});
        // One second is twice the interval, so a piece is due by time and only the test on z holds
        // it back. The z of 0 shows that the limit itself does not count as ahead.
        Frames(10, 0.1f);
        EXPECT_EQ(children().size(), 4u) << z;
    }
}

TEST_F(SmallMoversTest, TheHomingTurretTurnsTowardsTheFirstLiveUnitAndNeverWithoutARetargetInterval)
{
    UseRegistry();
    GameUnit_o* unit = MakeUnit(0, 0.0f); // at (2.7, 0)
    // turnSpeed means different things in the two modes: 90 is degrees a second, 0.95 is the
    // easing factor that is multiplied by the frame time.
    auto make = [&](float interval, bool constant) {
        return Woken<HomingTurret_o>("Turret", [&](HomingTurret_o* t) {
            t->retargetInterval = interval;
            t->constantRate = constant;
            t->turnSpeed = constant ? 90.0f : 0.95f;
        });
    };
    // At the origin the unit's direction is 0: the wanted z angle is 90.
    HomingTurret_o* idle = make(0.0f, true);
    HomingTurret_o* steady = make(3.0f, true);
    HomingTurret_o* eased = make(3.0f, false);
    float easedZ = 0.0f;
    for (int frame = 1; frame <= 5; ++frame) // the first with their starts
    {
        Frame(0.1f);
        // The eased turn covers 9.5 % of what is left each frame: 8.55 degrees first, then about
        // 16.29 in all. The steady one adds 90 * 0.1 = 9 degrees a frame and stands at 45 after
        // five.
        easedZ = DorodEngine::Mathf_v::LerpAngle(easedZ, 90.0f, 0.1f * 0.95f);
        EXPECT_NEAR(steady->get_transform()->localEulerAngles().z, 9.0f * frame, 1e-3f) << frame;
        EXPECT_NEAR(eased->get_transform()->localEulerAngles().z, easedZ, 1e-3f) << frame;
    }
    EXPECT_EQ(idle->targetUnit, nullptr);
    EXPECT_EQ(idle->get_transform()->localEulerAngles().z, 0.0f) << "no target, no turn";
    EXPECT_EQ(steady->targetUnit, unit);

    // A lost target is replaced at once by the other slot's unit.
    GameUnit_o* other = MakeUnit(1, 90.0f); // at (0, 2.7): wanted 180
    // Only about half a second of the 3 s interval has passed, so the new target must come from
    // the check on the old one and not from the timer.
    unit->get_gameObject()->SetActive(false);
    Frame(0.1f);
    EXPECT_EQ(steady->targetUnit, other);
    // One more step of 9 degrees from 45; the wanted 180 is still further off than a single step.
    EXPECT_NEAR(steady->get_transform()->localEulerAngles().z, 54.0f, 1e-3f);
}

TEST_F(SmallMoversTest, TheRotationCopierKeepsItsGreatGrandparentsOrientation)
{
    GameObject_o* top = MakeObject("Top");
    GameObject_o* middle = MakeObject("Middle", top);
    GameObject_o* parent = MakeObject("Parent", middle);
    // Turns the two nearer ancestors to 75 degrees in the world against the top's 45, so copying
    // from the wrong one would show.
    middle->get_transform()->set_localEulerAngles(Vector3_v{0.0f, 0.0f, 30.0f});
    top->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 45.0f});
    // The parent is set in the lambda because Awake, which looks for the source, has already run
    // when Woken returns.
    auto* copier = Woken<RotationCopier_o>("Copier", [&](RotationCopier_o* c) {
        c->get_transform()->SetParent(parent->get_transform());
    });
    EXPECT_EQ(copier->source, top->get_transform());
    Frame(0.02f);
    EXPECT_NEAR(Wrap180(copier->get_transform()->eulerAngles().z - 45.0f), 0.0f, 1e-3f);

    // Without three ancestors it leaves its object alone.
    auto* loose = Woken<RotationCopier_o>("Loose");
    loose->get_transform()->set_eulerAngles(Vector3_v{0.0f, 0.0f, 10.0f});
    Frame(0.02f);
    EXPECT_NEAR(loose->get_transform()->eulerAngles().z, 10.0f, 1e-3f);
}
} // namespace
