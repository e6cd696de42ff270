/*
 * Turns two samples of a clip's curves into a motion delta, velocities, a root placed relative to
 * the motion, and foot placements, and rebuilds a humanoid pose on top of that result. Curve
 * values are reached through the clip's slot-to-curve index array, so one set of slot readers
 * serves sampled values and the stored start and stop deltas alike. ComputeClipMotion fills a
 * MotionOutput, and EvaluateClipHumanPose then takes its root from that record, so the motion has
 * to be computed first and with the same input. Nothing is kept between calls; a caller supplies
 * both samples each time.
 */
#include "Runtime/Animation/Animus/ClipMotion.h"

#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/MotionOutput.h"
#include "Runtime/Animation/Animus/MotionOutputBlend.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace animus
{
namespace
{
constexpr float kMotionPi = 3.14159265358979323846f;

float3 MotionAdd(const float3& a, const float3& b)
{
    return float3{a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}

float3 MotionSub(const float3& a, const float3& b)
{
    return float3{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

float3 MotionScale(const float3& a, float w)
{
    return float3{a.x * w, a.y * w, a.z * w, 0.0f};
}

float MotionLength(const float3& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

float3 MotionCross(const float3& a, const float3& b)
{
    return float3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// v + 2 w (u x v) + 2 u x (u x v), u the vector part of a unit q.
float3 MotionRotate(const float4& q, const float3& v)
{
    const float3 u{q.x, q.y, q.z, 0.0f};
    const float3 uv = MotionCross(u, v);
    const float3 uuv = MotionCross(u, uv);
    return float3{v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
                  v.z + 2.0f * (q.w * uv.z + uuv.z), 0.0f};
}

// The product a * b turns by b first and then by a. RepeatXForm and AddLoopCycles depend on this
// order.
float4 MotionQuatMul(const float4& a, const float4& b)
{
    return float4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                  a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// This equals the inverse only for a unit quaternion, which is why the slot readers normalize what
// they read.
float4 MotionConjugate(const float4& q)
{
    return float4{-q.x, -q.y, -q.z, q.w};
}

const float4 kMotionIdentityQ{0.0f, 0.0f, 0.0f, 1.0f};
const float3 kMotionUnitScale{1.0f, 1.0f, 1.0f, 1.0f};

xform MotionIdentity()
{
    return xform{float3{}, kMotionIdentityQ, kMotionUnitScale};
}

// a^-1 * b without scale (scale 1).
xform MotionInvMulNoScale(const xform& a, const xform& b)
{
    const float4 ca = MotionConjugate(a.q);
    return xform{MotionRotate(ca, MotionSub(b.t, a.t)), MotionQuatMul(ca, b.q), kMotionUnitScale};
}

// The rotation with its vector part scaled by w, normalized.
float4 MotionWeighted(const float4& q, float w)
{
    // Scaling the vector part scales the tangent of the half angle, not the angle itself. A
    // quarter turn about y (y = w = 0.7071) weighted by 0.5 has a half-angle tangent of 0.5, which
    // is a turn of about 53 degrees rather than 45. Both ends are exact: weight 1 gives q back,
    // and weight 0 gives no turn.
    return MotionQuatNormalize(float4{w * q.x, w * q.y, w * q.z, q.w});
}

// The inverse of x's rotation and translation (scale 1).
xform MotionInverseNoScale(const xform& x)
{
    const float4 c = MotionConjugate(x.q);
    return xform{MotionRotate(c, MotionScale(x.t, -1.0f)), c, kMotionUnitScale};
}

// x scaled by w: translation times w, rotation weighted towards the identity.
xform MotionScaled(const xform& x, float w)
{
    return xform{MotionScale(x.t, w), MotionWeighted(x.q, w), x.s};
}

// The heading of q: the shortest rotation taking q's up vector back to the
// vertical, applied to q, leaves a turn about the vertical axis.
float4 MotionYaw(const float4& q)
{
    // The second column of q's rotation matrix, in a form that holds only for a unit q.
    const float3 u{2.0f * (q.x * q.y - q.z * q.w), 2.0f * (q.y * q.y + q.w * q.w) - 1.0f,
                   2.0f * (q.y * q.z + q.x * q.w), 0.0f};
    // The axis is u cross (0, 1, 0), and w is |u| plus the cosine term, which makes this the
    // shortest arc from u to the vertical. It is left unnormalized because the result is
    // normalized at the end.
    const float4 f{-u.z, 0.0f, u.x, u.y + MotionLength(u)};
    const float4 p = MotionQuatMul(f, q);
    // In exact arithmetic p.x and p.z are already 0; writing zeros drops the rounding left in
    // them.
    return MotionQuatNormalize(float4{0.0f, p.y, 0.0f, p.w});
}

xform MotionHeading(const xform& x)
{
    return xform{x.t, MotionYaw(x.q), x.s};
}

// The value of curve c, or fallback when the slot has none or it is out of
// the array.
float MotionValue(const float* values, uint32_t count, int32_t c, float fallback)
{
    return c >= 0 && uint32_t(c) < count && values != nullptr ? values[c] : fallback;
}

// Read takes a curve index and a fallback, so the slot layout is written once for every source of
// values.
template <class Read>
xform MotionXFormFromSlots(const ClipMuscleConstant& constant, uint32_t first, Read read)
{
    xform x;
    // The seven slots must lie wholly inside the index array; otherwise a default-constructed
    // transform is returned and nothing is read.
    if (first + 7 > ClipMuscleConstant::kIndexCount)
        return x;
    const int32_t* index = constant.m_IndexArray + first;
    x.t = float3{read(index[0], 0.0f), read(index[1], 0.0f), read(index[2], 0.0f), 0.0f};
    // The fallback of 1 for w makes a clip without rotation curves yield the identity instead of a
    // zero-length quaternion.
    x.q = MotionQuatNormalize(float4{read(index[3], 0.0f), read(index[4], 0.0f), read(index[5], 0.0f), read(index[6], 1.0f)});
    x.s = kMotionUnitScale;
    return x;
}

// The rotation by the clip's orientation offset about the vertical axis,
// the angle wrapped into [-pi, pi].
float4 MotionOrientationOffset(float degrees)
{
    const float a = degrees * kMotionPi / 180.0f;
    const float magnitude = std::fabs(a) + kMotionPi;
    const float sign = a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f);
    // Shifting by pi before removing whole turns and shifting back wraps the angle. For 270
    // degrees, a is 4.712 and magnitude 7.854; one turn of 6.283 comes off, then pi, leaving
    // -1.571, which is -90 degrees. The sign is taken out first, so -270 gives +90.
    const float wrapped =
        sign * (magnitude - 2.0f * kMotionPi * std::trunc(magnitude / (2.0f * kMotionPi)) - kMotionPi);
    // The clamp stops just short of a quarter turn, where the cosine reaches 0 and the tangent
    // below would have no finite value.
    const float h = std::clamp(wrapped * 0.5f, -1.5707954f, 1.5707954f);
    return MotionQuatNormalize(float4{0.0f, std::sin(h) / std::cos(h), 0.0f, 1.0f});
}

int32_t MotionCycles(float cycles)
{
    // Far beyond any count a clip reaches; keeps the conversion defined.
    constexpr float kLimit = 1.0e9f;
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0
    // cycles.
    if (!(std::fabs(cycles) < kLimit))
        return 0;
    return int32_t(std::trunc(cycles));
}
} // namespace

xform GetXFormFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t count, uint32_t first)
{
    return MotionXFormFromSlots(constant, first,
                                [&](int32_t c, float fallback) { return MotionValue(values, count, c, fallback); });
}

xform GetDeltaStartXForm(const ClipMuscleConstant& constant, uint32_t first)
{
    const BlobArray<ValueDelta>& deltas = constant.m_ValueArrayDelta;
    return MotionXFormFromSlots(constant, first, [&](int32_t c, float fallback) {
        // The deltas are indexed by the same curve number as the sampled values, so a slot
        // resolves the same way in both.
        return c >= 0 && uint32_t(c) < deltas.count ? deltas[uint32_t(c)].m_Start : fallback;
    });
}

xform GetDeltaStopXForm(const ClipMuscleConstant& constant, uint32_t first)
{
    const BlobArray<ValueDelta>& deltas = constant.m_ValueArrayDelta;
    return MotionXFormFromSlots(constant, first, [&](int32_t c, float fallback) {
        return c >= 0 && uint32_t(c) < deltas.count ? deltas[uint32_t(c)].m_Stop : fallback;
    });
}

namespace
{
template <class Read>
void MotionHumanPoseFromSlots(const ClipMuscleConstant& constant, HumanPose& pose, Read read)
{
    const int32_t* index = constant.m_IndexArray;
    // Slots 7 to 13 are the root here and in ComputeClipMotion; the two must stay in step.
    pose.m_RootX = MotionXFormFromSlots(constant, 7, read);
    for (uint32_t g = 0; g < HumanPose::kGoalCount; ++g)
    {
        // Goal 0 starts at slot 14 and goal 1 at 21, the same two slots that ComputeClipMotion
        // reads as the left and right foot.
        const xform goal = MotionXFormFromSlots(constant, 14 + 7 * g, read);
        // Translation and rotation are copied separately so that the goal's scale is not
        // overwritten.
        pose.m_GoalArray[g].m_X.t = goal.t;
        pose.m_GoalArray[g].m_X.q = goal.q;
    }
    for (uint32_t i = 0; i < HumanPose::kDoFCount; ++i)
        pose.m_DoFArray[i] = read(index[42 + i], 0.0f);
    for (uint32_t i = 0; i < HandPose::kDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = read(index[97 + i], 0.0f);
        pose.m_RightHandPose.m_DoFArray[i] = read(index[117 + i], 0.0f);
    }
    for (uint32_t i = 0; i < HumanPose::kTDoFCount; ++i)
    {
        // Three consecutive slots per entry: i = 2 reads slots 143, 144 and 145.
        const int32_t* slot = index + 137 + 3 * i;
        pose.m_TDoFArray[i] = float3{read(slot[0], 0.0f), read(slot[1], 0.0f), read(slot[2], 0.0f), 0.0f};
    }
}
} // namespace

void GetHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose)
{
    MotionHumanPoseFromSlots(constant, pose,
                             [&](int32_t c, float fallback) { return MotionValue(values, count, c, fallback); });
}

void GetHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, HumanPose& pose)
{
    const BlobArray<ValueDelta>& deltas = constant.m_ValueArrayDelta;
    MotionHumanPoseFromSlots(constant, pose, [&](int32_t c, float fallback) {
        return c >= 0 && uint32_t(c) < deltas.count ? deltas[uint32_t(c)].m_Start : fallback;
    });
}

void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                           uint32_t count, const MotionOutput& motion, HumanPose& pose)
{
    // Only t, the position within the cycle, is used below; cycle is there because ComputeClipTime
    // returns both.
    float t = 0.0f, cycle = 0.0f;
    ComputeClipTime(constant.m_LoopTime, t, cycle, input.m_Time < 0.0f, input.m_Time, constant.m_StartTime,
                    constant.m_StopTime, constant.m_CycleOffset + input.m_CycleOffset, input.m_Speed);
    GetHumanPoseFromValues(constant, values, count, pose);
    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        // The loop correction comes before the mirroring because the delta pose is stored in the
        // clip's own, unmirrored sides.
        HumanPose loop;
        HumanPoseWeight(loop, constant.m_DeltaPose, t);
        HumanPoseAdd(pose, pose, loop);
    }
    if (constant.m_Mirror != input.m_Mirror)
        HumanPoseMirror(pose);
    // The sampled root is replaced after mirroring, since ComputeClipMotion has already reflected
    // m_RootX; mirroring it here as well would undo that.
    pose.m_RootX = motion.m_RootX;
    // The goals are sampled relative to the root, so they are moved by the new root to end up in
    // the motion's space.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XFormMul(motion.m_RootX, goal.m_X);
}

xform RepeatXForm(const xform& loop, int32_t count)
{
    // One step at a time for the counts a frame meets; a long accumulation
    // of whole loops composes by squaring, so that its cost stays bounded.
    constexpr int32_t kStepwise = 1024;
    xform r = MotionIdentity();
    if (count <= kStepwise)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            // The translation is advanced first because it needs the rotation accumulated before
            // this step. A count of 0 or less never enters the loop and leaves the identity.
            r.t = MotionAdd(r.t, MotionRotate(r.q, loop.t));
            r.q = MotionQuatMul(r.q, loop.q);
        }
        return r;
    }
    xform power{loop.t, loop.q, kMotionUnitScale};
    // Each set bit of count multiplies in the matching power of the loop. A count of 1025 has bits
    // 0 and 10 set, so 11 rounds replace 1025 steps. The order of the factors does not matter,
    // because powers of one transform commute.
    for (uint32_t k = uint32_t(count); k != 0; k >>= 1)
    {
        if ((k & 1u) != 0)
        {
            r.t = MotionAdd(r.t, MotionRotate(r.q, power.t));
            r.q = MotionQuatMul(r.q, power.q);
        }
        // As above, the translation must be squared while power.q still holds the old rotation.
        power.t = MotionAdd(power.t, MotionRotate(power.q, power.t));
        power.q = MotionQuatMul(power.q, power.q);
    }
    return r;
}

