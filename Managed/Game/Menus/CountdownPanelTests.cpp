// The continue countdown on unscaled time: its digits, the start from the
// option or the registry's game-over time, the hide, and the one-minute
// timeout that stops game time.
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Gameplay/UnitRegistry.h"
#include "Managed/Game/Menus/CountdownPanel.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using votesting::Utf8;

class CountdownPanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        director = Add<GameDirector_o>(MakeObject("Director"));
        director->unitRegistry = Add<UnitRegistry_o>(MakeObject("Units"));
        ASSERT_EQ(Singleton<GameDirector_o>::get_Instance(), director);
        Frame(0.25f); // unscaled time past 0, which would read as disarmed
    }
    void TearDown() override
    {
        director->get_TimeScaler()->SetDefeatFactor(1.0f);
        Singleton<GameDirector_o>::ResetForTests();
        SetTimeScale(1.0f);
        GameTest::TearDown();
    }
    // A panel on an inactive object, enabled by the caller.
    CountdownPanel_o* MakePanel(bool option)
    {
        go = MakeObject("Countdown", nullptr, false);
        Add<CountdownOption_o>(go)->option = option;
        panel = Add<CountdownPanel_o>(go);
        panel->label = Add<DorodEngine::UI::Text_o>(MakeObject("Digits"));
        return panel;
    }
    std::string Digits() { return Utf8(panel->label->get_text()); }

    GameDirector_o* director = nullptr;
    GameObject_o* go = nullptr;
    CountdownPanel_o* panel = nullptr;
};

TEST_F(CountdownPanelTest, CountsFifteenSecondsOfUnscaledTimeThenHides)
{
    MakePanel(true);
    go->SetActive(true);
    SetTimeScale(0.0f); // game time stopped: the count goes on
    Frame(0.25f);
    EXPECT_EQ(Digits(), "15");
    EXPECT_TRUE(panel->showing);
    Frames(2, 0.25f);
    EXPECT_EQ(Digits(), "15");
    Frame(0.25f); // a second after the start
    EXPECT_EQ(Digits(), "14");
    for (int i = 0; i < 13 * 4; ++i)
        Frame(0.25f);
    EXPECT_EQ(Digits(), "1");
    EXPECT_TRUE(panel->showing);
    Frames(4, 0.25f);
    EXPECT_EQ(Digits(), "0");
    EXPECT_FALSE(panel->showing);
    Frames(8, 0.25f); // idle: the digits stay
    EXPECT_EQ(Digits(), "0");
}

// Without the option the count starts from the registry's game-over time,
// and only while the registry can still continue.
TEST_F(CountdownPanelTest, TheRegistrysGameOverTimeStartsTheCountWithoutTheOption)
{
    UnitRegistry_o* registry = director->unitRegistry;
    Frames(10, 1.0f);
    registry->maxContinues = 1;
    registry->gameOverTime = DorodEngine::Time_o::get_unscaledTime() - 5.0f;
    MakePanel(false);
    go->SetActive(true);
    Frame(0.1f);
    EXPECT_EQ(Digits(), "10");

    // More than 16 s old: 0 at once, hidden.
    registry->gameOverTime = DorodEngine::Time_o::get_unscaledTime() - 20.0f;
    go->SetActive(false);
    go->SetActive(true);
    Frame(0.1f);
    EXPECT_EQ(Digits(), "0");
    EXPECT_FALSE(panel->showing);

    // No continue left: idle from the start.
    registry->continuesUsed = 1;
    go->SetActive(false);
    panel->label->set_text(vo::StringNew("-"));
    go->SetActive(true);
    Frames(3, 0.1f);
    EXPECT_EQ(Digits(), "-");
    EXPECT_FALSE(panel->showing);
}

TEST_F(CountdownPanelTest, AMinuteAfterAnEnableGameTimeStopsOnce)
{
    MakePanel(true);
    go->SetActive(true);
    for (int i = 0; i < 59 * 4; ++i)
        Frame(0.25f);
    EXPECT_FALSE(panel->showing); // hidden long before
    EXPECT_EQ(director->get_TimeScaler()->GetProduct(), 1.0f);
    Frames(8, 0.25f);
    EXPECT_EQ(director->get_TimeScaler()->GetProduct(), 0.0f);
    // Once per enable: set back, it stays so.
    director->get_TimeScaler()->SetDefeatFactor(1.0f);
    Frames(300, 0.25f);
    EXPECT_EQ(director->get_TimeScaler()->GetProduct(), 1.0f);
}

TEST_F(CountdownPanelTest, ADisableBeforeTheMinutePreventsTheStop)
{
    MakePanel(true);
    go->SetActive(true);
    Frames(30 * 4, 0.25f);
    go->SetActive(false);
    Frames(60 * 4, 0.25f);
    EXPECT_EQ(director->get_TimeScaler()->GetProduct(), 1.0f);
}

// A start more than a second past its end disarms the timeout as well.
TEST_F(CountdownPanelTest, AnOldStartDisarmsTheTimeout)
{
    UnitRegistry_o* registry = director->unitRegistry;
    registry->maxContinues = 1;
    Frames(30, 1.0f);
    registry->gameOverTime = 1.0f;
    MakePanel(false);
    go->SetActive(true);
    Frame(0.1f);
    EXPECT_EQ(Digits(), "0");
    Frames(70, 1.0f);
    EXPECT_EQ(director->get_TimeScaler()->GetProduct(), 1.0f);
}
} // namespace
