// A picker's list on a stepped clock: the focus effect settling at rest
// and while moving (scale and shadow by distance from the centre), the
// cursor following the centred entry, shrinking without one and sized by
// an offset, scrolling and flicking speeds, browsing and withdrawing with
// their sounds, and the two-sprite icon.
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Texture2D.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Menus/ChoicePicker.h"
#include "Managed/Game/Menus/PickerCursor.h"
#include "Managed/Game/Menus/PickerFocusEffect.h"
#include "Managed/Game/Menus/StateImage.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/RootPrefabs.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"
#include "Runtime/Misc/TimeManager.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/Effects/Shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;
using DorodEngine::RectTransform_o;
using DorodEngine::Vector2_v;
using DorodEngine::Vector3_v;

// The game log's sound lines since the last call, "|"-separated.
std::string Sounds()
{
    std::string out;
    const std::string all = votesting::Utf8(SpaceShooter::GameLog_o::GetConsoleText());
    SpaceShooter::GameLog_o::ClearConsole();
    for (size_t at = all.find("preset sound "); at != std::string::npos; at = all.find("preset sound ", at + 1))
        out += "|" + all.substr(at, 14);
    for (size_t at = all.find("sound event:/ui/browse"); at != std::string::npos;
         at = all.find("sound event:/ui/browse", at + 1))
        out += "|loop";
    return out;
}

class ChoicePickerTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        gametest::GameTest::SetUp();
        GameConfig_o* config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = config;
        hud = Add<HudController_o>(MakeObject("HUD"));
        director = Add<GameDirector_o>(MakeObject("Director"));
        director->set_Hud(hud);
        // Ships 0 and 1 open, ship 2 behind the play record's third flag.
        refs = Add<RootPrefabs_o>(MakeObject("Refs"));
        refs->choiceEntries = ChoiceEntryArray::New(3);
        for (int i = 0; i < 3; ++i)
        {
            auto* entry = vo::New<ChoiceEntry_o>();
            entry->nameTextId = 0;
            entry->unlockFlag = i == 2 ? 3 : 0;
            refs->choiceEntries->At(static_cast<uintptr_t>(i)) = entry;
        }
        director->prefabRefs = refs;
        auto* audio = Add<GameAudio_o>(MakeObject("Audio"));
        audio->settings = Add<GameAudioSettings_o>(MakeObject("Audio Settings"));
        audio->settings->presetSound7 = vo::StringNew("event:/ui/browse");
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        gametest::GameTest::TearDown();
    }
    // A picker over entries at the given x positions of its content, each
    // entry with an icon child carrying a shadow; the picker's object and
    // everything under it wake together once wired.
    void MakePicker(std::initializer_list<float> xs, bool withCursor = true)
    {
        GameObject_o* root = MakeObject("Picker", nullptr, false);
        Add<RectTransform_o>(root);
        picker = Add<ChoicePicker_o>(root);
        GameObject_o* viewport = MakeObject("Viewport", root);
        Add<RectTransform_o>(viewport);
        scroller = Add<SnapScroller_o>(viewport);
        GameObject_o* contentGo = MakeObject("Content", viewport);
        content = Add<RectTransform_o>(contentGo);
        const auto count = static_cast<intptr_t>(xs.size());
        scroller->snapTargets = vo::Array<RectTransform_o*>::New(count);
        picker->items = vo::Array<ChoiceItem_o*>::New(count);
        int i = 0;
        for (float x : xs)
        {
            GameObject_o* itemGo = MakeObject("Item", contentGo);
            auto* rect = Add<RectTransform_o>(itemGo);
            rect->set_anchoredPosition(Vector2_v{x, 0.0f});
            auto* item = Add<ChoiceItem_o>(itemGo);
            item->index = i;
            GameObject_o* iconGo = MakeObject("Icon", itemGo);
            icons.push_back(Add<RectTransform_o>(iconGo));
            Add<DorodEngine::UI::Image_o>(iconGo);
            shadows.push_back(Add<DorodEngine::UI::Shadow_o>(iconGo));
            scroller->snapTargets->At(static_cast<uintptr_t>(i)) = rect;
            picker->items->At(static_cast<uintptr_t>(i)) = item;
            ++i;
        }
        scroller->content = content;
        picker->scroller = scroller;
        picker->content = content;
        if (withCursor)
        {
            GameObject_o* cursorGo = MakeObject("Cursor", root);
            cursorRect = Add<RectTransform_o>(cursorGo);
            cursor = Add<PickerCursor_o>(cursorGo);
            picker->cursor = cursor;
        }
        root->SetActive(true);
        Frame(0.02f);
    }
    float IconScale(size_t i) { return icons[i]->get_localScale().x; }

    HudController_o* hud = nullptr;
    GameDirector_o* director = nullptr;
    RootPrefabs_o* refs = nullptr;
    ChoicePicker_o* picker = nullptr;
    SnapScroller_o* scroller = nullptr;
    RectTransform_o* content = nullptr;
    PickerCursor_o* cursor = nullptr;
    RectTransform_o* cursorRect = nullptr;
    std::vector<RectTransform_o*> icons;
    std::vector<DorodEngine::UI::Shadow_o*> shadows;
};

