// SpaceShooter.PowerSlotPanel: the HUD panel of one unit's power slots and
// the button that spends the first one.
//
// At start the panel hides itself when the registry has no unit at its
// index (or there is no registry); otherwise its views are hidden and it
// waits for the unit. Once the unit lives it sets up once: the views below
// the unit's slot count are shown and bound to their slots, the others
// hidden, and the slot list's change event refreshes them: each view's
// highlight is set for every view but the selected one, which slides to
// (0, 0) while the others slide to (40, 75).
// UsePower: with the configuration's free-power flag the first slot is
// switched on outright, otherwise only when it is full; both only while the
// unit has hit points.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/StateAction.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/PowerSlotView.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using PowerSlotViewList = vo::List<PowerSlotView_o*>;

VO_MANAGED_CLASS(PowerSlotPanel, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, unitIndex),
    FIELD(Private | NonSerialized, GameUnit_o*, unit),
    FIELD(Public, PowerSlotViewList*, slotViews),
    FIELD(Private | NonSerialized, int32_t, slotCount),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Private | NonSerialized, bool, setUpDone),
    FIELD(Private | NonSerialized, PowerSlotHandler_o*, changeHandler),
    METHOD(Private, void, Start, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, GameUnit_o*, GetUnit, ()),
    METHOD(Public, void, SetUp, ()),
    METHOD(Public, void, Refresh, (PowerSlot_o * front)),
    METHOD(Public, void, UsePower, ()),
    METHOD(Private, void, WaitForUnit, ()),
    METHOD(Public | SpecialName, int32_t, get_SlotCount, ()));
} // namespace SpaceShooter
