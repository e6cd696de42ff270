/*
 * Bends a human skeleton's local pose towards the look-at target and the goals of hands and feet.
 * A step writes the root, refreshes the global pose, may renew the hints, solves if any weight is
 * above zero, then stores the foot goals and clears the weights. The solve runs the look-at first,
 * then stretch, bend and hint limb by limb, and the end rotations last, because each stage moves
 * what the next one measures. The local pose carries the result; the global pose is a working copy
 * that goes stale with each local change, so the chain about to be read is recomputed first.
 */
#include "Runtime/Animation/Animus/HumanIK.h"

#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/HumanBody.h"
#include "Runtime/Animation/Animus/HumanRetarget.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <cmath>
#include <cstring>

namespace animus
{
namespace
{
float IkLength(const float3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float IkDot(const float3& a, const float3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Clamp01(float w)
{
    // Both comparisons are false for NaN, which therefore passes through unchanged.
    return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
}

float ClampUnit(float c)
{
    return c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
}

// The shortest arc taking a onto b.
float4 ShortestArc(const float3& a, const float3& b)
{
    // The cross product and dot + |a||b| are the sine and cosine of the half angle times a common
    // factor, which normalising removes. The inputs need no unit length: x onto 2y gives (0, 0, 2,
    // 2), a turn of 90 degrees about z.
    const float3 c = Cross3(a, b);
    return QuatNormalize(float4{c.x, c.y, c.z, IkDot(a, b) + std::sqrt(IkDot(a, a) * IkDot(b, b))});
}

float PolyAcos(float c)
{
    // Rounding can carry c just past 1, so a negative square is taken as 0 before the root.
    const float s2 = 1.0f - c * c;
    return PolyAtan2(s2 > 0.0f ? std::sqrt(s2) : 0.0f, c);
}

bool NodeValid(const Skeleton& skeleton, int32_t node)
{
    // A negative index marks an absent bone; the cast is reached only by indices of 0 or more.
    return node >= 0 && uint32_t(node) < skeleton.m_NodeCount;
}

const Axes* AxesOfNode(const Skeleton& skeleton, int32_t node)
{
    if (!NodeValid(skeleton, node) || skeleton.m_Node.Get() == nullptr)
        return nullptr;
    // The axes id may be negative too, for a node without muscle axes; callers get null in both
    // cases.
    const int32_t id = skeleton.m_Node.Get()[node].m_AxesId;
    return id >= 0 && uint32_t(id) < skeleton.m_AxesArray.count ? &skeleton.m_AxesArray[uint32_t(id)] : nullptr;
}

float4 PostQOf(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = AxesOfNode(skeleton, node);
    // The identity leaves products with the post rotation unchanged, so nodes without axes need no
    // separate path.
    return axes != nullptr ? axes->m_PostQ : float4{0.0f, 0.0f, 0.0f, 1.0f};
}

float FastLog2(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    // The float is split into its exponent and a mantissa in [1, 2), whose logarithm a cubic
    // approximates. The coefficients sum to 1, so the curve joins up at powers of two. Zero gives
    // -127 instead of minus infinity, and the sign bit is ignored, so x must not be negative.
    const int exponent = int((bits >> 23) & 0xFF) - 127;
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float m;
    std::memcpy(&m, &mantissaBits, 4);
    const float f = m - 1.0f;
    return float(exponent) + f * (1.4379071f + f * (-0.63228822f + f * 0.19438113f));
}

float FastExp2(float y)
{
    // At -127 the exponent field below becomes 0 and the scale is exactly 0, so very small powers
    // end at zero. There is no upper clamp: y has to stay below 128, which holds for the
    // non-positive values passed here.
    if (y < -127.0f)
        y = -127.0f;
    const float whole = std::floor(y);
    const float f = y - whole;
    const uint32_t bits = uint32_t(int(whole) + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, 4);
    // The quadratic runs from 1 at f = 0 to 2 at f = 1, meeting the next whole power.
    return scale * (1.0f + f * (0.68227011f + f * 0.31772992f));
}

float4 Nlerp(const float4& from, const float4& to, float w)
{
    // q and -q are the same rotation, so the sign of the start is settled against the target
    // before the two are subtracted; otherwise the blend could take the long way round.
    const float4 a = QuatSigned(from, to);
    return QuatNormalize(Add4(a, Scale4(Sub4(to, a), w)));
}
} // namespace

float HumanLimbTopWeight(float w)
{
    // Approximates (1 - w) to the fourth power, the share of the old top rotation that is kept: 1
    // at w = 0, 0.0625 at w = 0.5 and exactly 0 at w = 1. Needs w from 0 to 1.
    return FastExp2(4.0f * FastLog2(1.0f - w));
}

bool HumanIKActive(const HumanPose& pose)
{
    // Strict comparisons, so zero, negative and NaN weights all count as inactive. A hint weight
    // is enough by itself.
    const float4& look = pose.m_LookAtWeight;
    if (look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        return true;
    for (const HumanGoal& goal : pose.m_GoalArray)
        if (goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f)
            return true;
    return false;
}

void HumanLimbStretch(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float3& target,
                      float stretch, SkeletonPose& local, const SkeletonPose& global)
{
    // Reads the global positions and writes local ones, so the limb must be current in global on
    // entry and has to be recomputed by the caller afterwards.
    const float3& a = global.m_X[uint32_t(top)].t;
    const float3& b = global.m_X[uint32_t(middle)].t;
    const float3& c = global.m_X[uint32_t(end)].t;
    const float length = IkLength(Sub3(b, a)) + IkLength(Sub3(c, b));
    // A limb without length (a degenerate rig) cannot be stretched.
    if (!(length > 0.0f) || !(stretch > 0.0f))
        return;
    // Distance to the target in limb lengths; 1 is the reach of the straight limb.
    const float u = IkLength(Sub3(target, a)) / length;
    if (!(u > 1.0f - stretch))
        return;
    // The stretch sets in before full reach and grows with the square of k, so it begins without a
    // jump. With stretch 0.1 it starts at u = 0.9, gives a scale of 1.025 at u = 1 (k = 0.5) and
    // stops at 1.1 from u = 1.1 on.
    float k = (u - (1.0f - stretch)) / (2.0f * stretch);
    k = Clamp01(k);
    const float scale = 1.0f + stretch * k * k;
    // Scaling both offsets alike keeps the proportions of the two segments and their directions.
    local.m_X[uint32_t(middle)].t = Scale3(local.m_X[uint32_t(middle)].t, scale);
    local.m_X[uint32_t(end)].t = Scale3(local.m_X[uint32_t(end)].t, scale);
    (void)skeleton;
}

void HumanLimbSolve(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const xform& goal,
                    SkeletonPose& local, SkeletonPose& global, float weight)
{
    {
        const float3& a = global.m_X[uint32_t(top)].t;
        const float3& b = global.m_X[uint32_t(middle)].t;
        const float3& c = global.m_X[uint32_t(end)].t;
        // A segment of length 0 (a degenerate rig) has no bend to solve.
        if (!(IkLength(Sub3(b, a)) > 0.0f) || !(IkLength(Sub3(c, b)) > 0.0f))
            return;
    }
    // The rotations on entry are kept, since the weight blends from them and not from the adjusted
    // pose below.
    const float4 keptTop = local.m_X[uint32_t(top)].q;
    const float4 keptMiddle = local.m_X[uint32_t(middle)].q;
    // The solve starts from a hinge-like middle: x is kept, y is cleared and z is drawn a tenth
    // towards zero. The lengths and the bending plane are measured after this, so the chain is
    // recomputed first.
    float4 v = SkeletonGetDoF(skeleton, local, middle);
    v = float4{v.x, 0.0f, v.z * 0.9f, 0.0f};
    SkeletonSetDoF(skeleton, local, v, middle);
    SkeletonPoseLocalToGlobalPartial(skeleton, local, global, end, middle);

    // Copies, not references, because global is rewritten below while A is still needed.
    const float3 A = global.m_X[uint32_t(top)].t, B = global.m_X[uint32_t(middle)].t, C = global.m_X[uint32_t(end)].t;
    const float3 T = goal.t;
    const float a = IkLength(Sub3(B, A)), b = IkLength(Sub3(C, B));
    if (!(a > 0.0f) || !(b > 0.0f))
        return;
    // Law of cosines for the angle at the middle joint, once for the present distance from top to
    // end and once for the distance wanted. With a = b = 1 and a target at distance 3 the cosine
    // would be -3.5; clamped to -1 it means a straight limb pointing at the target.
    const float ab2 = 2.0f * a * b;
    const float ac = IkLength(Sub3(C, A)), at = IkLength(Sub3(T, A));
    const float cosNow = ClampUnit((a * a + b * b - ac * ac) / ab2);
    const float cosWant = ClampUnit((a * a + b * b - at * at) / ab2);
    // A quaternion takes half the turn. From 90 degrees to a wanted 60 the joint has to close by
    // 30, so half is 15; about n a positive turn bends the limb further.
    const float half = (PolyAcos(cosNow) - PolyAcos(cosWant)) * 0.5f;
    float3 n = Cross3(Sub3(B, A), Sub3(C, B));
    const float nl = IkLength(n);
    // A fully straight limb spans no plane; n stays zero and the bend loses its axis part.
    n = nl > 0.0f ? Scale3(n, 1.0f / nl) : float3{0.0f, 0.0f, 0.0f, 0.0f};
    const float s = PolySin(half);
    const float4 bend{n.x * s, n.y * s, n.z * s, PolyCos(half)};
    global.m_X[uint32_t(middle)].q = QuatNormalize(QuatMul(bend, global.m_X[uint32_t(middle)].q));
    SkeletonPoseGlobalToLocalRotationPartial(skeleton, global, local, middle, middle);
    local.m_X[uint32_t(middle)].q = Nlerp(keptMiddle, local.m_X[uint32_t(middle)].q, weight);

    // The end moved with the blended bend, and the swing of the top needs its new position. At
    // partial weight the end then lies in the target's direction but not necessarily at its
    // distance.
    SkeletonPoseLocalToGlobalPartial(skeleton, local, global, end, middle);
    const float3 C2 = global.m_X[uint32_t(end)].t;
    const float4 turn = ShortestArc(Sub3(C2, A), Sub3(T, A));
    // Global keeps this full turn while local gets the blended one, so the limb has to be
    // recomputed from the top before global is read again.
    global.m_X[uint32_t(top)].q = QuatNormalize(QuatMul(turn, global.m_X[uint32_t(top)].q));
    SkeletonPoseGlobalToLocalRotationPartial(skeleton, global, local, top, top);
    const float4 fresh = local.m_X[uint32_t(top)].q;
    const float4 kept = QuatSigned(keptTop, fresh);
    // The top follows the goal faster than the middle: at weight 0.5 only 6.25 percent of its old
    // rotation is left.
    local.m_X[uint32_t(top)].q = QuatNormalize(Add4(fresh, Scale4(Sub4(kept, fresh), HumanLimbTopWeight(weight))));
}

void HumanLimbHint(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float3& hint,
                   SkeletonPose& local, SkeletonPose& global, float weight, float threshold)
{
    const float3 A = global.m_X[uint32_t(top)].t, B = global.m_X[uint32_t(middle)].t, C = global.m_X[uint32_t(end)].t;
    const float3 ca = Sub3(C, A);
    const float v = IkLength(ca);
    if (!(v > 0.0f))
        return;
    const float3 n = Scale3(ca, 1.0f / v);
    const float3 ba = Sub3(B, A), ha = Sub3(hint, A);
    // G and N are the offsets of the middle joint and the hint from the top, with the part along
    // the top-to-end line removed. What remains is the direction in which the limb bends and the
    // one in which it should.
    const float3 G = Sub3(ba, Scale3(n, IkDot(ba, n)));
    const float3 N = Sub3(ha, Scale3(n, IkDot(ha, n)));
    const float M = IkLength(G);
    if (!(M > 0.0f) || !(IkLength(N) > 0.0f))
        return;
    // A nearly straight limb has no reliable bending direction, so the hint fades in between e and
    // 2e. With a limb length of 1 and a threshold of 0.05, an offset of 0.075 gets half the weight
    // and one above 0.1 all of it.
    const float e = (IkLength(ba) + IkLength(Sub3(C, B))) * threshold;
    if (!(M > e))
        return;
    const float w = M > 2.0f * e ? weight : weight * (1.0f - (2.0f * e - M) / (2.0f * e - e));
    // Both vectors are perpendicular to the top-to-end line, so the turn is about that line and
    // the end stays where the solve put it.
    float4 r = ShortestArc(G, N);
    // Scaling only the vector part scales the tangent of the half angle: weight 0.5 turns 90
    // degrees into about 53.
    r = QuatNormalize(float4{r.x * w, r.y * w, r.z * w, r.w});
    global.m_X[uint32_t(top)].q = QuatNormalize(QuatMul(r, global.m_X[uint32_t(top)].q));
    SkeletonPoseGlobalToLocalPartial(skeleton, global, local, top, top);
}

void HumanFixEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int32_t middleBone,
                      int32_t endBone, int iterations, float thresholdDegrees)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Node.Get() == nullptr || middleBone < 0 || endBone < 0 ||
        uint32_t(middleBone) >= kHumanBoneCount || uint32_t(endBone) >= kHumanBoneCount)
        return;
    // Moves the end's twist about its own x axis into the middle bone, while the end keeps its
    // rotation relative to the middle's parent.
    const int32_t m = human.m_HumanBoneIndex[middleBone];
    const int32_t e = human.m_HumanBoneIndex[endBone];
    const Axes* middleAxes = AxesOfNode(*skeleton, m);
    const Axes* endAxes = AxesOfNode(*skeleton, e);
    if (middleAxes == nullptr || endAxes == nullptr || e <= m)
        return;
    const int32_t p = skeleton->m_Node.Get()[m].m_ParentId;
    // Parents come before their children in the node order, and the middle needs a parent to serve
    // as the reference frame.
    if (p < 0 || p >= m)
        return;
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        // With the parent set to the identity, the rotations in scratch are relative to it, and
        // nothing above the limb has to be current.
        scratch.m_X[uint32_t(p)].q = float4{0.0f, 0.0f, 0.0f, 1.0f};
        SkeletonPoseLocalToGlobalRotationPartial(*skeleton, local, scratch, e, m);
        // The rotation of the end that must survive the exchange; it is put back at the close of
        // each pass.
        const float4 t = scratch.m_X[uint32_t(e)].q;
        const float4 incoming = local.m_X[uint32_t(m)].q;
        // Pre rotation times conjugate post rotation is the local rotation with all muscle angles
        // at zero.
        const float4 restMiddle = QuatNormalize(QuatMul(middleAxes->m_PreQ, QuatConjugate(middleAxes->m_PostQ)));
        const float4 restEnd = QuatNormalize(QuatMul(endAxes->m_PreQ, QuatConjugate(endAxes->m_PostQ)));
        // Takes the end's local rotation into its axes frame, where the x component carries the
        // twist.
        const float4 r = QuatNormalize(
            QuatMul(QuatMul(QuatConjugate(endAxes->m_PreQ), local.m_X[uint32_t(e)].q), endAxes->m_PostQ));
        // Keeps the division finite near a half turn; the lost sign does not matter because the
        // angle is taken as an absolute value.
        const float w = std::fabs(r.w) < 1e-6f ? 1e-6f : r.w;
        const float angle = std::fabs(2.0f * std::atan(r.x / w) * 57.29578f);
        if (angle < thresholdDegrees)
            return;
        local.m_X[uint32_t(m)].q = restMiddle;
        local.m_X[uint32_t(e)].q = restEnd;
        SkeletonPoseLocalToGlobalRotationPartial(*skeleton, local, scratch, e, m);
        const float4 z = scratch.m_X[uint32_t(e)].q;
        // With the end at rest its rotation would be z, so turning the middle by t * conjugate(z)
        // lets the middle alone bring the end to t, twist included.
        local.m_X[uint32_t(m)].q = QuatNormalize(QuatMul(QuatMul(t, QuatConjugate(z)), local.m_X[uint32_t(m)].q));
        // That turn also changed where the middle points, so the bone axis is aligned against the
        // rotation the middle came in with.
        SkeletonAlignBoneAxis(*skeleton, incoming, local.m_X[uint32_t(m)].q, m);
        SkeletonPoseLocalToGlobalRotationPartial(*skeleton, local, scratch, e, m);
        // Whatever the alignment left over is taken up by the end: its local rotation is derived
        // anew from t.
        scratch.m_X[uint32_t(e)].q = t;
        SkeletonPoseGlobalToLocalRotationPartial(*skeleton, scratch, local, e, e);
    }
}

