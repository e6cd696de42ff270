// The HUD's screen components: a blend source's fade on a stepped clock
// (up in 0.5 s, back from where it stands, Show entered once), the counter
// toggle on screen 3 and the content option toggle's quiet start.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Hud/CounterPanel.h"
#include "Managed/Game/Hud/ScreenBlendSources.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

class ScreenBlendSourcesTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        Add<GameDirector_o>(MakeObject("Director"))->set_Hud(m_Hud);
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    static int Count(const char* text)
    {
        const std::string all = votesting::Utf8(GameLog_o::GetConsoleText());
        int n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
    HudController_o* m_Hud = nullptr;
};

TEST_F(ScreenBlendSourcesTest, AScreenBlendReachesOneInHalfASecondAndTurnsBackFromWhereItStands)
{
    CameraBlender_o* blender = Add<CameraBlender_o>(MakeObject("View"));
    GameObject_o* go = MakeObject("Blend");
    auto* source = Add<Screen14BlendSource_o>(go);
    source->panel = MakeObject("Panel", go);
    source->panel->SetActive(false);
    EXPECT_EQ(blender->get_WeightCount(), 1);

    // Up to 0.6, then back to 0 in 0.3 s, the panel hidden at the end.
    m_Hud->SetState(14);
    Frames(3, 0.1f);
    EXPECT_TRUE(source->panel->get_activeSelf());
    EXPECT_NEAR(source->GetWeight(), 0.6f, 1e-5f);
    m_Hud->SetState(3);
    Frames(2, 0.1f);
    EXPECT_NEAR(source->GetWeight(), 0.2f, 1e-5f);
    EXPECT_TRUE(source->panel->get_activeSelf());
    Frame(0.1f);
    EXPECT_NEAR(source->GetWeight(), 0.0f, 1e-6f);
    Frame(0.1f); // float steps may leave a residue for one more frame
    EXPECT_EQ(source->GetWeight(), 0.0f);
    EXPECT_FALSE(source->panel->get_activeSelf());

    // Two events to screen 14: Show entered once (its entry shows the
    // panel; hidden by hand in between, it stays hidden), 1 after 0.5 s.
    m_Hud->SetState(14);
    Frames(2, 0.1f);
    source->panel->SetActive(false);
    m_Hud->SetState(14);
    Frames(3, 0.1f);
    EXPECT_FALSE(source->panel->get_activeSelf()) << "Show's entry ran once";
    EXPECT_EQ(source->GetWeight(), 1.0f);

    go->SetActive(false);
    EXPECT_EQ(blender->get_WeightCount(), 0);
}

TEST_F(ScreenBlendSourcesTest, TheCounterToggleFollowsTheCounterPanelOnScreenThree)
{
    GameObject_o* go = MakeObject("Counter");
    auto* toggle = Add<DorodEngine::UI::Toggle_o>(go);
    auto* counter = Add<CounterValueToggle_o>(go);
    counter->value = 2;
    m_Hud->get_Counters()->SetValue(2);
    m_Hud->SetState(4);
    EXPECT_FALSE(toggle->get_isOn());
    m_Hud->SetState(3);
    EXPECT_TRUE(toggle->get_isOn());
    m_Hud->get_Counters()->SetValue(1);
    m_Hud->SetState(3);
    EXPECT_FALSE(toggle->get_isOn());
    counter->OnToggled(true);
    EXPECT_EQ(m_Hud->get_Counters()->get_Value(), 2);
}

TEST_F(ScreenBlendSourcesTest, TheContentOptionIsShownQuietlyWhenReadyAndChosenByTheUser)
{
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    data->selectedOption = 0;
    GameObject_o* go = MakeObject("Option");
    auto* toggle = Add<DorodEngine::UI::Toggle_o>(go);
    auto* option = Add<ContentOptionToggle_o>(go);
    option->OnToggled(true); // before the game is ready: ignored
    EXPECT_EQ(Count("preset sound 2"), 0);
    option->OnReady();
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_EQ(Count("preset sound 2"), 0);

    option->optionIndex = 1;
    option->OnToggled(true);
    EXPECT_EQ(Count("preset sound 2"), 1);
    EXPECT_EQ(data->selectedOption, 1);
    EXPECT_TRUE(data->get_BundleRequested());
}
} // namespace
