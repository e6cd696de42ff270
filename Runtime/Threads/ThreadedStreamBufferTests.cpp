#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
typedef ThreadedStreamBuffer TSB;

uint64_t SplitMix(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The bytes of item n, known to both sides without the buffer's help.
void FillItem(uint8_t* data, uint32_t size, uint64_t n)
{
    // Byte i is byte i % 8 of the state, lowest first: a word at a time, as
    // byte stores cost the most under the thread sanitizer.
    uint64_t state = n * 0x632BE59BD9B4E019ull + 1;
    for (uint32_t i = 0; i < size; i += 8)
    {
        state ^= SplitMix(state);
        const uint32_t length = std::min<uint32_t>(8, size - i);
        if constexpr (std::endian::native == std::endian::little)
            memcpy(data + i, &state, length);
        else
            for (uint32_t b = 0; b < length; ++b)
                data[i + b] = static_cast<uint8_t>(state >> (8 * b));
    }
}

bool ItemMatches(const void* data, uint32_t size, uint64_t n)
{
    std::vector<uint8_t> expected(size);
    FillItem(expected.data(), size, n);
    return size == 0 || memcmp(expected.data(), data, size) == 0;
}

// Positions in a 4,096-byte ring worked out by hand: each item starts at the
// cursor aligned up, or at 0 when it would pass the end.
TEST(ThreadedStreamBuffer, ItemsThatPassTheEndOfTheRingWrapToOffsetZero)
{
    struct Item
    {
        uint32_t size;
        uint32_t alignment;
        uint32_t offset;
    };
    const std::vector<std::vector<Item>> cases = {
        {{3000, 4, 0}, {2000, 4, 0}},
        // The second item needs more than the room the first left at the
        // start: the reader's wrap must give the skipped end back.
        {{1000, 4, 0}, {3500, 4, 0}},
        {{2048, 4, 0}, {2048, 4, 2048}, {2048, 4, 0}},
        {{4096, 4, 0}, {4096, 4, 0}},
        {{100, 4, 0}, {3996, 4, 100}, {1, 1, 0}},
        {{10, 1, 0}, {8, 64, 64}, {4000, 32, 96}},
        {{10, 1, 0}, {8, 64, 64}, {4001, 32, 0}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE(c);
        const std::vector<Item>& items = cases[c];
        TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);
        std::vector<uint32_t> writerOffsets;
        std::thread writer([&] {
            for (size_t n = 0; n < items.size(); ++n)
            {
                uint8_t* destination = static_cast<uint8_t*>(buffer.GetWriteDataPointer(items[n].size, items[n].alignment));
                if (destination == nullptr)
                    return;
                writerOffsets.push_back(static_cast<uint32_t>(destination - reinterpret_cast<const uint8_t*>(buffer.GetBuffer())));
                FillItem(destination, items[n].size, n);
                buffer.PublishWrites();
            }
        });
        for (size_t n = 0; n < items.size(); ++n)
        {
            const uint8_t* source = static_cast<const uint8_t*>(buffer.GetReadDataPointer(items[n].size, items[n].alignment));
            ASSERT_NE(nullptr, source);
            EXPECT_EQ(items[n].offset, static_cast<uint32_t>(source - reinterpret_cast<const uint8_t*>(buffer.GetBuffer())));
            EXPECT_TRUE(ItemMatches(source, items[n].size, n)) << "item " << n;
            buffer.PublishReads();
        }
        writer.join();
        ASSERT_EQ(items.size(), writerOffsets.size());
        for (size_t n = 0; n < items.size(); ++n)
            EXPECT_EQ(items[n].offset, writerOffsets[n]) << "item " << n;
        EXPECT_EQ(buffer.GetWrittenTotal(), buffer.GetReadTotal());
    }
}

// What the writer sends as item n, drawn the same way on both sides.
struct ScriptItem
{
    enum Kind
    {
        kCopy,
        kPointer,
        kStream
    } kind;
    uint32_t size;
    uint32_t alignment;
    uint32_t chunk;
    bool pause;
};

ScriptItem DrawItem(uint64_t n)
{
    uint64_t state = n ^ 0xA5A5A5A5ull;
    const uint64_t r = SplitMix(state);
    ScriptItem item;
    const uint32_t kind = r % 16;
    item.kind = kind < 7 ? ScriptItem::kCopy : (kind < 15 ? ScriptItem::kPointer : ScriptItem::kStream);
    static const uint32_t kAlignments[] = {1, 4, 8, 16, 64};
    item.alignment = kAlignments[(r >> 8) % 5];
    item.size = item.kind == ScriptItem::kStream ? 2049 + static_cast<uint32_t>((r >> 16) % 18000)
                                                 : 1 + static_cast<uint32_t>((r >> 16) % ((r >> 40) % 4 == 0 ? 1500 : 64));
    item.chunk = (r >> 32) % 2 == 0 ? 1024 : 4096;
    if (item.kind == ScriptItem::kStream)
        item.alignment = 4;
    item.pause = (r >> 48) % 600 == 0;
    return item;
}

// A writer and a reader move a long script of items of random sizes,
// alignments and kinds (copied, written in place and published in batches,
// streamed blocks larger than the ring) through a small ring, each side now
// and then pausing so that the other goes to sleep. Started at the given
// totals, the run crosses the 2^31 and 2^32 boundaries of 32-bit counters.
TEST(ThreadedStreamBuffer, RandomItemsArriveIntactThroughASmallRing)
{
    const uint64_t kStarts[] = {0, (1ull << 31) - 3000, (1ull << 32) - 3000};
    const uint64_t kItems = 6000;
    for (uint64_t start : kStarts)
    {
        SCOPED_TRACE(start);
        TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);
        buffer.StartTotalsAt(start);
        struct Sleeps
        {
            std::atomic<int> reader{0};
            std::atomic<int> writer{0};
        } sleeps;
        TSB::Hooks hooks = {};
        hooks.readerSleepNotice = [](void* data, bool sleeping) {
            if (sleeping)
                ++static_cast<Sleeps*>(data)->reader;
        };
        hooks.writerSleepNotice = [](void* data, bool sleeping) {
            if (sleeping)
                ++static_cast<Sleeps*>(data)->writer;
        };
        hooks.userData = &sleeps;
        buffer.SetHooks(hooks);

        std::atomic<uint64_t> bytesWritten{0};
        std::atomic<bool> writerFailed{false};
        std::thread writer([&] {
            std::vector<uint8_t> data;
            uint64_t bytes = 0;
            for (uint64_t n = 0; n < kItems && !writerFailed; ++n)
            {
                const ScriptItem item = DrawItem(n);
                if (item.pause)
                    Thread::Sleep(0.003);
                data.resize(item.size);
                FillItem(data.data(), item.size, n);
                bytes += item.size;
                switch (item.kind)
                {
                    case ScriptItem::kCopy:
                        writerFailed = !buffer.WriteData(data.data(), item.size, item.alignment);
                        break;
                    case ScriptItem::kPointer:
                    {
                        void* destination = buffer.GetWriteDataPointer(item.size, item.alignment);
                        writerFailed = destination == nullptr;
                        if (destination != nullptr)
                            memcpy(destination, data.data(), item.size);
                        if (n % 3 == 0)
                            buffer.PublishWrites();
                        break;
                    }
                    case ScriptItem::kStream:
                        writerFailed = !buffer.WriteStreamingData(data.data(), item.size, item.alignment, item.chunk);
                        break;
                }
            }
            buffer.PublishWrites();
            bytesWritten = bytes;
        });

        uint64_t mismatches = 0;
        uint64_t bytesRead = 0;
        std::vector<uint8_t> data;
        for (uint64_t n = 0; n < kItems && !writerFailed; ++n)
        {
            const ScriptItem item = DrawItem(n);
            if (item.pause && n % 2 == 1)
                Thread::Sleep(0.003);
            data.assign(item.size, 0);
            bool ok = true;
            switch (item.kind)
            {
                case ScriptItem::kCopy:
                    ok = buffer.ReadData(data.data(), item.size, item.alignment);
                    break;
                case ScriptItem::kPointer:
                {
                    const void* source = buffer.GetReadDataPointer(item.size, item.alignment);
                    ok = source != nullptr;
                    if (ok)
                        memcpy(data.data(), source, item.size);
                    buffer.PublishReads();
                    break;
                }
                case ScriptItem::kStream:
                    ok = buffer.ReadStreamingData(data.data(), item.size, item.alignment, item.chunk);
                    break;
            }
            ASSERT_TRUE(ok) << "item " << n;
            bytesRead += item.size;
            if (!ItemMatches(data.data(), item.size, n))
                ++mismatches;
        }
        writer.join();
        ASSERT_FALSE(writerFailed.load());
        EXPECT_EQ(0u, mismatches);
        EXPECT_EQ(bytesWritten.load(), bytesRead);
        EXPECT_EQ(buffer.GetWrittenTotal(), buffer.GetReadTotal());
        EXPECT_GT(buffer.GetReadTotal(), start + bytesRead);
        // The pauses are long enough to send the other side to sleep.
        EXPECT_GT(sleeps.reader.load(), 0);
    }
}

