// The stage transition's listeners on a stepped clock, through direct hub
// broadcasts: the tweener's exit rules, the depth mover's perspective scale,
// settle and exit flight, the icon swap on the first call only, the curve
// driver, the mended faults (a missing picture or curve logged once, the
// listeners after it still called; a self-hidden listener shown again); the
// showcase loop's 9 s cycle.
#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Core/EventHub.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Levels/PhaseListeners.h"
#include "Managed/Game/Levels/ShowcaseLoop.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace phasetest
{
// Shared by all probes and never reset on its own, so a test sets it to 0 before it raises phases.
int32_t g_Heard = 0;
// A listener that counts the fourth transition phase (phase 3).
VO_MANAGED_CLASS(HeardProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    INTERFACES(SpaceShooter::IEventHubListener_o),
    DOROD_PHASE_LISTENER_MEMBERS);
void HeardProbe_o::OnTransitionPhase1(bool, float) {}
void HeardProbe_o::OnTransitionPhase2(bool, float) {}
void HeardProbe_o::OnTransitionPhase3(bool, float) {}
void HeardProbe_o::OnTransitionPhase4(bool, float)
{
    ++g_Heard;
}
void HeardProbe_o::OnTransitionPhase5(bool, float) {}
void HeardProbe_o::OnTransitionPhase6(bool, float) {}
void HeardProbe_o::OnTransitionPhase7(bool, float) {}
void HeardProbe_o::OnTransitionPhase8(bool, float) {}
void HeardProbe_o::OnStageStarted(float) {}
void HeardProbe_o::OnValuePopupShown(float) {}
bool HeardProbe_o::IsReadyToContinue()
{
    return true;
}
} // namespace phasetest
// Stands at global scope, outside phasetest, and so names the type in full.
VO_DEFINE_TYPE(phasetest::HeardProbe_o);

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;

// Drives the listeners by raising hub phases directly, with progress values chosen by hand, and
// steps the clock only where Update matters.
class PhaseListenersTest : public gametest::LevelsTest
{
protected:
    void TearDown() override
    {
        // The hub is a singleton that outlives a test, and the probes never unregister, so without
        // this they would still be called in the next test.
        Hub()->Clear();
        LevelsTest::TearDown();
    }
    static EventHub_o* Hub() { return PlainSingleton<EventHub_o>::get_Instance(); }
    // y = t on [0, 1].
    static DorodEngine::AnimationCurve_o* Linear()
    {
        // A slope of 1 at both keys keeps the curve straight between them, so an expected value
        // can be read straight from the progress: 0.25 in, 0.25 out.
        auto* keys = vo::Array<DorodEngine::Keyframe_v>::New(2);
        keys->At(0) = DorodEngine::Keyframe_v{0.0f, 0.0f, 1.0f, 1.0f};
        keys->At(1) = DorodEngine::Keyframe_v{1.0f, 1.0f, 1.0f, 1.0f};
        return vo::New<DorodEngine::AnimationCurve_o>(keys);
    }
};

