// The humanoid inverse-kinematics step that follows every retarget step
// and every IK pass scripts ask for: whether any goal or the look-at is
// active, the root into the human local pose, the global pose made when
// needed with the hints refreshed from it on request, the limb solve, the
// foot goals remembered in the avatar memory and every weight cleared, so
// that goals are set again before each pass.
//
// The limbs are solved analytically: each limb is stretched a little
// towards an unreachable target, bent by the law of cosines and turned
// onto the target, its plane turned towards the knee or elbow hint, and the
// hand or foot given its goal rotation with the end's twist moved into the
// middle bone. The look-at turns spine, chests, neck, head and eyes towards
// a target, the target first clamped into a cone about the head's look.
//
// Nothing for an avatar without a human or whose human skeleton has no
// nodes. Runs inside one animator's evaluation job.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"

namespace animus
{
// Any look-at lane above 0, or any goal with a position, rotation or hint
// weight above 0.
bool HumanIKActive(const HumanPose& pose);

// hintRefresh: the output's hint-refresh flag (the global pose is made and
// the goals' hints recomputed from it even when no goal is active).
void AvatarIKStep(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                  AvatarEvaluationWorkspace& workspace, AvatarMemory& memory, AvatarEvaluationOutput& output,
                  bool hintRefresh);

// The rotation, weighted towards the identity by weight, that turns the
// look line from eye along frame's axis (as seen from position) onto
// target.
float4 HumanLookRotation(const float3& position, const float3& eye, const float4& frame, const float3& axis,
                         const float3& target, float weight);

// The look-at, the position goals, then the rotation goals, of pose on
// local and global
// (global must hold the pose made global); scratch is overwritten.
void HumanIKSolve(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch);

// The limb top-middle-end lengthened by up to 1 + stretch when target lies
// beyond 1 - stretch of its length. A limb of length 0 is left alone.
void HumanLimbStretch(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float3& target,
                      float stretch, SkeletonPose& local, const SkeletonPose& global);
// The two-bone solve towards goal.t with weight w. A limb with a segment
// of length 0 is left unsolved.
void HumanLimbSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const xform& goal,
                    SkeletonPose& local, SkeletonPose& global, float weight);
// The limb's plane turned towards hint; ignored for a limb bent less than
// threshold of its length and faded in up to twice that.
void HumanLimbHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float3& hint,
                   SkeletonPose& local, SkeletonPose& global, float weight, float threshold);
// The end bone of goal given the global rotation desired, its twist moved
// into the middle bone.
void HumanGoalRotation(const Human& human, const float4& desired, uint32_t goal, SkeletonPose& local,
                       SkeletonPose& global, SkeletonPose& scratch);
// The end bone's twist about its axis moved into the middle bone (which
// keeps its direction) when it reaches thresholdDegrees.
void HumanFixEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int32_t middleBone,
                      int32_t endBone, int iterations, float thresholdDegrees);

// (1 - w)^4 as the solve weighs the top bone: 2^(4 log2(1 - w)) by the
// runtime's fast log2 and exp2.
float HumanLimbTopWeight(float w);
} // namespace animus