struct SleepRecord
{
    std::atomic<int> sleeps{0};
    std::atomic<int> wakes{0};
    std::atomic<int> ticks{0};
};

void RecordSleep(void* data, bool sleeping)
{
    SleepRecord* record = static_cast<SleepRecord*>(data);
    if (sleeping)
        ++record->sleeps;
    else
        ++record->wakes;
}

TEST(ThreadedStreamBuffer, AReaderOnAnEmptyRingSleepsUntilDataIsPublished)
{
    TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);
    SleepRecord record;
    TSB::Hooks hooks = {};
    hooks.readerSleepNotice = &RecordSleep;
    hooks.readerTick = [](void* data, TSB&) { ++static_cast<SleepRecord*>(data)->ticks; };
    hooks.userData = &record;
    buffer.SetHooks(hooks);

    uint64_t value = 0;
    bool ok = false;
    std::thread reader([&] { ok = buffer.ReadValueType(value); });
    ASSERT_TRUE(WaitUntil([&] { return record.sleeps.load() == 1; }));
    EXPECT_EQ(0, record.wakes.load());
    const int ticksBeforeWrite = record.ticks.load();
    // Every spin pass ticks, and the sleep ticks before it.
    EXPECT_GT(ticksBeforeWrite, TSB::kSpinCount);

    buffer.WriteValueType<uint64_t>(0x1122334455667788ull);
    reader.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(0x1122334455667788ull, value);
    EXPECT_EQ(1, record.sleeps.load());
    EXPECT_EQ(1, record.wakes.load());
    EXPECT_GE(record.ticks.load(), ticksBeforeWrite + 1);

    // Without spins the reader sleeps on its first pass: one tick for the
    // pass, one before the sleep and one after it.
    TSB eager(TSB::kModeThreaded, 4096, kMemDefault);
    SleepRecord eagerRecord;
    hooks.userData = &eagerRecord;
    eager.SetHooks(hooks);
    eager.SetReaderSpinCount(0);
    std::thread eagerReader([&] { ok = eager.ReadValueType(value); });
    ASSERT_TRUE(WaitUntil([&] { return eagerRecord.sleeps.load() == 1; }));
    EXPECT_LE(eagerRecord.ticks.load(), 2);
    eager.WriteValueType<uint64_t>(42);
    eagerReader.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(42u, value);
    EXPECT_EQ(1, eagerRecord.sleeps.load());
    EXPECT_EQ(1, eagerRecord.wakes.load());
    EXPECT_EQ(3, eagerRecord.ticks.load());
}