TEST_F(ChoicePickerTest, AtRestTheFocusSettlesByDistanceFromTheCentre)
{
    MakePicker({0.0f, 45.0f, 90.0f, 200.0f});
    PickerFocusEffect_o* focus = picker->get_FocusEffect();
    ASSERT_NE(focus, nullptr);
    for (int frame = 0; frame < 200; ++frame)
    {
        Frame(0.02f);
        focus->Refresh(Vector2_v{0.0f, 0.0f});
    }
    // Worked from the rest targets 1.2 and 20 with f = d / 90.
    const struct
    {
        size_t entry;
        float scale, shadow;
    } rows[] = {{0, 1.2f, 20.0f}, {1, 1.0f, 14.0f}, {2, 0.8f, 8.0f}};
    for (const auto& row : rows)
    {
        EXPECT_NEAR(IconScale(row.entry), row.scale, 1e-4f) << row.entry;
        const Vector2_v d = shadows[row.entry]->get_effectDistance();
        EXPECT_NEAR(d.x, row.shadow, 1e-3f) << row.entry;
        EXPECT_NEAR(d.y, -row.shadow, 1e-3f) << row.entry;
    }
    // Beyond 90 units the lerp is clamped: no smaller than 0.8.
    EXPECT_NEAR(IconScale(3), 0.8f, 1e-4f);
}

TEST_F(ChoicePickerTest, WhileMovingTheCentreFlattensAtOnce)
{
    MakePicker({0.0f, 45.0f});
    PickerFocusEffect_o* focus = picker->get_FocusEffect();
    for (int frame = 0; frame < 100; ++frame)
    {
        Frame(0.02f);
        focus->Refresh(Vector2_v{0.0f, 0.0f});
    }
    scroller->set_Velocity(Vector2_v{0.0f, 6.0f}); // a speed above 5 is moving
    EXPECT_TRUE(focus->IsMoving());
    focus->Refresh(Vector2_v{0.0f, 0.0f}); // dt 0.02 x 100: the whole way
    EXPECT_FLOAT_EQ(focus->get_CentreScale(), 1.05f);
    EXPECT_FLOAT_EQ(focus->get_CentreShadow(), 15.0f);
    EXPECT_NEAR(IconScale(0), 1.05f, 1e-5f);
}

