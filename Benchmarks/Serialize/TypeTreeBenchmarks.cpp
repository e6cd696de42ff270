// Type trees of a large class (64 sections of nested fields, arrays and
// strings: about 2,900 nodes): generating the tree; comparing a stored tree
// with the generated one (TypeTreesEqual, on identical bytes and node by
// node) side by side with memcmp over the same node and name bytes; and
// deciding streamed against tolerant reading
// for each object read, without the per-record state (generate and compare
// every time) and with it (ResolveTypeTreeState, compared once).
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
const int kSectionCount = 64;

struct Entry
{
    static const char* GetTypeString() { return "Entry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(weight);
        TRANSFER(flags);
    }
    core::string m_Name;
    float weight = 0;
    dynamic_array<uint8_t> flags;
};

struct Section
{
    static const char* GetTypeString() { return "Section"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_Name);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(count);
        TRANSFER(scale);
        TRANSFER(offset);
        TRANSFER(entries);
        TRANSFER(values);
        TRANSFER(first);
        TRANSFER(second);
    }
    core::string m_Name;
    uint8_t m_Enabled = 0;
    int32_t count = 0;
    float scale = 0;
    double offset = 0;
    dynamic_array<Entry> entries;
    dynamic_array<int32_t> values;
    Entry first;
    Entry second;
};

// The field names live as long as the program: the generator keeps their
// bytes only through its tree's buffer, but a class's names are static text.
const std::string& SectionName(int index)
{
    static std::string s_Names[kSectionCount];
    if (s_Names[index].empty())
        s_Names[index] = "m_Section" + std::to_string(index);
    return s_Names[index];
}

struct LargeClass
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < kSectionCount; ++i)
            transfer.Transfer(sections[i], SectionName(i).c_str());
    }
    Section sections[kSectionCount];
    static TypeRecord s_Record;
};
TypeRecord LargeClass::s_Record;

LargeClass& GetObject()
{
    static LargeClass* s_Object = [] {
        LargeClass::s_Record.className = "LargeClass";
        return new LargeClass();
    }();
    return *s_Object;
}

void Generate(TypeTree& tree)
{
    TypeTreeGenerator generator(kGenerateTypeTreeForComparison, tree);
    generator.TransferRoot(GetObject());
}

// The stored tree as a serialized file would hold it: generated, written
// in the blob form and read back.
const TypeTree& GetStored()
{
    static TypeTree* s_Stored = [] {
        TypeTree generated;
        Generate(generated);
        dynamic_array<uint8_t> bytes(kMemTypeTree);
        generated.WriteStored(bytes, 17, false);
        TypeTree* stored = new TypeTree();
        const uint8_t* cursor = bytes.data();
        stored->ReadStored(cursor, bytes.data() + bytes.size(), 17, false);
        return stored;
    }();
    return *s_Stored;
}

const TypeTree& GetGenerated()
{
    static TypeTree* s_Generated = [] {
        TypeTree* tree = new TypeTree();
        Generate(*tree);
        return tree;
    }();
    return *s_Generated;
}

void BM_GenerateLargeClass(benchmark::State& state)
{
    for (auto _ : state)
    {
        TypeTree tree;
        Generate(tree);
        benchmark::DoNotOptimize(tree.Nodes().data());
    }
    state.counters["nodes"] = static_cast<double>(GetGenerated().Nodes().size());
}
BENCHMARK(BM_GenerateLargeClass);

void BM_TypeTreesEqual(benchmark::State& state)
{
    const TypeTree& stored = GetStored();
    const TypeTree& generated = GetGenerated();
    for (auto _ : state)
        benchmark::DoNotOptimize(TypeTreesEqual(stored, generated));
    if (!TypeTreesEqual(stored, generated))
        state.SkipWithError("the stored tree should equal the generated one");
}
BENCHMARK(BM_TypeTreesEqual);

// A stored tree whose nodes differ from the generated ones only in what the
// comparison ignores (the indices), so that it goes node by node.
void BM_TypeTreesEqualNodeByNode(benchmark::State& state)
{
    TypeTree stored = GetStored();
    for (size_t i = 0; i < stored.Nodes().size(); ++i)
        stored.GetNode(TypeTreeIterator(&stored, i)).m_Index = -1;
    const TypeTree& generated = GetGenerated();
    for (auto _ : state)
        benchmark::DoNotOptimize(TypeTreesEqual(stored, generated));
    if (!TypeTreesEqual(stored, generated))
        state.SkipWithError("the stored tree should equal the generated one");
}
BENCHMARK(BM_TypeTreesEqualNodeByNode);

// Baseline: memcmp of the same node array and name buffer.
void BM_MemcmpSameBytes(benchmark::State& state)
{
    const TypeTree& stored = GetStored();
    const TypeTree& generated = GetGenerated();
    for (auto _ : state)
    {
        bool equal = stored.Nodes().size() == generated.Nodes().size() &&
                     std::memcmp(stored.Nodes().data(), generated.Nodes().data(),
                                 stored.Nodes().size() * sizeof(TypeTreeNode)) == 0 &&
                     stored.StringBuffer().size() == generated.StringBuffer().size() &&
                     std::memcmp(stored.StringBuffer().data(), generated.StringBuffer().data(),
                                 stored.StringBuffer().size()) == 0;
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(BM_MemcmpSameBytes);

// One decision per object read, without the record's state: generate the
// current layout and compare every time.
void BM_DecideWithoutRecordState(benchmark::State& state)
{
    const TypeTree& stored = GetStored();
    for (auto _ : state)
    {
        int32_t fresh = kTypeTreeNotCompared;
        benchmark::DoNotOptimize(ResolveTypeTreeState(fresh, &stored, Generate));
    }
}
BENCHMARK(BM_DecideWithoutRecordState);

// The same decisions with the state kept in the record: compared once.
void BM_DecideWithRecordState(benchmark::State& state)
{
    const TypeTree& stored = GetStored();
    int32_t recordState = kTypeTreeNotCompared;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ResolveTypeTreeState(recordState, &stored, Generate));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecideWithRecordState);
} // namespace

DOROD_ENGINE_BENCHMARK_MAIN()