// The reader's tick on the pass that decides to sleep comes after its last
// look at the written total: the writer publishes right there, before the
// reader has announced its sleep, so the writer sees no sleeper to wake. The
// reader must notice the publication itself instead of sleeping through it.
TEST(ThreadedStreamBuffer, APublicationJustBeforeTheReaderSleepsIsNotMissed)
{
    TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);
    struct Race
    {
        std::atomic<int> ticks{0};
        std::atomic<bool> publishNow{false};
        std::atomic<bool> published{false};
    } race;
    TSB::Hooks hooks = {};
    hooks.readerTick = [](void* data, TSB&) {
        Race* race = static_cast<Race*>(data);
        if (++race->ticks != TSB::kSpinCount + 1)
            return;
        race->publishNow = true;
        for (int i = 0; i < 20000 && !race->published; ++i)
            Thread::Sleep(0.0001);
    };
    hooks.userData = &race;
    buffer.SetHooks(hooks);

    uint32_t value = 0;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        buffer.ReadValueType(value);
        done = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return race.publishNow.load(); }));
    ASSERT_TRUE(buffer.WriteValueType<uint32_t>(31));
    race.published = true;
    const bool woke = WaitUntil([&] { return done.load(); }, 5.0);
    if (!woke)
        buffer.WriteValueType<uint32_t>(0); // free the reader so the test can end
    reader.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(31u, value);
}

