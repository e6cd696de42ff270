// The twin-part unit and the stage's advance:
// - SpaceShooter.TwinPartMover: drives a unit (its entity's tube place) and
//   its two movable parts with two state machines. The entry places the
//   unit at (270, 2.7, 20) with its facing, puts each part on its anchor,
//   then for good sinks the depth to 4 at 10 a second while the angle turns
//   at -30 degrees a second. The strikes cycle through four phases, the
//   moving part A on an even strike count and B on an odd one: a 0.5 s
//   pause; out to the part's local position + (x, -4.5, 0) at 30 a second
//   (x = +-2, the sign that of the part (A -, B +), flipped on every third
//   strike counted from 0), until within 0.01 in local units; a 0.5 s hold;
//   back to its anchor's world position at 10 a second, chasing the anchor
//   until within 0.01 in world units, which counts the strike.
// - SpaceShooter.StageAdvanceTrigger: on its start, with the unit
//   registry's advance flag set, waits 1 s of game time and advances the
//   HUD to the next stage; otherwise runs the director's timed follow-up
//   check (its review prompt).
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(TwinPartMover, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, unit),
    FIELD(Private | NonSerialized, StateMachine_v, entryMachine),
    FIELD(Public | NonSerialized, float, entryTime),
    FIELD(Public, DorodEngine::Transform_o*, anchorA),
    FIELD(Public, DorodEngine::Transform_o*, partA),
    FIELD(Private | NonSerialized, StateMachine_v, strikeMachine),
    FIELD(Public, DorodEngine::Transform_o*, anchorB),
    FIELD(Public, DorodEngine::Transform_o*, partB),
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, goal),
    FIELD(Public | NonSerialized, float, phaseTime),
    FIELD(Public | NonSerialized, int32_t, strikeCount),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, EnterCircling, ()),
    METHOD(Public, void, UpdateCircling, ()),
    METHOD(Public, void, EnterPause, ()),
    METHOD(Public, void, UpdatePause, ()),
    METHOD(Public, void, EnterOut, ()),
    METHOD(Public, void, UpdateOut, ()),
    METHOD(Public, void, EnterHold, ()),
    METHOD(Public, void, UpdateHold, ()),
    METHOD(Public, void, EnterBack, ()),
    METHOD(Public, void, UpdateBack, ()),
    // The part and anchor of the current strike (A on even counts).
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_MovingPart, ()),
    METHOD(Public | SpecialName, DorodEngine::Transform_o*, get_MovingAnchor, ()),
    METHOD(Private, void, Place, ()));

VO_MANAGED_CLASS(StageAdvanceTrigger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Start, ()),
    METHOD(Public, vo::Enumerator, AdvanceAfterDelay, ()));
} // namespace SpaceShooter
