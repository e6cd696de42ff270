// SpaceShooter.IUnitBoost: a player unit's boost, as its boost component
// offers it. Slots: whether it is on, switching it on or off, its charges,
// adding charges.
//
//     vo::CallInterface<bool()>(boost, IUnitBoost_o::vo_Class(), 0);
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_INTERFACE(IUnitBoost, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | SpecialName, bool, get_IsActive, ()),
    METHOD(Public, void, SetActive, (bool on)),
    METHOD(Public | SpecialName, int32_t, get_Charges, ()),
    METHOD(Public, void, AddCharges, (int32_t count)));
} // namespace SpaceShooter
