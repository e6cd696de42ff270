/*
 * Blends scaled with unscaled frame time, so slow motion slows its callers only partly.
 */
#include "Managed/Game/Gameplay/GameTime.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
float GameTime_o::SmoothedDeltaTime()
{
    const float delta = DorodEngine::Time_o::get_deltaTime();
    // A paused frame has delta 0 and must return 0, not half the unscaled time.
    if (delta >= 0.001f)
        return (delta + DorodEngine::Time_o::get_unscaledDeltaTime()) * 0.5f;
    return delta;
}
} // namespace SpaceShooter
