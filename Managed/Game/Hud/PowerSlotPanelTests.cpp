// The power slot panel and its views on a stepped clock: the icon flash and
// the bar's fill after a charge step, the full sound and the ready mark, the
// slide, and the panel's set-up against the registry.
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Hud/PowerSlotPanel.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Singleton.h"
#include "Managed/Game/Testing/GameTestFixture.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/Testing/VoTestText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace SpaceShooter;
using DorodEngine::GameObject_o;

// Gives the director a unit registry and a HUD and switches logging on, because the tests count
// sounds in the console text.
class PowerSlotPanelTest : public gametest::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        m_Config = DorodEngine::ScriptableObject_CreateInstanceOf<GameConfig_o>();
        m_Config->logEnabled = true;
        GameConfig_o::vo_GetStatics()->s_Instance = m_Config;
        m_Director = Add<GameDirector_o>(MakeObject("Director"));
        m_Director->unitRegistry = Add<UnitRegistry_o>(MakeObject("Units"));
        m_Director->set_Hud(Add<HudController_o>(MakeObject("HUD"))); // the log's console
    }
    void TearDown() override
    {
        Singleton<GameDirector_o>::ResetForTests();
        GameConfig_o::vo_GetStatics()->s_Instance = nullptr;
        GameTest::TearDown();
    }
    // A panel finds this unit when its unitIndex equals the index given here.
    GameUnit_o* AddUnit(int32_t index)
    {
        auto* unit = Add<GameUnit_o>(MakeObject("Unit"));
        m_Director->unitRegistry->SetAt(index, unit);
        return unit;
    }
    // A view with its bar and ready mark; the bar's curve left out (linear).
    PowerSlotView_o* MakeView(GameObject_o* parent)
    {
        GameObject_o* go = MakeObject("Slot", parent);
        // The view's Awake looks this rectangle up once, so it has to be on the object before the
        // view is added.
        Add<DorodEngine::RectTransform_o>(go);
        // No icon image is assigned. The view still creates the icon's flasher, with a null
        // material, so the tests can ask whether it is flashing.
        auto* view = Add<PowerSlotView_o>(go);
        GameObject_o* bar = MakeObject("Bar", go);
        view->barRect = Add<DorodEngine::RectTransform_o>(bar);
        view->barImage = Add<DorodEngine::UI::Image_o>(bar);
        view->readyImage = Add<DorodEngine::UI::Image_o>(MakeObject("Ready", go));
        return view;
    }
    static int SoundsPlayed()
    {
        // The console isn't cleared here, so the result is a running total; a later check that
        // still gives 1 proves that no second sound was played.
        const std::string text = votesting::Utf8(GameLog_o::GetConsoleText());
        int n = 0;
        for (size_t at = text.find("preset sound 1"); at != std::string::npos; at = text.find("preset sound 1", at + 1))
            ++n;
        return n;
    }
    GameConfig_o* m_Config = nullptr;
    GameDirector_o* m_Director = nullptr;
};

TEST_F(PowerSlotPanelTest, AChargeStepFlashesTheIconAndFillsTheBarAtAHundredPointsASecond)
{
    PowerSlotView_o* view = MakeView(nullptr);
    // Lets the view's Start run, which creates the flashers and starts the tick that the checks
    // below depend on.
    Frame(0.05f);
    PowerSlot_o* slot = vo::New<PowerSlot_o>();
    // The slot is full at 20 points, so 8 of them make 40 %.
    slot->set_Charge(8); // 40 %
    view->Bind(slot);
    // Without a curve the height follows the value directly: 0.4 * 104 = 41.6, plus the base of
    // 36, gives 77.6.
    EXPECT_FLOAT_EQ(view->barRect->get_sizeDelta().y, 0.4f * 104.0f + 36.0f);

    slot->Add(4); // 60 %
    EXPECT_FLOAT_EQ(view->get_TargetValue(), 60.0f);
    EXPECT_FLOAT_EQ(view->get_ShownValue(), 40.0f) << "the bar moves in the tick";
    EXPECT_TRUE(view->get_IsFlashing());
    // A tenth of a second at 100 points a second adds 10, so two such frames take the bar from 40
    // over 50 to 60. They also use up the 0.2 s of flash.
    Frame(0.1f);
    EXPECT_FLOAT_EQ(view->get_ShownValue(), 50.0f);
    EXPECT_TRUE(view->get_IsFlashing());
    Frame(0.1f);
    EXPECT_FLOAT_EQ(view->get_ShownValue(), 60.0f);
    EXPECT_FALSE(view->get_IsFlashing()) << "0.2 s of flash";
    EXPECT_EQ(SoundsPlayed(), 0);
}