void HumanGoalRotation(const Human& human, const float4& desired, uint32_t goal, SkeletonPose& local,
                       SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const GoalBones bones = GetGoalBones(goal);
    const int32_t e = human.m_HumanBoneIndex[bones.end];
    if (skeleton == nullptr || skeleton->m_Node.Get() == nullptr || !NodeValid(*skeleton, e))
        return;
    const int32_t p = skeleton->m_Node.Get()[e].m_ParentId;
    if (p < 0 || p >= e)
        return;
    // The wanted global rotation is expressed relative to the end's parent node, which may be
    // another node than the middle bone. The parent must be current in global.
    local.m_X[uint32_t(e)].q = QuatNormalize(QuatMul(QuatConjugate(global.m_X[uint32_t(p)].q), desired));
    HumanFixEndTwist(human, local, scratch, bones.middle, bones.end, 1, 0.05f);
}

float4 HumanLookRotation(const float3& position, const float3& eye, const float4& frame, const float3& axis,
                         const float3& target, float weight)
{
    const float distance = IkLength(Sub3(target, eye));
    // The gaze runs along the negative axis of the frame. The point looked at now is set as far
    // away as the target, and the turn about position swings it towards the target. If the eye is
    // not at position the aim is only approximate, since the turn moves the eye too.
    const float3 look = Sub3(eye, QuatRotate(frame, Scale3(axis, distance)));
    const float4 r = ShortestArc(Sub3(look, position), Sub3(target, position));
    return QuatNormalize(float4{r.x * weight, r.y * weight, r.z * weight, r.w});
}

