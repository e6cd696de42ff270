#include "Managed/Game/Menus/JoystickDetector.h"

namespace SpaceShooter
{
void JoystickDetector_o::SetPaused(bool value)
{
    paused = value;
}

bool JoystickDetector_o::get_Paused()
{
    return paused;
}
} // namespace SpaceShooter
