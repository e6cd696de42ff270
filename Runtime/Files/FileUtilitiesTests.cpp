/*
 * Runs the one-call file operations against the real disk. The fixture makes a fresh temporary
 * folder the engine's current directory, so a test can name the same file by an absolute path
 * under m_Temp or by a bare relative name. Many effects are then confirmed with stat or the test
 * helpers instead of the functions under test. Where a failure has to be reported, ConsoleCapture
 * or LogCapture holds the text or the entries to compare.
 */
#include "Runtime/Files/FileUtilities.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using filestesting::Std;

// Passes the length along with the pointer, so the text does not end at its first zero byte.
core::string Core(const std::string& text)
{
    return core::string(text.c_str(), text.size(), kMemString);
}

// Asks the operating system directly, past the file-system chain. The mode is looked at only after
// stat succeeds, as status is not filled in otherwise. stat follows symbolic links, so a link to a
// folder counts as a folder.
bool IsDirectoryOnDisk(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Each test gets a temporary folder as the engine's current directory.
class FileUtilitiesTest : public testing::Test
{
protected:
    // The engine's current directory outlives a single test, so the previous one is kept for
    // TearDown to put back. gtest destroys the fixture after TearDown, so m_Temp still lives at
    // that moment.
    void SetUp() override { m_Previous = FileSystem::SetCurrentDirectory(m_Temp.Path().c_str()); }
    void TearDown() override { FileSystem::SetCurrentDirectory(m_Previous.c_str()); }

    TemporaryDirectory m_Temp;
    core::string m_Previous;
};
}

