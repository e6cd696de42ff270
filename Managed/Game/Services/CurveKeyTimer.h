// SpaceShooter.CurveKeyTimer: plays the keys of an animation curve as timed
// calls, held by value in its owner, which calls Update every frame.
//
// - Start(curve, running, callback, timeScale): stamps the start (game
//   time), takes the curve's keys (a copy) and readies the first; running
//   false (or a curve of no keys) leaves it stopped.
// - Update: while running with a callback, once the ready key's time x
//   timeScale has passed since the start, calls the callback with its value
//   and readies the next; at most one key a call, so keys that fall within
//   one frame come one frame after another. After the last key the timer
//   stops. A callback may start the timer again.
// - Stop: stopped, the callback dropped. get_IsRunning: false before a
//   start, after a stop and after the last key.
#pragma once

#include "Managed/DorodEngine/AnimationCurve.h"
#include "Managed/DorodEngine/Keyframe.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Models/FloatCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_STRUCT(CurveKeyTimer, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private, vo::Array<DorodEngine::Keyframe_v>*, keys),
    FIELD(Private, FloatCallback_o*, callback),
    FIELD(Private, float, startTime),
    FIELD(Private, float, timeScale),
    FIELD(Private, int32_t, nextKey),
    FIELD(Private, bool, running),
    FIELD(Private, float, nextTime),
    FIELD(Private, float, nextValue),
    METHOD(Public, void, Start, (DorodEngine::AnimationCurve_o * curve, bool run, FloatCallback_o* onKey, float scale)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public | SpecialName, bool, get_IsRunning, ()),
    METHOD(Private, void, Advance, ()));
} // namespace SpaceShooter
