#include "Managed/Game/Services/CurveKeyTimer.h"

#include "Managed/Game/Core/ScriptHelpers.h"

namespace SpaceShooter
{
void CurveKeyTimer_v::Start(DorodEngine::AnimationCurve_o* curve, bool run, FloatCallback_o* onKey, float scale)
{
    keys = curve != nullptr ? curve->get_keys() : nullptr;
    callback = onKey;
    startTime = Now();
    timeScale = scale;
    nextKey = 0;
    running = run && keys != nullptr && vo::ArrayLength(keys) > 0;
}

void CurveKeyTimer_v::Update()
{
    // Each pass reads the fields afresh: a callback may have started the
    // timer again.
    while (running)
    {
        if (keys == nullptr || static_cast<uintptr_t>(nextKey) >= vo::ArrayLength(keys))
        {
            running = false;
            return;
        }
        DorodEngine::Keyframe_v key = keys->At(static_cast<uintptr_t>(nextKey));
        if (Now() - startTime < key.get_time() * timeScale)
            return;
        ++nextKey;
        if (static_cast<uintptr_t>(nextKey) >= vo::ArrayLength(keys))
            running = false;
        if (callback != nullptr)
            callback->Invoke(key.get_value());
    }
}

bool CurveKeyTimer_v::get_IsRunning()
{
    return running;
}
} // namespace SpaceShooter
