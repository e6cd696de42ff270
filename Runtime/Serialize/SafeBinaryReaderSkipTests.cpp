// Skipping stored fields that the code does not ask for: the fields behind
// them must be found exactly where the streamed writer put them, whatever
// shape the skipped data has (alignment, arrays of fixed, array-free and
// variable elements, nesting), and objects of one stored type read one after
// another through the same tree.
#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TypeRecord s_SkipRecord;

// A byte and then alignment: 4 bytes from a multiple of 4, fewer elsewhere.
struct SkipAlignedFlag
{
    static const char* GetTypeString() { return "AlignedFlag"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(flag);
        transfer.Align();
    }
    bool flag = false;
};

// Two bytes, a string (variable, aligned) and a byte.
struct SkipMixed
{
    static const char* GetTypeString() { return "Mixed"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(a);
        TRANSFER(b);
        TRANSFER(text);
        TRANSFER(c);
    }
    uint8_t a = 0;
    uint8_t b = 0;
    core::string text;
    uint8_t c = 0;
};

struct SkipNested
{
    static const char* GetTypeString() { return "Nested"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(flags);
        TRANSFER(rows);
        TRANSFER(mixed);
    }
    dynamic_array<SkipAlignedFlag> flags;
    dynamic_array<dynamic_array<int16_t>> rows;
    dynamic_array<SkipMixed> mixed;
};

// head, the skipped field, tail.
template<class X>
struct SkipHolder
{
    const TypeRecord* GetType() const { return &s_SkipRecord; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(head);
        transfer.Transfer(x, "x");
        TRANSFER(tail);
        TRANSFER(after);
    }
    uint8_t head = 0;
    X x{};
    int32_t tail = 0;
    uint8_t after = 0;
};

// Asks for the fields behind the skipped one, the last first.
struct SkipTailReader
{
    const TypeRecord* GetType() const { return &s_SkipRecord; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(after);
        TRANSFER(tail);
    }
    uint8_t after = 0;
    int32_t tail = 0;
};

template<class T>
void ReadSkipping(T& object, const TypeTree& tree, const std::vector<uint8_t>& data)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(0, kMemDefault);
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(object);
    reader.End();
}

template<class X>
void ExpectTailBehind(SkipHolder<X>& stored)
{
    stored.head = 0x5A;
    stored.tail = 0x1234567;
    stored.after = 0xA5;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    const std::vector<uint8_t> data = WriteStreamed(stored);
    LogCapture log;
    // The tree's plan is shared by the objects read after the first.
    for (int object = 0; object < 2; ++object)
    {
        SkipTailReader current;
        ReadSkipping(current, tree, data);
        EXPECT_EQ(current.tail, 0x1234567);
        EXPECT_EQ(current.after, 0xA5);
    }
    EXPECT_EQ(log.Count(), 0u);
}

core::string SkipText(const char* text)
{
    return core::string(text);
}
} // namespace

TEST(SafeBinaryReaderSkip, FieldsBehindSkippedDataAreWhereTheWriterPutThem)
{
    s_SkipRecord.className = "Skipped";
    {
        SCOPED_TRACE("an aligned byte");
        SkipHolder<SkipAlignedFlag> stored;
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("a string of odd length");
        SkipHolder<core::string> stored;
        stored.x = SkipText("odd");
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("strings");
        SkipHolder<dynamic_array<core::string>> stored;
        for (const char* text : {"", "a", "bc", "def", "ghij"})
            stored.x.push_back(SkipText(text));
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("aligned bytes as elements");
        SkipHolder<dynamic_array<SkipAlignedFlag>> stored;
        stored.x.resize_initialized(7);
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("bytes of odd count");
        SkipHolder<dynamic_array<uint8_t>> stored;
        for (uint8_t i = 0; i < 5; ++i)
            stored.x.push_back(i);
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("mixed elements");
        SkipHolder<dynamic_array<SkipMixed>> stored;
        for (const char* text : {"x", "", "yz", "uvw"})
        {
            SkipMixed m;
            m.text = SkipText(text);
            stored.x.push_back(m);
        }
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("nested arrays");
        SkipHolder<SkipNested> stored;
        stored.x.flags.resize_initialized(3);
        for (int row = 0; row < 4; ++row)
        {
            dynamic_array<int16_t> values;
            for (int i = 0; i < row; ++i)
                values.push_back(static_cast<int16_t>(i));
            stored.x.rows.push_back(values);
        }
        SkipMixed m;
        m.text = SkipText("nested");
        stored.x.mixed.push_back(m);
        ExpectTailBehind(stored);
    }
    {
        SCOPED_TRACE("empty arrays");
        SkipHolder<SkipNested> stored;
        ExpectTailBehind(stored);
    }
}

