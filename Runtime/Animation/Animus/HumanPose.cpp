/*
 * Implements the pose operations as small lambdas run over two fixed traversals, one for the root
 * and goal transforms and one for the muscle, finger and translation lanes. Each traversal hands
 * the lambda a reference into the written pose and the mask flag of that part, and PosePart finds
 * the same part in a source pose by byte offset. A weighted blend needs its calls in order:
 * HumanPoseZero, one HumanPoseAccumulate per source, then HumanPoseCompleteBlend, as the summed
 * rotations are not unit length until that last step. The masked layer functions work directly on
 * a finished pose instead. Goal weights, hints, look-at and hand parameters lie outside both
 * traversals, so no operation here changes them.
 */
#include "Runtime/Animation/Animus/HumanPose.h"

#include "Runtime/Animation/Animus/AnimusMath.h"

#include <algorithm>
#include <utility>

namespace animus
{
namespace
{
// The position in this table is the bone index that kTDoFBones refers to, so reordering the names
// would also change what GetTDoFBone means.
const char* const kHumanBoneNames[kHumanTraitBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",  "RightFoot",
    "Spine",         "Chest",        "UpperChest",    "Neck",         "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand",  "RightHand",
    "LeftToes",      "RightToes",    "LeftEye",       "RightEye",     "Jaw"};
const char* const kHumanFingerNames[kHumanFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kHumanPhalangeNames[kHumanPhalangeCount] = {"Proximal", "Intermediate", "Distal"};
const char* const kHumanFingerMuscleNames[kHumanFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched",
                                                                      "3 Stretched"};
// HumanPoseMirror relies on this order: 0 to 20 are body, eyes and jaw, 21 to 28 the left leg, 29
// to 36 the right leg, 37 to 45 the left arm and 46 to 54 the right arm. Both blocks of a pair
// list their muscles in the same sequence.
const char* const kHumanMuscleNames[HumanPose::kDoFCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "UpperChest Front-Back", "UpperChest Left-Right", "UpperChest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right",
    "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};
// Entries are indices into kHumanBoneNames, for example 7 is Spine and 12 LeftShoulder. The left
// and right bones sit next to each other at 4 and 5 and at 6 and 7, which the mirror uses to
// exchange them.
const int32_t kTDoFBones[HumanPose::kTDoFCount] = {7, 8, 9, 10, 1, 2, 12, 13};

const xform kPoseIdentity{float3{0.0f, 0.0f, 0.0f, 0.0f}, float4{0.0f, 0.0f, 0.0f, 1.0f},
                          float3{1.0f, 1.0f, 1.0f, 1.0f}};

// Calls f(dst transform, src transforms...) on the root and every goal.
template <class F>
void EachPoseX(HumanPose& dst, F f)
{
    // The callback gets the flag next to the transform, so that masked and unmasked operations can
    // share one traversal; the unmasked ones ignore it.
    f(dst.m_RootX, kMaskRootIndex);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
        f(dst.m_GoalArray[g].m_X, kMaskGoalStartIndex + g);
}

// Calls f(dst value, flag) on every muscle, finger muscle and translation
// lane of dst (index i of a, b the same part of other poses through get).
template <class F>
void EachPoseMuscle(HumanPose& pose, F f)
{
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        f(pose.m_DoFArray[i], kMaskDoFStartIndex + i);
    // All 20 finger lanes of a hand carry the same flag, so a mask takes or drops a hand's fingers
    // as a whole.
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        f(pose.m_LeftHandPose.m_DoFArray[i], kMaskLeftHand);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        f(pose.m_RightHandPose.m_DoFArray[i], kMaskRightHand);
    for (uint32_t i = 0; i < HumanPose::kTDoFCount; ++i)
    {
        // The three axes share one flag, so a translation is never masked axis by axis. The w lane
        // is not visited.
        f(pose.m_TDoFArray[i].x, kMaskTDoFStartIndex + i);
        f(pose.m_TDoFArray[i].y, kMaskTDoFStartIndex + i);
        f(pose.m_TDoFArray[i].z, kMaskTDoFStartIndex + i);
    }
}

// The same part of another pose as the one EachPoseX or EachPoseMuscle
// hands over: found by its offset within the pose.
template <class T>
const T& PosePart(const HumanPose& other, const HumanPose& pose, const T& part)
{
    // part must be a reference into pose itself; a local copy would give a meaningless offset.
    // When other and pose are the same object the result is part itself, which is why callers that
    // write in place must read a part before changing it.
    const char* base = reinterpret_cast<const char*>(&pose);
    const ptrdiff_t offset = reinterpret_cast<const char*>(&part) - base;
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&other) + offset);
}
} // namespace

bool HumanPoseMaskFlag(const HumanPoseMask& mask, uint32_t flag)
{
    // Flag 61 is bit 29 of word1 and flag 64 is bit 0 of word2. Flags from 96 on also select word2
    // here, but the range test in the return makes them read as clear.
    const uint32_t word = flag / 32 == 0 ? mask.word0 : (flag / 32 == 1 ? mask.word1 : mask.word2);
    return flag < 96 && ((word >> (flag % 32)) & 1u) != 0;
}

void SetHumanPoseMaskFlag(HumanPoseMask& mask, uint32_t flag, bool value)
{
    // Without this return a flag of 96 or more would fall through to word2 and alter the bit of an
    // unrelated part, for example 96 would hit the bit of flag 64.
    if (flag >= 96)
        return;
    uint32_t& word = flag / 32 == 0 ? mask.word0 : (flag / 32 == 1 ? mask.word1 : mask.word2);
    word = value ? (word | (1u << (flag % 32))) : (word & ~(1u << (flag % 32)));
}

const HumanPoseMask& FullHumanPoseMask()
{
    // 63 sets bits 0 to 5 of word2, which are flags 64 to 69, the last six translation degrees of
    // freedom.
    static const HumanPoseMask full{0xFFFFFFFFu, 0xFFFFFFFFu, 63u};
    return full;
}

bool IsFullHumanPoseMask(const HumanPoseMask& mask)
{
    // The words are compared exactly, so a mask with a bit set beyond flag 69 does not count as
    // full, although it selects every part.
    const HumanPoseMask& full = FullHumanPoseMask();
    return mask.word0 == full.word0 && mask.word1 == full.word1 && mask.word2 == full.word2;
}

const char* GetHumanBoneName(uint32_t index)
{
    return index < kHumanTraitBoneCount ? kHumanBoneNames[index] : nullptr;
}
const char* GetHumanFingerName(uint32_t index)
{
    return index < kHumanFingerCount ? kHumanFingerNames[index] : nullptr;
}
const char* GetHumanPhalangeName(uint32_t index)
{
    return index < kHumanPhalangeCount ? kHumanPhalangeNames[index] : nullptr;
}
const char* GetHumanFingerMuscleName(uint32_t index)
{
    return index < kHumanFingerMuscleCount ? kHumanFingerMuscleNames[index] : nullptr;
}
const char* GetHumanMuscleName(uint32_t index)
{
    return index < HumanPose::kDoFCount ? kHumanMuscleNames[index] : nullptr;
}
int32_t GetTDoFBone(uint32_t index)
{
    return index < HumanPose::kTDoFCount ? kTDoFBones[index] : -1;
}

void HumanPoseReset(HumanPose& pose)
{
    EachPoseX(pose, [](xform& x, uint32_t) { x = kPoseIdentity; });
    EachPoseMuscle(pose, [](float& v, uint32_t) { v = 0.0f; });
}

void HumanPoseZero(HumanPose& pose)
{
    // The rotation starts at four zeros, not at the identity, because an identity would enter the
    // weighted sum as an extra source of weight 1.
    EachPoseX(pose, [](xform& x, uint32_t) {
        x = xform{float3{0.0f, 0.0f, 0.0f, 0.0f}, float4{0.0f, 0.0f, 0.0f, 0.0f}, float3{1.0f, 1.0f, 1.0f, 1.0f}};
    });
    EachPoseMuscle(pose, [](float& v, uint32_t) { v = 0.0f; });
}

void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool musclesOnly)
{
    if (&dst == &src)
        return;
    if (!musclesOnly)
        EachPoseX(dst, [&](xform& x, uint32_t) { x = PosePart(src, dst, x); });
    EachPoseMuscle(dst, [&](float& v, uint32_t) { v = PosePart(src, dst, v); });
}