TEST(ThreadedStreamBuffer, AReaderPollThatKeepsSpinningHoldsOffTheSleep)
{
    TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);
    struct Poll
    {
        SleepRecord record;
        std::atomic<int> polls{0};
    } poll;
    TSB::Hooks hooks = {};
    hooks.readerSleepNotice = [](void* data, bool sleeping) { RecordSleep(&static_cast<Poll*>(data)->record, sleeping); };
    // Keep spinning for a good while, then let the reader yield and sleep.
    hooks.readerPoll = [](void* data) { return ++static_cast<Poll*>(data)->polls <= 3 * TSB::kSpinCount; };
    hooks.userData = &poll;
    buffer.SetHooks(hooks);

    uint32_t value = 0;
    std::thread reader([&] { buffer.ReadValueType(value); });
    ASSERT_TRUE(WaitUntil([&] { return poll.record.sleeps.load() == 1; }));
    // Sleeping needs the spin count run out after the last poll that said "spin".
    EXPECT_GT(poll.polls.load(), 4 * TSB::kSpinCount);
    buffer.WriteValueType<uint32_t>(77);
    reader.join();
    EXPECT_EQ(77u, value);
}

TEST(ThreadedStreamBuffer, AWriterOnAFullRingSleepsUntilTheReaderMakesRoom)
{
    TSB buffer(TSB::kModeThreaded, 256, kMemDefault);
    SleepRecord record;
    TSB::Hooks hooks = {};
    hooks.writerSleepNotice = &RecordSleep;
    hooks.userData = &record;
    buffer.SetHooks(hooks);

    uint8_t item[64];
    for (uint64_t n = 0; n < 4; ++n)
    {
        FillItem(item, sizeof(item), n);
        ASSERT_TRUE(buffer.WriteData(item, sizeof(item), 4));
    }
    bool ok = false;
    std::thread writer([&] {
        uint8_t fifth[64];
        FillItem(fifth, sizeof(fifth), 4);
        ok = buffer.WriteData(fifth, sizeof(fifth), 4);
    });
    ASSERT_TRUE(WaitUntil([&] { return record.sleeps.load() == 1; }));
    EXPECT_EQ(0, record.wakes.load());
    for (uint64_t n = 0; n < 5; ++n)
    {
        ASSERT_TRUE(buffer.ReadData(item, sizeof(item), 4));
        EXPECT_TRUE(ItemMatches(item, sizeof(item), n)) << "item " << n;
    }
    writer.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(1, record.wakes.load());
}

// Items written in place and never published by the writer still reach the
// reader: a reservation that must wait for room publishes what came before.
TEST(ThreadedStreamBuffer, AWriterThatWaitsForRoomPublishesItsEarlierItems)
{
    TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);
    const uint32_t kItemSize = 1000;
    const uint64_t kItemCount = 10;
    std::thread writer([&] {
        for (uint64_t n = 0; n < kItemCount; ++n)
        {
            void* destination = buffer.GetWriteDataPointer(kItemSize, 4);
            if (destination != nullptr)
                FillItem(static_cast<uint8_t*>(destination), kItemSize, n);
        }
        buffer.PublishWrites();
    });
    for (uint64_t n = 0; n < kItemCount; ++n)
    {
        const void* source = buffer.GetReadDataPointer(kItemSize, 4);
        ASSERT_NE(nullptr, source);
        EXPECT_TRUE(ItemMatches(source, kItemSize, n)) << "item " << n;
        buffer.PublishReads();
    }
    writer.join();
}

