// The tolerant-read kind: stored data whose tree was written by hand (names,
// types, sizes, alignment) with bytes laid out to match, read into the
// current classes.
#include "Runtime/Mono/Serialization/ScriptFieldKindTestClasses.h"

#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fieldkindtests
{
namespace
{
// A stored object: its tree (begun under "Base") and its little-endian
// bytes, both made field by field.
class StoredObject
{
public:
    // The root node stays open here so that fields can be appended, and ReadInto closes it. The
    // false makes the byte writer little-endian; the big-endian test passes true to its own
    // writer.
    StoredObject() : m_Generator(0, m_Tree), m_Bytes(false) { m_Generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0); }

    // Adds one plain value to both halves of the object: a node of sizeof(T) bytes in the tree and
    // the value in the byte stream. T decides how many bytes are written and type is just the name
    // in the tree, so the caller has to pick a pair that agrees, such as int64_t with "SInt64".
    template<class T>
    StoredObject& Leaf(const char* name, const char* type, T value, bool align = false)
    {
        // From the second array element on, the tree already has this node, so only the bytes are
        // added.
        if (!m_BytesOnly)
        {
            m_Generator.BeginTransfer(name, type, nullptr, 0);
            m_Generator.SetCurrentByteSize(sizeof(T));
            m_Generator.EndTransfer();
            // Tree and bytes must be aligned together. If one side were padded alone, the reader
            // would look for the following field at the wrong offset, for example m_Count after
            // the one-byte m_Enabled.
            if (align)
                m_Generator.Align();
        }
        m_Bytes.Put(value);
        if (align)
            m_Bytes.Align();
        return *this;
    }
    // An array of a class or struct stored under its element type's name:
    // element(i) adds the leaves of element i (the tree takes the first).
    template<class F>
    StoredObject& ClassArray(const char* name, const char* type, int32_t count, F element)
    {
        // The nodes nest as name, "Array", "data", and the element's own leaves become children of
        // "data". The bytes hold just the count followed by the elements, because opening a node
        // writes nothing.
        m_Generator.BeginTransfer(name, type, nullptr, 0);
        m_Generator.BeginArrayTransfer("Array", "Array", nullptr, 0);
        m_Generator.BeginTransfer("data", type, nullptr, 0);
        m_Bytes.Put<int32_t>(count);
        for (int32_t i = 0; i < count; ++i)
        {
            element(i);
            // Set after the first element, so one element describes them all. Leaf is the one
            // method that honours the flag; Text, Ints, Begin or a nested ClassArray called from
            // element would add nodes again for each element. With a count of 0 element is not
            // called and "data" gets no children.
            m_BytesOnly = true;
        }
        m_BytesOnly = false;
        m_Generator.EndTransfer();
        m_Generator.EndArrayTransfer();
        m_Generator.EndTransfer();
        return *this;
    }
    // The calls on the generator describe the string as an aligned array of one-byte characters.
    // PutText has to supply all the bytes that go with it, the leading count included, since
    // nothing else here writes any.
    StoredObject& Text(const char* name, const std::string& text)
    {
        m_Generator.BeginTransfer(name, "string", nullptr, 0);
        m_Generator.BeginArrayTransfer("Array", "Array", nullptr, kHideInEditorMask);
        m_Generator.BeginTransfer("data", "char", nullptr, 0);
        m_Generator.SetCurrentByteSize(1);
        m_Generator.EndTransfer();
        m_Generator.EndArrayTransfer();
        m_Generator.Align();
        m_Generator.EndTransfer();
        m_Bytes.PutText(text);
        return *this;
    }
    // A storedCount of 0 or more is written in place of the real number of values, which lets a
    // test store a count that disagrees with the data; the default of -1 writes the true size.
    StoredObject& Ints(const char* name, const std::vector<int32_t>& values, int32_t storedCount = -1)
    {
        m_Generator.BeginTransfer(name, "vector", nullptr, 0);
        m_Generator.BeginArrayTransfer("Array", "Array", nullptr, 0);
        m_Generator.BeginTransfer("data", "int", nullptr, 0);
        m_Generator.SetCurrentByteSize(4);
        m_Generator.EndTransfer();
        m_Generator.EndArrayTransfer();
        // No padding is written to match this: the count and each value take four bytes, so an
        // array that starts aligned also ends aligned.
        m_Generator.Align();
        m_Generator.EndTransfer();
        m_Bytes.Put<int32_t>(storedCount >= 0 ? storedCount : static_cast<int32_t>(values.size()));
        for (int32_t v : values)
            m_Bytes.Put(v);
        return *this;
    }
    // Opens a composite node and writes no bytes. Each Begin needs its End before ReadInto, which
    // closes a single node and expects that to be the root.
    StoredObject& Begin(const char* name, const char* type)
    {
        m_Generator.BeginTransfer(name, type, nullptr, 0);
        return *this;
    }
    StoredObject& End()
    {
        m_Generator.EndTransfer();
        return *this;
    }

    // Reads the object into instance with the tolerant reader (from bytes
    // in place of the stored ones when given).
    const dynamic_array<uint8_t>& Bytes() { return m_Bytes.Bytes(); }

    // Can be called repeatedly on one StoredObject, each time with a new reader starting at offset
    // 0. Fields have to be added before the first call, since that call closes the root.
    void ReadInto(vo::Vo2ZozObject* instance, vo::ClassInfo* klass, uint32_t flags = 0,
                  dynamic_array<uint8_t>* bytes = nullptr)
    {
        if (!m_Finished)
        {
            m_Generator.EndTransfer();
            m_Finished = true;
        }
        // The size of the chosen bytes is also the object size given to the reader. A shortened
        // copy is therefore a shorter object read with the unchanged tree.
        dynamic_array<uint8_t>& data = bytes != nullptr ? *bytes : m_Bytes.Bytes();
        MemoryCacheReader source(data);
        SafeBinaryReader reader(flags, kMemTempAlloc);
        reader.Init(m_Tree, source, 0, data.size());
        // The root has to be entered before the fields are transferred, because they are looked up
        // among its children. A failed ASSERT returns from ReadInto alone, so the calling test
        // carries on with its own checks.
        ASSERT_NE(reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true), 0);
        TransferScriptFields(reader, instance, klass, nullptr);
        reader.EndTransfer();
        reader.End();
    }

private:
    // Declared before m_Generator, which is constructed with a reference to it; members are
    // initialised in declaration order.
    TypeTree m_Tree;
    TypeTreeGenerator m_Generator;
    ByteWriter m_Bytes;
    bool m_Finished = false;
    bool m_BytesOnly = false;
};

