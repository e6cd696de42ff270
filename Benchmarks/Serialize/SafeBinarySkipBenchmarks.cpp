// Skipping a field the class no longer has, inside the elements of a
// variable-size array: the stored elements each carry an array of records
// (a string and a block of F aligned flags) that the current class dropped.
// The engine's tolerant reader reads the object; the baseline finds the same
// fields by the flat re-walk, in which every skip walks the skipped subtree
// node by node and every lookup starts from the node's first child. Both
// read the same values from the same bytes in the same run; the ratio is
// engine / baseline.
#include "Benchmarks/BenchmarkMain.h"
#include "Benchmarks/BenchmarkRatio.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryWriter.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TypeRecord s_ProbeRecord;
// With eight records in each of 16 elements there are 128 records, so 10000 flags per record means
// 1280000 stored flags to skip.
const int kOuterCount = 16;
const int kRecordsPerOuter = 8;

// The table is built on first use and never freed, so the returned pointers stay valid. The index
// must be below 100000.
const char* FlagName(int i)
{
    static std::vector<std::string>* names = [] {
        auto* list = new std::vector<std::string>();
        for (int n = 0; n < 100000; ++n)
            list->push_back("flag" + std::to_string(n));
        return list;
    }();
    return (*names)[static_cast<size_t>(i)].c_str();
}

// The flags of every record, set before a fixture is made (the generator
// describes an element it constructs itself).
size_t s_RecordFlagCount = 0;

// Each flag is transferred as a field of its own, not as an array element, so the record's subtree
// in the type tree grows with the flag count. A default-constructed record already has its final
// number of flags.
struct Record
{
    Record() : flags(s_RecordFlagCount, 1) {}
    static const char* GetTypeString() { return "Record"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(tag);
        for (size_t i = 0; i < flags.size(); ++i)
        {
            transfer.Transfer(flags[i], FlagName(static_cast<int>(i)));
            // Aligning after each one-byte flag makes it take four bytes, so the padding has to be
            // followed flag by flag.
            transfer.Align();
        }
    }
    core::string tag;
    std::vector<uint8_t> flags;
};

struct StoredOuter
{
    // Both outer types report the same name, so to the reader they are one class that differs only
    // in its fields.
    static const char* GetTypeString() { return "Outer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        // The dropped field lies between name and id, so id can be located only after the length
        // of this array has been worked out.
        TRANSFER(removed);
        TRANSFER(id);
    }
    core::string name;
    dynamic_array<Record> removed;
    int32_t id = 0;
};

struct CurrentOuter
{
    static const char* GetTypeString() { return "Outer"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(id);
    }
    core::string name;
    int32_t id = 0;
};

// The same "elements" field is written with StoredOuter and read with CurrentOuter, which makes
// the missing field the only mismatch.
template<class Outer>
struct Probe
{
    const TypeRecord* GetType() const { return &s_ProbeRecord; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(elements);
    }
    dynamic_array<Outer> elements;
};

struct ProbeFixture
{
    TypeTree tree;
    dynamic_array<uint8_t> bytes{kMemSerialization};
    // The IDs run from 100 to 115, so this ends up as 1720.
    int64_t idSum = 0;

    explicit ProbeFixture(int flagCount)
    {
        // This must come before the first Record and before the generator runs. Otherwise the
        // records would have the previous fixture's flag count, or none.
        s_RecordFlagCount = static_cast<size_t>(flagCount);
        Probe<StoredOuter> stored;
        for (int o = 0; o < kOuterCount; ++o)
        {
            StoredOuter outer;
            outer.name = core::string("outer");
            outer.id = 100 + o;
            idSum += outer.id;
            for (int r = 0; r < kRecordsPerOuter; ++r)
            {
                Record record;
                // The tags have four and three characters, so a record's string has no single
                // length that could be assumed.
                record.tag = core::string(r % 2 == 0 ? "even" : "odd");
                outer.removed.push_back(record);
            }
            stored.elements.push_back(outer);
        }
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(stored);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWriter writer(0);
        writer.GetCachedWriter().InitWrite(sink);
        stored.Transfer(writer);
        writer.GetCachedWriter().CompleteWriting();
    }
};

// Fixtures are kept for the process, one per flag count. That also keeps valid the references
// FlatRewalk holds to their tree and bytes.
ProbeFixture& GetProbeFixture(int flagCount)
{
    static std::vector<std::pair<int, ProbeFixture*>> fixtures;
    for (auto& entry : fixtures)
    {
        if (entry.first == flagCount)
            return *entry.second;
    }
    fixtures.emplace_back(flagCount, new ProbeFixture(flagCount));
    return *fixtures.back().second;
}

// The flat re-walk over the stored tree and bytes.
class FlatRewalk
{
public:
    // Only references are stored, so the tree and the bytes must outlive the walker.
    FlatRewalk(const TypeTree& tree, const dynamic_array<uint8_t>& bytes) : m_Tree(tree), m_Bytes(bytes) {}

    // A position outside the bytes yields 0, which callers then see as an empty array. The memcpy
    // allows positions that are not aligned for an int.
    int32_t ReadInt(int64_t position) const
    {
        int32_t value = 0;
        if (position >= 0 && position + 4 <= static_cast<int64_t>(m_Bytes.size()))
            std::memcpy(&value, m_Bytes.data() + position, 4);
        return value;
    }

