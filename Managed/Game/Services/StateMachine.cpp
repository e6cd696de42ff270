/*
 * Replaces or drops the stored actions; the header's inline Update promotes and runs them.
 */
#include "Managed/Game/Services/StateMachine.h"

namespace SpaceShooter
{
void StateMachine_v::SetState(StateAction_o* enter, StateAction_o* update)
{
    pending = update;
    counter = 0;
    // Comes last, so a SetState called from inside enter replaces the pending action set above.
    if (enter != nullptr)
        enter->Invoke();
}

void StateMachine_v::Clear()
{
    current = nullptr;
    pending = nullptr;
    spare = 0;
    counter = 0;
}
} // namespace SpaceShooter
