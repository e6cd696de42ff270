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
    if (exitTime > 1.0f)
    {
        if (previous < exitTime && exitTime <= current)
        {
            passedBy = current - exitTime;
            return true;
        }
        return false;
    }
    const float p = std::trunc(previous);
    if (previous - p < exitTime && exitTime <= current - p)
    {
        passedBy = current - (p + exitTime);
        return true;
    }
    const float t = std::trunc(current);
    if (t != p && previous - t < exitTime && exitTime <= current - t)
    {
        passedBy = current - (t + exitTime);
        return true;
    }
    return false;
}

bool EvaluateTransition(const TransitionConstant& transition, const ValueArrayConstant& parameters,
                        const ValueArray& values, float previous, float current, float& passedBy)
{
    passedBy = 0.0f;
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
