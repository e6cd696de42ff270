// SpaceShooter.ShowcaseLoop: a repeating presentation over the objects
// below it, on game time: Wait 1 s; Show 2 s (the children's animators'
// flag raised, the children carrying a SceneMarker shown, then hidden);
// Play 6 s (every child trigger fired each frame, the flag lowered at
// 5.5 s), and over again: a cycle of 9 s. On start a marker copy is placed
// beside every child trigger.
//
// SpaceShooter.OneShotTrigger: Fire sets its request flag and, the first
// time only, runs its target action with its own transform (a least form:
// the action is a callback field; without one the first fire is logged).
// SpaceShooter.SceneMarker: marks objects in scene data; no behaviour.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(TriggerAction, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(DorodEngine::Transform_o*));

VO_MANAGED_CLASS(OneShotTrigger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, TriggerAction_o*, action),
    FIELD(Public | NonSerialized, bool, requested),
    FIELD(Public | NonSerialized, bool, fired),
    FIELD(Public | NonSerialized, int32_t, fireCount),
    METHOD(Public, void, Fire, ()));

VO_MANAGED_CLASS(SceneMarker, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic);

using OneShotTriggerArray = vo::Array<OneShotTrigger_o*>;
using AnimatorArray = vo::Array<DorodEngine::Animator_o*>;
using SceneMarkerArray = vo::Array<SceneMarker_o*>;

VO_MANAGED_CLASS(ShowcaseLoop, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, markerPrefab),
    FIELD(Public | NonSerialized, OneShotTriggerArray*, triggers),
    FIELD(Public | NonSerialized, AnimatorArray*, animators),
    FIELD(Public | NonSerialized, SceneMarkerArray*, shownObjects),
    FIELD(Private | NonSerialized, StateMachine_v, machine),
    FIELD(Public | NonSerialized, bool, animatorFlag),
    FIELD(Public | NonSerialized, float, stepStart),
    // The animators' bool parameter.
    FIELD(Public, vo::Vo2ZozString*, flagName),
    // How often the animators were given the flag (for the log and tests).
    FIELD(Public | NonSerialized, int32_t, flagWrites),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetAnimatorFlag, (bool value)),
    METHOD(Public, void, SetObjectsShown, (bool value)),
    METHOD(Public, void, EnterWait, ()),
    METHOD(Public, void, UpdateWait, ()),
    METHOD(Public, void, EnterShow, ()),
    METHOD(Public, void, UpdateShow, ()),
    METHOD(Public, void, EnterPlay, ()),
    METHOD(Public, void, UpdatePlay, ()),
    CPP(void Step(const char* enter, const char* update);));
} // namespace SpaceShooter