TEST(ThreadedStreamBuffer, AStreamedBlockIsItsLengthFollowedByTheBytes)
{
    std::vector<uint8_t> block(20480);
    FillItem(block.data(), static_cast<uint32_t>(block.size()), 99);

    // One thread, a buffer large enough to look at the layout.
    TSB flat(TSB::kModeReadOnly, 32768, kMemDefault);
    ASSERT_TRUE(flat.WriteStreamingData(block.data(), 20480, 4, 1024));
    ASSERT_TRUE(flat.WriteValueType<uint32_t>(0xC0FFEE));
    uint32_t length = 0;
    memcpy(&length, flat.GetBuffer(), 4);
    EXPECT_EQ(20480u, length);
    EXPECT_EQ(0, memcmp(block.data(), flat.GetBuffer() + 4, block.size()));
    // A null destination only consumes the block.
    ASSERT_TRUE(flat.ReadStreamingData(nullptr, 20480, 4, 1024));
    uint32_t after = 0;
    ASSERT_TRUE(flat.ReadValueType(after));
    EXPECT_EQ(0xC0FFEEu, after);

    // Through a 4,096-byte ring between two threads.
    TSB ring(TSB::kModeThreaded, 4096, kMemDefault);
    std::thread writer([&] {
        ring.WriteStreamingData(block.data(), 20480, 4, 1024);
        ring.WriteValueType<uint32_t>(0xBEEF);
    });
    std::vector<uint8_t> received(block.size());
    ASSERT_TRUE(ring.ReadStreamingData(received.data(), 20480, 4, 1024));
    ASSERT_TRUE(ring.ReadValueType(after));
    writer.join();
    EXPECT_EQ(block, received);
    EXPECT_EQ(0xBEEFu, after);
}

