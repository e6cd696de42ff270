/*
 * Tests whether a transition passes and finds the state that a fired one leads to. A parameter id
 * is looked up to its record, whose slot then reads the value from the array of its type;
 * transition and selector tests both go through this one condition test. Following a destination
 * through selectors also sends their messages, marks the triggers used and ORs bits into the
 * memory's transition type. A message can make the sender invalid, so callers must ask about that
 * again before they use the result or the memory.
 */
#include "Runtime/Animation/Animus/StateMachine.h"

#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <cmath>

namespace animus
{
namespace statemachine
{
bool EvaluateCondition(const ConditionConstant& condition, const ValueArrayConstant& parameters,
                       const ValueArray& values)
{
    const int32_t found = FindValueIndex(&parameters, condition.m_EventID);
    if (found < 0)
        return false;
    const ValueConstant& parameter = parameters.m_ValueArray[uint32_t(found)];
    // The slot counts within the array of the parameter's own type, not within the parameter list,
    // so each case checks it against that array's count.
    const uint32_t slot = parameter.m_Index;
    const float threshold = condition.m_EventThreshold;
    switch (parameter.m_Type)
    {
        case kBoolType:
        case kTriggerType:
        {
            if (slot >= values.m_BoolValues.count)
                return false;
            const bool on = values.m_BoolValues[slot];
            return condition.m_ConditionMode == 1 ? on : (condition.m_ConditionMode == 2 ? !on : false);
        }
        case kFloatType:
        {
            if (slot >= values.m_FloatValues.count)
                return false;
            const float value = values.m_FloatValues[slot];
            return condition.m_ConditionMode == 3 ? value > threshold
                                                  : (condition.m_ConditionMode == 4 ? value < threshold : false);
        }
        case kInt32Type:
        {
            if (slot >= values.m_IntValues.count)
                return false;
            // The threshold is stored as a float, so the int is compared as one; whole numbers up
            // to 16777216 convert exactly.
            const float value = float(values.m_IntValues[slot]);
            switch (condition.m_ConditionMode)
            {
                case 3: return value > threshold;
                case 4: return value < threshold;
                case 6: return value == threshold;
                case 7: return value != threshold;
                default: return false;
            }
        }
        default: return false;
    }
}

bool IsExitTimeMet(float exitTime, float previous, float current, float& passedBy)
{
    passedBy = 0.0f;
    // Above 1 the times are compared unwrapped, so the exit is met in one step only: for 2.5,
    // moving from 2.4 to 2.6 passes by 0.1, and later cycles do not meet it again.
    if (exitTime > 1.0f)
    {
        if (previous < exitTime && exitTime <= current)
        {
            passedBy = current - exitTime;
            return true;
        }
        return false;
    }
    // Both times are taken relative to the cycle of previous. For exit time 0.9, moving from 3.85
    // to 3.95 compares 0.85 and 0.95 and passes by 0.05. The lower bound is strict and the upper
    // inclusive, so an exit time hit exactly at the end of one step is not met again by the next.
    const float p = std::trunc(previous);
    if (previous - p < exitTime && exitTime <= current - p)
    {
        passedBy = (current - p) - exitTime;
        return true;
    }
    // Catches an exit time early in a cycle just entered: for 0.1, moving from 0.95 to 1.15 fails
    // the test above, but relative to 1 it runs from -0.05 to 0.15 and passes by 0.05.
    const float t = std::trunc(current);
    if (t != p && previous - t < exitTime && exitTime <= current - t)
    {
        passedBy = (current - t) - exitTime;
        return true;
    }
    return false;
}

bool EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant& parameters,
                        const ValueArray& values, float previous, float current, float& passedBy)
{
    passedBy = 0.0f;
    // Without this a transition with nothing to test would fall through the empty loop below and
    // pass at once.
    if (!transition.m_HasExitTime && transition.m_ConditionConstantArray.count == 0)
        return false;
    if (transition.m_HasExitTime && !IsExitTimeMet(transition.m_ExitTime, previous, current, passedBy))
        return false;
    for (const OffsetPtr<ConditionConstant>& condition : transition.m_ConditionConstantArray)
        if (condition.IsNull() || !EvaluateCondition(*condition, parameters, values))
            return false;
    return true;
}
} // namespace statemachine
} // namespace animus

