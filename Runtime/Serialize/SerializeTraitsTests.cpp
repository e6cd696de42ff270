// The streamed layout of a class with every kind of shared field and
// container, checked against bytes written out by hand; the same bytes read
// back by the streamed and the tolerant reader; reordered, renamed and
// converted fields read tolerantly; and every truncation and a few thousand
// byte flips of the fixture read without harm.
#include "Runtime/Serialize/SerializeTraitsContainers.h"

#include "Runtime/Serialize/FieldRename.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferFunctions/TransferGUIDAndHash128.h"
#include "Runtime/Serialize/TransferFunctions/TransferTypelessData.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace
{
// Joins lower-case hex digits two at a time into bytes, so "fe" gives 15 * 16 + 14 = 254. Other
// characters are skipped, which allows spacing in the text but also drops upper-case digits. An
// odd digit left at the end adds nothing.
std::vector<uint8_t> FromHex(const char* text)
{
    std::vector<uint8_t> bytes;
    // A digit's value may be 0, so the state "no first digit waiting" needs a negative number.
    int high = -1;
    for (const char* c = text; *c != 0; ++c)
    {
        int digit;
        if (*c >= '0' && *c <= '9')
            digit = *c - '0';
        else if (*c >= 'a' && *c <= 'f')
            digit = *c - 'a' + 10;
        else
            continue;
        if (high < 0)
            high = digit;
        else
        {
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// The order of the calls in Transfer is the stored order. The hand-written bytes and the list of
// expected tree children follow it, so a field added or moved here has to change in both.
struct Sample
{
    // The record is shared: the other test classes that go through TransferRoot return this same
    // one, so renames registered for "Sample" apply to them too.
    const TypeRecord* GetType() const { return &s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(flag);
        TRANSFER(unaligned);
        // The flag on this bool pads behind it, not in front: the byte lies at offset 5, the
        // stream then stands at 6 and two zero bytes follow.
        transfer.Transfer(aligned, "aligned", kAlignBytesFlag);
        TRANSFER(name);
        transfer.Transfer(bytes, "bytes", kAlignBytesFlag);
        TRANSFER(table);
        TRANSFER(shorts);
        TRANSFER(ids);
        // Takes 5 bytes, offsets 76 to 80, and asks for no alignment. The fields behind it
        // therefore start at odd offsets, guid at 81, hash at 97 and stream at 113, until the path
        // string inside stream aligns again.
        TRANSFER(pair);
        TRANSFER(guid);
        TRANSFER(hash);
        TRANSFER(stream);
        // Has to stay the last field: the truncation test relies on every shorter prefix of the
        // data missing at least one byte of it.
        TRANSFER(tail);
    }

    bool flag = false;
    int32_t unaligned = 0;
    bool aligned = false;
    core::string name;
    dynamic_array<uint8_t> bytes;
    std::map<core::string, int32_t> table;
    std::vector<int16_t> shorts;
    std::set<uint32_t> ids;
    std::pair<int8_t, float> pair{0, 0.0f};
    GUID guid;
    Hash128 hash;
    StreamingInfo stream;
    int32_t tail = 0;
    static TypeRecord s_Record;
};
TypeRecord Sample::s_Record;

// Gives each field a value that differs from its default, apart from the empty path in stream, so
// a field that a reader leaves out shows up in the comparison.
Sample MakeSample()
{
    Sample s;
    s.flag = true;
    s.unaligned = 0x11223344;
    s.aligned = true;
    s.name = "abcde";
    s.bytes.push_back(1);
    s.bytes.push_back(2);
    s.bytes.push_back(3);
    // Inserted against key order on purpose of the layout check: the map hands out "a" before
    // "bc", and the bytes must follow the container's order, not the order of insertion. The set
    // below is filled as 7, 3 and stored as 3, 7.
    s.table["bc"] = 2;
    s.table["a"] = 1;
    s.shorts = {-1, 2};
    s.ids = {7, 3};
    s.pair = {-2, 1.0f};
    s.guid = GUID(1, 2, 3, 4);
    // Sixteen different bytes, 0xA0 to 0xAF, so that a swapped or shifted byte in the hash cannot
    // go unnoticed.
    for (int i = 0; i < 16; ++i)
        s.hash.hashData.bytes[i] = static_cast<uint8_t>(0xA0 + i);
    s.stream.offset = 8;
    s.stream.size = 16;
    s.tail = -1;
    return s;
}

// The sample's bytes, from the layout rules: values little-endian and
// unpadded, alignment only where asked for (on the position in the stream),
// strings and arrays as a 32-bit count and their elements.
const char kSampleHex[] =
    "01"                       // flag (bool, 1 byte)
    "44332211"                 // unaligned: the int right behind the bool, at offset 1
    "01" "0000"                // aligned (bool), then padding to offset 8
    "05000000" "6162636465"    // name: count 5, "abcde"
    "000000"                   //   strings are followed by alignment: to 20
    "03000000" "010203" "00"   // bytes: 3 UInt8 and the requested alignment: to 28
    "02000000"                 // table (map): 2 pairs in key order
    "01000000" "61" "000000"   //   "a", aligned
    "01000000"                 //   1
    "02000000" "6263" "0000"   //   "bc", aligned
    "02000000"                 //   2
    "02000000" "ffff" "0200"   // shorts (vector<int16>): -1, 2
    "02000000"                 // ids (set<unsigned int>): in order 3, 7
    "03000000" "07000000"
    "fe" "0000803f"            // pair: first -2 (SInt8), second 1.0f
    "01000000" "02000000"      // guid: data[0] to data[3]
    "03000000" "04000000"
    "a0a1a2a3a4a5a6a7"         // hash: bytes[0] to bytes[15]
    "a8a9aaabacadaeaf"
    "08000000" "10000000"      // stream: offset 8, size 16
    "00000000"                 //   path: empty string (count 0) at offset 121,
    "000000"                   //   then alignment to 128
    "ffffffff";                // tail

// A failed ASSERT in here returns from this helper only; the calling test carries on with its next
// statement.
void ExpectSampleEquals(const Sample& a, const Sample& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.unaligned, b.unaligned);
    EXPECT_EQ(a.aligned, b.aligned);
    EXPECT_TRUE(a.name == b.name);
    // The sizes must agree before the memcmp below, which would otherwise read past the end of the
    // shorter array.
    ASSERT_EQ(a.bytes.size(), b.bytes.size());
    EXPECT_EQ(std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()), 0);
    EXPECT_TRUE(a.table == b.table);
    EXPECT_EQ(a.shorts, b.shorts);
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.pair, b.pair);
    EXPECT_TRUE(a.guid == b.guid);
    EXPECT_TRUE(a.hash == b.hash);
    EXPECT_TRUE(a.stream == b.stream);
    EXPECT_EQ(a.tail, b.tail);
}

// Only the field types shape the tree, not the values: callers may pass a default-constructed
// sample, and an empty map still gets nodes for its pair, key and value.
TypeTree GenerateTree(Sample& sample)
{
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(sample);
    return tree;
}

// Reads data[0, size) tolerantly through tree.
template<class T>
void ReadSafeUpTo(T& object, const TypeTree& tree, const std::vector<uint8_t>& data, size_t size, uint32_t flags = 0)
{
    // All of data is put into the source even when size is smaller. What ends the read is
    // therefore the range given to Init, not the end of the buffer.
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.assign(data.data(), data.data() + data.size());
    MemoryCacheReader source(bytes);
    SafeBinaryReader reader(flags, kMemDefault);
    reader.Init(tree, source, 0, size);
    reader.TransferRoot(object);
    reader.End();
}

class SerializeTraitsTest : public testing::Test
{
protected:
    // The record is static and shared by the tests, so its class name is set before each of them;
    // the rename lookups go by this name.
    void SetUp() override { Sample::s_Record.className = "Sample"; }
};
} // namespace

