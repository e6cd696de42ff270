#include "Runtime/Files/FileCopyMove.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Files/Testing/WritableTestFileSystem.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A writable in-memory file system mounted under "wfs:/" for one test.
class MountedWritable
{
public:
    MountedWritable() : fs("wfs:/") { GetFileSystem()->Mount(&fs); }
    ~MountedWritable() { GetFileSystem()->Unmount(&fs); }
    WritableTestFileSystem fs;
};

bool Copy(const std::string& from, const std::string& to, uint32_t flags = 0)
{
    FileEntryData source(from.c_str());
    FileEntryData destination(to.c_str());
    return CopyFileOrDirectory(source, destination, flags);
}

bool Move(const std::string& from, const std::string& to, uint32_t flags = 0, uint32_t* fromError = nullptr)
{
    FileEntryData source(from.c_str());
    FileEntryData destination(to.c_str());
    bool moved = MoveFileOrDirectory(source, destination, flags);
    if (fromError != nullptr)
        *fromError = source.m_ErrorCode;
    return moved;
}

// The tree below root, read with plain POSIX calls: "d name" for folders,
// "f name=contents" for files, sorted.
std::set<std::string> ReadTree(const std::string& root, const std::string& relative = std::string())
{
    std::set<std::string> tree;
    DIR* directory = opendir((root + relative).c_str());
    if (directory == nullptr)
        return tree;
    while (dirent* item = readdir(directory))
    {
        std::string name = item->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = relative + "/" + name;
        struct stat status;
        lstat((root + path).c_str(), &status);
        if (S_ISDIR(status.st_mode))
        {
            tree.insert("d " + path);
            std::set<std::string> below = ReadTree(root, path);
            tree.insert(below.begin(), below.end());
        }
        else
            tree.insert("f " + path + "=" + ReadTestFile(root + path));
    }
    closedir(directory);
    return tree;
}

// A small tree: nested folders, an empty folder, an empty file, and a file
// larger than one copy buffer.
void MakeSourceTree(const std::string& root)
{
    mkdir(root.c_str(), 0755);
    mkdir((root + "/sub").c_str(), 0755);
    mkdir((root + "/sub/deeper").c_str(), 0755);
    mkdir((root + "/empty").c_str(), 0755);
    WriteTestFile(root + "/a.txt", "alpha");
    WriteTestFile(root + "/sub/b.txt", "beta");
    std::string large(200000, 'c');
    large.append("end");
    WriteTestFile(root + "/sub/deeper/c.bin", large);
    WriteTestFile(root + "/sub/zero", "");
}

ino_t InodeOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

dev_t DeviceOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}
}

TEST(FileCopyMove, CopiesTreesAndKeepsExistingFilesWithFlag4)
{
    TemporaryDirectory temp;
    MakeSourceTree(temp / "source");
    ASSERT_TRUE(Copy(temp / "source", temp / "copy"));
    EXPECT_EQ(ReadTree(temp / "source"), ReadTree(temp / "copy"));

    // A partial destination: one file differs and must stay, the rest is
    // missing and must arrive.
    mkdir((temp / "partial").c_str(), 0755);
    mkdir((temp / "partial/sub").c_str(), 0755);
    WriteTestFile(temp / "partial/sub/b.txt", "mine");
    ASSERT_TRUE(Copy(temp / "source", temp / "partial", kCopyMoveKeepExisting));
    std::set<std::string> expected = ReadTree(temp / "source");
    expected.erase("f /sub/b.txt=beta");
    expected.insert("f /sub/b.txt=mine");
    EXPECT_EQ(expected, ReadTree(temp / "partial"));

    // Replace deletes the old destination first.
    WriteTestFile(temp / "copy/stale", "old");
    ASSERT_TRUE(Copy(temp / "source", temp / "copy", kCopyMoveReplace));
    EXPECT_EQ(ReadTree(temp / "source"), ReadTree(temp / "copy"));
}

