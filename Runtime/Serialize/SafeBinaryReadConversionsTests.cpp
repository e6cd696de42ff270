// The tolerant reader's conversion table: one row per registered conversion,
// each read from bytes of the stored type and compared with the expected
// type's bytes worked out by hand; every other pair of type names has no
// conversion.
#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Takes two hex digits at a time and keeps their order, so the text is written as the bytes lie in
// memory: "0000c03f" gives 00 00 C0 3F, the little-endian float 1.5. The loop needs both digits of
// a pair, so a single digit left at the end is dropped.
std::vector<uint8_t> StoredBytesFromHex(const char* text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

// One conversion with its input and its result. The lengths of the hex strings matter as well as
// their digits: storedHex sets the byte size of the tree node, and expectedHex sets how many
// destination bytes are compared, so each must have the full width of its type.
struct Row
{
    const char* storedType;
    const char* storedHex; // little-endian bytes of the stored value
    const char* expectedType;
    const char* expectedHex; // little-endian bytes of the converted value
};

// Stored values: int -2, UInt64 0x0000000180000002, unsigned int 0xFFFFFFFE,
// UInt16 0xFFFE, SInt16 -2, UInt8 0xFE, SInt8 -2, bool true, float and
// double 1.5. Signed types extend their sign, unsigned ones and bool extend
// with zeros, narrower types keep the low bytes, bool is value != 0.
// "Type*" rows store the all-ones value, which is the null class.
const Row kRows[] = {
    {"float", "0000c03f", "double", "000000000000f83f"},
    {"double", "000000000000f83f", "float", "0000c03f"},

    {"int", "feffffff", "float", "000000c0"},
    {"int", "feffffff", "UInt64", "feffffffffffffff"},
    {"int", "feffffff", "SInt64", "feffffffffffffff"},
    {"int", "feffffff", "int", "feffffff"},
    {"int", "feffffff", "unsigned int", "feffffff"},
    {"int", "feffffff", "UInt16", "feff"},
    {"int", "feffffff", "SInt16", "feff"},
    {"int", "feffffff", "UInt8", "fe"},
    {"int", "feffffff", "SInt8", "fe"},
    {"int", "feffffff", "bool", "01"},
    {"int", "ffffffff", "Type*", "0000000000000000"},

    {"UInt64", "0200008001000000", "UInt64", "0200008001000000"},
    {"UInt64", "0200008001000000", "SInt64", "0200008001000000"},
    {"UInt64", "0200008001000000", "int", "02000080"},
    {"UInt64", "0200008001000000", "unsigned int", "02000080"},
    {"UInt64", "0200008001000000", "UInt16", "0200"},
    {"UInt64", "0200008001000000", "SInt16", "0200"},
    {"UInt64", "0200008001000000", "UInt8", "02"},
    {"UInt64", "0200008001000000", "SInt8", "02"},
    {"UInt64", "0000000001000000", "bool", "01"},

    {"unsigned int", "feffffff", "UInt64", "feffffff00000000"},
    {"unsigned int", "feffffff", "SInt64", "feffffff00000000"},
    {"unsigned int", "feffffff", "int", "feffffff"},
    {"unsigned int", "feffffff", "unsigned int", "feffffff"},
    {"unsigned int", "feffffff", "UInt16", "feff"},
    {"unsigned int", "feffffff", "SInt16", "feff"},
    {"unsigned int", "feffffff", "UInt8", "fe"},
    {"unsigned int", "feffffff", "SInt8", "fe"},
    {"unsigned int", "00010000", "bool", "01"},
    {"unsigned int", "ffffffff", "Type*", "0000000000000000"},

    {"UInt16", "feff", "UInt64", "feff000000000000"},
    {"UInt16", "feff", "SInt64", "feff000000000000"},
    {"UInt16", "feff", "int", "feff0000"},
    {"UInt16", "feff", "unsigned int", "feff0000"},
    {"UInt16", "feff", "UInt16", "feff"},
    {"UInt16", "feff", "SInt16", "feff"},
    {"UInt16", "feff", "UInt8", "fe"},
    {"UInt16", "feff", "SInt8", "fe"},
    {"UInt16", "0001", "bool", "01"},
    {"UInt16", "ffff", "Type*", "0000000000000000"},

    {"SInt16", "feff", "UInt64", "feffffffffffffff"},
    {"SInt16", "feff", "SInt64", "feffffffffffffff"},
    {"SInt16", "feff", "int", "feffffff"},
    {"SInt16", "feff", "unsigned int", "feffffff"},
    {"SInt16", "feff", "UInt16", "feff"},
    {"SInt16", "feff", "SInt16", "feff"},
    {"SInt16", "feff", "UInt8", "fe"},
    {"SInt16", "feff", "SInt8", "fe"},
    {"SInt16", "0000", "bool", "00"},
    {"SInt16", "ffff", "Type*", "0000000000000000"},

    {"UInt8", "fe", "UInt64", "fe00000000000000"},
    {"UInt8", "fe", "SInt64", "fe00000000000000"},
    {"UInt8", "fe", "int", "fe000000"},
    {"UInt8", "fe", "unsigned int", "fe000000"},
    {"UInt8", "fe", "UInt16", "fe00"},
    {"UInt8", "fe", "SInt16", "fe00"},
    {"UInt8", "fe", "UInt8", "fe"},
    {"UInt8", "fe", "SInt8", "fe"},
    {"UInt8", "fe", "bool", "01"},

    {"SInt8", "fe", "UInt64", "feffffffffffffff"},
    {"SInt8", "fe", "SInt64", "feffffffffffffff"},
    {"SInt8", "fe", "int", "feffffff"},
    {"SInt8", "fe", "unsigned int", "feffffff"},
    {"SInt8", "fe", "UInt16", "feff"},
    {"SInt8", "fe", "SInt16", "feff"},
    {"SInt8", "fe", "UInt8", "fe"},
    {"SInt8", "fe", "SInt8", "fe"},
    {"SInt8", "fe", "bool", "01"},

    {"bool", "01", "UInt64", "0100000000000000"},
    {"bool", "01", "SInt64", "0100000000000000"},
    {"bool", "01", "int", "01000000"},
    {"bool", "01", "unsigned int", "01000000"},
    {"bool", "01", "UInt16", "0100"},
    {"bool", "01", "SInt16", "0100"},
    {"bool", "01", "UInt8", "01"},
    {"bool", "01", "SInt8", "01"},
    {"bool", "00", "bool", "00"},
};

// A tree {"Base": {"v": storedType}} over the stored bytes, with the reader
// opened on "v".
struct OneField
{
    // Builds the tree, the bytes and the reader in the order they depend on each other. Pass
    // kSwapEndianess in flags when the stored bytes are big-endian; the default 0 reads them as
    // little-endian.
    OneField(const char* storedType, const std::vector<uint8_t>& stored, uint32_t flags = 0)
        : bytes(kMemSerialization), reader(flags, kMemDefault)
    {
        bytes.assign(stored.data(), stored.data() + stored.size());
        TypeTreeIterator child = tree.AddChild(tree.Root());
        tree.SetName(tree.Root(), "Base");
        tree.SetTypeName(tree.Root(), "Test");
        tree.SetName(child, "v");
        tree.SetTypeName(child, storedType);
        tree.GetNode(child).m_ByteSize = static_cast<int32_t>(stored.size());
        // The root has the same size as its child because "v" is all it holds.
        tree.GetNode(tree.Root()).m_ByteSize = static_cast<int32_t>(stored.size());
        source = new MemoryCacheReader(bytes);
        reader.Init(tree, *source, 0, bytes.size());
        // Enters the root node, so that a test's own BeginTransfer or Transfer for "v" looks among
        // its children. The matching EndTransfer is in the destructor.
        reader.BeginTransfer("Base", "Test", nullptr, true);
    }
    // Undoes the constructor backwards: leaves the root, ends the reader, and only then deletes
    // the source it was reading from. A test that opened "v" itself must have closed it before
    // this runs.
    ~OneField()
    {
        reader.EndTransfer();
        reader.End();
        delete source;
    }
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    MemoryCacheReader* source = nullptr;
    SafeBinaryReader reader;
};

// These 13 names make 169 pairs, of which 79 have a row. "char" is in no row at all, and "SInt64"
// appears only as an expected type. A type name added to the conversion table belongs here too, or
// its pairs go unchecked.
const char* const kTypeNames[] = {"bool",  "char",   "SInt8",  "UInt8", "SInt16", "UInt16", "int",
                                  "unsigned int", "SInt64", "UInt64", "float",  "double", "Type*"};
} // namespace