TEST_F(SerializeTraitsTest, TheWriterProducesTheHandWrittenLayout)
{
    Sample sample = MakeSample();
    std::vector<uint8_t> expected = FromHex(kSampleHex);
    std::vector<uint8_t> written = WriteStreamed(sample);
    // The written bytes as text, shown when the comparison fails. A byte of 0xFE becomes "fe": 254
    // >> 4 is 15 and 254 & 15 is 14.
    std::string hex;
    for (uint8_t byte : written)
    {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    EXPECT_EQ(written, expected) << hex;
}

TEST_F(SerializeTraitsTest, BothReadersReadTheHandWrittenLayout)
{
    std::vector<uint8_t> data = FromHex(kSampleHex);
    Sample expected = MakeSample();
    // Created before either read, so the count of 0 checked at the end covers the streamed and the
    // tolerant reader together.
    LogCapture log;

    Sample streamed;
    // The returned position must equal the full 132 bytes: a reader that stopped early or ran too
    // far fails here even if the fields happen to match.
    EXPECT_EQ(ReadStreamed(streamed, data), data.size());
    ExpectSampleEquals(streamed, expected);

    Sample shape;
    TypeTree tree = GenerateTree(shape);
    Sample safe;
    ReadSafeUpTo(safe, tree, data, data.size());
    ExpectSampleEquals(safe, expected);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(SerializeTraitsTest, TheGeneratorNamesContainersAndSharedTypes)
{
    // Left at its defaults, with all containers empty. The expected sizes are the stored ones
    // where they are fixed, such as 1 + 4 = 5 for the pair, and -1 where they depend on the
    // content, as with stream, which holds a string.
    Sample sample;
    TypeTree tree = GenerateTree(sample);
    struct Expected
    {
        const char* name;
        const char* type;
        int32_t size;
    };
    // The root's children in order, and the parts of the map.
    const Expected children[] = {
        {"flag", "bool", 1},      {"unaligned", "int", 4},  {"aligned", "bool", 1},  {"name", "string", -1},
        {"bytes", "vector", -1},  {"table", "map", -1},     {"shorts", "vector", -1}, {"ids", "set", -1},
        {"pair", "pair", 5},      {"guid", "GUID", 16},     {"hash", "Hash128", 16}, {"stream", "StreamingInfo", -1},
        {"tail", "int", 4},
    };
    // Counts along with the children. The ASSERT inside the loop catches a child too many before
    // the table is indexed with it; the comparison after the loop catches one too few.
    size_t i = 0;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling(), ++i)
    {
        ASSERT_LT(i, std::size(children));
        EXPECT_STREQ(child.Name(), children[i].name);
        EXPECT_STREQ(child.Type(), children[i].type);
        EXPECT_EQ(child.GetNode().m_ByteSize, children[i].size) << children[i].name;
        if (std::strcmp(children[i].name, "table") == 0)
        {
            TypeTreeIterator array = child.FirstChild();
            EXPECT_STREQ(array.Name(), "Array");
            EXPECT_EQ(array.GetNode().m_TypeFlags, 1);
            // The first child of "Array" is its "size"; the element node is the sibling behind it.
            TypeTreeIterator element = array.FirstChild().NextSibling();
            EXPECT_STREQ(element.Type(), "pair");
            EXPECT_STREQ(element.FirstChild().Name(), "first");
            EXPECT_STREQ(element.FirstChild().Type(), "string");
            EXPECT_STREQ(element.FirstChild().NextSibling().Name(), "second");
        }
        if (std::strcmp(children[i].name, "aligned") == 0)
        {
            EXPECT_NE(child.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);
        }
    }
    EXPECT_EQ(i, std::size(children));
}

namespace
{
// Has no GetType because it passes only through the streamed helpers here; the classes handed to
// TransferRoot in these tests all have one.
struct Multi
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(entries);
        TRANSFER(order);
    }
    std::multimap<int32_t, int32_t> entries;
    std::list<std::deque<uint8_t>> order;
};
} // namespace

