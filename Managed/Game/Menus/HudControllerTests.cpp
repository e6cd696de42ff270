// The HUD controller's members the menus call: the notice reset, the overlay
// flag, the menu flags, the replay button and the unlock notices.
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/Game/Gameplay/GameDataService.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/UI/Core/Image.h"

#include <gtest/gtest.h>

namespace
{
using namespace SpaceShooter;
using DorodEngine::Object_o;

class HudControllerTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_Hud = Add<HudController_o>(MakeObject("HUD"));
    }
    void TearDown() override
    {
        // Asked first so that the teardown fetches the service only if one exists; the static
        // reset after it runs in either case, leaving the next test a fresh start.
        if (Singleton<GameDataService_o>::get_Exists())
            Object_o::DestroyImmediate(Singleton<GameDataService_o>::get_Instance()->get_gameObject());
        Singleton<GameDataService_o>::ResetForTests();
        GameTest::TearDown();
    }
    HudController_o* m_Hud = nullptr;
};

TEST_F(HudControllerTest, NoticesResetEverySlotAndThePendingFlag)
{
    m_Hud->noticeSlots = Add<NoticeSlots_o>(MakeObject("Notices"));
    m_Hud->noticeSlots->slots = vo::Array<int32_t>::New(3);
    // Slot 1 holds 4 while the others keep the array's initial 0, so finding -1 in all three shows
    // that used and untouched slots alike are rewritten.
    m_Hud->noticeSlots->slots->At(1) = 4;
    m_Hud->noticeSlots->selection = 2;
    m_Hud->noticePending = true;
    m_Hud->ResetNotices();
    for (uintptr_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_Hud->noticeSlots->slots->At(i), -1);
    EXPECT_EQ(m_Hud->noticeSlots->selection, -1);
    EXPECT_TRUE(m_Hud->noticeSlots->dirty);
    EXPECT_FALSE(m_Hud->noticePending);
}

TEST_F(HudControllerTest, TheOverlayFlagFollowsOnlyAnOverlayThatIsThere)
{
    // With neither a panel nor a fader the call returns without storing the flag, so it stays
    // false although true was asked for.
    m_Hud->ShowOverlay(true);
    EXPECT_FALSE(m_Hud->get_OverlayShown());
    m_Hud->overlay = Add<OverlayPanel_o>(MakeObject("Overlay"));
    m_Hud->ShowOverlay(true);
    EXPECT_TRUE(m_Hud->get_OverlayShown());
    EXPECT_TRUE(m_Hud->overlay->showing);
    m_Hud->ShowOverlay(false);
    EXPECT_FALSE(m_Hud->get_OverlayShown());
    EXPECT_FALSE(m_Hud->overlay->showing);
    // A destroyed overlay counts as none.
    Object_o::DestroyImmediate(m_Hud->overlay->get_gameObject());
    // The field still holds a non-null pointer here. The flag was false after the last hide, so it
    // would turn true if the destroyed panel were taken for a live one.
    m_Hud->ShowOverlay(true);
    EXPECT_FALSE(m_Hud->get_OverlayShown());
}

TEST_F(HudControllerTest, TheOverlayFaderIsShownAtOnceAndFadedOut)
{
    // Created inactive so that the fader does not start before its three images are assigned;
    // SetActive below sets it going.
    DorodEngine::GameObject_o* go = MakeObject("Overlay Fader", nullptr, false);
    auto* blocker = Add<DorodEngine::UI::Image_o>(MakeObject("Blocker", go));
    auto* partA = Add<DorodEngine::UI::Image_o>(MakeObject("Part A", go));
    auto* partB = Add<DorodEngine::UI::Image_o>(MakeObject("Part B", go));
    auto* fader = Add<HudOverlayFader_o>(go);
    fader->blocker = blocker;
    fader->partA = partA;
    fader->partB = partB;
    go->SetActive(true);
    m_Hud->overlayFader = fader;
    Frame(0.1f); // its start hides it
    EXPECT_FALSE(blocker->get_enabled());

    m_Hud->ShowOverlay(true);
    EXPECT_TRUE(m_Hud->get_OverlayShown());
    EXPECT_TRUE(blocker->get_enabled());
    EXPECT_TRUE(partB->get_enabled());
    EXPECT_FLOAT_EQ(blocker->get_color().a, 1.0f);
    EXPECT_TRUE(blocker->get_raycastTarget());

    m_Hud->ShowOverlay(false);
    EXPECT_FALSE(m_Hud->get_OverlayShown());
    Frames(5, 0.1f); // 0.4 s into the fade (its first frame is its entry)
    EXPECT_TRUE(blocker->get_enabled());
    // The blocker gives up raycasts early in the fade, while it is still drawn, so input is no
    // longer held back by a half-faded overlay.
    EXPECT_FALSE(blocker->get_raycastTarget());
    EXPECT_LT(blocker->get_color().a, 1.0f);
    // At 0.4 s the blocker's alpha has already dropped but part A is still opaque: the images do
    // not fade in step.
    EXPECT_FLOAT_EQ(partA->get_color().a, 1.0f);
    // Another 2.0 s carries the fade past its end, where the images are disabled and not merely
    // left transparent.
    Frames(20, 0.1f);
    EXPECT_FALSE(blocker->get_enabled());
    EXPECT_FALSE(partA->get_enabled());
    EXPECT_FALSE(partB->get_enabled());
}

