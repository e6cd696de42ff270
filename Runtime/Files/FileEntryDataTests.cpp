/*
 * Checks the error mapping and the life of an entry: binding, refusal of overlong paths, copying
 * and self-assignment. The binding tests use the process-wide FileSystem, which must exist before
 * they run, and expect ordinary paths to belong to its local file system.
 */
#include "Runtime/Files/FileEntryData.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

TEST(FileEntryData, MapsSystemErrorsByTheOneTable)
{
    const struct
    {
        int systemError;
        uint32_t code;
    } cases[] = {{0, 0}, {ENOENT, 1}, {EPERM, 9}, {EACCES, 9}, {EXDEV, 10}, {EEXIST, 14}, {ENOSPC, 14}, {EISDIR, 14}};
    for (const auto& c : cases)
        EXPECT_EQ(c.code, FileSystemErrorFromErrno(c.systemError)) << c.systemError;
}

TEST(FileEntryData, StoresSlashesAndBindsToTheOwner)
{
    FileEntryData unbound;
    EXPECT_FALSE(unbound.IsBound());
    EXPECT_STREQ("", unbound.m_Path);

    FileEntryData entry("C:\\data\\file.txt");
    EXPECT_STREQ("C:/data/file.txt", entry.m_Path);
    EXPECT_EQ(GetFileSystem()->GetLocalFileSystem(), entry.m_OwningHandler);
    EXPECT_EQ(GetFileSystem()->GetLocalFileSystem(), entry.m_FileHandler);

    // Binding again follows the new path's handler.
    TestFileSystemHandler handler("test:");
    // The list keeps only this pointer to a local object, hence the Unmount at the end of the
    // test.
    ASSERT_TRUE(GetFileSystem()->Mount(&handler));
    entry.SetPath("test:/a");
    EXPECT_EQ(&handler, entry.m_OwningHandler);
    // This also takes the entry off the test handler, which is destroyed before the entry and must
    // not be called by its destructor.
    entry.SetPath("/abs/path");
    EXPECT_EQ(GetFileSystem()->GetLocalFileSystem(), entry.m_OwningHandler);
    EXPECT_TRUE(GetFileSystem()->Unmount(&handler));
}

TEST(FileEntryData, RefusesPathsThatDoNotFit)
{
    // A '/' and 1038 letters make exactly 1039 characters, the longest path that is accepted.
    std::string longest(kMaxPathLength, 'a');
    longest[0] = '/';
    FileEntryData fits(longest.c_str());
    EXPECT_TRUE(fits.IsBound());
    EXPECT_EQ(longest, fits.m_Path);

    // One more character would be cut to another path: refused, logged, and
    // the entry keeps no path and no binding.
    LogCapture log;
    // Starts out bound, so the checks below prove that a refusal drops an existing path and
    // binding.
    FileEntryData entry("/previous");
    std::string tooLong = longest + "b";
    EXPECT_FALSE(entry.SetPath(tooLong.c_str()));
    EXPECT_FALSE(entry.IsBound());
    EXPECT_STREQ("", entry.m_Path);
    EXPECT_EQ(kFileSystemErrorFailure, entry.m_ErrorCode);
    EXPECT_TRUE(log.Contains(LogType_Error, "longer than 1039 characters"));

    EXPECT_FALSE(entry.SetPath(nullptr));
    EXPECT_FALSE(entry.IsBound());
    // One message for each of the two refused calls.
    EXPECT_EQ(2u, log.Count());
}

TEST(FileEntryData, CopyRebindsAndClearsTheOpenState)
{
    FileEntryData source("/some/file");
    int handle = 0;
    source.m_Handle = &handle;
    source.m_ErrorCode = kFileSystemErrorNotFound;

    FileEntryData copy(source);
    EXPECT_STREQ("/some/file", copy.m_Path);
    EXPECT_EQ(source.m_OwningHandler, copy.m_OwningHandler);
    EXPECT_EQ(source.m_FileHandler, copy.m_FileHandler);
    EXPECT_EQ(nullptr, copy.m_Handle);
    EXPECT_EQ(kFileSystemErrorNone, copy.m_ErrorCode);

    FileEntryData assigned("/other");
    assigned.m_Handle = &handle;
    assigned = source;
    EXPECT_STREQ("/some/file", assigned.m_Path);
    EXPECT_EQ(nullptr, assigned.m_Handle);

    // Assigning an entry to itself keeps its open state.
    FileEntryData& self = source;
    // CopyFrom would have cleared the handle, so its survival shows that operator= returned early.
    source = self;
    EXPECT_EQ(&handle, source.m_Handle);
    source.m_Handle = nullptr;
}
