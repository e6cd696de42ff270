// SpaceShooter.UnitRegistry: the registry of the player's units, held by the
// game director. A least form: the values a finished level's results read
// (the unit count, the integer list, three further values), the two unit
// slots and the selections over them, the shared lives and continues, and
// the game over.
//
// - GetAt(i): the unit in slot i; null for i outside the slots or a
//   destroyed unit. SetAt(i, unit) fills a slot (player index i) and counts
//   the filled slots; a slot outside 0..1 logs an error and changes nothing.
// - FindFirst: the first live unit visiting the slots from slot (r mod 2),
//   r drawn in [0, 99). FindNearest(x, y, z, limit): the live unit whose
//   transform is nearest the point and strictly closer than limit
//   hundredths of a unit.
// - get_CanContinue: continues used below the continues allowed.
// - OnUnitDied: with units alive or lives left, a camera shake of 0.1;
//   otherwise, once (game-over time 0 or less), the director's defeat time
//   factor 0.1, the unscaled time recorded as the game-over time and the
//   game-over event raised. ResumeTime undoes both.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameOverCallback.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using IntList = vo::List<int32_t>;
using GameUnitArray = vo::Array<GameUnit_o*>;

VO_MANAGED_CLASS(UnitRegistry, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, int32_t, count),
    FIELD(Public | NonSerialized, IntList*, entries, IntList::New()),
    FIELD(Public | NonSerialized, int32_t, valueA),
    FIELD(Public | NonSerialized, int32_t, valueB),
    FIELD(Public | NonSerialized, int32_t, valueC),
    FIELD(Public, int32_t, maxContinues),
    FIELD(Public | NonSerialized, int32_t, continuesUsed),
    FIELD(Public, int32_t, lives),
    FIELD(Public | NonSerialized, GameUnitArray*, units, GameUnitArray::New(2)),
    FIELD(Public | NonSerialized, float, gameOverTime),
    FIELD(Public | NonSerialized, GameOverCallback_o*, onGameOver),
    // The game director's registry, or null.
    STATIC_METHOD(Public | SpecialName, UnitRegistry_o*, get_Current, ()),
    METHOD(Public, GameUnit_o*, GetAt, (int32_t index)),
    METHOD(Public, void, SetAt, (int32_t index, GameUnit_o* unit)),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public, int32_t, CountAlive, ()),
    METHOD(Public, GameUnit_o*, FindFirst, ()),
    METHOD(Public, GameUnit_o*, FindNearest, (float x, float y, float z, float limit)),
    METHOD(Public | SpecialName, bool, get_CanContinue, ()),
    METHOD(Public, void, OnUnitDied, ()),
    METHOD(Public, void, ResumeTime, ()),
    // The player slots' selection: ResetSlots sets its count to 0 and every
    // slot to -1 (the menu scene's clean-up).
    FIELD(Public | NonSerialized, vo::Array<int32_t>*, slots, vo::Array<int32_t>::New(2)),
    FIELD(Public | NonSerialized, int32_t, selectionCount),
    METHOD(Public, void, ResetSlots, ()),
    // The shared lives' maximum: IsLivesFull at or above it; AddLife adds one
    // below it (the lives display belongs to the registry's full form).
    FIELD(Public, int32_t, maxLives, 5),
    METHOD(Public, bool, IsLivesFull, ()),
    METHOD(Public, void, AddLife, ()));
} // namespace SpaceShooter