TEST_F(FileUtilitiesTest, ExistenceQueries)
{
    ASSERT_TRUE(WriteTestFile(m_Temp / "file", "x"));
    ASSERT_EQ(0, mkdir((m_Temp / "dir").c_str(), 0755));
    // path_ is the expected PathExists answer for path. The absolute and the relative spelling of
    // one item must give the same three answers.
    const struct
    {
        std::string path;
        bool path_, file, directory;
    } cases[] = {
        {m_Temp / "file", true, true, false},
        {m_Temp / "dir", true, false, true},
        {m_Temp / "missing", false, false, false},
        {"file", true, true, false},
        {"dir", true, false, true},
        // The empty path exists nowhere, not even as the current directory.
        {"", false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.path_, PathExists(Core(c.path))) << c.path;
        EXPECT_EQ(c.file, FileExists(Core(c.path))) << c.path;
        EXPECT_EQ(c.directory, DirectoryExists(Core(c.path))) << c.path;
    }
    EXPECT_TRUE(IsAbsolutePath("/x"));
    EXPECT_FALSE(IsAbsolutePath("x"));
    EXPECT_EQ(m_Temp / "x", Std(ToAbsolutePath("x")));
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursive)
{
    // Neither a nor a/b exists yet, so one call has to make three levels. The two calls after it
    // find the folder in place, and the trailing slash must not count as a further level.
    EXPECT_TRUE(CreateDirectoryRecursive(Core(m_Temp / "a/b/c")));
    EXPECT_TRUE(IsDirectoryOnDisk(m_Temp / "a/b/c"));
    EXPECT_TRUE(CreateDirectoryRecursive(Core(m_Temp / "a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(Core(m_Temp / "a/b/c/")));

    // A file where a directory is needed, at the last level or above it.
    ASSERT_TRUE(WriteTestFile(m_Temp / "a/file", "x"));
    EXPECT_FALSE(CreateDirectoryRecursive(Core(m_Temp / "a/file")));
    {
        ConsoleCapture console;
        // The captured text is not compared; only the answer and the absence of the path matter
        // here.
        EXPECT_FALSE(CreateDirectoryRecursive(Core(m_Temp / "a/file/below")));
    }
    EXPECT_FALSE(TestPathExists(m_Temp / "a/file/below"));

    // Relative paths of one and of several levels are created in the current
    // directory (one level used to answer true without creating anything,
    // and two levels to recurse without end).
    EXPECT_TRUE(CreateDirectoryRecursive("single"));
    EXPECT_TRUE(IsDirectoryOnDisk(m_Temp / "single"));
    EXPECT_TRUE(CreateDirectoryRecursive("rel/two/three"));
    EXPECT_TRUE(IsDirectoryOnDisk(m_Temp / "rel/two/three"));
    ASSERT_TRUE(WriteTestFile(m_Temp / "plain", "x"));
    EXPECT_FALSE(CreateDirectoryRecursive("plain"));
    EXPECT_FALSE(CreateDirectoryRecursive("plain/sub"));

    // The empty path is the current directory, which exists.
    EXPECT_TRUE(CreateDirectoryRecursive(""));

    // A path that no entry can hold is refused at once.
    LogCapture log;
    // Each round adds nine characters, so the loop ends at the first length above kMaxPathLength,
    // at most nine beyond it.
    std::string tooLong = m_Temp.Path();
    while (tooLong.size() <= kMaxPathLength)
        tooLong += "/abcdefgh";
    EXPECT_FALSE(CreateDirectoryRecursive(Core(tooLong)));
    // One entry, not one for each parent: the refusal must end the call before it works its way up
    // the levels.
    EXPECT_EQ(1u, log.Count());
}

TEST_F(FileUtilitiesTest, CreateDirectoryAtPathReportsItsFailure)
{
    EXPECT_TRUE(CreateDirectoryAtPath("made"));
    EXPECT_TRUE(IsDirectoryOnDisk(m_Temp / "made"));
    EXPECT_TRUE(CreateDirectoryAtPath("made"));

    ASSERT_TRUE(WriteTestFile(m_Temp / "file", "x"));
    ConsoleCapture console;
    EXPECT_FALSE(CreateDirectoryAtPath("file"));
    // The path exists, so no creation is tried and nothing is printed. The comparison after the
    // next call relies on this, because it expects that call's message to be the whole captured
    // text.
    EXPECT_EQ("", console.Text());
    EXPECT_FALSE(CreateDirectoryAtPath("missing/child"));
    // The error text between the two spaces after "failed:" is empty here. The path appears in its
    // absolute form although the call passed a relative one.
    EXPECT_EQ("CreateDirectory '" + (m_Temp / "missing/child") + "' failed:  (current dir: " + m_Temp.Path() + ")\n",
              console.Text());
}

TEST_F(FileUtilitiesTest, CreateIfNeededAndDelete)
{
    EXPECT_TRUE(CreateDirectoryIfNeeded("x/y", true));
    EXPECT_TRUE(IsDirectoryOnDisk(m_Temp / "x/y"));
    // Without recursive the missing parent p is not made, so q has no place to go. Of the next two
    // calls, the first may create p and the second finds it.
    EXPECT_FALSE(CreateDirectoryIfNeeded("p/q", false));
    EXPECT_TRUE(CreateDirectoryIfNeeded("p", false));
    EXPECT_TRUE(CreateDirectoryIfNeeded("p", false));

    EXPECT_TRUE(CreateFileIfNeeded("x/y/file"));
    EXPECT_TRUE(TestPathExists(m_Temp / "x/y/file"));
    EXPECT_TRUE(CreateFileIfNeeded("x/y/file"));
    // An existing item of the wrong kind is a failure in both directions: a folder where a file is
    // wanted, then a file where a folder is wanted.
    EXPECT_FALSE(CreateFileIfNeeded("x/y"));
    EXPECT_FALSE(CreateDirectoryIfNeeded("x/y/file", true));

    // x still holds y and its file, so the plain delete must refuse and leave the tree for the
    // recursive one.
    EXPECT_FALSE(DeleteIfExists("x", false));
    EXPECT_TRUE(DeleteIfExists("x", true));
    EXPECT_FALSE(TestPathExists(m_Temp / "x"));
    EXPECT_FALSE(DeleteIfExists("x", true));
    EXPECT_TRUE(DeleteFileOrDirectory("p"));
    EXPECT_FALSE(DeleteFileOrDirectory("p"));
}

TEST_F(FileUtilitiesTest, ReadAndWriteWholeFiles)
{
    // The explicit 12 keeps the zero byte in the middle: 6 for "binary", 1 for the zero, 4 for
    // "data" and 1 for the newline.
    const std::string bytes("binary\0data\n", 12);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), "out"));
    EXPECT_EQ(bytes, ReadTestFile(m_Temp / "out"));
    EXPECT_EQ(12u, GetFileLength("out"));

    core::string text("left alone");
    ASSERT_TRUE(ReadFileToString(text, "out"));
    EXPECT_EQ(bytes, Std(text));

    ASSERT_TRUE(WriteTestFile(m_Temp / "empty", ""));
    // text still holds the 12 bytes read before, so an empty result shows that it was replaced.
    ASSERT_TRUE(ReadFileToString(text, "empty"));
    EXPECT_TRUE(text.empty());

    text.assign("left alone");
    EXPECT_FALSE(ReadFileToString(text, "missing"));
    EXPECT_EQ("left alone", Std(text));
    EXPECT_FALSE(ReadFileToString(text, Core(m_Temp.Path())));
    EXPECT_EQ(0u, GetFileLength("missing"));

    char part[4] = {};
    // "binary" fills positions 0 to 5 and the zero byte is at 6, so four bytes from 7 are "data".
    // The path is given in full because ReadFromFile does not make it absolute.
    EXPECT_TRUE(ReadFromFile(Core(m_Temp / "out"), part, 7, 4));
    EXPECT_EQ("data", std::string(part, 4));
    EXPECT_FALSE(ReadFromFile(Core(m_Temp / "missing"), part, 0, 4));

    EXPECT_FALSE(WriteBytesToFile("x", 1, "no/such/folder/file"));
    // The mask is 11 and the value 3, so 1 and 2 are set, 8 is cleared and the rest stay: flags of
    // 24 would become 3 + 16 = 19. Only the answer is checked.
    EXPECT_TRUE(SetFileFlagsAtPath("out", 1 | 2 | 8, 1 | 2));
}

