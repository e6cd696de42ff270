/*
 * Blends scaled and unscaled engine time, so a half-speed frame of 0.01 s scaled and 0.02 s real
 * yields 0.015 s.
 */
#include "Managed/Game/Units/FrameTime.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
float FrameTime_o::get_SmoothDeltaTime()
{
    const float delta = DorodEngine::Time_o::get_deltaTime();
    if (delta >= 0.001f)
        return (delta + DorodEngine::Time_o::get_unscaledDeltaTime()) * 0.5f;
    return delta;
}

float FrameTime_o::get_UnscaledTime()
{
    return DorodEngine::Time_o::get_unscaledTime();
}
} // namespace SpaceShooter
