// A clip's root motion from two samples, against values worked out by hand
// from a one-second clip whose root moves 2 units along x per second (and,
// for some cases, turns or rises): forward steps, a crossed loop in both
// directions, whole loops accumulated, the baked parts, the heading of a
// tilted root and a blended loop closing the root's height.
#include "Runtime/Animation/Animus/ClipMotion.h"

#include "Runtime/Animation/Animus/ClipEvaluation.h"
#include "Runtime/Animation/Animus/MotionOutput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace animus;

constexpr float kMotionHalfSqrt2 = 0.70710678f;
constexpr float kMotionTestPi = 3.14159265f;

// The root's T.x at curve 0 (from 0 to 2 over the clip), T.y at curve 1 and
// the rotation at curves 2 to 5 when asked.
class ClipMotionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clip.m_StopTime = 1.0f;
        clip.m_IndexArray[7] = 0;
        deltas[0] = ValueDelta{0.0f, 2.0f};
        deltas[1] = ValueDelta{0.0f, 0.0f};
        for (int k = 2; k < 6; ++k)
            deltas[k] = ValueDelta{k == 5 ? 1.0f : 0.0f, k == 5 ? 1.0f : 0.0f};
        clip.m_ValueArrayDelta.count = 6;
        clip.m_ValueArrayDelta.data = deltas;
        clip.m_StopX.t = float3{2.0f, 0.0f, 0.0f, 0.0f};
        clip.m_KeepOriginalPositionY = false;
    }
    void UseHeightAndRotation()
    {
        clip.m_IndexArray[8] = 1;
        for (int k = 0; k < 4; ++k)
            clip.m_IndexArray[10 + k] = 2 + k;
    }
    MotionOutput Motion(float previousTime, float time, const float* previous, const float* current,
                        float speed = 1.0f, bool accumulate = false, bool relative = false)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = previousTime;
        input.m_Time = time;
        input.m_Speed = speed;
        input.m_AccumulateCycles = accumulate;
        input.m_RelativeToStart = relative;
        MotionOutput out;
        out.m_Velocity = float4{9.0f, 9.0f, 9.0f, 9.0f};
        ComputeClipMotion(clip, input, previous, 6, current, 6, out, false);
        return out;
    }

    ClipMuscleConstant clip;
    ValueDelta deltas[6];
};

