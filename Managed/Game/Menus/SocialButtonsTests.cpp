// The menu's social login button and achievements button, without their
// scene: the label's text ids through the social service, the clicks, the
// tint through the sign-in event, and the two screen handlers.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Levels/AchievementReporter.h"
#include "Managed/Game/Core/GameUtil.h"
#include "Managed/Game/Menus/AchievementsButton.h"
#include "Managed/Game/Menus/LocalisedLabel.h"
#include "Managed/Game/Menus/SocialLoginButton.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Services/Social/SocialService.h"
#include "Managed/Game/Services/Social/SocialTestFixture.h"
#include "Managed/UI/Core/RawImage.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Object_o;
using votesting::Utf8;

// Supplies a director whose UI root holds the three login texts, and builds the service and login
// button on request. The achievements tests use the director and config but make their own button
// or call its static handlers.
class SocialButtonsTest : public socialtest::SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        m_Director = Singleton<GameDirector_o>::get_Instance();
        m_Root = Add<UiRoot_o>(MakeObject("UI"));
        // Slot 30 is the highest id used here, so the table needs 31 entries; the slots below 28
        // are left unfilled.
        m_Root->texts = vo::Array<vo::Vo2ZozString*>::New(31);
        m_Root->texts->Data()[28] = vo::StringNew("Log in");
        m_Root->texts->Data()[29] = vo::StringNew("Logging in");
        m_Root->texts->Data()[30] = vo::StringNew("Log out");
        m_Director->uiRoot = m_Root;
    }
    void TearDown() override
    {
        // Asking get_Exists first keeps teardown from requesting a reporter in tests that had
        // none. The object is destroyed before the singleton is reset, while it can still be
        // reached.
        if (Singleton<AchievementReporter_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<AchievementReporter_o>::get_Instance()->get_gameObject());
        Singleton<AchievementReporter_o>::ResetForTests();
        SocialTest::TearDown();
    }
    // The service on the director, then the button, enabled (its label on
    // a holder of its own).
    SocialLoginButton_o* MakeLoginButton(bool social)
    {
        // Set before the service and the button are created, so both come up under the chosen
        // switch.
        m_Config->socialEnabled = social;
        m_Service = Add<SocialService_o>(MakeObject("SocialService"));
        m_Director->socialService = m_Service;
        DorodEngine::GameObject_o* holder = MakeObject("Label");
        m_Shown = Add<DorodEngine::UI::Text_o>(holder);
        m_Label = Add<LocalisedLabel_o>(holder);
        // Created inactive so that labelHolder is in place before SetActive enables the button;
        // the label must already exist when the button first sets its text.
        DorodEngine::GameObject_o* go = MakeObject("Login", nullptr, false);
        auto* button = Add<SocialLoginButton_o>(go);
        button->labelHolder = holder->get_transform();
        go->SetActive(true);
        return button;
    }
    GameDirector_o* m_Director = nullptr;
    UiRoot_o* m_Root = nullptr;
    SocialService_o* m_Service = nullptr;
    LocalisedLabel_o* m_Label = nullptr;
    DorodEngine::UI::Text_o* m_Shown = nullptr;
};

TEST_F(SocialButtonsTest, TheLabelFollowsALoginStartedElsewhere)
{
    WriteState(socialtest::kSocialState);
    MakeLoginButton(true);
    EXPECT_EQ(m_Label->textId, 28);
    EXPECT_EQ(Utf8(m_Label->fullText), "Log in");
    Frame();
    // The login goes straight to the service, not through the button, so the label can change only
    // by following the service.
    m_Service->Login(nullptr);
    EXPECT_EQ(m_Label->textId, 29);
    EXPECT_EQ(Utf8(m_Label->fullText), "Logging in");
    // The UI text on the label's object shows each text.
    EXPECT_EQ(Utf8(m_Shown->get_text()), "Logging in");
    // Four frames are enough for the login to finish, which moves the label from id 29 to 30.
    Frames(4);
    EXPECT_EQ(m_Label->textId, 30);
    EXPECT_EQ(Utf8(m_Label->fullText), "Log out");
    EXPECT_EQ(Utf8(m_Shown->get_text()), "Log out");
    // A new text table reaches the label through the UI root's event.
    m_Root->texts->Data()[30] = vo::StringNew("Sign out");
    m_Root->languageChanged->Invoke();
    EXPECT_EQ(Utf8(m_Label->fullText), "Sign out");
    EXPECT_EQ(Utf8(m_Shown->get_text()), "Sign out");
}

