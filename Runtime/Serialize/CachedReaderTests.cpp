#include "Runtime/Serialize/CachedReader.h"

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const std::string kCorrupt =
    "The file 'MemoryStream' is corrupted! Remove it and launch dorod again!\n[Position out of bounds!]";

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
    struct Case
    {
        uint64_t start;
        size_t count;
    };
    // 4 bytes before a block end into the next; 3 blocks and 100 bytes from
    // a boundary; a large read from inside a block.
    for (Case c : {Case{252, 10}, Case{256, 3 * 256 + 100}, Case{10, 1500}})
    {
        Stream stream(2000);
        CachedReader reader;
        reader.InitRead(stream.source, 0, 2000);
        reader.SetAbsolutePosition(c.start);
        std::vector<uint8_t> read(c.count);
        reader.Read(read.data(), c.count);
        EXPECT_TRUE(MatchesPattern(read, c.start)) << c.start;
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
    EXPECT_EQ(log.Count(LogType_Error, kCorrupt), 1u);
    EXPECT_TRUE(reader.HasOutOfBoundsError());

    // Later slow reads only yield zeros, without a further message.
    uint32_t value = 0xFFFFFFFF;
    reader.ReadSlow(&value, 4);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(reader.End(), 100u);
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
    EXPECT_EQ(log.Count(LogType_Error, kCorrupt), 1u);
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
    EXPECT_EQ(log.Count(LogType_Error, kCorrupt), 2u);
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
