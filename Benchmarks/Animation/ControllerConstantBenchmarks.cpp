// A controller constant of one machine of 200 states with 1,000 transitions
// (five a state, one condition each), a two-clip 1D tree a state, one layer
// and four parameters: its streamed reading beside a copy of its stream's
// bytes, and its check after reading beside a flat loop over the same
// records and index arrays that compares each index with its bound.
#include "Runtime/Animation/Animus/ControllerConstant.h"
#include "Runtime/Animation/Animus/ControllerConstantTransfer.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"

#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace
{
using namespace animus;

constexpr uint32_t kStates = 200;
constexpr uint32_t kTransitionsPerState = 5;

// Builds the controller in memory that its own allocator holds. The records point at one another
// and none is freed singly, so the builder has to live as long as the constant it returned is in
// use.
class Builder
{
public:
    template <class T>
    T* New()
    {
        return new (m_Allocator.Allocate(sizeof(T), 16)) T();
    }
    // Constructs each element in place, since the allocator hands out raw memory, and sets count
    // and data together. The returned pointer lets the caller fill the elements, and plain numbers
    // start at zero.
    template <class T>
    T* Array(BlobArray<T>& array, uint32_t count)
    {
        T* data = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * count, 16));
        for (uint32_t i = 0; i < count; ++i)
            new (&data[i]) T();
        array.count = count;
        array.data = data;
        return data;
    }

    ControllerConstant* Build()
    {
        ControllerConstant* c = New<ControllerConstant>();
        Array(c->m_LayerArray, 1)[0] = New<LayerConstant>();
        StateMachineConstant* machine = New<StateMachineConstant>();
        Array(c->m_StateMachineArray, 1)[0] = machine;
        // Each state's tree index array must have this many entries, which is why every state
        // below gets exactly one.
        machine->m_MotionSetCount = 1;
        OffsetPtr<StateConstant>* states = Array(machine->m_StateConstantArray, kStates);
        for (uint32_t s = 0; s < kStates; ++s)
        {
            StateConstant* state = New<StateConstant>();
            states[s] = state;
            OffsetPtr<TransitionConstant>* transitions = Array(state->m_TransitionConstantArray, kTransitionsPerState);
            for (uint32_t t = 0; t < kTransitionsPerState; ++t)
            {
                TransitionConstant* transition = New<TransitionConstant>();
                // The five targets are the states that follow, wrapping at the end: state 198
                // leads to 199, 0, 1, 2 and 3. No transition leads back to its own state, and
                // every index stays below 200.
                transition->m_DestinationState = (s + t + 1) % kStates;
                Array(transition->m_ConditionConstantArray, 1)[0] = New<ConditionConstant>();
                transitions[t] = transition;
            }
            Array(state->m_BlendTreeConstantIndexArray, 1)[0] = 0;
            BlendTreeConstant* tree = New<BlendTreeConstant>();
            Array(state->m_BlendTreeConstantArray, 1)[0] = tree;
            // Node 0 is the root, with nodes 1 and 2 as its leaves. Children stand after their
            // parent in the array, an order that FlatCheck tests.
            OffsetPtr<BlendTreeNodeConstant>* nodes = Array(tree->m_NodeArray, 3);
            BlendTreeNodeConstant* root = New<BlendTreeNodeConstant>();
            nodes[0] = root;
            uint32_t* children = Array(root->m_ChildIndices, 2);
            children[0] = 1;
            children[1] = 2;
            root->m_Blend1dData = New<Blend1dDataConstant>();
            // There must be one threshold for each child. Their values are left as constructed,
            // since FlatCheck compares only the counts.
            Array(root->m_Blend1dData->m_ChildThresholdArray, 2);
            for (uint32_t leaf = 1; leaf < 3; ++leaf)
            {
                BlendTreeNodeConstant* node = New<BlendTreeNodeConstant>();
                // The leaves use clips 0 and 1, so the constant passes only with a clip count of
                // at least 2, the number both checks are given.
                node->m_ClipID = leaf - 1;
                nodes[leaf] = node;
            }
        }
        c->m_Values = New<ValueArrayConstant>();
        // Four parameters with indices 0 to 3, matched by the four default floats set below.
        ValueConstant* values = Array(c->m_Values->m_ValueArray, 4);
        for (uint32_t i = 0; i < 4; ++i)
            values[i] = ValueConstant{i + 1, 1, i};
        c->m_DefaultValues = New<ValueArray>();
        Array(c->m_DefaultValues->m_FloatValues, 4);
        return c;
    }

private:
    memory::ChainedAllocator m_Allocator{1 << 20, kMemAnimation};
};

