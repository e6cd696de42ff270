// Tweens on the stepped clock: the fraction applied each frame and the end
// value applied twice, the colour modes, an inactive owner, a second tween
// stopping the first, the time scale, and a runner without its container.
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/Logger.h"
#include "Managed/UI/Testing/UITestFixture.h"
#include "Managed/UI/Utility/ColorTween.h"
#include "Managed/UI/Utility/FloatTween.h"
#include "Managed/UI/Utility/TweenRunner.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tweentest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// Both lists are shared by all owners of a test and filled in call order, so a tween left running
// on one owner would mix its values into another's. SetUp empties them.
std::vector<float> g_Values;
std::vector<Color_v> g_Colors;

// The owner of the runners, and the listener of their tweens.
VO_MANAGED_CLASS(TweenOwner, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Public, void, OnValue, (float value)),
    METHOD(Public, void, OnColor, (Color_v color)));
VO_DEFINE_TYPE(tweentest::TweenOwner_o);

void TweenOwner_o::OnValue(float value)
{
    g_Values.push_back(value);
}
void TweenOwner_o::OnColor(Color_v color)
{
    g_Colors.push_back(color);
}

class TweenTest : public uitest::UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        g_Values.clear();
        g_Colors.clear();
        AddLogListener(&TweenTest::Listen, this);
        // A warning can arrive through the engine's log or through this capture. Entries left by
        // an earlier suite are dropped here, or Warnings() would count them.
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        events_test::Logged().clear();
    }
    void TearDown() override
    {
        // The listener holds a pointer to this fixture, so it has to be gone before the fixture is
        // destroyed.
        RemoveLogListener(&TweenTest::Listen, this);
        UITest::TearDown();
        // The runner drops the handle StartCoroutine answers; its finaliser
        // gives the engine's coroutine record back.
        for (int i = 0; i < 4; ++i)
        {
            // An object that a finaliser lets go of can only be found dead by a later collection,
            // hence several rounds.
            vo::Collect();
            vo::RunPendingFinalizers();
        }
    }
    static void Listen(LogType type, const char* text, void* self)
    {
        if (type == LogType_Warning)
            static_cast<TweenTest*>(self)->warnings.push_back(text);
    }

    TweenOwner_o* MakeOwner(bool active = true) { return Add<TweenOwner_o>(MakeObject("Owner", nullptr, active)); }
    // The argument class must match the parameter of the named method: Single for OnValue, Color_v
    // for OnColor. The method is looked up by its name and its one parameter.
    static DorodAction1_o* Listener(TweenOwner_o* owner, vo::ClassInfo* argument, const char* method)
    {
        vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), argument);
        return static_cast<DorodAction1_o*>(
            vo::DelegateCreate(klass, owner, vo::ClassGetMethod(TweenOwner_o::vo_Class(), method, 1)));
    }
    static FloatTween_v Fade(TweenOwner_o* owner, float from, float to, float duration, bool unscaled = false)
    {
        FloatTween_v tween{};
        tween.set_startValue(from);
        tween.set_targetValue(to);
        tween.set_duration(duration);
        tween.set_ignoreTimeScale(unscaled);
        // The callback is what makes ValidTarget true. Without it the runner's coroutine ends on
        // its first advance and no value is recorded.
        tween.AddOnChangedCallback(Listener(owner, vo::corlib::Single(), "OnValue"));
        return tween;
    }
    static TweenRunner<FloatTween_v>* RunnerOn(TweenOwner_o* owner)
    {
        auto* runner = TweenRunner<FloatTween_v>::New();
        runner->Init(owner);
        // The runner lives in the owner's tests only: keep it reachable.
        s_Runners.push_back(vo::GCHandleNew(runner, vo::kGCHandleKindStrong));
        return runner;
    }
    static void ReleaseRunners()
    {
        for (uint32_t handle : s_Runners)
            vo::GCHandleFree(handle);
        // The handles are freed once only: an emptied list keeps a later call from freeing them
        // again.
        s_Runners.clear();
    }

    // The script log's warnings: through the engine's log, or into the
    // capture of the engine-less suites when one of them ran first in this
    // program (the log native is bound once).
    size_t Warnings()
    {
        size_t count = warnings.size();
        std::lock_guard<std::mutex> lock(events_test::LogMutex());
        for (const auto& entry : events_test::Logged())
            count += entry.type == kLogTypeWarning ? 1 : 0;
        return count;
    }

    // Google Test makes a new fixture object for each test, so this list starts empty, unlike the
    // static runner handles below it.
    std::vector<std::string> warnings;
    static inline std::vector<uint32_t> s_Runners;
};