void HumanPoseMaskedCopy(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (IsFullHumanPoseMask(mask))
    {
        HumanPoseCopy(dst, src, false);
        return;
    }
    EachPoseX(dst, [&](xform& x, uint32_t flag) {
        x = HumanPoseMaskFlag(mask, flag) ? PosePart(src, dst, x) : kPoseIdentity;
    });
    EachPoseMuscle(dst, [&](float& v, uint32_t flag) { v = HumanPoseMaskFlag(mask, flag) ? PosePart(src, dst, v) : 0.0f; });
}

void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask)
{
    EachPoseX(pose, [&](xform& x, uint32_t flag) {
        if (!HumanPoseMaskFlag(mask, flag))
            x = kPoseIdentity;
    });
    EachPoseMuscle(pose, [&](float& v, uint32_t flag) {
        if (!HumanPoseMaskFlag(mask, flag))
            v = 0.0f;
    });
}

void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    // Each part read from both sources before it is written.
    EachPoseX(dst, [&](xform& x, uint32_t) { x = XFormMul(PosePart(a, dst, x), PosePart(b, dst, x)); });
    EachPoseMuscle(dst, [&](float& v, uint32_t) { v = PosePart(a, dst, v) + PosePart(b, dst, v); });
}

void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    // Works out the transform that, multiplied onto b from the right, leads back to a: the offset
    // between the translations is turned into b's frame and b's rotation is removed from the left
    // of a's.
    EachPoseX(dst, [&](xform& x, uint32_t) {
        const xform& ax = PosePart(a, dst, x);
        const xform& bx = PosePart(b, dst, x);
        const float4 inverse = QuatConjugate(bx.q);
        // ax or bx may be x itself, so the whole result is built before anything is written.
        const xform result{QuatRotate(inverse, Sub3(ax.t, bx.t)), QuatMul(inverse, ax.q),
                           float3{1.0f, 1.0f, 1.0f, 1.0f}};
        x = result;
    });
    EachPoseMuscle(dst, [&](float& v, uint32_t) { v = PosePart(a, dst, v) - PosePart(b, dst, v); });
}

