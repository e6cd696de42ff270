/*
 * Plays animations on numbered tracks, where each slot holds the current entry or null. An entry
 * links forward through next to those queued after it, and back through previous to the one it is
 * fading from. Callers alternate the two halves: Update moves time and decides on completion and
 * switching, Apply poses the skeleton and then moves lastTime up to time. Update's decisions
 * compare against lastTime, so they depend on Apply having run. The events list is one buffer,
 * refilled for each track.
 */
#include "Managed/SkeletalAnimation/Core/AnimationState.h"

#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"
#include "Managed/SkeletalAnimation/Core/SkeletonErrors.h"

#include <cmath>
#include <string>

namespace SkeletalAnimation
{
void AnimationState_o::Constructor(AnimationStateData_o* stateData)
{
    if (stateData == nullptr)
        RaiseArgumentNull("data");
    data = stateData;
    tracks = ExposedList<TrackEntry_o*>::New();
    events = EventList::New();
}

AnimationStateData_o* AnimationState_o::get_Data()
{
    return data;
}
float AnimationState_o::get_TimeScale()
{
    return timeScale;
}
void AnimationState_o::set_TimeScale(float value)
{
    timeScale = value;
}

void AnimationState_o::add_Start(StartEndDelegate_o* value)
{
    // If another thread changes the list between the read and the swap, the helper combines again
    // with the newer list, so neither change is lost.
    ListenerAdd(&Start, value);
}
void AnimationState_o::remove_Start(StartEndDelegate_o* value)
{
    ListenerRemove(&Start, value);
}
void AnimationState_o::add_End(StartEndDelegate_o* value)
{
    ListenerAdd(&End, value);
}
void AnimationState_o::remove_End(StartEndDelegate_o* value)
{
    ListenerRemove(&End, value);
}
void AnimationState_o::add_Event(EventDelegate_o* value)
{
    ListenerAdd(&Event, value);
}
void AnimationState_o::remove_Event(EventDelegate_o* value)
{
    ListenerRemove(&Event, value);
}
void AnimationState_o::add_Complete(CompleteDelegate_o* value)
{
    ListenerAdd(&Complete, value);
}
void AnimationState_o::remove_Complete(CompleteDelegate_o* value)
{
    ListenerRemove(&Complete, value);
}

void AnimationState_o::Update(float delta)
{
    delta *= timeScale;
    // Count is read again on each pass because listeners called below may add tracks.
    for (int32_t i = 0; i < tracks->Count; ++i)
    {
        TrackEntry_o* current = tracks->Data()[i];
        if (current == nullptr)
            continue;
        const float trackDelta = delta * current->timeScale;
        const float time = current->time + trackDelta;
        const float endTime = current->endTime;
        current->time = time;
        if (current->previous != nullptr)
        {
            // The outgoing entry advances by the incoming entry's scaled delta, so both move in
            // step during the crossfade.
            current->previous->time += trackDelta;
            current->mixTime += trackDelta;
        }
        // A loop has ended when the remainder drops: with endTime 1, going from 0.6 to 1.2
        // compares 0.6 with 0.2. Without looping, the end must lie between lastTime and time, so
        // it is reported on crossing.
        const bool completed = current->loop ? std::fmod(current->lastTime, endTime) > std::fmod(time, endTime)
                                             : current->lastTime < endTime && time >= endTime;
        if (completed)
        {
            const int32_t count = vo::ConvertToInt32(time / endTime);
            current->OnComplete(this, i, count);
            // The local copy keeps the delegate valid for the call even if the field is changed
            // after the null test.
            if (CompleteDelegate_o* d = Complete)
                d->Invoke(this, i, count);
        }
        TrackEntry_o* next = current->next;
        if (next != nullptr)
        {
            // A queued entry's delay counts from the start of the current one, and the overshoot
            // becomes its starting time: lastTime 0.85 with delay 0.8 starts it at 0.05. A
            // negative result means it keeps waiting. With nothing queued, a non-looping track is
            // cleared only once lastTime has reached the end, which means its final pose was
            // applied.
            next->time = current->lastTime - next->delay;
            if (next->time >= 0.0f)
                SetCurrent(i, next);
        }
        else if (!current->loop && current->lastTime >= current->endTime)
            ClearTrack(i);
    }
}

void AnimationState_o::Apply(Skeleton_o* skeleton)
{
    for (int32_t i = 0; i < tracks->Count; ++i)
    {
        TrackEntry_o* current = tracks->Data()[i];
        if (current == nullptr)
            continue;
        events->Clear();
        float time = current->time;
        const bool loop = current->loop;
        // Only the local copy is clamped, so the pose holds at the end while the entry's own time
        // runs on.
        if (!loop && time > current->endTime)
            time = current->endTime;
        TrackEntry_o* previous = current->previous;
        if (previous == nullptr)
        {
            if (current->mix == 1.0f)
                current->animation->Apply(skeleton, current->lastTime, time, loop, events);
            else
                current->animation->Mix(skeleton, current->lastTime, time, loop, events, current->mix);
        }
        else
        {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime)
                previousTime = previous->endTime;
            // The null event list keeps the outgoing animation from reporting events. It is posed
            // first, at full strength, so that the current one can blend over it.
            previous->animation->Apply(skeleton, previous->lastTime, previousTime, previous->loop, nullptr);
            previous->lastTime = previousTime;
            // Progress of the fade times the entry's own mix: 0.1 s into a 0.2 s fade with mix 1
            // gives 0.5. At 1 the outgoing entry is dropped and later calls take the branch
            // without a crossfade.
            float alpha = current->mixTime / current->mixDuration * current->mix;
            if (alpha >= 1.0f)
            {
                alpha = 1.0f;
                current->previous = nullptr;
            }
            current->animation->Mix(skeleton, current->lastTime, time, loop, events, alpha);
        }
        for (int32_t ii = 0, nn = events->Count; ii < nn; ++ii)
        {
            SkeletonEvent_o* e = events->Data()[ii];
            current->OnEvent(this, i, e);
            if (EventDelegate_o* d = Event)
                d->Invoke(this, i, e);
        }
        // Stores the unclamped time, so lastTime can pass endTime and satisfy queued delays longer
        // than the animation.
        current->lastTime = current->time;
    }
}