namespace
{
// Bone numbers used by the look-at. Any of these bones may be absent, but only a missing head ends
// the look-at.
enum LookBone : int32_t
{
    kLookSpine = 7,
    kLookChest = 8,
    kLookUpperChest = 9,
    kLookNeck = 10,
    kLookHead = 11,
    kLookLeftEye = 22,
    kLookRightEye = 23,
};

// The look-at of spine, chests, neck, head and eyes.
void HumanLookAt(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    // The caller has checked the skeleton and must pass a current global pose, as the clamp and
    // the first spine turn read it without a refresh.
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const auto node = [&](int32_t bone) {
        const int32_t n = human.m_HumanBoneIndex[bone];
        return NodeValid(skeleton, n) ? n : -1;
    };
    const int32_t head = node(kLookHead), spine = node(kLookSpine);
    const int32_t leftEye = node(kLookLeftEye), rightEye = node(kLookRightEye);
    if (head < 0)
        return;
    const float4& weights = pose.m_LookAtWeight;
    const float clampWeight = Clamp01(weights.x), bodyWeight = Clamp01(weights.y), headWeight = Clamp01(weights.z),
                eyesWeight = Clamp01(weights.w);
    const SkeletonPose* defaults = human.m_SkeletonPose.Get();
    // The default pose must reach the higher of the two eye nodes; with one eye or no defaults,
    // the head's position stands in for the eye centre.
    const bool eyes = leftEye >= 0 && rightEye >= 0 && defaults != nullptr &&
                      defaults->m_X.count > uint32_t(leftEye > rightEye ? leftEye : rightEye);
    const float3 up{0.0f, 1.0f, 0.0f, 0.0f};
    const auto lookFrame = [&](int32_t n) { return QuatNormalize(QuatMul(global.m_X[uint32_t(n)].q, PostQOf(skeleton, n))); };
    const auto eyeCentre = [&]() {
        const xform& h = global.m_X[uint32_t(head)];
        if (!eyes)
            return h.t;
        // The default eye positions are taken as offsets in the head's space, so the midpoint
        // follows the head's scale, rotation and position.
        const float3 mid = Scale3(Add3(defaults->m_X[uint32_t(leftEye)].t, defaults->m_X[uint32_t(rightEye)].t), 0.5f);
        float3 c = Add3(h.t, QuatRotate(h.q, Mul3(h.s, mid)));
        c.unused = 0.0f;
        return c;
    };
    const auto chain = [&](int32_t from, int32_t stop) {
        // Without a stop node only the starting node itself is recomputed.
        if (from >= 0)
            SkeletonPoseLocalToGlobalPartial(skeleton, local, global, from, stop >= 0 ? stop : from);
    };
    const auto turn = [&](int32_t n, const float4& r) {
        // The turn is applied on the left, in global space, and only this node's local rotation is
        // updated; nodes below it stay stale until the chain is recomputed.
        global.m_X[uint32_t(n)].q = QuatNormalize(QuatMul(r, global.m_X[uint32_t(n)].q));
        SkeletonPoseGlobalToLocalRotationPartial(skeleton, global, local, n, n);
    };
    float3 target = pose.m_LookAtPosition;
    target.unused = 0.0f;
    if (clampWeight > 0.0f)
    {
        const float3 c = eyeCentre();
        const float3 d = Sub3(target, c);
        const float3 f = QuatRotate(lookFrame(head), float3{0.0f, -IkLength(d), 0.0f, 0.0f});
        float4 q = ShortestArc(f, d);
        if (q.w < 0.0f)
            q = Scale4(q, -1.0f);
        // Cosine of half the allowed angle from the head's forward direction. Weight 0.5 allows 90
        // degrees, so k = cos(45) = 0.707; a smaller q.w means a wider turn, and only such targets
        // are pulled in.
        const float k = std::cos((1.0f - clampWeight) * 180.0f * 0.0174532924f * 0.5f);
        if (k > q.w)
        {
            const float r = (k - q.w) / k;
            q = float4{q.x * (1.0f - r), q.y * (1.0f - r), q.z * (1.0f - r), k + (1.0f - k) * r};
        }
        target = Add3(c, QuatRotate(q, f));
        target.unused = 0.0f;
    }
    if (bodyWeight > 0.0f)
    {
        const int32_t chest = node(kLookChest), upperChest = node(kLookUpperChest);
        const auto step = [&](int32_t n, float w) {
            if (n < 0)
                return;
            const float4 r = HumanLookRotation(global.m_X[uint32_t(n)].t, global.m_X[uint32_t(head)].t, lookFrame(head),
                                               up, target, w);
            turn(n, r);
            chain(head, spine);
        };
        // A bone with another one above it takes half the weight and leaves the rest to it.
        // Without an upper chest at weight 1, the spine turns by 0.5 and the chest by 1; each
        // measures the head as the previous step left it.
        step(spine, chest >= 0 ? bodyWeight * 0.5f : bodyWeight);
        step(chest, upperChest >= 0 ? bodyWeight * 0.5f : bodyWeight);
        step(upperChest, bodyWeight);
    }
    if (headWeight > 0.0f)
    {
        chain(head, spine);
        const int32_t neck = node(kLookNeck);
        if (neck >= 0)
        {
            turn(neck, HumanLookRotation(global.m_X[uint32_t(neck)].t, eyeCentre(), lookFrame(head), up, target,
                                         headWeight * 0.5f));
            chain(head, neck);
        }
        // Turning the head moves the eye centre, so the aim is taken again from the new position
        // in each pass. The squared weight tempers the repetition: 0.5 gives 0.25 per pass.
        for (int iteration = 0; iteration < 3; ++iteration)
        {
            turn(head, HumanLookRotation(global.m_X[uint32_t(head)].t, eyeCentre(), lookFrame(head), up, target,
                                         headWeight * headWeight));
            chain(head, head);
        }
    }
    if (eyesWeight > 0.0f)
        for (int32_t eye : {leftEye, rightEye})
        {
            if (eye < 0)
                continue;
            chain(eye, spine);
            // An eye turns about its own position, so one pass is enough; its gaze runs along the
            // positive x axis of its frame.
            turn(eye, HumanLookRotation(global.m_X[uint32_t(eye)].t, global.m_X[uint32_t(eye)].t, lookFrame(eye),
                                        float3{-1.0f, 0.0f, 0.0f, 0.0f}, target, eyesWeight));
        }
}
} // namespace

