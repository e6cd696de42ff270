/*
 * Builds, copies, checks and tears down the runtime records that a ControllerConstant needs for
 * evaluation: its input, its persistent memory and its scratch workspace. The constant supplies
 * the counts of layers, state machines, motion sets and values, and the Create functions size
 * their arrays from them. Each Create function returns either a complete record or null, after
 * giving back whatever it had allocated. The matching Destroy function must be given the same
 * allocator, and it walks the counts stored in the record. Controller memory can also be packed
 * into one block, by running the same copy routine first to measure and then to place.
 */
#include "Runtime/Animation/Animus/ControllerMemory.h"
#include "Runtime/Animation/Animus/RuntimeMemories.h"

#include "Runtime/Animation/Animus/ValueArray.h"

#include <cstring>
#include <new>
#include <vector>

namespace animus
{
namespace
{
// Returns null when the allocator does. Callers count on T() leaving counts at zero and pointers
// null, because the failure paths may destroy a record that is only partly filled.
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
        // The flag is set here but never cleared, so a caller can pass one flag through several
        // calls and test it once. Callers must test the flag rather than the pointer, since a
        // count of 0 also gives null and is a success.
        failed = true;
        return nullptr;
    }
    std::memset(block, 0, sizeof(T) * size_t(count));
    return static_cast<T*>(block);
}

// Returns the block without running a destructor, so it suits only records and arrays whose
// elements need no cleanup of their own. Null is accepted and ignored.
void ControllerRecordFree(void* pointer, memory::Allocator& allocator)
{
    if (pointer)
        allocator.Deallocate(pointer);
}

// Counts bool and trigger entries together. For example, values of type float, bool, trigger, bool
// give 3. A constant without values gives 0.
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
// Starts the machine in its default state with all motion set weights at zero. A machine with no
// motion sets is valid and gets a null weight array.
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
        // The weight array is the only other allocation and it is the one that failed, so freeing
        // the record alone leaves nothing behind.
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

// Looks at each state's tree for each motion set and keeps the largest node count, so buffers
// sized by it fit whichever state is playing. Trees of 3, 7 and 5 nodes give 7. Null states and
// missing trees are skipped, and the result is 0 if there are none.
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

// Gives each motion set its own blend tree input, output and workspace. Outputs are sized by
// leafCount from the caller, while workspaces are sized by the largest node count found in the
// machine.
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
    // The count is stored only once all three arrays exist. If one is missing, the count stays at
    // zero and the destroy function skips its loop instead of indexing a null array.
    if (!failed)
        workspace->m_MotionSetCount = sets;
    for (uint32_t m = 0; m < workspace->m_MotionSetCount && !failed; ++m)
    {
        workspace->m_BlendTreeInputArray[m] = CreateBlendTreeInput(allocator);
        workspace->m_BlendTreeOutputArray[m] = CreateBlendTreeOutput(leafCount, allocator);
        workspace->m_BlendTreeWorkspaceArray[m] = CreateBlendTreeWorkspace(nodes, allocator);
        // One missing object ends the loop. Later entries stay null from the zeroed arrays, so the
        // teardown never reads an uninitialised pointer.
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
    // The objects go first because the arrays freed below hold the only pointers to them.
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

// Holds one GotoStateInfo per layer. With no layers the array stays null and the call still
// succeeds.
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
        // The block is raw memory, so each element is constructed in place to get its default
        // values. Zeroing it would not be the same if a default is not zero.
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

// Creates the persistent state for one controller: a record per state machine, a weight per layer
// and the parameter values. Stages share one failure flag, and any failure leads to a single
// teardown at the end.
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
    // Each count is published only after its array exists, so teardown and the loops below can
    // trust it. As the flag is never reset, a failed machine array also keeps the layer count at
    // zero, even if the weights were allocated; they are still freed through their pointer.
    if (!failed)
        memory->m_StateMachineCount = machines;
    memory->m_LayerWeights = ControllerRecordZeroed<float>(allocator, layers, 4, failed);
    if (!failed)
        memory->m_LayerCount = layers;
    if (!failed)
    {
        ValueArray* values = CreateValueArray(constant.m_Values.Get(), allocator);
        memory->m_Values = values;
        // A null result counts as a failure only if the constant describes values. Without a
        // description, the memory simply has no values.
        if (!values)
            failed = constant.m_Values.Get() != nullptr;
        else if (const ValueArray* defaults = constant.m_DefaultValues.Get())
            ValueArrayCopy(*defaults, *values);
    }
    // Runs even after a failure, which is harmless because the layer count is then zero or the
    // weights exist. A null layer keeps the zero weight from allocation.
    for (uint32_t l = 0; l < memory->m_LayerCount; ++l)
        if (const LayerConstant* layer = constant.m_LayerArray[l].Get())
            memory->m_LayerWeights.Get()[l] = layer->m_DefaultWeight;
    for (uint32_t s = 0; s < memory->m_StateMachineCount && !failed; ++s)
    {
        const StateMachineConstant* machine = constant.m_StateMachineArray[s].Get();
        statemachine::StateMachineMemory* record =
            machine ? statemachine::CreateStateMachineMemory(*machine, allocator) : nullptr;
        memory->m_StateMachineMemory.Get()[s] = record;
        // A null machine constant also ends up here as a null record, so it fails the whole
        // creation just as a failed allocation does.
        failed = !record;
    }
    if (failed)
    {
        DestroyControllerMemory(memory, allocator);
        return nullptr;
    }
    return memory;
}

