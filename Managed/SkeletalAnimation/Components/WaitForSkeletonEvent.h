// SkeletalAnimation.WaitForSkeletonEvent: a coroutine yields it to wait until
// an animation state fires an event, matched by its EventData object or by
// its name. MoveNext answers true while waiting and false once, clearing the
// mark. Unless it unsubscribes after firing, the listener stays on the state
// and a later matching event satisfies the wait again. A null state, event
// data or an empty name ends the wait at the next check, without a log.
#pragma once

#include "Managed/SkeletalAnimation/Components/SkeletonAnimation.h"
#include "Managed/SkeletalAnimation/Core/AnimationState.h"
#include "Managed/SkeletalAnimation/Core/EventData.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(WaitForSkeletonEvent, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    INTERFACES(vo::Enumerator),
    FIELD(Private, EventData_o*, m_TargetEvent),
    FIELD(Private, vo::Vo2ZozString*, m_EventName),
    FIELD(Private, AnimationState_o*, m_AnimationState),
    FIELD(Private, bool, m_WasFired),
    FIELD(Private, bool, m_unsubscribeAfterFiring),
    // Without the flag, the listener stays after firing.
    CTOR(Public, (AnimationState_o * state, EventData_o* eventDataReference)),
    CTOR(Public, (AnimationState_o * state, EventData_o* eventDataReference, bool unsubscribeAfterFiring)),
    CTOR(Public, (AnimationState_o * state, vo::Vo2ZozString* eventName)),
    CTOR(Public, (AnimationState_o * state, vo::Vo2ZozString* eventName, bool unsubscribeAfterFiring)),
    // The animation component's state; a null component ends the wait.
    CTOR(Public, (SkeletonAnimation_o * skeletonAnimation, EventData_o* eventDataReference)),
    CTOR(Public, (SkeletonAnimation_o * skeletonAnimation, EventData_o* eventDataReference, bool unsubscribeAfterFiring)),
    CTOR(Public, (SkeletonAnimation_o * skeletonAnimation, vo::Vo2ZozString* eventName)),
    CTOR(Public, (SkeletonAnimation_o * skeletonAnimation, vo::Vo2ZozString* eventName, bool unsubscribeAfterFiring)),
    METHOD(Private, void, Subscribe, (AnimationState_o * state, EventData_o* eventDataReference, bool unsubscribe)),
    METHOD(Private, void, SubscribeByName, (AnimationState_o * state, vo::Vo2ZozString* eventName, bool unsubscribe)),
    METHOD(Private, void, HandleAnimationStateEventByName,
           (AnimationState_o * state, int32_t trackIndex, SkeletonEvent_o* e)),
    METHOD(Private, void, HandleAnimationStateEvent, (AnimationState_o * state, int32_t trackIndex, SkeletonEvent_o* e)),
    PROPERTY(Public, bool, WillUnsubscribeAfterFiring, get, set),
    METHOD(Public, WaitForSkeletonEvent_o*, NowWaitFor,
           (AnimationState_o * state, EventData_o* eventDataReference, bool unsubscribeAfterFiring)),
    METHOD_AS(Public, WaitForSkeletonEvent_o*, NowWaitForName, NowWaitFor,
              (AnimationState_o * state, vo::Vo2ZozString* eventName, bool unsubscribeAfterFiring)),
    METHOD(Public, void, Clear, (AnimationState_o * state)),
    METHOD(Public | Virtual, bool, MoveNext, ()),
    METHOD(Public | Virtual, void, Reset, ()),
    METHOD(Public | Virtual | SpecialName, vo::Vo2ZozObject*, get_Current, ()));
} // namespace SkeletalAnimation