namespace
{
// A large stored element: a name, a field the class no longer has (an array
// of aligned structures), a block of many aligned flags that the skip must
// not walk field by field, and the element's ID.
const int kProbeFlagCount = 400;
TypeRecord s_ProbeRecord;

struct ProbeWideFlags
{
    static const char* GetTypeString() { return "WideFlags"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int i = 0; i < kProbeFlagCount; ++i)
        {
            transfer.Transfer(flags[i], Name(i));
            transfer.Align();
        }
    }
    static const char* Name(int i)
    {
        static std::vector<std::string>* names = [] {
            auto* list = new std::vector<std::string>();
            for (int n = 0; n < kProbeFlagCount; ++n)
                list->push_back("flag" + std::to_string(n));
            return list;
        }();
        return (*names)[static_cast<size_t>(i)].c_str();
    }
    bool flags[kProbeFlagCount] = {};
};

struct ProbeStoredElement
{
    static const char* GetTypeString() { return "Element"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(removed);
        TRANSFER(wide);
        TRANSFER(id);
    }
    core::string name;
    dynamic_array<SkipAlignedFlag> removed;
    ProbeWideFlags wide;
    int32_t id = 0;
};

struct ProbeCurrentElement
{
    static const char* GetTypeString() { return "Element"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(id);
    }
    core::string name;
    int32_t id = -1;
};

template<class Element>
struct ProbeObject
{
    const TypeRecord* GetType() const { return &s_ProbeRecord; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(elements);
        TRANSFER(count);
    }
    dynamic_array<Element> elements;
    int32_t count = 0;
};
} // namespace

// The shape that took seconds: an array of variable-size elements, each
// with a field the class dropped, in a tree of thousands of nodes, read
// object after object through one tree.
TEST(SafeBinaryReaderSkip, AbsentFieldInsideVariableSizeElementsOfALargeTree)
{
    s_ProbeRecord.className = "Probe";
    ProbeObject<ProbeStoredElement> stored;
    for (int i = 0; i < 60; ++i)
    {
        ProbeStoredElement element;
        element.name = SkipText(std::string(static_cast<size_t>(i % 7), 'n').c_str());
        element.removed.resize_initialized(static_cast<size_t>(i % 5));
        element.wide.flags[kProbeFlagCount - 1] = (i & 1) != 0;
        element.id = 1000 + i;
        stored.elements.push_back(element);
    }
    stored.count = 60;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    ASSERT_GT(tree.Nodes().size(), static_cast<size_t>(kProbeFlagCount));
    const std::vector<uint8_t> data = WriteStreamed(stored);

    LogCapture log;
    for (int object = 0; object < 3; ++object)
    {
        ProbeObject<ProbeCurrentElement> current;
        ReadSkipping(current, tree, data);
        ASSERT_EQ(current.elements.size(), 60u);
        for (int i = 0; i < 60; ++i)
        {
            EXPECT_EQ(current.elements[static_cast<size_t>(i)].id, 1000 + i) << i;
            EXPECT_EQ(current.elements[static_cast<size_t>(i)].name.size(), static_cast<size_t>(i % 7)) << i;
        }
        EXPECT_EQ(current.count, 60);
    }
    EXPECT_EQ(log.Count(), 0u);
}

// The plan belongs to the tree it was made for: a tree changed after a read
// is read by its new layout.
TEST(SafeBinaryReaderSkip, ATreeChangedAfterAReadIsReadByItsNewLayout)
{
    s_SkipRecord.className = "Skipped";
    SkipHolder<core::string> withString;
    withString.x = SkipText("seven..");
    withString.tail = 7;
    SkipHolder<int16_t> withShort;
    withShort.tail = 9;
    TypeTree tree;
    {
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(withString);
    }
    SkipTailReader current;
    ReadSkipping(current, tree, WriteStreamed(withString));
    EXPECT_EQ(current.tail, 7);

    tree = TypeTree();
    {
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(withShort);
    }
    TypeTree copy(tree);
    for (const TypeTree* t : {&tree, &copy})
    {
        SkipTailReader again;
        ReadSkipping(again, *t, WriteStreamed(withShort));
        EXPECT_EQ(again.tail, 9);
    }
}
