// SpaceShooter.UnitBoost: a player unit's boost component. A least form
// until the unit's full form: its switch and its charges, through
// IUnitBoost.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/IUnitBoost.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UnitBoost, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IUnitBoost_o),
    FIELD(Public | NonSerialized, bool, active),
    FIELD(Public | NonSerialized, int32_t, charges),
    METHOD(Public | SpecialName, bool, get_IsActive, ()),
    METHOD(Public, void, SetActive, (bool on)),
    METHOD(Public | SpecialName, int32_t, get_Charges, ()),
    METHOD(Public, void, AddCharges, (int32_t count)));
} // namespace SpaceShooter
