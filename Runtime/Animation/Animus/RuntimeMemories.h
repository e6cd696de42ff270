// The mutable records an animator and its playables own beside the shared
// constants: the avatar memory (carried from frame to frame, copied as a
// blob by the recorder), the avatar evaluation's input, output and
// workspace, and one playable input's evaluation result
// (AnimationNodeOutput) with its copies and resets.
//
// Every record is made and given back in pairs through one allocator; every
// destroy ignores null. A creation that runs out of memory gives back what
// it made and answers null. One animator's job at a time.
#pragma once

#include "Runtime/Animation/Animus/AvatarConstant.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"
#include "Runtime/Animation/Animus/ValueArray.h"

#include <cstdint>

namespace animus
{
struct alignas(16) AvatarMemory
{
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    // The blob layout: the transforms and the pivot in four-lane slots, the
    // weight, the two flags; 16-byte aligned as a whole.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AvatarX, "m_AvatarX");
        transfer.Transfer(m_LeftFootX, "m_LeftFootX");
        transfer.Transfer(m_RightFootX, "m_RightFootX");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_PivotWeight, "m_PivotWeight");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    }
};

struct AvatarEvaluationInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_Factor = 1.0f;
    float m_PivotFactor = 1.0f;
    uint8_t m_FootPinning = 0;
    uint8_t m_RetargetMode = 0;
    // Copied from the animator before every evaluation.
    uint8_t m_AnimatorFlag = 0;
    // Written by the controller's evaluation; zero until then.
    uint8_t m_FeetStep = 0;
};

struct alignas(16) AvatarEvaluationOutput
{
    // The human skeleton's local, global and scratch poses (null without a
    // human skeleton of nodes).
    SkeletonPose* m_HumanLocalPose = nullptr;
    SkeletonPose* m_HumanGlobalPose = nullptr;
    SkeletonPose* m_HumanScratchPose = nullptr;
    xform m_NextRootX;
    bool m_HintRefresh = false;
    bool m_IKAndWriteNeeded = false;
    bool m_TransformWritePending = false;
};

struct AvatarEvaluationWorkspace
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    SkeletonAffinePose* m_SkeletonAffinePose = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_BaseHumanPose = nullptr;
    HumanPose* m_HumanPose = nullptr;
    uint64_t m_Reserved = 0;
};

struct AnimationNodeOutput
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    // The clip playables OR a flag of their own into it.
    uint8_t m_MotionFlags = 0;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_SecondHumanPose = nullptr;
    // Cleared with the human poses.
    uint8_t m_HumanFlags = 0;
};

AvatarMemory* CreateAvatarMemory(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);

AvatarEvaluationInput* CreateAvatarEvaluationInput(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarEvaluationInput(AvatarEvaluationInput* input, memory::Allocator& allocator);

// The three human poses only for an avatar with a skeleton and a human
// whose skeleton has nodes.
AvatarEvaluationOutput* CreateAvatarEvaluationOutput(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarEvaluationOutput(AvatarEvaluationOutput* output, memory::Allocator& allocator);

// A skeleton pose and an affine pose of an avatar skeleton of nodes; reduced,
// only the skeleton pose and only with a human. Two human poses whenever the
// avatar has a human. The values come with AllocateAvatarEvaluationValues.
AvatarEvaluationWorkspace* CreateAvatarEvaluationWorkspace(const AvatarConstant& avatar, bool reduced,
                                                           memory::Allocator& allocator);
void DestroyAvatarEvaluationWorkspace(AvatarEvaluationWorkspace* workspace, memory::Allocator& allocator);
// A default motion output (with motion), then a value array and its mask for
// constant; false (nothing kept) without the memory.
bool AllocateAvatarEvaluationValues(AvatarEvaluationWorkspace& workspace, bool withMotion,
                                    const ValueArrayConstant* constant, memory::Allocator& allocator);
void ReleaseAvatarEvaluationValues(AvatarEvaluationWorkspace& workspace, memory::Allocator& allocator);

// Values and mask always; the motion output with root motion or a human; with
// a human the first human pose, and the second unless single.
AnimationNodeOutput* CreateAnimationNodeOutput(const ValueArrayConstant* constant, bool rootMotion, bool human,
                                               bool singleHumanPose, memory::Allocator& allocator);
void DestroyAnimationNodeOutput(AnimationNodeOutput* output, memory::Allocator& allocator);

// The motion groups the flags and the mask select (CopyMotionOutput).
void CopyAnimationNodeOutputMotion(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                                   bool rootMotion, bool human, const HumanPoseMask& mask);
// The first human poses under the mask, and the second ones when the
// destination has one.
void CopyAnimationNodeOutputHumanPoses(const AnimationNodeOutput& source, AnimationNodeOutput& destination,
                                       const HumanPoseMask& mask);
// Values and mask, the motion, and with a human the human poses.
void CopyAnimationNodeOutput(const AnimationNodeOutput& source, AnimationNodeOutput& destination, bool rootMotion,
                             bool human, const HumanPoseMask& mask);
void ResetAnimationNodeOutputMotion(AnimationNodeOutput& output);
void ResetAnimationNodeOutputHumanPoses(AnimationNodeOutput& output);
} // namespace animus
