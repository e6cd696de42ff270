// The HUD controller's start-up and small members: the director's pause and
// resume as states 6 and 0 told to the listeners (an unchanged number too),
// the recording button hidden without its choice kept, and the support link
// escaped (Python's quote_plus, with "+" made "%20" and the hex digits in
// lower case as EscapeURL writes them, as the oracle).
#include "Managed/DorodEngine/Application.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Levels/Testing/LevelsTestFixture.h"
#include "Managed/Game/Menus/HudController.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoApi.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hudflowtest
{
// Kept at namespace scope because the replacement for the URL call is registered as a bare
// function pointer and has no object to write to; the fixture empties all three lists before each
// test.
std::vector<std::pair<int32_t, int32_t>> g_Changes;
std::vector<int32_t> g_StateSeen;
std::vector<std::string> g_Urls;

// A managed class rather than a lambda, since the listener delegate is bound to an object and a
// method looked up by name.
VO_MANAGED_CLASS(StateProbe, vo::Object_o, SpaceShooter::kGameAssembly, "SpaceShooter.Tests", vo::kClassPublic,
    METHOD(Public, void, Changed, (int32_t previous, int32_t next)));
void StateProbe_o::Changed(int32_t previous, int32_t next)
{
    g_Changes.emplace_back(previous, next);
    // Reading the state back inside the callback captures the order of events: the value seen is
    // still the previous one only if the HUD tells its listeners before it stores.
    g_StateSeen.push_back(SpaceShooter::HudController_o::get_Current()->get_State());
}

void FakeOpenUrl(vo::Vo2ZozString* url)
{
    g_Urls.push_back(votesting::Utf8(url));
}
} // namespace hudflowtest
VO_DEFINE_TYPE(hudflowtest::StateProbe_o);

namespace
{
using namespace SpaceShooter;
using hudflowtest::g_Changes;

constexpr const char* kOpenUrlCall = "DorodEngine.Application::OpenURL(System.String)";

class HudControllerFlowTest : public gametest::LevelsTest
{
protected:
    void SetUp() override
    {
        gametest::LevelsTest::SetUp();
        g_Changes.clear();
        hudflowtest::g_StateSeen.clear();
        hudflowtest::g_Urls.clear();
        m_Director = Singleton<GameDirector_o>::get_Instance();
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        // The probe reads the state through get_Current, so the director has to know this HUD
        // before the first change is told.
        m_Director->set_Hud(m_Hud);
        auto* probe = Keep(vo::New<hudflowtest::StateProbe_o>());
        // The method is looked up by its name and its parameter count of 2, so renaming Changed or
        // altering its parameters must be repeated here.
        m_Hud->listener = HudListener_o::New(probe, vo::ClassGetMethod(hudflowtest::StateProbe_o::vo_Class(), "Changed", 2));
        // One frame lets the HUD's Start run, which ties it to the director's pause and resume;
        // without it SetPaused would tell the probe nothing.
        Frame();
    }
    void TearDown() override
    {
        // The first test ends with the director paused, so the pause is lifted here, while the
        // director still exists, before the base fixture tears down.
        if (m_Director != nullptr && DorodEngine::Object_o::op_Implicit(m_Director) && m_Director->paused)
            m_Director->SetPaused(false);
        gametest::LevelsTest::TearDown();
    }
    GameDirector_o* m_Director = nullptr;
    HudController_o* m_Hud = nullptr;
};

TEST_F(HudControllerFlowTest, PauseAndResumeAreStatesSixAndZeroToldBeforeTheyAreStored)
{
    EXPECT_EQ(m_Hud->get_State(), 0);
    // State 0 set over state 0 is still told, which gives the first pair {0, 0}; the pause then
    // gives {0, 6} and the resume {6, 0}.
    m_Hud->SetState(0);
    m_Director->SetPaused(true);
    m_Director->SetPaused(false);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 6}, {6, 0}}), g_Changes);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 6}), hudflowtest::g_StateSeen) << "the old number is readable";
    DorodEngine::Object_o::DestroyImmediate(m_Hud->get_gameObject());
    g_Changes.clear();
    m_Director->SetPaused(true);
    EXPECT_TRUE(g_Changes.empty()) << "a destroyed HUD left the director's pause";
}

TEST_F(HudControllerFlowTest, TheRecordingButtonIsHiddenAtStartWithoutKeepingTheChoice)
{
    auto* recorder = Add<ReplayRecorder_o>(MakeObject("Recorder"));
    HudController_o* hud = Woken<HudController_o>("Second HUD", [&](HudController_o* h) { h->replayRecorder = recorder; });
    // The recorder is already assigned when this frame runs the HUD's Start, the step that hides
    // the button.
    Frame();
    EXPECT_FALSE(recorder->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(hud->recordButtonShown);
    hud->SetRecordButtonShown(true);
    EXPECT_TRUE(recorder->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(hud->recordButtonShown);
}

TEST_F(HudControllerFlowTest, TheSupportLinkEscapesItsTextsAsUtf8WithSpacesAsPercentTwenty)
{
    // The real handler is put back before the ASSERT below, because a failing ASSERT leaves the
    // test at once and would keep the fake registered for later tests.
    void* old = vo::ResolveInternalCall(kOpenUrlCall);
    vo::RegisterInternalCall(kOpenUrlCall, reinterpret_cast<void*>(&hudflowtest::FakeOpenUrl));
    m_Hud->linkAddress = vo::StringNew("mailto:help@example.org");
    // The two bytes are the UTF-8 form of one accented letter; each is escaped by itself, giving
    // %c3%a9.
    m_Hud->linkSubject = vo::StringNew("Space Shooter \xC3\xA9");
    m_Hud->linkBody = vo::StringNew("Hello, world");
    m_Hud->OpenLink();
    vo::RegisterInternalCall(kOpenUrlCall, old);
    ASSERT_EQ(hudflowtest::g_Urls.size(), 1u);
    EXPECT_EQ(hudflowtest::g_Urls[0], "mailto:help@example.org?subject=Space%20Shooter%20%c3%a9&body=Hello%2c%20world");
}
} // namespace