class TolerantReadFieldTransferTest : public ScriptFieldKindTest
{
protected:
    // The starting values differ from those the tests store, so a field that kept its value can be
    // told from one that was read.
    Small_o* MakeSmall()
    {
        Small_o* small = New<Small_o>();
        small->m_Count = 11;
        small->m_Enabled = false;
        small->m_Speed = 2.5f;
        small->m_Title = vo::StringNew("initial");
        return small;
    }
};

TEST_F(TolerantReadFieldTransferTest, FieldsAreFoundByNameWhateverTheStoredOrder)
{
    StoredObject stored;
    // Reordered, with a field the class no longer has in the middle.
    stored.Text("m_Title", "stored title")
        .Leaf<float>("m_Speed", "float", 7.25f)
        .Leaf<int32_t>("m_Removed", "int", 99)
        .Leaf<uint8_t>("m_Enabled", "UInt8", 1, true)
        .Leaf<int32_t>("m_Count", "int", 42);
    Small_o* small = MakeSmall();
    stored.ReadInto(small, Small_o::vo_Class());
    EXPECT_EQ(small->m_Count, 42);
    EXPECT_TRUE(small->m_Enabled);
    EXPECT_FLOAT_EQ(small->m_Speed, 7.25f);
    EXPECT_EQ(Text(small->m_Title), "stored title");
}

TEST_F(TolerantReadFieldTransferTest, FieldsTheDataLacksKeepTheirValues)
{
    StoredObject stored;
    stored.Leaf<int32_t>("m_Count", "int", 5);
    Small_o* small = MakeSmall();
    // Set explicitly so that the check below starts from a known null.
    small->m_Scores = nullptr;
    stored.ReadInto(small, Small_o::vo_Class());
    EXPECT_EQ(small->m_Count, 5);
    EXPECT_FLOAT_EQ(small->m_Speed, 2.5f);
    EXPECT_EQ(Text(small->m_Title), "initial");
    // A null array the data lacks stays null; a null nested class receives
    // its instance all the same.
    EXPECT_EQ(small->m_Scores, nullptr);
    EXPECT_NE(small->m_Inner, nullptr);
}

