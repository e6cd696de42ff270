/*
 * Tests the layers that work on an open file: File, which takes a path and tracks a position;
 * FileAccessor, which forwards to the file handler of an entry; and the adapter that presents a
 * file object in memory as such an entry. The File tests run on real files, on /dev/full for a
 * flush that fails and on a counting handler for retries. The adapter tests are about ownership:
 * who ends the file object, and when.
 */
#include "Runtime/Files/File.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>

TEST(File, ReadsAndWritesWithTheTrackedPosition)
{
    TemporaryDirectory temp;
    std::string path = temp / "file";
    File file;
    EXPECT_FALSE(file.IsValid());
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionWrite));
    EXPECT_TRUE(file.IsValid());
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(11u, file.GetPosition());
    EXPECT_EQ(11u, file.GetFileLength());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    EXPECT_EQ("hello world", ReadTestFile(path));

    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionRead));
    char buffer[16] = {};
    // A read at a given position moves the tracked one to its own end: 6 + 5 = 11, the length of
    // the file, so the next read answers 0.
    EXPECT_EQ(5u, file.Read(6, buffer, 5));
    EXPECT_EQ("world", std::string(buffer, 5));
    EXPECT_EQ(11u, file.GetPosition());
    EXPECT_EQ(0u, file.Read(buffer, sizeof(buffer)));
    // Ends at 2 + 4 = 6, so the plain read that follows starts at "worl" and ends at 10.
    EXPECT_EQ(4u, file.Read(2, buffer, 4));
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ("worl", std::string(buffer, 4));
    EXPECT_EQ(10u, file.GetPosition());
    // Writing to a file opened for reading fails and moves nothing.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(10u, file.GetPosition());
}

TEST(File, RelativePathsOpenInTheCurrentDirectory)
{
    TemporaryDirectory temp;
    ASSERT_TRUE(WriteTestFile(temp / "rel", "relative"));
    core::string previous = FileSystem::SetCurrentDirectory(temp.Path().c_str());
    File file;
    EXPECT_TRUE(file.Open("rel", kFilePermissionRead));
    // GetPath answers with the resolved path, not with the "rel" that was passed in.
    EXPECT_EQ(temp / "rel", file.GetPath());
    FileSystem::SetCurrentDirectory(previous.c_str());
}

TEST(File, RetriesAFailedOpenFiveTimesWhenAsked)
{
    TestFileSystemHandler handler("retry:");
    // Opens fail and are counted, so m_OpenCount is the number of attempts. Without kFileOpenRetry
    // there is one.
    handler.m_FailOpens = true;
    ASSERT_TRUE(GetFileSystem()->Mount(&handler));

    File file;
    EXPECT_FALSE(file.Open("retry:/never", kFilePermissionRead));
    EXPECT_EQ(1, handler.m_OpenCount);
    EXPECT_FALSE(file.IsValid());

    handler.m_OpenCount = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open("retry:/never", kFilePermissionRead, kFileOpenRetry));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(5, handler.m_OpenCount);
    // Four sleeps of 0.2 seconds lie between the five attempts.
    EXPECT_GE(seconds, 0.79);
    EXPECT_FALSE(file.IsValid());
    EXPECT_TRUE(GetFileSystem()->Unmount(&handler));
}

TEST(File, FailingCloseIsLogged)
{
    // /dev/full takes the bytes into the stream's buffer; flushing them on
    // close fails.
    File file;
    ASSERT_TRUE(file.Open("/dev/full", kFilePermissionWrite));
    EXPECT_TRUE(file.Write("data", 4));
    LogCapture log;
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(1u, log.Count(LogType_Error, "Closing file /dev/full"));
    EXPECT_FALSE(file.IsValid());
    // The failed close has already let go of the file, so a second one finds nothing to do and
    // succeeds.
    EXPECT_TRUE(file.Close());
}

TEST(File, LockIsSeenByOtherEntries)
{
    TemporaryDirectory temp;
    std::string path = temp / "locked";
    ASSERT_TRUE(WriteTestFile(path, "x"));
    File file;
    ASSERT_TRUE(file.Open(path.c_str(), kFilePermissionRead));
    EXPECT_FALSE(IsFileLocked(path.c_str()));
    ASSERT_TRUE(file.Lock(kFileLockExclusive));
    // IsFileLocked works through an entry of its own, so it sees the lock from outside the entry
    // that holds it.
    EXPECT_TRUE(IsFileLocked(path.c_str()));
    ASSERT_TRUE(file.Lock(kFileLockUnlock));
    EXPECT_FALSE(IsFileLocked(path.c_str()));
    // A lock still held when the file closes goes with it.
    ASSERT_TRUE(file.Lock(kFileLockShared));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(IsFileLocked(path.c_str()));
    EXPECT_FALSE(file.Lock(kFileLockExclusive));
}

