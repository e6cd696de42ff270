/*
 * Collects listeners in one combined action until Set runs and drops them.
 */
#include "Managed/Game/Gameplay/ReadySignal.h"

namespace SpaceShooter
{
bool ReadySignal_o::get_IsSet()
{
    return isSet;
}

void ReadySignal_o::set_IsSet(bool value)
{
    isSet = value;
}

void ReadySignal_o::Set()
{
    // The flag goes up before the listeners run, so a listener that adds another during the call
    // gets it run at once.
    isSet = true;
    if (listeners == nullptr)
        return;
    listeners->Invoke();
    // Without this a second Set would run the same listeners again.
    listeners = nullptr;
}

void ReadySignal_o::AddListener(DorodEngine::DorodAction_o* action)
{
    if (action == nullptr)
        return;
    if (isSet)
    {
        action->Invoke();
        return;
    }
    listeners = DorodEngine::DorodAction_o::Combine(listeners, action);
}

void ReadySignal_o::RemoveListener(DorodEngine::DorodAction_o* action)
{
    if (action == nullptr)
        return;
    listeners = DorodEngine::DorodAction_o::Remove(listeners, action);
}
} // namespace SpaceShooter
