// The skinning job the animation module installs: skin matrices from the
// evaluated skeleton pose of an animator that does not keep its transform
// hierarchy. Any thread; it only reads the pose and writes its output.
#pragma once

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Utilities/DynamicArray.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"
#include "Runtime/Utilities/Math/Quaternionf.h"
#include "Runtime/Utilities/Math/Vector3f.h"

namespace animus
{
struct Skeleton;
struct SkeletonPose;
}

namespace animation
{
// An animator's skeleton pose for skinning: one global matrix per skeleton
// node and the rotation of the root node.
struct SkinningPose
{
    dynamic_array<Matrix4x4f> global{kMemTempJobAlloc};
    Quaternionf rootRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
};

// The skeleton's default pose with its root node at the given world pose,
// made global: one matrix per node, and the global rotation of nodeIndex
// (node 0 when out of range). False, pose untouched, for a skeleton without
// nodes or a default pose without transforms, or without memory.
bool BuildDefaultSkinningPose(const animus::Skeleton& skeleton, const animus::SkeletonPose& defaultPose,
                              const Vector3f& rootPosition, const Quaternionf& rootRotation,
                              const Vector3f& rootScale, int32_t nodeIndex, SkinningPose& pose);

// Fills record.output from pose: each bone's global matrix (raw), or the
// inverse root times it, times the bone's bind pose when given; the fourth
// row (0, 0, 0, 1). A bone whose node is negative or past the pose gets the
// identity. No pose: "no animated pose. thread failure." and identities.
void ComputeSkinMatrices(const SkinningPose* pose, const SkinningJobRecord& record);
// The installed job: asks the record's animator for its pose.
void RunSkinningJob(const SkinningJobRecord& record);
} // namespace animation