// The baseline: the same walk over the records, each index compared with
// its bound, no places and no rules.
[[gnu::noinline]] bool FlatCheck(const ControllerConstant& c, uint32_t clipCount)
{
    // Results are gathered with &= and nothing returns early, so the walk covers every record
    // whatever it finds. Records are followed without a null test, so the constant has to be
    // complete.
    bool ok = true;
    const uint32_t machines = c.m_StateMachineArray.count;
    for (uint32_t m = 0; m < machines; ++m)
    {
        const StateMachineConstant& machine = *c.m_StateMachineArray[m].Get();
        const uint32_t states = machine.m_StateConstantArray.count;
        // A machine without states fails here too, since no index is below 0.
        ok &= machine.m_DefaultState < states;
        for (uint32_t s = 0; s < states; ++s)
        {
            const StateConstant& state = *machine.m_StateConstantArray[s].Get();
            for (uint32_t t = 0; t < state.m_TransitionConstantArray.count; ++t)
            {
                const TransitionConstant& transition = *state.m_TransitionConstantArray[t].Get();
                ok &= transition.m_DestinationState < states;
                for (uint32_t k = 0; k < transition.m_ConditionConstantArray.count; ++k)
                    ok &= transition.m_ConditionConstantArray[k].Get() != nullptr;
            }
            ok &= state.m_BlendTreeConstantIndexArray.count == machine.m_MotionSetCount;
            // The cast makes one comparison enough for both ends of the range: an index of -1
            // would become 4294967295 and fail.
            for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexArray.count; ++i)
                ok &= uint32_t(state.m_BlendTreeConstantIndexArray[i]) < state.m_BlendTreeConstantArray.count;
            for (uint32_t b = 0; b < state.m_BlendTreeConstantArray.count; ++b)
            {
                const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[b].Get();
                const uint32_t nodes = tree.m_NodeArray.count;
                for (uint32_t n = 0; n < nodes; ++n)
                {
                    const BlendTreeNodeConstant& node = *tree.m_NodeArray[n].Get();
                    // A child has to come after its parent and inside the array, which also rules
                    // out cycles. For the root, n = 0 with three nodes, so 1 and 2 pass.
                    for (uint32_t k = 0; k < node.m_ChildIndices.count; ++k)
                        ok &= node.m_ChildIndices[k] > n && node.m_ChildIndices[k] < nodes;
                    ok &= node.m_ClipID == kNoClip || node.m_ClipID < clipCount;
                    // Only nodes with children are given blend data by the builder, so the count
                    // test keeps the leaves from being followed through an unset pointer.
                    if (node.m_ChildIndices.count > 0)
                        ok &= node.m_Blend1dData.Get()->m_ChildThresholdArray.count == node.m_ChildIndices.count;
                }
            }
        }
    }
    for (uint32_t l = 0; l < c.m_LayerArray.count; ++l)
    {
        const LayerConstant& layer = *c.m_LayerArray[l].Get();
        ok &= layer.m_StateMachineIndex < machines;
    }
    // Each index is held against the float defaults without a look at the entry's type, which fits
    // this constant because its four values share one type.
    for (uint32_t i = 0; i < c.m_Values->m_ValueArray.count; ++i)
        ok &= c.m_Values->m_ValueArray[i].m_Index < c.m_DefaultValues->m_FloatValues.count;
    return ok;
}

void BM_ControllerValidationBesideFlatLoop(benchmark::State& state)
{
    Builder builder;
    const ControllerConstant* constant = builder.Build();
    core::string field;
    // Both checks have to accept the constant before timing starts, so that neither side is
    // measured on a failing input. The order matters: FlatCheck follows pointers untested and runs
    // only once the validation has passed.
    if (!ValidateControllerConstant(*constant, 2, field) || !FlatCheck(*constant, 2))
    {
        state.SkipWithError("the benchmark's controller does not pass");
        return;
    }
    // Both sides are counted per transition, 200 * 5 = 1,000 a round, although each also walks the
    // trees, layers and values.
    BenchmarkRatio::Run(
        state, kStates * kTransitionsPerState,
        [&] { benchmark::DoNotOptimize(ValidateControllerConstant(*constant, 2, field)); },
        [&] { benchmark::DoNotOptimize(FlatCheck(*constant, 2)); });
}
BENCHMARK(BM_ControllerValidationBesideFlatLoop);
// The constant's entry with an allocator of its own, as the asset holds it.
struct ConstantEntry
{
    // For writing, constant points at the builder's records and this allocator is only passed
    // along. For reading, constant starts null and is set through the transfer.
    memory::ChainedAllocator allocator{4096, kMemAnimation};
    ControllerConstant* constant = nullptr;
    uint32_t size = 0;
    template <class T>
    void Transfer(T& transfer)
    {
        TransferControllerConstant(transfer, constant, size, allocator);
    }
};

void BM_ControllerStreamedReadBesideMemcpy(benchmark::State& state)
{
    // The builder is declared before the entry that points into it, so it is destroyed after it.
    Builder builder;
    ConstantEntry written;
    written.constant = builder.Build();
    const std::vector<uint8_t> bytes = WriteStreamed(written);
    // The target is sized ahead, so the baseline is the copy alone, with no allocation in it.
    std::vector<uint8_t> copy(bytes.size());
    BenchmarkRatio::Run(
        state, kStates * kTransitionsPerState,
        [&] {
            // A new entry each round means every read starts with an empty allocator and a null
            // constant. Making and destroying the entry is therefore part of the measured cost.
            ConstantEntry read;
            // The size is set before the read because Transfer passes it on together with the
            // allocator. It is four times the stream's length: 100,000 bytes would give 400,000.
            read.size = uint32_t(bytes.size()) * 4;
            benchmark::DoNotOptimize(ReadStreamed(read, bytes));
            benchmark::DoNotOptimize(read.constant);
        },
        [&] {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy.data());
        });
}
BENCHMARK(BM_ControllerStreamedReadBesideMemcpy);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
