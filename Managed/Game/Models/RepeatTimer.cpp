/*
 * Polled interval timer on game time: each true Check uses up one interval.
 */
#include "Managed/Game/Models/RepeatTimer.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
void RepeatTimer_v::Constructor(float seconds)
{
    start = DorodEngine::Time_o::get_time();
    interval = seconds;
}

void RepeatTimer_v::Restart(float seconds)
{
    const float now = DorodEngine::Time_o::get_time();
    if (start > 0.0f && now - start < interval)
    {
        interval = seconds;
        return;
    }
    // Back-dated past a full interval, so the next Check fires at once.
    start = now - seconds - 0.001f;
    interval = seconds;
}

bool RepeatTimer_v::Check()
{
    if (DorodEngine::Time_o::get_time() - start >= interval)
    {
        // Keeps the remainder: start 10, interval 0.5, checked at 10.7, next due at 11.
        start += interval;
        return true;
    }
    return false;
}
} // namespace SpaceShooter
