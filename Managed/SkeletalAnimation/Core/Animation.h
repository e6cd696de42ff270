// SkeletalAnimation.Animation: a named, fixed-length set of timelines, found
// by name in the skeleton data. The name is fixed at construction; the
// timelines and the duration (seconds) may be replaced. Applying and mixing
// come with the timelines.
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
    PROPERTY(Public, float, Duration, get, set));
} // namespace SkeletalAnimation
