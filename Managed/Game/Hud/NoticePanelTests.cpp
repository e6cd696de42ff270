// The notice panel's choices, answers and sounds (the second preset sound
// before the answer), the sound list's paths, the action relay, and the
// sound popup that closes only once allowed.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/ActionRelay.h"
#include "Managed/Game/Hud/NoticePanel.h"
#include "Managed/Game/Hud/SoundPopup.h"
#include "Managed/Game/Hud/SoundList.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Collects what the probe's callbacks report, in call order. SetUp empties it, so one test's
// answers don't reach the next.
std::string g_Answers;

// The game audio's lines since the last call, "|"-separated.
std::string Logged()
{
    std::string out;
    // The text is copied before the console is cleared, so a line is returned by one call and is
    // gone for the next.
    const std::string all = votesting::Utf8(SpaceShooter::GameLog_o::GetConsoleText());
    SpaceShooter::GameLog_o::ClearConsole();
    // A match is cut at the next newline, or runs to the end of the text when no newline follows.
    // The search resumes one character further on, otherwise it would find the same match again.
    for (size_t at = all.find("GameAudio: "); at != std::string::npos; at = all.find("GameAudio: ", at + 1))
        out += "|" + all.substr(at, all.find('\n', at) == std::string::npos ? std::string::npos : all.find('\n', at) - at);
    return out;
}
} // namespace

namespace SpaceShooter
{
// Records each answer with the sounds logged before it.
VO_MANAGED_CLASS(NoticeProbe, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public, void, OnAnswer, (bool confirmed)),
    METHOD(Public, void, OnRelay, ()),
    METHOD(Public, void, OnClosed, (UiPopup_o * popup)));
void NoticeProbe_o::OnClosed(UiPopup_o* popup)
{
    g_Answers += popup != nullptr ? " closed" : " closed none";
}
void NoticeProbe_o::OnAnswer(bool confirmed)
{
    // Reading the log inside the callback is what proves the order: a sound played before the
    // answer stands in front of the word, as in "|GameAudio: preset sound 2 yes", while one played
    // after it would be missing.
    g_Answers += Logged() + (confirmed ? " yes" : " no");
}
void NoticeProbe_o::OnRelay()
{
    g_Answers += " relay";
}
} // namespace SpaceShooter
VO_DEFINE_TYPE(SpaceShooter::NoticeProbe_o);

namespace
{
using namespace SpaceShooter;

// Sets up the services around the panel: a configuration with logging on, a director with its HUD,
// and the game audio whose log lines stand for the sounds.
class NoticePanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        Add<GameDirector_o>(MakeObject("Director"))->set_Hud(Add<HudController_o>(MakeObject("HUD")));
        Add<GameAudio_o>(MakeObject("Audio"));
        m_Probe = Keep(vo::New<NoticeProbe_o>());
        g_Answers.clear();
        // Cleared as the last step, so lines logged while the objects were built don't show up in
        // a test's first Logged call.
        GameLog_o::ClearConsole();
    }
    void TearDown() override
    {
        // The director singleton and the configuration are static state that would outlast the
        // test, so both are dropped here.
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    NoticeAnswer_o* Answer()
    {
        // The 1 is the number of parameters OnAnswer takes; OnRelay, which has none, is looked up
        // with 0.
        return NoticeAnswer_o::New(m_Probe, vo::ClassGetMethod(NoticeProbe_o::vo_Class(), "OnAnswer", 1));
    }
    NoticeProbe_o* m_Probe = nullptr;
};

TEST_F(NoticePanelTest, ChoicesAnswersAndSounds)
{
    // This object gets no animator, so Show and Hide skip the flag, and the test covers the rest
    // of their work.
    auto* panel = Add<NoticePanel_o>(MakeObject("Notice"));
    panel->pairedObjectA = MakeObject("Yes");
    panel->pairedObjectB = MakeObject("No");
    panel->singleObject = MakeObject("Ok");
    panel->messageText = Add<DorodEngine::UI::Text_o>(MakeObject("Message"));

    panel->Show(vo::StringNew("Quit?"), true, Answer());
    EXPECT_EQ(votesting::Utf8(panel->messageText->get_text()), "Quit?");
    EXPECT_TRUE(panel->pairedObjectA->get_activeSelf());
    EXPECT_TRUE(panel->pairedObjectB->get_activeSelf());
    EXPECT_FALSE(panel->singleObject->get_activeSelf());
    EXPECT_EQ(Logged(), "|GameAudio: preset sound 5");
    panel->Confirm();
    panel->Show(vo::StringNew("Locked"), false, Answer());
    EXPECT_FALSE(panel->pairedObjectA->get_activeSelf());
    EXPECT_TRUE(panel->singleObject->get_activeSelf());
    // Takes the opening sound of the second Show out of the log; left there, it would appear in
    // front of the " no" answer.
    Logged();
    panel->Cancel();
    // The two entries come from the Confirm after the first Show and the Cancel after the second,
    // with one sound each.
    EXPECT_EQ(g_Answers, "|GameAudio: preset sound 2 yes|GameAudio: preset sound 2 no");

    panel->Show(vo::StringNew("Note"), false, nullptr);
    Logged();
    panel->Confirm(); // no callback: still sounds and hides
    EXPECT_EQ(Logged(), "|GameAudio: preset sound 2");

    // A null component has to be ignored, while a live one switches off its whole game object, as
    // the check on the text's object shows.
    NoticePanel_o::SetActiveSafe(nullptr, true);
    NoticePanel_o::SetActiveSafe(panel->messageText, false);
    EXPECT_FALSE(panel->messageText->get_gameObject()->get_activeSelf());
}

