// SkeletalAnimation.Animation: a named, fixed-length set of timelines, found
// by name in the skeleton data. The name is fixed at construction; the
// timelines and the duration (seconds) may be replaced. Apply poses a
// skeleton at a time (each timeline at alpha 1, in list order), Mix blends
// at alpha; looping takes both times modulo the duration (the remainder
// keeps the dividend's sign; a duration of 0 takes none).
#pragma once

#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/Timeline.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(Animation, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, ExposedList<Timeline_o*>*, timelines),
    FIELD(Public, float, duration),
    FIELD(Public, vo::Vo2ZozString*, name),
    // A null name or timelines raises ArgumentNullException naming it.
    CTOR(Public, (vo::Vo2ZozString * name, ExposedList<Timeline_o*>* timelines, float duration)),
    PROPERTY(Public, vo::Vo2ZozString*, Name, get),
    PROPERTY(Public, ExposedList<Timeline_o*>*, Timelines, get, set),
    PROPERTY(Public, float, Duration, get, set),
    METHOD(Public, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, bool loop, EventList* events)),
    METHOD(Public, void, Mix, (Skeleton_o * skeleton, float lastTime, float time, bool loop, EventList* events, float alpha)),
    // The index of the first frame (a multiple of step) whose time is above
    // target, for arrays of at least two frames.
    STATIC_METHOD_AS(Public, int32_t, BinarySearchStep, BinarySearch, (vo::Array<float>* values, float target, int32_t step)),
    STATIC_METHOD(Public, int32_t, BinarySearch, (vo::Array<float>* values, float target)),
    STATIC_METHOD(Public, int32_t, LinearSearch, (vo::Array<float>* values, float target, int32_t step)),
    CPP(static int32_t BinarySearch(vo::Array<float>* values, float target, int32_t step)
        { return BinarySearchStep(values, target, step); }));
} // namespace SkeletalAnimation
