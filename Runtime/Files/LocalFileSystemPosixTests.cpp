/*
 * Runs the POSIX file handler, and the iPhone handler, against real files and checks both the
 * results and the error codes left on the entries. The fixture gives each test a handler and a
 * temporary directory of its own; entries are bound to that handler directly, while FileAccessor
 * and IsFileLocked reach the same kind of code from above. What the handler did is verified
 * through plain system calls and the test helpers, so a mistake in it cannot hide itself. Some
 * tests change state that outlives them, namely the engine's current directory, HOME and the
 * iPhone hooks, and put it back before they end.
 */
#include "Runtime/Files/LocalFileSystemPosix.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/LocalFileSystemiPhone.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
using filestesting::Std;

// GoogleTest builds a new fixture for each test, so no test sees files, open entries or a cached
// home directory left by another.
class LocalFileSystemTest : public testing::Test
{
protected:
    LocalFileSystemPosix& Local() { return m_Local; }

    // An entry for path bound to the handler under test.
    FileEntryData Entry(const std::string& path)
    {
        // The entry is returned by value and without a stream; a test that opens it works on its
        // own entry from then on and closes it there.
        FileEntryData entry;
        entry.SetPath(path.c_str());
        m_Local.Bind(entry);
        return entry;
    }

    // Collects the listing as a set, because a directory's order is unspecified. Path must be
    // given without a trailing slash: the names are cut at its length plus one, so with "/tmp/x"
    // the record "/tmp/x/dir/inner" loses 7 characters and becomes "dir/inner".
    std::set<std::string> List(const std::string& path, bool recursive, uint32_t filter)
    {
        FileEntryData entry = Entry(path);
        FileSystemEntryList list;
        EXPECT_TRUE(m_Local.Enumerate(entry, list, recursive, nullptr, filter)) << path;
        std::set<std::string> names;
        for (const FileSystemEntry& record : list)
            names.insert(std::string(record.m_Path).substr(path.size() + 1));
        return names;
    }

    LocalFileSystemPosix m_Local;
    TemporaryDirectory m_Temp;
};

// Sets the engine's current directory for a scope and restores the former one, which
// SetCurrentDirectory returns, at its end. It must be a named variable: a temporary would restore
// the directory at the end of its own statement. The process's working directory is not involved.
struct ScopedCurrentDirectory
{
    explicit ScopedCurrentDirectory(const std::string& path) : previous(FileSystem::SetCurrentDirectory(path.c_str()))
    {
    }
    ~ScopedCurrentDirectory() { FileSystem::SetCurrentDirectory(previous.c_str()); }
    core::string previous;
};
}

// Each accessor lives in a block of its own, so that it is gone before the file is read back; the
// comparisons rely on its buffered bytes having reached the file by then.
TEST_F(LocalFileSystemTest, OpenPermissions)
{
    std::string existing = m_Temp / "existing";
    ASSERT_TRUE(WriteTestFile(existing, "abc"));
    uint64_t count = 0;

    // Append writes land at the end.
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(Entry(existing), kFilePermissionAppend));
        // "abc" is 3 bytes long. C leaves the first position of an append stream to the library,
        // so the handler has to place it at the end itself for this to hold everywhere.
        EXPECT_EQ(3u, file.Position());
        EXPECT_TRUE(file.Write(3, "def", count));
    }
    EXPECT_EQ("abcdef", ReadTestFile(existing));

    // Read-write keeps the bytes and creates a missing file.
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(Entry(existing), kFilePermissionReadWrite));
        // Replaces only the byte at offset 1: "abcdef" becomes "aBcdef" and stays 6 bytes long,
        // which a truncating open could not give.
        EXPECT_TRUE(file.WriteAt(1, 1, "B", count));
    }
    EXPECT_EQ("aBcdef", ReadTestFile(existing));
    {
        FileAccessor file;
        ASSERT_TRUE(file.Open(Entry(m_Temp / "created"), kFilePermissionReadWrite));
        // The first attempt with "r+b" fails for a file that does not exist; that error must not
        // stay on the entry once "w+b" has created it.
        EXPECT_EQ(kFileSystemErrorNone, file.GetEntry().m_ErrorCode);
    }
    EXPECT_TRUE(TestPathExists(m_Temp / "created"));

    // Write empties the file.
    {
        FileAccessor file;
        // Nothing is written here: opening with this permission is enough to empty the file.
        ASSERT_TRUE(file.Open(Entry(existing), kFilePermissionWrite));
    }
    EXPECT_EQ("", ReadTestFile(existing));

    // Failures: the error code says why, and the entry is bound anyway.
    struct Case
    {
        std::string path;
        uint32_t permission;
        uint32_t error;
    };
    // A write open does not create parent directories, so a bad parent reports not found, just as
    // a read of a missing file does. 7 is no permission at all, and a directory cannot be opened
    // for writing; both end in the general failure code.
    const Case failures[] = {
        {m_Temp / "missing", kFilePermissionRead, kFileSystemErrorNotFound},
        {m_Temp / "no/such/dir", kFilePermissionWrite, kFileSystemErrorNotFound},
        {existing, 7, kFileSystemErrorFailure},
        {m_Temp.Path(), kFilePermissionWrite, kFileSystemErrorFailure},
    };
    for (const Case& c : failures)
    {
        // Built without the fixture's Entry(), which would bind it already; only this way does the
        // owning handler checked below show that Open itself binds the entry, even when it fails.
        FileEntryData entry;
        entry.SetPath(c.path.c_str());
        EXPECT_FALSE(m_Local.Open(entry, static_cast<FilePermission>(c.permission), 0)) << c.path;
        EXPECT_EQ(c.error, entry.m_ErrorCode) << c.path;
        EXPECT_EQ(&m_Local, entry.m_OwningHandler);
        EXPECT_EQ(nullptr, entry.m_Handle);
    }
}

