#include "Runtime/Files/AsyncReadManager.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Mounts a counting in-memory file system under "count:/" for one test.
class MountedTestHandler
{
public:
    explicit MountedTestHandler(TestFileSystemHandler& handler) : m_Handler(handler)
    {
        GetFileSystem()->Mount(&m_Handler);
    }
    ~MountedTestHandler() { GetFileSystem()->Unmount(&m_Handler); }

private:
    TestFileSystemHandler& m_Handler;
};

// Holds the first open of its files until Release, so that a test can keep
// the worker busy while more commands queue up behind it.
class GateFileSystemHandler : public TestFileSystemHandler
{
public:
    GateFileSystemHandler() : TestFileSystemHandler("gate:/") {}
    // The handler's own Release (of an entry) stays callable beside the gate's.
    using TestFileSystemHandler::Release;

    bool Open(FileEntryData& entry, FilePermission permission, uint32_t behaviour) override
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Entered = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_Released; });
        }
        return TestFileSystemHandler::Open(entry, permission, behaviour);
    }

    void WaitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Entered; });
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Released = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Released = false;
};

std::string CountPath(int index)
{
    return "count:/file" + std::to_string(index);
}

// One complete asynchronous read; the command's final status.
uint32_t ReadOnce(AsyncReadManager& manager, const std::string& path, void* buffer, uint64_t size,
                  uint64_t offset = 0)
{
    AsyncReadCommand command;
    command.path = path.c_str();
    command.buffer = buffer;
    command.size = size;
    command.offset = offset;
    manager.Request(&command);
    manager.WaitForCompletion(&command);
    return command.status.load();
}

std::string RandomBytes(size_t size, uint32_t seed)
{
    // All four bytes of each 32-bit draw: the files run to megabytes, and
    // under ThreadSanitizer every step of the generator is instrumented.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    uint32_t word = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (i % 4 == 0)
            word = static_cast<uint32_t>(random());
        bytes[i] = static_cast<char>(word >> (8 * (i % 4)));
    }
    return bytes;
}
}

TEST(AsyncReadManager, ReadsRangesAndReportsFailures)
{
    TestFileSystemHandler handler("count:/");
    handler.AddFile("count:/file", "0123456789");
    MountedTestHandler mounted(handler);
    AsyncReadManager manager;
    LogCapture log;

    char buffer[16] = {};
    EXPECT_EQ(kAsyncReadDone, ReadOnce(manager, "count:/file", buffer, 4, 3));
    EXPECT_EQ("3456", std::string(buffer, 4));

    // More bytes than the file holds fail, but the bytes that exist arrive.
    memset(buffer, 0, sizeof(buffer));
    EXPECT_EQ(kAsyncReadFailed, ReadOnce(manager, "count:/file", buffer, 8, 6));
    EXPECT_EQ("6789", std::string(buffer, 4));

    // A missing file fails and is logged once per attempt.
    EXPECT_EQ(kAsyncReadFailed, ReadOnce(manager, "count:/missing", buffer, 1));
    EXPECT_EQ(kAsyncReadFailed, ReadOnce(manager, "count:/missing", buffer, 1));
    EXPECT_EQ(2u, log.Count(LogType_Error, "Could not open file count:/missing for read"));

    // A cancelled command fails without touching the file.
    int opens = handler.m_OpenCount;
    AsyncReadCommand cancelled;
    cancelled.path = "count:/other";
    cancelled.buffer = buffer;
    cancelled.size = 1;
    cancelled.cancel = 1;
    manager.Request(&cancelled);
    manager.WaitForCompletion(&cancelled);
    EXPECT_EQ(kAsyncReadFailed, cancelled.status.load());
    EXPECT_EQ(opens, handler.m_OpenCount);

    // Waiting again on a finished command returns at once.
    manager.WaitForCompletion(&cancelled);
    EXPECT_EQ(kAsyncReadFailed, cancelled.status.load());

    // The synchronous read shares the cache and ignores the cancel word.
    AsyncReadCommand sync;
    sync.path = "count:/file";
    sync.buffer = buffer;
    sync.size = 2;
    sync.cancel = 1;
    manager.SyncRequest(&sync);
    EXPECT_EQ(kAsyncReadDone, sync.status.load());
    EXPECT_EQ("01", std::string(buffer, 2));
    EXPECT_EQ(opens, handler.m_OpenCount);

    // A command without a buffer fails with a message instead of a write
    // through a null pointer.
    EXPECT_EQ(kAsyncReadFailed, ReadOnce(manager, "count:/file", nullptr, 4));
    EXPECT_EQ(1u, log.Count(LogType_Error, "Could not read count:/file: the read command has no buffer"));
}

