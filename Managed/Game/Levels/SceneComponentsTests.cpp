// The small scene components: the sideways curve offset and its restarts,
// the shared time-scale boost, the configuration-gated object.
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Levels/CurveOffsetX.h"
#include "Managed/Game/Levels/TimeScaleBoost.h"
#include "Managed/Game/Menus/ConfigGatedObject.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Object_o;

// Tests here create singletons and a configuration that live in statics, so the tear-down has to
// clear them or the next test would find this one's objects. The time scale is global as well, and
// one test ends with it at 2.
class SceneComponentsTest : public gametest::GameTest
{
protected:
    void TearDown() override
    {
        // The service's object is destroyed while the singleton can still find it; the reset below
        // would lose the reference.
        if (Singleton<GameDataService_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        SetTimeScale(1.0f);
        GameTest::TearDown();
    }
    // x = 2t on [0, 1].
    static DorodEngine::AnimationCurve_o* Ramp()
    {
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        // Both tangents equal the slope from (0, 0) to (1, 2), which makes the curve a straight
        // line, so expected values can be worked out by hand.
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 2.0f, 2.0f};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, 2.0f, 2.0f, 2.0f};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
    // The node is switched off while the period and curve are filled in, so the component is first
    // enabled with both set. The starting x of 5 is there to be replaced, while y and z must
    // survive.
    CurveOffsetX_o* MakeOffset(float period)
    {
        DorodEngine::GameObject_o* go = MakeObject("Node");
        go->get_transform()->set_localPosition(DorodEngine::Vector3_v{5.0f, 3.0f, 4.0f});
        go->SetActive(false);
        auto* offset = Add<CurveOffsetX_o>(go);
        offset->period = period;
        offset->curve = Ramp();
        go->SetActive(true);
        return offset;
    }
};

TEST_F(SceneComponentsTest, CurveOffsetFollowsTheCurveAndRestartsOnEnable)
{
    CurveOffsetX_o* offset = MakeOffset(2.0f);
    DorodEngine::Transform_o* transform = offset->get_transform();
    // Start comes in the first frame and restarts the motion there: 49
    // frames of 0.02 s later t = 0.49.
    Frames(50, 0.02f);
    // 49 * 0.02 s = 0.98 s, over a period of 2 s gives t = 0.49, and the ramp doubles it to 0.98.
    EXPECT_NEAR(transform->localPosition().x, 0.98f, 1e-3f);
    EXPECT_EQ(transform->localPosition().y, 3.0f);
    EXPECT_EQ(transform->localPosition().z, 4.0f);

    offset->get_gameObject()->SetActive(false);
    offset->get_gameObject()->SetActive(true);
    Frame(0.02f); // 0.02 s since the restart: t = 0.01
    EXPECT_NEAR(transform->localPosition().x, 0.02f, 1e-3f);

    // A period of 0 holds the curve at time 0 rather than at an infinite time.
    CurveOffsetX_o* held = MakeOffset(0.0f);
    Frames(10);
    EXPECT_EQ(held->get_transform()->localPosition().x, 0.0f);
}

TEST_F(SceneComponentsTest, BoostsShareTheLastFactorOnlyWhileTheDirectorExists)
{
    DorodEngine::GameObject_o* lone = MakeObject("Lone");
    Add<TimeScaleBoost_o>(lone);
    // There is no director yet, hence no scaler to carry the boost, and the global scale stays at
    // 1.
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    Object_o::DestroyImmediate(lone);

    GameConfig_o::vo_GetStatics()->s_Instance = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    GameDirector_o* director = Add<GameDirector_o>(MakeObject("Director"));
    ASSERT_EQ(Singleton<GameDirector_o>::get_Instance(), director);
    ASSERT_TRUE(Singleton<GameDirector_o>::get_Exists());
    auto* first = Add<TimeScaleBoost_o>(MakeObject("First"));
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 3.0f);
    auto* second = Add<TimeScaleBoost_o>(MakeObject("Second"));
    second->speedFactor = 2.0f;
    second->Apply();
    // The second factor replaces the first one's 3; were they multiplied, the scale would be 6.
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 2.0f);
    director->get_TimeScaler()->SetPauseFactor(0.5f);
    // The pause factor is separate and does multiply: 2 * 0.5 = 1.
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 1.0f);
    first->set_enabled(false);
    // Disabling either boost puts the shared factor back to 1, even though the second is still
    // enabled, which leaves only the pause factor of 0.5.
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.5f);
    first->set_enabled(true);
    // Enabled again first, so that destroying it has a boost to take back.
    Object_o::DestroyImmediate(first->get_gameObject());
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 0.5f);

    // With the director gone, restoring leaves the time scale alone.
    director->get_TimeScaler()->SetPauseFactor(1.0f);
    // Brings the scale to 2 before the director goes, so the last check can tell an untouched
    // scale from one restored to 1.
    second->Apply();
    Object_o::DestroyImmediate(director->get_gameObject());
    ASSERT_FALSE(Singleton<GameDirector_o>::get_Exists());
    second->set_enabled(false);
    EXPECT_EQ(DorodEngine::Time_o::get_timeScale(), 2.0f);
}

TEST_F(SceneComponentsTest, GatedObjectFollowsTheConfigurationSwitch)
{
    GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
    // Installed before the gated object is created, since the object reads the switch from this
    // shared instance; each pass uses a new object, so the result does not depend on the previous
    // one.
    GameConfig_o::vo_GetStatics()->s_Instance = config;
    for (bool visible : {false, true})
    {
        config->optionalItemVisible = visible;
        DorodEngine::GameObject_o* go = MakeObject("Gated");
        Add<ConfigGatedObject_o>(go);
        Frame();
        EXPECT_EQ(go->get_activeSelf(), visible);
    }
}
} // namespace
