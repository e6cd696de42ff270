// The segment boss's part models: timed models a phase puts into its
// chains, moving the boss's three parts by their progress t.
//
// - TimedTripleSpin: from the parts' z angles at start, each turns by
//   turns x t x 360, the result's remainder by 360 keeping the dividend's
//   sign (negative turns give negative angles).
// - TimedStaggeredFade: each part hops up by sin(180 t') and back about its
//   height (-0.4, 0, 0.6), upright, with t' = clamp01(1.2 t - 0, 0.1, 0.2) in
//   wave order: part1 first when lead, part3 first otherwise.
// - TimedValueDelay: holds four values for its duration and moves nothing.
#pragma once

#include "Managed/Game/Bosses/SegmentBoss.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/TimedModel.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(TimedTripleSpin, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, SegmentBoss_o*, boss),
    FIELD(Private, float, turns),
    FIELD(Private, float, startAngle1),
    FIELD(Private, float, startAngle2),
    FIELD(Private, float, startAngle3),
    CTOR(Public, (float duration, SegmentBoss_o* boss, float turns), (duration)),
    STATIC_METHOD(Public, TimedTripleSpin_o*, Create, (float duration, SegmentBoss_o* boss, float turns)),
    METHOD(Public | Virtual | SpecialName, void, set_Target, (vo::Vo2ZozObject * owner)),
    METHOD(Public | Virtual, void, Apply, (float t)));

VO_MANAGED_CLASS(TimedStaggeredFade, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, SegmentBoss_o*, boss),
    FIELD(Private, bool, lead),
    CTOR(Public, (float duration, SegmentBoss_o* boss, bool lead), (duration)),
    STATIC_METHOD(Public, TimedStaggeredFade_o*, CreateLeading, (float duration, SegmentBoss_o* boss)),
    STATIC_METHOD(Public, TimedStaggeredFade_o*, CreateTrailing, (float duration, SegmentBoss_o* boss)),
    METHOD(Public | Virtual, void, Apply, (float t)));

VO_MANAGED_CLASS(TimedValueDelay, TimedModel_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, value1),
    FIELD(Private, float, value2),
    FIELD(Private, float, value3),
    FIELD(Private, float, value4),
    CTOR(Public, (float duration, float a, float b, float c, float d), (duration)),
    METHOD(Public | Virtual, void, Apply, (float t)));
} // namespace SpaceShooter
