// The game's small motion jobs and straight flyer:
// - SpaceShooter.VelocityTask: a job of a TaskList that moves its target's
//   world position by its velocity (units per second of game time) every
//   tick; it never finishes, so it runs until it is removed.
// - SpaceShooter.AngleMover: a component that flies along its angle in its
//   parent's space at its speed; with a positive remainingDistance it counts
//   the way flown down and, at or below 0, goes back to the object pool (0
//   or less at the start: it flies on for good).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/Holder.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(VelocityTask, Holder_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Vector3_v, velocity),
    STATIC_METHOD(Public, VelocityTask_o*, Create, (float vx, float vy, float vz)),
    METHOD(Public | Virtual, void, Tick, ()),
    METHOD(Public | Virtual, bool, IsDone, ()));

VO_MANAGED_CLASS(AngleMover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, angle),
    FIELD(Public, float, speed),
    FIELD(Public, float, remainingDistance),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    FIELD(Private | NonSerialized, DorodEngine::Vector3_v, direction),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
