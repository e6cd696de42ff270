// SpaceShooter.FireSchedule: a designed firing rhythm, plain serialized data
// of its owner. The keys of schedule, their times stretched by duration
// seconds, are the shot times; each key's value is handed to the weapon as
// its number. Begin resolves the weapon (the IWeapon on weaponObject), counts
// the keys and notes the time; without keys or without a positive duration
// (or without a curve) it is finished at once and never due. IsDue answers
// true once for each key whose time has come, at most one a call; Fire fires
// the weapon from owner toward target with the value of the key just passed
// and answers the weapon's result (false without a weapon).
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(FireSchedule, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, DorodEngine::GameObject_o*, weaponObject),
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::AnimationCurve_o*, schedule),
    FIELD(Private | NonSerialized, vo::Vo2ZozObject*, weapon),
    FIELD(Private | NonSerialized, int32_t, keyIndex, -1),
    FIELD(Private | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, float, nextKeyTime),
    FIELD(Private | NonSerialized, int32_t, keyCount),
    FIELD(Private | NonSerialized, bool, finished),
    METHOD(Public, void, Begin, ()),
    METHOD(Public, bool, IsDue, ()),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner, DorodEngine::GameObject_o* target)),
    METHOD(Public | SpecialName, bool, get_IsFinished, ()),
    METHOD(Public | SpecialName, void, set_IsFinished, (bool value)));
} // namespace SpaceShooter
