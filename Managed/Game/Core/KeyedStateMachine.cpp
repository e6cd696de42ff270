/*
 * Looks a state's pair up by id and hands it to the one embedded machine.
 */
#include "Managed/Game/Core/KeyedStateMachine.h"

namespace SpaceShooter
{
void KeyedStateMachine_o::AddState(int32_t id, StateAction_o* enter, StateAction_o* update)
{
    StatePair_v pair{};
    pair.Constructor(enter, update);
    vo::NullCheck(states)->Set(id, pair);
}

void KeyedStateMachine_o::ChangeState(int32_t id)
{
    StatePair_v pair{};
    // The pair is copied out first, so an entry action may replace this id's entry mid-change.
    if (vo::NullCheck(states)->TryGetValue(id, &pair))
        machine.SetState(pair.enter, pair.update);
    else
        machine.Clear();
}

void KeyedStateMachine_o::Update()
{
    machine.Update();
}

void KeyedStateMachine_o::Clear()
{
    machine.Clear();
}
} // namespace SpaceShooter
