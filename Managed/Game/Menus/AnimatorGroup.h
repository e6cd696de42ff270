// SpaceShooter.AnimatorGroup: one boolean parameter of the animators of a set
// of objects, driven by a few game events. A listener of the event hub while
// enabled.
//
// - OnEnable: registers with the hub, then appends the animator of each of
//   targets (when it has one) to the list, which is never cleared: enabling
//   twice lists each animator twice, and each is then set twice.
// - OnDisable: unregisters.
// - Send(v): lastSent = v; each listed animator that is active and enabled
//   gets parameterName = v (the count read again on every pass).
// - The reactions: SendInverseOnGameOver (the inverse of value once the
//   HUD's game-over flag, its busy flag, is set), SendValueWhen(flag) (value
//   when the flag is true; two events share it), SendInverseFrom(fraction)
//   (the inverse of value from 0.82 on, unless the last send was true) and
//   SendInverse (the inverse of value, always).
// - As the hub's listener it answers yes to IsReadyToContinue; the hub's
//   other events (the transition's phases, the stage start and the value
//   popup) leave it alone: which of them are the reactions' events is not
//   set here, so callers raise the reactions themselves.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Core/IEventHubListener.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
inline constexpr float kAnimatorGroupFractionFrom = 0.82f;

using AnimatorGroupList = vo::List<DorodEngine::Animator_o*>;

VO_MANAGED_CLASS(AnimatorGroup, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    INTERFACES(IEventHubListener_o),
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, targets),
    FIELD(Public | NonSerialized, AnimatorGroupList*, animators, AnimatorGroupList::New()),
    FIELD(Public, vo::Vo2ZozString*, parameterName),
    FIELD(Public, bool, value),
    FIELD(Public | NonSerialized, bool, lastSent),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, Send, (bool v)),
    METHOD(Public, void, SendInverseOnGameOver, ()),
    METHOD(Public, void, SendValueWhen, (bool flag)),
    METHOD(Public, void, SendInverseFrom, (float fraction)),
    METHOD(Public, void, SendInverse, ()),
    METHOD(Public, void, OnTransitionPhase1, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase2, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase3, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase4, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase5, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase6, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase7, (bool begun, float progress)),
    METHOD(Public, void, OnTransitionPhase8, (bool begun, float progress)),
    METHOD(Public, void, OnStageStarted, (float stageValue)),
    METHOD(Public, void, OnValuePopupShown, (float popupValue)),
    METHOD(Public, bool, IsReadyToContinue, ()));
} // namespace SpaceShooter