void AnimationState_o::ClearTracks()
{
    for (int32_t i = 0, n = tracks->Count; i < n; ++i)
        ClearTrack(i);
    tracks->Clear();
}

void AnimationState_o::ClearTrack(int32_t trackIndex)
{
    if (trackIndex >= tracks->Count)
        return;
    TrackEntry_o* current = tracks->Items()->At(static_cast<uintptr_t>(trackIndex));
    if (current == nullptr)
        return;
    // End listeners run before the slot is emptied, so GetCurrent still returns this entry to
    // them.
    current->OnEnd(this, trackIndex);
    if (StartEndDelegate_o* d = End)
        d->Invoke(this, trackIndex);
    tracks->Data()[trackIndex] = nullptr;
}

// Returns the entry at index, or null for an empty slot. Missing slots are filled with null first,
// so callers may write to the index afterwards.
TrackEntry_o* AnimationState_o::ExpandToIndex(int32_t index)
{
    if (index < 0)
        vo::RaiseIndexOutOfRangeException();
    if (index < tracks->Count)
        return tracks->Data()[index];
    while (index >= tracks->Count)
        tracks->Add(nullptr);
    return nullptr;
}

void AnimationState_o::SetCurrent(int32_t index, TrackEntry_o* entry)
{
    TrackEntry_o* current = ExpandToIndex(index);
    if (current != nullptr)
    {
        TrackEntry_o* previous = current->previous;
        // Cutting the link here keeps a fade to a single outgoing entry instead of a growing
        // chain.
        current->previous = nullptr;
        current->OnEnd(this, index);
        if (StartEndDelegate_o* d = End)
            d->Invoke(this, index);
        entry->mixDuration = data->GetMix(current->animation, entry->animation);
        // With a mix of 0 the previous link stays unset and the new entry takes over at once.
        if (entry->mixDuration > 0.0f)
        {
            entry->mixTime = 0.0f;
            // When a fade is interrupted, the new one starts from whichever entry dominated. At
            // 0.05 of 0.2 s progress is 0.25, so the older entry is kept; at 0.15 it is 0.75, so
            // the current one is used.
            if (previous != nullptr && current->mixTime / current->mixDuration < 0.5f)
                entry->previous = previous;
            else
                entry->previous = current;
        }
    }
    // Stored before the start listeners run, so they already see the new entry as current.
    tracks->Data()[index] = entry;
    entry->OnStart(this, index);
    if (StartEndDelegate_o* d = Start)
        d->Invoke(this, index);
}

