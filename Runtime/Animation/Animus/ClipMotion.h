// A clip's root motion from two samples of its curves: how far and how fast
// the motion transform moved from the previous to the current time (across
// whole loops, with the clip's loop-pose, bake-into-pose and offset
// settings), where the body root stands relative to the motion, and the
// motion transform itself at the current time and at the clip's ends.
//
// The motion follows the clip's motion curves (muscle slots 0 to 6) when it
// has them, else the root curves (7 to 13) projected onto the ground: the
// root's translation with the heading of its rotation. For a humanoid the
// foot goals (muscle slots 14 and 21) are reported relative to the motion
// with each foot's move and speeds over the frame, the motion may stand at
// the lower foot (height from feet), and a mirrored evaluation reflects the
// motion and exchanges the feet.
//
// Plain functions on the caller's records; nothing allocated, nothing kept.
// Compiled without floating-point contraction.
#pragma once

#include "Runtime/Animation/Animus/ClipMuscle.h"

#include <cstdint>

namespace animus
{
struct MotionOutput;

// What a clip playable hands to one evaluation of its clip.
struct ClipMuscleInput
{
    // Normalized times (local time over the clip's length, not wrapped).
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    // Its sign reverses the clip; its magnitude divides the delta time.
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    // Added to the clip's own cycle offset.
    float m_CycleOffset = 0.0f;
    // The motion transform includes the whole loops since cycle 0.
    bool m_AccumulateCycles = false;
    // The motion transforms are reported relative to the clip's first frame.
    bool m_RelativeToStart = false;
};

// The transform of the muscle slots first .. first + 6 (T.x, T.y, T.z, Q.x,
// Q.y, Q.z, Q.w) from values (count floats, one per curve): a missing or
// out-of-range curve gives 0, or 1 for Q.w; the rotation normalized.
xform GetXFormFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t count, uint32_t first);
// The same from the start or stop member of the clip's deltas.
xform GetDeltaStartXForm(const ClipMuscleConstant& constant, uint32_t first);
xform GetDeltaStopXForm(const ClipMuscleConstant& constant, uint32_t first);

// The humanoid pose of the muscle slots from values (count floats): the root
// (slots 7 to 13), the four goals' transforms, the muscles, the fingers and
// the translation degrees of freedom, each missing component neutral (0, 1
// for a rotation's w). What the slots do not carry (look-at, the goals'
// weights and hints, the hands' grab values) is left as it was.
void GetHumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose);
// The same from the start members of the clip's deltas.
void GetHumanPoseFromDeltaStart(const ClipMuscleConstant& constant, HumanPose& pose);
// The clip's humanoid pose at the input's time: the sampled pose, the loop
// closed by the delta pose weighted by the cycle position (looping clips
// with loop blend), mirrored when the clip's and the input's mirror flags
// differ, the root placed at motion's root and the goals under it.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                           uint32_t count, const MotionOutput& motion, HumanPose& pose);

// L composed count times (translation and rotation; scale 1); identity for
// count <= 0.
xform RepeatXForm(const xform& loop, int32_t count);
// X moved by n whole loops of the start-to-stop move (stop-to-start when
// n's and speed's signs differ).
xform AddLoopCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed);
// X.t += offset, X.q = offset rotation x X.q; then the baked parts of the
// reference replace X's.
void ApplyMotionOffset(xform& x, const float3& offset, const float4& rotation, const xform& reference,
                       bool bakeRotation, bool bakeY, bool bakeXZ);

// Velocity = delta.t / delta time, then the angular velocity of delta.q;
// both 0 for a delta time of 0.
void VelocityFromDelta(MotionOutput& output, const xform& delta);
void AngularVelocityFromDelta(MotionOutput& output, const float4& delta);
// The frame's move back from the velocities and the delta time.
float3 GetDeltaPosition(const MotionOutput& output);
float4 GetDeltaRotation(const MotionOutput& output);

// The motion from previous (previousCount floats) to current (currentCount
// floats), both sampled from constant's clip, into output (reset first;
// left reset for a clip with neither motion nor root curves, unless human).
void ComputeClipMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* previous,
                       uint32_t previousCount, const float* current, uint32_t currentCount, MotionOutput& output,
                       bool human);
} // namespace animus