TEST_F(ChoicePickerTest, ScrollingAndFlickingSpeeds)
{
    MakePicker({0.0f, 100.0f});
    const struct
    {
        float speed;
        bool scrolling, flicking;
    } rows[] = {{5.0f, false, false}, {5.5f, true, false}, {10.0f, true, false}, {10.5f, true, true}};
    for (const auto& row : rows)
    {
        scroller->set_Velocity(Vector2_v{row.speed * 0.6f, row.speed * 0.8f});
        EXPECT_EQ(picker->IsScrolling(), row.scrolling) << row.speed;
        EXPECT_EQ(picker->IsFlicking(), row.flicking) << row.speed;
    }
    scroller->set_Velocity(Vector2_v{0.0f, 0.0f});
    scroller->set_Dragging(true);
    EXPECT_TRUE(picker->IsScrolling());
    EXPECT_FALSE(picker->IsFlicking());
}

TEST_F(ChoicePickerTest, TheCursorEasesTowardsTheCentredEntry)
{
    MakePicker({0.0f, 100.0f});
    scroller->set_TargetIndex(1);
    for (int frame = 0; frame < 300; ++frame)
        Frame(0.02f);
    ASSERT_EQ(picker->get_CurrentIndex(), 1);
    const Vector2_v target = picker->GetItemOffset(1);
    // The content sits at -100: entry 1 is at the centre.
    EXPECT_NEAR(target.x, 0.0f, 1e-3f);
    EXPECT_NEAR(cursorRect->get_anchoredPosition().x, 0.0f, 1e-2f);

    cursorRect->set_anchoredPosition(Vector2_v{50.0f, 0.0f});
    cursor->MoveTo(0.0f, 0.0f); // frame time 0.02 x 10: a fifth of the way
    EXPECT_NEAR(cursorRect->get_anchoredPosition().x, 40.0f, 1e-4f);
}

TEST_F(ChoicePickerTest, ACursorWithoutACurrentEntryShrinksToNothing)
{
    MakePicker({});
    EXPECT_EQ(picker->get_CurrentIndex(), -1);
    Frame(0.02f);
    EXPECT_EQ(cursorRect->get_localScale().x, 0.0f);
    EXPECT_EQ(cursorRect->get_localScale().z, 0.0f);
}

TEST_F(ChoicePickerTest, TheCursorScalesByTheOffsetAndShrinksWhileFlicked)
{
    MakePicker({0.0f, 100.0f});
    // 1 - (sin((t - 1) pi/2) + 1) = cos(t pi/2) for t = |v| / 80.
    const struct
    {
        Vector2_v offset;
        float scale;
    } rows[] = {{{0.0f, 0.0f}, 1.0f},
                {{24.0f, 32.0f}, 0.70710678f},
                {{80.0f, 0.0f}, 0.0f},
                {{0.0f, -300.0f}, 0.0f}};
    for (const auto& row : rows)
    {
        cursor->ScaleFor(row.offset);
        EXPECT_NEAR(cursorRect->get_localScale().y, row.scale, 1e-5f) << row.offset.x << " " << row.offset.y;
    }
    cursor->ScaleFor(Vector2_v{0.0f, 0.0f});
    scroller->set_Velocity(Vector2_v{20.0f, 0.0f});
    cursor->ScaleFor(Vector2_v{0.0f, 0.0f}); // flicked: a fifth of the way to 0
    EXPECT_NEAR(cursorRect->get_localScale().x, 0.8f, 1e-5f);
}

TEST_F(ChoicePickerTest, MovingAwayFromAPickWithdrawsItWithTheWithdrawSound)
{
    MakePicker({0.0f, 100.0f});
    Frames(30, 0.02f);
    Sounds();
    picker->chosen = true;
    picker->OnIndexChanged(1);
    EXPECT_FALSE(picker->chosen);
    Frames(10, 0.05f);
    EXPECT_EQ(Sounds(), "|preset sound 3") << "no browse tick, no loop";
}

