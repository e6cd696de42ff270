#include "Runtime/Animation/Animus/ControllerMemory.h"

#include "Runtime/Animation/Animus/ValueArray.h"

#include <cstring>
#include <new>

namespace animus
{
namespace
{
template <typename T>
T* ControllerRecordNew(memory::Allocator& allocator, size_t align)
{
    void* block = allocator.Allocate(sizeof(T), align);
    return block ? new (block) T() : nullptr;
}

// count zeroed elements, or null for 0; failed reports a missing block.
template <typename T>
T* ControllerRecordZeroed(memory::Allocator& allocator, uint32_t count, size_t align, bool& failed)
{
    if (count == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(T) * size_t(count), align);
    if (!block)
    {
        failed = true;
        return nullptr;
    }
    std::memset(block, 0, sizeof(T) * size_t(count));
    return static_cast<T*>(block);
}

void ControllerRecordFree(void* pointer, memory::Allocator& allocator)
{
    if (pointer)
        allocator.Deallocate(pointer);
}

uint32_t ControllerTriggerSlotCount(const ControllerConstant& constant)
{
    const ValueArrayConstant* values = constant.m_Values.Get();
    uint32_t count = 0;
    if (values)
        for (const ValueConstant& entry : values->m_ValueArray)
            if (entry.m_Type == kBoolType || entry.m_Type == kTriggerType)
                ++count;
    return count;
}
} // namespace

namespace statemachine
{
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    StateMachineMemory* memory = ControllerRecordNew<StateMachineMemory>(allocator, 8);
    if (!memory)
        return nullptr;
    bool failed = false;
    memory->m_MotionSetCount = machine.m_MotionSetCount;
    memory->m_MotionSetAutoWeightArray = ControllerRecordZeroed<float>(allocator, machine.m_MotionSetCount, 4, failed);
    if (failed)
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    ControllerRecordFree(memory->m_MotionSetAutoWeightArray.Get(), allocator);
    allocator.Deallocate(memory);
}

StateMachineOutput* CreateStateMachineOutput(memory::Allocator& allocator)
{
    return ControllerRecordNew<StateMachineOutput>(allocator, 8);
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    ControllerRecordFree(output, allocator);
}

const BlendTreeConstant* GetBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexArray.count)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || uint32_t(index) >= state.m_BlendTreeConstantArray.count)
        return nullptr;
    return state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}

uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (const OffsetPtr<StateConstant>& state : machine.m_StateConstantArray)
    {
        if (state.IsNull())
            continue;
        for (uint32_t m = 0; m < machine.m_MotionSetCount; ++m)
            if (const BlendTreeConstant* tree = GetBlendTree(*state.Get(), m))
                if (tree->m_NodeArray.count > largest)
                    largest = tree->m_NodeArray.count;
    }
    return largest;
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCount,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = ControllerRecordNew<StateMachineWorkspace>(allocator, 8);
    if (!workspace)
        return nullptr;
    workspace->m_MaxLeafCount = leafCount;
    const uint32_t sets = machine.m_MotionSetCount;
    const uint32_t nodes = GetMaxBlendTreeNodeCount(machine);
    bool failed = false;
    workspace->m_BlendTreeInputArray = ControllerRecordZeroed<BlendTreeInput*>(allocator, sets, 8, failed);
    workspace->m_BlendTreeOutputArray = ControllerRecordZeroed<BlendTreeOutput*>(allocator, sets, 8, failed);
    workspace->m_BlendTreeWorkspaceArray = ControllerRecordZeroed<BlendTreeWorkspace*>(allocator, sets, 8, failed);
    if (!failed)
        workspace->m_MotionSetCount = sets;
    for (uint32_t m = 0; m < workspace->m_MotionSetCount && !failed; ++m)
    {
        workspace->m_BlendTreeInputArray[m] = CreateBlendTreeInput(allocator);
        workspace->m_BlendTreeOutputArray[m] = CreateBlendTreeOutput(leafCount, allocator);
        workspace->m_BlendTreeWorkspaceArray[m] = CreateBlendTreeWorkspace(nodes, allocator);
        failed = !workspace->m_BlendTreeInputArray[m] || !workspace->m_BlendTreeOutputArray[m] ||
                 !workspace->m_BlendTreeWorkspaceArray[m];
    }
    if (failed)
    {
        DestroyStateMachineWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t m = 0; m < workspace->m_MotionSetCount; ++m)
    {
        DestroyBlendTreeInput(workspace->m_BlendTreeInputArray[m], allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTreeOutputArray[m], allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTreeWorkspaceArray[m], allocator);
    }
    ControllerRecordFree(workspace->m_BlendTreeInputArray, allocator);
    ControllerRecordFree(workspace->m_BlendTreeOutputArray, allocator);
    ControllerRecordFree(workspace->m_BlendTreeWorkspaceArray, allocator);
    allocator.Deallocate(workspace);
}
} // namespace statemachine

ControllerInput* CreateControllerInput(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerInput* input = ControllerRecordNew<ControllerInput>(allocator, 8);
    if (!input)
        return nullptr;
    const uint32_t layers = constant.m_LayerArray.count;
    if (layers)
    {
        void* block = allocator.Allocate(sizeof(statemachine::GotoStateInfo) * size_t(layers), 4);
        if (!block)
        {
            allocator.Deallocate(input);
            return nullptr;
        }
        input->m_GotoStateInfo = static_cast<statemachine::GotoStateInfo*>(block);
        for (uint32_t l = 0; l < layers; ++l)
            new (&input->m_GotoStateInfo[l]) statemachine::GotoStateInfo();
        input->m_LayerCount = layers;
    }
    return input;
}

