// Tolerant reading against the streamed reader on the same bytes: a class of
// N "int" fields read in stored order, in reverse order, under current names
// that are renames of the stored ones, and into "float" members through the
// conversion table. The time per field must not grow with N (the reader is
// linear); the ratio to the streamed reader at each N is the figure.
#include "Benchmarks/BenchmarkMain.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Only kReversed and kRenamed set a flag on the object. kConverted reads in stored order like
// kInOrder, and its conversion comes from the float template argument.
enum Mode
{
    kInOrder,
    kReversed,
    kRenamed,
    kConverted,
};

// The renames are registered under their own class, so that the other
// modes do not pay for the rename lookups that a full search makes.
TypeRecord s_WideRecord;
// Its className, set in main, has to be the same string that Names passes to RegisterFieldRename,
// or the renamed fields would not be found.
TypeRecord s_RenamedRecord;

// The names outlive every reader and the rename table, which keeps pointers.
struct Names
{
    // The lists run in parallel: index 7 is "f7" in the stored bytes and "n7" in the renamed
    // class.
    std::vector<std::string> stored;
    std::vector<std::string> renamed;
    // The 100000 entries cover the largest field count the benchmarks use. A larger count would
    // need more names, since Wide indexes these lists without a check.
    Names()
    {
        for (int i = 0; i < 100000; ++i)
        {
            stored.push_back("f" + std::to_string(i));
            renamed.push_back("n" + std::to_string(i));
        }
        // Registration waits until both lists are complete. A push_back that reallocates moves the
        // strings, and pointers from c_str() taken earlier could then dangle.
        for (int i = 0; i < 100000; ++i)
            RegisterFieldRename("WideRenamed", stored[i].c_str(), renamed[i].c_str());
    }
};

// The object is built on first use and never deleted, so the pointers kept in the rename table
// stay valid until the process ends.
Names& GetNames()
{
    static Names* names = new Names;
    return *names;
}

// N fields of one type, transferred in the chosen order under the chosen
// names.
template<class T>
struct Wide
{
    // The record follows the renamed flag, so only that mode reads under the class that has
    // renames.
    const TypeRecord* GetType() const { return renamed ? &s_RenamedRecord : &s_WideRecord; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Both operands are lvalues of the same type, so the reference binds to the chosen list
        // and no strings are copied.
        const std::vector<std::string>& names = renamed ? GetNames().renamed : GetNames().stored;
        int count = static_cast<int>(values.size());
        for (int i = 0; i < count; ++i)
        {
            // The value and its name share the index, so reversing changes only the order of the
            // calls. With ten fields, the first reversed step transfers values[9] under "f9".
            int index = reversed ? count - 1 - i : i;
            transfer.Transfer(values[index], names[index].c_str());
        }
    }
    // The size is the number of fields. Transfer never grows it, so it must be set before reading.
    std::vector<T> values;
    bool reversed = false;
    bool renamed = false;
};