xform AddLoopCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed)
{
    if (n == 0)
        return x;
    // Two negatives cancel: n = -2 at a negative speed moves forwards, while n = 2 at a negative
    // speed moves backwards.
    const bool backwards = (n < 0) != (speed < 0.0f);
    const xform& p = backwards ? stop : start;
    const xform& q = backwards ? start : stop;
    const float4 cp = MotionConjugate(p.q);
    xform loop;
    // The loop is q * p^-1, a move in clip space, so it is applied on the left of x. With a start
    // at z = 0, a stop at z = 2, no rotation and a positive speed, n = 3 takes x from z = 0.5 to
    // 6.5, and n = -1 takes it to -1.5.
    loop.t = MotionAdd(q.t, MotionRotate(q.q, MotionRotate(cp, MotionScale(p.t, -1.0f))));
    loop.q = MotionQuatMul(q.q, cp);
    // Negating INT32_MIN would overflow, so that one value is replaced by INT32_MAX.
    const xform r = RepeatXForm(loop, n < 0 ? (n == INT32_MIN ? INT32_MAX : -n) : n);
    return xform{MotionAdd(r.t, MotionRotate(r.q, x.t)), MotionQuatMul(r.q, x.q), x.s};
}

void ApplyMotionOffset(xform& x, const float3& offset, const float4& rotation, const xform& reference,
                       bool bakeRotation, bool bakeY, bool bakeXZ)
{
    // The offset is added as it stands, not turned by rotation; the rotation changes only x's
    // orientation and does not swing its position about the origin.
    x.t = MotionAdd(x.t, offset);
    x.q = MotionQuatNormalize(MotionQuatMul(rotation, x.q));
    if (bakeRotation)
        x.q = reference.q;
    if (bakeY)
        x.t.y = reference.t.y;
    if (bakeXZ)
    {
        x.t.x = reference.t.x;
        x.t.z = reference.t.z;
    }
}

