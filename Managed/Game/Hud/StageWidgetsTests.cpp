// The HUD's value widgets: following their values while enabled and
// letting go when disabled, the announcement's auto-hide on game time, the
// icon row's clamp, spacing and reuse.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/StageWidgets.h"
#include "Managed/Game/Levels/LevelController.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/SampleStageAnnouncer.h"
#include "Managed/Game/Levels/Level.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Managed/UI/Core/Text.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <gtest/gtest.h>

#include <string>

namespace SpaceShooter::Testing
{
namespace
{
using DorodEngine::GameObject_o;
using DorodEngine::Object_o;
using votesting::Utf8;

// Every test gets a director wired to fresh level, unit and UI objects, which it then drives
// directly by setting fields and invoking events. The widgets are made by the tests themselves, so
// each test decides what state exists before a widget is first enabled.
class StageWidgetsTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        director = Add<GameDirector_o>(MakeObject("Director"));
        // A director left over from an earlier test would fail here, before any wiring hangs on
        // the wrong instance.
        ASSERT_EQ(Singleton<GameDirector_o>::get_Instance(), director);
        levels = Add<LevelController_o>(MakeObject("Levels"));
        director->levelController = levels;
        registry = Add<UnitRegistry_o>(MakeObject("Units"));
        director->unitRegistry = registry;
        auto* ui = Add<UiRoot_o>(MakeObject("UI"));
        // Forty entries make 39 the last valid index. The slots not filled below have no text, so
        // a test may only use the ids set here.
        ui->texts = vo::Array<vo::Vo2ZozString*>::New(40);
        // Texts 34 and 35 lead the announcements of kind 0 and 1, 39 leads the stage number and
        // other kinds, and 7 serves as a stage's own name.
        ui->texts->Data()[34] = vo::StringNew("Now entering");
        ui->texts->Data()[35] = vo::StringNew("Cleared");
        ui->texts->Data()[39] = vo::StringNew("Stage");
        ui->texts->Data()[7] = vo::StringNew("the Belt");
        director->uiRoot = ui;
    }
    void TearDown() override
    {
        // The static instance outlives the scene objects, so it is cleared for the assertion in
        // the next SetUp to hold.
        Singleton<GameDirector_o>::ResetForTests();
        GameTest::TearDown();
    }
    // Builds the object inactive and activates it last, so that the widget is first enabled with
    // its Text already beside it.
    template <class T> T* MakeWidget()
    {
        GameObject_o* go = MakeObject("Widget", nullptr, false);
        Add<DorodEngine::UI::Text_o>(go);
        T* widget = Add<T>(go);
        go->SetActive(true);
        return widget;
    }
    // Reads the Text on the widget's own object, so it works only for widgets that share an object
    // with their label, as those from MakeWidget do.
    template <class T> static std::string Shown(T* widget)
    {
        return Utf8(widget->template GetComponent<DorodEngine::UI::Text_o>()->get_text());
    }

    GameDirector_o* director = nullptr;
    LevelController_o* levels = nullptr;
    UnitRegistry_o* registry = nullptr;
};

