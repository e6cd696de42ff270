#include "Runtime/Serialize/CachedReader.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Serialize/Testing/SerializeTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Stream
{
    explicit Stream(size_t size) : bytes(kMemSerialization), source(bytes)
    {
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(i % 251));
    }
    dynamic_array<uint8_t> bytes;
    MemoryCacheReader source;
};

bool MatchesPattern(const std::vector<uint8_t>& read, size_t from)
{
    for (size_t i = 0; i < read.size(); ++i)
    {
        if (read[i] != static_cast<uint8_t>((from + i) % 251))
            return false;
    }
    return true;
}
} // namespace

TEST(CachedReader, ReadsAcrossBlocksAndBypassesWholeBlocks)
{
    // Counts the bytes that reach the destination without the blocks.
    struct CountingSource : MemoryCacheReader
    {
        using MemoryCacheReader::MemoryCacheReader;
        void DirectRead(void* destination, uint64_t position, size_t count) override
        {
            directBytes += count;
            MemoryCacheReader::DirectRead(destination, position, count);
        }
        size_t directBytes = 0;
    };
    struct Case
    {
        uint64_t start;
        size_t count;
        size_t directBytes;
    };
    // 4 bytes before a block end into the next (no whole block); 3 blocks
    // and 100 bytes from a boundary (the 3 blocks direct); 1500 bytes from
    // offset 10 (246 to the boundary, 4 whole blocks direct, 230 left).
    for (Case c : {Case{252, 10, 0}, Case{256, 3 * 256 + 100, 3 * 256}, Case{10, 1500, 4 * 256}})
    {
        Stream stream(2000);
        CountingSource source(stream.bytes);
        CachedReader reader;
        reader.InitRead(source, 0, 2000);
        reader.SetAbsolutePosition(c.start);
        std::vector<uint8_t> read(c.count);
        reader.Read(read.data(), c.count);
        EXPECT_TRUE(MatchesPattern(read, c.start)) << c.start;
        EXPECT_EQ(source.directBytes, c.directBytes) << c.start;
        EXPECT_EQ(reader.GetAbsolutePosition(), c.start + c.count);
        EXPECT_FALSE(reader.HasOutOfBoundsError());
    }
}

TEST(CachedReader, ReadToTheRangeEndSucceedsOneMoreByteIsCorrupt)
{
    Stream stream(1000);
    LogCapture log;
    CachedReader reader;
    // The range ends inside its first block: even reads within the block
    // are checked against it.
    reader.InitRead(stream.source, 100, 60);
    std::vector<uint8_t> read(60);
    reader.Read(read.data(), 60);
    EXPECT_TRUE(MatchesPattern(read, 100));
    EXPECT_EQ(log.Count(), 0u);

    reader.SetAbsolutePosition(100);
    std::vector<uint8_t> tooMany(61, 0xAA);
    reader.Read(tooMany.data(), 61);
    EXPECT_EQ(tooMany, std::vector<uint8_t>(61, 0));
    EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
    EXPECT_TRUE(reader.HasOutOfBoundsError());

    // Later slow reads only yield zeros, without a further message.
    uint32_t value = 0xFFFFFFFF;
    reader.ReadSlow(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(reader.End(), 100u);
}

// After a read out of range the cursor no longer moves on large reads, so
// the bytes ahead of it are no bound for counts read later: none are left.
TEST(CachedReader, CorruptDataLeavesNoBytesForLaterCounts)
{
    Stream stream(2000);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(stream.source, 0, 1000);
    reader.SetAbsolutePosition(100);
    EXPECT_EQ(reader.GetRemainingBytes(), 900u);
    uint32_t value = 0;
    reader.ReadAt(value, 998);
    EXPECT_TRUE(reader.HasOutOfBoundsError());
    EXPECT_EQ(reader.GetRemainingBytes(), 0u);
    std::vector<uint8_t> large(600, 0xAA);
    reader.Read(large.data(), large.size());
    EXPECT_EQ(large, std::vector<uint8_t>(600, 0));
    EXPECT_EQ(reader.GetRemainingBytes(), 0u);
    EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
}

TEST(CachedReader, SkipIfNextPassesOnlyTheExactBytesWithinTheRange)
{
    Stream stream(1000);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(stream.source, 100, 60);
    const uint8_t first[] = {100, 101, 102};
    EXPECT_TRUE(reader.SkipIfNext(first, sizeof(first)));
    EXPECT_EQ(reader.GetAbsolutePosition(), 103u);
    // One byte differs: the cursor stays.
    const uint8_t differing[] = {103, 0};
    EXPECT_FALSE(reader.SkipIfNext(differing, sizeof(differing)));
    EXPECT_EQ(reader.GetAbsolutePosition(), 103u);
    // Up to the range end, but not the stream's byte after it.
    reader.SetAbsolutePosition(155);
    const uint8_t last[] = {155, 156, 157, 158, 159};
    EXPECT_TRUE(reader.SkipIfNext(last, sizeof(last)));
    EXPECT_EQ(reader.GetAbsolutePosition(), 160u);
    reader.SetAbsolutePosition(156);
    const uint8_t beyond[] = {156, 157, 158, 159, 160};
    EXPECT_FALSE(reader.SkipIfNext(beyond, sizeof(beyond)));
    EXPECT_EQ(reader.GetAbsolutePosition(), 156u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(reader.HasOutOfBoundsError());
    reader.End();
}

TEST(CachedReader, ReadBeforeTheRangeStartIsCorrupt)
{
    Stream stream(600);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(stream.source, 300, 100);
    int32_t value = 1;
    reader.ReadAt(value, 200);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
}

TEST(CachedReader, EmptyStreamReadsZeros)
{
    Stream stream(0);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(stream.source, 0, 0);
    uint64_t value = 7;
    reader.Read(value);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 2u);
}

TEST(MemoryCacheWriter, CompletedArrayHasExactlyTheWrittenLength)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    CachedWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    writer.Write(data.data(), 3);
    writer.Write(data.data() + 3, 297);
    EXPECT_EQ(writer.GetPosition(), 300u);
    EXPECT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(bytes.size(), 300u);
    EXPECT_EQ(bytes.capacity(), 300u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), data.data(), 300));
}

