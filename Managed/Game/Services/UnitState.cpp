/*
 * Keeps a state's id and its table from transition to target state, and runs its enter and leave
 * hooks. AddTransition logs an error and leaves the table unchanged when it refuses an entry. The
 * hooks are empty here, and the two free functions call them virtually, so a derived state's
 * override runs.
 */
#include "Managed/Game/Services/UnitState.h"

#include "Managed/DorodEngine/Debug.h"
#include "Platform/ScriptingRuntime/VoText.h"

namespace SpaceShooter
{
const char* const kUnitStateIdZeroError = "UnitStateMachine: a state id of 0 is not allowed";
const char* const kUnitStateDuplicateSuffix = " is already defined; the first one stays";

int32_t UnitState_o::get_Id()
{
    return id;
}

void UnitState_o::set_Id(int32_t value)
{
    id = value;
}

int32_t UnitState_o::get_StateId()
{
    return id;
}

void UnitState_o::AddTransition(int32_t transition, int32_t target)
{
    if (target == 0)
    {
        DorodEngine::Debug::LogError(vo::StringNew(kUnitStateIdZeroError));
        return;
    }
    if (transition == 0)
    {
        DorodEngine::Debug::LogError(VO_LITERAL("UnitState: a transition id of 0 is not allowed"));
        return;
    }
    // The first target wins: after adding 3 to 7, adding 3 to 9 logs an error and 3 still leads to
    // 7.
    if (transitions->ContainsKey(transition))
    {
        DorodEngine::Debug::LogError(vo::Concat("UnitState: transition ", transition, kUnitStateDuplicateSuffix));
        return;
    }
    transitions->Add(transition, target);
}

int32_t UnitState_o::GetOutputState(int32_t transition)
{
    // 0 can stand for an unknown transition because AddTransition refuses it as a target.
    int32_t target = 0;
    return transitions->TryGetValue(transition, &target) ? target : 0;
}

void UnitState_o::OnEnter()
{
}

void UnitState_o::OnLeave()
{
}

void UnitState_Enter(UnitState_o* state)
{
    // Looked up by name once, on the first call, and then reused for every state.
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(UnitState_o::vo_Class(), "OnEnter");
    vo::CallVirtual<void()>(vo::NullCheck(state), s_Method);
}

void UnitState_Leave(UnitState_o* state)
{
    static const vo::MethodInfo* s_Method = vo::FindMethod<void()>(UnitState_o::vo_Class(), "OnLeave");
    vo::CallVirtual<void()>(vo::NullCheck(state), s_Method);
}
} // namespace SpaceShooter
