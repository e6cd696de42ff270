// A humanoid's root motion: the feet pivot (between the feet, weighted
// towards the slower one) that the root's translation is corrected to keep
// in place, the next root transform, the integration of the frame's move
// into m_AvatarX, and the foot step of the retargeting that limits how far
// a planted foot may slide or turn and spreads the feet sideways.
//
// Run inside one animator's evaluation jobs; the avatar constant is read
// only.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"

namespace animus
{
// The feet pivot and its correction of the motion's velocity, the next
// root transform in output.m_NextRootX; nothing without a human skeleton of
// nodes or a motion output.
void AvatarComputeRootX(const AvatarConstant& avatar, const AvatarEvaluationInput& input, AvatarMemory& memory,
                        AvatarEvaluationOutput& output, AvatarEvaluationWorkspace& workspace);
// m_AvatarX moved by the motion's delta (scaled by the human's scale when
// there is a human skeleton of nodes).
void AvatarIntegrateRootMotion(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                               AvatarEvaluationWorkspace& workspace, AvatarMemory& memory,
                               AvatarEvaluationOutput& output);
// The frame's root delta: velocity times the delta time, the delta
// rotation, scale 1.
xform MotionOutputDeltaX(const MotionOutput& motion);
// One foot goal of the output pose: its weights set to 1, pinned to the
// remembered foot under the input's pinning flag after the first
// evaluation, then pushed sideways by the feet spacing. With a delta time
// of 0 a pinned foot stays at its remembered transform.
void HumanStabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                        AvatarMemory& memory, AvatarEvaluationOutput& output, AvatarEvaluationWorkspace& workspace);
} // namespace animus
