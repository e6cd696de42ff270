// A humanoid bone's local rotation as three degrees of freedom in its own
// axes frame (the twist about the bone's x axis and two swings), each
// scaled by the bone's limits so that -1 is the minimum angle, 0 the rest
// pose and 1 the maximum; the bone-axis alignment and the twist shared out
// along the arms and legs.
//
// The trigonometry is the runtime's own: one odd polynomial for sine and
// cosine and one for the Euler kind's arctangent, so that every platform
// turns the same muscles into the same bits. All calls are allocation-free
// and thread-safe on distinct poses; the skeleton and human are read only.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"

namespace animus
{
// sin and cos of an angle in radians by the runtime's polynomial.
float PolySin(float radians);
float PolyCos(float radians);
// The runtime's polynomial arctangent, and atan2 and asin built on it.
float PolyAtan(float x);
float PolyAtan2(float y, float x);
float PolyAsin(float s);

// The rotation of a per-lane angle vector: each lane wrapped into +-pi,
// halved and clamped short of a right angle, then normalize(tan, 1).
float4 RotationFromAngles(const float3& angles);

// The node's local rotation from a degree-of-freedom vector (lanes x, y,
// z; w ignored). A node without axes stores normalize(v.xyz, 1).
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, const float4& dof, int32_t node);
// The degree-of-freedom vector of the node's local rotation.
float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// rotation turned so that its bone axis equals reference's; unchanged for
// a node without axes.
void SkeletonAlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);

// The bone keeps factor of its twist, the child takes up the rest while
// keeping its rotation relative to the bone's parent. scratch: a pose of
// the human skeleton whose contents are overwritten.
void HumanTwistSolve(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int32_t bone,
                     int32_t childBone, float factor);
// The eight limb segments, forearms and arms first, then the legs.
void HumanTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
} // namespace animus