// A chunk whose length is not a multiple of the alignment is padded with
// zeros, whatever the buffer held there before.
TEST(ThreadedStreamBuffer, AStreamedBlocksPaddingIsZero)
{
    TSB buffer(TSB::kModeGrowable, 64, kMemDefault);
    std::vector<uint8_t> ones(64, 0xFF);
    ASSERT_TRUE(buffer.WriteData(ones.data(), 64));
    buffer.ResetGrowable();
    const uint8_t block[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The first block goes in chunks of 6 and 4 bytes, the second in 3 and
    // 1: each chunk padded to a whole word.
    ASSERT_TRUE(buffer.WriteStreamingData(block, sizeof(block), 4, 6));
    ASSERT_TRUE(buffer.WriteStreamingData(block, 4, 4, 3));
    ASSERT_EQ(buffer.GetWrittenSize(), 28u);
    const uint8_t expected[28] = {10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10,
                                  4, 0, 0, 0, 1, 2, 3, 0, 4, 0, 0, 0};
    EXPECT_EQ(0, memcmp(expected, buffer.GetBuffer(), sizeof(expected)));
}

TEST(ThreadedStreamBuffer, AStreamedBlockReadWithTheWrongLengthIsLoggedAndSkipped)
{
    LogCapture log;
    TSB buffer(TSB::kModeReadOnly, 4096, kMemDefault);
    uint8_t block[100];
    FillItem(block, sizeof(block), 5);
    ASSERT_TRUE(buffer.WriteStreamingData(block, sizeof(block), 4, 32));
    ASSERT_TRUE(buffer.WriteValueType<uint32_t>(1234));

    uint8_t received[50] = {};
    EXPECT_FALSE(buffer.ReadStreamingData(received, sizeof(received), 4, 32));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ThreadedStreamBuffer: a streamed block of 100 bytes was read as 50 bytes."));
    EXPECT_EQ(0, memcmp(block, received, sizeof(received)));
    uint32_t next = 0;
    ASSERT_TRUE(buffer.ReadValueType(next));
    EXPECT_EQ(1234u, next);
}

TEST(ThreadedStreamBuffer, AGrowableBufferStartsAtAPageAndThenDoubles)
{
    TSB buffer(TSB::kModeGrowable, 0, kMemDefault);
    EXPECT_EQ(0u, buffer.GetWrittenSize());
    EXPECT_EQ(0u, buffer.GetHalfSize());

    struct Step
    {
        uint32_t itemSize;
        uint32_t writtenSize;
        uint32_t bufferSize;
    };
    // 100 bytes: one page. To 4,100: twice the page. To 24,100: the end
    // itself, being more than twice 8,192.
    const Step steps[] = {{100, 100, 4096}, {3996, 4096, 4096}, {4, 4100, 8192}, {20000, 24100, 24100}};
    std::vector<uint8_t> item;
    for (uint64_t n = 0; n < 4; ++n)
    {
        item.resize(steps[n].itemSize);
        FillItem(item.data(), steps[n].itemSize, n);
        ASSERT_TRUE(buffer.WriteData(item.data(), steps[n].itemSize, 4));
        EXPECT_EQ(steps[n].writtenSize, buffer.GetWrittenSize());
        EXPECT_EQ(steps[n].bufferSize / 2, buffer.GetHalfSize());
    }
    // Growing kept what was written.
    uint32_t offset = 0;
    for (uint64_t n = 0; n < 4; ++n)
    {
        EXPECT_TRUE(ItemMatches(buffer.GetBuffer() + offset, steps[n].itemSize, n)) << "item " << n;
        offset += steps[n].itemSize;
    }

    buffer.ResetGrowable();
    EXPECT_EQ(0u, buffer.GetWrittenSize());
    ASSERT_TRUE(buffer.WriteValueType<uint32_t>(42));
    uint32_t first = 0;
    memcpy(&first, buffer.GetBuffer(), 4);
    EXPECT_EQ(42u, first);
    EXPECT_EQ(12050u, buffer.GetHalfSize());
}

TEST(ThreadedStreamBuffer, AReadOnlyViewReadsItsBytesAndRefusesTheRest)
{
    LogCapture log;
    const uint32_t values[3] = {7, 8, 9};
    TSB view(values, sizeof(values));
    EXPECT_EQ(TSB::kModeReadOnly, view.GetMode());
    for (uint32_t expected : values)
    {
        uint32_t value = 0;
        ASSERT_TRUE(view.ReadValueType(value));
        EXPECT_EQ(expected, value);
    }
    EXPECT_EQ(0u, log.Count());
    uint32_t value = 0;
    EXPECT_FALSE(view.ReadValueType(value));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ThreadedStreamBuffer: an item of 4 bytes lies beyond the data written."));
    EXPECT_FALSE(view.WriteValueType<uint32_t>(1));
    EXPECT_EQ(2u, log.Count());
    EXPECT_EQ(7u, values[0]);
}

// One thread using a ring: it cannot wait for itself, so running out of room
// or data is an error, and what was written stays readable.
TEST(ThreadedStreamBuffer, ASingleThreadRingReportsOverflowInsteadOfWaiting)
{
    LogCapture log;
    TSB buffer(TSB::kModeReadOnly, 64, kMemDefault);
    uint8_t item[48];
    FillItem(item, sizeof(item), 0);
    ASSERT_TRUE(buffer.WriteData(item, sizeof(item), 4));
    uint8_t second[32];
    FillItem(second, sizeof(second), 1);
    EXPECT_FALSE(buffer.WriteData(second, sizeof(second), 4));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ThreadedStreamBuffer: no room for an item of 32 bytes, and no reader thread to make room."));
    uint8_t received[48];
    EXPECT_FALSE(buffer.ReadData(received, 16, 4) && buffer.ReadData(received + 16, 48, 4));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ThreadedStreamBuffer: an item of 48 bytes lies beyond the data written."));

    // Read the rest, and the room is there again: the second item wraps.
    ASSERT_TRUE(buffer.ReadData(received + 16, 32, 4));
    EXPECT_TRUE(ItemMatches(received, sizeof(received), 0));
    ASSERT_TRUE(buffer.WriteData(second, sizeof(second), 4));
    uint8_t receivedSecond[32];
    ASSERT_TRUE(buffer.ReadData(receivedSecond, sizeof(receivedSecond), 4));
    EXPECT_TRUE(ItemMatches(receivedSecond, sizeof(receivedSecond), 1));
    EXPECT_EQ(2u, log.Count());
}

TEST(ThreadedStreamBuffer, BadArgumentsAreLoggedAndLeaveTheBufferWorking)
{
    LogCapture log;
    TSB buffer(TSB::kModeThreaded, 4096, kMemDefault);

    EXPECT_FALSE(buffer.Create(static_cast<TSB::BufferMode>(7), 64));
    EXPECT_EQ(1u, log.Count(LogType_Error, "ThreadedStreamBuffer: unknown mode 7."));
    EXPECT_FALSE(buffer.Create(TSB::kModeThreaded, TSB::kMaxBufferSize + 1));
    EXPECT_TRUE(log.Contains(LogType_Error, "is larger than the largest buffer"));

    const uint32_t badAlignments[] = {0, 3, 12, 128};
    for (uint32_t alignment : badAlignments)
    {
        EXPECT_EQ(nullptr, buffer.GetWriteDataPointer(8, alignment));
        EXPECT_EQ(nullptr, buffer.GetReadDataPointer(8, alignment));
    }
    EXPECT_EQ(2u, log.Count(LogType_Error, "ThreadedStreamBuffer: alignment 3 is not a power of two up to 64."));

    // Items that could never fit would otherwise wait forever.
    std::vector<uint8_t> large(10000);
    EXPECT_FALSE(buffer.WriteData(large.data(), 5000, 4));
    EXPECT_EQ(nullptr, buffer.GetReadDataPointer(5000, 4));
    EXPECT_EQ(nullptr, buffer.GetWriteDataPointer(0xFFFFFFF0u, 16));
    EXPECT_EQ(2u, log.Count(LogType_Error, "ThreadedStreamBuffer: an item of 5000 bytes does not fit the 4096-byte buffer."));

    EXPECT_FALSE(buffer.WriteStreamingData(large.data(), 5000, 4, 0));
    EXPECT_FALSE(buffer.WriteStreamingData(large.data(), 9000, 4, 8192));
    EXPECT_TRUE(log.Contains(LogType_Error, "streaming chunks of 8192 bytes do not fit the 4096-byte buffer"));
    EXPECT_EQ(0u, buffer.GetWrittenTotal());

    ASSERT_TRUE(buffer.WriteValueType<uint64_t>(5));
    uint64_t value = 0;
    ASSERT_TRUE(buffer.ReadValueType(value));
    EXPECT_EQ(5u, value);
}
}

