// A controller's run-time records sized from a small constant, and the way a
// state machine follows its selectors to a state: the entry and exit bits,
// the messages sent, triggers consumed, and the chains that give state 0
// (no match, no destination, a sender gone, selectors pointing at each
// other).
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"
#include "Runtime/Animation/Animus/StateMachine.h"
#include "Runtime/Animation/Animus/ValueArrayConstant.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace animus;
using namespace animus::statemachine;

// Two layers over one machine of two states (the default state 1; state 0
// plays a tree of three nodes) and two selectors; parameters: float 1,
// triggers 2, 3, 4 and bools 5, 6.
struct ControllerFixture : ::testing::Test
{
    // TearDown gives back through this allocator what SetUp took from it. Only parameters and
    // defaults are allocated; the layers, states, trees and selectors are plain members.
    memory::AnimusAllocator allocator{kMemAnimation};
    LayerConstant layers[2];
    OffsetPtr<LayerConstant> layerArray[2];
    StateConstant states[2];
    OffsetPtr<StateConstant> stateArray[2];
    BlendTreeNodeConstant nodes[3];
    OffsetPtr<BlendTreeNodeConstant> nodeArray[3];
    BlendTreeConstant tree;
    OffsetPtr<BlendTreeConstant> treeArray[1];
    // Read per motion set: set 0 plays tree 0, and set 1 holds -1, for which GetBlendTree gives
    // null. State 1 keeps empty arrays and so has no tree for either set.
    int32_t treeIndex[2] = {0, -1};
    SelectorStateConstant selectors[2];
    OffsetPtr<SelectorStateConstant> selectorArray[2];
    SelectorTransitionConstant selectorTransitions[2];
    OffsetPtr<SelectorTransitionConstant> selectorTransitionArray[2][1];
    ConditionConstant conditions[2];
    OffsetPtr<ConditionConstant> conditionArray[2][1];
    StateMachineConstant machine;
    OffsetPtr<StateMachineConstant> machineArray[1];
    ControllerConstant constant;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* defaults = nullptr;

    // Links the constant from the inside out. Offset pointers hold distances from their own
    // address, so they are set here, with the fixture already in its final place, and the members
    // must not be moved afterwards.
    void SetUp() override
    {
        layers[0].m_DefaultWeight = 0.0f;
        // Differs from layer 0's weight, so a memory that gives both layers the same weight is
        // noticed.
        layers[1].m_DefaultWeight = 0.6f;
        for (uint32_t l = 0; l < 2; ++l)
            layerArray[l] = &layers[l];
        constant.m_LayerArray.count = 2;
        constant.m_LayerArray.data = layerArray;

        for (uint32_t n = 0; n < 3; ++n)
            nodeArray[n] = &nodes[n];
        tree.m_NodeArray.count = 3;
        tree.m_NodeArray.data = nodeArray;
        treeArray[0] = &tree;
        states[0].m_BlendTreeConstantArray.count = 1;
        states[0].m_BlendTreeConstantArray.data = treeArray;
        states[0].m_BlendTreeConstantIndexArray.count = 2;
        states[0].m_BlendTreeConstantIndexArray.data = treeIndex;
        for (uint32_t s = 0; s < 2; ++s)
        {
            // Three separate ranges, so that a lookup by 201 or 300 shows which of the three
            // hashes matched.
            states[s].m_FullPathID = 100 + s;
            states[s].m_PathID = 200 + s;
            states[s].m_NameID = 300 + s;
            stateArray[s] = &states[s];
        }
        machine.m_StateConstantArray.count = 2;
        machine.m_StateConstantArray.data = stateArray;
        // Not 0, so that a memory which merely zeroes its current state index fails the test.
        machine.m_DefaultState = 1;
        machine.m_MotionSetCount = 2;

        // Selector 0 (entry, 700) goes to selector 1 when trigger 2 is set;
        // selector 1 (exit, 701) goes to state 1 unconditionally.
        for (uint32_t i = 0; i < 2; ++i)
        {
            selectorArray[i] = &selectors[i];
            selectors[i].m_FullPathID = 700 + i;
            selectorTransitionArray[i][0] = &selectorTransitions[i];
            selectors[i].m_TransitionConstantArray.count = 1;
            selectors[i].m_TransitionConstantArray.data = selectorTransitionArray[i];
            conditionArray[i][0] = &conditions[i];
        }
        // Selector 1 keeps the default and so acts as the exit selector: passing it sets bit 4 and
        // sends message 64, where selector 0 sets bit 2 and sends 32.
        selectors[0].m_IsEntry = true;
        // Destinations from kSelectorStateBase upwards mean selectors, the rest being the index;
        // smaller numbers are state indices.
        selectorTransitions[0].m_Destination = kSelectorStateBase + 1;
        conditions[0].m_ConditionMode = 1;
        // A parameter id, not a slot. Id 2 is the second parameter, and it gets bool slot 0 below,
        // which is why the cases switch m_BoolValues[0].
        conditions[0].m_EventID = 2;
        selectorTransitions[0].m_ConditionConstantArray.count = 1;
        selectorTransitions[0].m_ConditionConstantArray.data = conditionArray[0];
        // Its condition array is left empty, so the transition holds whatever the parameters are;
        // conditionArray[1] is filled but not attached.
        selectorTransitions[1].m_Destination = 1;
        machine.m_SelectorStateConstantArray.count = 2;
        machine.m_SelectorStateConstantArray.data = selectorArray;
        machineArray[0] = &machine;
        constant.m_StateMachineArray.count = 1;
        constant.m_StateMachineArray.data = machineArray;

        const uint32_t types[] = {kFloatType, kTriggerType, kTriggerType, kTriggerType, kBoolType, kBoolType};
        parameters = CreateValueArrayConstant(kFloatType, 6, allocator);
        // Triggers and bools share one run of slots: ids 2, 3 and 4 take slots 0, 1 and 2, and ids
        // 5 and 6 take slots 3 and 4. The float has slot 0 of its own array.
        uint32_t boolSlot = 0;
        for (uint32_t i = 0; i < 6; ++i)
        {
            parameters->m_ValueArray[i].m_ID = i + 1;
            parameters->m_ValueArray[i].m_Type = types[i];
            parameters->m_ValueArray[i].m_Index = types[i] == kFloatType ? 0 : boolSlot++;
        }
        // Comes after the loop, since the types set there decide how many floats and bools the
        // value array holds.
        defaults = CreateValueArray(parameters, allocator);
        defaults->m_FloatValues[0] = 2.5f;
        // Slot 4 is the last one, parameter 6. With the 2.5 above it gives defaults that a zeroed
        // value array could not match.
        defaults->m_BoolValues[4] = true;
        constant.m_Values = parameters;
        constant.m_DefaultValues = defaults;
    }
    void TearDown() override
    {
        DestroyValueArray(defaults, allocator);
        DestroyValueArrayConstant(parameters, allocator);
    }
};