TEST(FileCopyMove, CopiesBetweenFileSystemsBothWays)
{
    TemporaryDirectory temp;
    MountedWritable mounted;
    MakeSourceTree(temp / "source");
    ASSERT_TRUE(Copy(temp / "source", "wfs:/tree"));
    EXPECT_EQ("alpha", mounted.fs.Contents("wfs:/tree/a.txt"));
    EXPECT_TRUE(mounted.fs.HasDirectory("wfs:/tree/empty"));
    EXPECT_TRUE(mounted.fs.HasFile("wfs:/tree/sub/zero"));
    ASSERT_TRUE(Copy("wfs:/tree", temp / "back"));
    EXPECT_EQ(ReadTree(temp / "source"), ReadTree(temp / "back"));
}

TEST(FileCopyMove, RefusesOverlappingCopiesAndUnboundEntries)
{
    TemporaryDirectory temp;
    MakeSourceTree(temp / "source");
    std::set<std::string> before = ReadTree(temp.Path());
    LogCapture log;
    EXPECT_FALSE(Copy(temp / "source", temp / "source/sub/inside"));
    EXPECT_FALSE(Copy(temp / "source", temp / "source"));
    EXPECT_FALSE(Move(temp / "source", temp / "source/sub/inside"));
    // Replacing a folder that holds the source would delete the source.
    EXPECT_FALSE(Copy(temp / "source/sub", temp / "source", kCopyMoveReplace));
    EXPECT_EQ(before, ReadTree(temp.Path()));
    EXPECT_TRUE(log.Contains(LogType_Error, "the destination lies inside the source"));
    EXPECT_TRUE(log.Contains(LogType_Error, "the destination holds the source"));

    // A path too long for an entry leaves it unbound.
    std::string tooLong = temp / std::string(1100, 'x');
    EXPECT_FALSE(Copy(temp / "source/a.txt", tooLong));
    EXPECT_FALSE(Move(tooLong, temp / "elsewhere"));
}

TEST(FileCopyMove, MovesWithinTheLocalFileSystemByRenaming)
{
    TemporaryDirectory temp;
    WriteTestFile(temp / "file", "contents");
    ino_t inode = InodeOf(temp / "file");
    ASSERT_TRUE(Move(temp / "file", temp / "renamed"));
    EXPECT_FALSE(TestPathExists(temp / "file"));
    EXPECT_EQ(inode, InodeOf(temp / "renamed"));
    EXPECT_EQ("contents", ReadTestFile(temp / "renamed"));
}

TEST(FileCopyMove, MovesAcrossDevices)
{
    std::string work = ".";
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof(cwd)) != nullptr)
        work = cwd;
    if (!TestPathExists("/dev/shm") || DeviceOf("/dev/shm") == DeviceOf(work))
        GTEST_SKIP() << "no second device next to " << work;
    TemporaryDirectory memory("/dev/shm");
    TemporaryDirectory disk(work);

    MakeSourceTree(memory / "tree");
    std::set<std::string> tree = ReadTree(memory / "tree");
    uint32_t error = 0;
    ASSERT_TRUE(Move(memory / "tree", disk / "tree", 0, &error));
    EXPECT_EQ(tree, ReadTree(disk / "tree"));
    EXPECT_FALSE(TestPathExists(memory / "tree"));
    EXPECT_FALSE(TestPathExists(memory / "tree.tmp"));

    ASSERT_TRUE(Move(disk / "tree/a.txt", memory / "a.txt"));
    EXPECT_EQ("alpha", ReadTestFile(memory / "a.txt"));
    EXPECT_FALSE(TestPathExists(disk / "tree/a.txt"));
}

