/*
 * Creates, fills, copies, resets and frees the records that hold an avatar's evaluation state and
 * an animation node's output. Each record is built in a block from the caller's allocator, and its
 * optional parts stay null when the avatar or the flags don't call for them. A create function
 * that runs out of memory part-way hands the record to its own destroy function and returns null,
 * so callers get a complete record or none. The same allocator must be passed to create and
 * destroy. Value arrays of a workspace come and go separately, within the life of the workspace.
 */
#include "Runtime/Animation/Animus/RuntimeMemories.h"

#include "Runtime/Animation/Animus/MotionOutputBlend.h"

#include <new>

namespace animus
{
namespace
{
template <class T>
T* NewRuntimeRecord(memory::Allocator& allocator, size_t alignment)
{
    void* block = allocator.Allocate(sizeof(T), alignment);
    // T() value-initialises the record. The create functions rely on its pointers starting out
    // null, since destroying a half-built record passes on every pointer, filled or not.
    return block != nullptr ? new (block) T() : nullptr;
}

// The record was built by placement new, so its destructor is called by hand before the block goes
// back to the allocator. Null is accepted, which lets callers pass optional parts unchecked.
template <class T>
void DeleteRuntimeRecord(T* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    record->~T();
    allocator.Deallocate(record);
}

// Null when the avatar has no human or the human has no skeleton.
const Skeleton* RuntimeHumanSkeleton(const AvatarConstant& avatar)
{
    const Human* human = avatar.m_Human.Get();
    return human != nullptr ? human->m_Skeleton.Get() : nullptr;
}

// A skeleton with no nodes is treated like a missing one, so no empty poses are made for it.
bool RuntimeHasNodes(const Skeleton* skeleton)
{
    return skeleton != nullptr && skeleton->m_NodeCount != 0;
}
} // namespace

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return NewRuntimeRecord<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    DeleteRuntimeRecord(memory, allocator);
}

AvatarEvaluationInput* CreateAvatarEvaluationInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return NewRuntimeRecord<AvatarEvaluationInput>(allocator, 4);
}

void DestroyAvatarEvaluationInput(AvatarEvaluationInput* input, memory::Allocator& allocator)
{
    DeleteRuntimeRecord(input, allocator);
}

AvatarEvaluationOutput* CreateAvatarEvaluationOutput(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarEvaluationOutput* output = NewRuntimeRecord<AvatarEvaluationOutput>(allocator, 16);
    if (output == nullptr)
        return nullptr;
    const Skeleton* human = RuntimeHumanSkeleton(avatar);
    // Without an avatar skeleton or a human skeleton with nodes, the three poses stay null and the
    // output is still a success; users of the poses have to allow for that. All three are sized by
    // the human skeleton, not the avatar's.
    if (avatar.m_AvatarSkeleton.Get() != nullptr && RuntimeHasNodes(human))
    {
        output->m_HumanLocalPose = CreateSkeletonPose(*human, allocator);
        output->m_HumanGlobalPose = CreateSkeletonPose(*human, allocator);
        output->m_HumanScratchPose = CreateSkeletonPose(*human, allocator);
        if (output->m_HumanLocalPose == nullptr || output->m_HumanGlobalPose == nullptr ||
            output->m_HumanScratchPose == nullptr)
        {
            // Any of the three may have failed, so the whole output is undone, including the poses
            // that were made.
            DestroyAvatarEvaluationOutput(output, allocator);
            return nullptr;
        }
    }
    return output;
}

void DestroyAvatarEvaluationOutput(AvatarEvaluationOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroySkeletonPose(output->m_HumanLocalPose, allocator);
    DestroySkeletonPose(output->m_HumanGlobalPose, allocator);
    DestroySkeletonPose(output->m_HumanScratchPose, allocator);
    // The record goes last because the pointers to its parts are read from it.
    DeleteRuntimeRecord(output, allocator);
}

