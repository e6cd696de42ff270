// SpaceShooter.PathCurveFollower: moves its own transform along a curve path
// in duration seconds of game time, once or looping, facing along the path
// or looking at a target. The pass starts startOffset seconds advanced
// when enabled; a loop's fraction is the floating remainder (its sign kept,
// so before the offset has passed the path's start is sampled); without
// loop the fraction is held to 0..1. A duration of 0 or less never moves.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PathCurveFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ChildCurvePath_o*, path),
    FIELD(Public, float, duration, 1.0f),
    FIELD(Public, float, startOffset),
    FIELD(Public, bool, loop),
    FIELD(Public, DorodEngine::Transform_o*, lookTarget),
    FIELD(Private | NonSerialized, float, startTime),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, FractionAt, (float time)));
} // namespace SpaceShooter