// The bytes are always int32 values in forward order under the stored names, so each mode departs
// from them in one respect only.
struct Fixture
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemSerialization};

    explicit Fixture(int count)
    {
        Wide<int32_t> stored;
        stored.values.resize(count);
        for (int i = 0; i < count; ++i)
            stored.values[i] = i;
        // The type tree and the bytes both come from the Transfer of the same object, which keeps
        // the tree an exact description of the bytes.
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(stored);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        // The sink is attached before the transfer, and CompleteWriting has to follow it before
        // the bytes are used.
        writer.GetCachedWriter().InitWrite(sink);
        stored.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// Each count is built once and kept for the whole process. The list holds pointers, so its growth
// does not move a fixture that a caller still refers to.
Fixture& GetFixture(int count)
{
    static std::vector<std::pair<int, Fixture*>> fixtures;
    for (auto& entry : fixtures)
    {
        if (entry.first == count)
            return *entry.second;
    }
    fixtures.emplace_back(count, new Fixture(count));
    return *fixtures.back().second;
}

// This reader gets no type tree, so the object has to request its fields in exactly the stored
// order and types.
void BM_StreamedRead(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    Fixture& fixture = GetFixture(count);
    Wide<int32_t> object;
    object.values.resize(count);
    MemoryCacheReader source(fixture.bytes);
    for (auto _ : state)
    {
        // The reader is set up inside the loop, so its fixed cost is included and weighs most at
        // small counts.
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, fixture.bytes.size());
        object.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(object.values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template<class T>
void ReadTolerantly(benchmark::State& state, Mode mode)
{
    int count = static_cast<int>(state.range(0));
    Fixture& fixture = GetFixture(count);
    // This makes sure that the names and renames exist before the timed loop; once they are built,
    // the call only returns them.
    GetNames();
    Wide<T> object;
    object.values.resize(count);
    object.reversed = mode == kReversed;
    object.renamed = mode == kRenamed;
    MemoryCacheReader source(fixture.bytes);
    for (auto _ : state)
    {
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(fixture.tree, source, 0, fixture.bytes.size());
        reader.TransferRoot(object);
        reader.End();
        benchmark::DoNotOptimize(object.values.data());
    }
    // The object starts zeroed and the last stored value is count - 1, at least 9 here, so a field
    // that was never read shows up. For float the comparison is exact, as 99999 is well below
    // 2^24.
    if (object.values[count - 1] != static_cast<T>(count - 1))
        state.SkipWithError("the last field was not read");
    // Items are fields, so a linear reader shows a roughly steady item rate as N grows.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SafeRead_InOrder(benchmark::State& state)
{
    ReadTolerantly<int32_t>(state, kInOrder);
}
void BM_SafeRead_Reversed(benchmark::State& state)
{
    ReadTolerantly<int32_t>(state, kReversed);
}
void BM_SafeRead_Renamed(benchmark::State& state)
{
    ReadTolerantly<int32_t>(state, kRenamed);
}
void BM_SafeRead_Converted(benchmark::State& state)
{
    ReadTolerantly<float>(state, kConverted);
}

// One array of N "int" values, read by the streamed reader and tolerantly:
// the tolerant reader positions the elements by arithmetic after one lookup.
struct IntArray
{
    // It shares the plain record, under which no renames are registered.
    const TypeRecord* GetType() const { return &s_WideRecord; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(values, "values");
    }
    dynamic_array<int32_t> values;
};

struct ArrayFixture
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemDefault};
    explicit ArrayFixture(int count)
    {
        IntArray object;
        for (int i = 0; i < count; ++i)
            object.values.push_back(i);
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(object);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        object.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// This cache is separate from GetFixture's because the same count stands for another layout: one
// array instead of that many fields.
ArrayFixture& GetArrayFixture(int count)
{
    static std::vector<std::pair<int, ArrayFixture*>> fixtures;
    for (auto& entry : fixtures)
    {
        if (entry.first == count)
            return *entry.second;
    }
    fixtures.emplace_back(count, new ArrayFixture(count));
    return *fixtures.back().second;
}

void BM_StreamedRead_IntArray(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    ArrayFixture& fixture = GetArrayFixture(count);
    // The array starts empty and gets its size from the stored data, unlike Wide, which is sized
    // beforehand.
    IntArray object;
    MemoryCacheReader source(fixture.bytes);
    for (auto _ : state)
    {
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, 0, fixture.bytes.size());
        object.Transfer(reader);
        reader.GetCachedReader().End();
        benchmark::DoNotOptimize(object.values.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SafeRead_IntArray(benchmark::State& state)
{
    int count = static_cast<int>(state.range(0));
    ArrayFixture& fixture = GetArrayFixture(count);
    IntArray object;
    MemoryCacheReader source(fixture.bytes);
    for (auto _ : state)
    {
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(fixture.tree, source, 0, fixture.bytes.size());
        reader.TransferRoot(object);
        reader.End();
        benchmark::DoNotOptimize(object.values.data());
    }
    // The size is tested first, so the last element is indexed only when the array has the full
    // length.
    if (object.values.size() != static_cast<size_t>(count) || object.values[count - 1] != count - 1)
        state.SkipWithError("the array was not read");
    state.SetItemsProcessed(state.iterations() * count);
}

// This yields 10, 100, 1000, 10000 and 100000. Names holds just enough entries for the last one.
#define DOROD_FIELD_COUNTS RangeMultiplier(10)->Range(10, 100000)
BENCHMARK(BM_StreamedRead)->DOROD_FIELD_COUNTS;
BENCHMARK(BM_SafeRead_InOrder)->DOROD_FIELD_COUNTS;
BENCHMARK(BM_SafeRead_Reversed)->DOROD_FIELD_COUNTS;
BENCHMARK(BM_SafeRead_Renamed)->DOROD_FIELD_COUNTS;
BENCHMARK(BM_SafeRead_Converted)->DOROD_FIELD_COUNTS;
BENCHMARK(BM_StreamedRead_IntArray)->DOROD_FIELD_COUNTS;
BENCHMARK(BM_SafeRead_IntArray)->DOROD_FIELD_COUNTS;
} // namespace

int main(int argc, char** argv)
{
    // The class names are set before any benchmark can hand these records to a reader or a
    // generator.
    s_WideRecord.className = "Wide";
    s_RenamedRecord.className = "WideRenamed";
    return RunEngineBenchmarks(argc, argv);
}