TEST_F(TweenTest, EachFrameAppliesItsFractionAndTheEndValueComesTwice)
{
    TweenOwner_o* owner = MakeOwner();
    auto* runner = RunnerOn(owner);
    Frame(0.05f);
    // The first advance runs inside StartTween, with this frame's step.
    runner->StartTween(Fade(owner, 0.0f, 1.0f, 0.1f));
    EXPECT_EQ(g_Values, (std::vector<float>{0.5f}));
    // The next step brings the elapsed time to 0.1, the whole duration, and applies 1. The frame
    // after that leaves the loop and applies 1 again; the third frame finds the coroutine ended
    // and adds nothing.
    Frames(3, 0.05f);
    EXPECT_EQ(g_Values, (std::vector<float>{0.5f, 1.0f, 1.0f}));

    // The ended coroutine is still the runner's; stopping it changes nothing
    // and a new tween runs.
    g_Values.clear();
    // Each step of 0.05 is a quarter of 0.2, so the value climbs by 0.5 from 2: 2.5 comes inside
    // StartTween, the four frames give 3, 3.5, 4 and the repeated 4.
    runner->StartTween(Fade(owner, 2.0f, 4.0f, 0.2f));
    Frames(4, 0.05f);
    EXPECT_EQ(g_Values, (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f, 4.0f}));

    // No duration: the end value on the first advance, and done.
    g_Values.clear();
    // With a duration of 0 the loop condition 0 < 0 fails at once, so nothing is divided by the
    // duration and only the TweenValue(1) after the loop runs. That is why 7 comes once and not
    // twice.
    runner->StartTween(Fade(owner, 0.0f, 7.0f, 0.0f));
    Frames(2, 0.05f);
    EXPECT_EQ(g_Values, (std::vector<float>{7.0f}));
    ReleaseRunners();
}

