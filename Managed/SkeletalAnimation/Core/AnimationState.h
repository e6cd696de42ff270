// SkeletalAnimation.AnimationState: animations played on numbered tracks
// over a skeleton. Update advances time, reports completed loops and
// switches to queued entries; Apply poses the skeleton track by track,
// crossfading a new entry over the one before it for the mix table's
// duration, and reports the events fired. Listeners of the entry are told
// before the state's; listener lists change by compare-and-swap.
#pragma once

#include "Managed/SkeletalAnimation/Core/AnimationStateData.h"
#include "Managed/SkeletalAnimation/Core/Skeleton.h"
#include "Managed/SkeletalAnimation/Core/SkeletonEvent.h"
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(AnimationState, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private, AnimationStateData_o*, data),
    FIELD(Private, ExposedList<TrackEntry_o*>*, tracks),
    FIELD(Private, EventList*, events),
    FIELD(Private, float, timeScale, 1.0f),
    FIELD(Private, StartEndDelegate_o*, Start),
    FIELD(Private, StartEndDelegate_o*, End),
    FIELD(Private, EventDelegate_o*, Event),
    FIELD(Private, CompleteDelegate_o*, Complete),
    CTOR(Public, (AnimationStateData_o * data)),
    PROPERTY(Public, AnimationStateData_o*, Data, get),
    PROPERTY(Public, float, TimeScale, get, set),
    METHOD(Public, void, add_Start, (StartEndDelegate_o * value)),
    METHOD(Public, void, remove_Start, (StartEndDelegate_o * value)),
    METHOD(Public, void, add_End, (StartEndDelegate_o * value)),
    METHOD(Public, void, remove_End, (StartEndDelegate_o * value)),
    METHOD(Public, void, add_Event, (EventDelegate_o * value)),
    METHOD(Public, void, remove_Event, (EventDelegate_o * value)),
    METHOD(Public, void, add_Complete, (CompleteDelegate_o * value)),
    METHOD(Public, void, remove_Complete, (CompleteDelegate_o * value)),
    METHOD(Public, void, Update, (float delta)),
    METHOD(Public, void, Apply, (Skeleton_o * skeleton)),
    METHOD(Public, void, ClearTracks, ()),
    METHOD(Public, void, ClearTrack, (int32_t trackIndex)),
    METHOD(Private, TrackEntry_o*, ExpandToIndex, (int32_t index)),
    METHOD(Private, void, SetCurrent, (int32_t index, TrackEntry_o* entry)),
    METHOD_AS(Public, TrackEntry_o*, SetAnimationByName, SetAnimation,
              (int32_t trackIndex, vo::Vo2ZozString* animationName, bool loop)),
    METHOD(Public, TrackEntry_o*, SetAnimation, (int32_t trackIndex, Animation_o* animation, bool loop)),
    METHOD_AS(Public, TrackEntry_o*, AddAnimationByName, AddAnimation,
              (int32_t trackIndex, vo::Vo2ZozString* animationName, bool loop, float delay)),
    METHOD(Public, TrackEntry_o*, AddAnimation, (int32_t trackIndex, Animation_o* animation, bool loop, float delay)),
    METHOD(Public, TrackEntry_o*, GetCurrent, (int32_t trackIndex)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// The listeners: start and end (state, track), event (state, track, event),
// complete (state, track, loop count).
VO_MANAGED_DELEGATE(StartEndDelegate, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
                    void(AnimationState_o*, int32_t));
VO_MANAGED_DELEGATE(EventDelegate, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
                    void(AnimationState_o*, int32_t, SkeletonEvent_o*));
VO_MANAGED_DELEGATE(CompleteDelegate, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
                    void(AnimationState_o*, int32_t, int32_t));

// Adds or removes handler on the list in field by compare-and-swap.
template <class D> void ListenerAdd(D** field, D* handler)
{
    D* old = __atomic_load_n(field, __ATOMIC_SEQ_CST);
    for (;;)
    {
        D* combined = D::Combine(old, handler);
        if (__atomic_compare_exchange_n(field, &old, combined, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
    }
}
template <class D> void ListenerRemove(D** field, D* handler)
{
    D* old = __atomic_load_n(field, __ATOMIC_SEQ_CST);
    for (;;)
    {
        D* remaining = D::Remove(old, handler);
        if (__atomic_compare_exchange_n(field, &old, remaining, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
    }
}
} // namespace SkeletalAnimation
