// One frame of 1,000 one-layer controllers, each its own state machine
// memory, output, workspace and parameters over a shared two-state machine
// (each state a one-dimensional tree of three clips over a float parameter;
// each goes to the other at exit time 0.75 while a float parameter is above
// 0.5): EvaluateStateMachine for every controller beside a loop touching
// the same memory and constants: the tree's thresholds and leaves read, the
// state's time advanced by its leaves' durations, its transition's exit
// time and condition tested (the parameter found by the same linear search)
// and the states swapped when it passes. The machines have no graph
// attached: the mixer and clip updates are not measured here.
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

// All constants live inside this object and point at one another by address: machine to states,
// states to trees and transitions, trees to nodes. It must be built in place and never copied or
// moved. Each controller adds only its own values, memory, output and workspace; the constants are
// shared.
struct ControllerFleet
{
    memory::AnimusAllocator allocator{kMemAnimation};
    // Per state: the root, then its three leaves.
    BlendTreeNodeConstant nodes[2][4];
    OffsetPtr<BlendTreeNodeConstant> nodeArray[2][4];
    // Indices into a tree's own node array, where 0 is the root. Both trees can share the list
    // because their nodes are laid out alike.
    uint32_t children[3] = {1, 2, 3};
    // These must stay in ascending order: TouchSameMemory picks a pair of neighbours and divides
    // by their difference, so equal neighbours would divide by zero.
    float thresholds[3] = {-1.0f, 0.0f, 1.0f};
    Blend1dDataConstant blend;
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
            // This is a parameter's ID, not its position; it is looked up among the IDs 5 to 8
            // given out below.
            nodes[s][0].m_BlendEventID = 7;
            nodes[s][0].m_ChildIndices.count = 3;
            nodes[s][0].m_ChildIndices.data = children;
            nodes[s][0].m_Blend1dData = &blend;
            nodeArray[s][0] = &nodes[s][0];
            for (uint32_t l = 1; l < 4; ++l)
            {
                nodes[s][l].m_ClipID = l - 1;
                // All leaves last one second, so the weighted duration comes to 1 wherever the
                // blend value falls.
                nodes[s][l].m_Duration = 1.0f;
                nodeArray[s][l] = &nodes[s][l];
            }
            trees[s].m_NodeArray.count = 4;
            trees[s].m_NodeArray.data = nodeArray[s];
            treeArray[s][0] = &trees[s];
            states[s].m_BlendTreeConstantArray.count = 1;
            states[s].m_BlendTreeConstantArray.data = treeArray[s];
            states[s].m_BlendTreeConstantIndexArray.count = 1;
            states[s].m_BlendTreeConstantIndexArray.data = &treeIndex;
            // Each state leads to the other: state 0 to 1 and state 1 to 0.
            transitions[s].m_DestinationState = 1 - s;
            transitions[s].m_HasExitTime = true;
            transitions[s].m_ExitTime = 0.75f;
            // With no duration the change of state is immediate, which lets the baseline stand in
            // for it with a swap of indices.
            transitions[s].m_TransitionDuration = 0.0f;
            transitions[s].m_ConditionConstantArray.count = 1;
            transitions[s].m_ConditionConstantArray.data = conditionArray;
            transitionArray[s][0] = &transitions[s];
            states[s].m_TransitionConstantArray.count = 1;
            states[s].m_TransitionConstantArray.data = transitionArray[s];
            stateArray[s] = &states[s];
        }
        blend.m_ChildThresholdArray.count = 3;
        blend.m_ChildThresholdArray.data = thresholds;
        // TouchSameMemory does not read the mode; it compares with a plain greater-than. A
        // different mode here would leave the loop testing something else than the machine.
        condition.m_ConditionMode = 3;
        condition.m_EventID = 8;
        condition.m_EventThreshold = 0.5f;
        conditionArray[0] = &condition;
        machine.m_StateConstantArray.count = 2;
        machine.m_StateConstantArray.data = stateArray;
        machine.m_MotionSetCount = 1;
        // Parameter 7 the tree's blend, 8 the condition's: the last two of
        // four floats.
        parameters = CreateValueArrayConstant(kFloatType, 4, allocator);
        // The entries get IDs 5, 6, 7 and 8. A linear search for 7 therefore stops at the third
        // entry and one for 8 at the fourth, so both have to step over others.
        for (uint32_t i = 0; i < 4; ++i)
            parameters->m_ValueArray[i].m_ID = 5 + i;
        requests.resize(kControllers);
        // Sized before the loop below, because each workspace keeps the address of its own byte.
        // Growing the vector afterwards would leave those pointers dangling.
        triggers.resize(kControllers);
        for (uint32_t c = 0; c < kControllers; ++c)
        {
            values.push_back(CreateValueArray(parameters, allocator));
            // The blend values cycle through -1, -0.5, 0, 0.5 and 1, which covers each threshold
            // and the middle of each pair.
            values.back()->m_FloatValues[2] = float(c % 5) * 0.5f - 1.0f;
            // Two controllers in three hold 1.0 and meet the condition. Those whose number is a
            // multiple of 3 hold 0.0 and stay in their state.
            values.back()->m_FloatValues[3] = (c % 3) ? 1.0f : 0.0f;
            memories.push_back(CreateStateMachineMemory(machine, allocator));
            memories.back()->m_CurrentStateDuration = 1.0f;
            // Start times are spread from 0 to 0.9 of a loop, so the controllers reach the exit
            // time in different frames and not all at once.
            memories.back()->m_CurrentStatePreviousTime = float(c % 10) * 0.1f;
            outputs.push_back(CreateStateMachineOutput(allocator));
            workspaces.push_back(CreateStateMachineWorkspace(machine, 4, allocator));
            workspaces.back()->m_ValuesConstant = parameters;
            workspaces.back()->m_TriggerResetMask = &triggers[c];
            workspaces.back()->m_TriggerResetCount = 1;
        }
    }
    // The parameter layout goes last, since the values were created from it and the workspaces
    // point at it.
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