TEST_F(SerializeTraitsTest, MultimapsKeepEqualKeysInStoredOrder)
{
    Multi multi;
    multi.entries.insert({5, 1});
    // Two values under the key 5. The reader inserts with the end of the container as hint, which
    // places an equal key behind those already there, so 1 stays ahead of 2.
    multi.entries.insert({5, 2});
    multi.entries.insert({-1, 3});
    // The inner deques hold single bytes and ask for no padding, so later counts may lie
    // unaligned: the multimap ends at 28, the list count at 32, the first deque at 38, and there
    // the count of the empty second deque begins.
    multi.order = {{1, 2}, {}, {3}};
    std::vector<uint8_t> data = WriteStreamed(multi);
    // 4 + 3 pairs of 8 bytes; 4 + (4 + 2) + 4 + (4 + 1).
    EXPECT_EQ(data.size(), 28u + 19u);
    Multi copy;
    ReadStreamed(copy, data);
    std::vector<std::pair<int32_t, int32_t>> entries(copy.entries.begin(), copy.entries.end());
    std::vector<std::pair<int32_t, int32_t>> expected = {{-1, 3}, {5, 1}, {5, 2}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(copy.order, multi.order);
}

namespace
{
// Both containers start with one element, so finding them empty after the read proves that a
// refused count still clears the old content.
struct Containers
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(table);
        TRANSFER(ids);
    }
    std::map<int32_t, int32_t> table{{1, 1}};
    std::set<int64_t> ids{9};
};
} // namespace

