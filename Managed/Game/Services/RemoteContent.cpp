#include "Managed/Game/Services/RemoteContent.h"

namespace SpaceShooter
{
namespace
{
int32_t s_RemoteControlMode = 0;
} // namespace

int32_t RemoteContent_o::GetControlMode()
{
    return s_RemoteControlMode;
}

void SetControlModeForTesting(int32_t mode)
{
    s_RemoteControlMode = mode;
}
} // namespace SpaceShooter