void AngularVelocityFromDelta(MotionOutput& output, const float4& delta)
{
    // Cleared first so that the early return below leaves a velocity of 0.
    output.m_AngularVelocity = float4{};
    const float4 n = MotionQuatNormalize(delta);
    const float s = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Either value being 0 would make the factor below a division by zero.
    if (output.m_DeltaTime == 0.0f || s == 0.0f)
        return;
    // The half angle; a w of 0 is a half turn.
    const float half = std::atan2(s, std::sqrt(std::max(0.0f, 1.0f - s * s)));
    // Converts the unit quaternion to axis times angle over time. A quarter turn about y in a
    // delta time of 0.5 has n.y = 0.7071 and half = 0.7854, so the factor is 4.443 and the
    // velocity 3.1416 radians per unit of time. The sign of w is not read, so delta should arrive
    // with w at or above 0, as ComputeClipMotion prepares it.
    const float factor = 2.0f * half / s / output.m_DeltaTime;
    output.m_AngularVelocity = float4{n.x * factor, n.y * factor, n.z * factor, 0.0f};
}

void VelocityFromDelta(MotionOutput& output, const xform& delta)
{
    // The delta time is read from output, so it has to be set before this call.
    const float dt = output.m_DeltaTime;
    output.m_Velocity = dt != 0.0f ? float4{delta.t.x / dt, delta.t.y / dt, delta.t.z / dt, 0.0f} : float4{};
    AngularVelocityFromDelta(output, delta.q);
}