// Frees each piece separately, so it fits memory from CreateControllerMemory. A result of
// CopyControllerMemory lives inside one block, and its inner pieces must not be handed to the
// allocator one by one.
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

// Allocates the scratch data used beside the controller memory: an output and a workspace per
// state machine, one float buffer for motion sets and a byte per bool or trigger value.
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
    // Both pointer arrays must exist before the count is set, since the destroy loop indexes the
    // two together.
    if (!failed)
        workspace->m_StateMachineCount = machines;
    // The float buffer is sized for the machine with the most motion sets. Machines with 1, 4 and
    // 2 sets give 4 floats, not 7, so it can serve only one machine at a time.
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
        // The largest node count is passed as the leaf limit. Leaves are themselves nodes, so this
        // is an upper bound and may reserve more than a tree uses.
        const uint32_t leaves = statemachine::GetMaxBlendTreeNodeCount(*machine);
        workspace->m_StateMachineOutput[s] = statemachine::CreateStateMachineOutput(allocator);
        workspace->m_StateMachineWorkspace[s] = statemachine::CreateStateMachineWorkspace(*machine, leaves, allocator);
        // The pair may be half built at this point. Both destroy functions accept null, so the
        // teardown below handles that entry and the untouched ones after it.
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

namespace animus
{
namespace
{
// Stands in for one block: every request gets memory of its own while the
// size a bump over a 16-byte aligned block would reach is counted.
class CompactSizeAllocator final : public memory::Allocator
{
public:
    ~CompactSizeAllocator()
    {
        for (void* block : m_Blocks)
            ::operator delete(block, std::align_val_t(16));
    }
    void* Allocate(size_t size, size_t align) override
    {
        // Alignment must be a power of two no greater than 16, because offsets are counted from a
        // base aligned to 16 and say nothing about stricter boundaries.
        if (align == 0 || (align & (align - 1)) != 0 || align > 16)
            return nullptr;
        // Rounds the running size up to the alignment, then adds the request. With 20 bytes used,
        // a request for 12 bytes aligned to 8 starts at 24 and brings the size to 36.
        m_Size = (m_Size + align - 1) / align * align + size;
        // Real memory is needed because the copy routine writes into what it receives. An empty
        // request still gets a distinct block but adds no bytes of its own to the count.
        void* block = ::operator new(size ? size : 1, std::align_val_t(16));
        m_Blocks.push_back(block);
        return block;
    }
    // Blocks stay alive until the destructor, so data already written during a measuring run
    // remains readable.
    void Deallocate(void* pointer) override { (void)pointer; }
    uint64_t GetSize() const { return m_Size; }

private:
    std::vector<void*> m_Blocks;
    uint64_t m_Size = 0;
};

template <typename T>
bool CompactCopyArray(const BlobArray<T>& source, BlobArray<T>& destination, size_t align,
                      memory::Allocator& allocator)
{
    // The destination is made empty first, so an empty source, or one with a count but no data,
    // leaves a consistent empty array and reports success. False means only that the allocation
    // failed.
    destination.count = 0;
    destination.data = nullptr;
    if (source.count == 0 || source.data.IsNull())
        return true;
    void* block = allocator.Allocate(sizeof(T) * size_t(source.count), align);
    if (!block)
        return false;
    // Copies raw bytes, so T must be trivially copyable and hold no pointers into the source.
    std::memcpy(block, source.begin(), sizeof(T) * size_t(source.count));
    destination.count = source.count;
    destination.data = static_cast<T*>(block);
    return true;
}

// The memory rebuilt from allocator's requests, in one fixed order.
ControllerMemory* CompactControllerMemory(const ControllerMemory& source, memory::Allocator& allocator)
{
    // On failure this routine returns null without freeing anything, since its pieces belong to
    // the measuring allocator or to the caller's single block. Requests must depend only on the
    // source, because a difference between the measuring and placing runs would make the measured
    // size wrong.
    ControllerMemory* memory = ControllerRecordNew<ControllerMemory>(allocator, 16);
    if (!memory)
        return nullptr;
    // These fields are copied one at a time, so a field added to ControllerMemory must be added
    // here as well. State machine records below are copied as bytes and need extra care only for
    // pointers.
    memory->m_StateMachineCount = source.m_StateMachineCount;
    memory->m_LayerCount = source.m_LayerCount;
    memory->m_FirstEval = source.m_FirstEval;
    memory->m_InPlayback = source.m_InPlayback;
    bool failed = false;
    OffsetPtr<statemachine::StateMachineMemory>* machines =
        ControllerRecordZeroed<OffsetPtr<statemachine::StateMachineMemory>>(allocator, source.m_StateMachineCount, 8,
                                                                            failed);
    memory->m_StateMachineMemory = machines;
    for (uint32_t s = 0; s < source.m_StateMachineCount && !failed; ++s)
    {
        const statemachine::StateMachineMemory* from = source.m_StateMachineMemory.Get()[s].Get();
        // The entry stays null in the copy, as the array was zeroed.
        if (!from)
            continue;
        void* block = allocator.Allocate(sizeof(statemachine::StateMachineMemory), 8);
        if (!block)
            return nullptr;
        std::memcpy(block, static_cast<const void*>(from), sizeof(statemachine::StateMachineMemory));
        auto* to = static_cast<statemachine::StateMachineMemory*>(block);
        // The byte copy also brought over the source's pointer field. It is cleared here and set
        // again only when the copy has its own weights, so the copy never refers to the source's
        // array.
        to->m_MotionSetAutoWeightArray = nullptr;
        if (from->m_MotionSetCount && from->m_MotionSetAutoWeightArray.Get())
        {
            float* weights = ControllerRecordZeroed<float>(allocator, from->m_MotionSetCount, 4, failed);
            if (failed)
                return nullptr;
            std::memcpy(weights, from->m_MotionSetAutoWeightArray.Get(), sizeof(float) * from->m_MotionSetCount);
            to->m_MotionSetAutoWeightArray = weights;
        }
        machines[s] = to;
    }
    float* weights = ControllerRecordZeroed<float>(allocator, source.m_LayerCount, 4, failed);
    // Also catches a failed machine array from above: the flag stayed set, and the loop was
    // skipped.
    if (failed)
        return nullptr;
    // If the source has a layer count but no weights, the copy gets zero weights.
    if (weights && source.m_LayerWeights.Get())
        std::memcpy(weights, source.m_LayerWeights.Get(), sizeof(float) * source.m_LayerCount);
    memory->m_LayerWeights = weights;
    if (const ValueArray* values = source.m_Values.Get())
    {
        ValueArray* copy = ControllerRecordNew<ValueArray>(allocator, 8);
        if (!copy || !CompactCopyArray(values->m_PositionValues, copy->m_PositionValues, 16, allocator) ||
            !CompactCopyArray(values->m_QuaternionValues, copy->m_QuaternionValues, 16, allocator) ||
            !CompactCopyArray(values->m_ScaleValues, copy->m_ScaleValues, 16, allocator) ||
            !CompactCopyArray(values->m_FloatValues, copy->m_FloatValues, 4, allocator) ||
            !CompactCopyArray(values->m_IntValues, copy->m_IntValues, 4, allocator) ||
            !CompactCopyArray(values->m_BoolValues, copy->m_BoolValues, 1, allocator))
            return nullptr;
        memory->m_Values = copy;
    }
    return memory;
}
} // namespace

// Measures by making a complete throwaway copy, so it costs as much as a real one. The result
// includes alignment gaps: an array ending at byte 52 followed by one aligned to 16 starts at 64.
// Zero means the copy could not be built.
uint64_t GetCompactControllerMemorySize(const ControllerMemory& memory)
{
    CompactSizeAllocator sizer;
    return CompactControllerMemory(memory, sizer) ? sizer.GetSize() : 0;
}

// Packs the record and everything it refers to into one block, so the copy is done twice: once to
// measure, once into place. The size is written before the block is requested and can be nonzero
// when null is returned, so callers must test the pointer.
ControllerMemory* CopyControllerMemory(const ControllerMemory& memory, memory::Allocator& allocator, uint64_t& size)
{
    size = GetCompactControllerMemorySize(memory);
    if (size == 0)
        return nullptr;
    void* block = allocator.Allocate(size_t(size), 16);
    if (!block)
        return nullptr;
    memory::InPlaceAllocator place(block, size_t(size));
    ControllerMemory* copy = CompactControllerMemory(memory, place);
    // The pieces lie inside the block, so releasing it discards a partial copy in one step.
    if (!copy)
        allocator.Deallocate(block);
    return copy;
}

// Tells whether recorded memory has the shape of a given controller and value set. Only counts and
// the presence of arrays are compared, not state indices, weights or values. Memory with no state
// machine array or no values is rejected, even if the counts agree.
bool ControllerMemoryMatches(const ControllerMemory& memory, const ControllerConstant& constant,
                             const ValueArray& values)
{
    if (memory.m_StateMachineCount != constant.m_StateMachineArray.count ||
        memory.m_LayerCount != constant.m_LayerArray.count || memory.m_StateMachineMemory.IsNull() ||
        (memory.m_LayerCount && memory.m_LayerWeights.IsNull()) || memory.m_Values.IsNull())
        return false;
    // The counts were found equal above, so one index is valid for both arrays. Motion set counts
    // must match per machine, not just in total: 1 and 3 do not match 2 and 2.
    for (uint32_t s = 0; s < memory.m_StateMachineCount; ++s)
    {
        const statemachine::StateMachineMemory* machine = memory.m_StateMachineMemory.Get()[s].Get();
        const StateMachineConstant* machineConstant = constant.m_StateMachineArray[s].Get();
        if (!machine || !machineConstant || machine->m_MotionSetCount != machineConstant->m_MotionSetCount ||
            (machine->m_MotionSetCount && machine->m_MotionSetAutoWeightArray.IsNull()))
            return false;
    }
    const ValueArray& recorded = *memory.m_Values.Get();
    return recorded.m_PositionValues.count == values.m_PositionValues.count &&
           recorded.m_QuaternionValues.count == values.m_QuaternionValues.count &&
           recorded.m_ScaleValues.count == values.m_ScaleValues.count &&
           recorded.m_FloatValues.count == values.m_FloatValues.count &&
           recorded.m_IntValues.count == values.m_IntValues.count &&
           recorded.m_BoolValues.count == values.m_BoolValues.count;
}

void DeallocateIfSet(void* pointer, memory::Allocator& allocator)
{
    if (pointer)
        allocator.Deallocate(pointer);
}

// Frees the layer array, the state machine array and the constant itself. The layers and machines
// those arrays point to, and the value descriptions and defaults, are not freed, so they must be
// owned elsewhere.
void DestroyControllerConstantArrays(ControllerConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    DeallocateIfSet(constant->m_LayerArray.data.Get(), allocator);
    DeallocateIfSet(constant->m_StateMachineArray.data.Get(), allocator);
    allocator.Deallocate(constant);
}

// The flag survives only updates with a delta of exactly zero. Starting from true, a delta of 0
// keeps it, 0.02 clears it, and a later 0 does not bring it back.
void ClearAvatarFirstEval(AvatarMemory& memory, float deltaTime)
{
    memory.m_FirstEval = memory.m_FirstEval && deltaTime == 0.0f;
}
} // namespace animus
