// The HUD's small parts: the safe-area margin on tall screens, the
// upside-down switch's quiet start, the version label's text and fades, the simple
// popup's close guard and the special stock button's label and button.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/PowerSlotPanel.h"
#include "Managed/Game/Hud/HudPieces.h"
#include "Managed/Game/Hud/StockButton.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Controls/Button.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Gives each test a configuration, a director with an empty unit registry and a HUD. The tests
// reach the configuration and the HUD through the same static access as the widgets do.
class HudPiecesTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        // Logged searches the console text, so logging is switched on before a test does anything
        // that should leave a line there.
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        m_Director = Add<GameDirector_o>(MakeObject("Director"));
        m_Director->unitRegistry = Add<UnitRegistry_o>(MakeObject("Units"));
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
        m_Director->set_Hud(m_Hud);
    }
    void TearDown() override
    {
        // The static references are dropped before the base fixture tears down, so the next test
        // doesn't start with this test's director or configuration.
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    static bool Logged(const char* text)
    {
        // Matches any part of the accumulated console text, so a true result doesn't tell when or
        // how often the line was written.
        return votesting::Utf8(GameLog_o::GetConsoleText()).find(text) != std::string::npos;
    }
    GameDirector_o* m_Director = nullptr;
    HudController_o* m_Hud = nullptr;
};

// The canvas's pixel rectangle is the screen's for an overlay canvas.
TEST_F(HudPiecesTest, TheSafeAreaGivesUpItsMarginOnlyOnScreensTallerThanTheDesign)
{
    struct Case
    {
        float width, height, margin;
        bool shrinks;
    };
    // The cases sit on both sides of the limit. With margin 88 it is 1224 / 640, so a height of
    // 1224 is refused and 1225 accepted; with margin 0 it falls to 1136 / 640, so 1137 is enough.
    // The zero width checks the guard before the division.
    for (const Case& c : {Case{1125, 2436, 88, true}, Case{640, 1136, 88, false}, Case{640, 1224, 88, false},
                          Case{640, 1225, 88, true}, Case{640, 1137, 0, true}, Case{0, 960, 88, false}})
        EXPECT_EQ(SafeAreaResizer_o::NeedsRoom(c.width, c.height, c.margin), c.shrinks) << c.width << " x " << c.height;
}

TEST_F(HudPiecesTest, TheUpsideDownSwitchShowsTheStoredStateQuietlyThenSoundsOnAUserSwitch)
{
    m_Hud->upsideDown = true;
    GameObject_o* go = MakeObject("Switch");
    auto* toggle = Add<DorodEngine::UI::Toggle_o>(go);
    auto* upsideDown = Add<UpsideDownToggle_o>(go);
    // The toggle is set to match the stored flag, because the handler copies the toggle's state to
    // the HUD even before start; a toggle left off would clear the flag here.
    toggle->set_isOn(true);
    upsideDown->OnValueChanged(true); // the scene's change event before start
    EXPECT_TRUE(m_Hud->upsideDown);
    // The first frame runs Start, which copies the HUD's flag to the toggle and ends the quiet
    // phase.
    Frame(0.02f);
    EXPECT_TRUE(toggle->get_isOn());
    EXPECT_FALSE(Logged("preset sound 2")) << "the stored state plays no sound";

    // The toggle has to change before the handler is called, since the handler reads the toggle
    // and ignores its argument.
    toggle->set_isOn(false);
    upsideDown->OnValueChanged(false);
    EXPECT_FALSE(m_Hud->upsideDown);
    EXPECT_TRUE(Logged("preset sound 2"));
}