TEST_F(TolerantReadFieldTransferTest, ChangedTypesConvertWhereTheReaderCanAndOtherwiseKeepTheValue)
{
    {
        // An int stored for the float field m_Speed: the reader's ("int",
        // "float") conversion.
        StoredObject stored;
        // Copying the four bytes unconverted would give a tiny denormal float, not 3.0, so the
        // check proves a real conversion.
        stored.Leaf<int32_t>("m_Speed", "int", 3);
        Small_o* small = MakeSmall();
        stored.ReadInto(small, Small_o::vo_Class());
        EXPECT_FLOAT_EQ(small->m_Speed, 3.0f);
    }
    {
        // A string stored for the int field m_Count: no conversion, the
        // field keeps its value and nothing is reported.
        StoredObject stored;
        // Keeping 11 rules out both parsing the text, which would give 12, and taking the string's
        // leading count as the number, which would give 2.
        stored.Text("m_Count", "12");
        Small_o* small = MakeSmall();
        LogCapture log;
        stored.ReadInto(small, Small_o::vo_Class());
        EXPECT_EQ(small->m_Count, 11);
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(TolerantReadFieldTransferTest, RenamedFieldsOfANestedClassAreFoundUnderTheirFormerName)
{
    // The arguments are the class name, the former field name and the current one. The rename is
    // registered outside the reader, so it outlives this read until it is removed.
    RegisterFieldRename("Inner", "m_OldValue", "m_Value");
    StoredObject stored;
    stored.Begin("m_Inner", "Inner").Leaf<int32_t>("m_OldValue", "int", 77).End();
    Small_o* small = MakeSmall();
    stored.ReadInto(small, Small_o::vo_Class());
    // Removed before the ASSERT below, which would leave the test on failure and let the rename
    // reach later tests.
    UnregisterFieldRenames("Inner");
    ASSERT_NE(small->m_Inner, nullptr);
    EXPECT_EQ(small->m_Inner->m_Value, 77);
}

TEST_F(TolerantReadFieldTransferTest, ArraysAreReusedAtTheStoredLengthAndReplacedOtherwise)
{
    for (intptr_t length : {3, 5})
    {
        SCOPED_TRACE(length);
        StoredObject stored;
        stored.Ints("m_Scores", {4, 5, 6});
        Small_o* small = MakeSmall();
        vo::Array<int32_t>* before = vo::Array<int32_t>::New(length);
        small->m_Scores = before;
        stored.ReadInto(small, Small_o::vo_Class());
        ASSERT_NE(small->m_Scores, nullptr);
        // Three values are stored: the array of length 3 must still be the same object, while the
        // one of length 5 must have been replaced.
        EXPECT_EQ(small->m_Scores == before, length == 3);
        ASSERT_EQ(small->m_Scores->maxLength, 3u);
        EXPECT_EQ(small->m_Scores->Data()[0], 4);
        EXPECT_EQ(small->m_Scores->Data()[2], 6);
    }
    {
        // A null list that the data has receives a new list of the stored
        // size.
        StoredObject stored;
        stored.Ints("m_Shorts", {});
        Wide_o* wide = New<Wide_o>();
        wide->m_Shorts = nullptr;
        stored.ReadInto(wide, Wide_o::vo_Class());
        ASSERT_NE(wide->m_Shorts, nullptr);
        EXPECT_EQ(wide->m_Shorts->Count(), 0);
    }
}

TEST_F(TolerantReadFieldTransferTest, StructsAndArraysOfStructsAndClassesAreReadFieldByField)
{
    StoredObject stored;
    stored.Begin("m_Pair", "Pair").Leaf<int32_t>("m_B", "int", 12).End();
    // Struct elements stored with an extra field and without m_A; class
    // elements by their class name.
    stored.ClassArray("m_Pairs", "Pair", 2, [&](int32_t i) {
        // Each element is eight bytes, m_Extra then m_B. Element 1 holds 101 and 21, so a reader
        // that failed to step over m_Extra would put 101 into m_B.
        stored.Leaf<int32_t>("m_Extra", "int", 100 + i).Leaf<int32_t>("m_B", "int", 20 + i);
    });
    stored.ClassArray("m_Inners", "Inner", 3, [&](int32_t i) { stored.Leaf<int32_t>("m_Value", "int", 30 + i); });
    Wide_o* wide = New<Wide_o>();
    wide->m_Pair.m_A = 5;
    stored.ReadInto(wide, Wide_o::vo_Class());
    EXPECT_EQ(wide->m_Pair.m_A, 5);
    EXPECT_EQ(wide->m_Pair.m_B, 12);
    ASSERT_NE(wide->m_Pairs, nullptr);
    ASSERT_EQ(wide->m_Pairs->maxLength, 2u);
    // No stored element has m_A, so this 0 is what the array element started with, just as
    // m_Pair.m_A kept its 5.
    EXPECT_EQ(wide->m_Pairs->Data()[0].m_A, 0);
    EXPECT_EQ(wide->m_Pairs->Data()[1].m_B, 21);
    ASSERT_NE(wide->m_Inners, nullptr);
    ASSERT_EQ(wide->m_Inners->maxLength, 3u);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(wide->m_Inners->Data()[i], nullptr);
        EXPECT_EQ(wide->m_Inners->Data()[i]->m_Value, 30 + i);
    }
}

TEST_F(TolerantReadFieldTransferTest, AFixedBufferTakesWhatFitsAndKeepsWhatTheDataLacks)
{
    struct Case
    {
        std::vector<int32_t> stored;
        int32_t expected[4];
    };
    for (const Case& c : {Case{{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}}, Case{{7, 8}, {7, 8, -3, -4}}})
    {
        SCOPED_TRACE(c.stored.size());
        StoredObject stored;
        stored.Begin("m_Buffered", "Buffered").Ints("m_Buffer", c.stored).End();
        Wide_o* wide = New<Wide_o>();
        // The buffer's four elements are FixedElementField followed by rest[0] to rest[2]. Each
        // gets its own negative marker, so an untouched element shows which one it is: storing {7,
        // 8} must leave -3 and -4 in the last two. With six stored values, 5 and 6 have no place
        // and are dropped.
        wide->m_Buffered.m_Buffer.FixedElementField = -1;
        wide->m_Buffered.m_Buffer.rest[0] = -2;
        wide->m_Buffered.m_Buffer.rest[1] = -3;
        wide->m_Buffered.m_Buffer.rest[2] = -4;
        stored.ReadInto(wide, Wide_o::vo_Class());
        EXPECT_EQ(wide->m_Buffered.m_Buffer.FixedElementField, c.expected[0]);
        EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[0], c.expected[1]);
        EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[1], c.expected[2]);
        EXPECT_EQ(wide->m_Buffered.m_Buffer.rest[2], c.expected[3]);
    }
}

