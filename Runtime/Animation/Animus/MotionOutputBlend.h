// Blending of motion records: a mixer's weighted sum of its inputs' motion
// (clear, accumulate, complete), a layer laid over the motion below it
// (lerp), a masked copy, and the reset of an additive clip's motion.
//
// The record's parts are treated in groups: the root group (velocities,
// gravity weight and the root, motion, start, stop and target transforms)
// with root motion or under the mask's root flag (0); each foot's group
// only for a humanoid, under flags 56 and 57, and the pivot weight with
// them. The delta time is never blended. Rotations add sign-aligned to the
// running sum; nothing here allocates.
#pragma once

#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Animation/Animus/MotionOutput.h"

namespace animus
{
// q of unit length; the identity for a quaternion of no length.
float4 MotionQuatNormalize(const float4& q);

// A reset record in allocator (16-byte aligned), or null; freed through
// the same allocator (nothing for null).
MotionOutput* CreateMotionOutput(memory::Allocator& allocator);
void DestroyMotionOutput(MotionOutput* output, memory::Allocator& allocator);


// The groups the flags and the mask select, copied.
void CopyMotionOutput(MotionOutput& dst, const MotionOutput& src, bool rootMotion, bool human,
                      const HumanPoseMask& mask);
// Velocities 0, transforms t = q = 0 (scales 1), speeds and weights 0: the
// start of a weighted sum.
void MotionOutputClear(MotionOutput& output);
void MotionOutputAccumulate(MotionOutput& dst, const MotionOutput& src, bool rootMotion, bool human,
                            const HumanPoseMask& mask, float weight);
// The gravity and pivot weights over the total; the rotations given the
// missing weight as identity and normalized. Translations and velocities
// stay as summed.
void MotionOutputCompleteBlend(MotionOutput& dst, bool rootMotion, bool human, const HumanPoseMask& mask,
                               float totalWeight);
void MotionOutputLerp(MotionOutput& dst, const MotionOutput& src, bool rootMotion, bool human,
                      const HumanPoseMask& mask, float weight);
// No delta, no velocities, identity start, stop, feet and target; the root,
// motion and weights kept.
void MotionOutputClearForAdditive(MotionOutput& output);
} // namespace animus
