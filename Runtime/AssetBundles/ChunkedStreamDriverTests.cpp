/*
 * Drives the stream driver against a load that records each call, then compares the record with
 * the bytes sent. The load can claim a cache hit, refuse bytes past a limit or be cancelled, which
 * takes the driver to its different end states. The first three tests call the driver's steps
 * directly; the last runs them on the driver's thread, with Abort coming from the test's own.
 */
#include "Runtime/AssetBundles/ChunkedStreamDriver.h"

#include "Runtime/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A load that records what it is given, refusing bytes past a limit.
class RecordingLoad
{
public:
    bool TryLoadFromCache()
    {
        ++cacheQueries;
        return cached;
    }
    // The mutex keeps a Cancel from another thread from falling between the check and the append.
    bool FeedData(const void* bytes, size_t size)
    {
        mutex.Lock();
        // A piece that would pass the limit is refused whole, so received holds complete pieces
        // only.
        bool accepted = !cancelled && received.size() + size <= limit;
        if (accepted)
        {
            received.append(static_cast<const char*>(bytes), size);
            pieces.push_back(size);
        }
        ++feedCalls;
        // Once false it stays false, so a single call from another thread is enough to show. A
        // load that was never fed keeps true.
        onMainThread = onMainThread && Thread::CurrentThreadIsMainThread();
        mutex.Unlock();
        return accepted;
    }
    bool FinishData()
    {
        ++finishCalls;
        return !cancelled;
    }
    void Cancel()
    {
        mutex.Lock();
        cancelled = true;
        ++cancelCalls;
        mutex.Unlock();
    }

    Mutex mutex;
    bool cached = false;
    size_t limit = static_cast<size_t>(-1);
    std::string received;
    std::vector<size_t> pieces;
    int cacheQueries = 0;
    int feedCalls = 0;
    int finishCalls = 0;
    int cancelCalls = 0;
    bool cancelled = false;
    bool onMainThread = true;
};

// The values start 7, 138, 13 and repeat only after 256 bytes, so pieces delivered out of order
// generally show up in the comparison.
std::string Bytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 131 + 7);
    return bytes;
}
}

TEST(ChunkedStreamDriver, DeliversEveryByteInOrderInPiecesOfTheAskedSizes)
{
    struct Case
    {
        uint32_t seed;
        size_t minChunk;
        size_t maxChunk;
        size_t size;
    };
    // The fourth row splits evenly sized pieces with a rest: 20000 bytes go as 8192, 8192 and
    // 3616. The last row is a stream of one byte, shorter than most sizes the driver may draw.
    const Case cases[] = {{1, 1, 1, 97}, {2, 1, 4096, 100000}, {3, 500, 700, 10000}, {4, 8192, 8192, 20000},
                          {5, 1, 64, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        RecordingLoad load;
        ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(load), c.seed, c.minChunk, c.maxChunk);
        std::string bytes = Bytes(c.size);
        // False is the normal answer here: the cache had nothing and the bytes are wanted.
        EXPECT_FALSE(driver.Start());
        EXPECT_TRUE(driver.Deliver(bytes.data(), bytes.size()));
        EXPECT_TRUE(driver.Complete());
        EXPECT_EQ(driver.GetState(), ChunkedStreamDriver::kFinished);
        EXPECT_EQ(load.received, bytes);
        EXPECT_EQ(load.finishCalls, 1);
        // The last piece is left out, as it may be smaller than minChunk.
        for (size_t i = 0; i + 1 < load.pieces.size(); ++i)
        {
            EXPECT_GE(load.pieces[i], c.minChunk);
            EXPECT_LE(load.pieces[i], c.maxChunk);
        }
        EXPECT_EQ(driver.GetBytesAccepted(), c.size);
    }
}

TEST(ChunkedStreamDriver, StopsAtTheFirstRefusalAndNeverEndsAnEmptyOrRefusedStream)
{
    RecordingLoad load;
    load.limit = 1000;
    ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(load), 7, 300, 300);
    std::string bytes = Bytes(5000);
    driver.Start();
    EXPECT_FALSE(driver.Deliver(bytes.data(), bytes.size()));
    // Pieces of 300 bring the total to 300, 600 and 900; the fourth would make 1200, over the
    // limit of 1000, and is the refused call.
    EXPECT_EQ(load.feedCalls, 4);
    EXPECT_FALSE(driver.Deliver(bytes.data(), bytes.size()));
    // The count stands still because the second Deliver returns before it reaches the load.
    EXPECT_EQ(load.feedCalls, 4);
    EXPECT_FALSE(driver.Complete());
    // The 900 accepted bytes are not enough to end the stream, since a piece was refused after
    // them.
    EXPECT_EQ(load.finishCalls, 0);
    EXPECT_EQ(driver.GetState(), ChunkedStreamDriver::kFailed);

    RecordingLoad empty;
    ChunkedStreamDriver nothing(MakeAssetBundleStreamTarget(empty), 1, 1, 10);
    nothing.Start();
    // Delivering nothing succeeds; it is Complete that turns a stream without bytes into a
    // failure.
    EXPECT_TRUE(nothing.Deliver(nullptr, 0));
    EXPECT_FALSE(nothing.Complete());
    EXPECT_EQ(empty.finishCalls, 0);
}

TEST(ChunkedStreamDriver, ACachedBundleWantsNoBytes)
{
    RecordingLoad load;
    load.cached = true;
    ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(load), 1, 1, 10);
    EXPECT_TRUE(driver.Start());
    EXPECT_FALSE(driver.Deliver("abc", 3));
    EXPECT_TRUE(driver.Complete());
    EXPECT_EQ(load.feedCalls, 0);
    EXPECT_EQ(load.finishCalls, 0);
    EXPECT_EQ(driver.GetState(), ChunkedStreamDriver::kServedFromCache);
}

TEST(ChunkedStreamDriver, RunsOnItsOwnThreadAndAbortCancelsOnce)
{
    std::string bytes = Bytes(200000);
    RecordingLoad load;
    ChunkedStreamDriver driver(MakeAssetBundleStreamTarget(load), 11, 1, 512);
    ASSERT_TRUE(driver.RunOnThread(bytes.data(), bytes.size()));
    EXPECT_TRUE(driver.Wait());
    EXPECT_EQ(load.received, bytes);
    // The load's fields are read without its mutex here, which is right only after Wait has
    // returned.
    EXPECT_FALSE(load.onMainThread);
    // A finished request is not cancelled.
    driver.Abort();
    EXPECT_EQ(load.cancelCalls, 0);

    RecordingLoad aborted;
    // With at most 16 bytes a piece the 200000 bytes need at least 12500 calls, so the aborts are
    // likely to arrive in mid-stream.
    ChunkedStreamDriver second(MakeAssetBundleStreamTarget(aborted), 12, 1, 16);
    ASSERT_TRUE(second.RunOnThread(bytes.data(), bytes.size()));
    second.Abort();
    second.Abort();
    second.Wait();
    aborted.mutex.Lock();
    EXPECT_LE(aborted.cancelCalls, 1);
    aborted.mutex.Unlock();
    // Either ending is allowed, as the threads' timing decides. kFailed cannot come up: when an
    // abort stops Deliver, Complete sees the same flag and leaves the state to Abort.
    EXPECT_TRUE(second.GetState() == ChunkedStreamDriver::kCancelled ||
                second.GetState() == ChunkedStreamDriver::kFinished);
    // Holds for both endings: the load was cancelled exactly when the driver says so.
    EXPECT_EQ(aborted.cancelCalls == 1, second.GetState() == ChunkedStreamDriver::kCancelled);
}