TEST_F(TweenTest, ColourModesMoveTheirChannelsOnly)
{
    TweenOwner_o* owner = MakeOwner();
    // Between the start (1, 0, 0, 0.5) and the target (0, 0, 1, 1), halfway is (0.5, 0, 0.5, 0.75)
    // for All. RGB keeps the start's alpha of 0.5, and Alpha keeps the start's red, green and
    // blue.
    struct Case
    {
        ColorTween_ColorTweenMode mode;
        float percentage;
        Color_v expected;
    } cases[] = {
        {ColorTween_ColorTweenMode::All, 0.5f, {0.5f, 0.0f, 0.5f, 0.75f}},
        {ColorTween_ColorTweenMode::RGB, 0.5f, {0.5f, 0.0f, 0.5f, 0.5f}},
        {ColorTween_ColorTweenMode::Alpha, 0.5f, {1.0f, 0.0f, 0.0f, 0.75f}},
        // Fractions outside 0..1 give the start or the target.
        {ColorTween_ColorTweenMode::All, -1.0f, {1.0f, 0.0f, 0.0f, 0.5f}},
        {ColorTween_ColorTweenMode::All, 3.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        g_Colors.clear();
        ColorTween_v tween{};
        tween.set_startColor(MakeColor(1.0f, 0.0f, 0.0f, 0.5f));
        tween.set_targetColor(MakeColor(0.0f, 0.0f, 1.0f, 1.0f));
        tween.set_tweenMode(c.mode);
        EXPECT_FALSE(tween.ValidTarget());
        tween.TweenValue(c.percentage);
        EXPECT_TRUE(g_Colors.empty()) << "no callback event, nothing applied";
        tween.AddOnChangedCallback(Listener(owner, Color_v::vo_Class(), "OnColor"));
        EXPECT_TRUE(tween.ValidTarget());
        tween.TweenValue(c.percentage);
        ASSERT_EQ(g_Colors.size(), 1u);
        // This refers into g_Colors, so it must not be read after the clear further down.
        const Color_v& got = g_Colors[0];
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << static_cast<int>(c.mode) << " at " << c.percentage;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << static_cast<int>(c.mode) << " at " << c.percentage;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << static_cast<int>(c.mode) << " at " << c.percentage;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << static_cast<int>(c.mode) << " at " << c.percentage;

        // The same through ITweenValue on the boxed tween.
        g_Colors.clear();
        // The box takes a copy of the tween, callback included, so the call through the interface
        // has to reach the same listener with the same colour.
        vo::Vo2ZozObject* boxed = vo::Box(ColorTween_v::vo_Class(), &tween);
        vo::CallInterface<void(float)>(boxed, ITweenValue_o::vo_Class(), 0, c.percentage);
        ASSERT_EQ(g_Colors.size(), 1u);
        EXPECT_FLOAT_EQ(g_Colors[0].a, c.expected.a) << static_cast<int>(c.mode) << " at " << c.percentage;
    }
}

TEST_F(TweenTest, AColourTweenRunsOnItsRunnerToo)
{
    TweenOwner_o* owner = MakeOwner();
    auto* runner = TweenRunner<ColorTween_v>::New();
    runner->Init(owner);
    uint32_t handle = vo::GCHandleNew(runner, vo::kGCHandleKindStrong);
    ColorTween_v tween{};
    tween.set_startColor(MakeColor(0.0f, 0.0f, 0.0f, 0.0f));
    tween.set_targetColor(MakeColor(1.0f, 1.0f, 1.0f, 1.0f));
    tween.set_duration(0.1f);
    tween.AddOnChangedCallback(Listener(owner, Color_v::vo_Class(), "OnColor"));
    Frame(0.05f);
    runner->StartTween(tween);
    // The first colour came inside StartTween at half the duration. These two frames add the full
    // fraction and its repeat, which makes three.
    Frames(2, 0.05f);
    ASSERT_EQ(g_Colors.size(), 3u);
    EXPECT_FLOAT_EQ(g_Colors[0].g, 0.5f);
    EXPECT_FLOAT_EQ(g_Colors[1].g, 1.0f);
    EXPECT_FLOAT_EQ(g_Colors[2].g, 1.0f);
    vo::GCHandleFree(handle);
}

TEST_F(TweenTest, AnInactiveOwnerGetsTheEndValueAtOnce)
{
    TweenOwner_o* owner = MakeOwner(false);
    auto* runner = RunnerOn(owner);
    Frame(0.05f);
    // The duration is one second and only 0.05 has passed, so a value of 3 can only come from the
    // shortcut for inactive owners, not from a coroutine.
    runner->StartTween(Fade(owner, 0.0f, 3.0f, 1.0f));
    EXPECT_EQ(g_Values, (std::vector<float>{3.0f}));
    Frames(3, 0.05f);
    EXPECT_EQ(g_Values, (std::vector<float>{3.0f})) << "no coroutine started";

    // A tween without a callback event applies nothing there either.
    FloatTween_v silent{};
    silent.set_duration(1.0f);
    runner->StartTween(silent);
    EXPECT_EQ(g_Values, (std::vector<float>{3.0f}));
    ReleaseRunners();
}

TEST_F(TweenTest, ASecondTweenStopsTheFirstWhereItStands)
{
    TweenOwner_o* owner = MakeOwner();
    auto* runner = RunnerOn(owner);
    Frame(0.25f);
    runner->StartTween(Fade(owner, 0.0f, 1.0f, 1.0f));
    Frame(0.25f);
    EXPECT_EQ(g_Values, (std::vector<float>{0.25f, 0.5f}));
    // StartTween stops the old coroutine before it starts the new one, so the first tween never
    // gets to 0.75. The new one begins with 0.25 of 0.5 seconds, halfway from 10 to 20, and gives
    // 15, then 20 twice.
    runner->StartTween(Fade(owner, 10.0f, 20.0f, 0.5f));
    Frames(3, 0.25f);
    EXPECT_EQ(g_Values, (std::vector<float>{0.25f, 0.5f, 15.0f, 20.0f, 20.0f}));
    ReleaseRunners();
}

TEST_F(TweenTest, ScaledTweensStandStillAtTimeScaleZeroAndUnscaledOnesGoOn)
{
    TweenOwner_o* scaledOwner = MakeOwner();
    TweenOwner_o* unscaledOwner = MakeOwner();
    auto* scaled = RunnerOn(scaledOwner);
    auto* unscaled = RunnerOn(unscaledOwner);
    // The scale is set before the frame, so that the step the first advance reads is already zero.
    SetTimeScale(0.0f);
    Frame(0.05f);
    scaled->StartTween(Fade(scaledOwner, 0.0f, 1.0f, 0.1f));
    EXPECT_EQ(g_Values, (std::vector<float>{0.0f}));
    // The elapsed time stays 0, so the loop never ends and the start value is applied again on
    // every frame.
    Frames(2, 0.05f);
    EXPECT_EQ(g_Values, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // Left running, this tween would go on adding zeros to the list that the unscaled tween is
    // checked against.
    scaled->StopTween();

    g_Values.clear();
    unscaled->StartTween(Fade(unscaledOwner, 0.0f, 1.0f, 0.1f, true));
    Frames(2, 0.05f);
    EXPECT_EQ(g_Values, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    ReleaseRunners();
}

TEST_F(TweenTest, ARunnerWithoutAContainerWarnsAndDoesNothing)
{
    TweenOwner_o* owner = MakeOwner();
    auto* runner = RunnerOn(nullptr);
    runner->StartTween(Fade(owner, 0.0f, 1.0f, 0.1f));
    Frames(2, 0.05f);
    EXPECT_TRUE(g_Values.empty());
    EXPECT_EQ(Warnings(), 1u);
    // The warning path returned before a coroutine was stored, so stopping must not reach for the
    // missing container.
    runner->StopTween();
    ReleaseRunners();
}
} // namespace tweentest