// Makes input, memory and workspace from the one constant and reads mostly the last entry of each
// array, so that an array that is too short or left unset shows up.
TEST_F(ControllerFixture, RecordsAreSizedFromTheConstant)
{
    ControllerInput* input = CreateControllerInput(constant, allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_FLOAT_EQ(input->m_Speed, 1.0f);
    ASSERT_EQ(input->m_LayerCount, 2u);
    EXPECT_EQ(input->m_GotoStateInfo[1].m_StateID, 0u);

    ControllerMemory* memory = CreateControllerMemory(constant, allocator);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_FLOAT_EQ(memory->m_LayerWeights.Get()[0], 0.0f);
    EXPECT_FLOAT_EQ(memory->m_LayerWeights.Get()[1], 0.6f);
    EXPECT_FLOAT_EQ(memory->m_Values.Get()->m_FloatValues[0], 2.5f);
    EXPECT_TRUE(memory->m_Values.Get()->m_BoolValues[4]);
    EXPECT_EQ(memory->m_FirstEval, 0);
    ASSERT_EQ(memory->m_StateMachineCount, 1u);
    // Two steps through offset pointers: the first reaches the array of links, the second the
    // machine's own record. Taking a reference matters, as a copied record would carry links
    // relative to the wrong address.
    const StateMachineMemory& machineMemory = *memory->m_StateMachineMemory.Get()[0].Get();
    EXPECT_EQ(machineMemory.m_CurrentStateIndex, 1u);
    EXPECT_EQ(machineMemory.m_TransitionIndex, -1);
    EXPECT_EQ(machineMemory.m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(machineMemory.m_TransitionType, 1u);
    ASSERT_EQ(machineMemory.m_MotionSetCount, 2u);
    EXPECT_FLOAT_EQ(machineMemory.m_MotionSetAutoWeightArray.Get()[1], 0.0f);

    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(workspace->m_StateMachineCount, 1u);
    // Three triggers and two bools.
    EXPECT_EQ(workspace->m_TriggerResetCount, 5u);
    // The scratch follows the machine's two motion sets, not the number of trees.
    EXPECT_EQ(workspace->m_MotionSetScratchCount, 2u);
    const StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspace[0];
    // The 3 is the node count of state 0's tree, the largest in the machine; state 1 adds nothing.
    EXPECT_EQ(machineWorkspace.m_MaxLeafCount, 3u);
    ASSERT_EQ(machineWorkspace.m_MotionSetCount, 2u);
    // Motion set 1 has no tree in either state, yet its output has 3 entries: the sizes come from
    // the machine's largest tree and are the same for each set.
    EXPECT_EQ(machineWorkspace.m_BlendTreeOutputArray[1]->m_MaxBlendCount, 3u);
    EXPECT_EQ(machineWorkspace.m_BlendTreeWorkspaceArray[0]->m_NodeCount, 3u);
    EXPECT_EQ(workspace->m_StateMachineOutput[0]->m_CurrentStateMessage, uint32_t(kNoStateMachineMessage));

    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
    DestroyControllerInput(input, allocator);

    // Floats only: no trigger mask.
    for (uint32_t i = 1; i < 6; ++i)
        parameters->m_ValueArray[i].m_Type = kFloatType;
    // The memory built with the old types is already destroyed, so only the workspace sees the
    // changed parameters. With no bool or trigger slot the mask is null, and a walk over it has to
    // go by the count of 0.
    workspace = CreateControllerWorkspace(constant, allocator);
    EXPECT_EQ(workspace->m_TriggerResetMask, nullptr);
    EXPECT_EQ(workspace->m_TriggerResetCount, 0u);
    DestroyControllerWorkspace(workspace, allocator);
}

// Stands in for the behaviours of a layer: it keeps each message as a pair of full path id and
// message bit, in sending order.
struct RecordingSender final : BehaviourSender
{
    std::vector<std::pair<uint32_t, uint32_t>> sent;
    bool valid = true;
    bool invalidAfterSend = false;
    bool IsValid() const override { return valid; }
    bool HasStateMachineBehaviours() const override { return true; }
    bool IsMultiThreaded() const override { return false; }
    bool SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message) override
    {
        // The layer index set in the input must come through unchanged.
        EXPECT_EQ(layerIndex, 1);
        sent.emplace_back(fullPathID, message);
        // Turns invalid only after the message is noted, as when a behaviour destroys its own
        // player while handling it. The message that caused it therefore still appears in the
        // list.
        if (invalidAfterSend)
            valid = false;
        return true;
    }
};

// Runs one destination after another through ResolveDestinationState and compares the state
// returned with the three traces the walk leaves: the type bits, the messages and the trigger
// mask.
TEST_F(ControllerFixture, SelectorsLeadToAStateOrToStateZero)
{
    ControllerMemory* memory = CreateControllerMemory(constant, allocator);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    StateMachineMemory& machineMemory = *memory->m_StateMachineMemory.Get()[0].Get();
    StateMachineWorkspace& machineWorkspace = *workspace->m_StateMachineWorkspace[0];
    // A selector condition names a parameter by id, so the walk needs the value constant to find
    // its slot. The mask is the controller workspace's own, which lets the checks below read the
    // marks there.
    machineWorkspace.m_ValuesConstant = parameters;
    machineWorkspace.m_TriggerResetMask = workspace->m_TriggerResetMask;
    machineWorkspace.m_TriggerResetCount = workspace->m_TriggerResetCount;
    // A reference into the memory, not a copy: changing a bool here changes what the input hands
    // to the conditions.
    ValueArray& values = *memory->m_Values.Get();
    RecordingSender sender;
    StateMachineInput input;
    input.m_Values = &values;
    input.m_BehaviourSender = &sender;
    input.m_LayerIndex = 1;

    struct Case
    {
        const char* name;
        bool trigger;
        bool loop;
        bool invalidAfterSend;
        uint32_t destination;
        uint32_t state;
        // Built up from 1: 3 is 1 | 2 after the entry selector, and 7 is 1 | 2 | 4 after the exit
        // selector as well.
        uint32_t type;
        std::vector<std::pair<uint32_t, uint32_t>> sent;
    };
    // In "entry then exit" the type goes from 1 to 3 at 700 and to 7 at 701, which leads to state
    // 1. When the sender goes invalid at 700 the walk ends there with state 0. In the loop it
    // sends 700, 701, 700 and then gives up, one visit more than there are selectors.
    const Case cases[] = {
        {"a state", false, false, false, 1, 1, 1, {}},
        {"no destination", false, false, false, kNoDestination, 0, 1, {}},
        {"out of range", false, false, false, 7, 0, 1, {}},
        {"entry without match", false, false, false, kSelectorStateBase, 0, 3, {{700, 32}}},
        {"entry then exit", true, false, false, kSelectorStateBase, 1, 7, {{700, 32}, {701, 64}}},
        {"sender gone", true, false, true, kSelectorStateBase, 0, 3, {{700, 32}}},
        // Ran for ever before: selectors always holding, pointing at each other.
        {"selector loop", true, true, false, kSelectorStateBase, 0, 7, {{700, 32}, {701, 64}, {700, 32}}},
    };
    for (const Case& c : cases)
    {
        // Bits gathered by an earlier case must not count in this one; a leftover 7 would hide a
        // selector that was never passed.
        machineMemory.m_TransitionType = 1;
        values.m_BoolValues[0] = c.trigger;
        // Marks last until someone clears them, so the one left by the previous case is removed
        // here.
        workspace->m_TriggerResetMask[0] = 0;
        // Pointing back at selector 0 closes the circle. The trigger is only marked during the
        // walk and keeps its value, so the entry condition holds again on the second visit.
        selectorTransitions[1].m_Destination = c.loop ? kSelectorStateBase : 1;
        sender.sent.clear();
        sender.valid = true;
        sender.invalidAfterSend = c.invalidAfterSend;
        EXPECT_EQ(ResolveDestinationState(machine, input, machineMemory, machineWorkspace, c.destination), c.state)
            << c.name;
        EXPECT_EQ(machineMemory.m_TransitionType, c.type) << c.name;
        EXPECT_EQ(sender.sent, c.sent) << c.name;
        // A trigger that let the entry selector through is marked, not reset.
        EXPECT_EQ(workspace->m_TriggerResetMask[0], c.trigger && !c.invalidAfterSend ? 1 : 0) << c.name;
        // The value survives the walk; the mask alone tells that the trigger was used.
        EXPECT_EQ(values.m_BoolValues[0], c.trigger) << c.name;
    }

    // 201 is the path hash of state 1 and 300 the name hash of state 0. An unknown hash gives
    // kNoDestination and not 0, because 0 is a real state index.
    EXPECT_EQ(FindStateIndex(machine, 201), 1u);
    EXPECT_EQ(FindStateIndex(machine, 300), 0u);
    EXPECT_EQ(FindStateIndex(machine, 999), kNoDestination);

    DestroyControllerWorkspace(workspace, allocator);
    DestroyControllerMemory(memory, allocator);
}
} // namespace

