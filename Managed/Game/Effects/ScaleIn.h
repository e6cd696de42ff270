// SpaceShooter.ScaleIn: pops its object in along a curve: `delay` seconds of
// game time after it started, the uniform scale follows `curve` over
// normalised time (`duration` seconds; 0 or less plays the curve in raw
// seconds), evaluated every frame from then on. Before the delay the scale
// is left as the scene has it. The start time is taken once, on start.
// Main thread.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ScaleIn, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, delay),
    FIELD(Public, float, duration),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curve),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_CachedTransform, ()));
} // namespace SpaceShooter
