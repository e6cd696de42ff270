/*
 * Merges nine independent factors into the engine's single time scale. Each setter hands its own
 * field to Change, which stores a new value and writes the product of them all.
 */
#include "Managed/Game/Levels/TimeScaler.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
float TimeScaler_o::get_FastForwardFactor()
{
    return fastForwardFactor;
}

float TimeScaler_o::GetProduct()
{
    // A factor of 0 stops time whatever the others hold; fast forward 2 and effect 3 with the rest
    // at 1 give 6.
    return pauseFactor * panelFactor * fastForwardFactor * curveFactor * defeatFactor * spareFactor * stageFactor *
           effectFactor * transitionFactor;
}

void TimeScaler_o::SetEngineTimeScale(float x)
{
    DorodEngine::Time_o::set_timeScale(x);
}

void TimeScaler_o::Change(float* factor, float x)
{
    // An equal value returns early and leaves the engine's scale unwritten.
    if (*factor == x)
        return;
    *factor = x;
    SetEngineTimeScale(GetProduct());
}

void TimeScaler_o::SetPauseFactor(float x)
{
    Change(&pauseFactor, x);
}

void TimeScaler_o::SetFastForwardFactor(float x)
{
    Change(&fastForwardFactor, x);
}

void TimeScaler_o::SetCurveFactor(float x)
{
    Change(&curveFactor, x);
}

void TimeScaler_o::SetDefeatFactor(float x)
{
    Change(&defeatFactor, x);
}

void TimeScaler_o::SetPanelFactor(float x)
{
    Change(&panelFactor, x);
}

void TimeScaler_o::SetSpareFactor(float x)
{
    Change(&spareFactor, x);
}

void TimeScaler_o::SetTransitionFactor(float x)
{
    Change(&transitionFactor, x);
}

void TimeScaler_o::SetStageFactor(float x)
{
    Change(&stageFactor, x);
}

void TimeScaler_o::SetEffectFactor(float x)
{
    Change(&effectFactor, x);
}
} // namespace SpaceShooter