namespace animus
{
namespace statemachine
{
bool IsEvaluationAborted(const StateMachineInput& input)
{
    // Having no sender at all does not count as aborted; callers that need one test for it
    // themselves.
    return input.m_BehaviourSender && !input.m_BehaviourSender->IsValid();
}

uint32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantArray.count; ++i)
    {
        const StateConstant* state = machine.m_StateConstantArray[i].Get();
        // A match on any of the three hashes counts, and the lowest index wins, even if a later
        // state would match by its full path.
        if (state && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return i;
    }
    return kNoDestination;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineMemory& memory)
{
    // A transition begun by a state request keeps index -1, so it has no record here.
    if (memory.m_TransitionIndex < 0)
        return nullptr;
    const BlobArray<OffsetPtr<TransitionConstant>>* list = &machine.m_AnyStateTransitionConstantArray;
    if (memory.m_TransitionSourceStateIndex != -1)
    {
        const uint32_t source = uint32_t(memory.m_TransitionSourceStateIndex);
        if (source >= machine.m_StateConstantArray.count || machine.m_StateConstantArray[source].IsNull())
            return nullptr;
        list = &machine.m_StateConstantArray[source].Get()->m_TransitionConstantArray;
    }
    if (uint32_t(memory.m_TransitionIndex) >= list->count)
        return nullptr;
    return (*list)[uint32_t(memory.m_TransitionIndex)].Get();
}

int32_t InterruptionOrder(int32_t source, int32_t sourceKind)
{
    if (sourceKind == 0)
        return 0;
    // For source 4 the next state's list is pass 1 and the current state's pass 2; for source 1 a
    // transition taken from the next state's list belongs to no pass and gives -1.
    switch (source)
    {
        case 1: return sourceKind == 1 ? 1 : -1;
        case 2: return sourceKind == 2 ? 1 : -1;
        case 3: return sourceKind == 1 ? 1 : (sourceKind == 2 ? 2 : -1);
        case 4: return sourceKind == 2 ? 1 : (sourceKind == 1 ? 2 : -1);
        default: return -1;
    }
}

bool EvaluateSelectorTransition(const SelectorTransitionConstant& transition, const ValueArrayConstant& parameters,
                                const ValueArray& values)
{
    for (const OffsetPtr<ConditionConstant>& condition : transition.m_ConditionConstantArray)
        if (condition.IsNull() || !EvaluateCondition(*condition.Get(), parameters, values))
            return false;
    return true;
}

void ConsumeTriggers(const BlobArray<OffsetPtr<ConditionConstant>>& conditions, const ValueArrayConstant& parameters,
                     StateMachineWorkspace& workspace)
{
    for (const OffsetPtr<ConditionConstant>& condition : conditions)
    {
        // Only mode 1 needs a trigger to be set; a mode 2 test passes on an unset one, which
        // leaves nothing to consume.
        if (condition.IsNull() || condition.Get()->m_ConditionMode != 1)
            continue;
        const int32_t found = FindValueIndex(&parameters, condition.Get()->m_EventID);
        if (found < 0)
            continue;
        const ValueConstant& parameter = parameters.m_ValueArray[uint32_t(found)];
        // A bool tested with mode 1 gets here too and must not be reset, hence the type test; the
        // count guards the mask's bounds.
        if (parameter.m_Type == kTriggerType && parameter.m_Index < workspace.m_TriggerResetCount)
            workspace.m_TriggerResetMask[parameter.m_Index] = 1;
    }
}

uint32_t ResolveDestinationState(const StateMachineConstant& machine, const StateMachineInput& input,
                                 StateMachineMemory& memory, StateMachineWorkspace& workspace, uint32_t destination)
{
    // Selectors whose transitions always hold and point at each other would
    // be followed for ever: after visiting each selector once the chain has
    // come back on itself.
    const uint32_t selectorCount = machine.m_SelectorStateConstantArray.count;
    // With 2 selectors there are 3 steps: two to pass both of them and one to return the plain
    // state at the end.
    for (uint32_t step = 0; step <= selectorCount; ++step)
    {
        if (IsEvaluationAborted(input) || destination == kNoDestination)
            return 0;
        if (destination < kSelectorStateBase)
            return destination < machine.m_StateConstantArray.count ? destination : 0;
        // Destination 30002 names selector 2.
        const uint32_t index = destination - kSelectorStateBase;
        if (index >= selectorCount || machine.m_SelectorStateConstantArray[index].IsNull())
            return 0;
        const SelectorStateConstant& selector = *machine.m_SelectorStateConstantArray[index].Get();
        // Added to the bits already there: a transition that set 1 and passes an entry and another
        // selector ends at 7.
        memory.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        BehaviourSender* sender = input.m_BehaviourSender;
        if (sender && sender->HasStateMachineBehaviours() && !sender->IsMultiThreaded())
        {
            sender->SendStateMachineMessage(selector.m_FullPathID, input.m_LayerIndex,
                                            selector.m_IsEntry ? kOnStateMachineEnter : kOnStateMachineExit);
            // The message may have removed the playable together with the memory and workspace, so
            // neither may be touched from here on.
            if (!sender->IsValid())
                return 0;
        }
        bool taken = false;
        // Without parameters or values no selector transition can be tested, and the destination
        // falls back to state 0.
        if (workspace.m_ValuesConstant && input.m_Values)
            for (const OffsetPtr<SelectorTransitionConstant>& transition : selector.m_TransitionConstantArray)
            {
                if (transition.IsNull() ||
                    !EvaluateSelectorTransition(*transition.Get(), *workspace.m_ValuesConstant, *input.m_Values))
                    continue;
                // Marked before the next selector is followed, and kept even if the chain ends in
                // state 0.
                ConsumeTriggers(transition.Get()->m_ConditionConstantArray, *workspace.m_ValuesConstant, workspace);
                destination = transition.Get()->m_Destination;
                taken = true;
                break;
            }
        if (!taken)
            return 0;
    }
    return 0;
}
} // namespace statemachine
} // namespace animus
