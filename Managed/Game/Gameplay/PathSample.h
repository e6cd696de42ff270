// SpaceShooter.PathSample: one place on a ChildCurvePath, reached through
// an optional easing curve, kept with a weight for code that blends
// placements.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
// A plain object with no frame callback, so the stored sample changes only when a caller runs
// SetProgress or Evaluate. Replacing path or ease does not refresh it; position and rotation keep
// describing the previous path until the next evaluation. The weight is independent of sampling:
// only set_Weight writes it, and Read returns it unapplied, which leaves the blending to the
// caller.
VO_MANAGED_CLASS(PathSample, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ChildCurvePath_o*, path),
    FIELD(Public, DorodEngine::AnimationCurve_o*, ease),
    FIELD(Private, float, progress),
    FIELD(Private, float, pathParameter),
    FIELD(Private, DorodEngine::Vector3_v, position),
    FIELD(Private, DorodEngine::Vector3_v, rotation),
    FIELD(Private, float, weight),
    METHOD(Public | SpecialName, float, get_Progress, ()),
    METHOD(Public | SpecialName, float, get_PathParameter, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector3_v, get_Position, ()),
    METHOD(Public | SpecialName, DorodEngine::Vector3_v, get_Rotation, ()),
    METHOD(Public | SpecialName, float, get_Weight, ()),
    METHOD(Public | SpecialName, void, set_Weight, (float value)),
    METHOD(Public, void, SetProgress, (float x)),
    METHOD(Public, void, Evaluate, (float p)),
    CPP(float Read(DorodEngine::Vector3_v& outPosition, DorodEngine::Vector3_v& outRotation);));
} // namespace SpaceShooter