TEST(FileCopyMove, MoveToAnotherFileSystemCopiesThenDeletes)
{
    TemporaryDirectory temp;
    MountedWritable mounted;
    WriteTestFile(temp / "file", "payload");
    uint32_t error = 0;
    ASSERT_TRUE(Move(temp / "file", "wfs:/file", 0, &error));
    EXPECT_EQ(kFileSystemErrorDifferentFileSystems, error);
    EXPECT_EQ("payload", mounted.fs.Contents("wfs:/file"));
    EXPECT_FALSE(TestPathExists(temp / "file"));

    // A tree moved out of the in-memory system goes through the temporary
    // name, which is gone afterwards.
    mounted.fs.AddFile("wfs:/dir/x", "x");
    mounted.fs.AddDirectory("wfs:/dir/empty");
    ASSERT_TRUE(Move("wfs:/dir", temp / "dir"));
    EXPECT_EQ((std::set<std::string>{"f /x=x", "d /empty"}), ReadTree(temp / "dir"));
    EXPECT_FALSE(mounted.fs.HasDirectory("wfs:/dir"));
    EXPECT_FALSE(mounted.fs.HasDirectory("wfs:/dir.tmp"));
}

TEST(FileCopyMove, BackupIsRemovedOnSuccessAndRestoredOnFailure)
{
    TemporaryDirectory temp;
    MountedWritable mounted;
    MakeSourceTree(temp / "source");
    std::set<std::string> source = ReadTree(temp / "source");

    mounted.fs.AddFile("wfs:/dest/old", "previous");
    ASSERT_TRUE(Move(temp / "source/a.txt", "wfs:/dest/old", kCopyMoveKeepBackup));
    EXPECT_EQ("alpha", mounted.fs.Contents("wfs:/dest/old"));
    EXPECT_FALSE(mounted.fs.HasFile("wfs:/dest/old.bak"));
    // The backup was marked temporary before it went.
    EXPECT_EQ(kFileFlagTemporary | kFileFlagCarried, mounted.fs.m_Flags["wfs:/dest/old.bak"]);
    WriteTestFile(temp / "source/a.txt", "alpha");

    // The copy fails part-way through the large file: the old destination
    // tree is back under its name and the source is untouched.
    mounted.fs.AddFile("wfs:/tree/kept", "keep me");
    std::string listing = mounted.fs.Listing();
    mounted.fs.m_WriteBudget = 100000;
    EXPECT_FALSE(Move(temp / "source", "wfs:/tree", kCopyMoveKeepBackup));
    EXPECT_EQ(listing, mounted.fs.Listing());
    EXPECT_EQ("keep me", mounted.fs.Contents("wfs:/tree/kept"));
    EXPECT_EQ(source, ReadTree(temp / "source"));
}

TEST(FileCopyMove, FailedMoveRemovesOnlyWhatItCreated)
{
    TemporaryDirectory temp;
    MountedWritable mounted;
    MakeSourceTree(temp / "source");
    std::set<std::string> source = ReadTree(temp / "source");

    // Without a backup the copy merges into the existing folder; when it
    // fails, what was there before stays and what the move added goes.
    mounted.fs.AddFile("wfs:/tree/kept", "keep me");
    mounted.fs.AddFile("wfs:/tree/sub/mine", "mine too");
    std::string listing = mounted.fs.Listing();
    mounted.fs.m_WriteBudget = 100000;
    EXPECT_FALSE(Move(temp / "source", "wfs:/tree"));
    EXPECT_EQ(listing, mounted.fs.Listing());
    EXPECT_EQ(source, ReadTree(temp / "source"));

    // A destination that the move created goes whole.
    mounted.fs.m_WriteBudget = 100000;
    EXPECT_FALSE(Move(temp / "source", "wfs:/fresh"));
    EXPECT_FALSE(mounted.fs.HasDirectory("wfs:/fresh"));

    // When even the cleanup fails, the log names both paths.
    LogCapture log;
    mounted.fs.m_WriteBudget = 100000;
    mounted.fs.m_FailDeletes = true;
    EXPECT_FALSE(Move(temp / "source", "wfs:/stuck"));
    std::string message = "Unable to cleanup copied data after failed file move operation from '" +
                          (temp / "source") + "' to 'wfs:/stuck'.";
    EXPECT_EQ(1u, log.Count(LogType_Error, message));
    EXPECT_EQ(source, ReadTree(temp / "source"));
}

