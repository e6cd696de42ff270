/*
 * Passes the component's enable, disable and destroy messages to one helper that writes
 * speedFactor, or 1 to restore, into the time scaler's effect factor.
 */
#include "Managed/Game/Levels/TimeScaleBoost.h"

#include "Managed/Game/GameScripts.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
namespace
{
void TimeScaleBoostSet(float factor)
{
    // Without a director there is nothing to scale, and get_Instance is not called.
    if (!Singleton<GameDirector_o>::get_Exists())
        return;
    GameDirector_o* director = Singleton<GameDirector_o>::get_Instance();
    if (director != nullptr && director->get_TimeScaler() != nullptr)
        director->get_TimeScaler()->SetEffectFactor(factor);
}
} // namespace

void TimeScaleBoost_o::OnEnable()
{
    Apply();
}

void TimeScaleBoost_o::OnDisable()
{
    Restore();
}

void TimeScaleBoost_o::OnDestroy()
{
    Restore();
}

void TimeScaleBoost_o::Apply()
{
    TimeScaleBoostSet(speedFactor);
}

void TimeScaleBoost_o::Restore()
{
    TimeScaleBoostSet(1.0f);
}
} // namespace SpaceShooter
