// The replay switch over a HUD with its recording widget: the start mirrors
// the setting without a sound; a change afterwards sounds and applies it,
// the widget following the setting.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/ReplayToggle.h"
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

class ReplayToggleTest : public gametest::GameTest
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
        Add<GameAudio_o>(MakeObject("Audio"));
        m_Hud->replayRecorder = Add<ReplayRecorder_o>(MakeObject("Recorder"));
        GameLog_o::ClearConsole();
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    bool Sounded()
    {
        const std::string all = votesting::Utf8(GameLog_o::GetConsoleText());
        GameLog_o::ClearConsole();
        return all.find("GameAudio: preset sound 2") != std::string::npos;
    }
    HudController_o* m_Hud = nullptr;
};

TEST_F(ReplayToggleTest, TheStartMirrorsAndAChangeApplies)
{
    m_Hud->replayEnabled = true;
    DorodEngine::GameObject_o* go = MakeObject("Switch", nullptr, false);
    auto* toggle = Add<DorodEngine::UI::Toggle_o>(go);
    toggle->set_isOn(false);
    auto* replay = Add<ReplayToggle_o>(go);
    go->SetActive(true);
    // The scene wires the switch's change event to the handler; here the
    // start's own set is followed by the handler as the event would run it.
    Frame();
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_FALSE(Sounded());

    toggle->set_isOn(false);
    replay->OnValueChanged(false);
    EXPECT_TRUE(Sounded());
    EXPECT_FALSE(m_Hud->replayEnabled);
    EXPECT_FALSE(m_Hud->replayRecorder->get_gameObject()->get_activeSelf());

    toggle->set_isOn(true);
    replay->OnValueChanged(true);
    EXPECT_TRUE(Sounded());
    EXPECT_TRUE(m_Hud->replayEnabled);
    EXPECT_TRUE(m_Hud->replayRecorder->get_gameObject()->get_activeSelf());
}
} // namespace
