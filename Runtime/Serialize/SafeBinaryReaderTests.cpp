/*
 * Reads objects through SafeBinaryReader from bytes whose layout is given by a type tree, and
 * checks that fields survive a changed order, a dropped or added field and another value type. A
 * test builds the tree with TypeTreeGenerator from a stored-side object, takes its bytes from
 * WriteStreamed or a literal array, and hands both to ReadSafe. The captured log then tells a
 * quiet read from one that hit the end of the data. Type records are static and shared, so a test
 * sets className on the record it uses before generating the tree.
 */
#include "Runtime/Serialize/SafeBinaryReader.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The variable-length name comes before uniqueID, so the offset of uniqueID depends on the
// element's own data and can't be computed from the index alone.
struct SafeReadLayerEntry
{
    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(name);
        TRANSFER(uniqueID);
    }
    core::string name;
    uint32_t uniqueID = 0;
};

// The class as it was stored.
struct StoredVersion
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This is the number that IsVersion(2) in CurrentVersion matches when it reads the stored
        // layout.
        transfer.SetVersion(2);
        TRANSFER(m_Enabled);
        // The bool takes byte 0 and the padding bytes 1 to 3, so the length of "removed" begins at
        // byte 4.
        transfer.Align();
        TRANSFER(removed);
        TRANSFER(entries);
        TRANSFER(numbers);
        TRANSFER(tail);
    }
    bool m_Enabled = false;
    core::string removed;
    dynamic_array<SafeReadLayerEntry> entries;
    dynamic_array<int16_t> numbers;
    double tail = 0;
    static TypeRecord s_Record;
};
TypeRecord StoredVersion::s_Record;

// The class as it is now: a field removed, one added, the order changed,
// and "tail" now a float.
struct CurrentVersion
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The constexpr branch drops the call for other transfer kinds, which therefore don't need
        // an IsVersion or a DidReadLastProperty that compiles.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            storedVersion2 = transfer.IsVersion(2);
        TRANSFER(numbers);
        TRANSFER(m_Enabled);
        // The stored layout has no field of this name, so the member must keep its initial 77.
        TRANSFER(added);
        // The answer concerns the latest transfer only, so the query has to follow its TRANSFER
        // directly; with another field in between it would describe that one.
        if constexpr (TransferFunction::IsSafeBinaryRead())
            addedWasRead = transfer.DidReadLastProperty();
        TRANSFER(entries);
        if constexpr (TransferFunction::IsSafeBinaryRead())
            entriesWereRead = transfer.DidReadLastProperty();
        TRANSFER(tail);
    }
    bool m_Enabled = false;
    int32_t added = 77;
    dynamic_array<SafeReadLayerEntry> entries;
    dynamic_array<int16_t> numbers;
    // Differs from the stored 3.25, so a tail that was not read shows up in the comparison.
    float tail = 1.5f;
    // This flag and the two below start as the opposite of what the test expects, so the checks
    // fail if the assignments in Transfer don't run.
    bool storedVersion2 = false;
    bool addedWasRead = true;
    bool entriesWereRead = false;
    static TypeRecord s_Record;
};
TypeRecord CurrentVersion::s_Record;

StoredVersion MakeStored()
{
    StoredVersion stored;
    stored.m_Enabled = true;
    stored.removed = "gone";
    SafeReadLayerEntry a;
    // Seven characters, so the string needs one padding byte before uniqueID; the second name has
    // 16 and needs none.
    a.name = "Default";
    a.uniqueID = 0;
    SafeReadLayerEntry b;
    b.name = "Foreground layer";
    // The top bit is set, so the value would not fit a signed 32-bit integer.
    b.uniqueID = 0xDEADBEEF;
    stored.entries.push_back(a);
    stored.entries.push_back(b);
    // Gives 0, -3, -6, -9, -12. The product is an int, hence the cast back to int16_t.
    for (int16_t i = 0; i < 5; ++i)
        stored.numbers.push_back(static_cast<int16_t>(i * -3));
    stored.tail = 3.25;
    return stored;
}

