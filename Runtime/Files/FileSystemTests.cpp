/*
 * Checks the shared FileSystem: which handler claims a path, how relative paths resolve, what
 * happens to a path that is too long, and how the memory and archive file systems join in. The
 * first tests work on the shared instance, so they unmount the handlers they mount and restore the
 * current directory. The later ones use FreshFileSystem, which destroys and recreates that
 * instance around each test and installs factory functions that build TestFileSystemHandler
 * objects.
 */
#include "Runtime/Files/FileSystem.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <sys/stat.h>

namespace
{
using filestesting::Std;

// Sets the current directory for one test and restores it.
class CurrentDirectoryScope
{
public:
    // SetCurrentDirectory answers with the directory it replaced, so one call sets the new one and
    // saves the old. Scopes may nest: the inner one restores first, then the outer.
    explicit CurrentDirectoryScope(const std::string& path) : m_Previous(FileSystem::SetCurrentDirectory(path.c_str()))
    {
    }
    ~CurrentDirectoryScope() { FileSystem::SetCurrentDirectory(m_Previous.c_str()); }

private:
    core::string m_Previous;
};
}

TEST(FileSystem, MountKeepsOneCopyAndTheLastMountedWins)
{
    FileSystem& fileSystem = *GetFileSystem();
    FileSystemHandler* local = fileSystem.GetLocalFileSystem();
    TestFileSystemHandler wide("res:");
    TestFileSystemHandler narrow("res:sub");

    // The local file system is the answer whenever no mounted handler claims a path, so it is
    // expected before the first mount, after the last unmount and for a null path.
    EXPECT_EQ(local, fileSystem.FindHandler("res:anything"));
    EXPECT_FALSE(fileSystem.Mount(nullptr));
    ASSERT_TRUE(fileSystem.Mount(&wide));
    EXPECT_FALSE(fileSystem.Mount(&wide));
    ASSERT_TRUE(fileSystem.Mount(&narrow));

    // Both prefixes match this path. The narrow handler wins because it was mounted later, not
    // because its prefix is longer.
    EXPECT_EQ(&narrow, fileSystem.FindHandler("res:sub/file"));
    EXPECT_EQ(&wide, fileSystem.FindHandler("res:other"));
    // A prefix counts at the start of a path only; "res:" further in claims nothing.
    EXPECT_EQ(local, fileSystem.FindHandler("/abs/res:other"));
    EXPECT_EQ(local, fileSystem.FindHandler(nullptr));

    // The refused second mount left one copy: one unmount removes it.
    EXPECT_TRUE(fileSystem.Unmount(&wide));
    EXPECT_EQ(local, fileSystem.FindHandler("res:other"));
    EXPECT_FALSE(fileSystem.Unmount(&wide));
    EXPECT_TRUE(fileSystem.Unmount(&narrow));
    EXPECT_EQ(local, fileSystem.FindHandler("res:sub/file"));
}

TEST(FileSystem, ResolvesPathsAgainstTheCurrentDirectory)
{
    FileSystem& fileSystem = *GetFileSystem();
    CurrentDirectoryScope scope("/data/folder");

    EXPECT_EQ("/data/folder/file", Std(fileSystem.ToAbsolute("file")));
    EXPECT_EQ("/data/folder/sub/file", Std(fileSystem.ToAbsolute("sub/file")));
    EXPECT_EQ("/abs/file", Std(fileSystem.ToAbsolute("/abs/file")));
    // An empty path is the current directory itself, with no slash added.
    EXPECT_EQ("/data/folder", Std(fileSystem.ToAbsolute("")));
    EXPECT_TRUE(fileSystem.IsAbsolute("/abs"));
    EXPECT_FALSE(fileSystem.IsAbsolute("rel"));
    EXPECT_FALSE(fileSystem.IsAbsolute(""));

    {
        // The join yields a single slash: "/data/" and "file" give "/data/file", not
        // "/data//file".
        CurrentDirectoryScope trailing("/data/");
        EXPECT_EQ("/data/file", Std(fileSystem.ToAbsolute("file")));
    }

    // A mounted handler's own absolute paths stay as they are.
    TestFileSystemHandler handler("res:");
    ASSERT_TRUE(fileSystem.Mount(&handler));
    EXPECT_EQ("res:icon", Std(fileSystem.ToAbsolute("res:icon")));
    EXPECT_TRUE(fileSystem.IsAbsolute("res:icon"));
    // The mounted handler does not take part in resolving relative paths, so the answer is the
    // same as before the mount.
    EXPECT_EQ("/data/folder/file", Std(fileSystem.ToAbsolute("file")));
    EXPECT_TRUE(fileSystem.Unmount(&handler));
}

