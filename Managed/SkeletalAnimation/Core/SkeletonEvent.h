// SkeletalAnimation.SkeletonEvent: one key of an event timeline: its event
// data and the key's own values. The same object is reported each time its
// key fires; its text form is the data's name.
#pragma once

#include "Managed/SkeletalAnimation/Core/EventData.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonEvent, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Private | InitOnly, EventData_o*, data),
    FIELD(Public, int32_t, intValue),
    FIELD(Public, float, floatValue),
    FIELD(Public, vo::Vo2ZozString*, stringValue),
    CTOR(Public, (EventData_o * data)),
    PROPERTY(Public, EventData_o*, Data, get),
    PROPERTY(Public, int32_t, Int, get, set),
    PROPERTY(Public, float, Float, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, String, get, set),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace SkeletalAnimation
