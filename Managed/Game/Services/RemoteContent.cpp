/*
 * Answers a control mode held in a file-local variable and records a data request as a static flag
 * with one log line.
 */
#include "Managed/Game/Services/RemoteContent.h"

#include "Managed/Game/Services/GameLog.h"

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

void RemoteContent_o::RequestData()
{
    // Repeated requests end here, so the line is logged once until ResetForTests clears the flag.
    if (vo_GetStatics()->s_DataRequested)
        return;
    vo_GetStatics()->s_DataRequested = true;
    GameLog_o::Log(VO_LITERAL("RemoteContent: data requested"));
}

bool RemoteContent_o::get_DataRequested()
{
    return vo_GetStatics()->s_DataRequested;
}

void RemoteContent_o::ResetForTests()
{
    vo_GetStatics()->s_DataRequested = false;
}

void SetControlModeForTesting(int32_t mode)
{
    s_RemoteControlMode = mode;
}
} // namespace SpaceShooter