TEST_F(NoticePanelTest, SoundListPathsAndTheRelay)
{
    auto* sounds = Add<SoundList_o>(MakeObject("Sounds"));
    sounds->sound3 = vo::StringNew("event:/ui/tick");
    EXPECT_EQ(votesting::Utf8(sounds->GetSoundPath(3)), "event:/ui/tick");
    // Just the third path was assigned, so 10, -1 and 4 all have to read as empty text.
    EXPECT_EQ(votesting::Utf8(sounds->GetSoundPath(10)), "");
    EXPECT_EQ(votesting::Utf8(sounds->GetSoundPath(-1)), "");
    EXPECT_EQ(votesting::Utf8(sounds->GetSoundPath(4)), "");
    sounds->PlaySound(10);
    // A sound without a path must not log an event; the same call with 3 then logs the path set
    // above.
    EXPECT_EQ(Logged().find("event:"), std::string::npos);
    sounds->PlaySound(3);
    EXPECT_NE(Logged().find("event:/ui/tick"), std::string::npos);

    auto* relay = Add<ActionRelay_o>(MakeObject("Relay"));
    relay->Relay(); // no action: nothing
    relay->action = RelayAction_o::New(m_Probe, vo::ClassGetMethod(NoticeProbe_o::vo_Class(), "OnRelay", 0));
    relay->Relay();
    EXPECT_EQ(g_Answers, " relay");
}
TEST_F(NoticePanelTest, ASoundPopupPlaysOnOpeningAndClosesOnlyOnceAllowed)
{
    // The object starts inactive, so the later check that it is active shows that Open switched it
    // on.
    DorodEngine::GameObject_o* go = MakeObject("Popup", nullptr, false);
    auto* popup = Add<SoundPopup_o>(go);
    popup->openSoundPath = vo::StringNew("event:/ui/popup");
    popup->closedListeners = UiPopupClosed_o::New(m_Probe, vo::ClassGetMethod(NoticeProbe_o::vo_Class(), "OnClosed", 1));
    popup->Close(); // not open: nothing
    EXPECT_EQ(g_Answers, "");
    popup->Open(7, nullptr);
    EXPECT_EQ(popup->index, 7);
    EXPECT_TRUE(popup->get_IsOpen());
    EXPECT_TRUE(go->get_activeSelf()) << "the show step";
    EXPECT_NE(Logged().find("event:/ui/popup"), std::string::npos);
    popup->Close(); // not yet allowed
    EXPECT_TRUE(popup->get_IsOpen());
    EXPECT_EQ(g_Answers, "");
    // The Close that was refused above goes through after this call. The listener reports a single
    // " closed", so neither of the earlier attempts reached it.
    popup->AllowClose();
    popup->Close();
    EXPECT_FALSE(popup->get_IsOpen());
    EXPECT_EQ(g_Answers, " closed");
    EXPECT_EQ(popup->closedListeners, nullptr) << "the callback is cleared";
}
TEST_F(NoticePanelTest, TheHudForwardsANoticeToItsPanel)
{
    HudController_o* hud = HudController_o::get_Current();
    ASSERT_NE(hud, nullptr);
    hud->ShowNotice(vo::StringNew("No panel yet"), 0, nullptr); // kept only
    auto* panel = Add<NoticePanel_o>(MakeObject("Notice"));
    // pairedObjectB stays unset on this panel; SetObjectActive skips it, and the other objects are
    // still switched.
    panel->pairedObjectA = MakeObject("Yes");
    panel->singleObject = MakeObject("Ok");
    panel->messageText = Add<DorodEngine::UI::Text_o>(MakeObject("Message"));
    hud->noticePanel = panel;
    hud->ShowNotice(vo::StringNew("Locked ship"), 0, nullptr);
    EXPECT_EQ(votesting::Utf8(panel->messageText->get_text()), "Locked ship");
    EXPECT_TRUE(panel->singleObject->get_activeSelf()) << "one choice without an answer";
    hud->ShowNotice(vo::StringNew("Sure?"), 0, Answer());
    EXPECT_TRUE(panel->pairedObjectA->get_activeSelf()) << "two with one";
    // Drops the opening sounds of the notices shown so far, so that the answer below carries only
    // the sound of Confirm.
    Logged();
    panel->Confirm();
    EXPECT_EQ(g_Answers, "|GameAudio: preset sound 2 yes");
}
} // namespace