TEST(FileSystem, CurrentDirectoryRefusesPathsThatDoNotFit)
{
    CurrentDirectoryScope scope("/first");
    // The call answers with the directory from before it, hence "/first" here and "/second" from
    // the getter.
    EXPECT_EQ("/first", Std(FileSystem::SetCurrentDirectory("/second")));
    EXPECT_EQ("/second", Std(FileSystem::GetCurrentDirectory()));

    LogCapture log;
    // One character over the limit. The refused call answers with the directory still in force,
    // changes nothing and logs once.
    std::string tooLong(kMaxPathLength + 1, 'x');
    EXPECT_EQ("/second", Std(FileSystem::SetCurrentDirectory(tooLong.c_str())));
    EXPECT_EQ("/second", Std(FileSystem::GetCurrentDirectory()));
    EXPECT_EQ(1u, log.Count());
}

// A path of more than 1039 characters used to be cut to its first 1039, so a
// recursive delete of it removed whatever tree those characters named.
TEST(FileSystem, DeleteOfAPathThatDoesNotFitRemovesNothing)
{
    TemporaryDirectory temp;
    std::string victim = temp.Path();
    // Each round adds a slash and a name of 200 characters, 201 in all, and creates that level,
    // since mkdir makes one level per call. The loop stops when another round would reach or pass
    // the limit.
    while (victim.size() + 201 < kMaxPathLength)
    {
        victim += "/" + std::string(200, 'd');
        ASSERT_EQ(0, mkdir(victim.c_str(), 0755));
    }
    // The slash takes one character and the name fills what is left: from a length of 900 it gets
    // 1039 - 900 - 1 = 138 characters, which brings the path to exactly the limit.
    victim += "/" + std::string(kMaxPathLength - victim.size() - 1, 'v');
    ASSERT_EQ(size_t(kMaxPathLength), victim.size());
    ASSERT_TRUE(WriteTestFile(victim, "data"));

    LogCapture log;
    // The first kMaxPathLength characters name victim, a file that exists, so acting on a
    // shortened path would show up as lost contents in the check below.
    std::string longer = victim + "/missing";
    EXPECT_FALSE(GetFileSystem()->Delete(longer.c_str(), true));
    EXPECT_FALSE(DeleteFileOrDirectory(longer.c_str()));
    FileSystemEntryList list;
    EXPECT_FALSE(GetFileSystem()->Enumerate(longer.c_str(), list, true, 0));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ("data", ReadTestFile(victim));
    EXPECT_TRUE(log.Contains(LogType_Error, "longer than 1039 characters"));

    // The path that fits is deleted as asked.
    EXPECT_TRUE(GetFileSystem()->Delete(victim.c_str(), true));
    EXPECT_FALSE(TestPathExists(victim));
}

namespace
{
// Both steer MountArchive: its answer, and the text it stores as globalgamemanagers. SetUp resets
// them, so a test that changes one does not affect the next.
bool s_MountSucceeds = true;
std::string s_PackedContents;

template <class T>
T* NewUnderFileLabel(const std::string& prefix)
{
    // The object is built in place in memory taken under kMemFile, so ending it means running the
    // destructor and handing the memory back to the memory manager.
    void* memory = MemoryAllocate(sizeof(T), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) T(prefix);
}

FileSystemHandler* CreateMemoryFileSystem()
{
    return NewUnderFileLabel<TestFileSystemHandler>("mem:/");
}

FileSystemHandler* CreateArchiveFileSystem(const char* prefix)
{
    return NewUnderFileLabel<TestFileSystemHandler>(prefix);
}

// Stores the two files before it answers, so they are present even when the mount is told to fail.
// They are placed in the folder of the archive itself: "/t/data.dorod3d" gives "/t/packedonly".
// The path must contain a slash, and the handler must come from CreateArchiveFileSystem, or the
// cast is invalid.
bool MountArchive(FileSystemHandler* archive, const char* archivePath)
{
    std::string folder(archivePath);
    folder.resize(folder.rfind('/'));
    static_cast<TestFileSystemHandler*>(archive)->AddFile(folder + "/globalgamemanagers", s_PackedContents);
    static_cast<TestFileSystemHandler*>(archive)->AddFile(folder + "/packedonly", "only packed");
    return s_MountSucceeds;
}

// A file system of its own, made with the factory of the kinds built
// elsewhere; the shared one comes back afterwards.
class FreshFileSystem : public testing::Test
{
protected:
    void SetUp() override
    {
        // The factory is replaced while no file system exists, so the new instance starts with the
        // test functions in place. TearDown keeps the same order to take them out again.
        DestroyFileSystem();
        SetFileSystemHandlerFactory({&CreateMemoryFileSystem, &CreateArchiveFileSystem, &MountArchive});
        CreateFileSystem();
        s_MountSucceeds = true;
        s_PackedContents = "packed";
    }
    void TearDown() override
    {
        DestroyFileSystem();
        SetFileSystemHandlerFactory({nullptr, nullptr, nullptr});
        CreateFileSystem();
    }
};
}

