#include "Runtime/Threads/ReadWriteLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

TEST(ReadWriteLock, ReadersShareAndWritersExclude)
{
    ReadWriteLock lock;
    // Two values that a writer changes together; a reader must never see
    // them apart, and no two writers may interleave.
    int64_t first = 0;
    int64_t second = 0;
    std::atomic<int> readersInside{0};
    std::atomic<bool> torn{false};

    const int kWriters = 2;
    const int kReaders = 6;
    const int kRounds = 4000;
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                WriteLockScope guard(lock);
                if (readersInside.load() != 0)
                    torn = true;
                ++first;
                ++second;
            }
        });
    }
    for (int r = 0; r < kReaders; ++r)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                ReadLockScope guard(lock);
                ++readersInside;
                if (first != second)
                    torn = true;
                --readersInside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_FALSE(torn.load());
    EXPECT_EQ(kWriters * kRounds, first);
    EXPECT_EQ(0u, lock.GetWord());
}

// Three readers queue behind a writer that waits for the active reader; the
// writer's release lets all three in at once.
TEST(ReadWriteLock, WriterWaitsForTheActiveReaderAndLaterReadersWaitForIt)
{
    ReadWriteLock lock;
    lock.ReadLock();
    std::atomic<bool> written{false};
    std::atomic<int> laterReadersIn{0};
    std::thread writer([&] {
        lock.WriteLock();
        written = true;
        lock.WriteUnlock();
    });
    // The writer is counted (bits 42-62) before the next readers arrive.
    while ((lock.GetWord() >> 42) == 0)
        std::this_thread::yield();
    const int kLaterReaders = 3;
    std::vector<std::thread> laterReaders;
    for (int i = 0; i < kLaterReaders; ++i)
    {
        laterReaders.emplace_back([&] {
            lock.ReadLock();
            EXPECT_TRUE(written.load());
            ++laterReadersIn;
            // Every woken reader holds the lock at the same time.
            while (laterReadersIn.load() < kLaterReaders)
                std::this_thread::yield();
            lock.ReadUnlock();
        });
    }
    // The later readers queue as waiting (bits 21-41) behind the writer.
    while (((lock.GetWord() >> 21) & 0x1FFFFF) != kLaterReaders)
        std::this_thread::yield();
    EXPECT_FALSE(written.load());
    EXPECT_EQ(0, laterReadersIn.load());

    lock.ReadUnlock();
    writer.join();
    for (std::thread& thread : laterReaders)
        thread.join();
    EXPECT_TRUE(written.load());
    EXPECT_EQ(kLaterReaders, laterReadersIn.load());
    EXPECT_EQ(0u, lock.GetWord());
}
