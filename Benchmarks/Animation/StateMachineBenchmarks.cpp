// One frame of 1,000 one-layer controllers, each its own state machine
// memory, output, workspace and parameters over a shared two-state machine
// (each state one clip; each goes to the other at exit time 0.75 while a
// float parameter is above 0.5): EvaluateStateMachine for every controller
// beside a loop touching the same memory and constants: the state's time
// advanced, its transition's exit time and condition tested (the parameter
// found by the same linear search) and the states swapped when it passes.
// The machines have no graph attached: the mixer and clip updates are not
// measured here.
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/StateMachine.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace animus;
using namespace animus::statemachine;

constexpr uint32_t kControllers = 1000;

struct AlwaysValidSender final : BehaviourSender
{
    bool IsValid() const override { return true; }
    bool HasStateMachineBehaviours() const override { return false; }
    bool IsMultiThreaded() const override { return true; }
    bool SendStateMachineMessage(uint32_t, int32_t, uint32_t) override { return false; }
};

struct ControllerFleet
{
    memory::AnimusAllocator allocator{kMemAnimation};
    BlendTreeNodeConstant leaves[2];
    OffsetPtr<BlendTreeNodeConstant> leafArray[2][1];
    BlendTreeConstant trees[2];
    OffsetPtr<BlendTreeConstant> treeArray[2][1];
    int32_t treeIndex = 0;
    ConditionConstant condition;
    OffsetPtr<ConditionConstant> conditionArray[1];
    TransitionConstant transitions[2];
    OffsetPtr<TransitionConstant> transitionArray[2][1];
    StateConstant states[2];
    OffsetPtr<StateConstant> stateArray[2];
    StateMachineConstant machine;
    ValueArrayConstant* parameters = nullptr;
    AlwaysValidSender sender;
    float motionSetWeight = 1.0f;
    std::vector<ValueArray*> values;
    std::vector<StateMachineMemory*> memories;
    std::vector<StateMachineOutput*> outputs;
    std::vector<StateMachineWorkspace*> workspaces;
    std::vector<GotoStateInfo> requests;
    std::vector<uint8_t> triggers;

    ControllerFleet()
    {
        for (uint32_t s = 0; s < 2; ++s)
        {
            leaves[s].m_ClipID = s;
            leaves[s].m_Duration = 1.0f;
            leafArray[s][0] = &leaves[s];
            trees[s].m_NodeArray.count = 1;
            trees[s].m_NodeArray.data = leafArray[s];
            treeArray[s][0] = &trees[s];
            states[s].m_BlendTreeConstantArray.count = 1;
            states[s].m_BlendTreeConstantArray.data = treeArray[s];
            states[s].m_BlendTreeConstantIndexArray.count = 1;
            states[s].m_BlendTreeConstantIndexArray.data = &treeIndex;
            transitions[s].m_DestinationState = 1 - s;
            transitions[s].m_HasExitTime = true;
            transitions[s].m_ExitTime = 0.75f;
            transitions[s].m_TransitionDuration = 0.0f;
            transitions[s].m_ConditionConstantArray.count = 1;
            transitions[s].m_ConditionConstantArray.data = conditionArray;
            transitionArray[s][0] = &transitions[s];
            states[s].m_TransitionConstantArray.count = 1;
            states[s].m_TransitionConstantArray.data = transitionArray[s];
            stateArray[s] = &states[s];
        }
        condition.m_ConditionMode = 3;
        condition.m_EventID = 8;
        condition.m_EventThreshold = 0.5f;
        conditionArray[0] = &condition;
        machine.m_StateConstantArray.count = 2;
        machine.m_StateConstantArray.data = stateArray;
        machine.m_MotionSetCount = 1;
        // Parameter 8 last of four floats.
        parameters = CreateValueArrayConstant(kFloatType, 4, allocator);
        for (uint32_t i = 0; i < 4; ++i)
            parameters->m_ValueArray[i].m_ID = 5 + i;
        requests.resize(kControllers);
        triggers.resize(kControllers);
        for (uint32_t c = 0; c < kControllers; ++c)
        {
            values.push_back(CreateValueArray(parameters, allocator));
            values.back()->m_FloatValues[3] = (c % 3) ? 1.0f : 0.0f;
            memories.push_back(CreateStateMachineMemory(machine, allocator));
            memories.back()->m_CurrentStateDuration = 1.0f;
            memories.back()->m_CurrentStatePreviousTime = float(c % 10) * 0.1f;
            outputs.push_back(CreateStateMachineOutput(allocator));
            workspaces.push_back(CreateStateMachineWorkspace(machine, 1, allocator));
            workspaces.back()->m_ValuesConstant = parameters;
            workspaces.back()->m_TriggerResetMask = &triggers[c];
            workspaces.back()->m_TriggerResetCount = 1;
        }
    }
    ~ControllerFleet()
    {
        for (uint32_t c = 0; c < kControllers; ++c)
        {
            DestroyStateMachineWorkspace(workspaces[c], allocator);
            DestroyStateMachineOutput(outputs[c], allocator);
            DestroyStateMachineMemory(memories[c], allocator);
            DestroyValueArray(values[c], allocator);
        }
        DestroyValueArrayConstant(parameters, allocator);
    }
};