TEST_F(SerializeTraitsTest, HostileContainerCountsAllocateNothing)
{
    // A map claims 0x7FFFFFFF pairs, a set -1 elements, behind 8 bytes.
    LogCapture log;
    Containers c;
    // Little-endian, "ffffff7f" is 0x7FFFFFFF. Four bytes remain behind it, less than a single
    // 8-byte pair, so the count is turned down before any element is built.
    ReadStreamed(c, FromHex("ffffff7f" "ffffffff"));
    EXPECT_TRUE(c.table.empty());
    EXPECT_TRUE(c.ids.empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
}

namespace
{
// The sample as the class reads it today: fields asked for in reverse order,
// two of them renamed, several stored as other basic types.
struct Current
{
    const TypeRecord* GetType() const { return &Sample::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(tail64);
        TRANSFER(stream);
        TRANSFER(hash);
        TRANSFER(guid);
        TRANSFER(pair);
        TRANSFER(ids);
        TRANSFER(shorts);
        TRANSFER(m_Table);
        TRANSFER(bytes);
        TRANSFER(m_Name);
        TRANSFER(aligned);
        TRANSFER(unaligned);
        TRANSFER(flag);
        TRANSFER(missing);
        // Has to follow the transfer of missing directly, because the answer concerns the latest
        // property asked for.
        missingWasRead = transfer.DidReadLastProperty();
    }
    int64_t tail64 = 0;                          // stored "tail" as "int"
    StreamingInfo stream;
    Hash128 hash;
    GUID guid;
    std::pair<int32_t, double> pair{0, 0.0};     // stored SInt8 and float
    std::set<int64_t> ids;                       // stored "unsigned int" elements
    std::vector<int32_t> shorts;                 // stored SInt16 elements
    std::map<core::string, bool> m_Table;        // stored "table", int values
    std::vector<uint8_t> bytes;
    core::string m_Name;                         // stored "name"
    int32_t aligned = 0;                         // stored bool
    // The stored 0x11223344 keeps its low 16 bits, 0x3344.
    uint16_t unaligned = 0;                      // stored int, truncated
    uint8_t flag = 0;                            // stored bool
    float missing = 2.5f;
    // Starts as true, so the false expected by the test can only have come from the reader.
    bool missingWasRead = true;
};
} // namespace

TEST_F(SerializeTraitsTest, ReorderedRenamedAndConvertedFieldsAreReadTolerantly)
{
    RegisterFieldRename("Sample", "name", "m_Name");
    // No stored field is called "oldTable", so the lookup has to go on to the next former name of
    // m_Table, "table".
    RegisterFieldRename("Sample", "oldTable", "m_Table");
    RegisterFieldRename("Sample", "table", "m_Table");
    RegisterFieldRename("Sample", "tail", "tail64");

    Sample shape;
    TypeTree tree = GenerateTree(shape);
    std::vector<uint8_t> data = FromHex(kSampleHex);
    LogCapture log;
    Current current;
    ReadSafeUpTo(current, tree, data, data.size());
    // Done before the checks because a failing ASSERT leaves the test at once, and renames still
    // registered for "Sample" would then reach the tests that follow.
    UnregisterFieldRenames("Sample");

    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(current.tail64, -1);
    EXPECT_EQ(current.stream.offset, 8u);
    EXPECT_EQ(current.stream.size, 16u);
    EXPECT_EQ(current.hash.hashData.bytes[15], 0xAF);
    EXPECT_TRUE(current.guid == GUID(1, 2, 3, 4));
    EXPECT_EQ(current.pair.first, -2);
    // float to double is a conversion; the stored float is exact.
    EXPECT_EQ(current.pair.second, 1.0);
    EXPECT_EQ(current.ids, (std::set<int64_t>{3, 7}));
    EXPECT_EQ(current.shorts, (std::vector<int32_t>{-1, 2}));
    ASSERT_EQ(current.m_Table.size(), 2u);
    // The stored int 1 becomes true.
    EXPECT_TRUE(current.m_Table[core::string("a")]);
    EXPECT_EQ(current.bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(current.m_Name == "abcde");
    EXPECT_EQ(current.aligned, 1);
    EXPECT_EQ(current.unaligned, 0x3344);
    EXPECT_EQ(current.flag, 1);
    EXPECT_EQ(current.missing, 2.5f);
    EXPECT_FALSE(current.missingWasRead);
}

namespace
{
// Writes b ahead of a, the reverse of the order in which the test registers the two as former
// names of c.
struct Stored
{
    const TypeRecord* GetType() const { return &Sample::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(b);
        TRANSFER(a);
    }
    int32_t b = 1;
    int32_t a = 2;
};
struct Reader
{
    const TypeRecord* GetType() const { return &Sample::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(c);
    }
    int32_t c = 0;
};
} // namespace

TEST_F(SerializeTraitsTest, TheFormerNameStoredFirstWins)
{
    // Stored {"b": 1, "a": 2}; "c" was once called "a" and before that "b".
    RegisterFieldRename("Sample", "a", "c");
    RegisterFieldRename("Sample", "b", "c");
    // The same pair a second time must not add an entry, hence the count of 2 below, not 3.
    RegisterFieldRename("Sample", "a", "c");
    size_t count = 0;
    FindFieldRenames("Sample", "c", count);
    EXPECT_EQ(count, 2u);

    Stored stored;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    Reader reader;
    // The 8 bytes are the two stored ints.
    ReadSafeUpTo(reader, tree, WriteStreamed(stored), 8);
    // The value of b, although "a" was registered first: the order of the stored fields decides,
    // not the order of registration.
    EXPECT_EQ(reader.c, 1);
    UnregisterFieldRenames("Sample");
    // count still holds 2 from the earlier call, so the 0 expected next shows that a lookup
    // without a match writes it as well.
    FindFieldRenames("Sample", "c", count);
    EXPECT_EQ(count, 0u);
}

TEST_F(SerializeTraitsTest, EveryTruncationEndsInAnErrorOrZeros)
{
    std::vector<uint8_t> data = FromHex(kSampleHex);
    Sample shape;
    TypeTree tree = GenerateTree(shape);
    // Runs from no bytes at all up to 131 of the 132, so the cut falls once at every offset,
    // including inside counts, strings and padding.
    for (size_t size = 0; size < data.size(); ++size)
    {
        LogCapture log;
        Sample streamed;
        ReadStreamed(streamed, data, 0, size);
        // The last field is the tail: it is never complete in a prefix.
        EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]")) << size;
        // Also holds for size 131, where three of the four 0xff bytes are present: a value that is
        // cut off is not taken in part.
        EXPECT_EQ(streamed.tail, 0) << size;

        Sample safe;
        ReadSafeUpTo(safe, tree, data, size);
        // For the tolerant reader only the value of the tail is checked, not that it logged an
        // error.
        EXPECT_EQ(safe.tail, 0) << size;
    }
}

TEST_F(SerializeTraitsTest, SeededByteFlipsNeverCrash)
{
    std::vector<uint8_t> original = FromHex(kSampleHex);
    Sample shape;
    TypeTree tree = GenerateTree(shape);
    // The fixed seed makes the generator give the same numbers on every run, so a failing round
    // can be repeated.
    std::mt19937 random(19);
    size_t reportedStreamed = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<uint8_t> data = original;
        // One to four positions per round. Positions may coincide, and the value drawn may equal
        // the one already there, so a round can leave the data unchanged.
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            data[random() % data.size()] = static_cast<uint8_t>(random());
        LogCapture log;
        Sample streamed;
        ReadStreamed(streamed, data);
        Sample safe;
        ReadSafeUpTo(safe, tree, data, data.size());
        // The log spans both reads of the round, so this counts rounds in which either reader
        // reported something.
        if (log.Count() != 0)
            ++reportedStreamed;
        // What a reader accepted stays within what the bytes can hold.
        EXPECT_LE(streamed.name.size(), data.size());
        EXPECT_LE(safe.name.size(), data.size());
        EXPECT_LE(streamed.table.size(), data.size());
        EXPECT_LE(safe.table.size(), data.size());
    }
    // Most flips hit counts or lengths somewhere; some of them must be seen.
    EXPECT_GT(reportedStreamed, 0u);
}

