/*
 * Only the base's timing matters here; the target is left untouched throughout.
 */
#include "Managed/Game/Models/WaitStep.h"

namespace SpaceShooter
{
void WaitStep_o::Constructor(float)
{
}

WaitStep_o* WaitStep_o::Create(float seconds)
{
    return vo::New<WaitStep_o>(seconds);
}

void WaitStep_o::Apply(float)
{
}
} // namespace SpaceShooter