TEST(CacheWriterBase, GetAddressOfMemoryIsNotSupported)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    MemoryCacheWriter sink(bytes);
    LogCapture log;
    EXPECT_EQ(sink.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count(LogType_Error, "GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
}

namespace
{
// Counts the blocks asked for, so that a test can see what was locked.
class CountingSource : public MemoryCacheReader
{
public:
    explicit CountingSource(dynamic_array<uint8_t>& data) : MemoryCacheReader(data) {}
    void LockBlock(size_t index, uint8_t** start, uint8_t** end) override
    {
        ++locks;
        MemoryCacheReader::LockBlock(index, start, end);
    }
    int locks = 0;
};
} // namespace

// Two objects side by side in one stream: a reader of the first never takes
// the second's bytes, whether the first object's end lies in its first block
// or in a later one, and whatever the read (inline, positioned, skipped to).
TEST(CachedReader, EveryBlockIsClippedToTheObjectsRange)
{
    Stream stream(1024);
    struct Case
    {
        uint64_t start;
        uint64_t size;
    };
    // Ends in the first block; ends in the next block; ends two blocks on.
    for (Case c : {Case{16, 100}, Case{200, 100}, Case{200, 400}})
    {
        const uint64_t end = c.start + c.size;
        {
            // Read up to the end across any boundary, then 4 bytes more.
            LogCapture log;
            CachedReader reader;
            reader.InitRead(stream.source, c.start, c.size);
            std::vector<uint8_t> all(static_cast<size_t>(c.size));
            for (uint8_t& byte : all)
                reader.Read(byte);
            EXPECT_TRUE(MatchesPattern(all, static_cast<size_t>(c.start)));
            uint32_t next = 0xFFFFFFFF;
            reader.Read(next);
            EXPECT_EQ(next, 0u) << c.start << "+" << c.size;
            EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
        }
        {
            LogCapture log;
            CachedReader reader;
            reader.InitRead(stream.source, c.start, c.size);
            uint16_t value = 0xFFFF;
            reader.ReadAt(value, end - 1);
            EXPECT_EQ(value, 0u);
            EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
        }
        {
            LogCapture log;
            CachedReader reader;
            reader.InitRead(stream.source, c.start, c.size);
            reader.Skip(c.size);
            EXPECT_EQ(reader.GetAbsolutePosition(), end);
            uint8_t byte = 0xFF;
            reader.Read(byte);
            EXPECT_EQ(byte, 0u);
            EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
        }
    }
}

// Counts from hostile data: a skip past the range, or one so large that the
// position would wrap, is refused and leaves the cursor where it was.
TEST(CachedReader, HugeSkipsAndReadsAreRefused)
{
    Stream stream(600);
    // Past the range; a wild pointer difference; wrapping back to 200,
    // inside the range.
    for (uint64_t count : {uint64_t(201), uint64_t(1) << 63, UINT64_MAX - 99})
    {
        LogCapture log;
        CachedReader reader;
        reader.InitRead(stream.source, 100, 400);
        reader.Skip(200);
        reader.Skip(count);
        EXPECT_EQ(reader.GetAbsolutePosition(), 300u) << count;
        EXPECT_TRUE(reader.HasOutOfBoundsError());
        EXPECT_GE(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
    }
}

TEST(CachedReader, InitReadChecksTheStartBeforeItLocks)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    bytes.resize_initialized(1000, 3);
    // Past the stream, and so far past it that the block index would wrap.
    for (uint64_t start : {uint64_t(1001), uint64_t(1) << 45})
    {
        CountingSource source(bytes);
        LogCapture log;
        CachedReader reader;
        reader.InitRead(source, start, 8);
        EXPECT_EQ(source.locks, 0) << start;
        EXPECT_TRUE(reader.HasOutOfBoundsError());
        EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 1u);
        uint64_t value = 9;
        reader.Read(value);
        EXPECT_EQ(value, 0u);
        reader.End();
    }
    // A start exactly at the end is an empty object, not an error.
    CountingSource source(bytes);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(source, 1000, 0);
    EXPECT_FALSE(reader.HasOutOfBoundsError());
    EXPECT_EQ(reader.End(), 1000u);
    EXPECT_EQ(log.Count(), 0u);
}