TEST_F(SerializeTraitsTest, ObjectStartsAtMultiplesOfFourAlignTheSameWayInTheFile)
{
    // Alignment counts from the absolute stream position: an object written
    // at a multiple of 4 in a larger stream has the same bytes as on its
    // own, and reads back from there.
    Sample sample = MakeSample();
    std::vector<uint8_t> alone = WriteStreamed(sample);
    // Multiples of 4 keep every padding as it is. A start of 2 would not: the aligned bool would
    // lie at 7 and end at 8, needing no padding where the bytes hold two.
    for (size_t start : {4u, 8u, 260u})
    {
        // The filler in front is not zero, so a reader that started at the wrong place would pick
        // up visibly wrong values.
        std::vector<uint8_t> file(start, 0xEE);
        file.insert(file.end(), alone.begin(), alone.end());
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(file.data(), file.data() + file.size());
        MemoryCacheReader source(bytes);
        StreamedBinaryReader reader(0, kMemDefault);
        reader.GetCachedReader().InitRead(source, start, alone.size());
        Sample copy;
        copy.Transfer(reader);
        // The end is an absolute position in the source: for start 4 it is 4 + 132 = 136, the size
        // of the whole file.
        EXPECT_EQ(reader.GetCachedReader().End(), file.size());
        ExpectSampleEquals(copy, sample);

        Sample shape;
        TypeTree tree = GenerateTree(shape);
        Sample safe;
        SafeBinaryReader safeReader(0, kMemDefault);
        safeReader.Init(tree, source, start, alone.size());
        safeReader.TransferRoot(safe);
        safeReader.End();
        ExpectSampleEquals(safe, sample);
    }
}

