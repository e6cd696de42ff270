/*
 * Tests the "archive:/" redirect through the real global file system, with bundle fixtures read
 * from disk. BundleReader prepares a reader, the tests mount it, and ReadPath or the copy and move
 * functions then reach its nodes by path. The expected contents are slices of the text from
 * StreamText. The instance under test is a process-wide singleton, so the fixture class destroys
 * it before and after each test, and each reader has to stay alive for as long as it is mounted.
 */
#include "Runtime/Files/AssetBundleFileSystem.h"

#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
using filestesting::FixturePath;
using filestesting::StreamText;

// The whole file at path, bound through the global file system, or
// "<not opened>".
std::string ReadPath(const std::string& path)
{
    FileEntryData entry(path.c_str());
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return "<not opened>";
    // The 16 spare bytes let a read that returns more than the reported size show up as a
    // mismatch; the resize below trims the text to what arrived.
    std::string out(file.Size() + 16, '\0');
    uint64_t got = 0;
    if (!file.Read(out.size(), out.data(), got))
        return "<read failed>";
    out.resize(got);
    return out;
}

// A bundle's reader as the bundle loader hands it over: initialised, its
// file given back, its mount name set.
struct BundleReader
{
    BundleReader(const std::string& name, const char* mountName)
        : reader(NewSharedObject<ArchiveStorageReader>(kMemFile))
    {
        FileEntryData entry(FixturePath(name).c_str());
        // Initialize reports success as 0. The result is kept in a flag because fatal gtest
        // assertions cannot be used in a constructor, so each test asserts on it before mounting.
        initialized = reader->Initialize(entry, 0, true) == 0;
        if (initialized)
            reader->ReleaseFile();
        reader->SetMountName(core::string(mountName, kMemFile));
    }
    // Drops the reference taken at creation, so the reader must be out of the archive file system
    // by then.
    ~BundleReader() { reader->Release(); }
    ArchiveStorageReader* reader;
    bool initialized;
};

// Every test starts from no instance and leaves none behind.
class AssetBundleFileSystemTest : public testing::Test
{
protected:
    void SetUp() override { CleanupAssetBundleFileSystem(nullptr); }
    void TearDown() override { CleanupAssetBundleFileSystem(nullptr); }
};
}

TEST_F(AssetBundleFileSystemTest, IsInTheGlobalFileSystemOnlyWhileBundlesAreMounted)
{
    FileSystem& fileSystem = *GetFileSystem();
    AssetBundleFileSystem* bundles = GetAssetBundleFileSystem();
    ASSERT_NE(nullptr, bundles);
    EXPECT_EQ(bundles, GetAssetBundleFileSystem());
    EXPECT_STREQ("ArchiveRedirect", bundles->GetName());
    // No archive file system exists before the first mount, so this returns false without looking
    // at the reader.
    EXPECT_FALSE(bundles->UnmountArchive(nullptr));
    EXPECT_FALSE(bundles->IsMounted());
    // While nothing is mounted, the prefix means nothing to the global file system and the path
    // falls to the default handler.
    EXPECT_EQ(fileSystem.GetDefaultHandler(), fileSystem.FindHandler("archive:/one/CAB-1/a"));

    BundleReader one("fs-lz4", "one/");
    BundleReader two("fs-stored", "two/");
    ASSERT_TRUE(one.initialized && two.initialized);
    ASSERT_TRUE(bundles->MountArchive(one.reader));
    ASSERT_TRUE(bundles->MountArchive(two.reader));
    EXPECT_TRUE(bundles->IsMounted());
    EXPECT_EQ(bundles, fileSystem.FindHandler("archive:/one/CAB-1/a"));

    // The nodes lie back to back in the text: "a" is bytes 0 to 999, "b.resS" the 3000 bytes from
    // 1000, and "c" the 800 bytes from 4000.
    const std::string stream = StreamText(400);
    {
        FileEntryData entry("archive:/one/CAB-1/a");
        // Constructing the entry already binds it, and the redirect leaves no trace: both handler
        // fields name the archive file system.
        EXPECT_EQ(bundles->GetArchiveFileSystem(), entry.m_OwningHandler);
        EXPECT_EQ(bundles->GetArchiveFileSystem(), entry.m_FileHandler);
    }
    EXPECT_EQ(stream.substr(0, 1000), ReadPath("archive:/one/CAB-1/a"));
    EXPECT_EQ(stream.substr(4000, 800), ReadPath("archive:/two/CAB-1/c"));

    EXPECT_TRUE(bundles->UnmountArchive(one.reader));
    EXPECT_TRUE(bundles->IsMounted());
    // The redirect is still mounted for the second bundle, so the path is still claimed, but the
    // node behind it is gone.
    EXPECT_EQ("<not opened>", ReadPath("archive:/one/CAB-1/a"));
    EXPECT_EQ(stream.substr(1000, 3000), ReadPath("archive:/two/CAB-1/b.resS"));

    EXPECT_TRUE(bundles->UnmountArchive(two.reader));
    EXPECT_FALSE(bundles->IsMounted());
    EXPECT_EQ(fileSystem.GetDefaultHandler(), fileSystem.FindHandler("archive:/two/CAB-1/a"));

    // Mounting again after the last unmount puts it back.
    ASSERT_TRUE(bundles->MountArchive(two.reader));
    // m_Mounted was cleared by the last unmount, so MountArchive enters the global file system
    // again and reuses the archive file system it already has.
    EXPECT_EQ(bundles, fileSystem.FindHandler("archive:/two/CAB-1/a"));
    // Unmounts before the end of the scope, where the BundleReader destructor releases the reader.
    EXPECT_TRUE(bundles->UnmountArchive(two.reader));
}

