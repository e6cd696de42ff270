/*
 * Converts joint rotations to and from three values per node, using each node's axes (pre and post
 * rotation, limits, signs and type), and uses this to share a limb bone's twist with its child.
 * The rotations in a SkeletonPose are the shared state: SkeletonSetDoF writes one, SkeletonGetDoF
 * reads one. HumanTwist runs HumanTwistSolve over eight limb segments; each reads the values,
 * scales x, writes them back, realigns the bone and corrects the child. The trigonometry rests
 * mostly on the polynomial functions here.
 */
#include "Runtime/Animation/Animus/MuscleAxes.h"

#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <cmath>

namespace animus
{
namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
// Slightly below kHalfPi, so that the cosine dividing a half-angle tangent does not reach zero at
// a half turn.
constexpr float kHalfAngleLimit = 1.5707954f;

// The nearest integer by adding and taking away 2^23 with x's sign.
float Nearest(float x)
{
    // From 2^23 upward floats are whole numbers, so the addition itself rounds: 0.7 + 8388608
    // becomes 8388609, and the subtraction leaves 1. Taking x's sign keeps a negative x out of the
    // finer spacing below 2^23. A compiler allowed to reorder float arithmetic would cancel both
    // steps.
    const float big = std::copysign(8388608.0f, x);
    const float sum = x + big;
    return sum - big;
}

// cos(2 pi turns).
float PolyCosTurns(float turns)
{
    // Folds the angle to f in [-0.25, 0.25] and evaluates sin(2 pi f), an odd polynomial, in place
    // of the cosine. A turn count of 1.25 is 0.25 from the nearest integer, so f and the result
    // are 0.
    const float f = 0.25f - std::fabs(turns - Nearest(turns));
    const float f2 = f * f;
    return f * (6.283185f + f2 * (-41.34166f + f2 * (81.60182f + f2 * (-76.56862f + f2 * 39.657032f))));
}

// Fitted for 0 to 1 only; PolyAtan passes the reciprocal of larger arguments.
float PolyAtanUnit(float x)
{
    const float x2 = x * x;
    return x * (0.99999946f +
                x2 * (-0.33326459f +
                      x2 * (0.19881524f +
                            x2 * (-0.13487266f + x2 * (0.083871357f + x2 * (-0.037013143f + x2 * 0.0078625083f))))));
}

// Null means the node has no axes, which callers treat as a case of its own. The node index is not
// checked here, so it must be validated before the call.
const Axes* NodeAxes(const Skeleton& skeleton, int32_t node)
{
    const int32_t id = skeleton.m_Node.Get()[node].m_AxesId;
    return id >= 0 && uint32_t(id) < skeleton.m_AxesArray.count ? &skeleton.m_AxesArray[uint32_t(id)] : nullptr;
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// Both the skeleton and this particular pose must cover the node.
bool NodeHolds(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    return node >= 0 && uint32_t(node) < skeleton.m_NodeCount && skeleton.m_Node.Get() != nullptr &&
           pose.m_X.count > uint32_t(node) && !pose.m_X.data.IsNull();
}

float Lane(const float4& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
float Lane(const float3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The angle of a muscle value by the lane's limits.
float Unproject(float v, float lo, float hi)
{
    // Each side scales by its own limit: with lo = -0.7, v = -0.5 gives 0.5 * -0.7 = -0.35. A
    // limit of 0 locks that side at 0, and a limit of the wrong sign passes v through. Nothing is
    // clamped, so a value beyond 1 goes past the limit.
    if (v < 0.0f)
        return lo < 0.0f ? -v * lo : (lo > 0.0f ? v : 0.0f);
    return hi > 0.0f ? v * hi : (hi < 0.0f ? v : 0.0f);
}

// The muscle value of an angle by the lane's limits.
float Project(float a, float lo, float hi)
{
    // Undoes Unproject on the same side: -0.35 with lo = -0.7 gives 0.35 / -0.7 = -0.5. A limit of
    // 0 returns 0 instead of dividing by it.
    if (a < 0.0f)
        return lo < 0.0f ? -a / lo : (lo > 0.0f ? a : 0.0f);
    return hi > 0.0f ? a / hi : (hi < 0.0f ? a : 0.0f);
}

// Brings an angle within half a turn of 0 by working on its magnitude and restoring the sign. For
// 4, m is 7.1416, less one turn 0.8584, less pi -2.2832, which is 4 - 2 pi.
float Wrap(float a)
{
    const float m = std::fabs(a) + kPi;
    const float wrapped = m - std::trunc(m / kTwoPi) * kTwoPi - kPi;
    return a < 0.0f ? -wrapped : (a > 0.0f ? wrapped : 0.0f);
}

// Takes half angles; callers halve before the call.
float4 EulerCompose(float hx, float hy, float hz)
{
    const float(&s)[2][4] = kEulerOrderSigns[0];
    const float cx = PolyCos(hx), cy = PolyCos(hy), cz = PolyCos(hz);
    const float sx = PolySin(hx), sy = PolySin(hy), sz = PolySin(hz);
    return float4{cy * (sx * cz) * s[0][0] + sy * (cx * sz) * s[1][0], cy * (sx * sz) * s[0][1] + sy * (cx * cz) * s[1][1],
                  cy * (cx * sz) * s[0][2] + sy * (cz * sx) * s[1][2], cy * (cx * cz) * s[0][3] + sy * (sx * sz) * s[1][3]};
}

float4 EulerExtract(const float4& r)
{
    const float x = r.x, y = r.y, z = r.z, w = r.w;
    const float sine = 2.0f * (x * z - w * y);
    float4 a{0.0f, 0.0f, 0.0f, 0.0f};
    // Near a quarter turn about y, the x and z angles turn about the same line and cannot be told
    // apart. z is set to 0 and x takes the whole turn; the common factor yz cancels in the ratio.
    if (sine * sine >= 0.99999595f)
    {
        const float clamped = sine < -1.0f ? -1.0f : (sine > 1.0f ? 1.0f : sine);
        const float yz = y * y + z * z;
        a.x = PolyAtan2(8.0f * x * w * yz, 4.0f * (w * w - x * x) * yz);
        a.y = -PolyAsin(clamped);
        a.z = 0.0f;
    }
    else
    {
        a.x = PolyAtan2(2.0f * (y * z + x * w), w * w - x * x - y * y + z * z);
        a.y = -PolyAsin(sine);
        a.z = PolyAtan2(2.0f * (x * y + z * w), w * w + x * x - y * y - z * z);
    }
    return a;
}

// The x axis of normalize(r * postQ).
float3 BoneAxis(const float4& r, const float4& postQ)
{
    // The axis formula below holds only for a unit quaternion, hence the normalization.
    const float4 q = QuatNormalize(QuatMul(r, postQ));
    return float3{2.0f * (q.x * q.x + q.w * q.w) - 1.0f, 2.0f * (q.x * q.y + q.z * q.w), 2.0f * (q.x * q.z - q.y * q.w),
                  0.0f};
}
} // namespace

// A sine is the cosine a quarter turn earlier; 0.15915494 is 1 / (2 pi), radians to turns.
float PolySin(float radians)
{
    return PolyCosTurns(radians * 0.15915494f - 0.25f);
}

float PolyCos(float radians)
{
    return PolyCosTurns(radians * 0.15915494f);
}

float PolyAtan(float x)
{
    const float m = std::fabs(x);
    // Above 1, atan(m) = pi/2 - atan(1/m) keeps the polynomial in its range.
    const float a = m <= 1.0f ? PolyAtanUnit(m) : kHalfPi - PolyAtanUnit(1.0f / m);
    return std::copysign(a, x);
}

float PolyAtan2(float y, float x)
{
    if (x > 0.0f)
        return PolyAtan(y / x);
    // PolyAtan covers only the right half plane, so half a turn is added or taken away: y = 1, x =
    // -1 gives -pi/4 + pi = 3 pi/4.
    if (x < 0.0f)
        return y >= 0.0f ? PolyAtan(y / x) + kPi : PolyAtan(y / x) - kPi;
    return y > 0.0f ? kHalfPi : (y < 0.0f ? -kHalfPi : 0.0f);
}

float PolyAsin(float s)
{
    // Rounding can push s slightly past 1; the cosine is then taken as 0 and the result is a
    // quarter turn, not a NaN.
    const float c2 = 1.0f - s * s;
    return PolyAtan2(s, c2 > 0.0f ? std::sqrt(c2) : 0.0f);
}

// The lanes become half-angle tangents of a single rotation, not three turns applied in sequence.
// (pi/2, 0, 0) gives (1, 0, 0, 1), normalized to a quarter turn about x.
float4 RotationFromAngles(const float3& angles)
{
    float t[3] = {angles.x, angles.y, angles.z};
    for (float& lane : t)
    {
        float h = Wrap(lane) * 0.5f;
        h = h < -kHalfAngleLimit ? -kHalfAngleLimit : (h > kHalfAngleLimit ? kHalfAngleLimit : h);
        lane = PolySin(h) / PolyCos(h);
    }
    return QuatNormalize(float4{t[0], t[1], t[2], 1.0f});
}

void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, const float4& dof, int32_t node)
{
    if (!NodeHolds(skeleton, pose, node))
        return;
    float4& target = pose.m_X[uint32_t(node)].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        // Without axes the three lanes are already half-angle tangents, with no limits or signs;
        // SkeletonGetDoF returns them in that form.
        target = QuatNormalize(float4{dof.x, dof.y, dof.z, 1.0f});
        return;
    }
    float4 q;
    if (axes->m_Type == 3)
        q = EulerCompose(dof.x * 0.5f, dof.y * 0.5f, dof.z * 0.5f);
    else
    {
        float t[3];
        for (int i = 0; i < 3; ++i)
        {
            const float a = Wrap(Unproject(Lane(dof, i), Lane(axes->m_Limit.m_Min, i), Lane(axes->m_Limit.m_Max, i)));
            float h = a * 0.5f;
            h = h < -kHalfAngleLimit ? -kHalfAngleLimit : (h > kHalfAngleLimit ? kHalfAngleLimit : h);
            t[i] = PolySin(h) / PolyCos(h);
            if (std::signbit(Lane(axes->m_Sgn, i)))
                t[i] = -t[i];
        }
        // With w = 1 these are products of an x twist and a y-z swing: swing * twist for type 1,
        // twist * swing for type 2. The cross terms differ only in sign.
        if (axes->m_Type == 1)
            q = float4{t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0f};
        else if (axes->m_Type == 2)
            q = float4{t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1.0f};
        else
            q = float4{t[0], t[1], t[2], 1.0f};
        q = QuatNormalize(q);
    }
    target = QuatNormalize(QuatMul(QuatMul(axes->m_PreQ, q), QuatConjugate(axes->m_PostQ)));
}

float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    if (!NodeHolds(skeleton, pose, node))
        return float4{0.0f, 0.0f, 0.0f, 0.0f};
    const float4& q = pose.m_X[uint32_t(node)].q;
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
    {
        // Dividing by w makes q and -q read the same; the floor keeps a half turn finite.
        const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
        return float4{q.x / w, q.y / w, q.z / w, 0.0f};
    }
    const float4 r = QuatNormalize(QuatMul(QuatMul(QuatConjugate(axes->m_PreQ), q), axes->m_PostQ));
    float a[3];
    if (axes->m_Type == 3)
    {
        const float4 e = EulerExtract(r);
        a[0] = e.x;
        a[1] = e.y;
        a[2] = e.z;
    }
    else
    {
        const float w = std::fabs(r.w) < 1e-6f ? 1e-6f : r.w;
        float t[3] = {r.x / w, r.y / w, r.z / w};
        if (axes->m_Type == 1 || axes->m_Type == 2)
        {
            // Solves the two cross-term equations of SkeletonSetDoF for the swing; d is at least
            // 1. Type 1 with tangents (1, 0.5, 0.25) stores y = 0.75, z = -0.25, and (0.75 + 0.25)
            // / 2 gives 0.5 back.
            const float d = 1.0f + t[0] * t[0];
            const float y = t[1], z = t[2];
            t[1] = axes->m_Type == 1 ? (y - z * t[0]) / d : (y + z * t[0]) / d;
            t[2] = axes->m_Type == 1 ? (z + y * t[0]) / d : (z - y * t[0]) / d;
        }
        for (int i = 0; i < 3; ++i)
            a[i] = 2.0f * std::atan(std::signbit(Lane(axes->m_Sgn, i)) ? -t[i] : t[i]);
    }
    float v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = Project(a[i], Lane(axes->m_Limit.m_Min, i), Lane(axes->m_Limit.m_Max, i));
    return float4{v[0], v[1], v[2], 0.0f};
}

void SkeletonAlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_NodeCount || skeleton.m_Node.Get() == nullptr)
        return;
    const Axes* axes = NodeAxes(skeleton, node);
    if (axes == nullptr)
        return;
    const float3 a = BoneAxis(rotation, axes->m_PostQ);
    const float3 b = BoneAxis(reference, axes->m_PostQ);
    const float3 c = Cross3(a, b);
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
    const float aa = a.x * a.x + a.y * a.y + a.z * a.z, bb = b.x * b.x + b.y * b.y + b.z * b.z;
    // The shortest turn from a to b: adding the product of the lengths to the dot halves the
    // angle. For a = x and b = y this is (0, 0, 1, 1), a quarter turn about z. Applied on the
    // left, it moves the bone's axis onto the reference's without resetting its roll.
    const float4 m = QuatNormalize(float4{c.x, c.y, c.z, dot + std::sqrt(aa * bb)});
    rotation = QuatNormalize(QuatMul(m, rotation));
}

// Keeps factor of the bone's x value and lets the child absorb the rest, so the child's rotation
// relative to the bone's parent is unchanged. With factor 0.5, a value of 0.8 becomes 0.4. The
// scratch pose is overwritten.
void HumanTwistSolve(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int32_t bone,
                     int32_t childBone, float factor)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || bone < 0 || childBone < 0 || uint32_t(bone) >= kHumanBoneCount ||
        uint32_t(childBone) >= kHumanBoneCount)
        return;
    const int32_t u = human.m_HumanBoneIndex[uint32_t(bone)];
    const int32_t c = human.m_HumanBoneIndex[uint32_t(childBone)];
    if (!NodeHolds(*skeleton, local, u) || !NodeHolds(*skeleton, local, c) || !NodeHolds(*skeleton, scratch, c) ||
        !NodeHolds(*skeleton, scratch, u))
        return;
    const int32_t p = skeleton->m_Node.Get()[u].m_ParentId;
    // Relies on parents standing before their children in the node order.
    if (p < 0 || p >= u || c <= u)
        return;
    // With the parent at identity, the rotations computed below are relative to it, and nothing
    // above it need be evaluated.
    scratch.m_X[uint32_t(p)].q = float4{0.0f, 0.0f, 0.0f, 1.0f};
    SkeletonPoseLocalToGlobalRotationPartial(*skeleton, local, scratch, c, u);
    const float4 incoming = local.m_X[uint32_t(u)].q;
    const float4 g = scratch.m_X[uint32_t(c)].q;
    float4 v = SkeletonGetDoF(*skeleton, local, u);
    v.x *= factor;
    SkeletonSetDoF(*skeleton, local, v, u);
    SkeletonAlignBoneAxis(*skeleton, incoming, local.m_X[uint32_t(u)].q, u);
    // The bone has changed, so the chain is computed again; this also overwrites the child, whose
    // saved rotation g is put back before its local rotation is derived.
    SkeletonPoseLocalToGlobalRotationPartial(*skeleton, local, scratch, c, u);
    scratch.m_X[uint32_t(c)].q = g;
    SkeletonPoseGlobalToLocalRotationPartial(*skeleton, scratch, local, c, c);
}

void HumanTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    struct Segment
    {
        int32_t bone, child;
        float factor;
    };
    const Segment segments[8] = {
        {16, 18, human.m_ForeArmTwist}, {14, 16, human.m_ArmTwist}, {17, 19, human.m_ForeArmTwist},
        {15, 17, human.m_ArmTwist},     {3, 5, human.m_LegTwist},   {1, 3, human.m_UpperLegTwist},
        {4, 6, human.m_LegTwist},       {2, 4, human.m_UpperLegTwist},
    };
    // Order matters: the lower segment of each limb comes before the upper one. Bone 16 is split
    // first and only then takes up twist from 14; the other way round, it would pass part of that
    // twist on to 18.
    for (const Segment& s : segments)
        HumanTwistSolve(human, local, scratch, s.bone, s.child, s.factor);
}
} // namespace animus
