// SpaceShooter.FigureEightBob: wobbles its transform on a figure eight,
// local position (sin((phase - 0.5) x 180 deg) x amplitudeX,
// sin(2 x phase x 180 deg) x amplitudeY, z kept), the phase advancing at
// speed a second; one figure takes 2 / speed seconds. Enabling it starts
// the phase again at 0.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(FigureEightBob, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, speed, 1.0f),
    FIELD(Public, float, amplitudeX, 0.1f),
    FIELD(Public, float, amplitudeY, 0.1f),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    FIELD(Public | NonSerialized, float, phase),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