// Runs one complete read into object. The bytes are copied into a local that is declared before
// source and reader, so it outlives both; flags lets a caller ask for swapped byte order.
template<class T>
void ReadSafe(T& object, const TypeTree& tree, const std::vector<uint8_t>& data, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(flags, kMemDefault);
    // The range from 0 to bytes.size() is the limit that corrupt counts must not carry the reader
    // past.
    reader.Init(tree, source, 0, bytes.size());
    reader.TransferRoot(object);
    reader.End();
}
} // namespace

TEST(SafeBinaryReader, ReadsWhatTheWriterWroteWithTheGeneratedTree)
{
    StoredVersion::s_Record.className = "Layers";
    StoredVersion stored = MakeStored();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    std::vector<uint8_t> data = WriteStreamed(stored);

    LogCapture log;
    StoredVersion copy;
    ReadSafe(copy, tree, data);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(copy.m_Enabled);
    EXPECT_TRUE(copy.removed == "gone");
    ASSERT_EQ(copy.entries.size(), 2u);
    EXPECT_TRUE(copy.entries[1].name == "Foreground layer");
    EXPECT_EQ(copy.entries[1].uniqueID, 0xDEADBEEFu);
    ASSERT_EQ(copy.numbers.size(), 5u);
    EXPECT_EQ(copy.numbers[4], -12);
    EXPECT_EQ(copy.tail, 3.25);
}

TEST(SafeBinaryReader, FindsFieldsByNameAndKeepsAbsentOnes)
{
    StoredVersion::s_Record.className = "Layers";
    CurrentVersion::s_Record.className = "Layers";
    StoredVersion stored = MakeStored();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);

    LogCapture log;
    CurrentVersion current;
    ReadSafe(current, tree, WriteStreamed(stored));
    EXPECT_TRUE(current.storedVersion2);
    EXPECT_TRUE(current.m_Enabled);
    EXPECT_EQ(current.added, 77);
    EXPECT_FALSE(current.addedWasRead);
    EXPECT_TRUE(current.entriesWereRead);
    ASSERT_EQ(current.entries.size(), 2u);
    EXPECT_TRUE(current.entries[0].name == "Default");
    EXPECT_EQ(current.entries[1].uniqueID, 0xDEADBEEFu);
    ASSERT_EQ(current.numbers.size(), 5u);
    // Element 1 is 1 * -3; 3.25 below is exact in both double and float, so plain equality holds
    // after the conversion.
    EXPECT_EQ(current.numbers[1], -3);
    // The stored double is converted to the float the class holds now.
    EXPECT_EQ(current.tail, 3.25f);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(SafeBinaryReader, CorruptCountsInTheDataAreBounded)
{
    StoredVersion::s_Record.className = "Layers";
    StoredVersion stored = MakeStored();
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    std::vector<uint8_t> data = WriteStreamed(stored);
    // The count of "removed" (after the aligned bool) and of the entries.
    data[4] = 0xFF;
    data[5] = 0xFF;
    data[6] = 0xFF;
    // The length of "gone" was 4 and now reads 0x7FFFFFFF, or 2147483647. With 0x7F on top it
    // stays positive even as a signed 32-bit number.
    data[7] = 0x7F;

    LogCapture log;
    StoredVersion copy;
    copy.tail = 9;
    ReadSafe(copy, tree, data);
    // A length that can't be satisfied must leave an empty string, not part of the data.
    EXPECT_TRUE(copy.removed.empty());
    EXPECT_GE(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
}

namespace
{
// Stored {"strings": vector of string, "numbers": vector of int, "tail": int}.
struct HostileStored
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(strings);
        TRANSFER(numbers);
        TRANSFER(tail);
    }
    dynamic_array<core::string> strings;
    dynamic_array<int32_t> numbers;
    int32_t tail = 0;
    static TypeRecord s_Record;
};
TypeRecord HostileStored::s_Record;

// Asks for the last field only, so that the reader must skip the others.
struct TailOnly
{
    const TypeRecord* GetType() const { return &HostileStored::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Asking for tail first forces a skip over both arrays; numbers is then requested although
        // it lies in front of tail.
        TRANSFER(tail);
        TRANSFER(numbers);
    }
    // Not zero, so the expected 0 proves that the member was overwritten.
    int32_t tail = 5;
    dynamic_array<int32_t> numbers;
};
} // namespace

