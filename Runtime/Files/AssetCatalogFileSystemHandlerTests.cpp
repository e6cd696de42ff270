/*
 * Checks a read-only file system handler that serves the files of one flat folder under a "res:"
 * prefix. The fixture builds a temporary folder and mounts the handler, so constructing an entry
 * from a path finds its owner through the global file system; accessors then open, read and seek
 * through that entry. The last test leaves the handler unmounted and lets it derive its folder
 * from the platform hooks.
 */
#include "Runtime/Files/AssetCatalogFileSystemHandler.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace
{
class AssetCatalogTest : public testing::Test
{
protected:
    AssetCatalogTest() : m_Handler("res:", (m_Temp / "DataAssets").c_str())
    {
        mkdir((m_Temp / "DataAssets").c_str(), 0755);
        WriteTestFile(m_Temp / "DataAssets/config", "0123456789");
        // Lies one level above the served folder, so "../outside" names a real file and its
        // refusal can't be put down to a missing one.
        WriteTestFile(m_Temp / "outside", "secret");
        GetFileSystem()->Mount(&m_Handler);
    }
    ~AssetCatalogTest() override { GetFileSystem()->Unmount(&m_Handler); }

    // Must stay declared before m_Handler: members are initialised in declaration order, and the
    // handler's folder argument is built from this directory.
    TemporaryDirectory m_Temp;
    AssetCatalogFileSystemHandler m_Handler;
};

std::string s_Bundle;
// Passed as a plain function pointer, which can't carry state, so the path lives in s_Bundle. The
// returned pointer holds only until that string is next changed.
const char* Bundle()
{
    return s_Bundle.c_str();
}
}

TEST_F(AssetCatalogTest, OpensByNameWithOrWithoutSlashAndReadsRanges)
{
    for (const char* path : {"res:config", "res:/config", "res://config"})
    {
        SCOPED_TRACE(path);
        FileEntryData entry(path);
        ASSERT_EQ(&m_Handler, entry.m_OwningHandler);
        EXPECT_TRUE(m_Handler.Exists(entry));
        EXPECT_EQ(10u, m_Handler.Size(entry));
        FileAccessor file;
        ASSERT_TRUE(file.Open(entry, kFilePermissionRead));
        char buffer[16] = {};
        uint64_t read = 0;
        // A positioned read also moves the file position: 3 + 4 leaves it at 7, so the following
        // 16-byte read gets just the last three bytes and still succeeds.
        EXPECT_TRUE(file.ReadAt(3, 4, buffer, read));
        EXPECT_EQ("3456", std::string(buffer, read));
        EXPECT_EQ(7u, file.Position());
        EXPECT_TRUE(file.Read(16, buffer, read));
        EXPECT_EQ("789", std::string(buffer, read));
        // At and past the end: true with nothing read.
        EXPECT_TRUE(file.ReadAt(10, 4, buffer, read));
        EXPECT_EQ(0u, read);
        EXPECT_TRUE(file.ReadAt(50, 4, buffer, read));
        EXPECT_EQ(0u, read);
        EXPECT_TRUE(file.Close());
    }
}

TEST_F(AssetCatalogTest, SeeksWithinTheLengthOnly)
{
    FileAccessor file;
    ASSERT_TRUE(file.Open(FileEntryData("res:config"), kFilePermissionRead));
    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        bool accepted;
        uint64_t position;
    };
    // The order matters, since all cases share one open file: 4, then 4 + 2 = 6. Offsets from the
    // end count backwards, so 3 gives 10 - 3 = 7 and 11 would fall before the start. A refused
    // seek leaves the position at 10.
    const Case cases[] = {
        {4, kFileOriginBegin, true, 4},    {2, kFileOriginCurrent, true, 6}, {0, kFileOriginEnd, true, 10},
        {11, kFileOriginEnd, false, 10},   {11, kFileOriginBegin, false, 10}, {3, kFileOriginEnd, true, 7},
        {0, static_cast<FileOrigin>(9), true, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.accepted, file.Seek(c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.position, file.Position()) << c.offset << " from " << c.origin;
    }
}

TEST_F(AssetCatalogTest, IsReadOnlyAndFlat)
{
    FileEntryData entry("res:config");
    FileAccessor file;
    EXPECT_FALSE(file.Open(entry, kFilePermissionWrite));
    EXPECT_FALSE(FileAccessor().Open(entry, kFilePermissionReadWrite));
    EXPECT_TRUE(m_Handler.Lock(entry, kFileLockExclusive));
    EXPECT_FALSE(m_Handler.IsDirectory(entry));
    EXPECT_FALSE(m_Handler.Delete(entry, true));
    EXPECT_EQ("10", std::to_string(m_Handler.Size(entry)));
    EXPECT_EQ("0123456789", ReadTestFile(m_Temp / "DataAssets/config"));
    EXPECT_STREQ("AssetCatalog", m_Handler.GetName());
    EXPECT_EQ("res:/config", std::string(m_Handler.ToAbsolute("config").c_str()));
    EXPECT_FALSE(FileAccessor().Open(FileEntryData("res:missing"), kFilePermissionRead));
}

TEST_F(AssetCatalogTest, RefusesNamesThatLeaveTheFolder)
{
    LogCapture log;
    for (const char* path : {"res:../outside", "res:/../outside", "res:sub/config", "res:..", "res:a..b", "res:",
                             "res:/"})
    {
        SCOPED_TRACE(path);
        FileEntryData entry(path);
        EXPECT_FALSE(m_Handler.Exists(entry));
        EXPECT_EQ(0u, m_Handler.Size(entry));
        EXPECT_FALSE(FileAccessor().Open(entry, kFilePermissionRead));
    }
    // No "sub" folder exists, so the checks in the loop would pass for a merely missing file too;
    // the logged message proves the name itself was refused.
    EXPECT_TRUE(log.Contains(LogType_Error, "Asset catalog name refused: '../outside'"));
    EXPECT_TRUE(log.Contains(LogType_Error, "Asset catalog name refused: 'sub/config'"));
}

TEST(AssetCatalog, DefaultFolderIsBesideTheApplicationData)
{
    TemporaryDirectory temp;
    mkdir((temp / "DataAssets").c_str(), 0755);
    WriteTestFile(temp / "DataAssets/named", "from the bundle");
    s_Bundle = temp.Path();
    SetLocalFileSystemiPhonePlatform({&Bundle, nullptr, nullptr});
    AssetCatalogFileSystemHandler handler("res:");
    // Filled in by hand because this handler is never mounted, so no path lookup could find it as
    // owner.
    FileEntryData entry;
    entry.m_OwningHandler = &handler;
    strcpy(entry.m_Path, "res:named");
    EXPECT_TRUE(handler.Exists(entry));
    EXPECT_EQ(15u, handler.Size(entry));

    // Without an application folder the catalog is not available.
    s_Bundle = "";
    ConsoleCapture console;
    EXPECT_FALSE(handler.Exists(entry));
    EXPECT_NE(std::string::npos, console.Text().find("Asset catalog file system is since iOS9 (path: \"named\")"));
    // The hooks outlive this test, so they are cleared for whichever test runs next.
    SetLocalFileSystemiPhonePlatform({nullptr, nullptr, nullptr});
    entry.m_OwningHandler = nullptr;
}
