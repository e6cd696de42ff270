/*
 * Gives access to the playback settings of one track entry and passes its notifications on to its
 * own listeners. The add and remove methods edit four private delegate fields through ListenerAdd
 * and ListenerRemove, and the On methods invoke those fields. The setters store values as given,
 * with no clamping and no effect on other fields.
 */
#include "Managed/SkeletalAnimation/Core/TrackEntry.h"

#include "Managed/SkeletalAnimation/Core/AnimationState.h"

namespace SkeletalAnimation
{
Animation_o* TrackEntry_o::get_Animation()
{
    return animation;
}
float TrackEntry_o::get_Delay()
{
    return delay;
}
void TrackEntry_o::set_Delay(float value)
{
    delay = value;
}
float TrackEntry_o::get_Time()
{
    return time;
}
void TrackEntry_o::set_Time(float value)
{
    time = value;
}
float TrackEntry_o::get_LastTime()
{
    return lastTime;
}
void TrackEntry_o::set_LastTime(float value)
{
    lastTime = value;
}
float TrackEntry_o::get_EndTime()
{
    return endTime;
}
void TrackEntry_o::set_EndTime(float value)
{
    endTime = value;
}
float TrackEntry_o::get_TimeScale()
{
    return timeScale;
}
void TrackEntry_o::set_TimeScale(float value)
{
    timeScale = value;
}
float TrackEntry_o::get_Mix()
{
    return mix;
}
void TrackEntry_o::set_Mix(float value)
{
    mix = value;
}
bool TrackEntry_o::get_Loop()
{
    return loop;
}
void TrackEntry_o::set_Loop(bool value)
{
    loop = value;
}

// The field's address is passed, not its value, so that the helper can replace the stored
// delegate. The other add and remove methods work the same way on their own fields.
void TrackEntry_o::add_Start(StartEndDelegate_o* value)
{
    ListenerAdd(&Start, value);
}
void TrackEntry_o::remove_Start(StartEndDelegate_o* value)
{
    ListenerRemove(&Start, value);
}
void TrackEntry_o::add_End(StartEndDelegate_o* value)
{
    ListenerAdd(&End, value);
}
void TrackEntry_o::remove_End(StartEndDelegate_o* value)
{
    ListenerRemove(&End, value);
}
void TrackEntry_o::add_Event(EventDelegate_o* value)
{
    ListenerAdd(&Event, value);
}
void TrackEntry_o::remove_Event(EventDelegate_o* value)
{
    ListenerRemove(&Event, value);
}
void TrackEntry_o::add_Complete(CompleteDelegate_o* value)
{
    ListenerAdd(&Complete, value);
}
void TrackEntry_o::remove_Complete(CompleteDelegate_o* value)
{
    ListenerRemove(&Complete, value);
}

void TrackEntry_o::OnStart(AnimationState_o* state, int32_t index)
{
    // A null field means that nobody listens. The local keeps the tested delegate for the call,
    // even if a listener edits the field meanwhile.
    if (StartEndDelegate_o* d = Start)
        d->Invoke(state, index);
}
void TrackEntry_o::OnEnd(AnimationState_o* state, int32_t index)
{
    if (StartEndDelegate_o* d = End)
        d->Invoke(state, index);
}
void TrackEntry_o::OnEvent(AnimationState_o* state, int32_t index, SkeletonEvent_o* e)
{
    if (EventDelegate_o* d = Event)
        d->Invoke(state, index, e);
}
void TrackEntry_o::OnComplete(AnimationState_o* state, int32_t index, int32_t loopCount)
{
    if (CompleteDelegate_o* d = Complete)
        d->Invoke(state, index, loopCount);
}

vo::Vo2ZozString* TrackEntry_o::ToString()
{
    return animation == nullptr ? vo::StringNew("<none>") : animation->name;
}
} // namespace SkeletalAnimation
