#include "Runtime/Files/FileSystemLock.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(FileSystemLock, ReadersShareAndWritersExclude)
{
    FileSystemLock lock;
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
                FileSystemWriteLock guard(lock);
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
                FileSystemReadLock guard(lock);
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

TEST(FileSystemLock, WriterWaitsForTheActiveReaderAndLaterReadersWaitForIt)
{
    FileSystemLock lock;
    lock.ReadLock();
    std::atomic<bool> written{false};
    std::atomic<bool> laterReaderIn{false};
    std::thread writer([&] {
        lock.WriteLock();
        written = true;
        lock.WriteUnlock();
    });
    // The writer is counted (bits 42-62) before the next reader arrives.
    while ((lock.GetWord() >> 42) == 0)
        std::this_thread::yield();
    std::thread laterReader([&] {
        lock.ReadLock();
        laterReaderIn = true;
        EXPECT_TRUE(written.load());
        lock.ReadUnlock();
    });
    // The later reader queues as waiting (bits 21-41) behind the writer.
    while (((lock.GetWord() >> 21) & 0x1FFFFF) == 0)
        std::this_thread::yield();
    EXPECT_FALSE(written.load());
    EXPECT_FALSE(laterReaderIn.load());

    lock.ReadUnlock();
    writer.join();
    laterReader.join();
    EXPECT_TRUE(written.load());
    EXPECT_TRUE(laterReaderIn.load());
    EXPECT_EQ(0u, lock.GetWord());
}

TEST(FileSystemLock, LookupsRunWhileHandlersAreMounted)
{
    FileSystem& fileSystem = *GetFileSystem();
    TestFileSystemHandler handler("race:");
    std::atomic<bool> stop{false};
    std::atomic<bool> wrong{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
    {
        readers.emplace_back([&] {
            while (!stop.load())
            {
                FileSystemHandler* found = fileSystem.FindHandler("race:file");
                if (found != &handler && found != fileSystem.GetLocalFileSystem())
                    wrong = true;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
    {
        ASSERT_TRUE(fileSystem.Mount(&handler));
        ASSERT_TRUE(fileSystem.Unmount(&handler));
    }
    stop = true;
    for (std::thread& thread : readers)
        thread.join();
    EXPECT_FALSE(wrong.load());
}