TEST_F(TolerantReadFieldTransferTest, AStoredCountBeyondTheObjectIsRefusedAsCorrupt)
{
    StoredObject stored;
    // The count claims 0x10000000 ints, which is 1 GiB, while the whole object is 16 bytes: the
    // count, two values and m_Count.
    stored.Ints("m_Scores", {1, 2}, 0x10000000).Leaf<int32_t>("m_Count", "int", 8);
    Small_o* small = MakeSmall();
    LogCapture log;
    stored.ReadInto(small, Small_o::vo_Class());
    EXPECT_GT(log.Count(), 0u);
    // Read as an empty array, never an allocation of the stored count.
    ASSERT_NE(small->m_Scores, nullptr);
    EXPECT_EQ(small->m_Scores->maxLength, 0u);
}

TEST_F(TolerantReadFieldTransferTest, CutAndDamagedStoredBytesAreReadWithinTheObject)
{
    StoredObject stored;
    stored.Text("m_Title", "stored title").Ints("m_Scores", {1, 2, 3}).Leaf<int32_t>("m_Count", "int", 9);
    stored.ClassArray("m_Inners", "Inner", 2, [&](int32_t i) { stored.Leaf<int32_t>("m_Value", "int", i); });
    Small_o* first = MakeSmall();
    // The undamaged object is read once first, which also closes the tree before the damaged
    // copies are read with it.
    stored.ReadInto(first, Small_o::vo_Class());
    const dynamic_array<uint8_t>& whole = stored.Bytes();
    // m_Title (4 + 12) and m_Scores (4 + 12) come before m_Count.
    const size_t kCountEnd = 36;
    // Tries each shorter length from 0 up, so the cut falls inside counts, characters and numbers
    // as well as between fields.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        SCOPED_TRACE(size);
        dynamic_array<uint8_t> cut;
        cut.assign(whole.begin(), whole.begin() + size);
        LogCapture log;
        Small_o* small = MakeSmall();
        stored.ReadInto(small, Small_o::vo_Class(), 0, &cut);
        // A field the cut reaches into is reported as corrupt data; one
        // wholly past the cut is absent to the reader and keeps its value.
        if (size < kCountEnd)
        {
            // m_Count occupies bytes 32 to 35. Cut at 34, half of it is left, and the read must
            // either keep 11 or log something; a changed value with no message fails.
            EXPECT_TRUE(small->m_Count == 11 || log.Count() > 0u);
        }
    }
    for (size_t at = 0; at < whole.size(); ++at)
    {
        SCOPED_TRACE(at);
        dynamic_array<uint8_t> flipped;
        flipped.assign(whole.begin(), whole.end());
        // Inverts one byte in a fresh copy, so a single byte is damaged per pass. At offset 16 the
        // low byte of the m_Scores count turns from 3 into 252, which would need 1008 bytes of a
        // 48-byte object. No values are checked here; the test asks that each read comes back.
        flipped[at] ^= 0xFF;
        LogCapture log;
        stored.ReadInto(MakeSmall(), Small_o::vo_Class(), 0, &flipped);
    }
}