float3 GetDeltaPosition(const MotionOutput& output)
{
    const float dt = output.m_DeltaTime;
    return float3{output.m_Velocity.x * dt, output.m_Velocity.y * dt, output.m_Velocity.z * dt, 0.0f};
}

float4 GetDeltaRotation(const MotionOutput& output)
{
    const float dt = output.m_DeltaTime;
    const float3 r{output.m_AngularVelocity.x * dt, output.m_AngularVelocity.y * dt, output.m_AngularVelocity.z * dt,
                   0.0f};
    const float angle = MotionLength(r);
    // No turn has no axis, and the division below would be 0 / 0.
    if (angle == 0.0f)
        return kMotionIdentityQ;
    // Reverses AngularVelocityFromDelta: 3.1416 about y over 0.5 gives an angle of 1.5708 and a
    // quaternion with y = w = 0.7071, the quarter turn again.
    const float k = std::sin(angle * 0.5f) / angle;
    return float4{r.x * k, r.y * k, r.z * k, std::cos(angle * 0.5f)};
}

void ComputeClipMotion(const ClipMuscleConstant& cm, const ClipMuscleInput& input, const float* previous,
                       uint32_t previousCount, const float* current, uint32_t currentCount, MotionOutput& out,
                       bool human)
{
    // Resetting before the early return means the caller never sees values from an earlier
    // evaluation.
    ResetMotionOutput(out);
    const bool hasMotion = cm.HasMotionCurves();
    const bool hasRoot = cm.HasRootCurves();
    if (!hasMotion && !hasRoot && !human)
        return;

    // Both times wrap as the current time's sign says.
    const float offset = cm.m_CycleOffset + input.m_CycleOffset;
    const bool negative = input.m_Time < 0.0f;
    float t = 0.0f, c = 0.0f, tp = 0.0f, cp = 0.0f;
    ComputeClipTime(cm.m_LoopTime, t, c, negative, input.m_Time, cm.m_StartTime, cm.m_StopTime, offset, input.m_Speed);
    ComputeClipTime(cm.m_LoopTime, tp, cp, negative, input.m_PreviousTime, cm.m_StartTime, cm.m_StopTime, offset,
                    input.m_Speed);

    // The root is read even when the clip has motion curves, because it is reported relative to
    // the motion either way.
    const xform rp = GetXFormFromValues(cm, previous, previousCount, 7);
    const xform rc = GetXFormFromValues(cm, current, currentCount, 7);
    // The foot goals of a humanoid: left at slot 14, right at 21.
    xform lfc = MotionIdentity(), rfc = MotionIdentity(), lfp = MotionIdentity(), rfp = MotionIdentity();
    if (human)
    {
        lfc = GetXFormFromValues(cm, current, currentCount, 14);
        rfc = GetXFormFromValues(cm, current, currentCount, 21);
        lfp = GetXFormFromValues(cm, previous, previousCount, 14);
        rfp = GetXFormFromValues(cm, previous, previousCount, 21);
    }

    xform ms, me, mc, mp;
    if (hasMotion)
    {
        // Motion curves are taken as they are: the height from feet, the level, the orientation
        // offset and the keep-original settings apply only to the root-based motion in the other
        // branch.
        ms = GetDeltaStartXForm(cm, 0);
        me = GetDeltaStopXForm(cm, 0);
        mc = GetXFormFromValues(cm, current, currentCount, 0);
        mp = GetXFormFromValues(cm, previous, previousCount, 0);
    }
    else
    {
        ms = MotionHeading(GetDeltaStartXForm(cm, 7));
        me = MotionHeading(GetDeltaStopXForm(cm, 7));
        mc = MotionHeading(rc);
        mp = MotionHeading(rp);

        // A humanoid's motion never stands above its lower foot.
        if (human && cm.m_HeightFromFeet)
        {
            // The feet are stored relative to the root, so each is carried through the root before
            // its height is compared with the motion's.
            const auto lowest = [](xform& m, const xform& root, const xform& left, const xform& right) {
                m.t.y = std::min({m.t.y, XFormMul(root, left).t.y, XFormMul(root, right).t.y});
            };
            lowest(ms, cm.m_StartX, cm.m_LeftFootStartX, cm.m_RightFootStartX);
            // The stop frame's feet: the start feet moved by one loop of their goals.
            const auto loopEnd = [&](const xform& start, const xform& goal) {
                // The loop closing further down multiplies a foot by its goal delta, so at the end
                // of the cycle stop foot * delta = start foot. Solved for the stop foot, that is
                // the start foot times the inverse delta.
                return XFormMul(XFormMul(cm.m_StopX, start), MotionInverseNoScale(goal));
            };
            const xform stopLeft = loopEnd(cm.m_LeftFootStartX, cm.m_DeltaPose.m_GoalArray[0].m_X);
            const xform stopRight = loopEnd(cm.m_RightFootStartX, cm.m_DeltaPose.m_GoalArray[1].m_X);
            me.t.y = std::min({me.t.y, stopLeft.t.y, stopRight.t.y});
            lowest(mc, rc, lfc, rfc);
            lowest(mp, rp, lfp, rfp);
        }

        // The offsets are derived from ms before it is changed, so this part has to stay above the
        // first ApplyMotionOffset call.
        float3 translation{0.0f, cm.m_Level, 0.0f, 0.0f};
        // With the flag set, the start height is taken out and the start lands on m_Level: for a
        // start at 0.9 and a level of 0.1 the offset is -0.8. With it clear, the level is added on
        // top, giving 1.0.
        if (cm.m_KeepOriginalPositionY)
            translation.y = cm.m_Level - ms.t.y;
        if (cm.m_KeepOriginalPositionXZ)
        {
            translation.x = -ms.t.x;
            translation.z = -ms.t.z;
        }
        float4 rotation = MotionOrientationOffset(cm.m_OrientationOffsetY);
        // Cancels the start heading, so that ms is left facing by the orientation offset alone.
        if (cm.m_KeepOriginalOrientation)
            rotation = MotionQuatNormalize(MotionQuatMul(rotation, MotionConjugate(ms.q)));
        // The start goes first and without baking, because the other three take their baked parts
        // from the start as already offset.
        ApplyMotionOffset(ms, translation, rotation, ms, false, false, false);
        for (xform* x : {&me, &mc, &mp})
            ApplyMotionOffset(*x, translation, rotation, ms, cm.m_LoopBlendOrientation, cm.m_LoopBlendPositionY,
                              cm.m_LoopBlendPositionXZ);
        out.m_PivotWeight = cm.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // The root relative to the motion; a blended loop closes it by the part
    // of the stop-to-start difference the cycle has reached.
    xform rrc = MotionInvMulNoScale(mc, rc);
    // Taken after the offsets and baking, so whatever the motion gave up shows in the root. With
    // XZ baked, for example, the motion stays at its start and the root carries the sideways and
    // forward travel.
    xform rrp = MotionInvMulNoScale(mp, rp);
    if (cm.m_LoopTime && cm.m_LoopBlend)
    {
        const xform rrs = MotionInvMulNoScale(ms, cm.m_StartX);
        const xform rre = MotionInvMulNoScale(me, cm.m_StopX);
        const float4 ce = MotionConjugate(rre.q);
        // This is rre^-1 * rrs, so rre * loop = rrs: at the full weight of 1 the stop frame's root
        // lands exactly on the start frame's.
        const xform loop{MotionRotate(ce, MotionSub(rrs.t, rre.t)), MotionQuatMul(ce, rrs.q), kMotionUnitScale};
        const auto close = [](xform& x, const xform& l, float w) {
            // The translation step uses x.q before the next line changes it.
            x.t = MotionAdd(x.t, MotionRotate(x.q, MotionScale(l.t, w)));
            x.q = MotionQuatMul(x.q, MotionWeighted(l.q, w));
        };
        close(rrc, loop, t);
        close(rrp, loop, tp);
        if (human)
        {
            const xform& leftLoop = cm.m_DeltaPose.m_GoalArray[0].m_X;
            const xform& rightLoop = cm.m_DeltaPose.m_GoalArray[1].m_X;
            // The feet are closed while still relative to the root, the space in which the goal
            // deltas are given.
            lfc = XFormMul(lfc, MotionScaled(leftLoop, t));
            rfc = XFormMul(rfc, MotionScaled(rightLoop, t));
            lfp = XFormMul(lfp, MotionScaled(leftLoop, tp));
            rfp = XFormMul(rfp, MotionScaled(rightLoop, tp));
        }
    }
    // The feet relative to the motion.
    if (human)
    {
        // This needs the closed rrc and rrp, and so has to follow the loop blending.
        lfc = XFormMul(rrc, lfc);
        rfc = XFormMul(rrc, rfc);
        lfp = XFormMul(rrp, lfp);
        rfp = XFormMul(rrp, rfp);
    }

    // The delta from the previous to the current motion transform.
    xform delta = MotionIdentity();
    // The current transform is first moved on by the loops crossed since the previous time. If a
    // loop covers 2 along z and the samples stand at 1.8 and then 0.2 with one loop crossed, the
    // current becomes 2.2 and the delta 0.4; without this step it would be a jump of -1.6.
    if (cm.m_LoopTime)
        delta = XFormInvMul(mp, AddLoopCycles(mc, ms, me, MotionCycles(c - cp), input.m_Speed));
    else if (input.m_PreviousTime != input.m_Time)
        delta = XFormInvMul(mp, mc);

    // Canonical rotation: w positive, the parts the settings bake cleared.
    const float w = std::fabs(delta.q.w) < 1e-6f ? 1e-6f : delta.q.w;
    // Dividing by w leaves half-angle tangents and turns a quaternion with negative w into its
    // equal with positive w. The floor of 1e-6 keeps a half turn, where w is 0, from dividing by
    // zero.
    float4 v{delta.q.x / w, delta.q.y / w, delta.q.z / w, 1.0f};
    if (!hasMotion)
        v.x = 0.0f;
    if (cm.m_LoopBlendPositionY)
    {
        delta.t.y = 0.0f;
        v.z = 0.0f;
    }
    if (cm.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0.0f;
        delta.t.z = 0.0f;
    }
    if (cm.m_LoopBlendOrientation)
        v.y = 0.0f;
    delta.q = MotionQuatNormalize(float4{v.x, v.y, v.z, 1.0f});

    // Must follow the delta, which adds its own crossed loops to mc; accumulating earlier would
    // count them twice. The speed of 0 passed here leaves the direction to the sign of the cycle
    // count alone.
    if (input.m_AccumulateCycles && cm.m_LoopTime)
        mc = AddLoopCycles(mc, ms, me, MotionCycles(c), 0.0f);

    // A mirrored humanoid: reflected in the x = 0 plane, the feet exchanged.
    if (human && cm.m_Mirror != input.m_Mirror)
    {
        // Reflection in x = 0 negates x in the translation and y and z in the quaternion. The
        // previous motion is absent from the list because the delta, its last use, has already
        // been formed.
        for (xform* x : {&mc, &ms, &me, &rrc, &delta})
        {
            x->t.x = -x->t.x;
            x->q.y = -x->q.y;
            x->q.z = -x->q.z;
        }
        // The current and previous feet are swapped together so that the speeds below still
        // compare a foot with itself.
        std::swap(lfc, rfc);
        std::swap(lfp, rfp);
        for (xform* foot : {&lfc, &rfc, &lfp, &rfp})
        {
            foot->t.x = -foot->t.x;
            // Besides the reflection, each foot gets a half turn about its own y axis, applied on
            // the right.
            foot->q = MotionQuatNormalize(
                MotionQuatMul(float4{foot->q.x, -foot->q.y, -foot->q.z, foot->q.w}, float4{0.0f, 1.0f, 0.0f, 0.0f}));
        }
    }

    // The times are normalized, so their difference is scaled by the clip's length. A step of 0.1
    // in a clip 2 long at speed 2 is a delta time of 0.1. A time that runs backwards gives a
    // negative result.
    out.m_DeltaTime = input.m_Speed != 0.0f ? (input.m_Time - input.m_PreviousTime) *
                                                  (cm.m_StopTime - cm.m_StartTime) / std::fabs(input.m_Speed)
                                            : 0.0f;
    // A very small speed can push the quotient to infinity; 0 then makes the velocities 0 as well.
    if (!std::isfinite(out.m_DeltaTime))
        out.m_DeltaTime = 0.0f;
    // Reads the delta time set just above, so the order matters.
    VelocityFromDelta(out, delta);

    out.m_RootX = xform{rrc.t, rrc.q, kMotionUnitScale};
    if (human)
    {
        out.m_LeftFootX = lfc;
        out.m_RightFootX = rfc;
    }
    if (input.m_RelativeToStart)
    {
        // Mirroring has already reflected both ms and mc, so their relative transform is mirrored
        // consistently too.
        out.m_MotionX = XFormInvMul(ms, mc);
        out.m_MotionStartX = MotionIdentity();
        out.m_MotionStopX = XFormInvMul(ms, me);
    }
    else
    {
        out.m_MotionX = mc;
        out.m_MotionStartX = ms;
        out.m_MotionStopX = me;
    }

    // How far and how fast each foot moved, in its previous frame.
    if (human && out.m_DeltaTime != 0.0f)
    {
        const auto footSpeed = [&](const xform& previousFoot, const xform& currentFoot, xform& footDelta, float& speedT,
                                   float& speedQ) {
            // The current foot is carried by the delta into the previous motion's frame before the
            // two are compared. A planted foot therefore shows no move: with the motion going 0.4
            // forwards and the foot from 0.3 to -0.1 relative to it, 0.4 - 0.1 gives 0.3 again.
            footDelta = XFormInvMul(previousFoot, XFormMul(delta, currentFoot));
            speedT = MotionLength(footDelta.t) / out.m_DeltaTime;
            const float qw = std::fabs(footDelta.q.w) < 1e-6f ? 1e-6f : footDelta.q.w;
            // Each component is turned into an angle separately, which is exact for a turn about a
            // single axis: a quarter turn gives 2 * atan(1), or 90 degrees.
            const float3 angles{2.0f * std::atan(footDelta.q.x / qw), 2.0f * std::atan(footDelta.q.y / qw),
                                2.0f * std::atan(footDelta.q.z / qw), 0.0f};
            speedQ = MotionLength(angles) / out.m_DeltaTime;
        };
        footSpeed(lfp, lfc, out.m_LeftFootDeltaX, out.m_LeftFootSpeedT, out.m_LeftFootSpeedQ);
        footSpeed(rfp, rfc, out.m_RightFootDeltaX, out.m_RightFootSpeedT, out.m_RightFootSpeedQ);
    }
}
} // namespace animus