TEST_F(HudControllerTest, MenuFlagsAndTheReplayButtonNeedTheirTargets)
{
    // These two calls run with no animator and no replay button set; the test passes them only if
    // both do nothing.
    m_Hud->SetMenuFlags(true, false);
    m_Hud->PlaceReplayButton(true);
    m_Hud->menuAnimator = Add<MenuAnimator_o>(MakeObject("Menu"));
    // The two values differ on purpose: SetMenuFlags writes the second flag before the first, and
    // equal values would not reveal a swap.
    m_Hud->SetMenuFlags(true, false);
    EXPECT_TRUE(m_Hud->menuAnimator->firstFlag);
    EXPECT_FALSE(m_Hud->menuAnimator->secondFlag);
    DorodEngine::GameObject_o* button = MakeObject("Replay");
    auto* rect = Add<DorodEngine::RectTransform_o>(button);
    ASSERT_NE(rect, nullptr);
    // The component sits on a holder object, while the position checked below belongs to the
    // separate button object it points to.
    m_Hud->replayButton = Add<ReplayButton_o>(MakeObject("Replay holder"));
    m_Hud->replayButton->button = button;
    m_Hud->PlaceReplayButton(true);
    EXPECT_EQ(rect->get_anchoredPosition().y, -90.0f);
    m_Hud->PlaceReplayButton(false);
    EXPECT_EQ(rect->get_anchoredPosition().x, -10.0f);
    EXPECT_EQ(rect->get_anchoredPosition().y, -10.0f);
}

// Items 1 and 3 flagged new: the first call shows item 1, the next item 3,
// each then flagged shown; with none new nothing is shown or requested.
TEST_F(HudControllerTest, UnlocksAreShownOneACallInItemOrder)
{
    // The panel starts inactive, so the active check further down proves that showing an item also
    // switches the panel on.
    m_Hud->unlockPanel = Add<UnlockPanel_o>(MakeObject("Unlock", nullptr, false));
    GameDataService_o* data = Singleton<GameDataService_o>::get_Instance();
    m_Hud->ShowNextUnlock();
    EXPECT_FALSE(data->get_BundleRequested());
    EXPECT_EQ(m_Hud->unlockPanel->shownItem, 0);
    // Flags go from 1 (new) to 2 (shown). The first call finds item 1, sets its flag to 2 and
    // stops, leaving item 3 at 1; the second call passes over item 1, now 2, and item 2, never
    // flagged, and reaches item 3.
    data->record->unlockFlag1 = 1;
    data->record->unlockFlag3 = 1;
    m_Hud->ShowNextUnlock();
    EXPECT_EQ(m_Hud->unlockPanel->shownItem, 1);
    EXPECT_TRUE(m_Hud->unlockPanel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(data->record->unlockFlag1, 2);
    EXPECT_EQ(data->record->unlockFlag3, 1);
    EXPECT_TRUE(data->get_BundleRequested());
    m_Hud->ShowNextUnlock();
    EXPECT_EQ(m_Hud->unlockPanel->shownItem, 3);
    EXPECT_EQ(data->record->unlockFlag3, 2);
}
} // namespace