namespace
{
// Frees through the animation label, noting the order.
struct NotingAllocator final : animus::memory::Allocator
{
    animus::memory::AnimusAllocator inner{kMemAnimation};
    std::vector<void*> freed;
    void* Allocate(size_t size, size_t align) override { return inner.Allocate(size, align); }
    void Deallocate(void* pointer) override
    {
        freed.push_back(pointer);
        inner.Deallocate(pointer);
    }
};
} // namespace

TEST(ControllerConstantArrays, TheLayerAndMachineArraysGoBeforeTheConstant)
{
    NotingAllocator allocator;
    // Built in the allocator's memory because DestroyControllerConstantArrays hands the constant
    // itself back to that allocator.
    auto* constant = new (allocator.Allocate(sizeof(ControllerConstant), 8)) ControllerConstant();
    // Raw room for one link, never filled. The array counts are not set either: the release goes
    // by the data pointers alone.
    void* layers = allocator.Allocate(sizeof(OffsetPtr<LayerConstant>), 8);
    void* machines = allocator.Allocate(sizeof(OffsetPtr<StateMachineConstant>), 8);
    constant->m_LayerArray.data = static_cast<OffsetPtr<LayerConstant>*>(layers);
    constant->m_StateMachineArray.data = static_cast<OffsetPtr<StateMachineConstant>*>(machines);
    DestroyControllerConstantArrays(constant, allocator);
    // The constant holds the links to both arrays, so it has to go last; once it is freed they can
    // no longer be read.
    EXPECT_EQ(allocator.freed, (std::vector<void*>{layers, machines, constant}));
    // Without arrays only the constant; null nothing.
    allocator.freed.clear();
    constant = new (allocator.Allocate(sizeof(ControllerConstant), 8)) ControllerConstant();
    DestroyControllerConstantArrays(constant, allocator);
    DestroyControllerConstantArrays(nullptr, allocator);
    DeallocateIfSet(nullptr, allocator);
    // The list would contain a null entry if either of the two null calls had reached Deallocate.
    EXPECT_EQ(allocator.freed, (std::vector<void*>{constant}));
}

TEST(ControllerConstantArrays, TheAvatarsFirstEvaluationLastsThroughFramesOfNoTime)
{
    AvatarMemory memory;
    // The flag begins set, stays set through two frames of 0 and is cleared by 0.016. The last
    // frame shows that a later frame of no time does not set it again.
    const struct
    {
        float dt;
        bool firstEval;
    } frames[] = {{0.0f, true}, {0.0f, true}, {0.016f, false}, {0.0f, false}};
    for (const auto& frame : frames)
    {
        ClearAvatarFirstEval(memory, frame.dt);
        EXPECT_EQ(memory.m_FirstEval, frame.firstEval) << frame.dt;
    }
}
