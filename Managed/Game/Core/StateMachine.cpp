/*
 * Queues per-frame actions as pending; the updates promote them later.
 */
#include "Managed/Game/Core/StateMachine.h"

namespace SpaceShooter
{
void StateMachine_v::SetState(StateAction_o* enter, StateAction_o* update)
{
    pending = update;
    secondaryPending = nullptr;
    if (enter != nullptr)
        enter->Invoke();
}

void StateMachine_v::SetState(StateAction_o* enter, StateAction_o* update, StateAction_o* secondary)
{
    pending = update;
    secondaryPending = secondary;
    if (enter != nullptr)
        enter->Invoke();
}

void StateMachine_v::Clear()
{
    // The pending words must go too, or the next update would make them current and restart the
    // machine.
    current = nullptr;
    pending = nullptr;
    secondaryCurrent = nullptr;
    secondaryPending = nullptr;
}
} // namespace SpaceShooter
