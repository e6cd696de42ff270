// SpaceShooter.CounterPanel: the run's counters the HUD keeps: the number of
// items it offers, a first count (1 at first), two per-player slots (-1 at
// first; -1 is read for an index outside them), a second value (-1 at first)
// and the selected item's value (0 at first). SetValue stores the value and
// tells the changed callback, when there is one.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/UnitRegistry.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(CounterPanel, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, itemCount),
    FIELD(Private | NonSerialized, int32_t, value),
    FIELD(Public | NonSerialized, CountChanged_o*, changed),
    FIELD(Public | NonSerialized, int32_t, firstCount, 1),
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slots, NewCounterSlots()),
    FIELD(Public | NonSerialized, int32_t, secondValue, -1),
    METHOD(Public | SpecialName, int32_t, get_Value, ()),
    METHOD(Public, void, SetValue, (int32_t v)),
    METHOD(Public, int32_t, GetSlot, (int32_t index)),
    CPP(static vo::Array<int32_t>* NewCounterSlots();));
} // namespace SpaceShooter
