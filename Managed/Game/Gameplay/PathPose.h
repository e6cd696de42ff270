// SpaceShooter.PathPose: a pose offered along a path: a weight, and the
// position and angles of the path at a parameter that a curve maps from t
// (t itself without a curve). The path is a child curve path (the component
// itself or the one on the named object); without one the position and
// angles stay as stored.
//
// - Evaluate(t): t stored; the parameter curve(t), or t; with a path its
//   position there and its angles there less the path object's local
//   angles.
// - GetPose(out position, out angles): the stored pose; returns the weight.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PathPose, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Component_o*, path),
    FIELD(Public, DorodEngine::AnimationCurve_o*, curve),
    FIELD(Public, float, t),
    FIELD(Public, float, pathParameter),
    FIELD(Public, DorodEngine::Vector3_v, position),
    FIELD(Public, DorodEngine::Vector3_v, angles),
    FIELD(Public, float, weight),
    METHOD(Public, void, Evaluate, (float at)),
    METHOD(Public | SpecialName, float, get_Weight, ()),
    METHOD(Public | SpecialName, void, set_Weight, (float value)),
    METHOD(Public, float, GetPose, (DorodEngine::Vector3_v * outPosition, DorodEngine::Vector3_v* outAngles)));
} // namespace SpaceShooter