namespace
{
struct Blob
{
    const TypeRecord* GetType() const { return &Sample::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The int behind the block shows whether the padding was handled: with a wrong number of
        // padding bytes, after would not come out as 7.
        TransferTypelessData(transfer, "m_Data", data);
        TRANSFER(after);
    }
    dynamic_array<uint8_t> data;
    int32_t after = 0;
};
} // namespace

TEST_F(SerializeTraitsTest, RawDataBlocksAreCountBytesAndAlignment)
{
    struct Case
    {
        size_t size;
        const char* hex;
    };
    const Case cases[] = {
        // count 5, the bytes, 3 bytes of padding, then "after".
        {5, "05000000" "0102030405" "000000" "07000000"},
        // count 0 and nothing else: already aligned.
        {0, "00000000" "07000000"},
    };
    // The tree from this empty block serves both cases and the oversized count below, since it
    // does not depend on how many bytes a block holds.
    Blob shape;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(shape);
    TypeTreeIterator block = tree.Root().FirstChild();
    EXPECT_STREQ(block.Type(), "TypelessData");
    EXPECT_NE(block.GetNode().m_MetaFlag & kAlignBytesFlag, 0u);

    for (const Case& c : cases)
    {
        Blob blob;
        for (size_t i = 0; i < c.size; ++i)
            blob.data.push_back(static_cast<uint8_t>(i + 1));
        blob.after = 7;
        std::vector<uint8_t> expected = FromHex(c.hex);
        EXPECT_EQ(WriteStreamed(blob), expected);

        Blob streamed;
        ReadStreamed(streamed, expected);
        EXPECT_EQ(streamed.data.size(), c.size);
        EXPECT_EQ(streamed.after, 7);
        Blob safe;
        ReadSafeUpTo(safe, tree, expected, expected.size());
        // The index 4 below is only valid for the case of five bytes, so the size is asserted
        // first, and the empty case has no byte to look at.
        ASSERT_EQ(safe.data.size(), c.size);
        if (c.size != 0)
        {
            EXPECT_EQ(safe.data[4], 5);
        }
        EXPECT_EQ(safe.after, 7);
    }

    // A count beyond the data allocates nothing in either reader.
    std::vector<uint8_t> hostile = FromHex("ffffff7f" "01020304");
    // Covers both readers. Each has to leave its block empty, while one message from either of
    // them satisfies the last check.
    LogCapture log;
    Blob streamed;
    ReadStreamed(streamed, hostile);
    EXPECT_TRUE(streamed.data.empty());
    Blob safe;
    ReadSafeUpTo(safe, tree, hostile, hostile.size());
    EXPECT_TRUE(safe.data.empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
}

namespace
{
struct GUIDMap
{
    const TypeRecord* GetType() const { return &Sample::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(entries);
    }
    std::map<GUID, int64_t> entries;
};
} // namespace

TEST_F(SerializeTraitsTest, AGUIDKeyIsReadWhateverItsStoredTypeName)
{
    GUIDMap stored;
    stored.entries[GUID(1, 2, 3, 4)] = -5;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    // Rename the stored key's type, as an older writer named it.
    TypeTreeIterator first = tree.Root().FirstChild().FirstChild().FirstChild().NextSibling().FirstChild();
    // The walk above goes from the root to entries, its "Array", the "size", the element behind it
    // and that element's first child. This makes sure that it ended at the key before the name is
    // changed.
    ASSERT_STREQ(first.Name(), "first");
    tree.SetTypeName(first, "OldGUID");

    GUIDMap read;
    // 4 bytes of count, 16 of GUID and 8 of the 64-bit value.
    ReadSafeUpTo(read, tree, WriteStreamed(stored), 4 + 16 + 8);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_TRUE(read.entries.begin()->first == GUID(1, 2, 3, 4));
    EXPECT_EQ(read.entries.begin()->second, -5);
}

namespace
{
struct Strings
{
    const TypeRecord* GetType() const { return &Sample::s_Record; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(names);
        TRANSFER(after);
    }
    dynamic_array<core::string> names{kMemSerialization};
    int32_t after = 0;
};
} // namespace

TEST_F(SerializeTraitsTest, AStoredArrayOfStringsIsWalkedElementByElement)
{
    Strings stored;
    // Lengths 0, 6 and 1 need 0, 2 and 3 bytes of padding, so no two elements take the same space
    // and a reader must step over each by its own length.
    for (const char* name : {"", "second", "x"})
        stored.names.push_back(core::string(name));
    stored.after = 3;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree);
    generator.TransferRoot(stored);
    std::vector<uint8_t> data = WriteStreamed(stored);
    // 4 + (4) + (4 + 6 + 2) + (4 + 1 + 3) + 4.
    EXPECT_EQ(data.size(), 32u);

    Strings read;
    ReadSafeUpTo(read, tree, data, data.size());
    ASSERT_EQ(read.names.size(), 3u);
    EXPECT_TRUE(read.names[0].empty());
    EXPECT_TRUE(read.names[1] == "second");
    EXPECT_TRUE(read.names[2] == "x");
    EXPECT_EQ(read.after, 3);
}

