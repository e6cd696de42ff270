/*
 * Calls its stored callback, and does nothing while none is set.
 */
#include "Managed/Game/Hud/ActionRelay.h"

namespace SpaceShooter
{
void ActionRelay_o::Relay()
{
    if (action != nullptr)
        action->Invoke();
}
} // namespace SpaceShooter
