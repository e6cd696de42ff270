// The bone poses of one skinned mesh for a frame, on their way to a compute
// buffer: a job may still be filling the matrices when the record reaches the
// device, which waits for that job, uploads the matrices
// (GfxDevice::UploadSkinPoseComputeBuffer) and frees the record.
#pragma once

#include "Runtime/Allocator/MemLabel.h"
#include "Runtime/Threads/JobGroupHandle.h"
#include "Runtime/Utilities/Math/Matrix4x4f.h"

#include <cstdint>

struct SkinPoseRecord
{
    MemLabel label;
    // boneCount matrices, in the same block as the record.
    Matrix4x4f* matrices;
    int32_t boneCount;
    // The job that computes the matrices; clear when they are ready.
    JobGroupHandle poseJob;
};

// Bytes of one bone's pose in the compute buffer.
constexpr uint32_t kSkinPoseBytesPerBone = 64;
static_assert(sizeof(Matrix4x4f) == kSkinPoseBytesPerBone, "a pose is sixteen floats");

// A record with room for boneCount matrices (their contents undefined) in one
// block under label, no pose job. A negative count is logged and gives null;
// so does a failed allocation.
SkinPoseRecord* CreateSkinPoseRecord(int32_t boneCount, MemLabel label);
// Frees the record and its matrices (the pose job must be done). Null is
// ignored.
void FreeSkinPoseRecord(SkinPoseRecord* record);
