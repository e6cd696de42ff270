/*
 * Checks how a named object takes, stores and reads back its name, using a TextAsset as the
 * concrete class. The fixture starts the engine classes once, creates registered objects through
 * Make and destroys them after each test. The tests go from SetName to the exact streamed bytes,
 * then to long and corrupt names, and end with the type tree and the tolerant reader.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/CommonString.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A field the test adds beside the name so that the tolerant reader has
// something stored when the name is not.
struct WithoutName
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Other);
    }
    int32_t m_Other = 3;
    static TypeRecord s_Record;
};
TypeRecord WithoutName::s_Record;

// A named object's fields, then a 32-bit word.
struct NameThenWord
{
    // Not owned; the caller sets it before a transfer, which dereferences it unchecked. The word
    // that follows shows whether reading the name stopped at the right byte.
    NamedObject* named;
    int32_t after = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        named->Transfer(transfer);
        TRANSFER(after);
    }
};

class NamedObjectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartEngineClassesForTests(); }

    // A concrete named asset, seen only as its NamedObject part.
    NamedObject* Make()
    {
        // ID 0 makes Produce allocate a fresh run-time ID and register the object, so objects made
        // in one test never collide.
        Object* object = Object::Produce(TypeOf<TextAsset>(), TypeOf<TextAsset>(), 0, kMemBaseObject,
                                         kCreateObjectDefault);
        // An ASSERT macro returns void and cannot be used in a function with a result. A null that
        // gets past this check is harmless in TearDown, since DestroySingleObject ignores it.
        EXPECT_NE(object, nullptr);
        m_Created.push_back(object);
        return static_cast<NamedObject*>(object);
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            DestroySingleObject(object);
    }

    // Reads data with the layout described by tree instead of the object's own, which is how
    // fields missing from the stored data are exercised.
    template<class T>
    static void ReadSafe(T& object, const TypeTree& tree, const std::vector<uint8_t>& data)
    {
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        reader.TransferRoot(object);
        reader.End();
    }

    std::vector<Object*> m_Created;
};
} // namespace

TEST_F(NamedObjectTest, SetNameCopiesOnlyADifferentText)
{
    NamedObject* named = Make();
    EXPECT_STREQ(named->GetName(), "");

    std::string text = "Crate";
    named->SetName(text.c_str());
    // Changing the caller's buffer after the call shows that the name does not point into it.
    text[0] = 'X';
    EXPECT_STREQ(named->GetName(), "Crate");

    const char* before = named->GetName();
    named->SetName("Crate");
    // Compares addresses, not text: SetName finds the strings equal and returns before assigning,
    // so the old pointer stays valid.
    EXPECT_EQ(named->GetName(), before);

    named->SetName(nullptr);
    EXPECT_STREQ(named->GetName(), "");
}

TEST_F(NamedObjectTest, NameIsAStringPaddedToFourInTheStreamedLayout)
{
    // The padding depends on the length: "Stone" takes 4 bytes of count, 5 of text and 3 zeros, 12
    // in all, while "Rock" needs no padding and ends at 8.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"", {0, 0, 0, 0}},
        {"Rock", {4, 0, 0, 0, 'R', 'o', 'c', 'k'}},
        {"Stone", {5, 0, 0, 0, 'S', 't', 'o', 'n', 'e', 0, 0, 0}},
    };
    for (const auto& row : cases)
    {
        NamedObject* named = Make();
        named->SetName(row.first);
        EXPECT_EQ(WriteStreamed(*named), row.second) << row.first;

        NamedObject* copy = Make();
        // An old name makes the empty row meaningful: a reader that skipped a count of 0 would
        // leave "Previous" behind.
        copy->SetName("Previous");
        EXPECT_EQ(ReadStreamed(*copy, row.second), row.second.size());
        EXPECT_STREQ(copy->GetName(), row.first);
    }
}

// Names on either side of 256 characters, then a field after the padding;
// a stored name that is one of the common strings shares the table's copy.
TEST_F(NamedObjectTest, StreamedNamesOfAnyLengthReadWholeAndAligned)
{
    // 255 is the longest name that fits the 256-byte stack room with its terminator; 256 and up
    // take the reader's own string read. 3, 255 and 257 also need padding.
    for (size_t length : {3u, 255u, 256u, 257u, 1000u})
    {
        std::string text(length, 'n');
        text[0] = 'A';
        text[length - 1] = 'Z';
        NamedObject* named = Make();
        named->SetName(text.c_str());
        std::vector<uint8_t> bytes = WriteStreamed(*named);
        // Count plus text rounded up to 4: length 255 gives 4 + 256 = 260, length 257 gives 4 +
        // 260 = 264.
        ASSERT_EQ(bytes.size(), 4 + ((length + 3) & ~size_t(3))) << length;
        bytes.insert(bytes.end(), {7, 0, 0, 0});
        NamedObject* copy = Make();
        copy->SetName("Previous");
        NameThenWord read{copy};
        EXPECT_EQ(ReadStreamed(read, bytes), bytes.size()) << length;
        // One side is a std::string, so this compares contents, and the distinct first and last
        // letters expose a shifted or cut name.
        EXPECT_EQ(copy->GetName(), text) << length;
        EXPECT_EQ(read.after, 7) << length;
    }
    NamedObject* common = Make();
    ReadStreamed(*common, {4, 0, 0, 0, 'B', 'a', 's', 'e'});
    EXPECT_STREQ(common->GetName(), "Base");
    EXPECT_TRUE(IsCommonStringPointer(common->GetName()));
}

TEST_F(NamedObjectTest, CorruptLengthLeavesAnEmptyName)
{
    NamedObject* named = Make();
    named->SetName("Keep");
    LogCapture log;
    // The count is 2147483647, too long for the stack path, so the reader steps back over it and
    // lets the string read report the error.
    ReadStreamed(*named, {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd'});
    EXPECT_STREQ(named->GetName(), "");
    EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));

    // A negative length and one just past the data report the same way.
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'},
                                              std::vector<uint8_t>{5, 0, 0, 0, 'a', 'b', 'c', 'd'}})
    {
        // -1 fails the test for a positive count; 5 is short enough but exceeds the 4 bytes left.
        // Both therefore end in the same string read.
        NamedObject* other = Make();
        other->SetName("Keep");
        LogCapture otherLog;
        ReadStreamed(*other, bytes);
        EXPECT_STREQ(other->GetName(), "");
        EXPECT_TRUE(otherLog.Contains(LogType_Error, "[Position out of bounds!]"));
    }
}

TEST_F(NamedObjectTest, TypeTreeAndTolerantReading)
{
    NamedObject* named = Make();
    named->SetName("Barrel");
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(*named);
    TypeTreeIterator field = tree.Root().FirstChild();
    EXPECT_STREQ(field.Name(), "m_Name");
    EXPECT_STREQ(field.Type(), "string");
    // No sibling after m_Name means the base classes add no field to this tree.
    EXPECT_TRUE(field.NextSibling().IsNull());

    NamedObject* copy = Make();
    ReadSafe(*copy, tree, WriteStreamed(*named));
    EXPECT_STREQ(copy->GetName(), "Barrel");

    // Data stored without the field keeps the current name.
    WithoutName::s_Record.className = "TextAsset";
    WithoutName other;
    TypeTree otherTree;
    TypeTreeGenerator otherGenerator(0, otherTree);
    otherGenerator.TransferRoot(other);
    // The tree describes only m_Other, so the lookup of m_Name finds nothing and the transfer
    // skips its assignment.
    ReadSafe(*copy, otherTree, WriteStreamed(other));
    EXPECT_STREQ(copy->GetName(), "Barrel");
}
