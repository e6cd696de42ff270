/*
 * Guards a callback with a done flag, which setting an action or starting the step clears.
 */
#include "Managed/Game/Models/ActionStep.h"

namespace SpaceShooter
{
ActionStep_o* ActionStep_o::Create(StateAction_o* callback)
{
    ActionStep_o* step = vo::New<ActionStep_o>();
    step->SetAction(callback);
    return step;
}

void ActionStep_o::SetAction(StateAction_o* callback)
{
    action = callback;
    done = false;
}

void ActionStep_o::Run()
{
    if (done)
        return;
    // Set before the call, so an action that calls Run again does not recurse, and one that calls
    // SetAction leaves the step ready.
    done = true;
    if (action != nullptr)
        action->Invoke();
}

bool ActionStep_o::get_IsDone()
{
    return done;
}

void ActionStep_o::set_Target(vo::Vo2ZozObject* owner)
{
    Holder_o::set_Target(owner);
    done = false;
}

void ActionStep_o::Tick()
{
    Run();
}

bool ActionStep_o::IsDone()
{
    return done;
}
} // namespace SpaceShooter