// Keeps one stream open across short reads, seeks and refused calls, so each position below
// follows from the step before it. A caller must tell the end of a file from a failure by the
// error code, since Read answers false for both.
TEST_F(LocalFileSystemTest, EndOfFileIsNoError)
{
    std::string path = m_Temp / "five";
    ASSERT_TRUE(WriteTestFile(path, "12345"));
    FileEntryData entry = Entry(path);
    ASSERT_TRUE(m_Local.Open(entry, kFilePermissionRead, 0));
    char buffer[8];
    // Starts at a value that no read of this 5-byte file can give, so the count checked next must
    // have been stored by the call.
    uint64_t read = 99;

    EXPECT_TRUE(m_Local.Read(entry, 8, buffer, read));
    EXPECT_EQ(5u, read);
    // At the end: Read answers false, without an error.
    EXPECT_FALSE(m_Local.Read(entry, 8, buffer, read));
    EXPECT_EQ(0u, read);
    EXPECT_EQ(kFileSystemErrorNone, entry.m_ErrorCode);
    // ReadAt answers true for a short read and one past the end.
    EXPECT_TRUE(m_Local.ReadAt(entry, 3, 8, buffer, read));
    // 8 bytes are asked for at offset 3 of 5, so only the last two, "45", can come back.
    EXPECT_EQ(2u, read);
    EXPECT_EQ("45", std::string(buffer, 2));
    EXPECT_TRUE(m_Local.ReadAt(entry, 100, 8, buffer, read));
    EXPECT_EQ(0u, read);

    // Seeking by each origin.
    EXPECT_TRUE(m_Local.Seek(entry, -2, kFileOriginEnd));
    // 5 - 2 = 3 from the end; the next seek goes one back from there, to 2.
    EXPECT_EQ(3u, m_Local.Position(entry));
    EXPECT_TRUE(m_Local.Seek(entry, -1, kFileOriginCurrent));
    EXPECT_EQ(2u, m_Local.Position(entry));
    EXPECT_TRUE(m_Local.Seek(entry, 4, static_cast<FileOrigin>(9)));
    // Origin 9 is unknown and counts from the start. From the current position the result would be
    // 2 + 4 = 6, from the end 5 + 4 = 9, so 4 tells the three cases apart.
    EXPECT_EQ(4u, m_Local.Position(entry));
    EXPECT_FALSE(m_Local.Seek(entry, -10, kFileOriginBegin));

    // Writing to a stream opened for reading is a stream error.
    uint64_t written = 0;
    EXPECT_FALSE(m_Local.Write(entry, 1, "x", written));
    // Only a nonzero code is required, as the system error behind a write to a read-only stream is
    // up to the C library.
    EXPECT_NE(kFileSystemErrorNone, entry.m_ErrorCode);

    // A null buffer is refused, not handed to the C library.
    LogCapture log;
    EXPECT_FALSE(m_Local.Read(entry, 4, nullptr, read));
    EXPECT_EQ(1u, log.Count());

    EXPECT_TRUE(m_Local.Close(entry));
    // Close clears the handle, and the calls below depend on that: they must see that there is no
    // stream instead of using a closed one, which is undefined behaviour in C.
    EXPECT_EQ(nullptr, entry.m_Handle);
    // Without a stream.
    EXPECT_TRUE(m_Local.Close(entry));
    EXPECT_FALSE(m_Local.Read(entry, 8, buffer, read));
    EXPECT_FALSE(m_Local.ReadAt(entry, 0, 8, buffer, read));
    EXPECT_FALSE(m_Local.Write(entry, 1, "x", written));
    EXPECT_FALSE(m_Local.Seek(entry, 0, kFileOriginBegin));
    EXPECT_EQ(0u, m_Local.Position(entry));
}

