// The state machine's tests against the rules worked out by hand: every
// condition mode over every parameter type, and exit times met within a
// cycle, in the next one and once past 1.
#include "Runtime/Animation/Animus/StateMachine.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace animus;

TEST(StateMachineConditions, EachModeHoldsOnlyForItsTypesAndValues)
{
    memory::AnimusAllocator allocator(kMemAnimation);
    // Parameters 11 float 2.0, 12 int 2, 13 bool true, 14 trigger true.
    ValueArrayConstant* parameters = CreateValueArrayConstant(kFloatType, 4, allocator);
    const uint32_t types[] = {kFloatType, kInt32Type, kBoolType, kTriggerType};
    const uint32_t slots[] = {0, 0, 0, 1};
    for (uint32_t i = 0; i < 4; ++i)
    {
        parameters->m_ValueArray[i].m_ID = 11 + i;
        parameters->m_ValueArray[i].m_Type = types[i];
        parameters->m_ValueArray[i].m_Index = slots[i];
    }
    ValueArray* values = CreateValueArray(parameters, allocator);
    ASSERT_EQ(values->m_BoolValues.count, 2u);
    values->m_FloatValues[0] = 2.0f;
    values->m_IntValues[0] = 2;
    values->m_BoolValues[0] = true;
    values->m_BoolValues[1] = true;

    // Holds, for modes 0 to 8, over the float, int, bool and trigger at
    // threshold 2 (then 1.5 for the greater and less tests).
    struct Row
    {
        uint32_t mode;
        float threshold;
        bool holds[4];
    };
    const Row rows[] = {
        {0, 2.0f, {false, false, false, false}}, {1, 2.0f, {false, false, true, true}},
        {2, 2.0f, {false, false, false, false}}, {3, 1.5f, {true, true, false, false}},
        {3, 2.0f, {false, false, false, false}}, {4, 2.5f, {true, true, false, false}},
        {5, 2.0f, {false, false, false, false}}, {6, 2.0f, {false, true, false, false}},
        {7, 2.0f, {false, false, false, false}}, {7, 3.0f, {false, true, false, false}},
        {8, 2.0f, {false, false, false, false}},
    };
    for (const Row& row : rows)
        for (uint32_t p = 0; p < 4; ++p)
        {
            ConditionConstant condition;
            condition.m_ConditionMode = row.mode;
            condition.m_EventID = 11 + p;
            condition.m_EventThreshold = row.threshold;
            EXPECT_EQ(statemachine::EvaluateCondition(condition, *parameters, *values), row.holds[p])
                << "mode " << row.mode << " type " << types[p] << " threshold " << row.threshold;
        }
    // False bools hold for mode 2; an unknown parameter never holds.
    values->m_BoolValues[1] = false;
    ConditionConstant ifNot;
    ifNot.m_ConditionMode = 2;
    ifNot.m_EventID = 14;
    EXPECT_TRUE(statemachine::EvaluateCondition(ifNot, *parameters, *values));
    ifNot.m_EventID = 99;
    EXPECT_FALSE(statemachine::EvaluateCondition(ifNot, *parameters, *values));

    // A transition stops at its first failing condition; without exit time
    // or conditions it never passes.
    TransitionConstant transition;
    float passed = -1.0f;
    EXPECT_FALSE(statemachine::EvaluateTransition(transition, *parameters, *values, 0.0f, 1.0f, passed));
    ConditionConstant holds;
    holds.m_ConditionMode = 1;
    holds.m_EventID = 13;
    OffsetPtr<ConditionConstant> conditions[1];
    conditions[0] = &holds;
    transition.m_ConditionConstantArray.count = 1;
    transition.m_ConditionConstantArray.data = conditions;
    EXPECT_TRUE(statemachine::EvaluateTransition(transition, *parameters, *values, 0.0f, 0.1f, passed));
    holds.m_ConditionMode = 5;
    EXPECT_FALSE(statemachine::EvaluateTransition(transition, *parameters, *values, 0.0f, 0.1f, passed));

    DestroyValueArray(values, allocator);
    DestroyValueArrayConstant(parameters, allocator);
}

TEST(StateMachineExitTimes, AreMetOnceACycleAndPastOneOnlyOnce)
{
    struct Case
    {
        float exit, previous, current;
        bool met;
        float passedBy;
    };
    const Case cases[] = {
        {0.75f, 0.5f, 0.8f, true, 0.05f},  {0.75f, 1.7f, 1.8f, true, 0.05f},  {0.75f, 2.7f, 2.8f, true, 0.05f},
        {0.75f, 1.8f, 1.9f, false, 0.0f},  {0.75f, 0.9f, 1.8f, true, 0.05f},  {0.75f, 0.75f, 0.9f, false, 0.0f},
        {1.5f, 1.4f, 1.6f, true, 0.1f},    {1.5f, 2.4f, 2.6f, false, 0.0f},   {1.5f, 1.5f, 1.7f, false, 0.0f},
        {1.0f, 0.9f, 1.0f, true, 0.0f},
        // Exit time 0.9 across a loop, short of it, and in the second loop;
        // 2.5 once only.
        {0.9f, 0.5f, 1.2f, true, 0.3f},    {0.9f, 0.95f, 1.05f, false, 0.0f}, {0.9f, 1.85f, 1.95f, true, 0.05f},
        {2.5f, 2.4f, 2.6f, true, 0.1f},    {2.5f, 2.6f, 3.6f, false, 0.0f},   {2.5f, 0.4f, 0.6f, false, 0.0f},
        {0.9f, NAN, NAN, false, 0.0f},     {0.9f, 0.5f, NAN, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float passedBy = -1.0f;
        EXPECT_EQ(statemachine::IsExitTimeMet(c.exit, c.previous, c.current, passedBy), c.met)
            << c.exit << " from " << c.previous << " to " << c.current;
        EXPECT_NEAR(passedBy, c.passedBy, 1e-5f);
    }
}
} // namespace
