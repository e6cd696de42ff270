// SkeletalAnimation.Timeline: one keyed property of an animation (a bone's
// rotation, a slot's colour, the draw order...). The timeline kinds and
// their Apply come with the animation half of the runtime; an animation
// holds its timelines in a list of this interface.
#pragma once

#include "Managed/SkeletalAnimation/Core/Types.h"
#include "Managed/SkeletalAnimation/SkeletalAnimationAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SkeletalAnimation
{
VO_MANAGED_INTERFACE(Timeline, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic);
} // namespace SkeletalAnimation
