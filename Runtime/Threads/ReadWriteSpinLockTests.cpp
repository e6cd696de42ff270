#include "Runtime/Threads/ReadWriteSpinLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
TEST(ReadWriteSpinLock, ReadersCountThemselvesAndAWriterTakesTheWholeWord)
{
    ReadWriteSpinLock lock;
    lock.ReadLock();
    lock.ReadLock();
    EXPECT_EQ(lock.GetWord(), 2u);
    lock.ReadUnlock();
    lock.ReadUnlock();
    EXPECT_EQ(lock.GetWord(), 0u);
    lock.WriteLock();
    EXPECT_EQ(lock.GetWord(), 0xFFFFFFF1u);
    lock.WriteUnlock();
    EXPECT_EQ(lock.GetWord(), 0u);
}

TEST(ReadWriteSpinLock, AReaderWaitsForTheWriterAndTheWriterForReaders)
{
    ReadWriteSpinLock lock;
    std::atomic<bool> readerIn{false};
    lock.WriteLock();
    std::thread reader([&] {
        ReadSpinLockScope scope(lock);
        readerIn.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The reader spins without touching the writer's word.
    EXPECT_FALSE(readerIn.load());
    EXPECT_EQ(lock.GetWord(), 0xFFFFFFF1u);
    lock.WriteUnlock();
    reader.join();
    EXPECT_TRUE(readerIn.load());

    std::atomic<bool> writerIn{false};
    lock.ReadLock();
    std::thread writer([&] {
        WriteSpinLockScope scope(lock);
        writerIn.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(writerIn.load());
    lock.ReadUnlock();
    writer.join();
    EXPECT_TRUE(writerIn.load());
    EXPECT_EQ(lock.GetWord(), 0u);
}

// Writers keep two plain values equal; readers must never see them differ.
// After each read a reader waits for the next write: the lock has no
// fairness, and three readers that take it back to back on two cores keep
// the word above zero for seconds at a time, so that the writers barely get
// in. Each read still races the other writer's next write.
TEST(ReadWriteSpinLock, ReadersNeverSeeAHalfWrite)
{
    ReadWriteSpinLock lock;
    long first = 0, second = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> writes{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            while (!stop.load())
            {
                const int seen = writes.load();
                {
                    ReadSpinLockScope scope(lock);
                    if (first != second)
                        torn.fetch_add(1);
                }
                while (writes.load() == seen && !stop.load())
                    std::this_thread::yield();
            }
        });
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i)
            {
                {
                    WriteSpinLockScope scope(lock);
                    ++first;
                    ++second;
                }
                writes.fetch_add(1);
            }
        });
    threads[3].join();
    threads[4].join();
    stop.store(true);
    for (int r = 0; r < 3; ++r)
        threads[r].join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(first, 10000);
    EXPECT_EQ(lock.GetWord(), 0u);
}
} // namespace