TEST_F(SocialButtonsTest, ClicksLogInLogOutAndWaitWhileBusy)
{
    WriteState(socialtest::kSocialState);
    SocialLoginButton_o* button = MakeLoginButton(true);
    m_Config->analyticsEnabled = true;
    Frame();
    button->OnClick();
    EXPECT_EQ(m_Label->textId, 29);
    EXPECT_TRUE(m_Service->get_IsBusy());
    // Counted after the first click has made its calls, so an equal count afterwards shows that
    // the second click sent nothing to the SDK.
    const size_t calls = SdkCalls().size();
    button->OnClick(); // busy: nothing
    EXPECT_EQ(SdkCalls().size(), calls);
    Frames(4);
    EXPECT_EQ(m_Label->textId, 30);
    button->OnClick();
    // Logging out takes effect within the click: the label is back at 28 with no frame run in
    // between, whereas logging in needed several.
    EXPECT_EQ(m_Label->textId, 28);
    EXPECT_EQ(SdkCalls().back(), "logout");
}

TEST_F(SocialButtonsTest, WithTheSocialSwitchOffAClickShowsANotice)
{
    SocialLoginButton_o* button = MakeLoginButton(false);
    button->OnClick();
    // Any notice passes, as the wording is not checked. The idle service and the empty call list
    // show that no login was begun.
    EXPECT_NE(m_Hud->latestNotice, nullptr);
    EXPECT_FALSE(m_Service->get_IsBusy());
    EXPECT_TRUE(SdkCalls().empty());
}

TEST_F(SocialButtonsTest, DisablingAfterTheDirectorIsGoneDoesNotFail)
{
    SocialLoginButton_o* button = MakeLoginButton(true);
    // DestroyImmediate removes the director at once, so the button's disabling runs with no
    // director to find.
    Object_o::DestroyImmediate(m_Director->get_gameObject());
    button->get_gameObject()->SetActive(false);
    EXPECT_FALSE(button->get_isActiveAndEnabled());
}

TEST_F(SocialButtonsTest, TheAchievementsTintFollowsTheSignIn)
{
    DorodEngine::GameObject_o* go = MakeObject("Achievements", nullptr, false);
    Add<DorodEngine::RectTransform_o>(go);
    auto* image = Add<DorodEngine::UI::RawImage_o>(go);
    auto* button = Add<AchievementsButton_o>(go);
    // The graphic is assigned while the object is inactive, so the first enabling already has an
    // image to tint.
    button->graphic = image;
    go->SetActive(true);
    const DorodEngine::Color_v out = image->get_color();
    EXPECT_FLOAT_EQ(out.r, 15.0f / 255.0f);
    EXPECT_FLOAT_EQ(out.g, 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(out.b, 41.0f / 255.0f);
    EXPECT_FLOAT_EQ(out.a, 160.0f / 255.0f);
    // Signing in changes the red, green and blue parts, while alpha stays at 160/255. No frame
    // runs before the check, so the event must tint the image directly.
    Singleton<AchievementReporter_o>::get_Instance()->SetSignedIn(true);
    const DorodEngine::Color_v in = image->get_color();
    EXPECT_FLOAT_EQ(in.r, 125.0f / 255.0f);
    EXPECT_FLOAT_EQ(in.g, 1.0f);
    EXPECT_FLOAT_EQ(in.b, 73.0f / 255.0f);
    EXPECT_FLOAT_EQ(in.a, 160.0f / 255.0f);
    // Disabled: the event no longer reaches it.
    go->SetActive(false);
    Singleton<AchievementReporter_o>::get_Instance()->SetSignedIn(false);
    // A handler still attached would have put red back to 15/255, the signed-out value.
    EXPECT_FLOAT_EQ(image->get_color().r, 125.0f / 255.0f);
}

TEST_F(SocialButtonsTest, TheScreensNeedTheAchievementsSwitch)
{
    // Analytics is on from the start, so the missing event further down is due to the achievements
    // switch and not to silent analytics.
    m_Config->analyticsEnabled = true;
    m_Service = Add<SocialService_o>(MakeObject("SocialService"));
    m_Director->socialService = m_Service;
    InitSdk();
    // Clears anything logged during start-up, so that the file's absence after the call proves no
    // tap was recorded.
    std::filesystem::remove(m_Folder / "social" / "events.txt");
    AchievementsButton_o::ShowAchievements();
    DeliverAll();
    EXPECT_EQ(Utf8(m_Hud->latestNotice), "Achievements are off in this build");
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "social" / "events.txt"));

    m_Config->achievementsEnabled = true;
    m_Config->gameCenterEnabled = true;
    // The first half left a notice behind; without this reset the final check would pass on the
    // old one.
    m_Hud->latestNotice = nullptr;
    AchievementsButton_o::ShowLeaderboard();
    DeliverAll();
    // The whole file is compared, so exactly one event was written. The tap is recorded even
    // though the player is not signed in.
    EXPECT_EQ(ReadSocialFile("events.txt"), "tap_leaderboard\n");
    // Not signed in: the service's notice in place of the screen.
    EXPECT_NE(m_Hud->latestNotice, nullptr);
}
} // namespace
