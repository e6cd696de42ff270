// What the skeleton renderer remembers between builds: per mesh, the
// attachments, mirroring and submeshes it was last built from
// (SkeletonMeshBufferState); and the vertex count in use with the working
// record and the records of both meshes (SkeletonMeshState).
#pragma once

#include "Managed/SkeletalAnimation/Components/AddSubmeshArguments.h"
#include "Managed/SkeletalAnimation/Core/Attachment.h"
#include "Managed/SkeletalAnimation/Core/ExposedList.h"

namespace SkeletalAnimation
{
VO_MANAGED_CLASS(SkeletonMeshBufferState, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation",
                 vo::kClassPublic,
    FIELD(Public, bool, fixedTriangles),
    FIELD(Public, bool, forceRebuild),
    FIELD(Public, ExposedList<Attachment_o*>*, attachments),
    FIELD(Public, ExposedList<bool>*, flips),
    FIELD(Public, ExposedList<AddSubmeshArguments_v>*, submeshArguments),
    CTOR(Public, ()),
    // Room for n slots in both per-slot lists, each taking the count n (the
    // entries are left as they were: the build overwrites them).
    METHOD(Public, void, ResizeForSlots, (int32_t n)));

VO_MANAGED_CLASS(SkeletonMeshState, vo::Object_o, kSkeletalAnimationAssembly, "SkeletalAnimation", vo::kClassPublic,
    FIELD(Public, int32_t, vertexCount),
    FIELD(Public, SkeletonMeshBufferState_o*, working),
    FIELD(Public, SkeletonMeshBufferState_o*, forMeshA),
    FIELD(Public, SkeletonMeshBufferState_o*, forMeshB),
    CTOR(Public, ()));
} // namespace SkeletalAnimation