TEST_F(StageWidgetsTest, ValueTextsFollowWhileEnabled)
{
    // The number is written to the field before the widget exists, so the empty text checked below
    // comes from what the widget reads on enabling, not from a change event.
    levels->get_Stage()->number = 0;
    auto* stage = MakeWidget<StageValueText_o>();
    EXPECT_EQ(Shown(stage), "") << "0 or less shows nothing";
    levels->get_Stage()->SetNumber(3);
    EXPECT_EQ(Shown(stage), "Stage 3");
    stage->get_gameObject()->SetActive(false);
    levels->get_Stage()->SetNumber(4);
    EXPECT_EQ(Shown(stage), "Stage 3") << "no longer listening";
    // No SetNumber follows the re-enabling, so "Stage 4" can only appear if enabling reads the
    // current number again.
    stage->get_gameObject()->SetActive(true);
    EXPECT_EQ(Shown(stage), "Stage 4");

    director->SetStatusText(vo::StringNew("Loading"));
    auto* status = MakeWidget<StatusText_o>();
    EXPECT_EQ(Shown(status), "Loading");
    director->SetStatusText(vo::StringNew("Ready"));
    EXPECT_EQ(Shown(status), "Ready");
    status->get_gameObject()->SetActive(false);
    // The status widget was the only listener, and removing the last handler from a delegate
    // leaves null.
    EXPECT_EQ(director->onStatusChanged, nullptr);

    // The lives are set as a plain field without an event, and the counter's text is checked only
    // after a frame has run.
    levels->get_StageState()->lives = 7;
    auto* counter = MakeWidget<StageCounterText_o>();
    Frame();
    EXPECT_EQ(Shown(counter), "7");

    // Gone on the way out: the director first, then the widgets.
    Object_o::DestroyImmediate(director->get_gameObject());
    Singleton<GameDirector_o>::ResetForTests();
    // Nothing is asserted after this point: the widgets' disabling has to get through with the
    // director already destroyed and the singleton reset.
    stage->get_gameObject()->SetActive(false);
    status->get_gameObject()->SetActive(false);
}

// The timing in steps of 0.2 s: ten frames put the second announcement at 2 s. Ten more reach 4 s,
// past three seconds from the first but only 2 s after the second, so the label stays. Six more
// make 3.2 s after the second, and it is hidden.
TEST_F(StageWidgetsTest, AnnouncementsHideThreeSecondsAfterTheLatest)
{
    auto* message = MakeWidget<StageMessageText_o>();
    // Set after MakeWidget has already enabled the widget, so the flag has to take effect on a
    // widget that is running.
    message->autoHide = true;
    auto* label = message->GetComponent<DorodEngine::UI::Text_o>();
    // A text id above 0 names the stage through the UI root's texts, here entry 7, "the Belt".
    // With id 0 further down, the description's own name is used instead.
    levels->stageDescription->textId = 7;
    levels->stageAnnounced->Invoke(0);
    EXPECT_EQ(Utf8(label->get_text()), "Now entering the Belt");
    EXPECT_TRUE(label->get_enabled());
    Frames(10, 0.2f);
    levels->stageDescription->textId = 0;
    levels->stageDescription->name = vo::StringNew("Sector 9");
    levels->stageDescription->wrapped = true;
    levels->stageAnnounced->Invoke(1);
    EXPECT_EQ(Utf8(label->get_text()), "[Cleared Sector 9]");
    Frames(10, 0.2f);
    EXPECT_TRUE(label->get_enabled()) << "renewed by the second announcement";
    Frames(6, 0.2f);
    EXPECT_FALSE(label->get_enabled());
    // Kind 5 is neither 0 nor 1 and falls to text 39. It also shows that a label hidden by the
    // timer is enabled again by the next announcement.
    levels->stageAnnounced->Invoke(5);
    EXPECT_TRUE(label->get_enabled());
    EXPECT_EQ(Utf8(label->get_text()), "[Stage Sector 9]");
    message->get_gameObject()->SetActive(false);
    EXPECT_EQ(levels->stageAnnounced, nullptr);
}

