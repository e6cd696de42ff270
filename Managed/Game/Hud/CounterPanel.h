// SpaceShooter.CounterPanel: the HUD's counter panel in its least form: the
// number of items it offers and the selected item's value; SetValue stores
// the value and tells the changed callback, when there is one.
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
    METHOD(Public | SpecialName, int32_t, get_Value, ()),
    METHOD(Public, void, SetValue, (int32_t v)));
} // namespace SpaceShooter
