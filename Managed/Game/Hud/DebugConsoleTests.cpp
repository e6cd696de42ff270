// The HUD's console: numbered lines kept up to the limit, the colour
// markup, the rebuild only while shown, and the view that follows the last
// line only from within 10 units of the bottom, two ticks after a change.
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/DebugConsole.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using votesting::Utf8;

class DebugConsoleTest : public gametest::GameTest
{
protected:
    // A console over a 200-unit viewport holding its text; hidden at wake.
    DebugConsole_o* MakeConsole(int32_t maxLines)
    {
        GameObject_o* go = MakeObject("Console", nullptr, false);
        GameObject_o* viewport = MakeObject("Viewport", go);
        Add<DorodEngine::RectTransform_o>(viewport)->set_sizeDelta(DorodEngine::Vector2_v{300.0f, 200.0f});
        GameObject_o* textGo = MakeObject("Text", viewport);
        m_TextRect = Add<DorodEngine::RectTransform_o>(textGo);
        m_Text = Add<DorodEngine::UI::Text_o>(textGo);
        auto* console = Add<DebugConsole_o>(go);
        console->text = m_Text;
        console->maxLines = maxLines;
        go->SetActive(true); // wakes, and hides itself
        return console;
    }
    std::string Shown() const { return Utf8(m_Text->get_text()); }
    DorodEngine::UI::Text_o* m_Text = nullptr;
    DorodEngine::RectTransform_o* m_TextRect = nullptr;
};

TEST_F(DebugConsoleTest, KeepsTheNewestLinesNumberedForItsWholeLife)
{
    struct Case
    {
        int32_t maxLines;
        const char* expected;
    };
    for (const Case& c : {Case{3, "3: c\n4: d\n5: e\n"}, Case{0, "1: a\n2: b\n3: c\n4: d\n5: e\n"},
                          Case{-1, "1: a\n2: b\n3: c\n4: d\n5: e\n"}})
    {
        DebugConsole_o* console = MakeConsole(c.maxLines);
        EXPECT_FALSE(console->get_gameObject()->get_activeSelf()) << "hidden at wake";
        console->SetVisible(true);
        for (const char* line : {"a", "b", "c", "d", "e"})
            console->Log(vo::StringNew(line));
        EXPECT_EQ(Shown(), c.expected) << c.maxLines;
        DorodEngine::Object_o::DestroyImmediate(console->get_gameObject());
    }
}

TEST_F(DebugConsoleTest, WarningsAndErrorsCarryTheirColourAndHiddenLinesShowOnShowing)
{
    DebugConsole_o* console = MakeConsole(0);
    console->LogWarning(vo::StringNew("low"));
    console->LogError(vo::StringNew("bad"));
    EXPECT_EQ(Shown(), "") << "no rebuild while hidden";
    console->Tick(true);
    EXPECT_EQ(Shown(), "<color=#FFEB04FF>1: low</color>\n<color=#FF0000FF>2: bad</color>\n");
    console->Tick(false);
    EXPECT_FALSE(console->get_gameObject()->get_activeSelf());

    struct Case
    {
        DorodEngine::Color_v colour;
        const char* text;
    };
    for (const Case& c : {Case{{0.5f, 0.0f, 1.0f, 0.25f}, "#8000FF40"}, Case{{-1.0f, 2.0f, 0.998f, 0.002f}, "#00FFFE01"}})
        EXPECT_EQ(Utf8(DebugConsole_o::ColourText(c.colour)), c.text);
}

TEST_F(DebugConsoleTest, TheViewFollowsTheLastLineOnlyFromNearTheBottomTwoTicksLater)
{
    DebugConsole_o* console = MakeConsole(0);
    console->Tick(true);
    Frame(0.02f); // start: the content as tall as the viewport, at the top
    EXPECT_EQ(m_TextRect->get_sizeDelta().y, 200.0f);

    // Scrolled more than 10 units away: the view stays.
    m_TextRect->set_anchoredPosition(DorodEngine::Vector2_v{0.0f, 20.0f});
    console->Log(vo::StringNew("a"));
    EXPECT_FALSE(console->get_StickToBottom());
    console->Tick(true);
    console->Tick(true);
    EXPECT_EQ(m_TextRect->get_anchoredPosition().y, 20.0f);

    // Within 10 units: the view goes to the bottom on the second tick.
    m_TextRect->set_anchoredPosition(DorodEngine::Vector2_v{0.0f, 9.0f});
    console->Log(vo::StringNew("b"));
    EXPECT_TRUE(console->get_StickToBottom());
    console->Tick(true);
    EXPECT_EQ(m_TextRect->get_anchoredPosition().y, 9.0f);
    console->Tick(true);
    const float bottom = std::max(0.0f, m_Text->get_preferredHeight() - 200.0f);
    EXPECT_EQ(m_TextRect->get_anchoredPosition().y, bottom);
    EXPECT_EQ(m_TextRect->get_sizeDelta().y, std::max(m_Text->get_preferredHeight(), 200.0f));
}
} // namespace