// Acquisitions are counted: the first mounts the handler, the second gets the same one, and it
// stays mounted until the second release.
TEST_F(FreshFileSystem, MemoryFileSystemIsMountedWhileAcquired)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_EQ(fileSystem.GetLocalFileSystem(), fileSystem.FindHandler("mem:/a"));

    FileSystemHandler* memory = fileSystem.AcquireMemoryFileSystem();
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(memory, fileSystem.FindHandler("mem:/a"));
    EXPECT_EQ(memory, fileSystem.AcquireMemoryFileSystem());
    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_EQ(memory, fileSystem.FindHandler("mem:/a"));
    fileSystem.ReleaseMemoryFileSystem();
    EXPECT_EQ(fileSystem.GetLocalFileSystem(), fileSystem.FindHandler("mem:/a"));
}

TEST_F(FreshFileSystem, MissingDataArchiveKeepsTheLocalFileSystem)
{
    TemporaryDirectory data;
    // This file is never written. Without it the mount ends early: the default handler is still
    // the local file system and no archive file system is created.
    std::string archive = data / "data.dorod3d";
    ConsoleCapture console;
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(data.Path().c_str(), archive.c_str()));
    EXPECT_EQ("Player data archive not found at `" + archive + "`, using local filesystem\n", console.Text());
    EXPECT_EQ(GetFileSystem()->GetLocalFileSystem(), GetFileSystem()->GetDefaultHandler());
    EXPECT_EQ(nullptr, GetFileSystem()->GetDataArchiveFileSystem());
}

// The folder covers three cases: globalgamemanagers is on disk and in the archive with different
// contents, looseonly is on disk only, and packedonly is in the archive only.
TEST_F(FreshFileSystem, DataArchiveShadowsLooseFiles)
{
    TemporaryDirectory data;
    ASSERT_TRUE(WriteTestFile(data / "data.dorod3d", "archive bytes"));
    ASSERT_TRUE(WriteTestFile(data / "globalgamemanagers", "loose version"));
    ASSERT_TRUE(WriteTestFile(data / "looseonly", "only loose"));

    ASSERT_TRUE(GetFileSystem()->MountPlayerDataArchive(data.Path().c_str(), (data / "data.dorod3d").c_str()));
    FileSystemHandler* chain = GetFileSystem()->GetDefaultHandler();
    EXPECT_STREQ("Chain", chain->GetName());

    core::string text;
    ASSERT_TRUE(ReadFileToString(text, (data / "globalgamemanagers").c_str()));
    EXPECT_EQ("packed", Std(text));
    // Six is the length of "packed", while "loose version" has 13 characters, so the size comes
    // from the archive just as the contents do.
    EXPECT_EQ(6u, GetFileLength((data / "globalgamemanagers").c_str()));
    ASSERT_TRUE(ReadFileToString(text, (data / "looseonly").c_str()));
    EXPECT_EQ("only loose", Std(text));
    ASSERT_TRUE(ReadFileToString(text, (data / "packedonly").c_str()));
    EXPECT_EQ("only packed", Std(text));

    // Owner rule: the archive answers for what it holds, the local file
    // system for the rest.
    FileEntryData packed((data / "globalgamemanagers").c_str());
    EXPECT_EQ(chain, packed.m_OwningHandler);
    EXPECT_EQ(TestFileSystemHandler::kLastModified, chain->LastModified(packed));
    FileEntryData loose((data / "looseonly").c_str());
    // The loose file was written a moment ago, so a time read from disk is later than the fixed
    // time of the test handler.
    EXPECT_GT(chain->LastModified(loose), TestFileSystemHandler::kLastModified);
    EXPECT_TRUE(FileExists((data / "packedonly").c_str()));
    EXPECT_FALSE(FileExists((data / "neither").c_str()));

    // Writing goes to the loose file: the archive refuses.
    ASSERT_TRUE(WriteBytesToFile("new", 3, (data / "looseonly").c_str()));
    EXPECT_EQ("new", ReadTestFile(data / "looseonly"));
}

TEST_F(FreshFileSystem, FailedArchiveMountIsReportedAndTheChainStays)
{
    TemporaryDirectory data;
    std::string archive = data / "data.dorod3d";
    // The file has to exist, or the mount would stop at the "not found" message and never reach
    // MountArchive, whose answer is what fails here.
    ASSERT_TRUE(WriteTestFile(archive, "not an archive"));
    s_MountSucceeds = false;
    ConsoleCapture console;
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(data.Path().c_str(), archive.c_str()));
    EXPECT_EQ("Failed to install Player data archive: " + archive + "!", console.Text());
    EXPECT_STREQ("Chain", GetFileSystem()->GetDefaultHandler()->GetName());

    // A second mount reuses the archive file system.
    FileSystemHandler* first = GetFileSystem()->GetDataArchiveFileSystem();
    s_MountSucceeds = true;
    EXPECT_TRUE(GetFileSystem()->MountPlayerDataArchive(data.Path().c_str(), archive.c_str()));
    EXPECT_EQ(first, GetFileSystem()->GetDataArchiveFileSystem());
}
