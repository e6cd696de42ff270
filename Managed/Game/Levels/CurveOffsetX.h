// SpaceShooter.CurveOffsetX: moves its object sideways: the local x follows
// the curve at (time since the motion started) / period; start-up and each
// re-enable restart it at curve time 0. A period of 0 holds the curve at 0.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(CurveOffsetX, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, period),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curve),
    FIELD(Private, float, startTime),
    FIELD(Private, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
