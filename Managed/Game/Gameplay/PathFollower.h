// SpaceShooter.PathFollower: moves its object along a ChildCurvePath at a
// constant rate (parameter units per second), wrapping with loop or held
// at the ends. The position is the path point plus the object's world
// position at start; without a look target the rotation follows the path's.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ChildCurvePath.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PathFollower, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, ChildCurvePath_o*, path),
    FIELD(Public, float, progress),
    FIELD(Public, float, speed),
    FIELD(Public, bool, loop),
    FIELD(Public, DorodEngine::Transform_o*, lookTarget),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, startOffset),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, float, lastApplied),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Tick, ()),
    METHOD(Public, void, SetProgress, (float x)));
} // namespace SpaceShooter
