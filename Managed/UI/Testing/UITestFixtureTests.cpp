// The shared fixture itself: a frame advances the clock by exactly its step
// and runs Update, coroutines and LateUpdate in the player loop's order.
#include "Managed/UI/Testing/UITestFixture.h"

#include "Managed/DorodEngine/Time.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixturetest
{
// Update, LateUpdate and Routine append here in the order they run. As a global it outlives a
// single test, so the test empties it before adding the component.
std::vector<std::string> g_FrameSteps;

std::string Stamp(const char* step)
{
    return std::string(step) + "@" + std::to_string(DorodEngine::Time_o::get_time()) + "/" +
           std::to_string(DorodEngine::Time_o::get_deltaTime());
}

VO_MANAGED_CLASS(FrameSteps, DorodEngine::MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, LateUpdate, ()),
    METHOD(Private, vo::Enumerator, Routine, ()));
VO_DEFINE_TYPE(fixturetest::FrameSteps_o);

void FrameSteps_o::Start()
{
    StartCoroutine(Routine());
}
void FrameSteps_o::Update()
{
    g_FrameSteps.push_back(Stamp("Update"));
}
void FrameSteps_o::LateUpdate()
{
    g_FrameSteps.push_back(Stamp("LateUpdate"));
}
vo::Enumerator FrameSteps_o::Routine()
{
    g_FrameSteps.push_back(Stamp("Routine"));
    for (;;)
    {
        // A null yield parks the routine until the next frame, where it resumes between Update and
        // LateUpdate. Without it the loop would never give control back.
        co_yield nullptr;
        g_FrameSteps.push_back(Stamp("Routine"));
    }
}
} // namespace fixturetest

class UITestFixture : public uitest::UITest
{
};

TEST_F(UITestFixture, FramesStepTheClockAndRunUpdateCoroutinesAndLateUpdateInOrder)
{
    fixturetest::g_FrameSteps.clear();
    Add<fixturetest::FrameSteps_o>(MakeObject("Steps"));
    Frame(0.05f);
    Frame(0.25f);
    // The scale applies to the step: 0.1 s at half scale moves the clock by 0.05 s, and deltaTime
    // reads 0.05 too.
    SetTimeScale(0.5f);
    Frame(0.1f);
    // The sums start from 0.02, the clock's reading before the first Frame, and come to about
    // 0.07, 0.32 and 0.37.
    const std::string a = std::to_string(0.02f + 0.05f), b = std::to_string(0.02f + 0.05f + 0.25f),
                      c = std::to_string(0.02f + 0.05f + 0.25f + 0.05f);
    const std::vector<std::string> expected = {
        // Start runs the coroutine to its first yield before the first Update.
        "Routine@" + a + "/" + std::to_string(0.05f),    "Update@" + a + "/" + std::to_string(0.05f),
        "LateUpdate@" + a + "/" + std::to_string(0.05f), "Update@" + b + "/" + std::to_string(0.25f),
        "Routine@" + b + "/" + std::to_string(0.25f),    "LateUpdate@" + b + "/" + std::to_string(0.25f),
        "Update@" + c + "/" + std::to_string(0.05f),     "Routine@" + c + "/" + std::to_string(0.05f),
        "LateUpdate@" + c + "/" + std::to_string(0.05f),
    };
    EXPECT_EQ(expected, fixturetest::g_FrameSteps);
}