void HumanIKSolve(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr || skeleton->m_Node.Get() == nullptr)
        return;
    const float4& look = pose.m_LookAtWeight;
    // The look-at comes first because turning the spine carries the arms along.
    if (look.x > 0.0f || look.y > 0.0f || look.z > 0.0f || look.w > 0.0f)
        HumanLookAt(human, pose, local, global);
    const int32_t hips = human.m_HumanBoneIndex[0];
    for (uint32_t i = 0; i < HumanPose::kGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        const GoalBones bones = GetGoalBones(i);
        const int32_t top = human.m_HumanBoneIndex[bones.top], middle = human.m_HumanBoneIndex[bones.middle],
                      end = human.m_HumanBoneIndex[bones.end];
        // The chain updates walk from end to top, so the nodes have to be numbered upwards along
        // the limb; a limb lacking one of its bones is skipped.
        if (!NodeValid(*skeleton, top) || !NodeValid(*skeleton, middle) || !NodeValid(*skeleton, end) ||
            !(top < middle && middle < end))
            continue;
        if (goal.m_WeightT > 0.0f)
        {
            const float w = Clamp01(goal.m_WeightT);
            // Recomputed from the hips down, since the look-at may have turned the spine.
            SkeletonPoseLocalToGlobalPartial(*skeleton, local, global, end, hips);
            const float3& at = global.m_X[uint32_t(end)].t;
            // The stretch aims at a point w of the way to the goal, while the solve below gets the
            // whole goal and applies the weight itself.
            const float3 target = Add3(at, Scale3(Sub3(goal.m_X.t, at), w));
            // Goals 0 and 1 are the legs, the others the arms.
            const float h = w * (i < 2 ? human.m_LegStretch : human.m_ArmStretch);
            HumanLimbStretch(*skeleton, top, middle, end, target, h, local, global);
            // The solve measures segment lengths in global, so the stretched offsets have to
            // arrive there first.
            SkeletonPoseLocalToGlobalPartial(*skeleton, local, global, end, top);
            HumanLimbSolve(*skeleton, top, middle, end, goal.m_X, local, global, w);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            SkeletonPoseLocalToGlobalPartial(*skeleton, local, global, end, top);
            HumanLimbHint(*skeleton, top, middle, end, goal.m_HintT, local, global, Clamp01(goal.m_HintWeightT),
                          0.05f);
        }
    }
    // Rotations wait until all limbs are placed, because an end's local rotation depends on the
    // parents the solve has just turned. Only the end bone has to exist here.
    for (uint32_t i = 0; i < HumanPose::kGoalCount; ++i)
    {
        const HumanGoal& goal = pose.m_GoalArray[i];
        if (!(goal.m_WeightR > 0.0f))
            continue;
        const int32_t end = human.m_HumanBoneIndex[GetGoalBones(i).end];
        if (!NodeValid(*skeleton, end))
            continue;
        const float w = Clamp01(goal.m_WeightR);
        SkeletonPoseLocalToGlobalPartial(*skeleton, local, global, end, hips);
        const float4 post = PostQOf(*skeleton, end);
        // The goal's rotation is given in the end's axes frame, so the present rotation is taken
        // there with post, blended, and brought back with the conjugate.
        float4 u = QuatNormalize(QuatMul(global.m_X[uint32_t(end)].q, post));
        const float4 g = QuatSigned(goal.m_X.q, u);
        u = QuatNormalize(Add4(u, Scale4(Sub4(g, u), w)));
        const float4 desired = QuatNormalize(QuatMul(u, QuatConjugate(post)));
        HumanGoalRotation(human, desired, i, local, global, scratch);
    }
}

