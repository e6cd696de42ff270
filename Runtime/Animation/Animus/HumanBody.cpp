/*
 * Converts between a skeleton's pose and the human description of it. In one direction it reads
 * global joint positions and derives the body's centre of mass and orientation as a root
 * transform; in the other it turns muscle values into local joint rotations, bone by bone and
 * finger by finger. Both go through the human's bone-to-node index, where a negative entry marks
 * an absent bone. Muscles of absent bones are lost unless HumanFoldMissingBoneMuscles has run on
 * the pose before HumanSetSkeletonRotations. The goal functions describe the four limb ends, feet
 * first and then hands.
 */
#include "Runtime/Animation/Animus/HumanBody.h"

#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"

namespace animus
{
namespace
{
// The values index the human's bone and mass arrays and the muscle table, so their order is fixed.
// Left and right alternate, which makes bone + 2 the next joint of the same limb: 1, 3, 5 down the
// left leg and 12, 14, 16, 18 down the left arm.
enum HumanBodyBone : int32_t
{
    kHips = 0,
    kLeftUpperLeg = 1,
    kRightUpperLeg = 2,
    kLeftLowerLeg = 3,
    kRightLowerLeg = 4,
    kLeftFoot = 5,
    kRightFoot = 6,
    kSpine = 7,
    kChest = 8,
    kUpperChest = 9,
    kNeck = 10,
    kHead = 11,
    kLeftShoulder = 12,
    kRightShoulder = 13,
    kLeftUpperArm = 14,
    kRightUpperArm = 15,
    kLeftLowerArm = 16,
    kRightLowerArm = 17,
    kLeftHand = 18,
    kRightHand = 19,
};

// One row per bone with its first, second and third muscle as indices into m_DoFArray; -1 marks an
// axis without a muscle. Rows 20 to 24 belong to bones that have no name in the enum above.
const BoneMuscles kBoneMuscles[kHumanBoneCount] = {
    {-1, -1, -1}, {21, 22, 23}, {29, 30, 31}, {24, -1, 25}, {32, -1, 33}, {26, 27, -1}, {34, 35, -1},
    {0, 1, 2},    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {12, 13, 14}, {37, 38, -1}, {46, 47, -1},
    {39, 40, 41}, {48, 49, 50}, {42, -1, 43}, {51, -1, 52}, {44, 45, -1}, {53, 54, -1}, {28, -1, -1},
    {36, -1, -1}, {15, 16, -1}, {17, 18, -1}, {19, 20, -1},
};

// Does no range check: bone must already be within 0 and kHumanBoneCount - 1.
bool Has(const Human& human, int32_t bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

bool NodeIn(const SkeletonPose& pose, int32_t node)
{
    return node >= 0 && uint32_t(node) < pose.m_X.count && !pose.m_X.data.IsNull();
}

// The global position of bone's node; 0 for an absent bone.
float3 BonePosition(const Human& human, const SkeletonPose& global, int32_t bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (!NodeIn(global, node))
        return float3{0.0f, 0.0f, 0.0f, 0.0f};
    return global.m_X[uint32_t(node)].t;
}

float3 Mid(const float3& a, const float3& b)
{
    return Scale3(Add3(a, b), 0.5f);
}

float3 Normalize3(const float3& v)
{
    const float length2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // Written as a negated comparison so that NaN takes this way out too, as does a zero length,
    // which has no direction.
    if (!(length2 > 0.0f))
        return float3{0.0f, 0.0f, 0.0f, 0.0f};
    return Scale3(float3{v.x, v.y, v.z, 0.0f}, RsqrtNewton(length2));
}

float Muscle(const HumanPose& pose, int32_t index)
{
    return index >= 0 ? pose.m_DoFArray[index] : 0.0f;
}

// Only adds; clearing the source muscle is left to the caller, or it would act twice.
void Fold(HumanPose& pose, int32_t from, int32_t to, float share)
{
    pose.m_DoFArray[to] += share * pose.m_DoFArray[from];
}
} // namespace

BoneMuscles GetBoneMuscles(int32_t bone)
{
    return bone >= 0 && uint32_t(bone) < kHumanBoneCount ? kBoneMuscles[bone] : BoneMuscles{-1, -1, -1};
}

// Goals 0 and 1 are the feet, 2 and 3 the hands. HumanGetGoalHintPosition and
// GetGoalRotationOffset rely on the same order. An index above 3 is treated as 0.
GoalBones GetGoalBones(uint32_t goal)
{
    static const GoalBones kGoals[4] = {
        {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
        {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
        {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
        {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand},
    };
    return kGoals[goal < 4 ? goal : 0];
}

// Estimates where the mass of one body part lies, usually between its joint and the next. Parts
// without a case of their own, such as head, hands and feet, use the joint itself.
float3 HumanBodyPartPosition(const Human& human, const SkeletonPose& global, int32_t bone)
{
    auto x = [&](int32_t b) { return BonePosition(human, global, b); };
    switch (bone)
    {
    case kHips:
        return Scale3(Add3(Add3(x(kLeftUpperLeg), x(kRightUpperLeg)), x(kSpine)), 0.33333334f);
    case kLeftUpperLeg:
    case kRightUpperLeg:
    case kLeftLowerLeg:
    case kRightLowerLeg:
        return Mid(x(bone), x(bone + 2));
    case kSpine:
        if (Has(human, kChest))
            return Mid(x(kSpine), x(kChest));
        // Without a chest the spine part reaches up to the arms: a tenth of the spine joint and
        // 0.45 of each upper arm, weights that add up to 1.
        return Add3(Scale3(x(kSpine), 0.1f), Scale3(Add3(x(kLeftUpperArm), x(kRightUpperArm)), 0.45f));
    case kChest:
    case kUpperChest:
        if (bone == kChest && Has(human, kUpperChest))
            return Mid(x(kChest), x(kUpperChest));
        // The neck and both shoulders are optional bones, so the mean of four points is taken only
        // if all three exist. Otherwise the upper arms stand in for them in a mean of three.
        if (Has(human, kNeck) && Has(human, kLeftShoulder) && Has(human, kRightShoulder))
            return Scale3(Add3(Add3(x(bone), x(kNeck)), Add3(x(kLeftShoulder), x(kRightShoulder))), 0.25f);
        return Scale3(Add3(Add3(x(bone), x(kLeftUpperArm)), x(kRightUpperArm)), 0.33333334f);
    case kNeck:
        return Mid(x(kNeck), x(kHead));
    case kLeftShoulder:
    case kRightShoulder:
    case kLeftUpperArm:
    case kRightUpperArm:
        return Mid(x(bone), x(bone + 2));
    case kLeftLowerArm:
        return Mid(x(kLeftUpperArm), x(kLeftHand));
    case kRightLowerArm:
        return Mid(x(kRightLowerArm), x(kRightHand));
    default:
        return x(bone);
    }
}

float4 HumanComputeBodyOrientation(const Human& human, const SkeletonPose& global)
{
    const float3 l = BonePosition(human, global, kLeftUpperLeg), r = BonePosition(human, global, kRightUpperLeg);
    const float3 a = BonePosition(human, global, kLeftUpperArm), b = BonePosition(human, global, kRightUpperArm);
    const float3 u = Normalize3(Sub3(Scale3(Add3(a, b), 0.5f), Scale3(Add3(l, r), 0.5f)));
    const float3 right = Normalize3(Add3(Sub3(r, l), Sub3(b, a)));
    // The sideways direction need not be at right angles to u, for instance when the shoulders
    // tilt. Crossing twice replaces it by x, which is perpendicular to both u and f.
    const float3 f = Cross3(right, u);
    const float3 x = Cross3(u, f);
    // The matrix whose columns are x, u and f.
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    float4 q;
    // Picks the form whose diagonal sum is at least 1, so the quaternion never has zero length and
    // needs no square root before it is normalized. For the unit matrix it is (0, 0, 0, 4), which
    // becomes (0, 0, 0, 1).
    if (m00 >= 0.0f)
        q = m11 + m22 >= 0.0f ? float4{m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22}
                              : float4{1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12};
    else
        q = m11 - m22 >= 0.0f ? float4{m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20}
                              : float4{m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01};
    // Takes off the orientation stored in m_RootX: a body turned exactly as m_RootX.q gives the
    // identity.
    return QuatNormalize(QuatMul(QuatNormalize(q), QuatConjugate(human.m_RootX.q)));
}

xform HumanComputeRootXform(const Human& human, const SkeletonPose& global)
{
    float total = 0.0f;
    float3 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t b = 0; b < int32_t(kHumanBoneCount); ++b)
    {
        if (!Has(human, b))
            continue;
        const float mass = human.m_HumanBoneMass[b];
        // Sums only the bones that are present, so dividing by it gives a proper weighted mean
        // even when the skeleton lacks some of them.
        total += mass;
        sum = Add3(sum, Scale3(HumanBodyPartPosition(human, global, b), mass));
    }
    xform root;
    // Masses come from the file: a total of 0 leaves the root at the hips.
    if (total != 0.0f)
        root.t = float3{sum.x / total, sum.y / total, sum.z / total, 0.0f};
    else
        root.t = BonePosition(human, global, kHips);
    root.t.unused = 0.0f;
    root.q = HumanComputeBodyOrientation(human, global);
    root.s = float3{1.0f, 1.0f, 1.0f, 1.0f};
    return root;
}

// Hands the muscles of absent bones to a neighbour, in place. The sources are set to 0, so a
// second call changes nothing more.
void HumanFoldMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    const auto moveAll = [&](int32_t from, int32_t to, float share) {
        for (int i = 0; i < 3; ++i)
        {
            Fold(pose, from + i, to + i, share);
            pose.m_DoFArray[from + i] = 0.0f;
        }
    };
    if (!Has(human, kNeck))
        moveAll(9, 12, 1.0f);
    // Must come before the chest step, which may pass the half on. With both bones absent and
    // muscles 6, 3 and 0 at 0.4, 0.2 and 0.1, muscle 3 becomes 0.4 and then muscle 0 becomes 0.5.
    if (!Has(human, kUpperChest))
        moveAll(6, 3, 0.5f);
    if (!Has(human, kChest))
        moveAll(3, 0, 1.0f);
    if (!Has(human, kLeftShoulder))
    {
        // The shoulder's two muscles go to the first two of the upper arm at reduced shares: 0.4
        // on muscle 37 adds 0.06 to muscle 39.
        Fold(pose, 37, 39, 0.15f);
        Fold(pose, 38, 40, 0.28125f);
        pose.m_DoFArray[37] = 0.0f;
        pose.m_DoFArray[38] = 0.0f;
    }
    if (!Has(human, kRightShoulder))
    {
        Fold(pose, 46, 48, 0.15f);
        Fold(pose, 47, 49, 0.28125f);
        pose.m_DoFArray[46] = 0.0f;
        pose.m_DoFArray[47] = 0.0f;
    }
}

void HumanSetBoneRotation(const Human& human, const HumanPose& pose, SkeletonPose& local, int32_t bone)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || bone < 0 || uint32_t(bone) >= kHumanBoneCount || !Has(human, bone))
        return;
    const BoneMuscles m = kBoneMuscles[bone];
    // The order is reversed: the third muscle goes to x and the first to z. For the left lower
    // leg, {24, -1, 25}, that is muscle 25, 0 and muscle 24.
    SkeletonSetDoF(*skeleton, local, float4{Muscle(pose, m.third), Muscle(pose, m.second), Muscle(pose, m.first), 0.0f},
                   human.m_HumanBoneIndex[bone]);
}

void HandSetFingerRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    for (uint32_t finger = 0; finger < kHumanFingerCount; ++finger)
        for (uint32_t phalanx = 0; phalanx < kHumanPhalangeCount; ++phalanx)
        {
            const int32_t node = hand.m_HandBoneIndex[finger * kHumanPhalangeCount + phalanx];
            if (node < 0)
                continue;
            const float* muscles = pose.m_DoFArray + finger * kHumanFingerMuscleCount;
            // Muscles per finger: 1 Stretched, Spread, 2 Stretched, 3 Stretched.
            const float spread = phalanx == 0 ? muscles[1] : 0.0f;
            // Slot 1 is the spread, so the later phalanges skip it: phalanx 0 reads slot 0,
            // phalanx 1 slot 2 and phalanx 2 slot 3.
            const float stretch = muscles[phalanx == 0 ? 0 : phalanx + 1];
            SkeletonSetDoF(skeleton, local, float4{0.0f, spread, stretch, 0.0f}, node);
        }
}

void HumanSetSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr)
        return;
    // Starts after the hips, which have no muscles in the table; their local rotation stays as the
    // caller left it.
    for (int32_t b = 1; b < int32_t(kHumanBoneCount); ++b)
        HumanSetBoneRotation(human, pose, local, b);
    if (human.m_HasLeftHand && human.m_LeftHand.Get() != nullptr)
        HandSetFingerRotations(*human.m_LeftHand.Get(), *skeleton, pose.m_LeftHandPose, local);
    if (human.m_HasRightHand && human.m_RightHand.Get() != nullptr)
        HandSetFingerRotations(*human.m_RightHand.Get(), *skeleton, pose.m_RightHandPose, local);
}

// For a hand the hint is the middle joint. For a foot it is moved from there along the foot's own
// axis, and any lookup that fails on the way falls back to the middle joint.
float3 HumanGetGoalHintPosition(const Human& human, const SkeletonPose& global, uint32_t goal)
{
    const GoalBones bones = GetGoalBones(goal);
    const float3 middle = BonePosition(human, global, bones.middle);
    if (goal >= 2)
        return middle;
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t end = human.m_HumanBoneIndex[bones.end];
    if (skeleton == nullptr || skeleton->m_Node.Get() == nullptr || !NodeIn(global, end) ||
        uint32_t(end) >= skeleton->m_NodeCount)
        return middle;
    const int32_t axesId = skeleton->m_Node.Get()[end].m_AxesId;
    // A node without axes uses the identity, so the foot's global rotation then counts unchanged.
    const float4 postQ = axesId >= 0 && uint32_t(axesId) < skeleton->m_AxesArray.count
                             ? skeleton->m_AxesArray[uint32_t(axesId)].m_PostQ
                             : float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float4 n = QuatNormalize(QuatMul(global.m_X[uint32_t(end)].q, postQ));
    // The distance grows with the human's scale. At scale 1 with an unrotated foot, a middle joint
    // at height 0.5 gives a hint at 0.25.
    float3 hint = Sub3(middle, Scale3(QuatRotate(n, float3{0.0f, 1.0f, 0.0f, 0.0f}), 0.25f * human.m_Scale));
    hint.unused = 0.0f;
    return hint;
}

float4 GetGoalRotationOffset(uint32_t index)
{
    // The hands' 0.707107 stays as it has always been, four units in the
    // last place above sqrt(0.5) in single precision.
    static const float4 kOffsets[4] = {
        {0.5f, -0.5f, 0.5f, 0.5f},
        {0.5f, -0.5f, 0.5f, 0.5f},
        {0.70710700f, 0.0f, 0.70710700f, 0.0f},
        {0.0f, 0.70710700f, 0.0f, 0.70710700f},
    };
    // Beyond the four goals the identity is returned, which leaves a rotation multiplied by it
    // unchanged.
    return index < 4 ? kOffsets[index] : float4{0.0f, 0.0f, 0.0f, 1.0f};
}
} // namespace animus
