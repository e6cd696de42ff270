// SpaceShooter.TimeScaleBoost: speeds the game up while it is enabled,
// through the last factor of the director's time scaler (set to speedFactor
// on enable, back to 1 on disable and on destroy), only while the director
// exists. Boosts share that one factor: the first restore ends them all.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimeScaleBoost, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, speedFactor, 3.0f),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Private, void, OnDestroy, ()),
    METHOD(Public, void, Apply, ()),
    METHOD(Public, void, Restore, ()));
} // namespace SpaceShooter
