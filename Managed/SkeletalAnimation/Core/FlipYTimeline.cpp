/*
 * Reuses FlipXTimeline's key storage and search, and directs the resulting flag to the bone's
 * flipY.
 */
#include "Managed/SkeletalAnimation/Core/FlipYTimeline.h"
#include "Managed/SkeletalAnimation/Core/Bone.h"

#include <cstdint>

namespace SkeletalAnimation
{
void FlipYTimeline_o::Constructor(int32_t)
{
}

void FlipYTimeline_o::SetFlip(Bone_o* bone, bool flip)
{
    bone->flipY = flip;
}
} // namespace SkeletalAnimation