TEST_F(HudPiecesTest, TheVersionLabelShowsTheBuildFadesInUnclampedAndFadesOutToZero)
{
    GameObject_o* go = MakeObject("Version");
    auto* text = Add<DorodEngine::UI::Text_o>(go);
    // Set before the first frame, because the label reads the version text once, in Start.
    GameConfig_o::get_Instance()->buildNumber = 7;
    auto* label = Add<VersionLabel_o>(go);
    Frame(0.02f);
    // The label shows the long version, build number included.
    const std::string shown = votesting::Utf8(text->get_text());
    EXPECT_NE(shown.find(" (build 7)"), std::string::npos) << shown;
    EXPECT_EQ(shown, votesting::Utf8(GameConfig_o::get_Instance()->GetVersionText()));
    // The about form: the note, the version with the build, the closing line.
    GameConfig_o::get_Instance()->versionNote = VO_LITERAL("Beta");
    // The label component serves only to find the text on its object, so this overwrites the same
    // text that Start filled.
    VersionText_o::Apply(label);
    EXPECT_EQ(votesting::Utf8(text->get_text()), "Beta\nVersion " + shown + "\nThank you for playing!");
    VersionText_o::Apply(nullptr);
    GameConfig_o::get_Instance()->versionNote = nullptr;
    // Called by hand to put the plain version text back after the about form replaced it.
    label->Start();
    // The enter step runs inside this call, so the alpha is 0 before another frame passes. The
    // 0.05 s frame is then half of the 0.1 s fade.
    label->FadeIn();
    EXPECT_EQ(text->get_color().a, 0.0f);
    Frame(0.05f);
    EXPECT_NEAR(text->get_color().a, 0.5f, 1e-4f);
    label->FadeIn(); // again: from 0
    EXPECT_EQ(text->get_color().a, 0.0f);
    // Two frames of 0.06 s make 0.12 s: the first gives 0.6 and keeps the fade running, the second
    // gives 1.2 and ends it.
    Frame(0.06f);
    Frame(0.06f);
    EXPECT_NEAR(text->get_color().a, 1.2f, 1e-4f) << "the last frame is not clamped";
    // Had the tick still been installed, this frame would have written 1.8.
    Frame(0.06f);
    EXPECT_NEAR(text->get_color().a, 1.2f, 1e-4f) << "done";

    label->FadeOut();
    EXPECT_EQ(text->get_color().a, 1.0f);
    // After the first frame the alpha is 1 - 0.8 = 0.2; the second reaches x = 1.6, where the
    // result is held at 0.
    Frame(0.08f);
    Frame(0.08f);
    EXPECT_EQ(text->get_color().a, 0.0f);
}

TEST_F(HudPiecesTest, ASimplePopupClosesOnlyOnceOpenAndAllowed)
{
    GameObject_o* go = MakeObject("Popup");
    auto* popup = Add<SimplePopup_o>(go);
    popup->Open();
    // Open but not yet allowed, so this call must leave the popup as it is.
    popup->CloseIfAllowed();
    EXPECT_TRUE(popup->open);
    popup->AllowClose();
    popup->CloseIfAllowed();
    EXPECT_FALSE(popup->open);
    EXPECT_FALSE(popup->Blocks());
}

TEST_F(HudPiecesTest, TheStockButtonGreysAtNoStockAndShowsOnlyForAUnitItHas)
{
    // Only index 0 gets a unit, so the button made for index 1 has none to show.
    m_Director->unitRegistry->SetAt(0, Add<GameUnit_o>(MakeObject("Unit")));
    auto makeButton = [&](int32_t index) {
        // Created inactive, so that the unit index and the label child are in place before
        // activation starts the button's script.
        GameObject_o* go = MakeObject("Stock", nullptr, false);
        auto* button = Add<DorodEngine::UI::Button_o>(go);
        auto* label = Add<DorodEngine::UI::Text_o>(MakeObject("Label", go));
        Add<SpecialStockButton_o>(go)->unitIndex = index;
        go->SetActive(true);
        return std::make_pair(button, label);
    };
    auto [button, label] = makeButton(0);
    auto [second, secondLabel] = makeButton(1);
    Frame(0.02f);
    EXPECT_EQ(votesting::Utf8(label->get_text()), "0");
    EXPECT_NEAR(label->get_color().a, 64.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(button->get_interactable());
    EXPECT_TRUE(button->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf()) << "no second unit";

    // No frame follows, so the labels must change within this call. The second button is inactive
    // by now and its label still has to follow.
    m_Director->unitRegistry->AddBombs(2);
    EXPECT_EQ(votesting::Utf8(label->get_text()), "2");
    EXPECT_EQ(label->get_color().a, 1.0f);
    EXPECT_TRUE(button->get_interactable());
    EXPECT_EQ(votesting::Utf8(secondLabel->get_text()), "2") << "hidden, still told";

    // With one button destroyed, the next change must still reach the other one: 2 + 1 gives 3.
    DorodEngine::Object_o::DestroyImmediate(button->get_gameObject());
    m_Director->unitRegistry->AddBombs(1); // the destroyed button's handler is gone
    EXPECT_EQ(votesting::Utf8(secondLabel->get_text()), "3");
}
} // namespace

namespace
{
using namespace SpaceShooter;

// Without a registry (a HUD before play) the registry's widgets hide
// themselves and their calls do nothing.
class HudWithoutUnitsTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The director gets no unit registry here, which is the condition under test.
        Add<GameDirector_o>(MakeObject("Director"));
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }
};

TEST_F(HudWithoutUnitsTest, TheStockButtonAndThePowerPanelHideAndIgnoreCalls)
{
    auto* stock = Add<SpecialStockButton_o>(MakeObject("Stock"));
    auto* panel = Add<PowerSlotPanel_o>(MakeObject("Panel"));
    // One frame is enough for both widgets to find no registry and deactivate their objects; the
    // calls below then run on hidden widgets.
    Frame(0.02f);
    EXPECT_FALSE(stock->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    panel->UsePower();
    panel->Refresh(nullptr);
    stock->OnPointerDown(nullptr);
    EXPECT_EQ(panel->GetUnit(), nullptr);
}
} // namespace