void HumanPoseWeight(HumanPose& dst, const HumanPose& src, float w)
{
    EachPoseX(dst, [&](xform& x, uint32_t) {
        const xform& s = PosePart(src, dst, x);
        const xform result{Scale3(s.t, w), QuatWeighted(s.q, w), float3{1.0f, 1.0f, 1.0f, 1.0f}};
        x = result;
    });
    EachPoseMuscle(dst, [&](float& v, uint32_t) { v = w * PosePart(src, dst, v); });
}

void HumanPoseMirror(HumanPose& pose)
{
    // One sign for each of the muscles 0 to 20: 1 for bending front-back, nodding, eye down-up and
    // jaw close, -1 for left-right, twist and in-out, whose direction a mirror reverses.
    static const float kBodySigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (uint32_t i = 0; i < 21; ++i)
        pose.m_DoFArray[i] *= kBodySigns[i];
    // Limb muscles are exchanged without a sign change, since their in and out are measured
    // relative to their own side of the body.
    for (uint32_t i = 0; i < 8; ++i)
        std::swap(pose.m_DoFArray[21 + i], pose.m_DoFArray[29 + i]);
    for (uint32_t i = 0; i < 9; ++i)
        std::swap(pose.m_DoFArray[37 + i], pose.m_DoFArray[46 + i]);

    // Only the transforms change sides; weights and hints stay with their goal index.
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    // Reflection in the plane x = 0: the translation's x changes sign, and so do the rotation's y
    // and z, while turning about x stays as it was.
    auto mirrorX = [](xform& x) {
        x.t = float3{-x.t.x, x.t.y, x.t.z, 0.0f};
        x.q = float4{x.q.x, -x.q.y, -x.q.z, x.q.w};
    };
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        mirrorX(x);
        // After the reflection each goal is turned half around in its own frame, feet about y and
        // hands about z. Mirroring twice cancels the turn, because the reflection negates the
        // half-turn quaternion and it then multiplies with itself to the identity.
        x.q = QuatNormalize(QuatMul(x.q, g < 2 ? float4{0.0f, 1.0f, 0.0f, 0.0f} : float4{0.0f, 0.0f, 1.0f, 0.0f}));
    }
    mirrorX(pose.m_RootX);

    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);

    // The x flip covers all eight translations; the spine, chests and neck keep their places,
    // while the leg and shoulder pairs are then exchanged.
    for (float3& t : pose.m_TDoFArray)
        t = float3{-t.x, t.y, t.z, 0.0f};
    std::swap(pose.m_TDoFArray[4], pose.m_TDoFArray[5]);
    std::swap(pose.m_TDoFArray[6], pose.m_TDoFArray[7]);
}

