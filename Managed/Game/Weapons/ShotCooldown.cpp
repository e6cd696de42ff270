/*
 * Starts and restarts a gun's interval, both measured on the game clock that Check reads.
 */
#include "Managed/Game/Weapons/ShotCooldown.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
void ShotCooldown_v::Constructor(float seconds)
{
    lastTime = DorodEngine::Time_o::get_time();
    interval = seconds;
}

void ShotCooldown_v::Restart(float seconds)
{
    const float now = DorodEngine::Time_o::get_time();
    if (lastTime > 0.0f && now - lastTime < interval)
    {
        interval = seconds;
        return;
    }
    // At time 10 with 0.5 seconds, lastTime becomes 9.499, so Check sees 0.501 elapsed.
    lastTime = now - seconds - 0.001f;
    interval = seconds;
}
} // namespace SpaceShooter