TEST(FileCopyMove, DirectoryMoveRestoresTheSourceWhenItCannotBeDeleted)
{
    TemporaryDirectory temp;
    MountedWritable mounted;
    mounted.fs.AddFile("wfs:/dir/x", "x");
    mounted.fs.AddFile("wfs:/dir/y/z", "z");
    mounted.fs.m_FailDeletes = true;
    mounted.fs.m_FailMoves = true;
    EXPECT_FALSE(Move("wfs:/dir", temp / "dir"));
    // The copy arrived, and the source is still whole.
    EXPECT_EQ((std::set<std::string>{"f /x=x", "d /y", "f /y/z=z"}), ReadTree(temp / "dir"));
    EXPECT_EQ("z", mounted.fs.Contents("wfs:/dir/y/z"));
}

TEST(FileCopyMove, LockFileEntryHandsTheLockedFileToTheAccessor)
{
    TemporaryDirectory temp;
    std::string path = temp / "locked";
    ASSERT_TRUE(WriteTestFile(path, "payload"));
    FileEntryData other(path.c_str());
    {
        FileEntryData entry(path.c_str());
        FileAccessor accessor;
        ASSERT_TRUE(LockFileEntry(entry, kFileLockExclusive, &accessor));
        // The accessor holds the open file now, the entry does not.
        EXPECT_EQ(nullptr, entry.m_Handle);
        EXPECT_TRUE(accessor.IsOpen());
        EXPECT_STREQ(path.c_str(), accessor.GetEntry().m_Path);
        EXPECT_TRUE(other.m_OwningHandler->IsLocked(other));
        char buffer[8] = {};
        uint64_t read = 0;
        EXPECT_TRUE(accessor.ReadAt(0, 7, buffer, read));
        EXPECT_EQ("payload", std::string(buffer, read));

        // A second lock is refused and leaves its accessor alone.
        FileEntryData second(path.c_str());
        FileAccessor refused;
        EXPECT_FALSE(LockFileEntry(second, kFileLockShared, &refused));
        EXPECT_FALSE(refused.IsOpen());
        EXPECT_EQ(nullptr, second.m_Handle);

        // Destroying the entry closes nothing.
    }
    // Destroying the accessor closed the file and dropped the lock.
    EXPECT_FALSE(other.m_OwningHandler->IsLocked(other));

    // Without an accessor the entry keeps the file, and unlocking closes it.
    FileEntryData entry(path.c_str());
    ASSERT_TRUE(LockFileEntry(entry, kFileLockShared));
    EXPECT_NE(nullptr, entry.m_Handle);
    EXPECT_TRUE(other.m_OwningHandler->IsLocked(other));
    EXPECT_TRUE(LockFileEntry(entry, kFileLockUnlock));
    EXPECT_EQ(nullptr, entry.m_Handle);
    EXPECT_FALSE(other.m_OwningHandler->IsLocked(other));

    // An accessor given to an unlock, or to a lock that an unbound entry
    // cannot take, stays closed.
    FileAccessor accessor;
    ASSERT_TRUE(LockFileEntry(entry, kFileLockExclusive, &accessor));
    EXPECT_TRUE(LockFileEntry(accessor.GetEntry(), kFileLockUnlock));
    EXPECT_FALSE(other.m_OwningHandler->IsLocked(other));
    EXPECT_TRUE(accessor.Close());
    FileEntryData unbound;
    EXPECT_FALSE(LockFileEntry(unbound, kFileLockExclusive, &accessor));
    EXPECT_FALSE(accessor.IsOpen());
}
