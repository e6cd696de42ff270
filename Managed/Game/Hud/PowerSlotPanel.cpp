/*
 * Keeps a row of slot views in step with one unit's slot list. A state machine looks for the unit
 * on each update until both the unit and its list exist; SetUp then binds the views once and the
 * frame step becomes empty. From there a delegate on the list calls Refresh, which marks and moves
 * the views. UsePower stands apart from this and asks the registry for the unit itself.
 */
#include "Managed/Game/Hud/PowerSlotPanel.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Units/UnitRegistry.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr float kPanelSlideTime = 0.5f;
constexpr float kPanelAsideX = 40.0f;
constexpr float kPanelAsideY = 75.0f;

int32_t SlotPanelViewCount(PowerSlotViewList* views)
{
    return views != nullptr ? views->Count() : 0;
}
} // namespace

void PowerSlotPanel_o::Start()
{
    Begin();
}

void PowerSlotPanel_o::Begin()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    // The index has to lie below the count: with one unit registered, index 0 goes on and index 1
    // hides the panel.
    if (registry == nullptr || unitIndex >= registry->get_Count())
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // The views stay hidden until SetUp knows how many slots the unit has.
    for (int32_t i = 0; i < SlotPanelViewCount(slotViews); ++i)
    {
        PowerSlotView_o* view = slotViews->At(i);
        if (Object_o::op_Implicit(view))
            view->get_gameObject()->SetActive(false);
    }
    // Wait: nothing on entry, the unit looked for every frame.
    machine.SetState(nullptr, Action(this, "WaitForUnit"));
}

void PowerSlotPanel_o::Update()
{
    machine.Update();
}

GameUnit_o* PowerSlotPanel_o::GetUnit()
{
    // The cached unit is reused while it passes the object test; otherwise the registry is asked
    // again, so the result can be null.
    if (Object_o::op_Implicit(unit))
        return unit;
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    unit = registry != nullptr ? registry->GetAt(unitIndex) : nullptr;
    return unit;
}

void PowerSlotPanel_o::WaitForUnit()
{
    if (!Object_o::op_Implicit(unit))
        GetUnit();
    if (!Object_o::op_Implicit(unit))
        return;
    SetUp();
    // A unit without its slot list yet: keep waiting for it.
    if (!setUpDone)
        return;
    // Run: the panel lives on the slot list's change event from here.
    machine.SetState(nullptr, nullptr);
}

void PowerSlotPanel_o::SetUp()
{
    // SetUp is public and can be called again; without this test a second call would add the
    // handler to the event twice.
    if (setUpDone)
        return;
    GameUnit_o* owner = GetUnit();
    PowerSlotList_o* list = Object_o::op_Implicit(owner) ? owner->specialGauge : nullptr;
    if (list == nullptr)
        return;
    // Set only once the list is found, so a call that came too early can be repeated on the next
    // frame.
    setUpDone = true;
    changeHandler = PowerSlotHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "Refresh", 1));
    // Combining keeps the handlers that others have already put on the event; a plain assignment
    // would drop them.
    list->frontChanged = PowerSlotHandler_o::Combine(list->frontChanged, changeHandler);
    slotCount = list->Count();
    const int32_t selected = list->get_Offset();
    for (int32_t i = 0; i < SlotPanelViewCount(slotViews); ++i)
    {
        PowerSlotView_o* view = slotViews->At(i);
        if (!Object_o::op_Implicit(view))
            continue;
        // With one slot and two views, view 0 is shown and view 1 hidden.
        view->get_gameObject()->SetActive(i < slotCount);
        view->Bind(list->GetGauge(i));
        view->SetHighlight(i != selected);
    }
}

// The slot handed over by the event isn't used. The selected index is read from the list, because
// a change of selection moves both the old view and the new one.
void PowerSlotPanel_o::Refresh(PowerSlot_o*)
{
    GameUnit_o* owner = GetUnit();
    PowerSlotList_o* list = Object_o::op_Implicit(owner) ? owner->specialGauge : nullptr;
    if (list == nullptr)
        return;
    const int32_t selected = list->get_Offset();
    for (int32_t i = 0; i < SlotPanelViewCount(slotViews); ++i)
    {
        PowerSlotView_o* view = slotViews->At(i);
        if (!Object_o::op_Implicit(view))
            continue;
        view->SetHighlight(i != selected);
        if (i == selected)
            view->MoveTo(kPanelSlideTime, 0.0f, 0.0f);
        else
            view->MoveTo(kPanelSlideTime, kPanelAsideX, kPanelAsideY);
    }
}

void PowerSlotPanel_o::UsePower()
{
    UnitRegistry_o* registry = UnitRegistry_o::get_Current();
    GameUnit_o* target = registry != nullptr ? registry->GetAt(unitIndex) : nullptr;
    if (!Object_o::op_Implicit(target))
        return;
    GameConfig_o* config = GameConfig_o::get_Instance();
    // A missing configuration counts as free power switched off.
    if (config != nullptr && config->freePower)
        target->GrantSpecial();
    else
        target->TriggerSpecial();
}

int32_t PowerSlotPanel_o::get_SlotCount()
{
    return slotCount;
}
} // namespace SpaceShooter