TEST_F(TolerantReadFieldTransferTest, AReferenceWithIDZeroSetsTheFieldToNull)
{
    StoredObject stored;
    stored.Begin("m_Target", "PPtr<$MonoBehaviour>")
        .Leaf<int32_t>("m_FileID", "int", 0)
        .Leaf<int64_t>("m_PathID", "SInt64", 0)
        .End();
    Small_o* small = MakeSmall();
    // Starts out non-null, so the null at the end has to come from the stored reference.
    small->m_Target = New<Small_o>();
    stored.ReadInto(small, Small_o::vo_Class());
    EXPECT_EQ(small->m_Target, nullptr);
}

TEST_F(TolerantReadFieldTransferTest, OnAfterDeserializeFollowsTheFieldsUnlessTheObjectIsBeingCloned)
{
    for (uint32_t flags : {0u, 0x80u})
    {
        SCOPED_TRACE(flags);
        StoredObject stored;
        stored.Leaf<int32_t>("m_Value", "int", 6);
        Receiver_o* receiver = New<Receiver_o>();
        // The record of calls is static and outlasts a receiver, so it is emptied before each
        // pass.
        Receiver_o::Calls().clear();
        stored.ReadInto(receiver, Receiver_o::vo_Class(), flags);
        EXPECT_EQ(receiver->m_Value, 6);
        // The text "after:6" carries the value seen by the callback, which shows that m_Value was
        // already read when it ran. In the pass with flags set, the field is still read but no
        // call is recorded.
        EXPECT_EQ(Receiver_o::Calls(), flags == 0 ? std::vector<std::string>{"after:6"} : std::vector<std::string>{});
    }
}

TEST_F(TolerantReadFieldTransferTest, BigEndianDataIsSwappedByTheReader)
{
    // The same tree, bytes in the opposite order, with the swap flag.
    TypeTree tree;
    // Built by hand because StoredObject writes little-endian bytes. The steps otherwise mirror
    // ReadInto, including closing the root before the tree is used.
    TypeTreeGenerator generator(0, tree);
    generator.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    generator.BeginTransfer("m_Count", "int", nullptr, 0);
    generator.SetCurrentByteSize(4);
    generator.EndTransfer();
    generator.EndTransfer();
    ByteWriter bytes(true);
    // Stored as 00 00 00 2A. Read on a little-endian machine without the swap, this would come out
    // as 704643072 instead of 42.
    bytes.Put<int32_t>(42);
    MemoryCacheReader source(bytes.Bytes());
    SafeBinaryReader reader(kSwapEndianess, kMemTempAlloc);
    reader.Init(tree, source, 0, bytes.Bytes().size());
    ASSERT_NE(reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true), 0);
    Small_o* small = MakeSmall();
    TransferScriptFields(reader, small, Small_o::vo_Class(), nullptr);
    reader.EndTransfer();
    reader.End();
    EXPECT_EQ(small->m_Count, 42);
}
} // namespace
} // namespace fieldkindtests
