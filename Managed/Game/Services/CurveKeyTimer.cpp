/*
 * Keeps one key readied ahead: Start loads the first through Advance, and Update fires it when
 * due.
 */
#include "Managed/Game/Services/CurveKeyTimer.h"

#include "Managed/Game/Core/ScriptHelpers.h"

namespace SpaceShooter
{
void CurveKeyTimer_v::Start(DorodEngine::AnimationCurve_o* curve, bool run, FloatCallback_o* onKey, float scale)
{
    keys = curve != nullptr ? curve->get_keys() : nullptr;
    callback = onKey;
    running = run;
    timeScale = scale;
    startTime = Now();
    nextKey = 0;
    // Must follow the assignment of running, which Advance clears when there is no key.
    Advance();
}

void CurveKeyTimer_v::Advance()
{
    if (keys == nullptr || nextKey < 0 || static_cast<uintptr_t>(nextKey) >= vo::ArrayLength(keys))
    {
        running = false;
        return;
    }
    DorodEngine::Keyframe_v key = keys->At(static_cast<uintptr_t>(nextKey));
    // A key at 0.5 with scale 2 is due 1 second after the start.
    nextTime = key.get_time() * timeScale;
    nextValue = key.get_value();
    ++nextKey;
}

void CurveKeyTimer_v::Update()
{
    if (!running || callback == nullptr || Now() - startTime < nextTime)
        return;
    // The next key is readied before the call: a callback that starts the
    // timer again keeps what it started.
    const float value = nextValue;
    FloatCallback_o* call = callback;
    // On the last key this clears running, so get_IsRunning is already false inside that callback.
    Advance();
    call->Invoke(value);
}

void CurveKeyTimer_v::Stop()
{
    running = false;
    callback = nullptr;
}

bool CurveKeyTimer_v::get_IsRunning()
{
    return running;
}
} // namespace SpaceShooter
