// Stored counts of elements that are large in memory: both binary readers
// must not allocate what the count claims before the data has shown it.
#include "Runtime/Serialize/SafeBinaryReader.h"
#include "Runtime/Serialize/StreamedBinaryReader.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// The capacity of the sequence being read, sampled by every element read;
// the largest sample is the largest block the reader held for it.
std::function<size_t()> s_GrowthCapacityProbe;
size_t s_GrowthPeakCapacity = 0;

// Twenty stored bytes at least (four ints and a list), Size bytes in memory.
template<size_t Size>
struct GrowthRecord
{
    static const char* GetTypeString() { return "GrowthRecord"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading())
        {
            if (s_GrowthCapacityProbe)
                s_GrowthPeakCapacity = std::max(s_GrowthPeakCapacity, s_GrowthCapacityProbe());
        }
        TRANSFER(a);
        TRANSFER(b);
        TRANSFER(c);
        TRANSFER(d);
        TRANSFER(list);
    }
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    dynamic_array<int32_t> list;
    char padding[Size - sizeof(int32_t) * 4 - sizeof(dynamic_array<int32_t>)] = {};
};
typedef GrowthRecord<64> SmallGrowthRecord;
typedef GrowthRecord<1024> PassSizedGrowthRecord;

template<class Container>
struct GrowthList
{
    const TypeRecord* GetType() const { return &s_GrowthListType; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(records);
    }
    Container records;
    static TypeRecord s_GrowthListType;
};
template<class Container>
TypeRecord GrowthList<Container>::s_GrowthListType;

// A stored count, then that many bytes of zeros (the least the count check
// lets through) or the given tail.
std::vector<uint8_t> CountThenZeros(uint32_t count, size_t zeros)
{
    std::vector<uint8_t> bytes(4 + zeros, 0);
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

enum class GrowthReader
{
    kStreamed,
    kSafe
};

// Reads list from bytes with the chosen reader (the safe one through the
// tree generated from Stored); answers the largest capacity seen.
template<class Stored, class List>
size_t ReadGrowthList(GrowthReader kind, List& list, const std::vector<uint8_t>& data)
{
    s_GrowthPeakCapacity = 0;
    s_GrowthCapacityProbe = [&list]() { return list.records.capacity(); };
    if (kind == GrowthReader::kStreamed)
        ReadStreamed(list, data);
    else
    {
        Stored::s_GrowthListType.className = "GrowthList";
        List::s_GrowthListType.className = "GrowthList";
        Stored stored;
        TypeTree tree;
        TypeTreeGenerator generator(0, tree);
        generator.TransferRoot(stored);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        bytes.assign(data.data(), data.data() + data.size());
        MemoryCacheReader source(bytes);
        SafeBinaryReader reader(0, kMemDefault);
        reader.Init(tree, source, 0, bytes.size());
        reader.TransferRoot(list);
        reader.End();
    }
    s_GrowthCapacityProbe = nullptr;
    return std::max(s_GrowthPeakCapacity, static_cast<size_t>(list.records.capacity()));
}

const char* GrowthReaderName(GrowthReader kind)
{
    return kind == GrowthReader::kStreamed ? "streamed" : "safe";
}

// Each count passes the one-byte-per-element check; none of them can be
// filled. The memory held stays a small fraction of what the count claims,
// the corruption is reported and the sequence is left empty.
template<class Container>
void ExpectUnfillableCountsAreNotAllocated()
{
    typedef typename Container::value_type Record;
    struct Case
    {
        const char* name;
        uint32_t count;
        size_t zeros;
        size_t maximumCapacity;
    };
    const Case cases[] = {
        // 2^16 records of 1 KB would be 64 MB: refused before any element.
        {"pass-sized records, count as large as the bytes", 1u << 16, 1u << 16, 0},
        // 2^16 records of 64 bytes would be 4 MB for 64 KB of data: refused.
        {"small records, count as large as the bytes", 1u << 16, 1u << 16, 0},
        // 2^15 records of 64 bytes are plausible for 64 KB, but the bytes
        // hold only 3276 records of 20 bytes: the room grows to 4096.
        {"small records, count half the bytes", 1u << 15, 1u << 16, 4096},
        {"a count of 2^24 before a few bytes", 1u << 24, 12, 0},
    };
    for (GrowthReader kind : {GrowthReader::kStreamed, GrowthReader::kSafe})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(GrowthReaderName(kind)) + ": " + c.name);
            GrowthList<Container> list;
            LogCapture log;
            const size_t peak = ReadGrowthList<GrowthList<Container>>(kind, list, CountThenZeros(c.count, c.zeros));
            EXPECT_LE(peak, c.maximumCapacity);
            EXPECT_LT(peak * sizeof(Record), size_t(1) << 20);
            EXPECT_TRUE(list.records.empty());
            EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
        }
    }
}

} // namespace

