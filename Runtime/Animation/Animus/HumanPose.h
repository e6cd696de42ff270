// The humanoid pose the playables blend beside the value arrays: the body
// root, four limb goals, two hand poses, 55 muscles and 8 translation
// degrees of freedom in the avatar-independent humanoid space, the 70-flag
// mask over its parts, the names of its bones and muscles, and the
// operations that reset, copy, mask, combine, blend and mirror poses.
//
// Transforms compose as in AnimusMath.h; rotations are blended as
// normalized weighted sums. Nothing here allocates; any thread, on poses
// the caller owns.
#pragma once

#include "Runtime/Animation/Animus/BlobArray.h"

#include <cstdint>

namespace animus
{
struct HumanGoal
{
    xform m_X;
    float m_WeightT = 0.0f;
    float m_WeightR = 0.0f;
    float3 m_HintT;
    float m_HintWeightT = 0.0f;
};

struct HandPose
{
    static constexpr uint32_t kDoFCount = 20;
    xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0.0f;
    float m_CloseOpen = 0.0f;
    float m_InOut = 0.0f;
    float m_Grab = 0.0f;
};

struct HumanPose
{
    static constexpr uint32_t kGoalCount = 4;
    static constexpr uint32_t kDoFCount = 55;
    static constexpr uint32_t kTDoFCount = 8;
    xform m_RootX;
    float3 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};
    float3 m_TDoFArray[kTDoFCount];
};

// Flag n is bit n % 32 of word n / 32: 0 the root, 1 to 55 the muscles
// (flag n covers muscle n - 1), 56 to 59 the goals, 60 and 61 the left and
// right fingers, 62 to 69 the translation degrees of freedom.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
};

constexpr uint32_t kMaskRootIndex = 0;
constexpr uint32_t kMaskDoFStartIndex = 1;
constexpr uint32_t kMaskGoalStartIndex = 56;
constexpr uint32_t kMaskLeftHand = 60;
constexpr uint32_t kMaskRightHand = 61;
constexpr uint32_t kMaskTDoFStartIndex = 62;
constexpr uint32_t kLastMaskIndex = 70;

bool HumanPoseMaskFlag(const HumanPoseMask& mask, uint32_t flag);
void SetHumanPoseMaskFlag(HumanPoseMask& mask, uint32_t flag, bool value);
// Every part: word0 and word1 all set, word2 = 63.
const HumanPoseMask& FullHumanPoseMask();
bool IsFullHumanPoseMask(const HumanPoseMask& mask);
inline bool HasLeftFootGoal(const HumanPoseMask& mask)
{
    return HumanPoseMaskFlag(mask, kMaskGoalStartIndex + 0);
}
inline bool HasRightFootGoal(const HumanPoseMask& mask)
{
    return HumanPoseMaskFlag(mask, kMaskGoalStartIndex + 1);
}

// The human trait names by index; null past the end.
constexpr uint32_t kHumanTraitBoneCount = 25;
constexpr uint32_t kHumanFingerCount = 5;
constexpr uint32_t kHumanPhalangeCount = 3;
constexpr uint32_t kHumanFingerMuscleCount = 4;
const char* GetHumanBoneName(uint32_t index);
const char* GetHumanFingerName(uint32_t index);
const char* GetHumanPhalangeName(uint32_t index);
const char* GetHumanFingerMuscleName(uint32_t index);
const char* GetHumanMuscleName(uint32_t index);
// The bone of translation degree of freedom index (Spine, Chest,
// UpperChest, Neck, the upper legs, the shoulders), -1 from 8 on.
int32_t GetTDoFBone(uint32_t index);

// Root and goal transforms identity; muscles, fingers and translation
// degrees of freedom 0; look-at, goal weights and hints, grab transforms
// and hand parameters untouched.
void HumanPoseReset(HumanPose& pose);
// The start of a weighted sum: root and goal transforms t = 0, q = 0,
// s = 1; muscles and translation degrees of freedom 0.
void HumanPoseZero(HumanPose& pose);
// Root and goal transforms (unless musclesOnly), muscles, fingers and
// translation degrees of freedom.
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly = false);
// src's parts whose flags are set, the identity or 0 for the others; the
// full mask is a plain copy.
void HumanPoseMaskedCopy(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask);
// Every part whose flag is clear reset to the identity or 0.
void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask);
// dst = a * b (transforms) and a + b (muscles); dst may be a or b.
void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b);
// dst = b^-1 * a without scale, and a - b; dst may be a or b.
void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b);
// dst = src scaled by w: translations and muscles times w, rotations
// weighted towards the identity, scales 1.
void HumanPoseWeight(HumanPose& dst, const HumanPose& src, float w);
// Left and right exchanged in place.
void HumanPoseMirror(HumanPose& pose);
// dst += w src, rotations on dst's half-sphere; scales untouched.
void HumanPoseAccumulate(HumanPose& dst, const HumanPose& src, float w);
// Rotations completed with the identity for the weight below 1, then
// normalized.
void HumanPoseCompleteBlend(HumanPose& pose, float totalWeight);
// A layer over dst under mask with weight w (nothing unless w > 0):
// copied from w = 1 on, blended below.
void HumanPoseMaskedBlend(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w);
// An additive layer over dst under mask with weight w (nothing unless
// w > 0).
void HumanPoseMaskedAdditive(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w);
} // namespace animus
