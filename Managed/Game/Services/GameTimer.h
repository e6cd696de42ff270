// SpaceShooter.GameTimer: the game's repeating timer, a plain object its
// owner drives from its own per-frame method (Update). A start waits delay
// seconds of scaled game time (Time.time), then fires its callback ticks
// times, interval seconds apart; such a run repeats runs times (-1: for
// ever). Its phases (waiting, ticking) run on a StateMachine value.
//
// - Start(ticks, runs, callback, interval): the delay is the interval.
// - StartDelayed(ticks, runs, callback, delay, interval). A delay of 0 or
//   less ticks at once, inside the call.
// - Update(): the phase's step. At most one tick an update; lastTick moves by
//   whole intervals, so ticks missed in a long frame follow one a frame.
// - Stop() and Reset(): not running, no runs left, no callback, no phase.
// A callback that starts its own timer again gets the new run as it began:
// the tick it ran in is not counted against it.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Services/TimerCallback.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(GameTimer, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, float, delay),
    FIELD(Private, float, interval),
    FIELD(Private, int32_t, ticksPerRun),
    FIELD(Private, int32_t, runsLeft),
    FIELD(Private, TimerCallback_o*, callback),
    FIELD(Private, int32_t, tick),
    FIELD(Private, bool, running),
    FIELD(Private, StateMachine_v, phase),
    FIELD(Private, float, phaseStart),
    FIELD(Private, float, lastTick),
    // The phases' actions, made once by the constructor.
    FIELD(Private | NonSerialized, StateAction_o*, enterWaiting),
    FIELD(Private | NonSerialized, StateAction_o*, updateWaiting),
    FIELD(Private | NonSerialized, StateAction_o*, enterTicking),
    FIELD(Private | NonSerialized, StateAction_o*, updateTicking),
    // Counts starts, so that a tick can tell a restart from its callback.
    FIELD(Private | NonSerialized, int32_t, generation),
    CTOR(Public, ()),
    METHOD(Public, void, Start, (int32_t ticks, int32_t runs, TimerCallback_o* onTick, float every)),
    METHOD(Public, void, StartDelayed,
           (int32_t ticks, int32_t runs, TimerCallback_o* onTick, float wait, float every)),
    METHOD(Public, void, Update, ()),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, Reset, ()),
    METHOD(Public | SpecialName, bool, get_IsRunning, ()),
    METHOD(Private, void, BeginRun, ()),
    METHOD(Private, void, FireTick, ()),
    METHOD(Private, void, EnterWaiting, ()),
    METHOD(Private, void, UpdateWaiting, ()),
    METHOD(Private, void, EnterTicking, ()),
    METHOD(Private, void, UpdateTicking, ()));

inline void GameTimer_o::Update()
{
    phase.Update();
}
} // namespace SpaceShooter
