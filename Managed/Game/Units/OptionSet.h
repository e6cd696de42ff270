// SpaceShooter.OptionSet: a ship's formation slots for option satellites, a
// fixed number made by the constructor. count is the number of occupied
// slots after every call.
//
// - Add(option): the first empty slot's index, or -1 when all are taken (or
//   the option is null).
// - Remove(option): the first slot holding it is emptied.
// - ReleaseAll(): each held option's Release in slot order (a release may
//   take the option out of this set itself), then every slot emptied.
// - SetAllBlinking(on), ShowAllOverlays(seconds): passed to each held option.
// - CountVariant(value): the held options of that variant.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/OptionSatellite.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(OptionSet, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, int32_t, count),
    FIELD(Private, vo::Array<OptionSatellite_o*>*, slots),
    CTOR(Public, (int32_t capacity)),
    PROPERTY(Public, int32_t, Count, get),
    PROPERTY(Public, int32_t, Capacity, get),
    PROPERTY(Public, bool, IsFull, get),
    METHOD(Public, OptionSatellite_o*, Get, (int32_t index)),
    METHOD(Public, int32_t, Add, (OptionSatellite_o* option)),
    METHOD(Public, void, Remove, (OptionSatellite_o* option)),
    METHOD(Public, void, Clear, ()),
    METHOD(Public, void, ReleaseAll, ()),
    METHOD(Public, void, SetAllBlinking, (bool on)),
    METHOD(Public, void, ShowAllOverlays, (float seconds)),
    METHOD(Public, int32_t, CountVariant, (int32_t value)));
} // namespace SpaceShooter