TEST_F(ClipMotionTest, TheDeltaFollowsTheRootAcrossLoopsAndSpeeds)
{
    struct Case
    {
        const char* name;
        bool loop;
        float previousTime, time, speed;
        // The root's x as sampled at each time.
        float previousX, currentX;
        float deltaTime, velocityX, motionX;
    } const cases[] = {
        {"forward", false, 0.25f, 0.75f, 1.0f, 0.5f, 1.5f, 0.5f, 2.0f, 1.5f},
        // 0.75 to 1.25: the wrapped 0.5 gains one start-to-stop move (2).
        {"a loop crossed", true, 0.75f, 1.25f, 1.0f, 1.5f, 0.5f, 0.5f, 2.0f, 0.5f},
        // Reversed, positions 0.25 then 0.75 (from 0.5 through the start to
        // 1.5): the crossing takes one move off.
        {"a loop crossed backwards", true, 0.75f, 1.25f, -1.0f, 0.5f, 1.5f, 0.5f, -2.0f, 1.5f},
        // Half speed: the same clip stretch takes twice the time.
        {"half speed", false, 0.25f, 0.75f, 0.5f, 0.5f, 1.5f, 1.0f, 1.0f, 1.5f},
        {"the same time twice", false, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        {"speed 0", true, 0.25f, 0.75f, 0.0f, 0.5f, 1.5f, 0.0f, 0.0f, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clip.m_LoopTime = c.loop;
        const float previous[6] = {c.previousX, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        const float current[6] = {c.currentX, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        const MotionOutput out = Motion(c.previousTime, c.time, previous, current, c.speed);
        EXPECT_FLOAT_EQ(out.m_DeltaTime, c.deltaTime);
        EXPECT_NEAR(out.m_Velocity.x, c.velocityX, 1e-5f);
        EXPECT_EQ(out.m_Velocity.y, 0.0f);
        EXPECT_EQ(out.m_AngularVelocity.y, 0.0f);
        EXPECT_NEAR(GetDeltaPosition(out).x, c.velocityX * c.deltaTime, 1e-5f);
        EXPECT_FLOAT_EQ(out.m_MotionX.t.x, c.motionX);
        EXPECT_FLOAT_EQ(out.m_MotionStopX.t.x, 2.0f);
        // The root stands on the motion.
        EXPECT_EQ(out.m_RootX.t.x, 0.0f);
        EXPECT_EQ(out.m_RootX.q.w, 1.0f);
        EXPECT_EQ(out.m_PivotWeight, 1.0f);
    }
}

TEST_F(ClipMotionTest, WholeLoopsAccumulateAndTheStartCanBeTheOrigin)
{
    clip.m_LoopTime = true;
    const float previous[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float current[6] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    // Two whole loops before 2.25: 0.5 + 2 x 2.
    EXPECT_FLOAT_EQ(Motion(2.0f, 2.25f, previous, current, 1.0f, true).m_MotionX.t.x, 4.5f);
    EXPECT_FLOAT_EQ(Motion(2.0f, 2.25f, previous, current).m_MotionX.t.x, 0.5f);
    // A clip starting at x = 1, reported relative to its start.
    deltas[0] = ValueDelta{1.0f, 3.0f};
    const MotionOutput relative = Motion(0.0f, 0.5f, previous, current, 1.0f, false, true);
    EXPECT_FLOAT_EQ(relative.m_MotionX.t.x, -0.5f);
    EXPECT_FLOAT_EQ(relative.m_MotionStopX.t.x, 2.0f);
    EXPECT_EQ(relative.m_MotionStartX.t.x, 0.0f);
    // Many loops at once cost no more than a few: 100,000 loops of 2.
    deltas[0] = ValueDelta{0.0f, 2.0f};
    EXPECT_FLOAT_EQ(Motion(0.0f, 100000.25f, previous, current, 1.0f, true).m_MotionX.t.x, 200000.5f);
}

TEST_F(ClipMotionTest, AClipWithoutMotionOrRootCurvesLeavesTheRecordReset)
{
    clip.m_IndexArray[7] = -1;
    const float values[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    const MotionOutput out = Motion(0.0f, 0.5f, values, values);
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_Velocity.x, 0.0f);
    EXPECT_EQ(out.m_PivotWeight, 0.0f);
    EXPECT_EQ(out.m_MotionX.q.w, 1.0f);
}

TEST_F(ClipMotionTest, BakedPartsLeaveTheDelta)
{
    UseHeightAndRotation();
    clip.m_LoopTime = true;
    // From (0.5, 0, 0) facing ahead to (1.5, 1, 0) turned 90 degrees about
    // the vertical axis.
    const float previous[6] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float current[6] = {1.5f, 1.0f, 0.0f, kMotionHalfSqrt2, 0.0f, kMotionHalfSqrt2};
    struct Case
    {
        const char* name;
        bool y, xz, orientation;
        float velocityX, velocityY, angularY, pivot;
    } const cases[] = {
        {"nothing baked", false, false, false, 2.0f, 2.0f, kMotionTestPi, 1.0f},
        {"height baked", true, false, false, 2.0f, 0.0f, kMotionTestPi, 1.0f},
        {"ground position baked", false, true, false, 0.0f, 2.0f, kMotionTestPi, 0.0f},
        {"orientation baked", false, false, true, 2.0f, 2.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clip.m_LoopBlendPositionY = c.y;
        clip.m_LoopBlendPositionXZ = c.xz;
        clip.m_LoopBlendOrientation = c.orientation;
        const MotionOutput out = Motion(0.25f, 0.75f, previous, current);
        // The previous frame faces ahead, so the move is in world axes.
        EXPECT_NEAR(out.m_Velocity.x, c.velocityX, 1e-5f);
        EXPECT_NEAR(out.m_Velocity.y, c.velocityY, 1e-5f);
        EXPECT_EQ(out.m_Velocity.z, 0.0f);
        // A quarter turn in half a second.
        EXPECT_NEAR(out.m_AngularVelocity.y, c.angularY, 1e-5f);
        EXPECT_EQ(out.m_PivotWeight, c.pivot);
        const float4 turn = GetDeltaRotation(out);
        EXPECT_NEAR(turn.y, c.orientation ? 0.0f : kMotionHalfSqrt2, 1e-6f);
    }
}

TEST_F(ClipMotionTest, TheMotionTakesTheHeadingOfATiltedRoot)
{
    UseHeightAndRotation();
    // q = (90 degrees about y) x (30 degrees about x).
    const float c15 = std::cos(kMotionTestPi / 12.0f), s15 = std::sin(kMotionTestPi / 12.0f);
    const float4 q{kMotionHalfSqrt2 * s15, kMotionHalfSqrt2 * c15, -kMotionHalfSqrt2 * s15, kMotionHalfSqrt2 * c15};
    const float values[6] = {0.0f, 0.0f, q.x, q.y, q.z, q.w};
    MotionOutput out = Motion(0.5f, 0.5f, values, values);
    EXPECT_NEAR(out.m_MotionX.q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.y, kMotionHalfSqrt2, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(out.m_MotionX.q.w, kMotionHalfSqrt2, 1e-6f);
    // The root keeps the tilt the heading leaves.
    EXPECT_NEAR(out.m_RootX.q.x, s15, 1e-6f);
    EXPECT_NEAR(out.m_RootX.q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(out.m_RootX.q.w, c15, 1e-6f);

    // An orientation offset of 270 degrees turns the motion as -90 does.
    const float ahead[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (float degrees : {270.0f, -90.0f})
    {
        SCOPED_TRACE(degrees);
        clip.m_OrientationOffsetY = degrees;
        out = Motion(0.5f, 0.5f, ahead, ahead);
        EXPECT_NEAR(out.m_MotionX.q.y, -kMotionHalfSqrt2, 1e-6f);
        EXPECT_NEAR(out.m_MotionX.q.w, kMotionHalfSqrt2, 1e-6f);
    }
}

// The root rises from 1 to 1.5 over a looping clip whose motion keeps the
// start's height: the blended loop takes (1.5 - 1) x the cycle position off
// the root, so it stands at the same height at both ends.
TEST_F(ClipMotionTest, ABlendedLoopClosesTheRootRelativeToTheMotion)
{
    UseHeightAndRotation();
    clip.m_LoopTime = true;
    clip.m_LoopBlend = true;
    clip.m_LoopBlendPositionY = true;
    clip.m_KeepOriginalPositionY = true;
    deltas[1] = ValueDelta{1.0f, 1.5f};
    clip.m_StartX.t = float3{0.0f, 1.0f, 0.0f, 0.0f};
    clip.m_StopX.t = float3{2.0f, 1.5f, 0.0f, 0.0f};
    const float previous[6] = {0.5f, 1.125f, 0.0f, 0.0f, 0.0f, 1.0f};
    const float current[6] = {1.0f, 1.25f, 0.0f, 0.0f, 0.0f, 1.0f};
    const MotionOutput out = Motion(0.25f, 0.5f, previous, current);
    EXPECT_FLOAT_EQ(out.m_RootX.t.y, 1.0f);
    EXPECT_EQ(out.m_MotionX.t.y, 0.0f);
    EXPECT_EQ(out.m_Velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(out.m_Velocity.x, 2.0f);
}

TEST(ClipMotionLoops, AddLoopCyclesMovesByWholeTurningLoops)
{
    // Each loop moves 1 ahead and turns a quarter to the left (about y).
    const xform start;
    xform stop;
    stop.t = float3{0.0f, 0.0f, 1.0f, 0.0f};
    stop.q = float4{0.0f, kMotionHalfSqrt2, 0.0f, kMotionHalfSqrt2};
    const xform x;
    // Forward two loops: 1 ahead, then 1 along the turned axis (+x).
    xform r = AddLoopCycles(x, start, stop, 2, 1.0f);
    EXPECT_NEAR(r.t.x, 1.0f, 1e-6f);
    EXPECT_NEAR(r.t.z, 1.0f, 1e-6f);
    EXPECT_NEAR(r.q.y, 1.0f, 1e-6f);
    // One loop back undoes one forward.
    r = AddLoopCycles(AddLoopCycles(x, start, stop, 1, 1.0f), start, stop, -1, 1.0f);
    EXPECT_NEAR(r.t.z, 0.0f, 1e-6f);
    EXPECT_NEAR(r.q.w, 1.0f, 1e-6f);
    EXPECT_EQ(AddLoopCycles(stop, start, stop, 0, 1.0f).t.z, 1.0f);
    // Four quarter turns close a square; by squaring for long runs the same.
    EXPECT_NEAR(RepeatXForm(stop, 4).t.z, 0.0f, 1e-5f);
    EXPECT_NEAR(RepeatXForm(stop, 4000).t.z, 0.0f, 1e-3f);
    EXPECT_NEAR(RepeatXForm(stop, 4001).t.z, 1.0f, 1e-3f);
    EXPECT_EQ(RepeatXForm(stop, -3).q.w, 1.0f);
}
} // namespace

// The humanoid pose read out of the sampled floats by the index table: the
// root and a goal from their slots (missing parts neutral), a muscle, a
// finger and a translation degree of freedom; then the clip's pose at a
// time: the loop closed by the delta pose, mirrored only when exactly one of
// the clip and the input asks, and placed under the motion's root.
TEST(ClipHumanPose, SlotsFillThePoseAndTheClipPlacesItUnderTheMotionRoot)
{
    ClipMuscleConstant clip;
    const float values[] = {1.0f, 2.0f, 0.5f, 0.25f, -0.75f, 0.3f, 4.0f};
    clip.m_IndexArray[7] = 0;   // RootT.x
    clip.m_IndexArray[13] = 6;  // RootQ.w only: the identity after normalizing
    clip.m_IndexArray[14] = 1;  // LeftFootT.x
    clip.m_IndexArray[42] = 2;  // Spine Front-Back
    clip.m_IndexArray[42 + 21] = 3;  // Left Upper Leg Front-Back
    clip.m_IndexArray[102] = 4; // LeftHand.Index.Spread
    clip.m_IndexArray[137 + 3 + 1] = 5; // ChestTDOF.y
    clip.m_IndexArray[150] = 99; // past the values: 0
    HumanPose pose;
    pose.m_LookAtWeight = float4{0.5f, 0.5f, 0.5f, 0.5f};
    GetHumanPoseFromValues(clip, values, 7, pose);
    EXPECT_EQ(pose.m_RootX.t.x, 1.0f);
    EXPECT_EQ(pose.m_RootX.q.w, 1.0f);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, 2.0f);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.q.w, 1.0f);
    EXPECT_EQ(pose.m_DoFArray[0], 0.5f);
    EXPECT_EQ(pose.m_DoFArray[21], 0.25f);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[5], -0.75f);
    EXPECT_EQ(pose.m_TDoFArray[1].y, 0.3f);
    EXPECT_EQ(pose.m_TDoFArray[4].y, 0.0f);
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.5f);

    // The start members of the deltas read the same way.
    ValueDelta deltas[7] = {{3.0f, 9.0f}, {-1.0f, 9.0f}, {0.125f, 9.0f}};
    clip.m_ValueArrayDelta.count = 7;
    clip.m_ValueArrayDelta.data = deltas;
    GetHumanPoseFromDeltaStart(clip, pose);
    EXPECT_EQ(pose.m_RootX.t.x, 3.0f);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x, -1.0f);
    EXPECT_EQ(pose.m_DoFArray[0], 0.125f);

    // Looping with loop blend at t = 0.25: the delta pose's Spine 2 adds 0.5.
    clip.m_LoopTime = true;
    clip.m_LoopBlend = true;
    clip.m_DeltaPose.m_DoFArray[0] = 2.0f;
    MotionOutput motion;
    motion.m_RootX.t = float3{0.0f, 1.0f, 0.0f, 0.0f};
    struct Case
    {
        bool clipMirror, inputMirror, mirrored;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                          Case{true, true, false}})
    {
        clip.m_Mirror = c.clipMirror;
        ClipMuscleInput input;
        input.m_Time = 1.25f;
        input.m_Mirror = c.inputMirror;
        EvaluateClipHumanPose(clip, input, values, 7, motion, pose);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[0], 1.0f);
        // Mirroring exchanges the legs' muscles.
        EXPECT_EQ(pose.m_DoFArray[21], c.mirrored ? 0.0f : 0.25f) << c.clipMirror << c.inputMirror;
        EXPECT_EQ(pose.m_DoFArray[29], c.mirrored ? 0.25f : 0.0f);
        EXPECT_EQ(pose.m_RootX.t.y, 1.0f);
        // The left foot (or the right one, mirrored) at x = 2 under the root.
        const xform& foot = pose.m_GoalArray[c.mirrored ? 1 : 0].m_X;
        EXPECT_FLOAT_EQ(foot.t.x, c.mirrored ? -2.0f : 2.0f);
        EXPECT_FLOAT_EQ(foot.t.y, 1.0f);
    }
}

namespace
{
// A humanoid clip of one second whose root walks x from 0 to 2 (curve 0) and
// whose foot goals, relative to the root, sit at curves 1 to 4 (left x, z,
// right x, z) and 5, 6 (left and right y); root y at curve 7.
struct HumanMotionClip
{
    ClipMuscleConstant clip;
    ValueDelta deltas[8] = {{0.0f, 2.0f}};
    HumanMotionClip()
    {
        clip.m_StopTime = 1.0f;
        clip.m_KeepOriginalPositionY = false;
        clip.m_IndexArray[7] = 0;
        clip.m_IndexArray[8] = 7;
        clip.m_IndexArray[14] = 1;
        clip.m_IndexArray[16] = 2;
        clip.m_IndexArray[21] = 3;
        clip.m_IndexArray[23] = 4;
        clip.m_IndexArray[15] = 5;
        clip.m_IndexArray[22] = 6;
        clip.m_ValueArrayDelta.count = 8;
        clip.m_ValueArrayDelta.data = deltas;
        clip.m_StopX.t = float3{2.0f, 0.0f, 0.0f, 0.0f};
    }
    MotionOutput Motion(const float* previous, const float* current, bool mirror = false)
    {
        ClipMuscleInput input;
        input.m_PreviousTime = 0.25f;
        input.m_Time = 0.75f;
        input.m_Mirror = mirror;
        MotionOutput out;
        ComputeClipMotion(clip, input, previous, 8, current, 8, out, true);
        return out;
    }
};
} // namespace

// From 0.25 to 0.75 (half a second) the root moves 1 along x; the left foot
// steps 0.5 ahead (z) relative to the root, the right one stays. Each foot
// reports its place relative to the motion and its move over the frame's
// delta: the left one (1, 0, 0.5), speed sqrt(1.25) / 0.5, the right one 1,
// speed 2. Mirrored, the right foot reports as the left: x negated, turned
// half about y, its move (1, 0, 0) in that turned frame.
TEST(ClipHumanMotion, FeetFollowTheMotionAndMirrorSwapsThem)
{
    HumanMotionClip h;
    const float previous[8] = {0.5f, 0.1f, 0.3f, -0.2f, -0.4f, 0.0f, 0.0f, 0.0f};
    const float current[8] = {1.5f, 0.1f, 0.8f, -0.2f, -0.4f, 0.0f, 0.0f, 0.0f};
    MotionOutput out = h.Motion(previous, current);
    EXPECT_FLOAT_EQ(out.m_Velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(out.m_LeftFootX.t.x, 0.1f);
    EXPECT_FLOAT_EQ(out.m_LeftFootX.t.z, 0.8f);
    EXPECT_FLOAT_EQ(out.m_RightFootX.t.x, -0.2f);
    EXPECT_FLOAT_EQ(out.m_LeftFootDeltaX.t.x, 1.0f);
    EXPECT_FLOAT_EQ(out.m_LeftFootDeltaX.t.z, 0.5f);
    EXPECT_FLOAT_EQ(out.m_LeftFootSpeedT, std::sqrt(1.25f) / 0.5f);
    EXPECT_FLOAT_EQ(out.m_RightFootSpeedT, 2.0f);
    EXPECT_EQ(out.m_LeftFootSpeedQ, 0.0f);

    out = h.Motion(previous, current, true);
    EXPECT_FLOAT_EQ(out.m_Velocity.x, -2.0f);
    EXPECT_FLOAT_EQ(out.m_LeftFootX.t.x, 0.2f);
    EXPECT_FLOAT_EQ(out.m_LeftFootX.t.z, -0.4f);
    EXPECT_NEAR(out.m_LeftFootX.q.y, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(out.m_RightFootX.t.x, -0.1f);
    EXPECT_FLOAT_EQ(out.m_LeftFootSpeedT, 2.0f);
    EXPECT_FLOAT_EQ(out.m_RightFootSpeedT, std::sqrt(1.25f) / 0.5f);
    // Both mirror flags set: not mirrored.
    h.clip.m_Mirror = true;
    out = h.Motion(previous, current, true);
    EXPECT_FLOAT_EQ(out.m_LeftFootX.t.x, 0.1f);

    // Speed 0: no delta time, no foot moves.
    ClipMuscleInput still;
    still.m_PreviousTime = 0.25f;
    still.m_Time = 0.75f;
    still.m_Speed = 0.0f;
    ComputeClipMotion(h.clip, still, previous, 8, current, 8, out, true);
    EXPECT_EQ(out.m_DeltaTime, 0.0f);
    EXPECT_EQ(out.m_LeftFootSpeedT, 0.0f);
    EXPECT_EQ(out.m_LeftFootDeltaX.t.x, 0.0f);
}

// With heights from the feet the motion stands at the lower foot: the root
// at y 1, the feet 0.9 and 1.2 below it, so the motion is at -0.2 and the
// root 1.2 above it; without the setting the motion keeps the root's height.
TEST(ClipHumanMotion, HeightFromFeetPutsTheMotionAtTheLowerFoot)
{
    HumanMotionClip h;
    const float values[8] = {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.9f, -1.2f, 1.0f};
    h.clip.m_HeightFromFeet = true;
    MotionOutput out = h.Motion(values, values);
    EXPECT_FLOAT_EQ(out.m_MotionX.t.y, -0.2f);
    EXPECT_FLOAT_EQ(out.m_RootX.t.y, 1.2f);
    EXPECT_FLOAT_EQ(out.m_LeftFootX.t.y, 0.3f);
    h.clip.m_HeightFromFeet = false;
    out = h.Motion(values, values);
    EXPECT_FLOAT_EQ(out.m_MotionX.t.y, 1.0f);
    EXPECT_FLOAT_EQ(out.m_RootX.t.y, 0.0f);
}

// A looping clip whose motion curve runs linearly from 0 to 2 over its one
// second, played frame by frame at several speeds: the per-frame moves sum
// to the distance the normalized time covered (whole loops and the partial
// one) times 2, backwards for a negative speed.
TEST(ClipHumanMotion, PerFrameMovesSumToTheLoopsCovered)
{
    ClipMuscleConstant clip;
    clip.m_StopTime = 1.0f;
    clip.m_LoopTime = true;
    clip.m_IndexArray[0] = 0;
    ValueDelta delta{0.0f, 2.0f};
    clip.m_ValueArrayDelta.count = 1;
    clip.m_ValueArrayDelta.data = &delta;
    for (float speed : {1.0f, 0.5f, 1.7f, -1.0f, -2.3f})
    {
        SCOPED_TRACE(speed);
        const int frames = 400;
        const float step = std::fabs(speed) / 60.0f;
        double sum = 0.0;
        float previousTime = 0.1f;
        auto sample = [&](float time) {
            float t = 0.0f, cycle = 0.0f;
            ComputeClipTime(true, t, cycle, time < 0.0f, time, 0.0f, 1.0f, 0.0f, speed);
            return 2.0f * t;
        };
        for (int k = 1; k <= frames; ++k)
        {
            const float time = 0.1f + float(k) * step;
            ClipMuscleInput input;
            input.m_PreviousTime = previousTime;
            input.m_Time = time;
            input.m_Speed = speed;
            const float previous[1] = {sample(previousTime)};
            const float current[1] = {sample(time)};
            MotionOutput out;
            ComputeClipMotion(clip, input, previous, 1, current, 1, out, false);
            sum += GetDeltaPosition(out).x;
            previousTime = time;
        }
        const double covered = double(0.1f + float(frames) * step) - 0.1;
        EXPECT_NEAR(sum, (speed < 0.0f ? -2.0 : 2.0) * covered, 1e-4);
    }
}

// The rotation rate of a delta, and the frame's rotation back from it: a
// quarter and a half turn about y over half a second, none, no time, and a
// turn whose vector part rounds to a length above 1 (still finite: the half
// angle's cosine is taken as 0, not the root of a negative).
TEST(ClipMotionRates, AngularVelocityComesFromTheDeltaAndBack)
{
    struct Case
    {
        const char* what;
        float4 delta;
        float deltaTime;
        float rateY;
    } const cases[] = {
        {"quarter turn", float4{0.0f, 0.70710678f, 0.0f, 0.70710678f}, 0.5f, 3.14159265f},
        {"half turn", float4{0.0f, 1.0f, 0.0f, 0.0f}, 0.5f, 6.2831853f},
        {"none", float4{0.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 0.0f},
        {"no time", float4{0.0f, 0.70710678f, 0.0f, 0.70710678f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MotionOutput out;
        out.m_DeltaTime = c.deltaTime;
        AngularVelocityFromDelta(out, c.delta);
        EXPECT_TRUE(std::isfinite(out.m_AngularVelocity.y));
        EXPECT_NEAR(out.m_AngularVelocity.y, c.rateY, 1e-5f);
        EXPECT_EQ(out.m_AngularVelocity.x, 0.0f);
        const float4 back = GetDeltaRotation(out);
        if (c.deltaTime != 0.0f)
            EXPECT_NEAR(std::fabs(back.y), std::fabs(c.delta.y) / std::sqrt(c.delta.y * c.delta.y + c.delta.w * c.delta.w),
                        1e-5f);
        else
            EXPECT_EQ(back.w, 1.0f);
    }
    // A half turn whose normalized vector part has a length of 1.00000012 in
    // floats: the rate is still 2 pi over the half second, along its axis.
    MotionOutput out;
    out.m_DeltaTime = 0.5f;
    const float4 rounded{0.230804682f, 0.00401160587f, 0.460580885f, 0.0f};
    AngularVelocityFromDelta(out, rounded);
    const float length = std::sqrt(out.m_AngularVelocity.x * out.m_AngularVelocity.x +
                                   out.m_AngularVelocity.y * out.m_AngularVelocity.y +
                                   out.m_AngularVelocity.z * out.m_AngularVelocity.z);
    EXPECT_NEAR(length, 2.0f * 3.14159265f, 1e-4f);
    EXPECT_NEAR(out.m_AngularVelocity.z / length, 0.460580885f / std::sqrt(0.230804682f * 0.230804682f +
                                                                           0.00401160587f * 0.00401160587f +
                                                                           0.460580885f * 0.460580885f),
                1e-5f);
}
