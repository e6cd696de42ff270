// SpaceShooter.UnitRegistry: the registry of the player's units, held by the
// game director. A least form: the values a finished level's results read
// (the unit count, the integer list, three further values).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using IntList = vo::List<int32_t>;

VO_MANAGED_CLASS(UnitRegistry, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, count),
    FIELD(Public | NonSerialized, IntList*, entries, IntList::New()),
    FIELD(Public | NonSerialized, int32_t, valueA),
    FIELD(Public | NonSerialized, int32_t, valueB),
    FIELD(Public | NonSerialized, int32_t, valueC),
    // The game director's registry, or null.
    STATIC_METHOD(Public | SpecialName, UnitRegistry_o*, get_Current, ()),
    // The player slots' selection: ResetSlots sets its count to 0 and every
    // slot to -1 (the menu scene's clean-up).
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slots, vo::Array<int32_t>::New(2)),
    FIELD(Public | NonSerialized, int32_t, selectionCount),
    METHOD(Public, void, ResetSlots, ()));
} // namespace SpaceShooter
