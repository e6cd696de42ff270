// The detonation: the shared instance under the spawn root, the charge's
// debris intervals, the blast's debris, curves and time factor, the
// distortion's clamp, and the globals put back at the end, on the loss of
// the parent and on a disable.
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Enemies/DetonationEffect.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Testing/ArenaTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Vector3_v;

// Each test gets its own spawn root, given to the director in SetUp, so the effect's parent and
// the debris count are checked against one known transform.
class DetonationTest : public gametest::ArenaTest
{
protected:
    void SetUp() override
    {
        ArenaTest::SetUp();
        m_Director = Singleton<GameDirector_o>::get_Instance();
        m_Root = MakeObject("SpawnRoot")->get_transform();
        m_Director->spawnRoot = m_Root;
    }
    void TearDown() override
    {
        // The shared instance is a static and outlives the test. Left set, it would still point at
        // this test's effect when the next test calls Show.
        DetonationEffect_o::vo_GetStatics()->s_Shared = nullptr;
        ArenaTest::TearDown();
    }
    // The straight line from a at 0 to b at 1.
    static DorodEngine::AnimationCurve_o* Line(float a, float b)
    {
        // Both tangents equal the slope b - a over the unit of time, which keeps the curve
        // straight between the keys: Line(0.2, 0.6) gives 0.4 at 0.5.
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, a, b - a, b - a};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, b, b - a, b - a};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    // The prefab: flash (with its sprite), ring, debris; charge 5 s, blast
    // 3 s; the time factor's curve from 0.2 to 0.6.
    DetonationEffect_o* MakePrefab(float debris = 1.0f)
    {
        DorodEngine::GameObject_o* go = MakeObject("Detonation", nullptr, false);
        DetonationEffect_o* prefab = Add<DetonationEffect_o>(go);
        prefab->flashObject = MakeObject("Flash", go);
        Add<DorodEngine::SpriteRenderer_o>(prefab->flashObject);
        prefab->ringObject = MakeObject("Ring", go);
        prefab->debrisPrefab = MakeObject("Debris", nullptr, false);
        prefab->timeScaleCurve = Line(0.2f, 0.6f);
        // The same value at both ends makes the curve constant, so the debris amount does not
        // depend on when the blast reads it.
        prefab->debrisCurve = Line(debris, debris);
        prefab->flashScaleCurve = Line(1.0f, 3.0f);
        prefab->flashAlphaCurve = Line(1.0f, 0.0f);
        prefab->ringScaleCurve = Line(0.0f, 4.0f);
        prefab->distortionCurve = Line(0.5f, 0.0f);
        return prefab;
    }
    // The debris pieces under the spawn root.
    int Debris()
    {
        int n = 0;
        // Pieces are told apart by name, because the shared effect is a child of the same root and
        // a plain child count would include it.
        for (int32_t i = 0; i < m_Root->childCount(); ++i)
            if (votesting::Utf8(m_Root->GetChild(i)->get_name()) == "Debris(Clone)")
                ++n;
        return n;
    }
    DetonationEffect_o* Shared() { return DetonationEffect_o::vo_GetStatics()->s_Shared; }

    GameDirector_o* m_Director = nullptr;
    DorodEngine::Transform_o* m_Root = nullptr;
};

TEST_F(DetonationTest, ShowMakesOneSharedInstanceAndIgnoresAShowWhileItRuns)
{
    DetonationEffect_o* prefab = MakePrefab();
    DorodEngine::GameObject_o* at = MakeObject("Boss");
    at->get_transform()->set_position(Vector3_v{1.0f, 2.0f, 0.0f});
    DetonationEffect_o::Show(prefab, at);
    DetonationEffect_o* shared = Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, prefab);
    EXPECT_EQ(shared->get_transform()->get_parent(), m_Root);
    EXPECT_TRUE(shared->get_gameObject()->get_activeSelf());
    EXPECT_EQ(shared->get_transform()->position().y, 2.0f);
    // 0.3 s stays well inside the 5 s charge, and moves the clock on so that a restart would show
    // as a different start time.
    Frames(3, 0.1f);
    const float started = shared->stateStartTime;
    // The boss goes to the origin, so a second Show that placed the effect again would turn its y
    // from 2 to 0.
    at->get_transform()->set_position(Vector3_v{});
    DetonationEffect_o::Show(prefab, at);
    EXPECT_EQ(Shared(), shared);
    EXPECT_EQ(shared->stateStartTime, started);
    EXPECT_EQ(shared->get_transform()->position().y, 2.0f);
}

