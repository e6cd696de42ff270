/*
 * Supplies one fixed tolerance and keeps no state.
 */
#include "Managed/Game/Gameplay/CameraSizer.h"

namespace SpaceShooter
{
float CameraSizer_o::get_Tolerance()
{
    return 0.01f;
}
} // namespace SpaceShooter