void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator)
{
    if (!input)
        return;
    ControllerRecordFree(input->m_GotoStateInfo, allocator);
    allocator.Deallocate(input);
}

ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerMemory* memory = ControllerRecordNew<ControllerMemory>(allocator, 8);
    if (!memory)
        return nullptr;
    bool failed = false;
    const uint32_t machines = constant.m_StateMachineArray.count;
    const uint32_t layers = constant.m_LayerArray.count;
    memory->m_StateMachineMemory =
        ControllerRecordZeroed<OffsetPtr<statemachine::StateMachineMemory>>(allocator, machines, 8, failed);
    if (!failed)
        memory->m_StateMachineCount = machines;
    memory->m_LayerWeights = ControllerRecordZeroed<float>(allocator, layers, 4, failed);
    if (!failed)
        memory->m_LayerCount = layers;
    if (!failed)
    {
        ValueArray* values = CreateValueArray(constant.m_Values.Get(), allocator);
        memory->m_Values = values;
        if (!values)
            failed = constant.m_Values.Get() != nullptr;
        else if (const ValueArray* defaults = constant.m_DefaultValues.Get())
            ValueArrayCopy(*defaults, *values);
    }
    for (uint32_t l = 0; l < memory->m_LayerCount; ++l)
        if (const LayerConstant* layer = constant.m_LayerArray[l].Get())
            memory->m_LayerWeights.Get()[l] = layer->m_DefaultWeight;
    for (uint32_t s = 0; s < memory->m_StateMachineCount && !failed; ++s)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[s].Get();
        statemachine::StateMachineMemory* record =
            machine ? statemachine::CreateStateMachineMemory(*machine, allocator) : nullptr;
        memory->m_StateMachineMemory.Get()[s] = record;
        failed = !record;
    }
    if (failed)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    if (OffsetPtr<statemachine::StateMachineMemory>* machines = memory->m_StateMachineMemory.Get())
        for (uint32_t s = 0; s < memory->m_StateMachineCount; ++s)
            statemachine::DestroyStateMachineMemory(machines[s].Get(), allocator);
    if (ValueArray* values = memory->m_Values.Get())
        DestroyValueArray(values, allocator);
    ControllerRecordFree(memory->m_LayerWeights.Get(), allocator);
    ControllerRecordFree(memory->m_StateMachineMemory.Get(), allocator);
    allocator.Deallocate(memory);
}

ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerWorkspace* workspace = ControllerRecordNew<ControllerWorkspace>(allocator, 8);
    if (!workspace)
        return nullptr;
    bool failed = false;
    const uint32_t machines = constant.m_StateMachineArray.count;
    workspace->m_StateMachineWorkspace =
        ControllerRecordZeroed<statemachine::StateMachineWorkspace*>(allocator, machines, 8, failed);
    workspace->m_StateMachineOutput =
        ControllerRecordZeroed<statemachine::StateMachineOutput*>(allocator, machines, 8, failed);
    if (!failed)
        workspace->m_StateMachineCount = machines;
    uint32_t sets = 0;
    for (const OffsetPtr<StateMachineConstant>& machine : constant.m_StateMachineArray)
        if (!machine.IsNull() && machine.Get()->m_MotionSetCount > sets)
            sets = machine.Get()->m_MotionSetCount;
    workspace->m_MotionSetScratch = ControllerRecordZeroed<float>(allocator, sets, 4, failed);
    if (!failed)
        workspace->m_MotionSetScratchCount = sets;
    for (uint32_t s = 0; s < workspace->m_StateMachineCount && !failed; ++s)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[s].Get();
        if (!machine)
        {
            failed = true;
            break;
        }
        const uint32_t leaves = statemachine::GetMaxBlendTreeNodeCount(*machine);
        workspace->m_StateMachineOutput[s] = statemachine::CreateStateMachineOutput(allocator);
        workspace->m_StateMachineWorkspace[s] = statemachine::CreateStateMachineWorkspace(*machine, leaves, allocator);
        failed = !workspace->m_StateMachineOutput[s] || !workspace->m_StateMachineWorkspace[s];
    }
    const uint32_t triggers = ControllerTriggerSlotCount(constant);
    workspace->m_TriggerResetMask = ControllerRecordZeroed<uint8_t>(allocator, triggers, 1, failed);
    if (!failed)
        workspace->m_TriggerResetCount = triggers;
    if (failed)
    {
        DestroyControllerWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    for (uint32_t s = 0; s < workspace->m_StateMachineCount; ++s)
    {
        statemachine::DestroyStateMachineOutput(workspace->m_StateMachineOutput[s], allocator);
        statemachine::DestroyStateMachineWorkspace(workspace->m_StateMachineWorkspace[s], allocator);
    }
    ControllerRecordFree(workspace->m_MotionSetScratch, allocator);
    ControllerRecordFree(workspace->m_TriggerResetMask, allocator);
    ControllerRecordFree(workspace->m_StateMachineWorkspace, allocator);
    ControllerRecordFree(workspace->m_StateMachineOutput, allocator);
    allocator.Deallocate(workspace);
}
} // namespace animus