TEST(AsyncReadManager, KeepsTenFilesOpenAndClosesTheLeastRecentlyUsed)
{
    TestFileSystemHandler handler("count:/");
    for (int i = 0; i <= 10; ++i)
        handler.AddFile(CountPath(i), "data" + std::to_string(i));
    MountedTestHandler mounted(handler);
    AsyncReadManager manager;
    char buffer[8];

    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, CountPath(i), buffer, 4));
    EXPECT_EQ(10, handler.m_OpenCount);

    // Using file0 again makes file1 the oldest, so the eleventh file
    // replaces file1 and file0 stays open.
    ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, CountPath(0), buffer, 4));
    ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, CountPath(10), buffer, 6));
    EXPECT_EQ("data10", std::string(buffer, 6));
    EXPECT_EQ(11, handler.m_OpenCount);
    for (int i : {0, 2, 3, 9, 10})
        ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, CountPath(i), buffer, 4));
    EXPECT_EQ(11, handler.m_OpenCount);
    ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, CountPath(1), buffer, 4));
    EXPECT_EQ(12, handler.m_OpenCount);

    // A closed cached file is opened again on its next read.
    manager.CloseCachedFile(CountPath(9).c_str());
    ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, CountPath(9), buffer, 4));
    EXPECT_EQ(13, handler.m_OpenCount);
}

TEST(AsyncReadManager, RandomRangesFromManyThreadsMatchPread)
{
    TemporaryDirectory temp;
    const size_t kFileSize = 1 << 20;
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
    {
        paths.push_back(temp / ("data" + std::to_string(i)));
        ASSERT_TRUE(WriteTestFile(paths.back(), RandomBytes(kFileSize, 17 + i)));
    }
    AsyncReadManager manager;

    const int kThreads = 4;
    const int kCommandsPerThread = 40;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            std::mt19937 random(1000 + t);
            std::vector<std::unique_ptr<AsyncReadCommand>> commands;
            // Left uninitialised: the reads fill them, and only the bytes a
            // read gave are compared. Zeroing megabytes first cost more than
            // the reads under ThreadSanitizer.
            std::vector<std::unique_ptr<char[]>> buffers;
            for (int i = 0; i < kCommandsPerThread; ++i)
            {
                auto command = std::make_unique<AsyncReadCommand>();
                command->path = paths[random() % paths.size()].c_str();
                command->offset = random() % kFileSize;
                // Some ranges run past the end of the file.
                command->size = 1 + random() % (kFileSize / 4);
                buffers.emplace_back(new char[command->size]);
                command->buffer = buffers.back().get();
                commands.push_back(std::move(command));
            }
            for (auto& command : commands)
                manager.Request(command.get());
            for (size_t i = 0; i < commands.size(); ++i)
            {
                AsyncReadCommand& command = *commands[i];
                manager.WaitForCompletion(&command);
                std::unique_ptr<char[]> expected(new char[command.size]);
                int fd = open(command.path.c_str(), O_RDONLY);
                ssize_t got = pread(fd, expected.get(), command.size, static_cast<off_t>(command.offset));
                close(fd);
                bool whole = got == static_cast<ssize_t>(command.size);
                uint32_t wanted = whole ? kAsyncReadDone : kAsyncReadFailed;
                if (command.status.load() != wanted || got < 0 ||
                    memcmp(expected.get(), buffers[i].get(), static_cast<size_t>(got)) != 0)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, mismatches[t]) << "thread " << t;
}