TEST(StoredCountGrowth, UnfillableCountsOfLargeRecordsAreNotAllocated)
{
    ExpectUnfillableCountsAreNotAllocated<dynamic_array<PassSizedGrowthRecord>>();
    ExpectUnfillableCountsAreNotAllocated<std::vector<PassSizedGrowthRecord>>();
    ExpectUnfillableCountsAreNotAllocated<dynamic_array<SmallGrowthRecord>>();
    ExpectUnfillableCountsAreNotAllocated<std::vector<SmallGrowthRecord>>();
}

namespace
{
// Valid data that needs more elements than the first room: every record is
// read and the room ends exactly at the count, as a resize would leave it.
template<class Container>
void ExpectValidRecordsReadWithExactRoom(GrowthReader kind)
{
    SCOPED_TRACE(GrowthReaderName(kind));
    GrowthList<Container> written;
    const size_t count = 5000;
    for (size_t i = 0; i < count; ++i)
    {
        SmallGrowthRecord record;
        record.a = static_cast<int32_t>(i);
        record.d = -static_cast<int32_t>(i);
        if (i % 1000 == 7)
            record.list.push_back(static_cast<int32_t>(i * 3));
        written.records.push_back(record);
    }
    std::vector<uint8_t> data = WriteStreamed(written);
    ASSERT_GT(count * sizeof(SmallGrowthRecord), std::max<size_t>(64 * 1024, data.size()));

    LogCapture log;
    GrowthList<Container> read;
    ReadGrowthList<GrowthList<Container>>(kind, read, data);
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(read.records.size(), count);
    EXPECT_EQ(read.records.capacity(), count);
    for (size_t i = 0; i < count; ++i)
    {
        ASSERT_EQ(read.records[i].a, static_cast<int32_t>(i));
        ASSERT_EQ(read.records[i].d, -static_cast<int32_t>(i));
        ASSERT_EQ(read.records[i].list.size(), i % 1000 == 7 ? 1u : 0u);
    }
    EXPECT_EQ(read.records[4007].list[0], 4007 * 3);
}

} // namespace

TEST(StoredCountGrowth, ValidRecordsBeyondTheFirstRoomReadWithExactRoom)
{
    for (GrowthReader kind : {GrowthReader::kStreamed, GrowthReader::kSafe})
    {
        ExpectValidRecordsReadWithExactRoom<dynamic_array<SmallGrowthRecord>>(kind);
        ExpectValidRecordsReadWithExactRoom<std::vector<SmallGrowthRecord>>(kind);
    }
}

// The tolerant reader walks the stored elements, not the class's: stored
// ints read as 1 KB records read nothing and would never run past the data.
// The count is refused for the memory it claims.
TEST(StoredCountGrowth, SafeReaderRefusesStoredElementsFarSmallerThanTheClasses)
{
    const uint32_t count = 1u << 15;
    std::vector<uint8_t> data = CountThenZeros(count, count * 4);
    GrowthList<dynamic_array<PassSizedGrowthRecord>> list;
    LogCapture log;
    const size_t peak = ReadGrowthList<GrowthList<dynamic_array<int32_t>>>(GrowthReader::kSafe, list, data);
    EXPECT_EQ(peak, 0u);
    EXPECT_TRUE(list.records.empty());
    EXPECT_TRUE(log.Contains(LogType_Error, "[Position out of bounds!]"));
}