void AvatarIKStep(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                  AvatarEvaluationWorkspace& workspace, AvatarMemory& memory, AvatarEvaluationOutput& output,
                  bool hintRefresh)
{
    (void)input;
    const Skeleton* skeleton = HumanSkeletonWithNodes(avatar);
    // Without a human skeleton or pose nothing changes: the weights stay set and the feet are not
    // stored.
    if (skeleton == nullptr || workspace.m_HumanPose == nullptr)
        return;
    const Human& human = *avatar.m_Human.Get();
    HumanPose& pose = *workspace.m_HumanPose;
    SkeletonPose* local = output.m_HumanLocalPose;
    SkeletonPose* global = output.m_HumanGlobalPose;
    SkeletonPose* scratch = output.m_HumanScratchPose;
    const auto holds = [&](const SkeletonPose* p) {
        return p != nullptr && p->m_X.count >= skeleton->m_NodeCount && !p->m_X.data.IsNull();
    };
    const bool posesHold = holds(local) && holds(global);
    const bool active = HumanIKActive(pose);
    if (posesHold)
    {
        local->m_X[0] = pose.m_RootX;
        // The full refresh is made only when the hints or the solve will read it, and after the
        // root has been written, so the new root reaches every node.
        if (active || hintRefresh)
            SkeletonPoseLocalToGlobal(*skeleton, *local, *global);
        // New hints are taken from the pose before the solve, which uses them in the same step;
        // they are renewed even when no weight is set.
        if (hintRefresh)
            for (uint32_t i = 0; i < HumanPose::kGoalCount; ++i)
                pose.m_GoalArray[i].m_HintT = HumanGetGoalHintPosition(human, *global, i);
        // Scratch serves the solve alone, so the hints are still renewed when it is missing.
        if (active && holds(scratch))
            HumanIKSolve(human, pose, *local, *global, *scratch);
    }
    // The feet are remembered and the weights go whether or not anything
    // was solved.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    // These are the goal transforms, not the places the solved feet reached.
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    // A weight lasts for one step and has to be set again for the next; the goals' transforms and
    // hints stay.
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = float4{0.0f, 0.0f, 0.0f, 0.0f};
}
} // namespace animus
