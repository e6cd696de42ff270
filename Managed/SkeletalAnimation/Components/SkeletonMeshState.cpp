/*
 * Creates the empty lists of a buffer record and the three separate records of a mesh state, and
 * sets both per-slot lists of a record to one common length.
 */
#include "Managed/SkeletalAnimation/Components/SkeletonMeshState.h"

namespace SkeletalAnimation
{
void SkeletonMeshBufferState_o::Constructor()
{
    attachments = ExposedList<Attachment_o*>::New();
    flips = ExposedList<bool>::New();
    submeshArguments = ExposedList<AddSubmeshArguments_v>::New();
}

void SkeletonMeshBufferState_o::ResizeForSlots(int32_t n)
{
    // Room is requested before Count is raised, because Count is assigned directly.
    flips->GrowIfNeeded(n);
    flips->Count = n;
    attachments->GrowIfNeeded(n);
    attachments->Count = n;
}

void SkeletonMeshState_o::Constructor()
{
    working = vo::New<SkeletonMeshBufferState_o>();
    forMeshA = vo::New<SkeletonMeshBufferState_o>();
    forMeshB = vo::New<SkeletonMeshBufferState_o>();
}
} // namespace SkeletalAnimation