TEST_F(AssetBundleFileSystemTest, PathOperationsOfTheRedirectItself)
{
    AssetBundleFileSystem* bundles = GetAssetBundleFileSystem();
    EXPECT_TRUE(bundles->CanHandle("archive:/x"));
    EXPECT_FALSE(bundles->CanHandle("archive:x"));
    EXPECT_FALSE(bundles->CanHandle(nullptr));
    EXPECT_STREQ("archive:/x", bundles->ToAbsolute("archive:/x").c_str());
    EXPECT_STREQ("archive:/x", bundles->ToAbsolute("x").c_str());

    // Without an archive file system an entry goes to the local file system.
    FileEntryData entry;
    // The path is written straight into the entry and Bind is called by hand, because the global
    // file system would not choose the redirect while it is unmounted.
    std::snprintf(entry.m_Path, sizeof(entry.m_Path), "archive:/x");
    bundles->Bind(entry);
    EXPECT_EQ(static_cast<FileSystemHandler*>(GetFileSystem()->GetLocalFileSystem()), entry.m_OwningHandler);
    // Cleared first, so that the code checked below can only come from Lock.
    entry.m_ErrorCode = 0;
    EXPECT_FALSE(bundles->Lock(entry, kFileLockShared));
    EXPECT_EQ(kFileSystemErrorNotSupported, entry.m_ErrorCode);
    EXPECT_FALSE(bundles->Open(entry, kFilePermissionRead, 0));
    EXPECT_FALSE(bundles->Exists(entry));

    // Capturing starts just before the refused call, so the count covers that one message.
    LogCapture log;
    EXPECT_FALSE(bundles->MountArchive(nullptr));
    EXPECT_EQ(1u, log.Count());
    // The null check comes before the mount, so a refused reader leaves no mount behind.
    EXPECT_FALSE(bundles->IsMounted());
}