// Blocks on both sides of the streaming copy's size: every start offset
// against the 16-byte boundary and every tail length arrive exact, and the
// bytes around the destination stay as they were.
TEST(ThreadedStreamBuffer, CopyInKeepsEveryByteOfLargeAndSmallBlocks)
{
    const uint32_t streaming = static_cast<uint32_t>(TSB::kStreamingCopySize);
    const uint32_t sizes[] = {0, 3, 4095, 4096, 4097, 20000 + 5, streaming - 1, streaming, streaming + 1, streaming + 63};
    std::vector<uint8_t> source(streaming + 100);
    FillItem(source.data(), static_cast<uint32_t>(source.size()), 7);
    for (uint32_t size : sizes)
    {
        for (uint32_t offset = 0; offset < 17; ++offset)
        {
            std::vector<uint8_t> target(size + 64, 0xCD);
            uint8_t* destination = target.data() + 16 + offset;
            // The vector's data is 16-aligned; the offset walks the boundary.
            destination -= reinterpret_cast<uintptr_t>(target.data()) & 15;
            const size_t at = static_cast<size_t>(destination - target.data());
            TSB::CopyIn(destination, source.data() + offset, size);
            ASSERT_EQ(0, std::memcmp(destination, source.data() + offset, size)) << size << " bytes at offset " << offset;
            for (size_t i = 0; i < target.size(); ++i)
            {
                const bool outside = i < at || i >= at + size;
                ASSERT_TRUE(!outside || target[i] == 0xCD) << "byte " << i << " of " << size << " at offset " << offset;
            }
        }
    }
}
