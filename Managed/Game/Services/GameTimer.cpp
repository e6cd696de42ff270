/*
 * Runs a counted, repeating callback as two phases. BeginRun picks waiting or ticking, the phase's
 * enter action notes the time, and its update action measures from there. FireTick calls back and,
 * after a run's last tick, returns to BeginRun, which opens the next run or stops.
 */
#include "Managed/Game/Services/GameTimer.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
namespace
{
// Finds the method by its name and zero parameters, so renaming a phase method means changing the
// string too.
StateAction_o* TimerAction(GameTimer_o* timer, const char* method)
{
    return static_cast<StateAction_o*>(
        vo::DelegateCreate(StateAction_o::vo_Class(), timer, vo::ClassGetMethod(GameTimer_o::vo_Class(), method, 0)));
}
} // namespace

void GameTimer_o::Constructor()
{
    enterWaiting = TimerAction(this, "EnterWaiting");
    updateWaiting = TimerAction(this, "UpdateWaiting");
    enterTicking = TimerAction(this, "EnterTicking");
    updateTicking = TimerAction(this, "UpdateTicking");
}

void GameTimer_o::Start(int32_t ticks, int32_t runs, TimerCallback_o* onTick, float every)
{
    StartDelayed(ticks, runs, onTick, every, every);
}

void GameTimer_o::StartDelayed(int32_t ticks, int32_t runs, TimerCallback_o* onTick, float wait, float every)
{
    // Raised before BeginRun, since without a delay the first tick already fires inside that call.
    ++generation;
    ticksPerRun = ticks;
    runsLeft = runs;
    callback = onTick;
    delay = wait;
    interval = every;
    BeginRun();
}

void GameTimer_o::BeginRun()
{
    running = true;
    tick = 0;
    // With runs = 2 the count goes 2, 1, 0 and the third call stops; -1 passes both tests
    // unchanged.
    if (runsLeft <= 0 && runsLeft != -1)
    {
        Stop();
        return;
    }
    if (runsLeft > 0)
        --runsLeft;
    if (delay > 0.0f)
        phase.SetState(enterWaiting, updateWaiting);
    else
        phase.SetState(enterTicking, updateTicking);
}

void GameTimer_o::FireTick()
{
    if (ticksPerRun != -1 && tick >= ticksPerRun)
        return;
    const int32_t started = generation;
    if (callback != nullptr)
        callback->Invoke(tick);
    // The callback started the timer again: the new run counts from 0.
    if (generation != started)
        return;
    ++tick;
    if (tick == ticksPerRun)
        BeginRun();
}

void GameTimer_o::EnterWaiting()
{
    phaseStart = DorodEngine::Time_o::get_time();
}

void GameTimer_o::UpdateWaiting()
{
    if (DorodEngine::Time_o::get_time() - phaseStart >= delay)
        phase.SetState(enterTicking, updateTicking);
}

void GameTimer_o::EnterTicking()
{
    lastTick = DorodEngine::Time_o::get_time();
    FireTick();
}

void GameTimer_o::UpdateTicking()
{
    if (DorodEngine::Time_o::get_time() - lastTick >= interval)
    {
        // Moved before FireTick: the callback may start a new run that sets lastTick itself, and
        // adding afterwards would shift that run's ticks.
        lastTick += interval;
        FireTick();
    }
}

void GameTimer_o::Stop()
{
    running = false;
    // When a callback stops the timer on a run's last tick, FireTick still reaches BeginRun, which
    // finds 0 here and stops again.
    runsLeft = 0;
    callback = nullptr;
    phase.Clear();
}

void GameTimer_o::Reset()
{
    Stop();
}

bool GameTimer_o::get_IsRunning()
{
    return running;
}
} // namespace SpaceShooter
