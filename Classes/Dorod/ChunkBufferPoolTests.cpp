// The chunk buffer pool: size classes, reuse newest first, the trim timer's
// ages on a stepped clock, and the counting lock and the pool under several
// threads.
#include "Classes/Dorod/ChunkBufferPool.h"

#include "Platform/AVFoundation/AVFoundation.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// The sizes sit on both sides of class limits: 131072 is the last of class 0 and 131073 the first
// of class 1; 0 and one byte above 16 MiB give -1.
TEST(ChunkBufferPool, SizesMapToTheSmallestClassThatHoldsThem)
{
    struct Case
    {
        size_t size;
        int sizeClass;
    };
    const Case cases[] = {
        {1, 0}, {131072, 0}, {131073, 1}, {262144, 1}, {1048576, 3}, {1048577, 4}, {16777215, 7}, {16777216, 7}, {0, -1}, {16777217, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChunkBufferPool::GetSizeClass(c.size), c.sizeClass) << c.size;
}

TEST(ChunkBufferPool, AcquireOutsideTheClassesIsRefusedWithAnError)
{
    ChunkBufferPool pool;
    LogCapture log;
    for (size_t size : {size_t(0), size_t(16777217)})
    {
        int sizeClass = 99;
        EXPECT_EQ(pool.Acquire(size, sizeClass), nullptr) << size;
        EXPECT_EQ(sizeClass, -1);
    }
    EXPECT_TRUE(log.Contains(LogType_Error, "16777217 bytes is outside"));
}

// Moves timer time by hand, so ticks come at exact points. Each pool is a local of its test body,
// so it is gone before TearDown switches the clock back.
class SteppedPoolTest : public testing::Test
{
protected:
    void SetUp() override { avf::SetSteppedTimerClock(true); }
    void TearDown() override { avf::SetSteppedTimerClock(false); }

    // Tick 1 comes at once (the timer starts firing when it is made), each
    // later one a second after the one before.
    static void Tick(int tick) { avf::AdvanceTimerClock(tick == 1 ? 0.0 : 1.0); }
};

// 200000, 262144 and 150000 all fall in class 1 (131073 to 262144), so either waiting buffer could
// meet the third request, and it must get b, the last released.
TEST_F(SteppedPoolTest, ReleasedBuffersAreReusedNewestFirst)
{
    ChunkBufferPool pool;
    int c1 = -1, c2 = -1, c3 = -1;
    void* a = pool.Acquire(200000, c1);
    void* b = pool.Acquire(262144, c2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(c1, 1);
    pool.Release(a, c1);
    pool.Release(b, c2);
    EXPECT_EQ(pool.GetWaitingCount(), 2);
    EXPECT_EQ(pool.Acquire(150000, c3), b);
    EXPECT_EQ(pool.GetWaitingCount(), 1);
    // Given back so that the pool's destructor frees it; the pool does not track buffers in use.
    pool.Release(b, c3);
}

// For a single entry the limit is 10 - 1 + 0 = 9. Tick t checks the age t - 1, so tick 10 sees 9
// and keeps the buffer, and tick 11 sees 10 and frees it.
TEST_F(SteppedPoolTest, OneIdleBufferIsFreedOnTheEleventhTickAndTheTimerStops)
{
    ChunkBufferPool pool;
    int sizeClass = -1;
    void* buffer = pool.Acquire(1, sizeClass);
    EXPECT_FALSE(pool.HasTrimTimer());
    pool.Release(buffer, sizeClass);
    EXPECT_TRUE(pool.HasTrimTimer());
    for (int tick = 1; tick <= 10; ++tick)
    {
        Tick(tick);
        EXPECT_EQ(pool.GetWaitingInClass(0), 1u) << "tick " << tick;
    }
    Tick(11);
    EXPECT_EQ(pool.GetWaitingInClass(0), 0u);
    EXPECT_EQ(pool.GetWaitingCount(), 0);
    EXPECT_FALSE(pool.HasTrimTimer());
}

TEST_F(SteppedPoolTest, TenIdleBuffersLoseTheOldestOnceTheirAgeIsAboveOne)
{
    // Worked by hand from the rule: entry k goes when its age is above
    // max(1, 10 - n + k); all ten are released together.
    ChunkBufferPool pool;
    std::vector<void*> buffers;
    int sizeClass = -1;
    for (int i = 0; i < 10; ++i)
        buffers.push_back(pool.Acquire(1 << 20, sizeClass));
    for (void* buffer : buffers)
        pool.Release(buffer, sizeClass);
    // Tick 3 sees age 2: entries 0 and 1 have limit 1 and go, entry 2 has limit 2 and stays. From
    // tick 4 on the front entry's limit is one below its age, so one buffer goes per tick.
    const size_t remaining[] = {10, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (int tick = 1; tick <= 11; ++tick)
    {
        Tick(tick);
        EXPECT_EQ(pool.GetWaitingInClass(3), remaining[tick - 1]) << "tick " << tick;
    }
    EXPECT_FALSE(pool.HasTrimTimer());
}

TEST_F(SteppedPoolTest, ManyBuffersSpanSeveralQueueBlocksAndAllComeBack)
{
    ChunkBufferPool pool;
    std::vector<void*> buffers;
    int sizeClass = -1;
    for (int i = 0; i < 600; ++i)
        buffers.push_back(pool.Acquire(64, sizeClass));
    for (void* buffer : buffers)
        pool.Release(buffer, sizeClass);
    // 600 entries fill two blocks of 256 and 88 slots of a third.
    EXPECT_EQ(pool.GetWaitingInClass(0), 600u);
    // Newest first: the last released comes back first.
    for (int i = 599; i >= 300; --i)
        EXPECT_EQ(pool.Acquire(64, sizeClass), buffers[i]);
    for (int i = 300; i < 600; ++i)
        pool.Release(buffers[i], sizeClass);
    // Tick 3 frees 592 at once and ticks 4 to 11 one each; the bound of 30 only stops a failing
    // test from looping.
    for (int tick = 1; tick <= 30 && pool.HasTrimTimer(); ++tick)
        Tick(tick);
    EXPECT_EQ(pool.GetWaitingCount(), 0);
    EXPECT_FALSE(pool.HasTrimTimer());
}

TEST(SimpleLock, KeepsOneHolderAtATimeAcrossThreads)
{
    SimpleLock lock;
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                SimpleLock::AutoLock hold(lock);
                // A plain integer: if two threads held the lock at once, increments could be lost
                // and the total fall short of 4 x 20000.
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 80000);
}

TEST(ChunkBufferPool, ParallelAcquireAndReleaseKeepTheCountsWhole)
{
    ChunkBufferPool pool;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&pool, t] {
            for (int i = 0; i < 500; ++i)
            {
                int sizeClass = -1;
                // Sizes run from 2^10 to 2^21 bytes, classes 0 to 4; adding t starts each thread
                // at another size.
                const size_t size = size_t(1) << (10 + (i + t) % 12);
                void* buffer = pool.Acquire(size, sizeClass);
                ASSERT_NE(buffer, nullptr);
                static_cast<char*>(buffer)[size - 1] = 1;
                pool.Release(buffer, sizeClass);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    size_t waiting = 0;
    for (int c = 0; c < ChunkBufferPool::kClassCount; ++c)
        waiting += pool.GetWaitingInClass(c);
    // The total is kept apart from the queues; once the threads have joined, both must agree.
    EXPECT_EQ(static_cast<size_t>(pool.GetWaitingCount()), waiting);
    EXPECT_TRUE(pool.HasTrimTimer());
}
} // namespace