// Runs each conversion through the reader as a transfer would. Some "bool" rows store a value
// whose low byte is 0, such as "00010000", which is 256 as unsigned int; they would give false if
// the value were cut to one byte before the comparison with zero.
TEST(SafeBinaryReadConversions, EveryRowConvertsTheStoredBytes)
{
    // 79 is 2 between float and double, 1 from int to float, 8 stored types times 9 integer
    // targets (72), and 4 to "Type*".
    EXPECT_EQ(std::size(kRows), 79u);
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::string(row.storedType) + " -> " + row.expectedType + " from " + row.storedHex);
        OneField field(row.storedType, StoredBytesFromHex(row.storedHex));
        ConversionFunction conversion = nullptr;
        bool sameName = std::strcmp(row.storedType, row.expectedType) == 0;
        // Moves the reader to "v", which the conversion needs because it reads at the current
        // entry's byte position. When the names differ, the call also puts the function it found
        // into conversion.
        int result = field.reader.BeginTransfer("v", row.expectedType, &conversion, false);
        if (sameName)
        {
            // Equal names never reach the table, but the entry is there.
            EXPECT_EQ(result, 2);
            conversion = SafeBinaryReader::FindConversion(row.storedType, row.expectedType);
        }
        else
            EXPECT_EQ(result, -1);
        ASSERT_NE(conversion, nullptr);
        // Eight bytes hold the widest results: the 64-bit integers, double and the pointer for
        // "Type*". The "Type*" rows expect eight zero bytes, so they assume 64-bit pointers.
        uint8_t destination[8];
        std::memset(destination, 0xAA, sizeof(destination));
        EXPECT_TRUE(conversion(destination, field.reader));
        std::vector<uint8_t> expected = StoredBytesFromHex(row.expectedHex);
        EXPECT_EQ(std::vector<uint8_t>(destination, destination + expected.size()), expected);
        // Nothing is written beyond the expected type.
        for (size_t i = expected.size(); i < sizeof(destination); ++i)
            EXPECT_EQ(destination[i], 0xAA);
        field.reader.EndTransfer();
    }
}