// A full workspace gets the skeleton pose and the affine pose. A reduced one gets only the
// skeleton pose, and only when the avatar has a human. The value arrays and the motion output are
// left null for AllocateAvatarEvaluationValues.
AvatarEvaluationWorkspace* CreateAvatarEvaluationWorkspace(const AvatarConstant& avatar, bool reduced,
                                                           memory::Allocator& allocator)
{
    AvatarEvaluationWorkspace* workspace = NewRuntimeRecord<AvatarEvaluationWorkspace>(allocator, 8);
    if (workspace == nullptr)
        return nullptr;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const bool hasHuman = avatar.m_Human.Get() != nullptr;
    // Failure is gathered in a flag because a null pointer alone is ambiguous here: it may also
    // mean that the part was not wanted.
    bool failed = false;
    if (RuntimeHasNodes(skeleton) && (!reduced || hasHuman))
    {
        workspace->m_SkeletonPose = CreateSkeletonPose(*skeleton, allocator);
        failed = workspace->m_SkeletonPose == nullptr;
        if (!reduced)
        {
            workspace->m_SkeletonAffinePose = CreateSkeletonAffinePose(*skeleton, allocator);
            failed = failed || workspace->m_SkeletonAffinePose == nullptr;
        }
    }
    if (hasHuman)
    {
        workspace->m_BaseHumanPose = NewRuntimeRecord<HumanPose>(allocator, 16);
        workspace->m_HumanPose = NewRuntimeRecord<HumanPose>(allocator, 16);
        failed = failed || workspace->m_BaseHumanPose == nullptr || workspace->m_HumanPose == nullptr;
    }
    if (failed)
    {
        DestroyAvatarEvaluationWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

// Overwrites the workspace's pointers, so values from an earlier call must be released first or
// they leak. On failure the workspace itself survives with these three pointers null, and the call
// can be repeated.
bool AllocateAvatarEvaluationValues(AvatarEvaluationWorkspace& workspace, bool withMotion,
                                    const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (withMotion)
        workspace.m_MotionOutput = CreateMotionOutput(allocator);
    workspace.m_Values = CreateValueArray(constant, allocator);
    workspace.m_ValueMask = CreateValueArrayMask(constant, allocator);
    // A null motion output counts as a failure only when one was asked for.
    if ((withMotion && workspace.m_MotionOutput == nullptr) || workspace.m_Values == nullptr ||
        workspace.m_ValueMask == nullptr)
    {
        ReleaseAvatarEvaluationValues(workspace, allocator);
        return false;
    }
    return true;
}

void ReleaseAvatarEvaluationValues(AvatarEvaluationWorkspace& workspace, memory::Allocator& allocator)
{
    DestroyMotionOutput(workspace.m_MotionOutput, allocator);
    DestroyValueArray(workspace.m_Values, allocator);
    DestroyValueArrayMask(workspace.m_ValueMask, allocator);
    // The workspace lives on after this call. Without the nulls, a second release or
    // DestroyAvatarEvaluationWorkspace would free the same blocks again.
    workspace.m_MotionOutput = nullptr;
    workspace.m_Values = nullptr;
    workspace.m_ValueMask = nullptr;
}

void DestroyAvatarEvaluationWorkspace(AvatarEvaluationWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Values still attached are freed here too, so ReleaseAvatarEvaluationValues need not be
    // called before.
    DestroyValueArray(workspace->m_Values, allocator);
    DestroyValueArrayMask(workspace->m_ValueMask, allocator);
    DestroySkeletonPose(workspace->m_SkeletonPose, allocator);
    DestroySkeletonAffinePose(workspace->m_SkeletonAffinePose, allocator);
    DestroyMotionOutput(workspace->m_MotionOutput, allocator);
    DeleteRuntimeRecord(workspace->m_HumanPose, allocator);
    DeleteRuntimeRecord(workspace->m_BaseHumanPose, allocator);
    DeleteRuntimeRecord(workspace, allocator);
}

// The values and their mask are made for every node. Root motion alone adds just the motion
// output; human adds the motion output and one human pose, or two unless singleHumanPose is set.
AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant* constant, bool rootMotion, bool human,
                                               bool singleHumanPose, memory::Allocator& allocator)
{
    AnimationNodeOutput* output = NewRuntimeRecord<AnimationNodeOutput>(allocator, 8);
    if (output == nullptr)
        return nullptr;
    output->m_Values = CreateValueArray(constant, allocator);
    output->m_ValueMask = CreateValueArrayMask(constant, allocator);
    bool failed = output->m_Values == nullptr || output->m_ValueMask == nullptr;
    // Human needs the motion output even when root motion is off.
    if (rootMotion || human)
    {
        output->m_MotionOutput = CreateMotionOutput(allocator);
        failed = failed || output->m_MotionOutput == nullptr;
    }
    if (human)
    {
        output->m_HumanPose = NewRuntimeRecord<HumanPose>(allocator, 16);
        failed = failed || output->m_HumanPose == nullptr;
        if (!singleHumanPose)
        {
            output->m_SecondHumanPose = NewRuntimeRecord<HumanPose>(allocator, 16);
            failed = failed || output->m_SecondHumanPose == nullptr;
        }
    }
    if (failed)
    {
        // The record's null pointers mark what was not made, so the ordinary destroy function also
        // undoes a partial build.
        DestroyAnimationNodeOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyValueArray(output->m_Values, allocator);
    DestroyValueArrayMask(output->m_ValueMask, allocator);
    DestroyMotionOutput(output->m_MotionOutput, allocator);
    DeleteRuntimeRecord(output->m_HumanPose, allocator);
    DeleteRuntimeRecord(output->m_SecondHumanPose, allocator);
    DeleteRuntimeRecord(output, allocator);
}

// Copies only when both sides have a motion output, so nodes created with different flags can be
// paired. The destination's m_MotionFlags is not touched.
void CopyAnimationNodeOutputMotion(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                                   bool rootMotion, bool human, const HumanPoseMask& mask)
{
    if (source.m_MotionOutput != nullptr && destination.m_MotionOutput != nullptr)
        CopyMotionOutput(*destination.m_MotionOutput, *source.m_MotionOutput, rootMotion, human, mask);
}

void CopyAnimationNodeOutputHumanPoses(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                                       const HumanPoseMask& mask)
{
    // HumanPoseMaskedCopy and CopyMotionOutput take the destination first, while ValueArrayCopy
    // and CopyValueMask take the source first. The two poses are tested separately because a node
    // may have only the first; m_HumanFlags stays as it was.
    if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
        HumanPoseMaskedCopy(*destination.m_HumanPose, *source.m_HumanPose, mask);
    if (source.m_SecondHumanPose != nullptr && destination.m_SecondHumanPose != nullptr)
        HumanPoseMaskedCopy(*destination.m_SecondHumanPose, *source.m_SecondHumanPose, mask);
}

void CopyAnimationNodeOutput(const AnimationNodeOutput& source, AnimationNodeOutput& destination, bool rootMotion,
                             bool human, const HumanPoseMask& mask)
{
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
        ValueArrayCopy(*source.m_Values, *destination.m_Values);
    if (source.m_ValueMask != nullptr && destination.m_ValueMask != nullptr)
        CopyValueMask(*source.m_ValueMask, *destination.m_ValueMask);
    // Called whatever the flags are, because rootMotion and human are passed on to choose what is
    // copied; the human poses are skipped altogether when human is false.
    CopyAnimationNodeOutputMotion(source, destination, rootMotion, human, mask);
    if (human)
        CopyAnimationNodeOutputHumanPoses(source, destination, mask);
}

void ResetAnimationNodeOutputMotion(AnimationNodeOutput& output)
{
    if (output.m_MotionOutput != nullptr)
        ResetMotionOutput(*output.m_MotionOutput);
    // Cleared even when there is no motion output, so no flag from an earlier evaluation survives.
    output.m_MotionFlags = 0;
}

void ResetAnimationNodeOutputHumanPoses(AnimationNodeOutput& output)
{
    if (output.m_HumanPose != nullptr)
        HumanPoseReset(*output.m_HumanPose);
    if (output.m_SecondHumanPose != nullptr)
        HumanPoseReset(*output.m_SecondHumanPose);
    // As with the motion flags, this does not depend on a pose being present.
    output.m_HumanFlags = 0;
}
} // namespace animus
