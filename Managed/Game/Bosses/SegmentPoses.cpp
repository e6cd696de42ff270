/*
 * Turns and shifts the boss's three parts a little on each Tick, with the part references held by
 * the base class. Wave, sway and bob compute the pose from the time, so a long frame does not
 * distort them. Spin and flip read the current angle back and advance it by the frame's delta
 * time, so they carry on from whatever angle the parts were left at.
 */
#include "Managed/Game/Bosses/SegmentPoses.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Bosses/ZRotation.h"
#include "Managed/Game/Core/ScriptHelpers.h"

#include <cmath>

namespace SpaceShooter
{
namespace
{
using DorodEngine::Transform_o;
using DorodEngine::Vector3_v;

float ZOf(Transform_o* part)
{
    return PartLocalZ(part);
}

void SetZ(Transform_o* part, float z)
{
    SetPartLocalZ(part, z);
}

// Between 150 and 210 degrees, rising and falling with period 2 in x.
void Wave(Transform_o* part, float x)
{
    // The ping-pong value from 0 to 1 becomes 150 to 210. The shift of 0.5 puts x = 0 in the
    // middle, at 180.
    SetZ(part, SegmentPingPong(x + 0.5f) * 60.0f + 180.0f - 30.0f);
}

void Flip(Transform_o* part, float rate, float target, float dt)
{
    const float z = ZOf(part);
    // Folding keeps the angle on the 0 to 180 side, where both targets lie: 300 becomes 60.
    // MoveTowards then stops at the target without passing it.
    const float a = z > 180.0f ? 360.0f - z : z;
    SetZ(part, DorodEngine::Mathf_v::MoveTowards(a, target, rate * 180.0f * dt));
}

// The sine as the angle interpolation from -1 to 1 at (sin + 1) / 2. Its
// shortest way from -1 to 1 is the plain +2, so it is Clamp01(t) x 2 - 1, in
// the same operations as Mathf.LerpAngle's, without the call.
float BobSine(float radians)
{
    const float sine = static_cast<float>(std::sin(static_cast<double>(radians)));
    float t = (sine + 1.0f) * 0.5f;
    // Guards against rounding that would push t slightly outside 0 to 1.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * 2.0f + -1.0f;
}

// f1 and f2 are in radians a second. One horizontal sine drives both x and the tilt, which keeps
// the two in step.
void Bob(Transform_o* part, float s, float offset, float f1, float f2, float ax, float ay, float ar)
{
    const float horizontal = BobSine(s * f1);
    const float z = part->localPosition().z;
    part->set_localPosition(Vector3_v{horizontal * ax, BobSine(s * f2) * ay + offset, z});
    SetZ(part, horizontal * ar);
}
} // namespace

float SegmentPingPong(float v)
{
    float r = std::fmod(v, 2.0f);
    // fmod keeps the sign of v, so a negative remainder is moved up by one period: -0.5 becomes
    // 1.5 and yields 0.5.
    if (r < 0.0f)
        r += 2.0f;
    return 1.0f - std::fabs(r - 1.0f);
}

void SegmentPose_o::Constructor(Transform_o* first, Transform_o* second, Transform_o* third)
{
    part1 = first;
    part2 = second;
    part3 = third;
}

void SegmentWavePose_o::Constructor(Transform_o*, Transform_o*, Transform_o*) {}

void SegmentWavePose_o::Begin() {}

void SegmentWavePose_o::Tick()
{
    // The start time is never set: s is the game time itself.
    const float s = Now() - startTime;
    Wave(part1, 5.0f * (s + 0.1f));
    Wave(part2, 5.0f * s);
    Wave(part3, 5.0f * (s + 0.2f));
}

void SegmentSpinPose_o::Constructor(Transform_o*, Transform_o*, Transform_o*)
{
    startTime = Now();
    turnsPerSecond = 0.5f;
}

void SegmentSpinPose_o::set_TurnsPerSecond(float value)
{
    turnsPerSecond = value;
}

void SegmentSpinPose_o::Begin()
{
    startTime = Now();
}

void SegmentSpinPose_o::Tick()
{
    // At 0.5 turns a second a frame of 0.02 s adds 3.6 degrees. Adding to the current angle means
    // a change of rate causes no jump.
    const float step = std::fmod(DorodEngine::Time_o::get_deltaTime() * turnsPerSecond * 360.0f, 360.0f);
    for (Transform_o* part : {part1, part2, part3})
        SetZ(part, ZOf(part) + step);
}

void SegmentSwayPose_o::Constructor(Transform_o*, Transform_o*, Transform_o*)
{
    startTime = Now();
}

// Only the choice changes, not the start time, so switching parts in mid-sway continues the same
// rhythm. The part no longer chosen stays at its last angle.
void SegmentSwayPose_o::SelectFrontPart()
{
    swayingPart = part1;
}

void SegmentSwayPose_o::SelectBackPart()
{
    swayingPart = part3;
}

void SegmentSwayPose_o::Begin()
{
    startTime = Now();
    SetZ(part1, 0.0f);
}

void SegmentSwayPose_o::Tick()
{
    const float elapsed = Now() - startTime;
    // No part chosen yet: nothing sways.
    if (elapsed < 0.0f || !DorodEngine::Object_o::op_Implicit(swayingPart))
        return;
    // Begins at 0 degrees when elapsed is 0, in line with the upright part1, and reaches 30 after
    // 0.1 s.
    SetZ(swayingPart, SegmentPingPong(5.0f * elapsed + 0.5f) * 60.0f - 30.0f);
}

void SegmentFlipPose_o::Constructor(Transform_o*, Transform_o*, Transform_o*) {}

void SegmentFlipPose_o::SetFlipped(float seconds)
{
    targetAngle = 180.0f;
    duration = seconds;
}

void SegmentFlipPose_o::SetUpright(float seconds)
{
    targetAngle = 0.0f;
    duration = seconds;
}

void SegmentFlipPose_o::Begin() {}

void SegmentFlipPose_o::Tick()
{
    // Also keeps the divisions below from dividing by zero.
    if (duration <= 0.0f)
        return;
    const float dt = DorodEngine::Time_o::get_deltaTime();
    // For a full half turn part1 needs two thirds of the duration, part2 about 77 % and part3 all
    // of it.
    Flip(part1, 1.5f / duration, targetAngle, dt);
    Flip(part2, 1.3f / duration, targetAngle, dt);
    Flip(part3, 1.0f / duration, targetAngle, dt);
}

void SegmentBobPose_o::Constructor(Transform_o*, Transform_o*, Transform_o*) {}

void SegmentBobPose_o::Begin()
{
    startTime = Now();
}

void SegmentBobPose_o::Tick()
{
    const float s = Now() - startTime;
    // At s = 0 the sines are 0, so each part starts at x = 0, upright and at its own height. The
    // signs of ax and ar differ for each part, so it tilts negative while at positive x.
    Bob(part1, s, -0.4f, 4.8f, 12.0f, 0.2f, 0.2f, -20.0f);
    Bob(part2, s, 0.0f, 10.8f, 6.0f, -0.1f, 0.1f, 5.0f);
    Bob(part3, s, 0.6f, 9.0f, 12.0f, -0.2f, 0.2f, 10.0f);
}
} // namespace SpaceShooter
