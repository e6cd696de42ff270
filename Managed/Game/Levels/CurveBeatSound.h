// SpaceShooter.CurveBeatSound: plays one sound at each key time of a curve
// (key times are fractions of the period), cycle after cycle. Each frame
// the keys from nextKey on are scanned for the first whose time has come
// (at most one sound a frame); then, when the cycle is over, it restarts
// and the done flag is set.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CurveBeatSound, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, period),
    FIELD(Public, DorodEngine::AnimationCurve_o*, beats),
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    FIELD(Private | NonSerialized, float, cycleStart),
    FIELD(Private | NonSerialized, int32_t, keyCount),
    FIELD(Private | NonSerialized, int32_t, nextKey),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Restart, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
