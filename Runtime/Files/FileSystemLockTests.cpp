/*
 * Four threads look up one path while the main thread mounts and unmounts its handler 2000 times,
 * so that lookups overlap with changes to the handler list.
 */
#include "Runtime/Files/FileSystemLock.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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
                // A lookup may fall before or after a mount, so the test handler and the local
                // file system are both right answers; another pointer would mean the list was read
                // mid-change.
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