TEST_F(DetonationTest, TheChargeThrowsItsFirstDebrisAtOnceThenEveryPointEightToPointSix)
{
    DetonationEffect_o::Show(MakePrefab(), MakeObject("Boss"));
    std::vector<float> times;
    int seen = 0;
    // 98 frames of 0.05 s make 4.9 s, which stops just short of the 5 s charge and keeps the
    // blast's own debris out of the list.
    for (int i = 0; i < 98; ++i)
    {
        Frame(0.05f);
        if (Debris() > seen)
        {
            times.push_back(DorodEngine::Time_o::get_time());
            seen = Debris();
        }
    }
    // Even with gaps of 0.85 s the sixth piece would come at 0.05 + 5 x 0.85 = 4.3 s, inside the
    // 4.9 s. The assert also guards the indexing below.
    ASSERT_GE(times.size(), 6u);
    EXPECT_NEAR(times[0], Shared()->stateStartTime + 0.05f, 1e-4f) << "the first frame";
    // Each interval is Lerp(0.8, 0.6, t) at the previous piece, rounded up to
    // whole frames.
    for (size_t i = 1; i < times.size(); ++i)
    {
        // A piece thrown 2.5 s into the charge gives t = 0.5 and an interval of 0.7 s, so the next
        // must follow after 0.7 to 0.75 s.
        const float t = (times[i - 1] - Shared()->stateStartTime) / 5.0f;
        const float wanted = 0.8f + (0.6f - 0.8f) * t;
        EXPECT_GE(times[i] - times[i - 1], wanted - 1e-3f) << i;
        EXPECT_LE(times[i] - times[i - 1], wanted + 0.05f + 1e-3f) << i;
    }
    // The first gap must be near the 0.8 s end, which a curve run the wrong way, starting at 0.6
    // s, would fail.
    EXPECT_GT(times[1] - times[0], 0.75f);
}

TEST_F(DetonationTest, TheBlastThrowsOnePieceATickOrFourFromOnePointThreeFive)
{
    const struct
    {
        float debris;
        int perTick;
    } rows[] = {{1.0f, 1}, {1.35f, 4}};
    for (const auto& row : rows)
    {
        // Without this, Show could reuse the previous row's effect and its debris curve instead of
        // building one from this row's prefab.
        DetonationEffect_o::vo_GetStatics()->s_Shared = nullptr;
        DetonationEffect_o::Show(MakePrefab(row.debris), MakeObject("Boss"));
        DetonationEffect_o* effect = Shared();
        // The charge is shorter than one frame, so the single 0.05 s frame below ends it. The
        // constant factor 1 then keeps game time equal to frame time, which the tick count relies
        // on.
        effect->chargeDuration = 0.04f;
        effect->timeScaleCurve = Line(1.0f, 1.0f);
        Frame(0.05f);
        ASSERT_EQ(effect->stateStartTime, DorodEngine::Time_o::get_time()) << "the blast";
        // Pieces from the charge or from the previous row may already be under the root, so only
        // the difference from here is counted.
        const int atStart = Debris();
        // Ticks every 0.1 s (3 / 30): frames of 0.15 s each tick once.
        Frames(4, 0.15f);
        // Four ticks give 4 pieces for an amount of 1 and 16 for 1.35.
        EXPECT_EQ(Debris() - atStart, 4 * row.perTick) << row.debris;
        DorodEngine::Object_o::DestroyImmediate(effect->get_gameObject());
    }
}