// Positioned reads of 2 and 8 bytes: inside the locked block, straddling
// its end, in an earlier block, and each followed by a plain read that
// continues right behind the value.
TEST(CachedReader, PositionedReadsLandWholeAndLeaveTheCursorBehindTheValue)
{
    Stream stream(1024);
    auto expected = [](uint64_t position, size_t width) {
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t((position + i) % 251) << (8 * i);
        return value;
    };
    for (uint64_t position : {uint64_t(8), uint64_t(255), uint64_t(250), uint64_t(520), uint64_t(20)})
    {
        LogCapture log;
        CachedReader reader;
        reader.InitRead(stream.source, 0, 1024);
        // Start two blocks on, so that some positions lie in earlier blocks.
        reader.SetAbsolutePosition(600);
        uint16_t small = 0;
        reader.ReadAt(small, position);
        EXPECT_EQ(small, expected(position, 2)) << position;
        uint8_t after = 0;
        reader.Read(after);
        EXPECT_EQ(after, (position + 2) % 251);

        uint64_t big = 0;
        reader.ReadAt(big, position);
        EXPECT_EQ(big, expected(position, 8)) << position;
        EXPECT_EQ(reader.GetAbsolutePosition(), position + 8);
        EXPECT_EQ(log.Count(), 0u);
    }
    // Past the stream's end (and so the range's): zeros and the corruption
    // message once for each bound passed.
    LogCapture log;
    CachedReader reader;
    reader.InitRead(stream.source, 0, 1024);
    uint64_t big = 1;
    reader.ReadAt(big, 1020);
    EXPECT_EQ(big, 0u);
    EXPECT_TRUE(reader.HasOutOfBoundsError());
    EXPECT_EQ(log.Count(LogType_Error, kMemoryStreamCorrupt), 2u);
}

// Alignment is on the absolute position. Objects in serialized files start
// at multiples of 4, where this equals aligning inside the object; an object
// that started elsewhere would align on the stream, not on itself.
TEST(CachedReader, AlignsOnTheAbsolutePosition)
{
    Stream stream(1024);
    struct Case
    {
        uint64_t start;
        uint64_t afterOneByteAndAlign;
    };
    for (Case c : {Case{0, 4}, Case{8, 12}, Case{252, 256}, Case{6, 8}, Case{255, 256}})
    {
        CachedReader reader;
        reader.InitRead(stream.source, c.start, 100);
        uint8_t byte = 0;
        reader.Read(byte);
        reader.Align();
        EXPECT_EQ(reader.GetAbsolutePosition(), c.afterOneByteAndAlign) << c.start;
        EXPECT_EQ(c.afterOneByteAndAlign % 4, 0u);
        reader.End();
    }
}

TEST(MemoryCacherReadBlocks, LastBlockHoldsTheRestOfTheLength)
{
    std::vector<uint8_t> storage(3 * 1024);
    for (size_t i = 0; i < storage.size(); ++i)
        storage[i] = static_cast<uint8_t>(i % 251);
    uint8_t* blocks[3] = {storage.data(), storage.data() + 1024, storage.data() + 2048};
    MemoryCacherReadBlocks source(blocks, 3, 1024, 2500);
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    source.LockBlock(2, &start, &end);
    EXPECT_EQ(end - start, 452);
    // A read across all three blocks, and one that runs past the length.
    std::vector<uint8_t> bytes(2000);
    EXPECT_TRUE(ReadThroughBlocks(source, bytes.data(), 400, bytes.size()));
    EXPECT_TRUE(MatchesPattern(bytes, 400));
    std::vector<uint8_t> tail(200, 0xAA);
    source.DirectRead(tail.data(), 2400, tail.size());
    EXPECT_TRUE(MatchesPattern(std::vector<uint8_t>(tail.begin(), tail.begin() + 100), 2400));
    EXPECT_EQ(std::vector<uint8_t>(tail.begin() + 100, tail.end()), std::vector<uint8_t>(100, 0));
}