// Each browse step ticks and puts the loop off: the loop starts 0.3 s after
// the last of two steps 0.2 s apart, not after the first. The delayed call
// counts from the earlier of the frame and fixed clocks, so the fixed clock
// is kept level with the frame's here, as the player's fixed steps keep it.
TEST_F(ChoicePickerTest, TheLoopRestartsThreeTenthsAfterTheLastBrowseStep)
{
    MakePicker({0.0f, 100.0f});
    const auto step = [this](int frames) {
        for (int i = 0; i < frames; ++i)
        {
            Frame(0.02f);
            Time().SetFixedTime(Time().GetFrameTime());
        }
    };
    step(30);
    Sounds();
    picker->OnIndexChanged(1);
    step(10);
    EXPECT_EQ(Sounds(), "|preset sound 6");
    picker->OnIndexChanged(0);
    step(14); // 0.48 s after the first step, 0.28 s after the second
    EXPECT_EQ(Sounds(), "|preset sound 6") << "no loop yet";
    step(2);
    EXPECT_EQ(Sounds(), "|loop");
    step(20);
    EXPECT_EQ(Sounds(), "") << "one start";
}

TEST_F(ChoicePickerTest, AClickOnAnEntryAwayFromTheCentreOnlyScrollsToIt)
{
    MakePicker({0.0f, 100.0f, 200.0f});
    Frames(30, 0.02f);
    Sounds();
    picker->OnItemClicked(2);
    EXPECT_TRUE(scroller->get_HasTarget());
    EXPECT_FALSE(picker->chosen);
    EXPECT_EQ(Sounds(), "");
    Frames(300, 0.02f);
    EXPECT_EQ(picker->get_CurrentIndex(), 2);
    Sounds();
    picker->OnItemClicked(2); // centred, not this player's pick: no withdrawal
    EXPECT_EQ(Sounds().find("preset sound 3"), std::string::npos);

    // The player's pick, clicked again while centred, is withdrawn.
    SelectionModel_o* selection = hud->get_SelectionModel();
    ASSERT_NE(selection, nullptr);
    selection->SetPlayerCount(2);
    selection->SetChoice(0, 2);
    picker->chosen = true;
    ASSERT_TRUE(picker->IsChosen(2));
    picker->OnItemClicked(2);
    EXPECT_FALSE(picker->chosen);
    EXPECT_EQ(selection->GetChoice(0), -1);
    EXPECT_EQ(Sounds(), "|preset sound 3");
}

TEST_F(ChoicePickerTest, AStateImageShowsOnlyItsTwoSprites)
{
    GameObject_o* go = MakeObject("Icon", nullptr, false);
    auto* image = Add<DorodEngine::UI::Image_o>(go);
    auto* icon = Add<StateImage_o>(go);
    auto* texture = vo::New<DorodEngine::Texture2D_o>(2, 1);
    icon->sprite0 = DorodEngine::Sprite_o::Create(texture, DorodEngine::Rect_v{0.0f, 0.0f, 1.0f, 1.0f},
                                                  Vector2_v{0.5f, 0.5f});
    icon->sprite1 = DorodEngine::Sprite_o::Create(texture, DorodEngine::Rect_v{1.0f, 0.0f, 1.0f, 1.0f},
                                                  Vector2_v{0.5f, 0.5f});
    icon->image = image;
    icon->state = 1;
    go->SetActive(true);
    Frame(0.02f); // Start applies the stored state
    EXPECT_EQ(image->get_sprite(), icon->sprite1);
    icon->SetState(0);
    EXPECT_EQ(image->get_sprite(), icon->sprite0);
    icon->SetState(2);
    EXPECT_EQ(icon->state, 2);
    EXPECT_EQ(image->get_sprite(), icon->sprite0);
}
TEST_F(ChoicePickerTest, ASecondClickPicksTheCentredEntryAndALockedOneShowsItsNotice)
{
    MakePicker({0.0f, 100.0f, 200.0f});
    Frames(30, 0.02f);
    SelectionModel_o* selection = hud->get_SelectionModel();
    selection->SetPlayerCount(2);
    picker->OnItemClicked(1); // away from the centre: scrolls only
    Frames(300, 0.02f);
    ASSERT_EQ(picker->get_CurrentIndex(), 1);
    Sounds();
    picker->OnItemClicked(1);
    EXPECT_TRUE(picker->chosen);
    EXPECT_EQ(selection->GetChoice(0), 1);
    EXPECT_EQ(Sounds(), "|preset sound 4");

    // Ship 2 is locked: the pick stays withdrawn and the HUD shows a notice.
    picker->ClearChoice();
    hud->latestNotice = nullptr;
    picker->OnItemClicked(2);
    Frames(300, 0.02f);
    ASSERT_EQ(picker->get_CurrentIndex(), 2);
    Sounds();
    picker->OnItemClicked(2);
    EXPECT_FALSE(picker->chosen);
    EXPECT_EQ(selection->GetChoice(0), -1);
    EXPECT_EQ(Sounds(), "|preset sound 4");
    ASSERT_NE(hud->latestNotice, nullptr);
    EXPECT_EQ(votesting::Utf8(hud->latestNotice), "This ship is locked");
}