TEST_F(PhaseListenersTest, TweenerBlendsOnPhaseSixAndLeavesOnPhaseFourAfterTheExit)
{
    // Start, end and exit values all differ, so each expected number below points to one blend.
    PhaseTweener_o* tweener = Woken<PhaseTweener_o>("Tweener", [](PhaseTweener_o* t) {
        t->curve = Linear();
        t->positionFrom = DorodEngine::Vector3_v{0.0f, 0.0f, 0.0f};
        t->positionTo = DorodEngine::Vector3_v{2.0f, 4.0f, 0.0f};
        t->scaleFrom = DorodEngine::Vector3_v{1.0f, 1.0f, 1.0f};
        t->scaleTo = DorodEngine::Vector3_v{3.0f, 3.0f, 1.0f};
        t->colorFrom = DorodEngine::Color_v{0.0f, 0.0f, 0.0f, 0.0f};
        t->colorTo = DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f};
        t->exitPosition = DorodEngine::Vector3_v{10.0f, 0.0f, 0.0f};
        t->exitScale = DorodEngine::Vector3_v{0.0f, 0.0f, 1.0f};
    });
    auto* sprite = Add<DorodEngine::SpriteRenderer_o>(tweener->get_gameObject());
    // The renderer is added after OnEnable has collected the sprites, so the array is filled by
    // hand.
    tweener->sprites = vo::Array<DorodEngine::SpriteRenderer_o*>::New(1);
    tweener->sprites->At(0) = sprite;
    GameObject_o* go = tweener->get_gameObject();
    DorodEngine::Transform_o* t = go->get_transform();

    Hub()->RaiseTransitionPhase1(true, 0.0f);
    EXPECT_FALSE(go->get_activeSelf());
    Hub()->RaiseTransitionPhase7(true, 0.0f);
    EXPECT_TRUE(go->get_activeSelf()) << "still registered while hidden";
    // Halfway, x from 0 to 2 gives 1, scale from 1 to 3 gives 2 and alpha from 0 to 1 gives 0.5.
    Hub()->RaiseTransitionPhase7(false, 0.5f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(t->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(sprite->get_color().a, 0.5f);
    Hub()->RaiseTransitionPhase5(false, 0.5f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f) << "phase 4 before the exit does nothing";

    Hub()->RaiseValuePopupShown(0.0f);
    // Progress 1 would put x at 2 if the phase were still obeyed, so an unchanged 1 proves that it
    // is ignored.
    Hub()->RaiseTransitionPhase7(false, 1.0f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f) << "phase 6 after the exit does nothing";
    // The move out starts from positionTo, not from the current x of 1: 2 + 0.5 * (10 - 2) = 6,
    // and scale from 3 to 0 gives 1.5.
    Hub()->RaiseTransitionPhase5(false, 0.5f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
    EXPECT_TRUE(Hub()->AllReadyToContinue());
    // Progress 1 triggers the despawn. The check after the frame accepts a destroyed object as
    // well as an inactive one.
    Hub()->RaiseTransitionPhase5(false, 1.0f);
    Frame();
    EXPECT_FALSE(Object_o::op_Implicit(go) && go->get_activeSelf()) << "handed to the pool";
}

TEST_F(PhaseListenersTest, DepthMoverScalesByPerspectiveSettlesAndFliesOut)
{
    PhaseDepthMover_o* mover = Woken<PhaseDepthMover_o>("Depth", [](PhaseDepthMover_o* m) {
        m->enterCurve = Linear();
        m->leaveCurve = Linear();
        m->settleCurve = Linear();
        m->exitCurve = Linear();
        // Shorter than the default 5 seconds, so the whole flight fits into eleven frames of 0.1.
        m->exitDuration = 1.0f;
    });
    DorodEngine::Transform_o* t = mover->get_transform();
    // The rows follow 10 / (depth - 40) down to a cut-off at 40.3. Just above it 40.31 gives about
    // 32.26, while 40.29 gives 0 and not about 34.5.
    const struct
    {
        float depth, scale;
    } rows[] = {{50.0f, 1.0f}, {500.0f, 10.0f / 460.0f}, {40.31f, 10.0f / 0.31f}, {40.29f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& row : rows)
    {
        mover->ApplyDepth(row.depth);
        EXPECT_NEAR(t->localScale().x, row.scale, 1e-3f) << row.depth;
        EXPECT_FLOAT_EQ(t->localPosition().z, row.depth);
    }
    Hub()->RaiseTransitionPhase1(true, 0.0f);
    EXPECT_FALSE(mover->get_gameObject()->get_activeSelf());
    // Phase 1 applies the depth even though the object is already inactive.
    EXPECT_FLOAT_EQ(t->localPosition().z, 500.0f);
    // The linear curve gives 0 at progress 0, which stands for nearDepth: 50 + 0 * 450 = 50.
    Hub()->RaiseTransitionPhase7(true, 0.0f);
    EXPECT_TRUE(mover->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(t->localPosition().z, 50.0f);
    // Progress 1 first moves the object to 50 + 1 * 450 = 500 and then installs the settle, which
    // waits for the next frame.
    Hub()->RaiseTransitionPhase8(false, 1.0f);
    EXPECT_FLOAT_EQ(t->localPosition().z, 500.0f);
    // With nearDepth at 50 the settle depth is b * 0 + 50, so it reaches its end whatever the
    // curve says.
    Frame();
    EXPECT_FLOAT_EQ(t->localPosition().z, 50.0f) << "the default settle ends on its first frame";

    EXPECT_FALSE(Hub()->AllReadyToContinue()) << "before the exit signal";
    Hub()->RaiseValuePopupShown(0.0f);
    // Half of the 1 second flight: f and b are 0.5, so the depth is 24. One frame is worth 5.2, so
    // the tolerance of 1 absorbs rounding but not a frame too many or too few.
    Frames(5, 0.1f);
    EXPECT_FALSE(Hub()->AllReadyToContinue());
    EXPECT_NEAR(t->localPosition().z, -2.0f + 0.5f * 52.0f, 1.0f);
    // Brings the total to 1.1 seconds, one frame past the end, so rounding in the summed time
    // cannot leave f just under 1.
    Frames(6, 0.1f);
    EXPECT_TRUE(Hub()->AllReadyToContinue());
}

TEST_F(PhaseListenersTest, IconSwapActsOnTheFirstCallOfPhaseThreeOnly)
{
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    LevelController_o* controller = Add<LevelController_o>(MakeObject("Levels"));
    // The swap reads the level through the director, so the test's controller has to be installed
    // there.
    director->levelController = controller;
    // Called after the swap (the hub calls the last registered first).
    auto* probe = vo::New<phasetest::HeardProbe_o>();
    Hub()->Register(reinterpret_cast<IEventHubListener_o*>(probe));
    phasetest::g_Heard = 0;

    GameObject_o* images = MakeObject("Images");
    auto* incoming = Add<DorodEngine::UI::Image_o>(MakeObject("In", images));
    auto* outgoing = Add<DorodEngine::UI::Image_o>(MakeObject("Out", images));
    ASSERT_NE(incoming, nullptr);
    LevelIconSwap_o* swap = Woken<LevelIconSwap_o>("Swap");
    swap->incomingImage = incoming;
    swap->outgoingImage = outgoing;
    swap->fadeCurve = Linear();
    // The two slots are never filled: the swap checks only the index range, so levels 0 and 1 pass
    // and 5 does not.
    swap->levelSprites = vo::Array<DorodEngine::Sprite_o*>::New(2);

    controller->set_LevelIndex(1);
    Hub()->RaiseTransitionPhase4(true, 0.0f);
    EXPECT_EQ(swap->levelIndex, 1);
    EXPECT_TRUE(incoming->get_enabled());
    // Changed between the two calls, so a swap on the second one would show as levelIndex 0.
    controller->set_LevelIndex(0);
    Hub()->RaiseTransitionPhase4(false, 0.5f);
    EXPECT_EQ(swap->levelIndex, 1) << "only the first call swaps";
    // The curve value goes straight into alpha; the linear test curve therefore gives 0.25 instead
    // of a fade from 1.
    Hub()->RaiseTransitionPhase6(false, 0.25f);
    EXPECT_FLOAT_EQ(outgoing->get_color().a, 0.25f);
    // Ends the swap: the incoming image is turned off and the outgoing one returns from alpha 0.25
    // to 1.
    Hub()->RaiseTransitionPhase7(true, 0.0f);
    EXPECT_FALSE(incoming->get_enabled());
    EXPECT_FLOAT_EQ(outgoing->get_color().a, 1.0f);

    // A level without a picture: logged once, the swap skipped, and the
    // listeners after it still hear the phase.
    LogCapture log;
    controller->set_LevelIndex(5);
    Hub()->RaiseTransitionPhase4(true, 0.0f);
    // Raised as a first call again, so it gets past the first-call test and only the logged flag
    // can hold back a second error.
    Hub()->RaiseTransitionPhase4(true, 0.0f);
    EXPECT_EQ(log.Count(LogType_Error, "LevelIconSwap: no picture for level 5; the swap is skipped"), 1u);
    // Counts every phase 4 call of the test: two with level 1 or 0 set and two with level 5.
    EXPECT_EQ(phasetest::g_Heard, 4);
}

TEST_F(PhaseListenersTest, CurveDriverSwitchesAndDrivesItsEffect)
{
    // Created inactive, so both components and the curve sets are in place before the driver's
    // OnEnable looks for its effect.
    GameObject_o* go = MakeObject("Effect", nullptr, false);
    PhaseEffect_o* effect = Add<PhaseEffect_o>(go);
    PhaseCurveDriver_o* driver = Add<PhaseCurveDriver_o>(go);
    // A set without curves, as opposed to the sets left null: the first runs Apply and changes
    // nothing, the others are skipped by ApplySet.
    driver->phase3Curves = vo::New<PhaseCurveSet_o>();
    driver->phase5Curves = vo::New<PhaseCurveSet_o>();
    driver->phase5Curves->paramB = Linear();
    driver->phase5Curves->position = Linear();
    go->SetActive(true);
    // Nonzero on all axes, so any position write by the empty set would be noticed.
    go->get_transform()->set_localPosition(DorodEngine::Vector3_v{1.0f, 2.0f, 3.0f});
    Hub()->RaiseTransitionPhase4(true, 0.0f);
    EXPECT_FALSE(effect->on);
    EXPECT_FLOAT_EQ(go->get_transform()->localPosition().x, 1.0f) << "a set without curves changes nothing";
    // Phase call 6 plays phase5Curves. The effect is still off, so paramB changes as a field only,
    // while the position moves at once.
    Hub()->RaiseTransitionPhase6(false, 0.5f);
    EXPECT_FLOAT_EQ(effect->paramB, 0.5f);
    EXPECT_FLOAT_EQ(go->get_transform()->localPosition().z, 0.5f);
    Hub()->RaiseTransitionPhase8(true, 0.0f);
    EXPECT_TRUE(effect->on);
    // The look is applied in Update, so the scale of 0.5 stored during phase 6 appears only after
    // a frame.
    Frame();
    EXPECT_FLOAT_EQ(go->get_transform()->localScale().x, 0.5f);
}

TEST_F(PhaseListenersTest, MissingTweenerCurveIsLoggedOnceAndTheOthersStillHear)
{
    auto* probe = vo::New<phasetest::HeardProbe_o>();
    Hub()->Register(reinterpret_cast<IEventHubListener_o*>(probe));
    phasetest::g_Heard = 0;
    // Woken without any setup, which leaves its curve null.
    Woken<PhaseTweener_o>("Tweener");
    LogCapture log;
    Hub()->RaiseTransitionPhase7(true, 0.0f);
    // A second call that meets the missing curve; the total of 1 below shows that it stays silent.
    Hub()->RaiseTransitionPhase7(false, 0.5f);
    // The probe counts this phase alone, so it is raised after the two failing steps to show that
    // the hub still delivers.
    Hub()->RaiseTransitionPhase4(true, 0.0f);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "PhaseTweener has no curve; the step is skipped"));
    EXPECT_EQ(phasetest::g_Heard, 1);
}

TEST_F(PhaseListenersTest, ShowcaseCyclesEveryNineSeconds)
{
    // Kept inactive until the marker, the shown object and the trigger are all in place.
    GameObject_o* root = MakeObject("Showcase", nullptr, false);
    ShowcaseLoop_o* loop = Add<ShowcaseLoop_o>(root);
    loop->markerPrefab = MakeObject("Marker", nullptr, false);
    GameObject_o* shown = MakeObject("Shown", root);
    Add<SceneMarker_o>(shown);
    GameObject_o* slot = MakeObject("Slot", root);
    GameObject_o* triggerObject = MakeObject("Trigger", slot);
    // The marker is expected to take over this position, which the check of y = 2 on the slot's
    // second child relies on.
    triggerObject->get_transform()->set_localPosition(DorodEngine::Vector3_v{1.0f, 2.0f, 0.0f});
    OneShotTrigger_o* trigger = Add<OneShotTrigger_o>(triggerObject);
    root->SetActive(true);
    Frame(0.25f);
    EXPECT_FALSE(shown->get_activeSelf());
    ASSERT_EQ(slot->get_transform()->get_childCount(), 2) << "a marker beside the trigger";
    EXPECT_FLOAT_EQ(slot->get_transform()->GetChild(1)->localPosition().y, 2.0f);

    // Wait 1 s, show 2 s, play 6 s: on a 0.25 s clock.
    int32_t shownFrames = 0, firedFrames = 0;
    float flagOffAt = -1.0f;
    const float start = DorodEngine::Time_o::get_time();
    // 36 frames of 0.25 seconds make exactly one cycle of 9 seconds.
    for (int i = 0; i < 36; ++i)
    {
        const int32_t fires = trigger->fireCount;
        const bool flag = loop->animatorFlag;
        Frame(0.25f);
        shownFrames += shown->get_activeSelf() ? 1 : 0;
        // Counts frames in which the trigger fired, not single firings.
        firedFrames += trigger->fireCount > fires ? 1 : 0;
        if (flag && !loop->animatorFlag)
            flagOffAt = DorodEngine::Time_o::get_time() - start;
    }
    EXPECT_EQ(loop->flagWrites, 2) << "true once, false once";
    // 2 seconds of showing make 8 frames of 0.25, and 6 seconds of playing make 24.
    EXPECT_EQ(shownFrames, 8);
    EXPECT_EQ(firedFrames, 24);
    // The expected 8.75 seconds gets a tolerance of 0.3, slightly more than one frame.
    EXPECT_NEAR(flagOffAt, 1.0f + 2.0f + 5.5f + 0.25f, 0.3f);
    EXPECT_TRUE(trigger->fired);
    // Four more frames cover the 1 second wait of the next cycle, so its first flag write makes
    // three.
    Frames(4, 0.25f);
    EXPECT_EQ(loop->flagWrites, 3) << "the next cycle's show";
}
} // namespace