TEST_F(DetonationTest, TheDistortionIsClampedAndARepeatChangesNothing)
{
    DetonationEffect_o::Show(MakePrefab(), MakeObject("Boss"));
    DetonationEffect_o* effect = Shared();
    // The count is taken after Show, so a lookup made while showing is not charged to the rows.
    const int32_t looked = effect->distortionLookups;
    // The lookups add up over the rows: 0.95 is kept as 0.92 and counts one, 0.92 again adds none,
    // 0.3 makes two, its repeat adds none, and -1 is kept as 0 and makes three. No frame runs in
    // between, so the effect's own update cannot change the value.
    const struct
    {
        float set, kept;
        int32_t lookups;
    } rows[] = {{0.95f, 0.92f, 1}, {0.92f, 0.92f, 1}, {0.3f, 0.3f, 2}, {0.3f, 0.3f, 2}, {-1.0f, 0.0f, 3}};
    for (const auto& row : rows)
    {
        effect->SetDistortion(row.set);
        EXPECT_EQ(effect->distortion, row.kept) << row.set;
        // Without the component it is looked for again at each change.
        EXPECT_EQ(effect->distortionLookups - looked, row.lookups) << row.set;
    }
}

TEST_F(DetonationTest, TheTimeFactorFollowsTheBlastAndIsPutBackAtTheEndOnParentLossAndOnDisable)
{
    DetonationEffect_o* prefab = MakePrefab();
    DetonationEffect_o::Show(prefab, MakeObject("Boss"));
    DetonationEffect_o* effect = Shared();
    // One 0.05 s frame is enough to end this charge. The value stays on the instance, so the later
    // shows in this test have the same short charge.
    effect->chargeDuration = 0.04f;
    Frame(0.05f);
    // Into the blast (game time slows as it goes): the straight curves at
    // t = elapsed / 3.
    Frames(5, 0.3f);
    const float t = (DorodEngine::Time_o::get_time() - effect->stateStartTime) / 3.0f;
    // Near t = 0 the checks below would also pass for an effect still at its starting values.
    ASSERT_GT(t, 0.2f);
    // At t = 0.25 the prefab's curves would give a time factor of 0.3, flash scale 1.5, flash
    // alpha 0.75, ring scale 1 and distortion 0.375.
    EXPECT_NEAR(DorodEngine::Time_o::get_timeScale(), 0.2f + 0.4f * t, 1e-4f);
    EXPECT_NEAR(effect->flashTransform->localScale().x, 1.0f + 2.0f * t, 1e-4f);
    EXPECT_NEAR(effect->flashSprite->color().a, 1.0f - t, 1e-4f);
    EXPECT_NEAR(effect->ringTransform->localScale().z, 4.0f * t, 1e-4f);
    EXPECT_NEAR(effect->distortion, 0.5f * (1.0f - t), 1e-4f);
    // The end: factor 1 again, the effect parked.
    Frames(30, 0.3f);
    EXPECT_FALSE(effect->get_gameObject()->get_activeSelf());
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    EXPECT_EQ(effect->distortion, 0.0f);

    // Cut short by the loss of its parent, then by a disable.
    for (int way = 0; way < 2; ++way)
    {
        // The parked effect is started again, so the pointer taken at the top still names the
        // running instance.
        DetonationEffect_o::Show(prefab, MakeObject("Boss"));
        Frame(0.05f);
        Frames(5, 0.3f);
        // The factor must really be lowered first, or finding 1 after the cut would prove nothing.
        ASSERT_LT(DorodEngine::Time_o::get_timeScale(), 0.9f) << way;
        if (way == 0)
            effect->get_transform()->set_parent(nullptr);
        else
            effect->get_gameObject()->SetActive(false);
        // No frame runs between the cut and this check, so the factor has to be restored within
        // the set_parent or SetActive call itself.
        EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f) << way;
        if (way == 0)
        {
            // The first way leaves the effect outside the root. It is put back and disabled so the
            // second Show finds it parked, as after a normal end.
            effect->get_transform()->set_parent(m_Root);
            effect->get_gameObject()->SetActive(false);
        }
    }
}
} // namespace