// The sample's announcer on the level controller's events: a wave's start
// numbers the stage from the level's index and announces "<level>-<wave>",
// a level's clear announces the level, wrapped; after the announcer's end
// the events reach it no more.
TEST_F(StageWidgetsTest, TheSamplesAnnouncerNumbersTheStageAndAnnouncesWavesAndClears)
{
    auto* stage = MakeWidget<StageValueText_o>();
    auto* message = MakeWidget<StageMessageText_o>();
    auto* announcer = Add<SampleStageAnnouncer_o>(MakeObject("Announcer"));
    // Gives the new components a frame to start before any event is raised.
    Frame();
    Level_o* level = Add<Level_o>(MakeObject("Level"));
    // The level index counts from 0 and is shown plus one, so 1 becomes stage 2. The wave index is
    // shown as it stands, so 2 gives the second half of "2-2".
    levels->set_LevelIndex(1);
    level->nextWaveIndex = 2;
    levels->waveStarted->Invoke(level);
    EXPECT_EQ(Shown(stage), "Stage 2");
    EXPECT_EQ(Shown(message), "Now entering 2-2");
    levels->levelCompleted->Invoke(levels);
    EXPECT_EQ(Shown(message), "[Cleared 2]");
    // Destroyed immediately, because the two checks that follow look at the events within the same
    // frame.
    Object_o::DestroyImmediate(announcer->get_gameObject());
    EXPECT_EQ(levels->waveStarted, nullptr);
    EXPECT_EQ(levels->levelCompleted, nullptr);
    stage->get_gameObject()->SetActive(false);
    message->get_gameObject()->SetActive(false);
}

TEST_F(StageWidgetsTest, IconRowsClampSpaceAndReuseTheirIcons)
{
    GameObject_o* prefab = MakeObject("Life", nullptr, false);
    Add<DorodEngine::RectTransform_o>(prefab)->set_sizeDelta(DorodEngine::Vector2_v{20.0f, 20.0f});
    registry->lives = 12;
    // Kept inactive until iconPrefab is assigned, so that the row finds its prefab when it is
    // first enabled.
    GameObject_o* go = MakeObject("Lives", nullptr, false);
    auto* row = Add<IconRow_o>(go);
    row->iconPrefab = prefab;
    go->SetActive(true);
    EXPECT_EQ(row->get_Shown(), 10);
    ASSERT_EQ(row->get_Icons()->Count(), 10);
    for (int32_t i = 0; i < 10; ++i)
    {
        GameObject_o* icon = row->get_Icons()->At(i);
        // Icon 0 sits at x 20, icon 1 at 95 and icon 9 at 695.
        EXPECT_FLOAT_EQ(icon->get_transform()->localPosition().x, 20.0f + 75.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(icon->get_transform()->get_parent(), go->get_transform());
    }
    // The steps shrink the row, grow it again from hidden icons, clamp a negative count to 0 and
    // clamp 11 to 10.
    const struct
    {
        int32_t count, shown;
    } steps[] = {{5, 5}, {2, 2}, {4, 4}, {-3, 0}, {10, 10}, {11, 10}};
    for (const auto& s : steps)
    {
        // Only the event carries the new count. The registry's lives stay at 12, so a row that
        // read the field instead of the argument would keep showing 10.
        registry->livesChanged->Invoke(s.count);
        EXPECT_EQ(row->get_Shown(), s.shown) << s.count;
        EXPECT_EQ(row->get_Icons()->Count(), 10) << "icons are made once";
        for (int32_t i = 0; i < 10; ++i)
            EXPECT_EQ(row->get_Icons()->At(i)->get_activeSelf(), i < s.shown) << s.count << " icon " << i;
    }
    // A row that starts low makes only what it shows.
    registry->lives = 5;
    GameObject_o* other = MakeObject("Lives 2", nullptr, false);
    auto* small = Add<IconRow_o>(other);
    small->iconPrefab = prefab;
    other->SetActive(true);
    // Enabling made five icons for five lives. Counts of 2 and 4 both fit within those, so no icon
    // is added or dropped.
    small->SetCount(2);
    small->SetCount(4);
    EXPECT_EQ(small->get_Icons()->Count(), 5);
}

// Getting through Set without an animator is the actual test. The expectation only confirms that
// none was found.
TEST_F(StageWidgetsTest, ACoverWithoutAnimatorDoesNothing)
{
    GameObject_o* go = MakeObject("Cover");
    auto* cover = Add<CoverPanel_o>(go);
    cover->Set(true, false);
    EXPECT_FALSE(Object_o::op_Implicit(cover->animator));
}
} // namespace
} // namespace SpaceShooter::Testing