TEST(SafeBinaryReader, SkippingAHostileCountStopsAtTheEndOfTheObject)
{
    HostileStored::s_Record.className = "Hostile";
    // An empty object is enough, because the tree describes the element types and not how many
    // elements there are.
    HostileStored shape;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(shape);

    // 2^31 - 1 strings of which none is there: walking them one by one
    // would take 2^31 steps.
    std::vector<uint8_t> strings = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0};
    // 2^31 - 1 ints behind 8 bytes: the skip is clipped, and the array is not
    // allocated when read.
    std::vector<uint8_t> numbers = {0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const std::vector<uint8_t>* data : {&strings, &numbers})
    {
        LogCapture log;
        TailOnly current;
        // Gives the array old content, so that finding it empty shows the read cleared it.
        current.numbers.push_back(9);
        ReadSafe(current, tree, *data);
        // A field that exists in the tree but lies past the data reads as zero, unlike an absent
        // field, which keeps its value.
        EXPECT_EQ(current.tail, 0);
        EXPECT_TRUE(current.numbers.empty());
        EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
    }
}

namespace
{
struct StoredArrays
{
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(shorts);
        TRANSFER(words);
        TRANSFER(bytes);
    }
    dynamic_array<int16_t> shorts;
    std::vector<int32_t> words;
    dynamic_array<uint8_t> bytes;
    static TypeRecord s_Record;
};
TypeRecord StoredArrays::s_Record;

// "shorts" widened to int (a conversion for each element), the other two
// read as stored (positioned by arithmetic).
struct CurrentArrays
{
    const TypeRecord* GetType() const { return &StoredArrays::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(shorts);
        TRANSFER(words);
        TRANSFER(bytes);
    }
    // The container kinds are also exchanged between std::vector and dynamic_array, since both
    // have to read the same stored array layout.
    std::vector<int32_t> shorts;
    dynamic_array<int32_t> words;
    std::vector<uint8_t> bytes;
};
} // namespace

TEST(SafeBinaryReader, ArraysOfBasicValuesReadEveryElementInPlace)
{
    StoredArrays::s_Record.className = "Arrays";
    StoredArrays shape;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(shape);

    // {-2, 7} as SInt16, {1, 256, -1} as int, {9, 8, 7, 6} as UInt8.
    const std::vector<uint8_t> little = {0x02, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x07, 0x00, 0x03, 0x00, 0x00,
                                         0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x09, 0x08, 0x07, 0x06};
    // The same 32 bytes of layout with each multi-byte value reversed: the count 2 becomes 00 00
    // 00 02 and -2 becomes FF FE. The four UInt8 values stay as they are.
    const std::vector<uint8_t> big = {0x00, 0x00, 0x00, 0x02, 0xFF, 0xFE, 0x00, 0x07, 0x00, 0x00, 0x00,
                                      0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0x00, 0x00, 0x00, 0x04, 0x09, 0x08, 0x07, 0x06};
    struct Case
    {
        const std::vector<uint8_t>* data;
        uint32_t flags;
    };
    for (const Case& c : {Case{&little, 0u}, Case{&big, static_cast<uint32_t>(kSwapEndianess)}})
    {
        // Names the byte order in a failure message, as both cases run the same checks.
        SCOPED_TRACE(c.flags);
        LogCapture log;
        CurrentArrays current;
        ReadSafe(current, tree, *c.data, c.flags);
        EXPECT_EQ(current.shorts, (std::vector<int32_t>{-2, 7}));
        ASSERT_EQ(current.words.size(), 3u);
        EXPECT_EQ(current.words[0], 1);
        // 256 is 00 01 00 00 in little-endian order; read with the wrong order it would be 65536.
        EXPECT_EQ(current.words[1], 256);
        EXPECT_EQ(current.words[2], -1);
        EXPECT_EQ(current.bytes, (std::vector<uint8_t>{9, 8, 7, 6}));
        EXPECT_EQ(log.Count(), 0u);
    }
}