    // Returns the position just after the value that starts at the given position, never beyond
    // the end of the bytes. Three cases are told apart: fixed size, array, and a structure walked
    // child by child.
    int64_t Skip(const TypeTreeIterator& type, int64_t position) const
    {
        const TypeTreeNode& node = type.GetNode();
        const int64_t end = static_cast<int64_t>(m_Bytes.size());
        if (position >= end)
            return end;
        // A fixed size is enough only when nothing below the node is aligned, because padding
        // depends on where the value starts.
        if (node.m_ByteSize >= 0 && (node.m_MetaFlag & kAnyChildUsesAlignBytesFlag) == 0)
            position += node.m_ByteSize;
        else if (node.m_TypeFlags != 0)
        {
            // An array stores a four-byte count followed by its elements. In the tree its first
            // child describes the count and the second the element.
            const int32_t count = ReadInt(position);
            position += 4;
            TypeTreeIterator element = type.FirstChild();
            if (!element.IsNull())
                element = element.NextSibling();
            if (count > 0 && !element.IsNull())
            {
                const TypeTreeNode& elementNode = element.GetNode();
                // Multiplying works only if no padding follows or lies within an element. A string
                // "outer" takes 4 + 5 = 9 bytes this way, whereas three aligned one-byte elements
                // from an aligned start take 12 bytes, not 3.
                if (elementNode.m_ByteSize >= 0 &&
                    (elementNode.m_MetaFlag & (kAlignBytesFlag | kAnyChildUsesAlignBytesFlag)) == 0)
                    position += static_cast<int64_t>(count) * elementNode.m_ByteSize;
                else
                    for (int32_t i = 0; i < count && position < end; ++i)
                        position = Skip(element, position);
            }
        }
        else
        {
            // A structure has no bytes of its own here; its length is the sum of its children,
            // each starting where the one before ended.
            for (TypeTreeIterator child = type.FirstChild(); !child.IsNull() && position < end;
                 child = child.NextSibling())
                position = Skip(child, position);
        }
        // Padding comes after the content in all three cases and rounds up to a multiple of four:
        // 9 becomes 12, and 12 stays 12.
        if ((node.m_MetaFlag & kAlignBytesFlag) != 0)
            position = (position + 3) & ~int64_t(3);
        return position < end ? position : end;
    }

    // The child named name of type, from its first child on; its position
    // in position.
    TypeTreeIterator Find(const TypeTreeIterator& type, int64_t start, const char* name, int64_t& position) const
    {
        // The position advances past each child that does not match. If no name matches, a null
        // iterator is returned and the position is behind the last child.
        position = start;
        for (TypeTreeIterator child = type.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (TypeTreeNameEquals(child.Name(), name))
                return child;
            position = Skip(child, position);
        }
        return TypeTreeIterator();
    }

    // The sum of the elements' IDs and the length of their names.
    int64_t Read() const
    {
        int64_t position = 0;
        TypeTreeIterator elements = Find(m_Tree.Root(), 0, "elements", position);
        // The old position goes in by value as the start and the same variable receives the
        // result, so the reuse is well defined.
        TypeTreeIterator array = Find(elements, position, "Array", position);
        const int32_t count = ReadInt(position);
        // The first child of the array node is its size, so the sibling after it describes one
        // element.
        TypeTreeIterator element = array.FirstChild().NextSibling();
        int64_t elementPosition = position + 4;
        int64_t sum = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            int64_t at = 0;
            // A string begins with its character count, so reading an int at the start of the name
            // gives its length, 5 for "outer".
            if (!Find(element, elementPosition, "name", at).IsNull())
                sum += ReadInt(at);
            // This search starts at the first child again and skips the removed records on its
            // way. The Skip below then walks them a second time for the same element.
            if (!Find(element, elementPosition, "id", at).IsNull())
                sum += ReadInt(at);
            elementPosition = Skip(element, elementPosition);
        }
        return sum;
    }

private:
    const TypeTree& m_Tree;
    const dynamic_array<uint8_t>& m_Bytes;
};

void BM_SkipAbsentFieldInVariableElements(benchmark::State& state)
{
    const int flagCount = static_cast<int>(state.range(0));
    ProbeFixture& fixture = GetProbeFixture(flagCount);
    // For these fixtures this is 1720 + 16 * 5 = 1800, where 5 is the length of "outer". Changing
    // the name in the fixture means changing the factor here.
    const int64_t expected = fixture.idSum + kOuterCount * 5;
    MemoryCacheReader source(fixture.bytes);
    Probe<CurrentOuter> object;
    int64_t engineSum = 0;
    int64_t baselineSum = 0;
    BenchmarkRatio::Run(
        state, 1,
        [&] {
            SafeBinaryReader reader(0, kMemDefault);
            reader.Init(fixture.tree, source, 0, fixture.bytes.size());
            reader.TransferRoot(object);
            reader.End();
            // Resetting the sum in each pass keeps it comparable with the expected value however
            // many passes run.
            engineSum = 0;
            for (const CurrentOuter& outer : object.elements)
                engineSum += outer.id + static_cast<int64_t>(outer.name.size());
            benchmark::DoNotOptimize(engineSum);
        },
        [&] {
            FlatRewalk walk(fixture.tree, fixture.bytes);
            baselineSum = walk.Read();
            benchmark::DoNotOptimize(baselineSum);
        });
    // A ratio means something only if both sides found the right fields, so each sum is checked
    // against the fixture's own total and not just against the other.
    if (engineSum != expected || baselineSum != expected)
        state.SkipWithError("the two ways read different values");
    state.counters["tree_nodes"] = static_cast<double>(fixture.tree.Nodes().size());
    state.counters["object_bytes"] = static_cast<double>(fixture.bytes.size());
}

BENCHMARK(BM_SkipAbsentFieldInVariableElements)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The name is set before any fixture generates a tree from the record.
    s_ProbeRecord.className = "Probe";
    return RunEngineBenchmarks(argc, argv);
}