[[gnu::noinline]] void TouchSameMemory(ControllerFleet& f, float dt)
{
    for (uint32_t c = 0; c < kControllers; ++c)
    {
        StateMachineMemory& memory = *f.memories[c];
        const StateConstant& state = *f.machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get();
        const BlendTreeNodeConstant& leaf = *state.m_BlendTreeConstantArray[0].Get()->m_NodeArray[0].Get();
        const float duration = leaf.m_Duration == 0.0f ? 1.0f : leaf.m_Duration;
        const float previous = memory.m_CurrentStatePreviousTime;
        const float now = previous + dt / duration;
        memory.m_CurrentStatePreviousTime = now;
        memory.m_CurrentStateDuration = duration;
        const TransitionConstant& transition = *state.m_TransitionConstantArray[0].Get();
        const float p = std::trunc(previous);
        bool passes = previous - p < transition.m_ExitTime && transition.m_ExitTime <= now - p;
        if (passes)
        {
            const ConditionConstant& test = *transition.m_ConditionConstantArray[0].Get();
            const int32_t found = FindValueIndex(f.workspaces[c]->m_ValuesConstant, test.m_EventID);
            passes = found >= 0 && f.values[c]->m_FloatValues[f.parameters->m_ValueArray[uint32_t(found)].m_Index] >
                                       test.m_EventThreshold;
        }
        if (passes)
        {
            memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
            memory.m_CurrentStateIndex = transition.m_DestinationState;
            memory.m_CurrentStatePreviousTime = now - std::trunc(now);
        }
        f.outputs[c]->m_CurrentStateMessage = 28;
    }
}

void BM_EvaluateStateMachineBesideTouchingLoop(benchmark::State& state)
{
    ControllerFleet f;
    const float dt = 1.0f / 30.0f;
    BenchmarkRatio::Run(
        state, kControllers,
        [&] {
            for (uint32_t c = 0; c < kControllers; ++c)
            {
                StateMachineInput input;
                input.m_DeltaTime = dt;
                input.m_Values = f.values[c];
                input.m_MotionSetWeights = &f.motionSetWeight;
                input.m_GotoStateInfo = &f.requests[c];
                input.m_BehaviourSender = &f.sender;
                EvaluateStateMachine(f.machine, input, *f.outputs[c], *f.memories[c], *f.workspaces[c]);
            }
            benchmark::DoNotOptimize(f.memories.data());
        },
        [&] {
            TouchSameMemory(f, dt);
            benchmark::DoNotOptimize(f.memories.data());
        });
}
BENCHMARK(BM_EvaluateStateMachineBesideTouchingLoop);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