// Checks the table in both directions: a listed pair must be found, and an unlisted one must give
// null. It relies on the table holding the engine's entries only, so a test that registers its own
// conversion has to release the table afterwards.
TEST(SafeBinaryReadConversions, NoOtherPairIsConverted)
{
    for (const char* stored : kTypeNames)
    {
        for (const char* expected : kTypeNames)
        {
            bool listed = false;
            for (const Row& row : kRows)
                listed |= std::strcmp(row.storedType, stored) == 0 && std::strcmp(row.expectedType, expected) == 0;
            EXPECT_EQ(SafeBinaryReader::FindConversion(stored, expected) != nullptr, listed)
                << stored << " -> " << expected;
        }
    }
}

namespace
{
struct Int32Holder
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v, "v");
    }
    // A start value that is neither 0 nor the stored 1, so an untouched field can be told from a
    // cleared or converted one.
    int32_t v = 77;
};
} // namespace

// No conversion has "SInt64" as its stored type, so the lookup gives null and the stored 1 never
// reaches the field.
TEST(SafeBinaryReadConversions, AStoredSInt64ReadAsIntKeepsTheValue)
{
    OneField field("SInt64", StoredBytesFromHex("0100000000000000"));
    Int32Holder holder;
    holder.Transfer(field.reader);
    EXPECT_EQ(holder.v, 77);
    // True although the value stayed at 77, so this flag does not tell a caller that the stored
    // value was taken over.
    EXPECT_TRUE(field.reader.DidReadLastProperty());
}

TEST(SafeBinaryReadConversions, OppositeByteOrderIsSwappedBeforeConverting)
{
    // A big-endian int 1 read as int (no conversion) and as SInt64.
    {
        // Without the swap these bytes would read as 0x01000000, which is 16777216.
        OneField field("int", StoredBytesFromHex("00000001"), kSwapEndianess);
        int32_t value = 0;
        field.reader.Transfer(value, "v");
        EXPECT_EQ(value, 1);
    }
    {
        // FF FE is 0xFFFE in big-endian order, so -2 as SInt16, and widening keeps the sign.
        // Without the swap the value would be 0xFEFF, which is -257.
        OneField field("SInt16", StoredBytesFromHex("fffe"), kSwapEndianess);
        int64_t value = 0;
        field.reader.Transfer(value, "v");
        EXPECT_EQ(value, -2);
    }
}

TEST(SafeBinaryReadConversions, RegisterConversionAddsAndReplacesEntries)
{
    // Ignores the reader and always gives 42, so the result below, where 5 is stored, can only
    // come from this function. It captures nothing, which lets it convert to a plain function
    // pointer.
    ConversionFunction custom = [](void* destination, SafeBinaryReader&) {
        float value = 42.0f;
        std::memcpy(destination, &value, sizeof(value));
        return true;
    };
    EXPECT_EQ(SafeBinaryReader::FindConversion("SInt64", "float"), nullptr);
    SafeBinaryReader::RegisterConversion("SInt64", "float", custom);
    EXPECT_EQ(SafeBinaryReader::FindConversion("SInt64", "float"), custom);
    {
        // The inner scope ends the reader before the table is released further down.
        OneField field("SInt64", StoredBytesFromHex("0500000000000000"));
        float value = 0;
        field.reader.Transfer(value, "v");
        EXPECT_EQ(value, 42.0f);
    }
    // Releasing the table brings back the engine's conversions only.
    SafeBinaryReader::CleanupConversions();
    // This lookup finds no table and builds it again from the engine's list, so the added pair is
    // gone while "int" to "float" is back. It also leaves the table as the test of unlisted pairs
    // expects it, whichever test runs first.
    EXPECT_EQ(SafeBinaryReader::FindConversion("SInt64", "float"), nullptr);
    EXPECT_NE(SafeBinaryReader::FindConversion("int", "float"), nullptr);
}
