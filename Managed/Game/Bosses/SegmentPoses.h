// The segment boss's poses: open-ended motions of its three parts, begun
// once when the boss sets the pose and ticked every frame while current.
// Each writes only the parts' local z rotation or local x and y, and
// allocates nothing while ticking; none restores the parts when replaced.
//
// - SegmentWavePose: each part rocks +-30 degrees round upside-down with a
//   period of 0.4 s on the absolute game time, part1 a quarter period and
//   part3 half a period ahead of part2.
// - SegmentSpinPose: every part turns (dt x turns a second x 360) mod 360
//   degrees a frame (0.5 turns a second by default).
// - SegmentSwayPose: part1 upright on begin; the front (part1) or back
//   (part3) part rocks +-30 degrees with a period of 0.4 s from the begin.
// - SegmentFlipPose: the parts turn toward 180 (flipped) or 0 (upright),
//   part1 at 1.5, part2 at 1.3, part3 at 1 x 180 degrees per duration, angles
//   above 180 folded (360 - z) first; a duration of 0 or less does nothing.
// - SegmentBobPose: each part bobs on sines of the time since begin about
//   its own height (-0.4, 0, 0.6), turning with its horizontal sine.
#pragma once

#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(SegmentPose, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected, DorodEngine::Transform_o*, part1),
    FIELD(Protected, DorodEngine::Transform_o*, part2),
    FIELD(Protected, DorodEngine::Transform_o*, part3),
    CTOR(Public, (DorodEngine::Transform_o * part1, DorodEngine::Transform_o* part2,
                  DorodEngine::Transform_o* part3)),
    ABSTRACT(Public, void, Begin, ()),
    ABSTRACT(Public, void, Tick, ()));

VO_MANAGED_CLASS(SegmentWavePose, SegmentPose_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, startTime),
    CTOR(Public, (DorodEngine::Transform_o * part1, DorodEngine::Transform_o* part2, DorodEngine::Transform_o* part3),
         (part1, part2, part3)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(SegmentSpinPose, SegmentPose_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, startTime),
    FIELD(Private, float, turnsPerSecond),
    CTOR(Public, (DorodEngine::Transform_o * part1, DorodEngine::Transform_o* part2, DorodEngine::Transform_o* part3),
         (part1, part2, part3)),
    METHOD(Public | SpecialName, void, set_TurnsPerSecond, (float value)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(SegmentSwayPose, SegmentPose_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, DorodEngine::Transform_o*, swayingPart),
    FIELD(Private, float, startTime),
    CTOR(Public, (DorodEngine::Transform_o * part1, DorodEngine::Transform_o* part2, DorodEngine::Transform_o* part3),
         (part1, part2, part3)),
    METHOD(Public, void, SelectFrontPart, ()),
    METHOD(Public, void, SelectBackPart, ()),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(SegmentFlipPose, SegmentPose_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, targetAngle),
    FIELD(Private, float, duration),
    CTOR(Public, (DorodEngine::Transform_o * part1, DorodEngine::Transform_o* part2, DorodEngine::Transform_o* part3),
         (part1, part2, part3)),
    METHOD(Public, void, SetFlipped, (float seconds)),
    METHOD(Public, void, SetUpright, (float seconds)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

VO_MANAGED_CLASS(SegmentBobPose, SegmentPose_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, startTime),
    CTOR(Public, (DorodEngine::Transform_o * part1, DorodEngine::Transform_o* part2, DorodEngine::Transform_o* part3),
         (part1, part2, part3)),
    METHOD(Public | Virtual, void, Begin, ()),
    METHOD(Public | Virtual, void, Tick, ()));

// PingPong(v, 1): 1 - |(v mod 2) - 1| with the remainder in [0, 2).
float SegmentPingPong(float v);
} // namespace SpaceShooter