namespace
{
Animation_o* FindNamed(AnimationStateData_o* data, vo::Vo2ZozString* name)
{
    Animation_o* animation = vo::NullCheck(data->get_SkeletonData())->FindAnimation(name);
    if (animation == nullptr)
        RaiseArgument(("Animation not found: " + Utf8Of(name)).c_str());
    return animation;
}

TrackEntry_o* NewEntry(Animation_o* animation, bool loop)
{
    if (animation == nullptr)
        RaiseArgument("animation cannot be null.");
    TrackEntry_o* entry = vo::New<TrackEntry_o>();
    entry->animation = animation;
    entry->loop = loop;
    entry->time = 0.0f;
    // Copied at creation, so a later change of the animation's duration does not reach this entry.
    entry->endTime = animation->duration;
    return entry;
}
} // namespace

TrackEntry_o* AnimationState_o::SetAnimationByName(int32_t trackIndex, vo::Vo2ZozString* animationName, bool loop)
{
    return SetAnimation(trackIndex, FindNamed(data, animationName), loop);
}

TrackEntry_o* AnimationState_o::SetAnimation(int32_t trackIndex, Animation_o* animation, bool loop)
{
    // Created first, so a null animation raises before the track is touched.
    TrackEntry_o* entry = NewEntry(animation, loop);
    SetCurrent(trackIndex, entry);
    return entry;
}

TrackEntry_o* AnimationState_o::AddAnimationByName(int32_t trackIndex, vo::Vo2ZozString* animationName, bool loop,
                                                   float delay)
{
    return AddAnimation(trackIndex, FindNamed(data, animationName), loop, delay);
}

TrackEntry_o* AnimationState_o::AddAnimation(int32_t trackIndex, Animation_o* animation, bool loop, float delay)
{
    TrackEntry_o* entry = NewEntry(animation, loop);
    TrackEntry_o* last = ExpandToIndex(trackIndex);
    // Appends at the tail of the queue. On an empty track the entry goes straight into the slot,
    // with no switch through SetCurrent.
    if (last != nullptr)
    {
        while (last->next != nullptr)
            last = last->next;
        last->next = entry;
    }
    else
        tracks->Data()[trackIndex] = entry;
    // Zero or less is relative to the end of the entry before it, less the mix time: endTime 1 and
    // mix 0.2 turn 0 into 0.8 and -0.1 into 0.7, so the fade overlaps the ending.
    if (delay <= 0.0f)
    {
        if (last != nullptr)
            delay += last->endTime - data->GetMix(last->animation, animation);
        else
            delay = 0.0f;
    }
    entry->delay = delay;
    return entry;
}

TrackEntry_o* AnimationState_o::GetCurrent(int32_t trackIndex)
{
    if (trackIndex >= tracks->Count)
        return nullptr;
    return tracks->Items()->At(static_cast<uintptr_t>(trackIndex));
}

vo::Vo2ZozString* AnimationState_o::ToString()
{
    std::string text;
    for (int32_t i = 0; i < tracks->Count; ++i)
    {
        TrackEntry_o* entry = tracks->Data()[i];
        if (entry == nullptr)
            continue;
        // Testing the text rather than the index avoids a leading separator when the first tracks
        // are empty.
        if (!text.empty())
            text += ", ";
        text += Utf8Of(entry->ToString());
    }
    return vo::StringNew(text.empty() ? "<none>" : text.c_str());
}
} // namespace SkeletalAnimation
