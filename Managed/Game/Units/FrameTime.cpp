#include "Managed/Game/Units/FrameTime.h"

#include "Managed/Game/Gameplay/GameTime.h"
#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
float FrameTime_o::get_SmoothDeltaTime()
{
    return GameTime_o::SmoothedDeltaTime();
}

float FrameTime_o::get_UnscaledTime()
{
    return DorodEngine::Time_o::get_unscaledTime();
}
} // namespace SpaceShooter