// The bytes of a small write reach the device only when the stream is
// flushed on close; a close that fails there used to be reported as success.
TEST_F(FileUtilitiesTest, WriteThatCannotBeFlushedFails)
{
    // On Linux /dev/full can be opened for writing, but data that reaches it is refused as if the
    // disk were full.
    EXPECT_FALSE(WriteBytesToFile("data", 4, "/dev/full"));
}

TEST_F(FileUtilitiesTest, FolderContentsModes)
{
    ASSERT_EQ(0, mkdir((m_Temp / "list").c_str(), 0755));
    ASSERT_TRUE(WriteTestFile(m_Temp / "list/a", "x"));
    ASSERT_TRUE(WriteTestFile(m_Temp / "list/.b", "x"));

    std::set<core::string> out;
    EXPECT_TRUE(GetFolderContentsAtPath("list", 0, out, kFolderContentsRelativeToCurrentDirectory, core::string()));
    EXPECT_EQ((std::set<core::string>{"list/.b", "list/a"}), out);

    // The call adds to out without emptying it, so each case starts from a cleared set.
    out.clear();
    // The listed paths are absolute, so base has to be absolute too for its prefix to match. The
    // filter drops .b, which leaves only a.
    EXPECT_TRUE(GetFolderContentsAtPath("list", kFilterSkipHiddenFiles, out, kFolderContentsRelativeToBase,
                                        Core(m_Temp / "list")));
    EXPECT_EQ((std::set<core::string>{"a"}), out);

    out.clear();
    EXPECT_TRUE(GetFolderContentsAtPath("list", 0, out, kFolderContentsAsListed, core::string()));
    EXPECT_EQ((std::set<core::string>{Core(m_Temp / "list/.b"), Core(m_Temp / "list/a")}), out);

    // An empty base strips nothing; a missing folder lists nothing.
    out.clear();
    EXPECT_TRUE(GetFolderContentsAtPath("list", 0, out, kFolderContentsRelativeToBase, core::string()));
    EXPECT_EQ((std::set<core::string>{Core(m_Temp / "list/.b"), Core(m_Temp / "list/a")}), out);
    out.clear();
    EXPECT_TRUE(GetFolderContentsAtPath("missing", 0, out, kFolderContentsAsListed, core::string()));
    EXPECT_TRUE(out.empty());
}

TEST_F(FileUtilitiesTest, CreateUniqueDirectory)
{
    // The GUID text follows base directly; without the slash the new folder would land beside
    // m_Temp instead of inside it.
    core::string base = Core(m_Temp.Path() + "/");
    core::string first = CreateUniqueDirectory(base, 100);
    core::string second = CreateUniqueDirectory(base, 100);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(Std(first), Std(second));
    std::string name = Std(first).substr(base.size());
    EXPECT_EQ(32u, name.size());
    EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789abcdef"));
    EXPECT_TRUE(IsDirectoryOnDisk(Std(first)));

    // With no attempts allowed nothing is tried, and the answer is the same empty string as after
    // a last failure.
    EXPECT_EQ("", Std(CreateUniqueDirectory(base, 0)));
}

TEST_F(FileUtilitiesTest, CreateUniqueDirectoryInAFolderThatCannotBeWritten)
{
    std::string sealed = m_Temp / "sealed";
    ASSERT_EQ(0, mkdir(sealed.c_str(), 0555));
    core::string base = Core(sealed + "/");
    // Root may write despite mode 0555, so the check needs a process without that privilege. The
    // lambda reports by its return value: 1 for a folder made, 2 for a wrong number of entries, 3
    // for a wrong entry, 0 for success.
    int status = RunInUnprivilegedChild([&] {
        LogCapture log;
        core::string made = CreateUniqueDirectory(base, 100);
        std::vector<CapturedLogEntry> entries = log.Entries();
        if (!made.empty())
            return 1;
        if (entries.size() != 100)
            return 2;
        for (const CapturedLogEntry& entry : entries)
        {
            // rfind from position 0 matches only at the start. The random name after the prefix
            // differs each time, so the whole message cannot be compared.
            if (entry.type != LogType_Warning || entry.mode != 512 ||
                entry.message.rfind("Failed to create temporary cache directory '" + sealed + "/", 0) != 0)
                return 3;
        }
        return 0;
    });
    EXPECT_EQ(0, status);
}