void HumanPoseAccumulate(HumanPose& dst, const HumanPose& src, float w)
{
    EachPoseX(dst, [&](xform& x, uint32_t) {
        const xform& s = PosePart(src, dst, x);
        x.t = Add3(x.t, Scale3(s.t, w));
        // q and -q are the same rotation but would cancel in a sum, so the source is first brought
        // to the sign of the running sum. The sum is left unnormalized to keep the weights of
        // later sources in proportion.
        x.q = Add4(x.q, Scale4(QuatSigned(s.q, x.q), w));
    });
    EachPoseMuscle(dst, [&](float& v, uint32_t) { v += w * PosePart(src, dst, v); });
}

void HumanPoseCompleteBlend(HumanPose& pose, float totalWeight)
{
    // A total of 0.25 gives r = 0.75, and the identity quaternion times r only adds to the w lane.
    // Translations and muscles need no such step, as their neutral value is 0. A negative total is
    // capped at one whole identity.
    const float missing = 1.0f - totalWeight;
    // A weight that is not a number completes nothing.
    const float r = missing > 0.0f ? std::min(missing, 1.0f) : 0.0f;
    EachPoseX(pose, [&](xform& x, uint32_t) { x.q = QuatNormalize(float4{x.q.x, x.q.y, x.q.z, x.q.w + r}); });
}

void HumanPoseMaskedBlend(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w)
{
    // Written as a negated comparison so that a weight that is not a number also returns here.
    if (!(w > 0.0f))
        return;
    // From weight 1 on the source is taken over exactly, so larger weights do not extrapolate and
    // no rounding creeps in.
    const bool copies = w >= 1.0f;
    EachPoseX(dst, [&](xform& x, uint32_t flag) {
        if (!HumanPoseMaskFlag(mask, flag))
            return;
        const xform& s = PosePart(src, dst, x);
        if (copies)
        {
            x = s;
            return;
        }
        x.t = Add3(x.t, Scale3(Sub3(s.t, x.t), w));
        // Normalized linear interpolation: with the source on the same half-sphere, x.q moves the
        // fraction w of the straight line towards it and is scaled back to unit length.
        x.q = QuatNormalize(Add4(x.q, Scale4(Sub4(QuatSigned(s.q, x.q), x.q), w)));
        x.s = Add3(x.s, Scale3(Sub3(s.s, x.s), w));
    });
    EachPoseMuscle(dst, [&](float& v, uint32_t flag) {
        if (!HumanPoseMaskFlag(mask, flag))
            return;
        const float s = PosePart(src, dst, v);
        // With v = 0.2, s = 0.6 and w = 0.25 this gives 0.15 + 0.15 = 0.3.
        v = copies ? s : (1.0f - w) * v + w * s;
    });
}

void HumanPoseMaskedAdditive(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    EachPoseX(dst, [&](xform& x, uint32_t flag) {
        if (!HumanPoseMaskFlag(mask, flag))
            return;
        const xform& s = PosePart(src, dst, x);
        // The addition is applied in the pose's own scaled and rotated frame. It must come before
        // the next line, which changes the x.q used here. Unlike the blend, w has no upper limit.
        x.t = Add3(x.t, QuatRotate(x.q, Mul3(Scale3(s.t, w), x.s)));
        x.q = QuatMul(x.q, QuatWeighted(s.q, w));
    });
    EachPoseMuscle(dst, [&](float& v, uint32_t flag) {
        if (HumanPoseMaskFlag(mask, flag))
            v += w * PosePart(src, dst, v);
    });
}
} // namespace animus