TEST_F(PowerSlotPanelTest, AFullSlotPlaysItsSoundOnceAndShowsTheReadyMarkUntilThePowerIsOn)
{
    PowerSlotView_o* view = MakeView(nullptr);
    Frame(0.05f);
    PowerSlot_o* slot = vo::New<PowerSlot_o>();
    slot->set_Charge(16);
    view->Bind(slot);
    slot->Add(4); // 20: full
    // Ten frames make half a second, enough for 50 points, while the way from 80 to 100 needs only
    // 20. The frames left over show that the sound isn't repeated at the top.
    Frames(10, 0.05f);
    EXPECT_FLOAT_EQ(view->get_ShownValue(), 100.0f);
    EXPECT_EQ(SoundsPlayed(), 1);
    EXPECT_FALSE(view->barImage->get_enabled());
    EXPECT_TRUE(view->readyImage->get_enabled());
    // At 100 % the bar has its whole span: 104 + 36 = 140.
    EXPECT_FLOAT_EQ(view->barRect->get_sizeDelta().y, 140.0f);

    slot->ClearCharge();
    slot->SetActive(true); // the power on: blinking at full time
    EXPECT_TRUE(view->get_IsBlinking());
    Frame(0.1f);
    slot->Update(); // the time drains: the bar back in place of the mark
    EXPECT_LT(view->get_ShownValue(), 100.0f);
    EXPECT_TRUE(view->barImage->get_enabled());
    EXPECT_FALSE(view->readyImage->get_enabled());
    // The sound needs a shown value below the new one, so switching the power on with the bar at
    // 100 stays silent.
    EXPECT_EQ(SoundsPlayed(), 1) << "already at 100";
    slot->SetActive(false);
    EXPECT_FALSE(view->get_IsBlinking());
}

TEST_F(PowerSlotPanelTest, AViewAHundredUnitsAwaySlidesThereInAFifthOfASecond)
{
    PowerSlotView_o* view = MakeView(nullptr);
    auto* rect = DorodEngine::GameObject_GetComponentOf<DorodEngine::RectTransform_o>(view->get_gameObject());
    Frame(0.05f);
    rect->set_anchoredPosition(DorodEngine::Vector2_v{0.0f, 0.0f});
    // The way is 100 long, since 60 and 80 are the sides of a right triangle. At 500 units a
    // second a frame of 0.05 s covers 25, so three frames reach 75 and the fourth arrives.
    view->MoveTo(0.5f, 60.0f, 80.0f);
    Frames(3, 0.05f);
    EXPECT_NE(rect->get_anchoredPosition().y, 80.0f);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, 60.0f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, 80.0f);

    view->MoveTo(0.0f, 5.0f, 6.0f); // no duration: there at once
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().x, 5.0f);
}

TEST_F(PowerSlotPanelTest, APanelShowsTheViewsItsUnitHasSlotsForAndHidesWithoutAUnit)
{
    GameUnit_o* unit = AddUnit(0);
    GameObject_o* go = MakeObject("Panel");
    auto* panel = Add<PowerSlotPanel_o>(go);
    panel->slotViews = PowerSlotViewList::New();
    panel->slotViews->Add(MakeView(go));
    panel->slotViews->Add(MakeView(go));
    auto* second = Add<PowerSlotPanel_o>(MakeObject("Panel2"));
    // Set before the first frame, because the panel compares its index with the registry when it
    // starts.
    second->unitIndex = 1;
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_FALSE(second->get_gameObject()->get_activeSelf()) << "no second unit";
    // A new unit brings one slot with it, so the first view is bound and the second has nothing to
    // show.
    EXPECT_EQ(panel->get_SlotCount(), 1);
    EXPECT_TRUE(panel->slotViews->At(0)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->slotViews->At(1)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->slotViews->At(0)->get_Slot(), unit->specialGauge->GetGauge(0));

    panel->UsePower(); // not full: nothing
    EXPECT_FALSE(unit->specialGauge->get_IsFrontActive());
    // UsePower reads the flag on each call, so setting it between two calls is enough to change
    // the outcome.
    m_Config->freePower = true;
    panel->UsePower();
    EXPECT_TRUE(unit->specialGauge->get_IsFrontActive());
}

TEST_F(PowerSlotPanelTest, APanelKeepsWaitingUntilItsUnitHasASlotList)
{
    GameUnit_o* unit = AddUnit(0);
    PowerSlotList_o* list = unit->specialGauge;
    // Taken away before the panel exists, so that the panel finds its unit but no list, and SetUp
    // has to give up without marking itself done.
    unit->specialGauge = nullptr;
    GameObject_o* go = MakeObject("Panel");
    auto* panel = Add<PowerSlotPanel_o>(go);
    panel->slotViews = PowerSlotViewList::New();
    panel->slotViews->Add(MakeView(go));
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(panel->get_SlotCount(), 0);
    EXPECT_FALSE(panel->slotViews->At(0)->get_gameObject()->get_activeSelf());

    // One frame is enough once the list is back, because the waiting step tries SetUp again on
    // each update.
    unit->specialGauge = list;
    Frame(0.05f);
    EXPECT_EQ(panel->get_SlotCount(), 1) << "set up once the list is there";
    EXPECT_TRUE(panel->slotViews->At(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->slotViews->At(0)->get_Slot(), list->GetGauge(0));
}
} // namespace