// It advances the fleet's real memories, not copies, so state changes made here are what the
// engine side meets next, and the other way round.
[[gnu::noinline]] void TouchSameMemory(ControllerFleet& f, float dt)
{
    for (uint32_t c = 0; c < kControllers; ++c)
    {
        StateMachineMemory& memory = *f.memories[c];
        const StateConstant& state = *f.machine.m_StateConstantArray[memory.m_CurrentStateIndex].Get();
        // The tree's blend value against its thresholds, its leaves' lengths
        // weighted by the pair the value falls between.
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0].Get();
        const BlendTreeNodeConstant& root = *tree.m_NodeArray[0].Get();
        const int32_t blendEntry = FindValueIndex(f.workspaces[c]->m_ValuesConstant, root.m_BlendEventID);
        // An ID that is not found gives a negative entry, and the blend value then counts as 0.
        // The entry is not itself the place of the value: m_Index says where in the float array it
        // lies.
        const float x = blendEntry >= 0 ? f.values[c]->m_FloatValues[f.parameters->m_ValueArray[uint32_t(blendEntry)].m_Index]
                                        : 0.0f;
        const float* t = root.m_Blend1dData.Get()->m_ChildThresholdArray.begin();
        // Chooses the pair of thresholds around x by its upper end: up to and including 0 the pair
        // is (-1, 0), above it (0, 1). For x = 0.5, upper is 2 and share is (0.5 - 0) / (1 - 0) =
        // 0.5.
        const uint32_t upper = x > t[1] ? 2 : 1;
        const float share = (x - t[upper - 1]) / (t[upper] - t[upper - 1]);
        // Leaves sit one place after their thresholds because node 0 is the root, so node upper
        // belongs to threshold upper - 1.
        const float lower = tree.m_NodeArray[upper].Get()->m_Duration;
        const float higher = tree.m_NodeArray[upper + 1].Get()->m_Duration;
        float duration = lower * (1.0f - share) + higher * share;
        // The duration is a divisor below, so a zero length is replaced by one second.
        if (duration == 0.0f)
            duration = 1.0f;
        const float previous = memory.m_CurrentStatePreviousTime;
        // Time is counted in loops of the state, not seconds: at 30 frames a second and a duration
        // of 1, a frame adds about 0.033.
        const float now = previous + dt / duration;
        memory.m_CurrentStatePreviousTime = now;
        memory.m_CurrentStateDuration = duration;
        const TransitionConstant& transition = *state.m_TransitionConstantArray[0].Get();
        // The whole loops of the previous time are taken off both ends, so the exit time is tested
        // anew in each loop. From 2.74 to 2.773, p is 2 and 0.74 < 0.75 <= 0.773 passes. The
        // strict lower side keeps a frame that starts exactly on 0.75 from passing a second time.
        const float p = std::trunc(previous);
        bool passes = previous - p < transition.m_ExitTime && transition.m_ExitTime <= now - p;
        if (passes)
        {
            // The parameter search runs only in frames that cross the exit time, so most of its
            // cost falls on few controllers at once.
            const ConditionConstant& test = *transition.m_ConditionConstantArray[0].Get();
            const int32_t found = FindValueIndex(f.workspaces[c]->m_ValuesConstant, test.m_EventID);
            passes = found >= 0 && f.values[c]->m_FloatValues[f.parameters->m_ValueArray[uint32_t(found)].m_Index] >
                                       test.m_EventThreshold;
        }
        if (passes)
        {
            memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
            memory.m_CurrentStateIndex = transition.m_DestinationState;
            // Only the whole loops are dropped: 2.773 becomes 0.773. The new state thus starts
            // just past its exit time and has to run almost a full loop before it can leave again.
            memory.m_CurrentStatePreviousTime = now - std::trunc(now);
        }
        // A constant written just so that the output's memory is touched as well.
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
                // The input is filled anew for each controller inside the timed part, so its setup
                // counts towards the engine's time.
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
