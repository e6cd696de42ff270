/*
 * Keeps a humanoid's root motion steady against its feet and turns it into avatar movement.
 * AvatarComputeRootX corrects the motion's velocity from the pivot stored in AvatarMemory on the
 * previous call, stores the new pivot and writes the next root to the output.
 * AvatarIntegrateRootMotion then applies that same corrected velocity to m_AvatarX, so it has to
 * run after the correction. HumanStabilizeFoot reads the root's move as the difference between
 * m_NextRootX and m_AvatarX, which is the frame's move only while the integration has not yet run.
 */
#include "Runtime/Animation/Animus/HumanRootMotion.h"

#include "Runtime/Animation/Animus/AnimusMath.h"
#include "Runtime/Animation/Animus/ClipMotion.h"
#include "Runtime/Animation/Animus/HumanPose.h"
#include "Runtime/Animation/Animus/HumanRetarget.h"
#include "Runtime/Animation/Animus/MuscleAxes.h"

#include <cmath>

namespace animus
{
namespace
{
float Length3(const float3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// 2 atan(r.xyz / r.w) per lane.
float3 RotationVector(const float4& r)
{
    // A half turn has w = 0, so w is replaced by 1e-6 and the lane comes out just below pi instead
    // of dividing by zero. Only ratios are used, so q and -q give the same angles.
    const float w = std::fabs(r.w) < 1e-6f ? 1e-6f : r.w;
    return float3{2.0f * std::atan(r.x / w), 2.0f * std::atan(r.y / w), 2.0f * std::atan(r.z / w), 0.0f};
}

// Where a foot stands at the end of the frame, relative to the motion at
// its start.
float3 FootThisFrame(const float3& move, const float4& turn, const xform& foot, const xform& footDelta)
{
    // This is the translation of the inverse of footDelta. Chained after the foot it undoes the
    // foot's own delta; a zero delta leaves simply move + turn * foot.t.
    const float3 back = QuatRotate(QuatConjugate(footDelta.q), Scale3(footDelta.t, -1.0f));
    return Add3(move, QuatRotate(turn, Add3(foot.t, QuatRotate(foot.q, back))));
}
} // namespace

xform MotionOutputDeltaX(const MotionOutput& motion)
{
    xform delta;
    delta.t = GetDeltaPosition(motion);
    delta.q = GetDeltaRotation(motion);
    delta.s = float3{1.0f, 1.0f, 1.0f, 1.0f};
    return delta;
}

void AvatarComputeRootX(const AvatarConstant& avatar, const AvatarEvaluationInput& input, AvatarMemory& memory,
                        AvatarEvaluationOutput& output, AvatarEvaluationWorkspace& workspace)
{
    if (HumanSkeletonWithNodes(avatar) == nullptr || workspace.m_MotionOutput == nullptr)
        return;
    MotionOutput& motion = *workspace.m_MotionOutput;
    const float dt = motion.m_DeltaTime;
    float3 f = GetDeltaPosition(motion);
    const float4 g = GetDeltaRotation(motion);
    const float leftSpeed = dt != 0.0f ? Length3(motion.m_LeftFootDeltaX.t) / dt : 0.0f;
    const float rightSpeed = dt != 0.0f ? Length3(motion.m_RightFootDeltaX.t) / dt : 0.0f;
    // The first evaluation has no stored pivot to compare with, so it skips the correction and
    // only seeds the memory below.
    if (!memory.m_FirstEval)
    {
        const float3 a = FootThisFrame(f, g, motion.m_LeftFootX, motion.m_LeftFootDeltaX);
        const float3 b = FootThisFrame(f, g, motion.m_RightFootX, motion.m_RightFootDeltaX);
        // The weight is still the one stored with m_Pivot, so both points sit at the same share
        // between the feet. It must not be recomputed before this line.
        const float3 pivot = Add3(a, Scale3(Sub3(b, a), memory.m_PivotWeight));
        const float3 e{memory.m_Pivot.x - pivot.x, 0.0f, memory.m_Pivot.z - pivot.z, 0.0f};
        const float p = input.m_PivotFactor * motion.m_PivotWeight;
        // No vertical correction: the feet's heights are the clip's.
        f = Add3(f, QuatRotate(g, float3{e.x * p, 0.0f, e.z * p, 0.0f}));
        f.unused = 0.0f;
        // With a delta time of 0 the velocity is written as 0 rather than infinity.
        const float inverse = dt != 0.0f ? 1.0f / dt : 0.0f;
        motion.m_Velocity = float4{f.x * inverse, f.y * inverse, f.z * inverse, 0.0f};
    }
    const float speeds = leftSpeed + rightSpeed;
    float share = speeds != 0.0f ? leftSpeed / speeds : 0.5f;
    share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
    // Weight 0 is the left foot and 1 the right, so a fast left foot pushes the pivot to the right
    // one. Speeds 1 and 3 give a share of 0.25; with a motion weight of 0.6 that is 0.5 - 0.25 *
    // 0.6 = 0.35, nearer the slower left foot.
    memory.m_PivotWeight = speeds != 0.0f ? 0.5f + (share - 0.5f) * motion.m_PivotWeight : 0.5f;
    const float3& l = motion.m_LeftFootX.t;
    const float3 pivot = Add3(l, Scale3(Sub3(motion.m_RightFootX.t, l), memory.m_PivotWeight));
    memory.m_Pivot = float4{pivot.x, pivot.y, pivot.z, 0.0f};
    const float k = avatar.m_Human.Get()->m_Scale;
    const xform& x = memory.m_AvatarX;
    xform next;
    // The move is in the root's own space, so it takes the human's scale and the avatar's scale
    // before it is rotated by the current root.
    next.t = Add3(x.t, QuatRotate(x.q, Mul3(Scale3(f, k), x.s)));
    next.t.unused = 0.0f;
    next.q = QuatMul(x.q, g);
    next.s = x.s;
    output.m_NextRootX = next;
}

void AvatarIntegrateRootMotion(const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                               AvatarEvaluationWorkspace& workspace, AvatarMemory& memory,
                               AvatarEvaluationOutput& output)
{
    (void)input;
    (void)output;
    if (workspace.m_MotionOutput == nullptr)
        return;
    const MotionOutput& motion = *workspace.m_MotionOutput;
    float3 delta = GetDeltaPosition(motion);
    if (HumanSkeletonWithNodes(avatar) != nullptr)
        delta = Scale3(delta, avatar.m_Human.Get()->m_Scale);
    xform& x = memory.m_AvatarX;
    delta = Mul3(delta, x.s);
    // The translation uses the orientation from before the frame's turn; updating x.q first would
    // bend the move and miss m_NextRootX.
    x.t = Add3(x.t, QuatRotate(x.q, delta));
    x.t.unused = 0.0f;
    x.q = QuatMul(x.q, GetDeltaRotation(motion));
}

void HumanStabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarEvaluationInput& input,
                        AvatarMemory& memory, AvatarEvaluationOutput& output, AvatarEvaluationWorkspace& workspace)
{
    const Human* human = avatar.m_Human.Get();
    if (human == nullptr || workspace.m_HumanPose == nullptr)
        return;
    HumanGoal& goal = workspace.m_HumanPose->m_GoalArray[left ? 0 : 1];
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    xform& remembered = left ? memory.m_LeftFootX : memory.m_RightFootX;
    if (input.m_FootPinning != 0 && !memory.m_FirstEval)
    {
        const float dt = input.m_DeltaTime;
        const xform& f = remembered;
        xform foot = f;
        // A paused frame moves nothing: the foot stays where it was.
        if (dt != 0.0f)
        {
            const MotionOutput* motion = workspace.m_MotionOutput;
            const float speedT = motion != nullptr ? (left ? motion->m_LeftFootSpeedT : motion->m_RightFootSpeedT) : 0.0f;
            const float speedQ = motion != nullptr ? (left ? motion->m_LeftFootSpeedQ : motion->m_RightFootSpeedQ) : 0.0f;
            const xform& root = memory.m_AvatarX;
            const xform& next = output.m_NextRootX;
            const float4 rootInverse = QuatConjugate(root.q);
            const float3 dp = QuatRotate(rootInverse, Sub3(next.t, root.t));
            const float4 dq = QuatMul(rootInverse, next.q);
            const float4 footInverse = QuatConjugate(f.q);
            // The goal's offset and turn are measured in the remembered foot's frame, so scaling
            // them towards zero moves the foot back to where it was.
            float3 o = QuatRotate(footInverse, Sub3(goal.m_X.t, f.t));
            o.unused = 0.0f;
            float4 r = QuatMul(footInverse, goal.m_X.q);
            const float step = Length3(o);
            if (step > 0.0f)
            {
                float v = Length3(dp) / dt + speedT;
                // Speeds up to 0.1 hold the foot still and speeds above 1 are doubled, so a fast
                // foot catches up with its goal. The limit below never exceeds the rate needed, so
                // the foot cannot overshoot.
                v = v <= 0.1f ? 0.0f : (v > 1.0f ? 2.0f * v : v);
                const float rate = step / dt;
                o = Scale3(o, (v < rate ? v : rate) / rate);
            }
            float3 a = RotationVector(r);
            const float turn = Length3(a);
            if (turn > 0.0f)
            {
                float w = Length3(RotationVector(dq)) / dt + speedQ;
                // The same rule for turning, with limits in radians: 10 degrees and 100 degrees
                // per unit of time.
                w = w <= 0.17453292f ? 0.0f : (w > 1.74532926f ? 2.0f * w : w);
                const float rate = turn / dt;
                a = Scale3(a, (w < rate ? w : rate) / rate);
                r = RotationFromAngles(a);
            }
            foot.t = Add3(f.t, QuatRotate(f.q, Mul3(f.s, o)));
            foot.t.unused = 0.0f;
            foot.q = QuatMul(f.q, r);
            foot.s = f.s;
        }
        // Stored before the sideways push below; otherwise the spacing would be added again on
        // each pinned frame.
        remembered = foot;
        goal.m_X = foot;
    }
    const float side = (left ? -1.0f : 1.0f) * human->m_Scale * human->m_FeetSpacing;
    float3 h = QuatRotate(goal.m_X.q, float3{0.0f, 0.0f, side, 0.0f});
    // A tilted foot would turn part of the push into height; dropping y keeps the foot level and
    // only shortens the push.
    h.y = 0.0f;
    goal.m_X.t = Add3(goal.m_X.t, Mul3(memory.m_AvatarX.s, h));
    goal.m_X.t.unused = 0.0f;
}
} // namespace animus