// Positioned reads bypass the stream's buffer, so they must see what the
// stream still holds for writing and leave the stream where a seek and a read
// through it would have.
TEST_F(LocalFileSystemTest, ReadAtAgreesWithTheStream)
{
    std::string path = m_Temp / "mixed";
    ASSERT_TRUE(WriteTestFile(path, "0123456789"));
    char buffer[16] = {};
    uint64_t count = 0;

    FileEntryData entry = Entry(path);
    ASSERT_TRUE(m_Local.Open(entry, kFilePermissionReadWrite, 0));
    // Buffered, not yet in the file.
    ASSERT_TRUE(m_Local.WriteAt(entry, 2, 3, "abc", count));
    EXPECT_TRUE(m_Local.ReadAt(entry, 0, 6, buffer, count));
    EXPECT_EQ("01abc5", std::string(buffer, count));
    // The position moves as if the stream itself had been read: 0 + 6 = 6. The Read that follows
    // therefore starts at "67" and ends at 8.
    EXPECT_EQ(6u, m_Local.Position(entry));
    // Read and Write go on after the positioned read.
    EXPECT_TRUE(m_Local.Read(entry, 2, buffer, count));
    EXPECT_EQ("67", std::string(buffer, count));
    EXPECT_TRUE(m_Local.ReadAt(entry, 1, 2, buffer, count));
    // C demands a positioning call between a read and a write on an update stream; the ReadAt in
    // between has to provide it. It ends at 1 + 2 = 3, so "X" replaces the "b" of "01abc56789",
    // giving "01aXc56789".
    EXPECT_TRUE(m_Local.Write(entry, 1, "X", count));
    EXPECT_TRUE(m_Local.Close(entry));
    EXPECT_EQ("01aXc56789", ReadTestFile(path));

    // A stream that has buffered ahead: the positioned read neither sees nor
    // disturbs that buffer.
    ASSERT_TRUE(m_Local.Open(entry, kFilePermissionRead, 0));
    // Asks for one byte, but a C stream usually fetches a whole block, here the entire file, and
    // keeps the rest in its buffer.
    EXPECT_TRUE(m_Local.Read(entry, 1, buffer, count));
    EXPECT_TRUE(m_Local.ReadAt(entry, 7, 2, buffer, count));
    EXPECT_EQ("78", std::string(buffer, count));
    EXPECT_TRUE(m_Local.Read(entry, 4, buffer, count));
    // The positioned read ended at 7 + 2 = 9, leaving one byte. Had the stream gone on from its
    // old buffer at offset 1, this would be "1aXc".
    EXPECT_EQ("9", std::string(buffer, count));
    EXPECT_TRUE(m_Local.ReadAt(entry, 0, 0, buffer, count));
    EXPECT_EQ(0u, count);
    // A read of 0 bytes succeeds and still moves the stream to the offset given, here from the end
    // back to 0.
    EXPECT_EQ(0u, m_Local.Position(entry));
    // One more than the largest signed 64-bit offset. It has to be refused before the conversion,
    // which would turn it into a negative offset.
    EXPECT_FALSE(m_Local.ReadAt(entry, uint64_t(INT64_MAX) + 1, 1, buffer, count));
    EXPECT_EQ(kFileSystemErrorFailure, entry.m_ErrorCode);
    EXPECT_TRUE(m_Local.Close(entry));

    // A stream opened only for writing cannot be read: an error, no bytes.
    ASSERT_TRUE(m_Local.Open(entry, kFilePermissionAppend, 0));
    EXPECT_FALSE(m_Local.ReadAt(entry, 0, 4, buffer, count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(kFileSystemErrorFailure, entry.m_ErrorCode);
    EXPECT_TRUE(m_Local.Close(entry));
}

// Bytes in the stream's buffer do not count in the file's status. Size and Truncate must flush
// first, or Size would report 0 here and a later flush could write old bytes behind the cut.
TEST_F(LocalFileSystemTest, SizeAndTruncateSeeBufferedBytes)
{
    FileEntryData entry = Entry(m_Temp / "grow");
    ASSERT_TRUE(m_Local.Open(entry, kFilePermissionWrite, 0));
    uint64_t written = 0;
    ASSERT_TRUE(m_Local.Write(entry, 10, "0123456789", written));
    EXPECT_EQ(10u, m_Local.Size(entry));
    EXPECT_TRUE(m_Local.Truncate(entry, 4));
    EXPECT_EQ(4u, m_Local.Size(entry));
    EXPECT_TRUE(m_Local.Close(entry));
    EXPECT_EQ("0123", ReadTestFile(m_Temp / "grow"));
    // The stream is closed by now, so this size comes from the path; both ways must agree.
    EXPECT_EQ(4u, m_Local.Size(entry));
    FileEntryData missing = Entry(m_Temp / "missing");
    EXPECT_EQ(0u, m_Local.Size(missing));
    EXPECT_FALSE(m_Local.Truncate(missing, 0));
}

TEST_F(LocalFileSystemTest, PathTexts)
{
    // The directory serves as text only: nothing is opened below it, so it need not exist.
    ScopedCurrentDirectory current("/data/dir");
    // Taken from the handler instead of HOME, because the handler falls back to the user database
    // when HOME is not set.
    core::string home = m_Local.GetHomeDirectory();
    // The bare forms matter most: an empty path gives the current directory and "~" the home
    // directory, both without a slash added at the end.
    const struct
    {
        const char* path;
        std::string absolute;
    } absolutes[] = {
        {"/abs/x", "/abs/x"},
        {"rel/x", "/data/dir/rel/x"},
        {"", "/data/dir"},
        {"~/x", Std(home) + "/x"},
        {"~", Std(home)},
    };
    for (const auto& c : absolutes)
        EXPECT_EQ(c.absolute, Std(m_Local.ToAbsolute(c.path))) << c.path;
    EXPECT_TRUE(m_Local.IsAbsolute("/a"));
    EXPECT_FALSE(m_Local.IsAbsolute("a"));
    EXPECT_FALSE(m_Local.IsAbsolute(""));

    // Slashes at the end are dropped before the last component is cut, so "/a/b/" and "/a/b" share
    // the parent "/a". "/a" succeeds with an empty parent, while "/" and a single name have none
    // and answer false. Backslashes count as separators and come back as "/".
    const struct
    {
        const char* path;
        bool result;
        const char* parent;
    } parents[] = {
        {"/a/b/", true, "/a"}, {"/a/b", true, "/a"}, {"/a", true, ""},     {"/", false, ""},
        {"a/b//", true, "a"},  {"a", false, ""},     {"\\a\\b", true, "/a"},
    };
    for (const auto& c : parents)
    {
        FileEntryData entry;
        // Copied straight into the entry, with its terminating zero, so that trailing slashes and
        // backslashes reach the handler exactly as the table spells them.
        memcpy(entry.m_Path, c.path, strlen(c.path) + 1);
        core::string parent;
        EXPECT_EQ(c.result, m_Local.GetParentDirectory(entry, parent)) << c.path;
        if (c.result)
        {
            EXPECT_EQ(c.parent, Std(parent)) << c.path;
        }
    }

    // The name starts after the last separator of either kind. Unlike the parent query, trailing
    // slashes are not skipped here: "/a/" has an empty name.
    const struct
    {
        const char* path;
        const char* name;
    } names[] = {{"/a/b.txt", "b.txt"}, {"name", "name"}, {"a\\b", "b"}, {"a\\b/c", "c"}, {"/a/", ""}};
    for (const auto& c : names)
    {
        FileEntryData entry;
        memcpy(entry.m_Path, c.path, strlen(c.path) + 1);
        EXPECT_STREQ(c.name, m_Local.GetFileName(entry)) << c.path;
    }
}

// The queries must differ in how they treat links: IsSymLink has to look at the link itself, since
// a status that follows it would describe the target and never report a link.
TEST_F(LocalFileSystemTest, StatusQueries)
{
    std::string file = m_Temp / "file";
    std::string link = m_Temp / "link";
    ASSERT_TRUE(WriteTestFile(file, "x"));
    ASSERT_EQ(0, symlink(file.c_str(), link.c_str()));
    FileEntryData fileEntry = Entry(file);
    FileEntryData linkEntry = Entry(link);
    FileEntryData folderEntry = Entry(m_Temp.Path());
    FileEntryData missing = Entry(m_Temp / "missing");

    EXPECT_TRUE(m_Local.Exists(fileEntry));
    EXPECT_FALSE(m_Local.Exists(missing));
    EXPECT_TRUE(m_Local.IsDirectory(folderEntry));
    EXPECT_FALSE(m_Local.IsDirectory(fileEntry));
    EXPECT_TRUE(m_Local.IsSymLink(linkEntry));
    EXPECT_FALSE(m_Local.IsSymLink(fileEntry));
    EXPECT_FALSE(m_Local.ExistsWithFlags(fileEntry, 1));
    EXPECT_TRUE(m_Local.ExistsWithFlags(fileEntry, 2));
    EXPECT_FALSE(m_Local.HasFlag4(fileEntry));
    EXPECT_TRUE(m_Local.SetFileFlags(fileEntry, 9, 9));

    // Ticks: Unix seconds times ten million plus the ticks up to 1970.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, file.c_str(), times, 0));
    // A tick is 100 nanoseconds, so 1000000000 seconds are 10000000000000000 ticks; with the
    // offset the result is 631355968000000000. A file whose status cannot be read answers 0.
    EXPECT_EQ(1000000000LL * 10000000LL + 621355968000000000LL, m_Local.LastModified(fileEntry));
    EXPECT_EQ(0, m_Local.LastModified(missing));
    EXPECT_TRUE(m_Local.Touch(fileEntry));
    // The minute of slack absorbs coarse file timestamps and small differences between the clocks;
    // the old time, set to 2001, still lies far outside it.
    EXPECT_GE(m_Local.LastModified(fileEntry), UnixSecondsToFileTicks(time(nullptr) - 60));
    EXPECT_FALSE(m_Local.Touch(missing));

    // Read-only: the owner's write bit.
    EXPECT_FALSE(m_Local.IsReadOnly(fileEntry));
    EXPECT_TRUE(m_Local.SetReadOnly(fileEntry, true));
    struct stat status;
    ASSERT_EQ(0, stat(file.c_str(), &status));
    // Making a file read-only clears the write bits of owner, group and others, although the query
    // reads the owner's alone.
    EXPECT_EQ(0u, status.st_mode & 0222);
    EXPECT_TRUE(m_Local.IsReadOnly(fileEntry));
    EXPECT_TRUE(m_Local.SetReadOnly(fileEntry, false));
    EXPECT_FALSE(m_Local.IsReadOnly(fileEntry));
    EXPECT_FALSE(m_Local.SetReadOnly(missing, true));
    EXPECT_FALSE(m_Local.IsReadOnly(missing));

    // The canonical path resolves the link.
    FileEntryData resolved;
    ASSERT_TRUE(m_Local.RealPath(linkEntry, resolved));
    char expected[PATH_MAX];
    // The expected text comes from realpath and not from the file's own name, because the
    // temporary directory may itself lie behind a link.
    ASSERT_NE(nullptr, realpath(file.c_str(), expected));
    EXPECT_STREQ(expected, resolved.m_Path);
    EXPECT_FALSE(m_Local.RealPath(missing, resolved));
}

TEST_F(LocalFileSystemTest, CreateFileAndDirectory)
{
    FileEntryData file = Entry(m_Temp / "new");
    EXPECT_TRUE(m_Local.CreateFile(file));
    EXPECT_EQ("", ReadTestFile(m_Temp / "new"));
    ASSERT_TRUE(WriteTestFile(m_Temp / "new", "keep"));
    // Creating must never open an existing file for writing: it answers false and leaves "keep"
    // untouched.
    EXPECT_FALSE(m_Local.CreateFile(file));
    EXPECT_EQ("keep", ReadTestFile(m_Temp / "new"));

    FileEntryData folder = Entry(m_Temp / "dir");
    EXPECT_TRUE(m_Local.CreateDirectory(folder));
    struct stat status;
    ASSERT_EQ(0, stat((m_Temp / "dir").c_str(), &status));
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_FALSE(m_Local.CreateDirectory(folder));
    FileEntryData deep = Entry(m_Temp / "a/b");
    // Only the last component is created; as "a" does not exist, "a/b" fails.
    EXPECT_FALSE(m_Local.CreateDirectory(deep));
}

// Builds a tree three levels deep with a hidden file and a link that leads out of it. The hidden
// file must be found too, since a directory can be removed only when it is empty; the link must be
// unlinked without touching what lies behind it.
TEST_F(LocalFileSystemTest, DeleteRemovesTreesButNotWhatLinksPointTo)
{
    std::string tree = m_Temp / "tree";
    std::string outside = m_Temp / "outside";
    ASSERT_EQ(0, mkdir(tree.c_str(), 0755));
    ASSERT_EQ(0, mkdir((tree + "/sub").c_str(), 0755));
    ASSERT_EQ(0, mkdir((tree + "/sub/deeper").c_str(), 0755));
    ASSERT_TRUE(WriteTestFile(tree + "/sub/deeper/file", "x"));
    ASSERT_TRUE(WriteTestFile(tree + "/.hidden", "x"));
    ASSERT_EQ(0, mkdir(outside.c_str(), 0755));
    ASSERT_TRUE(WriteTestFile(outside + "/precious", "keep"));
    ASSERT_EQ(0, symlink(outside.c_str(), (tree + "/link").c_str()));

    FileEntryData entry = Entry(tree);
    // Without the recursive flag a directory that has contents is refused, and nothing inside it
    // may be gone afterwards.
    EXPECT_FALSE(m_Local.Delete(entry, false));
    EXPECT_TRUE(TestPathExists(tree + "/sub/deeper/file"));
    EXPECT_TRUE(m_Local.Delete(entry, true));
    EXPECT_FALSE(TestPathExists(tree));
    EXPECT_EQ("keep", ReadTestFile(outside + "/precious"));

    // A link to a directory is unlinked, the directory kept.
    std::string link = m_Temp / "direct-link";
    ASSERT_EQ(0, symlink(outside.c_str(), link.c_str()));
    FileEntryData linkEntry = Entry(link);
    EXPECT_TRUE(m_Local.Delete(linkEntry, true));
    EXPECT_FALSE(TestPathExists(link));
    EXPECT_EQ("keep", ReadTestFile(outside + "/precious"));

    // DeleteRecursive answers what happened.
    FileEntryData missing = Entry(m_Temp / "missing");
    // LocalFileSystemPosix does not declare this method but inherits it; its answer must still be
    // the real result, false for a path that does not exist.
    EXPECT_FALSE(m_Local.DeleteRecursive(missing));
    FileEntryData outsideEntry = Entry(outside);
    EXPECT_TRUE(m_Local.DeleteRecursive(outsideEntry));
    EXPECT_FALSE(TestPathExists(outside));
}

// Creates one name for each rule of the filter: plain, hidden, ending with ".tmp" in either case,
// ending with "~", and "CVS", as files or directories where the rule tells them apart.
TEST_F(LocalFileSystemTest, EnumerateFilters)
{
    std::string root = m_Temp.Path();
    ASSERT_EQ(0, mkdir((root + "/dir").c_str(), 0755));
    ASSERT_EQ(0, mkdir((root + "/.hiddendir").c_str(), 0755));
    ASSERT_EQ(0, mkdir((root + "/folder.tmp").c_str(), 0755));
    ASSERT_EQ(0, mkdir((root + "/CVS").c_str(), 0755));
    for (const char* name : {"file", ".hiddenfile", "DATA.TMP", "backup~", "dir/inner"})
        ASSERT_TRUE(WriteTestFile(root + "/" + name, "x"));

    typedef std::set<std::string> Names;
    // The rows fit bits that each leave something out: 2 hidden files, 4 hidden directories, 8
    // files, 16 directories. So 2 + 8 still lists ".hiddendir" and 4 + 16 still lists
    // ".hiddenfile". 0x20 drops names starting with a dot or ending with "~", and "CVS"; 0x40
    // drops files ending with ".tmp" in any case.
    const struct
    {
        uint32_t filter;
        Names names;
    } cases[] = {
        {0, {"dir", ".hiddendir", "folder.tmp", "CVS", "file", ".hiddenfile", "DATA.TMP", "backup~"}},
        {2 + 8, {"dir", ".hiddendir", "folder.tmp", "CVS"}},
        {4 + 16, {"file", ".hiddenfile", "DATA.TMP", "backup~"}},
        {2 + 4, {"dir", "folder.tmp", "CVS", "file", "DATA.TMP", "backup~"}},
        {0x20, {"dir", "folder.tmp", "file", "DATA.TMP"}},
        {0x40, {"dir", ".hiddendir", "folder.tmp", "CVS", "file", ".hiddenfile", "backup~"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.names, List(root, false, c.filter)) << "filter " << c.filter;

    // Directories whose names end with ".tmp" stay; "CVS" goes in any case.
    EXPECT_EQ(Names({"dir", "dir/inner", "file", "folder.tmp"}), List(root, true, 0x20 | 0x40 | 4));

    // The record itself.
    FileEntryData entry = Entry(root + "/");
    FileSystemEntryList list;
    ASSERT_TRUE(m_Local.Enumerate(entry, list, false, nullptr, 2 + 4 + 8));
    // Files and hidden names are left out, so "dir", "folder.tmp" and "CVS" remain.
    ASSERT_EQ(3u, list.size());
    for (const FileSystemEntry& record : list)
    {
        EXPECT_TRUE(record.m_IsDirectory);
        EXPECT_FALSE(record.m_IsHidden);
        // The directory was given with a slash at its end; joining a name to it must not add a
        // second one.
        EXPECT_EQ(std::string::npos, std::string(record.m_Path).find("//"));
        EXPECT_GT(record.m_LastModified, 0);
    }

    FileEntryData missing = Entry(root + "/missing");
    EXPECT_FALSE(m_Local.Enumerate(missing, list, false, nullptr, 0));
}

// With a link to its own root in the tree, a walk that followed links would go round until paths
// no longer fit. The exact set of four names shows that nothing below "a/loop" was visited.
TEST_F(LocalFileSystemTest, RecursiveEnumerateDoesNotFollowLinks)
{
    std::string root = m_Temp.Path();
    ASSERT_EQ(0, mkdir((root + "/a").c_str(), 0755));
    ASSERT_TRUE(WriteTestFile(root + "/a/file", "x"));
    // A loop back to the top and a dangling link.
    ASSERT_EQ(0, symlink(root.c_str(), (root + "/a/loop").c_str()));
    ASSERT_EQ(0, symlink((root + "/gone").c_str(), (root + "/a/dangling").c_str()));

    FileEntryData entry = Entry(root);
    FileSystemEntryList list;
    ASSERT_TRUE(m_Local.Enumerate(entry, list, true, nullptr, 0));
    std::set<std::string> names;
    for (const FileSystemEntry& record : list)
    {
        std::string name = std::string(record.m_Path).substr(root.size() + 1);
        names.insert(name);
        if (name == "a/loop")
        {
            EXPECT_TRUE(record.m_IsSymbolicLink);
            // The directory flag follows the link to its target, so it is true for a link to a
            // directory. Code that descends on this flag must test the link flag as well.
            EXPECT_TRUE(record.m_IsDirectory);
        }
        if (name == "a/dangling")
        {
            EXPECT_TRUE(record.m_IsSymbolicLink);
            // The target has no status to read, so the record is no directory, yet the link is
            // still listed; leaving it out would make a recursive delete fail.
            EXPECT_FALSE(record.m_IsDirectory);
        }
    }
    EXPECT_EQ((std::set<std::string>{"a", "a/file", "a/loop", "a/dangling"}), names);

    // The locked-file check walks the same tree and ends too.
    FileEntryData top = Entry(root);
    EXPECT_FALSE(m_Local.IsLocked(top));
}

TEST_F(LocalFileSystemTest, EnumerateLeavesOutNamesWhosePathsDoNotFit)
{
    std::string folder = m_Temp.Path();
    // Each round adds 201 characters, a slash and 200 letters, and stops while at least 20 remain
    // below the limit. From a 20-character temporary path, with a limit of 1039, the lengths run
    // 221, 422, 623, 824; one more round would give 1025, which is not below 1019.
    while (folder.size() + 201 < kMaxPathLength - 20)
    {
        folder += "/" + std::string(200, 'd');
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    }
    // What is left for a name after the slash: 1039 - 824 - 1 = 214 in that example. It stays at
    // 220 or less, so even with "longer" added the name is within the 255 bytes common file
    // systems allow.
    size_t room = kMaxPathLength - folder.size() - 1;
    // A name that fits exactly, and a longer one whose cut form is that name.
    std::string fits(room, 'n');
    ASSERT_TRUE(WriteTestFile(folder + "/" + fits, "fits"));
    // Cut at the limit, this path would equal the first one. An enumeration that truncated would
    // list that file twice, and a delete would act on the wrong name.
    ASSERT_TRUE(WriteTestFile(folder + "/" + fits + "longer", "too long"));

    LogCapture log;
    FileEntryData entry = Entry(folder);
    FileSystemEntryList list;
    EXPECT_FALSE(m_Local.Enumerate(entry, list, false, nullptr, 0));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(folder + "/" + fits, list[0].m_Path);
    EXPECT_EQ(1u, log.Count());

    // A recursive delete removes what it can name and reports the rest.
    EXPECT_FALSE(m_Local.Delete(entry, true));
    EXPECT_FALSE(TestPathExists(folder + "/" + fits));
    // The file that was left out keeps the directory from being empty, so the directory cannot go
    // either and Delete has to answer false, although it did remove the other file.
    EXPECT_TRUE(TestPathExists(folder + "/" + fits + "longer"));
}

// A flock lock belongs to the open file, not to the process. Two entries that each open the path
// therefore compete within this one process, and no second process is needed.
TEST_F(LocalFileSystemTest, LocksAreAdvisoryAndSeenByIsLocked)
{
    std::string path = m_Temp / "lockme";
    ASSERT_TRUE(WriteTestFile(path, "x"));
    FileEntryData holder = Entry(path);
    FileEntryData other = Entry(path);

    EXPECT_FALSE(m_Local.IsLocked(other));
    ASSERT_TRUE(m_Local.Lock(holder, kFileLockExclusive));
    // The stream has to stay open for as long as the lock is wanted: closing it releases the lock.
    EXPECT_NE(nullptr, holder.m_Handle);
    EXPECT_TRUE(m_Local.IsLocked(other));
    EXPECT_FALSE(m_Local.Lock(other, kFileLockShared));
    // The refused lock had opened a stream of its own; it must be closed again, or the entry would
    // keep a descriptor without holding a lock.
    EXPECT_EQ(nullptr, other.m_Handle);
    // A directory is locked when a file in it is.
    FileEntryData folder = Entry(m_Temp.Path());
    EXPECT_TRUE(m_Local.IsLocked(folder));
    ASSERT_TRUE(m_Local.Lock(holder, kFileLockUnlock));
    EXPECT_EQ(nullptr, holder.m_Handle);
    EXPECT_FALSE(m_Local.IsLocked(other));
    EXPECT_FALSE(m_Local.IsLocked(folder));
    // The first unlock closed the stream, so there is nothing left to unlock and the second one
    // fails.
    EXPECT_FALSE(m_Local.Lock(holder, kFileLockUnlock));

    // Shared locks share.
    ASSERT_TRUE(m_Local.Lock(holder, kFileLockShared));
    ASSERT_TRUE(m_Local.Lock(other, kFileLockShared));
    EXPECT_TRUE(m_Local.Lock(holder, kFileLockUnlock));
    EXPECT_TRUE(m_Local.Lock(other, kFileLockUnlock));

    // Locking a missing file creates it; a missing path is not locked.
    FileEntryData fresh = Entry(m_Temp / "fresh");
    EXPECT_TRUE(m_Local.Lock(fresh, kFileLockExclusive));
    EXPECT_TRUE(TestPathExists(m_Temp / "fresh"));
    EXPECT_TRUE(m_Local.Lock(fresh, kFileLockUnlock));
    FileEntryData missing = Entry(m_Temp / "missing");
    // A file that cannot be opened counts as locked, but one that does not exist is the exception.
    EXPECT_FALSE(m_Local.IsLocked(missing));
    EXPECT_FALSE(m_Local.Lock(holder, static_cast<FileLockMode>(5)));
    // An unknown mode is refused without leaving a stream open on the entry.
    EXPECT_EQ(nullptr, holder.m_Handle);
}

TEST_F(LocalFileSystemTest, IsLockedResolvesRelativePathsAgainstTheCurrentDirectory)
{
    // The process works elsewhere; the engine's current directory holds the
    // locked file.
    char workingDirectory[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(workingDirectory, sizeof(workingDirectory)));
    // If both directories were the same, resolving against the wrong one would find the file too
    // and the test would prove nothing.
    ASSERT_NE(m_Temp.Path(), workingDirectory);
    std::string path = m_Temp / "relative-lock";
    ASSERT_TRUE(WriteTestFile(path, "x"));
    // The lock is taken with plain system calls, outside the handler. flock does not need write
    // access, so a read-only descriptor can hold an exclusive lock.
    int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(0, flock(descriptor, LOCK_EX));

    ScopedCurrentDirectory current(m_Temp.Path());
    EXPECT_TRUE(IsFileLocked("relative-lock"));
    EXPECT_FALSE(IsFileLocked("relative-missing"));
    // No other descriptor refers to this open file, so closing it drops the lock; the same
    // relative name must then be reported as free.
    close(descriptor);
    EXPECT_FALSE(IsFileLocked("relative-lock"));
}

TEST_F(LocalFileSystemTest, CopyFile)
{
    std::string source = m_Temp / "source";
    std::string contents(200000, '\0');
    // The fixed seed makes every run copy the same bytes. They cover all byte values, zeros
    // included, so a copy that treated data as text would show up.
    std::mt19937 random(7);
    for (char& c : contents)
        c = static_cast<char>(random());
    ASSERT_TRUE(WriteTestFile(source, contents));

    FileEntryData from = Entry(source);
    FileEntryData to = Entry(m_Temp / "copy");
    EXPECT_TRUE(m_Local.CopyFile(from, to));
    EXPECT_EQ(contents, ReadTestFile(m_Temp / "copy"));

    // For an empty file the first read already meets the end. That must not count as an error, and
    // the target must be created although nothing is written to it.
    ASSERT_TRUE(WriteTestFile(m_Temp / "empty", ""));
    FileEntryData empty = Entry(m_Temp / "empty");
    FileEntryData emptyCopy = Entry(m_Temp / "empty-copy");
    EXPECT_TRUE(m_Local.CopyFile(empty, emptyCopy));
    EXPECT_TRUE(TestPathExists(m_Temp / "empty-copy"));
    EXPECT_EQ("", ReadTestFile(m_Temp / "empty-copy"));

    FileEntryData missing = Entry(m_Temp / "missing");
    EXPECT_FALSE(m_Local.CopyFile(missing, to));
    // A failed copy leaves its reason on the source entry, so a caller has to look there.
    EXPECT_EQ(kFileSystemErrorNotFound, missing.m_ErrorCode);
    FileEntryData nowhere = Entry(m_Temp / "no/dir/copy");
    EXPECT_FALSE(m_Local.CopyFile(from, nowhere));
}

// Opening the target for writing empties it, so a copy onto itself would lose the data before the
// first read. The three targets are the same path, a hard link and another spelling; comparing
// texts would catch only the first, comparing device and inode catches them all.
TEST_F(LocalFileSystemTest, CopyFileOntoItselfKeepsTheData)
{
    std::string path = m_Temp / "self";
    ASSERT_TRUE(WriteTestFile(path, "precious"));
    std::string hardLink = m_Temp / "hard";
    ASSERT_EQ(0, link(path.c_str(), hardLink.c_str()));
    const std::string targets[] = {path, hardLink, m_Temp / "./self"};
    LogCapture log;
    for (const std::string& target : targets)
    {
        // New entries in each round, so that the error code checked below cannot come from the
        // round before.
        FileEntryData from = Entry(path);
        FileEntryData to = Entry(target);
        EXPECT_FALSE(m_Local.CopyFile(from, to)) << target;
        EXPECT_EQ(kFileSystemErrorFailure, from.m_ErrorCode);
        EXPECT_EQ("precious", ReadTestFile(path)) << target;
    }
    EXPECT_EQ(3u, log.Count());
}

// A rename cannot cross file systems. The second half needs two of them and is skipped when
// /dev/shm does not exist or shares its device with the temporary directory; the checks above it
// have run by then.
TEST_F(LocalFileSystemTest, MoveRenamesAndReportsOtherFileSystems)
{
    ASSERT_TRUE(WriteTestFile(m_Temp / "before", "moved"));
    FileEntryData from = Entry(m_Temp / "before");
    FileEntryData to = Entry(m_Temp / "after");
    EXPECT_TRUE(m_Local.Move(from, to));
    EXPECT_EQ(kFileSystemErrorNone, from.m_ErrorCode);
    EXPECT_EQ("moved", ReadTestFile(m_Temp / "after"));
    EXPECT_FALSE(TestPathExists(m_Temp / "before"));

    FileEntryData missing = Entry(m_Temp / "missing");
    EXPECT_FALSE(m_Local.Move(missing, to));
    EXPECT_EQ(kFileSystemErrorNotFound, missing.m_ErrorCode);

    struct stat shm;
    struct stat work;
    if (stat("/dev/shm", &shm) != 0 || stat(m_Temp.Path().c_str(), &work) != 0 || shm.st_dev == work.st_dev)
        GTEST_SKIP() << "/dev/shm is not a file system of its own here";
    TemporaryDirectory memory("/dev/shm");
    FileEntryData across = Entry(memory / "across");
    FileEntryData after = Entry(m_Temp / "after");
    EXPECT_FALSE(m_Local.Move(after, across));
    EXPECT_EQ(kFileSystemErrorDifferentFileSystems, after.m_ErrorCode);
    // The refused move must change neither side: the source keeps its bytes and no target appears.
    EXPECT_EQ("moved", ReadTestFile(m_Temp / "after"));
    EXPECT_FALSE(TestPathExists(memory / "across"));
    // Copying is how data crosses.
    EXPECT_TRUE(m_Local.CopyFile(after, across));
    EXPECT_EQ("moved", ReadTestFile(memory / "across"));
}

// Root passes permission checks regardless of the mode bits, so the checks run in a child process
// without privileges. The files are prepared here first, while the test still has the right to do
// so.
TEST_F(LocalFileSystemTest, AccessRefusedToAnUnprivilegedUser)
{
    std::string secret = m_Temp / "secret";
    std::string sealed = m_Temp / "sealed";
    ASSERT_TRUE(WriteTestFile(secret, "x"));
    ASSERT_EQ(0, chmod(secret.c_str(), 0));
    ASSERT_EQ(0, mkdir(sealed.c_str(), 0555));

    // Each failed check sets one bit of the exit status.
    int status = RunInUnprivilegedChild([&] {
        // An expectation that fails in a child process would not reach the parent's result, so
        // each check adds its own bit instead: a status of 6, for example, means that the second
        // and third checks failed.
        int failures = 0;
        LocalFileSystemPosix local;
        FileEntryData entry;
        entry.SetPath(secret.c_str());
        local.Bind(entry);
        if (local.Open(entry, kFilePermissionRead, 0) || entry.m_ErrorCode != kFileSystemErrorAccessDenied)
            failures |= 1;
        // A file that cannot be opened counts as locked.
        if (!local.IsLocked(entry))
            failures |= 2;
        FileEntryData inside;
        inside.SetPath((sealed + "/new").c_str());
        local.Bind(inside);
        // Mode 0555 lets the directory be searched but not changed, so neither call may succeed;
        // if either one does, the same bit is set.
        if (local.CreateDirectory(inside) || local.CreateFile(inside))
            failures |= 4;
        if (local.Open(inside, kFilePermissionWrite, 0) || inside.m_ErrorCode != kFileSystemErrorAccessDenied)
            failures |= 8;
        return failures;
    });
    EXPECT_EQ(0, status);
}

TEST_F(LocalFileSystemTest, Folders)
{
    // The plain POSIX handler has no application path; its data folders are
    // relative names.
    EXPECT_EQ("", Std(m_Local.GetApplicationPath()));
    EXPECT_EQ("Data", Std(m_Local.GetDataPath()));
    EXPECT_EQ("Data/Managed", Std(m_Local.GetManagedPath()));
    EXPECT_EQ("", Std(m_Local.GetLastErrorText()));
    EXPECT_EQ(0, m_Local.Reserved53());

    // The user config folder lives under HOME and is created once.
    const char* oldHome = getenv("HOME");
    // Copied at once, because a later setenv may invalidate the text getenv returned; afterwards
    // the old pointer serves only to tell whether HOME was set.
    std::string savedHome = oldHome != nullptr ? oldHome : "";
    ASSERT_EQ(0, mkdir((m_Temp / ".config").c_str(), 0755));
    setenv("HOME", m_Temp.Path().c_str(), 1);
    {
        ConsoleCapture console;
        EXPECT_EQ(m_Temp / ".config/dorod3d", Std(m_Local.GetUserConfigFolder()));
        EXPECT_EQ("Creating user config folder: " + (m_Temp / ".config/dorod3d") + "\n", console.Text());
        // Without a data folder from a shell, the caches lie below the user config folder. The
        // console text was compared before this call, so it covers the creation of the config
        // folder alone.
        EXPECT_EQ(m_Temp / ".config/dorod3d/Caches", Std(m_Local.GetCachesPath()));
    }
    struct stat status;
    ASSERT_EQ(0, stat((m_Temp / ".config/dorod3d").c_str(), &status));
    EXPECT_EQ(0700u, status.st_mode & 0777);
    EXPECT_TRUE(TestPathExists(m_Temp / ".config/dorod3d/Caches"));
    unsetenv("HOME");
    // The config folder must follow HOME on each call, unlike the home directory, which is cached:
    // a moment ago it had a value, now it is empty.
    EXPECT_EQ("", Std(m_Local.GetUserConfigFolder()));
    if (oldHome != nullptr)
        setenv("HOME", savedHome.c_str(), 1);

    uint64_t bytes = 0;
    struct statvfs statistics;
    ASSERT_EQ(0, statvfs(m_Temp.Path().c_str(), &statistics));
    ASSERT_TRUE(m_Local.GetAvailableDiskSpace(m_Temp.Path().c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    ConsoleCapture console;
    EXPECT_FALSE(m_Local.GetAvailableDiskSpace((m_Temp / "missing").c_str(), bytes));
    // Error 2 is ENOENT. The whole text is compared, so the path, the number and the line break
    // belong to the contract.
    EXPECT_EQ("statvfs failed with errno=2; path was " + (m_Temp / "missing") + "\n", console.Text());
}

TEST(LocalFileSystemiPhone, FoldersComeFromTheShell)
{
    LocalFileSystemiPhone local;
    // Without the shell's services the bundle is the executable's folder.
    char executable[PATH_MAX] = {};
    // readlink does not add a terminating zero; the zeroed buffer and the byte held back supply
    // it.
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof(executable) - 1), 0);
    std::string folder(executable);
    // Cuts the text at its last slash, leaving the folder: "/opt/bin/tests" has it at index 8 and
    // becomes "/opt/bin".
    folder.resize(folder.rfind('/'));
    EXPECT_EQ(folder, Std(local.GetApplicationPath()));
    EXPECT_EQ(folder + "/Data", Std(local.GetDataPath()));
    EXPECT_EQ("", Std(local.GetCachesPath()));

    // The order of the three functions decides their meaning: bundle, user data folder, caches.
    // Data and managed paths are derived from the first, while the caches path is taken as given
    // and not joined from the second.
    SetLocalFileSystemiPhonePlatform({[] { return "/bundle.app"; }, [] { return "/sandbox/Library"; },
                                      [] { return "/sandbox/Library/Caches"; }});
    EXPECT_EQ("/bundle.app", Std(local.GetApplicationContentsPath()));
    EXPECT_EQ("/bundle.app/Data", Std(local.GetDataPath()));
    EXPECT_EQ("/bundle.app/Data/Managed", Std(local.GetManagedPath()));
    EXPECT_EQ("/sandbox/Library", Std(local.GetUserDataFolder()));
    EXPECT_EQ("/sandbox/Library/Caches", Std(local.GetCachesPath()));
    // The functions are set for the whole process, so they are taken out again before another test
    // can see them.
    SetLocalFileSystemiPhonePlatform({nullptr, nullptr, nullptr});

    // Without the shell's flag hook every change succeeds as nothing.
    FileEntryData entry("/any/path");
    EXPECT_TRUE(local.SetFileFlags(entry, 1 | 8, 1));
    EXPECT_TRUE(local.SetFileFlags(entry, 8, 0));
    EXPECT_TRUE(local.SetFileFlags(entry, 2, 2));
}

namespace
{
struct FlagsCall
{
    std::string path;
    uint32_t mask = 0;
    uint32_t values = 0;
    int calls = 0;
};
// The hook is a plain function without a context argument, so what it records and what it answers
// have to live in globals. The test resets the record before it installs the hook.
FlagsCall s_FlagsCall;
bool s_FlagsAnswer = true;

bool RecordFlagsCall(const char* path, uint32_t mask, uint32_t values)
{
    s_FlagsCall.path = path;
    s_FlagsCall.mask = mask;
    s_FlagsCall.values = values;
    ++s_FlagsCall.calls;
    return s_FlagsAnswer;
}
}

// The handler must pass path, mask and values on unchanged and return the hook's own answer, so a
// refusal by the shell reaches the caller as false.
TEST(LocalFileSystemiPhone, FileFlagsReachTheShellsHookWithItsAnswer)
{
    LocalFileSystemiPhone local;
    s_FlagsCall = FlagsCall();
    SetLocalFileFlagsHook(&RecordFlagsCall);
    FileEntryData entry("/sandbox/Documents/s");
    s_FlagsAnswer = true;
    EXPECT_TRUE(local.SetFileFlags(entry, 10, 10));
    EXPECT_EQ("/sandbox/Documents/s", s_FlagsCall.path);
    EXPECT_EQ(10u, s_FlagsCall.mask);
    EXPECT_EQ(10u, s_FlagsCall.values);
    s_FlagsAnswer = false;
    EXPECT_FALSE(local.SetFileFlags(entry, 8, 0));
    // The values cleared by the second call arrive as 0, so the record is of that call and not
    // left over from the 10 before.
    EXPECT_EQ(0u, s_FlagsCall.values);
    EXPECT_EQ(2, s_FlagsCall.calls);

    SetLocalFileFlagsHook(nullptr);
    EXPECT_TRUE(local.SetFileFlags(entry, 10, 10));
    // The count stays at 2: once the hook is removed, the true answer comes from the handler
    // alone.
    EXPECT_EQ(2, s_FlagsCall.calls);
}