TEST(AsyncReadManager, ShutdownFailsQueuedCommandsAndWakesTheirWaiters)
{
    GateFileSystemHandler handler;
    handler.AddFile("gate:/first", "abc");
    handler.AddFile("gate:/second", "def");
    MountedTestHandler mounted(handler);
    LogCapture log;

    AsyncReadManager* manager = new AsyncReadManager();
    char buffers[3][4];
    AsyncReadCommand commands[3];
    const char* paths[3] = {"gate:/first", "gate:/second", "gate:/second"};
    for (int i = 0; i < 3; ++i)
    {
        commands[i].path = paths[i];
        commands[i].buffer = buffers[i];
        commands[i].size = 3;
    }
    manager->Request(&commands[0]);
    handler.WaitUntilEntered();
    // The worker is held inside the first read: these two stay queued.
    manager->Request(&commands[1]);
    manager->Request(&commands[2]);

    std::vector<std::thread> waiters;
    for (int i = 1; i < 3; ++i)
        waiters.emplace_back([&, i] { manager->WaitForCompletion(&commands[i]); });
    for (int i = 1; i < 3; ++i)
    {
        while (!commands[i].waiting.load())
            std::this_thread::yield();
    }
    std::thread destroyer([&] { delete manager; });

    // A request refused for the shutdown shows that the worker will take
    // nothing more, so releasing the first read cannot let it reach the rest.
    // Probes queued before that are failed with the rest.
    std::vector<std::unique_ptr<AsyncReadCommand>> probes;
    for (;;)
    {
        probes.push_back(std::make_unique<AsyncReadCommand>());
        probes.back()->path = "gate:/first";
        manager->Request(probes.back().get());
        if (probes.back()->status.load() == kAsyncReadFailed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    handler.Release();
    destroyer.join();
    for (std::thread& waiter : waiters)
        waiter.join();

    EXPECT_EQ(kAsyncReadDone, commands[0].status.load());
    EXPECT_EQ("abc", std::string(buffers[0], 3));
    EXPECT_EQ(kAsyncReadFailed, commands[1].status.load());
    EXPECT_EQ(kAsyncReadFailed, commands[2].status.load());
    EXPECT_TRUE(log.Contains(LogType_Error, "the AsyncReadManager is shutting down"));
}

TEST(AsyncReadManager, GlobalManagerIsCreatedOnce)
{
    EXPECT_EQ(nullptr, GetAsyncReadManager());
    CreateAsyncReadManager();
    AsyncReadManager* first = GetAsyncReadManager();
    ASSERT_NE(nullptr, first);
    CreateAsyncReadManager();
    EXPECT_EQ(first, GetAsyncReadManager());
    DestroyAsyncReadManager();
    EXPECT_EQ(nullptr, GetAsyncReadManager());
    DestroyAsyncReadManager();
}

// The worker polls for a short while after each batch and then sleeps; a
// request must wake it whether it comes at once, while it polls, or after it
// fell asleep, and a waiter must return whether the read ends while it polls
// or only after it sleeps.
TEST(AsyncReadManager, RequestsAfterAnyPauseAreServed)
{
    TemporaryDirectory temp;
    std::string path = temp / "data";
    std::string bytes = RandomBytes(4096, 5);
    ASSERT_TRUE(WriteTestFile(path, bytes));
    // Outlives the manager, which keeps the gate's file open in its cache.
    GateFileSystemHandler gate;
    MountedTestHandler mounted(gate);
    gate.AddFile("gate:/slow", "slow bytes");
    AsyncReadManager manager;
    const std::chrono::microseconds pauses[] = {std::chrono::microseconds(0), std::chrono::microseconds(20),
                                                std::chrono::microseconds(2000)};
    for (int round = 0; round < 3; ++round)
    {
        for (std::chrono::microseconds pause : pauses)
        {
            std::this_thread::sleep_for(pause);
            std::vector<char> buffer(bytes.size());
            ASSERT_EQ(kAsyncReadDone, ReadOnce(manager, path, buffer.data(), buffer.size()))
                << "after " << pause.count() << " us";
            EXPECT_EQ(0, memcmp(bytes.data(), buffer.data(), buffer.size()));
        }
    }

    // A read that outlasts the waiter's polling: the worker is held in the
    // open for longer than that, and the waiter has to be woken.
    char buffer[4] = {};
    AsyncReadCommand command;
    command.path = "gate:/slow";
    command.buffer = buffer;
    command.size = 4;
    manager.Request(&command);
    std::thread releaser([&gate] {
        gate.WaitUntilEntered();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        gate.Release();
    });
    manager.WaitForCompletion(&command);
    releaser.join();
    EXPECT_EQ(kAsyncReadDone, command.status.load());
    EXPECT_EQ("slow", std::string(buffer, 4));
}
