// SkeletalAnimation.TrackEntry: one animation played on a track of an
// animation state: its times, speed, weight, the entry queued after it and
// the entry it crossfades from, and its own listeners (told before the
// state's). Its text form is its animation's name.
#pragma once

#include "Managed/SkeletalAnimation/Core/Animation.h"

namespace SkeletalAnimation
{
// Declarations are enough here because the class holds and passes these types only by pointer.
// TrackEntry.cpp includes AnimationState.h as well, since calling Invoke needs the complete
// delegate types.
struct AnimationState_o;
struct StartEndDelegate_o;
struct EventDelegate_o;
struct CompleteDelegate_o;

// lastTime starts at -1, ahead of time 0, so a new entry differs from one already applied at 0.
// timeScale and mix start at 1, the neutral value for a factor. The four delegate fields are
// private and change through the add and remove pairs, while next, previous, mixTime and
// mixDuration have no property and are reached as public fields. Each PROPERTY line needs matching
// get_ and set_ bodies in the source file, and a new event needs its field, its add and remove
// pair and its On method together.
VO_MANAGED_CLASS(TrackEntry, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, TrackEntry_o*, next),
    FIELD(Public, TrackEntry_o*, previous),
    FIELD(Public, Animation_o*, animation),
    FIELD(Public, bool, loop),
    FIELD(Public, float, delay),
    FIELD(Public, float, time),
    FIELD(Public, float, lastTime, -1.0f),
    FIELD(Public, float, endTime),
    FIELD(Public, float, timeScale, 1.0f),
    FIELD(Public, float, mixTime),
    FIELD(Public, float, mixDuration),
    FIELD(Public, float, mix, 1.0f),
    FIELD(Private, StartEndDelegate_o*, Start),
    FIELD(Private, StartEndDelegate_o*, End),
    FIELD(Private, EventDelegate_o*, Event),
    FIELD(Private, CompleteDelegate_o*, Complete),
    PROPERTY(Public, Animation_o*, Animation, get),
    PROPERTY(Public, float, Delay, get, set),
    PROPERTY(Public, float, Time, get, set),
    PROPERTY(Public, float, LastTime, get, set),
    PROPERTY(Public, float, EndTime, get, set),
    PROPERTY(Public, float, TimeScale, get, set),
    PROPERTY(Public, float, Mix, get, set),
    PROPERTY(Public, bool, Loop, get, set),
    METHOD(Public, void, add_Start, (StartEndDelegate_o * value)),
    METHOD(Public, void, remove_Start, (StartEndDelegate_o * value)),
    METHOD(Public, void, add_End, (StartEndDelegate_o * value)),
    METHOD(Public, void, remove_End, (StartEndDelegate_o * value)),
    METHOD(Public, void, add_Event, (EventDelegate_o * value)),
    METHOD(Public, void, remove_Event, (EventDelegate_o * value)),
    METHOD(Public, void, add_Complete, (CompleteDelegate_o * value)),
    METHOD(Public, void, remove_Complete, (CompleteDelegate_o * value)),
    METHOD(Public, void, OnStart, (AnimationState_o * state, int32_t index)),
    METHOD(Public, void, OnEnd, (AnimationState_o * state, int32_t index)),
    METHOD(Public, void, OnEvent, (AnimationState_o * state, int32_t index, SkeletonEvent_o* e)),
    METHOD(Public, void, OnComplete, (AnimationState_o * state, int32_t index, int32_t loopCount)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