TEST_F(AssetBundleFileSystemTest, CopiesOutOfABundleAndRefusesWritesIntoIt)
{
    AssetBundleFileSystem* bundles = GetAssetBundleFileSystem();
    BundleReader bundle("fs-lz4-v2", "b/");
    ASSERT_TRUE(bundle.initialized);
    ASSERT_TRUE(bundles->MountArchive(bundle.reader));
    const std::string stream = StreamText(400, 7);
    TemporaryDirectory folder;

    {
        FileEntryData from("archive:/b/CAB-1/b.resS");
        FileEntryData to((folder / "copy").c_str());
        ASSERT_TRUE(CopyFileOrDirectory(from, to, 0));
        EXPECT_EQ(stream.substr(1000, 3000), ReadTestFile(folder / "copy"));
    }
    {
        // Flag 4 keeps the file that is there.
        ASSERT_TRUE(WriteTestFile(folder / "kept", "kept"));
        FileEntryData from("archive:/b/CAB-1/a");
        FileEntryData to((folder / "kept").c_str());
        // Success here means that the existing file was left alone, not that anything was copied.
        ASSERT_TRUE(CopyFileOrDirectory(from, to, kCopyMoveKeepExisting));
        EXPECT_EQ("kept", ReadTestFile(folder / "kept"));
    }
    {
        FileEntryData from((folder / "kept").c_str());
        FileEntryData to("archive:/b/CAB-1/a");
        EXPECT_FALSE(CopyFileOrDirectory(from, to, 0));
        EXPECT_FALSE(MoveFileOrDirectory(from, to, 0));
        // A failed move must leave its source in place; the next check shows the archive node
        // unchanged as well.
        EXPECT_EQ("kept", ReadTestFile(folder / "kept"));
        EXPECT_EQ(stream.substr(0, 1000), ReadPath("archive:/b/CAB-1/a"));
    }
    {
        // A move out of the bundle copies, cannot delete the source, and
        // takes its copy back.
        FileEntryData from("archive:/b/CAB-1/c");
        FileEntryData to((folder / "moved").c_str());
        EXPECT_FALSE(MoveFileOrDirectory(from, to, 0));
        // The reason for the failure is left in the source entry, not only in the return value.
        EXPECT_EQ(kFileSystemErrorDifferentFileSystems, from.m_ErrorCode);
        EXPECT_FALSE(TestPathExists(folder / "moved"));
        EXPECT_EQ(stream.substr(4000, 800), ReadPath("archive:/b/CAB-1/c"));
    }
    {
        // Replacing refuses too: deleting the archive side fails, and so does
        // opening it for writing.
        FileEntryData from((folder / "copy").c_str());
        // The source is the file written by the first block, so the order of the blocks matters.
        FileEntryData to("archive:/b/CAB-1/c");
        EXPECT_FALSE(CopyFileOrDirectory(from, to, kCopyMoveReplace));
        EXPECT_EQ(stream.substr(4000, 800), ReadPath("archive:/b/CAB-1/c"));
    }
    EXPECT_TRUE(bundles->UnmountArchive(bundle.reader));
}

TEST_F(AssetBundleFileSystemTest, ShutdownCleanupIsRegisteredAndLeavesTheGlobalFileSystem)
{
    const RuntimeInitializeTable& table = RegisterRuntimeInitializeAndCleanup::GetTable();
    bool registered = false;
    // Compares function pointers, so this finds the registration made by the static object beside
    // the implementation.
    for (int32_t i = 0; i < table.GetCount(); ++i)
        registered = registered || table.GetEntry(i).cleanup == &CleanupAssetBundleFileSystem;
    EXPECT_TRUE(registered);

    BundleReader bundle("fs-lz4", "b/");
    ASSERT_TRUE(bundle.initialized);
    AssetBundleFileSystem* bundles = GetAssetBundleFileSystem();
    ASSERT_TRUE(bundles->MountArchive(bundle.reader));
    ASSERT_EQ(bundles, GetFileSystem()->FindHandler("archive:/b/CAB-1/a"));
    // Cleans up with the bundle still mounted, so the destructor has to do the unmounting. The
    // bundles pointer dangles from here on; the reader is still alive and is released at the end
    // of the scope.
    CleanupAssetBundleFileSystem(nullptr);
    // Falling back to the default handler shows that the global file system kept no pointer to the
    // destroyed instance.
    EXPECT_EQ(GetFileSystem()->GetDefaultHandler(), GetFileSystem()->FindHandler("archive:/b/CAB-1/a"));
}