TEST(FileAccessor, ForwardsOnlyWhatIsOpen)
{
    FileAccessor accessor;
    EXPECT_TRUE(accessor.Close());
    FileEntryData unbound;
    EXPECT_FALSE(accessor.Open(unbound, kFilePermissionRead));
    // The open failed, yet the accessor keeps the entry and counts as open until Close.
    EXPECT_TRUE(accessor.IsOpen());
    // Starts at 3 so that the 0 checked below proves that a failed read resets the count.
    uint64_t count = 3;
    char buffer[4];
    EXPECT_FALSE(accessor.Read(4, buffer, count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0u, accessor.Size());
    EXPECT_EQ(0u, accessor.Position());
    EXPECT_TRUE(accessor.Close());
    EXPECT_FALSE(accessor.IsOpen());

    // Opening again while open closes the first file instead of losing it.
    TemporaryDirectory temp;
    ASSERT_TRUE(WriteTestFile(temp / "a", "first"));
    ASSERT_TRUE(WriteTestFile(temp / "b", "second"));
    FileEntryData a((temp / "a").c_str());
    FileEntryData b((temp / "b").c_str());
    ASSERT_TRUE(accessor.Open(a, kFilePermissionRead));
    ASSERT_TRUE(accessor.Open(b, kFilePermissionRead));
    // "second" has 6 characters and "first" has 5, so the size shows which file is open.
    EXPECT_EQ(6u, accessor.Size());
}

namespace
{
// The file reports its end through destroyed, because a test cannot look at the object once the
// adapter has ended it.
TestMemoryFile* NewMemoryFile(const std::string& contents, bool* destroyed)
{
    void* memory = MemoryAllocate(sizeof(TestMemoryFile), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) TestMemoryFile(contents, destroyed);
}
}

TEST(IFileAdapter, OwnedFileEndsWithTheAdapter)
{
    bool destroyed = false;
    TestMemoryFile* file = NewMemoryFile("in memory", &destroyed);
    FileEntryData entry = MakeIFileEntry(kMemFile, file, true);
    // The entry belongs to no file system but has a file handler, which is enough for the accessor
    // to work with.
    EXPECT_FALSE(entry.IsBound());
    ASSERT_NE(nullptr, entry.m_FileHandler);

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFilePermissionReadWrite));
    EXPECT_EQ(file, accessor.GetEntry().m_Handle);
    EXPECT_EQ(9u, accessor.Size());
    // Skips "in ", so the 6 characters read are "memory" and the position ends at 3 + 6 = 9, the
    // size.
    EXPECT_TRUE(accessor.Seek(3, kFileOriginBegin));
    char buffer[6] = {};
    uint64_t read = 0;
    ASSERT_TRUE(accessor.Read(6, buffer, read));
    EXPECT_EQ("memory", std::string(buffer, read));
    EXPECT_EQ(9u, accessor.Position());
    uint64_t written = 0;
    EXPECT_TRUE(accessor.WriteAt(0, 2, "IN", written));
    EXPECT_EQ("IN memory", file->m_Contents);
    EXPECT_TRUE(accessor.Truncate(2));
    EXPECT_EQ(2u, accessor.Size());

    EXPECT_TRUE(accessor.Close());
    EXPECT_TRUE(destroyed);
    // Both pointers are cleared on close, so the accessor keeps no way to reach the destroyed
    // file.
    EXPECT_EQ(nullptr, accessor.GetEntry().m_FileHandler);
    EXPECT_EQ(nullptr, accessor.GetEntry().m_Handle);
}

TEST(IFileAdapter, FileNotOwnedStaysOpenForItsOwner)
{
    bool destroyed = false;
    // This file lives on the stack, so the adapters below get false for ownership; an owning one
    // would end an object that this scope destroys itself.
    TestMemoryFile file("kept", &destroyed);
    {
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(MakeIFileEntry(kMemFile, &file, false), kFilePermissionRead));
        EXPECT_TRUE(accessor.Close());
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(0, file.m_CloseCount);

    // The accessor's destructor ends an adapter that was left open.
    {
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(MakeIFileEntry(kMemFile, &file, false), kFilePermissionRead));
    }
    EXPECT_FALSE(destroyed);

    // Without a file no adapter is made, even when ownership is asked for.
    FileEntryData none = MakeIFileEntry(kMemFile, nullptr, true);
    EXPECT_EQ(nullptr, none.m_FileHandler);
}
