/*
 * Runs one current state out of a map of registered ones. A state's check calls PerformTransition,
 * which turns a transition id into a state id through that state's own table and passes it to
 * ChangeState. Only ChangeState writes the current id and pointer, so the two stay in step. A
 * state has to be added before it can be changed to.
 */
#include "Managed/Game/Services/UnitStateMachine.h"

#include "Managed/DorodEngine/Debug.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
namespace
{
const char* const kUnitMachineStatePrefix = "UnitStateMachine: state ";
} // namespace

void UnitStateMachine_o::AddState(UnitState_o* state)
{
    if (state == nullptr)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("UnitStateMachine: a null state is not added"));
        return;
    }
    const int32_t stateId = state->get_Id();
    if (stateId == 0)
    {
        DorodEngine::Debug::LogError(vo::StringNew(kUnitStateIdZeroError));
        return;
    }
    if (states->ContainsKey(stateId))
    {
        DorodEngine::Debug::LogError(vo::Concat(kUnitMachineStatePrefix, stateId, kUnitStateDuplicateSuffix));
        return;
    }
    states->Add(stateId, state);
}

void UnitStateMachine_o::ChangeState(int32_t stateId)
{
    UnitState_o* next = nullptr;
    if (!states->TryGetValue(stateId, &next))
    {
        DorodEngine::Debug::LogError(
            vo::Concat(kUnitMachineStatePrefix, stateId, " is not in the machine; the current state stays"));
        return;
    }
    if (currentState != nullptr)
        UnitState_Leave(currentState);
    // Both are stored before OnEnter runs, so a state that queries the machine or performs a
    // transition from OnEnter is already the current one.
    currentStateId = stateId;
    currentState = next;
    UnitState_Enter(next);
}

void UnitStateMachine_o::PerformTransition(int32_t transition)
{
    if (currentState == nullptr)
        return;
    const int32_t target = currentState->GetOutputState(transition);
    // 0 can only mean that no mapping exists, since AddTransition refuses 0 as a target.
    if (target != 0)
    {
        ChangeState(target);
        return;
    }
    DorodEngine::Debug::LogError(vo::Concat("UnitStateMachine: the current state ", currentState->get_Id(),
                                            " has no transition ", transition, "; nothing changes"));
}

void UnitStateMachine_o::Update()
{
    if (currentState == nullptr)
        return;
    currentState->CheckTransitions();
    // currentState is read again here because the check may have replaced it: after a change from
    // 1 to 2, this ticks 2.
    currentState->Tick();
}

int32_t UnitStateMachine_o::get_CurrentStateId()
{
    return currentStateId;
}

UnitState_o* UnitStateMachine_o::get_CurrentState()
{
    return currentState;
}
} // namespace SpaceShooter
