#include "Runtime/Files/HandlerChain.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Files/Testing/TestFileSystemHandler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using filestesting::Std;

// A chain of the local file system and, added after it, a packed handler
// over a real folder: the folder holds loose files, some of which the packed
// handler shadows.
class HandlerChainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Packed = std::make_unique<TestFileSystemHandler>(m_Folder.Path());
        m_Chain.AddHandler(GetFileSystem()->GetLocalFileSystem());
        m_Chain.AddHandler(m_Packed.get());
        ASSERT_TRUE(WriteTestFile(m_Folder / "both", "loose"));
        ASSERT_TRUE(WriteTestFile(m_Folder / "looseonly", "loose only"));
        m_Packed->AddFile(m_Folder / "both", "packed!");
        m_Packed->AddFile(m_Folder / "packedonly", "packed only");
        m_Packed->AddDirectory(m_Folder.Path());
    }

    // An entry for path bound to the chain, as the file system's default
    // handler binds it.
    FileEntryData Entry(const std::string& path)
    {
        FileEntryData entry;
        entry.SetPath(path.c_str());
        m_Chain.Bind(entry);
        return entry;
    }

    TemporaryDirectory m_Folder;
    std::unique_ptr<TestFileSystemHandler> m_Packed;
    HandlerChain m_Chain;
};
}

TEST_F(HandlerChainTest, ShadowedFilesOpenFromTheLastAddedHandler)
{
    struct Case
    {
        const char* name;
        const char* contents;
        bool packed;
    };
    const Case cases[] = {{"both", "packed!", true}, {"looseonly", "loose only", false}, {"packedonly", "packed only", true}};
    for (const Case& c : cases)
    {
        FileEntryData entry = Entry(m_Folder / c.name);
        EXPECT_EQ(&m_Chain, entry.m_OwningHandler);
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(entry, kFilePermissionRead)) << c.name;
        // The member that opened the file serves it from now on.
        FileSystemHandler* server = c.packed ? static_cast<FileSystemHandler*>(m_Packed.get())
                                             : GetFileSystem()->GetLocalFileSystem();
        EXPECT_EQ(server, accessor.GetEntry().m_FileHandler) << c.name;
        char buffer[32] = {};
        uint64_t read = 0;
        ASSERT_TRUE(accessor.ReadAt(0, sizeof(buffer), buffer, read));
        EXPECT_EQ(std::string(c.contents), std::string(buffer, read));
        EXPECT_EQ(strlen(c.contents), m_Chain.Size(entry)) << c.name;
        EXPECT_TRUE(accessor.Close());
    }
}

TEST_F(HandlerChainTest, OwnerAnyAndFirstChangedRules)
{
    FileEntryData both = Entry(m_Folder / "both");
    FileEntryData loose = Entry(m_Folder / "looseonly");
    FileEntryData missing = Entry(m_Folder / "missing");

    // any
    EXPECT_TRUE(m_Chain.Exists(both));
    EXPECT_TRUE(m_Chain.Exists(loose));
    EXPECT_FALSE(m_Chain.Exists(missing));
    EXPECT_TRUE(m_Chain.CanHandle("anything"));
    EXPECT_TRUE(m_Chain.IsAbsolute("/abs"));
    EXPECT_FALSE(m_Chain.IsAbsolute("relative"));

    // owner: the first member that has the path answers, none gives 0.
    EXPECT_EQ(TestFileSystemHandler::kLastModified, m_Chain.LastModified(both));
    EXPECT_GT(m_Chain.LastModified(loose), TestFileSystemHandler::kLastModified);
    EXPECT_EQ(0, m_Chain.LastModified(missing));
    FileEntryData folder = Entry(m_Folder.Path());
    EXPECT_TRUE(m_Chain.IsDirectory(folder));
    EXPECT_FALSE(m_Chain.IsDirectory(both));
    EXPECT_FALSE(m_Chain.IsSymLink(both));
    EXPECT_EQ(0u, m_Chain.Size(missing));

    // first changed: the packed member joins paths outside its prefix to it;
    // a path that no member changes comes back as it was.
    EXPECT_EQ(m_Folder / "rel", Std(m_Chain.ToAbsolute("rel")));
    EXPECT_EQ(m_Folder.Path() + "/abs/path", Std(m_Chain.ToAbsolute("/abs/path")));
    EXPECT_EQ(m_Folder / "inside", Std(m_Chain.ToAbsolute((m_Folder / "inside").c_str())));
    // first non-empty: the packed member has no file names, the local one does.
    EXPECT_STREQ("both", m_Chain.GetFileName(both));
    EXPECT_TRUE(m_Chain.Reserved37(both).IsZero());

    // Deleting falls through the read-only member to the local one.
    EXPECT_TRUE(m_Chain.Delete(loose, false));
    EXPECT_FALSE(TestPathExists(m_Folder / "looseonly"));
    EXPECT_FALSE(m_Chain.Delete(missing, false));
    EXPECT_FALSE(m_Chain.DeleteRecursive(missing));
}

TEST_F(HandlerChainTest, OwnOpenFileOperationsAndDefaults)
{
    FileEntryData entry = Entry(m_Folder / "both");
    char buffer[4];
    uint64_t count = 7;
    EXPECT_FALSE(m_Chain.ReadAt(entry, 0, 4, buffer, count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(m_Chain.Read(entry, 4, buffer, count));
    EXPECT_FALSE(m_Chain.Write(entry, 4, buffer, count));
    EXPECT_FALSE(m_Chain.WriteAt(entry, 0, 4, buffer, count));
    EXPECT_FALSE(m_Chain.Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(0u, m_Chain.Position(entry));
    EXPECT_FALSE(m_Chain.Truncate(entry, 0));
    EXPECT_TRUE(m_Chain.Close(entry));
    EXPECT_FALSE(m_Chain.Touch(entry));
    EXPECT_STREQ("Chain", m_Chain.GetName());
    EXPECT_FALSE(m_Chain.ResolvesRelativePaths("x"));

    entry.m_ErrorCode = 0;
    EXPECT_FALSE(m_Chain.IsReadOnly(entry));
    EXPECT_EQ(kFileSystemErrorNotSupported, entry.m_ErrorCode);
}

TEST_F(HandlerChainTest, EnumerateListsEveryMember)
{
    FileEntryData folder = Entry(m_Folder.Path());
    FileSystemEntryList list;
    ASSERT_TRUE(m_Chain.Enumerate(folder, list, false, nullptr, 0));
    std::multiset<std::string> paths;
    for (const FileSystemEntry& record : list)
        paths.insert(record.m_Path);
    const std::multiset<std::string> expected = {m_Folder / "both", m_Folder / "both", m_Folder / "looseonly",
                                                 m_Folder / "packedonly"};
    EXPECT_EQ(expected, paths);

    // True when any member could list the path.
    FileEntryData missing = Entry(m_Folder / "missing");
    EXPECT_FALSE(m_Chain.Enumerate(missing, list, false, nullptr, 0));
}
