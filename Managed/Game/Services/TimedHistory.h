// SpaceShooter.TimedHistory`1: the recent history of a value its owner
// reports every frame. It always keeps the latest value and, every
// period / capacity seconds of scaled game time, stores a sample in a ring of
// capacity slots written backwards: the newest sample is at head, older ones
// follow at increasing slots (modulo capacity).
//
// Compiled code uses the typed TimedHistory<T>:
//
//     TimedHistory<Vector3_v>* h = TimedHistory<Vector3_v>::New(8, 1.0f);
//     h->Push(position);                   // once a frame
//     h->GetSample(2); h->GetSecondsAgo(0.25f);
//
// - Push(value): latest = value; the countdown loses the frame's
//   Time.deltaTime; once it is 0 or below it restarts at the interval plus
//   the overshoot and the value is stored in the next slot (count at most
//   capacity).
// - GetSample(i): i < 0 the latest value; otherwise the i-th newest sample,
//   the oldest one for an index past it; with nothing stored yet the slot
//   before head (after construction or Clear the last slot).
// - GetSecondsAgo(s): GetSample(truncate(s / interval + 0.5) - 1).
// - Clear(): head back to capacity and count 0 (the slots keep their values).
//
// Code shared by every T: samples is a T[]; latest holds a reference as it
// is and a value type in a box made once and rewritten in place. A capacity
// below 1 is taken as 1.
#pragma once

#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoGenericClasses.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace SpaceShooter
{
VO_MANAGED_GENERIC_CLASS(TimedHistory1, "TimedHistory`1", vo::Object_o, kGameAssembly, "SpaceShooter",
                         vo::kClassPublic,
    FIELD(Private, vo::Vo2ZozArray*, samples),
    FIELD(Private, vo::Vo2ZozObject*, latest),
    FIELD(Private, float, sampleInterval),
    FIELD(Private, float, countdown),
    FIELD(Private, int32_t, capacity),
    FIELD(Private, int32_t, head),
    FIELD(Private, int32_t, count),
    CTOR(Public, (int32_t slots, float period)),
    METHOD(Public, void, Clear, ()),
    // Whether the countdown ran out this frame (it then restarted), and the
    // slot the new sample goes to: Push's step 2 to 4 without the value.
    METHOD(Private, bool, Advance, ()),
    // The slot GetSample(i >= 0) reads.
    METHOD(Private, int32_t, SlotOf, (int32_t index)),
    // GetSecondsAgo's sample index.
    METHOD(Private, int32_t, IndexOfSecondsAgo, (float seconds)));

template <class T> struct TimedHistory : TimedHistory1_o
{
    static vo::ClassInfo* vo_Class() { return vo::GenericClassGet(TimedHistory1_o::vo_Class(), vo::ClassOf<T>()); }
    static TimedHistory* New(int32_t slots, float period)
    {
        auto* history =
            static_cast<TimedHistory*>(vo::New<TimedHistory1_o>(vo::TypeArgs{vo::ClassOf<T>()}, slots, period));
        if constexpr (!vo::kIsManagedRef<T>)
        {
            const T zero{};
            history->latest = vo::Box(vo::ClassOf<T>(), &zero);
        }
        return history;
    }

    T* Slots() { return static_cast<vo::Array<T>*>(samples)->Data(); }
    T Latest()
    {
        if constexpr (vo::kIsManagedRef<T>)
            return static_cast<T>(static_cast<void*>(latest));
        else
        {
            T value;
            std::memcpy(static_cast<void*>(&value), vo::Unbox(latest), sizeof(T));
            return value;
        }
    }

    void Push(T value)
    {
        if constexpr (vo::kIsManagedRef<T>)
            latest = const_cast<vo::Vo2ZozObject*>(static_cast<const vo::Vo2ZozObject*>(value));
        else
            std::memcpy(vo::Unbox(latest), static_cast<const void*>(&value), sizeof(T));
        if (Advance())
            Slots()[head] = value;
    }

    T GetSample(int32_t index)
    {
        if (index < 0)
            return Latest();
        return Slots()[SlotOf(index)];
    }
    T GetSecondsAgo(float seconds) { return GetSample(IndexOfSecondsAgo(seconds)); }
};
} // namespace SpaceShooter
