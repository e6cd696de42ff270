// SpaceShooter.BossMover: the orbiting boss's mover, a serialisable settings
// and state object that moves its target about the centre. A move runs over
// duration seconds with t = 1 for a duration of 0 or less, else (now -
// start) / duration clamped to [0, 1]; every frame it places the target at
// point (position only) and turns it towards the centre (speed 1000); at
// t >= 1 the move ends (its machine cleared, active false).
//
// - MoveAlongCurve(d): from (135, 10, 0), the radius = curve(t).
// - MoveToDistance(d, r): the radius from the target's distance to r.
// - RotateBy(d, degrees): the angle from the target's angle about the
//   centre by t x degrees.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/TubeCoord.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BossMover, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, DorodEngine::AnimationCurve_o*, curve),
    FIELD(Public | NonSerialized, DorodEngine::Transform_o*, target),
    FIELD(Public | NonSerialized, bool, active),
    FIELD(Public | NonSerialized, TubeCoord_v, point),
    FIELD(Private | NonSerialized, StateMachine_v, stateMachine),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, float, duration),
    FIELD(Public | NonSerialized, float, startDistance),
    FIELD(Public | NonSerialized, float, targetDistance),
    FIELD(Public | NonSerialized, float, startAngle),
    FIELD(Public | NonSerialized, float, angleDelta),
    METHOD(Public, void, MoveAlongCurve, (float seconds)),
    METHOD(Public, void, MoveToDistance, (float seconds, float distance)),
    METHOD(Public, void, RotateBy, (float seconds, float degrees)),
    METHOD(Public, void, StartWith, (StateAction_o * enter, StateAction_o* update)),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, Update, ()),
    METHOD(Public | SpecialName, bool, get_IsActive, ()),
    METHOD(Public, float, Progress, ()),
    METHOD(Private, void, Apply, ()),
    METHOD(Private, void, EnterCurve, ()),
    METHOD(Private, void, UpdateCurve, ()),
    METHOD(Private, void, EnterDistance, ()),
    METHOD(Private, void, UpdateDistance, ()),
    METHOD(Private, void, EnterRotate, ()),
    METHOD(Private, void, UpdateRotate, ()));
} // namespace SpaceShooter