TEST_F(ChoicePickerTest, TheDirectorUnlocksEntriesByTheirTableAndFlag)
{
    // Without saved data the flagged entry stays locked; outside the table
    // nothing is open; unlockAll opens everything.
    const struct
    {
        int32_t index;
        bool open, openWithAll;
    } rows[] = {{-1, false, true}, {0, true, true}, {1, true, true}, {2, false, true}, {3, false, true}};
    for (const auto& row : rows)
    {
        director->unlockAll = false;
        EXPECT_EQ(director->IsChoiceUnlocked(row.index), row.open) << row.index;
        director->unlockAll = true;
        EXPECT_EQ(director->IsChoiceUnlocked(row.index), row.openWithAll) << row.index;
    }
    director->unlockAll = false;
}

TEST_F(ChoicePickerTest, ClearingAPickGreysTheLockedEntries)
{
    MakePicker({0.0f, 100.0f, 200.0f});
    std::vector<DorodEngine::UI::Text_o*> labels;
    for (uintptr_t i = 0; i < 3; ++i)
    {
        ChoiceItem_o* item = picker->items->At(i);
        GameObject_o* labelGo = MakeObject("Label", item->get_gameObject());
        Add<RectTransform_o>(labelGo);
        auto* label = Add<DorodEngine::UI::Text_o>(labelGo);
        label->set_text(vo::StringNew("Ship"));
        label->set_color(DorodEngine::Color_v{0.2f, 0.4f, 0.6f, 1.0f});
        item->label = label;
        item->iconRoot = icons[i];
        labels.push_back(label);
    }
    picker->ClearChoice();
    auto* lockedIcon = DorodEngine::GameObject_GetComponentOf<DorodEngine::UI::Image_o>(icons[2]->get_gameObject());
    auto* openIcon = DorodEngine::GameObject_GetComponentOf<DorodEngine::UI::Image_o>(icons[0]->get_gameObject());
    EXPECT_FLOAT_EQ(lockedIcon->get_color().r, 0.5f);
    EXPECT_FLOAT_EQ(labels[2]->get_color().g, 0.5f);
    EXPECT_EQ(votesting::Utf8(labels[2]->get_text()), "LOCKED");
    EXPECT_FLOAT_EQ(openIcon->get_color().r, 1.0f);
    EXPECT_EQ(votesting::Utf8(labels[0]->get_text()), "Ship");
    // The labels came after the entries woke: an open entry keeps its
    // label's own colour, and a locked one gets it back once unlocked.
    EXPECT_FLOAT_EQ(labels[0]->get_color().b, 0.6f);
    EXPECT_FLOAT_EQ(labels[0]->get_color().a, 1.0f);
    director->unlockAll = true;
    picker->ClearChoice();
    director->unlockAll = false;
    EXPECT_FLOAT_EQ(labels[2]->get_color().g, 0.4f);
    EXPECT_FLOAT_EQ(labels[2]->get_color().a, 1.0f);
}
} // namespace