namespace
{
struct References
{
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(byKey);
        TRANSFER(list);
        TRANSFER(names);
    }
    std::map<int32_t, PPtr<Object>> byKey;
    std::vector<PPtr<Object>> list;
    std::set<core::string> names;
};

// Adds 1000 to every ID it is shown.
struct Offset : GenerateIDFunctor
{
    // Counts the calls, which tells how many references a visitor came across whether or not it
    // stores the results.
    int seen = 0;
    InstanceID GenerateInstanceID(InstanceID id, uint32_t) override
    {
        ++seen;
        return id + 1000;
    }
};
} // namespace

TEST_F(SerializeTraitsTest, TheRemapperVisitsReferencesInsideContainers)
{
    References references;
    references.byKey[2] = PPtr<Object>(4);
    references.byKey[1] = PPtr<Object>(6);
    references.list = {PPtr<Object>(8)};
    references.names = {core::string("a")};

    // The first pass has false as its last argument: the functor is asked about every reference,
    // but its answers are not written back, so the ID 4 survives.
    Offset look;
    PPtrRemapper visitor(look, 0, false);
    references.Transfer(visitor);
    // Two map values and one vector element. The set of strings adds nothing, since strings cannot
    // hold references.
    EXPECT_EQ(look.seen, 3);
    EXPECT_EQ(references.byKey[2].GetInstanceID(), 4);

    Offset offset;
    PPtrRemapper remapper(offset, 0, true);
    // The second pass stores what the functor returns: 6, 4 and 8 become 1006, 1004 and 1008,
    // while keys and strings stay as they were.
    references.Transfer(remapper);
    EXPECT_EQ(references.byKey.size(), 2u);
    EXPECT_EQ(references.byKey[1].GetInstanceID(), 1006);
    EXPECT_EQ(references.byKey[2].GetInstanceID(), 1004);
    EXPECT_EQ(references.list[0].GetInstanceID(), 1008);
    EXPECT_EQ(references.names.size(), 1u);

    // Without the file flag a reference is its ID and 8 zero bytes.
    std::vector<uint8_t> data = WriteStreamed(references);
    References copy;
    ReadStreamed(copy, data);
    EXPECT_EQ(copy.byKey[1].GetInstanceID(), 1006);
    EXPECT_EQ(copy.list[0].GetInstanceID(), 1008);
}
