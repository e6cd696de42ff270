// SkeletalAnimation.Timeline: one keyed property of an animation (a bone's
// rotation, a slot's colour, the draw order...). Apply poses the skeleton at
// time: alpha 1 replaces, below 1 blends from what the skeleton holds;
// lastTime is the previous application's time, for the kinds that act when
// a key is crossed; crossed events go to firedEvents unless it is null.
#pragma once

#include "Managed/SkeletalAnimation/Core/ExposedList.h"
#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
using EventList = ExposedList<SkeletonEvent_o*>;

VO_MANAGED_INTERFACE(Timeline, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    METHOD(Public, void, Apply, (Skeleton_o * skeleton, float lastTime, float time, EventList* firedEvents, float alpha)));

// Apply through the interface.
void ApplyTimeline(Timeline_o* timeline, Skeleton_o* skeleton, float lastTime, float time, EventList* firedEvents,
                   float alpha);
} // namespace SkeletalAnimation
