/*
 * Tests the "mem:/" file system in two ways. Step sequences run through RunStep once on a
 * temporary local folder and once on "mem:", and the two answer strings are compared, so the
 * sequences carry no expected values. The other tests fix their answers in code, calling the
 * memory handler directly or going through FileAccessor and the global file system. Each test
 * swaps the global file system for its own duration, so two of them must not run at once in one
 * process.
 */
#include "Runtime/Files/MemoryFileSystem.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A fresh global file system whose memory file system is plugged in through
// the handler factory and mounted; the plain one comes back afterwards.
class MemoryFileSystemTest : public testing::Test
{
protected:
    // The old file system is destroyed first and the factory is in place before the new one is
    // created, so the new one can get its memory handler from it.
    void SetUp() override
    {
        DestroyFileSystem();
        SetFileSystemHandlerFactory({&CreateMemoryFileSystemHandler, nullptr, nullptr});
        CreateFileSystem();
        // The downcast holds because the factory installed above makes this handler, and it makes
        // a MemoryFileSystem.
        m_Memory = static_cast<MemoryFileSystem*>(GetFileSystem()->AcquireMemoryFileSystem());
        ASSERT_NE(nullptr, m_Memory);
    }
    // Undoes SetUp in reverse: the acquired handler is given back while its file system still
    // exists, and the factory is cleared before the plain file system is created, so later tests
    // don't inherit it.
    void TearDown() override
    {
        GetFileSystem()->ReleaseMemoryFileSystem();
        DestroyFileSystem();
        SetFileSystemHandlerFactory({nullptr, nullptr, nullptr});
        CreateFileSystem();
    }

    // Borrowed from the global file system: usable from the acquire in SetUp to the release in
    // TearDown, and not deleted here.
    MemoryFileSystem* m_Memory = nullptr;
};

// Whole-file helpers over the chain, the same for every file system.
bool WriteFile(const std::string& path, const std::string& text, FilePermission permission = kFilePermissionWrite)
{
    // The entry is built from the full path, so the same helper reaches the local or the memory
    // file system depending on the path alone.
    FileEntryData entry(path.c_str());
    FileAccessor file;
    if (!file.Open(entry, permission))
        return false;
    uint64_t written = 0;
    // Empty text skips the write, and opening alone then creates or empties the file. A short
    // write counts as failure.
    const bool ok = text.empty() || (file.Write(text.size(), text.data(), written) && written == text.size());
    // Close stands first so that it runs even when the write failed; with the operands swapped, a
    // failed write would skip it.
    return file.Close() && ok;
}

// Failures come back as marker texts, not as "", so an unreadable file can't be mistaken for an
// empty one.
std::string ReadFile(const std::string& path)
{
    FileEntryData entry(path.c_str());
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return "<unreadable>";
    std::string text(file.Size(), '\0');
    uint64_t read = 0;
    if (!text.empty() && !file.ReadAt(0, text.size(), text.data(), read))
        return "<read failed>";
    // Cuts the text to the bytes really read, so a short read shows up as a shorter string and not
    // as trailing zeros.
    text.resize(read);
    return text;
}

// The handler that answers for the entry's path. It must already be set on the entry, since the
// pointer is dereferenced unchecked.
FileSystemHandler& Owner(FileEntryData& entry)
{
    return *entry.m_OwningHandler;
}

// One step of a sequence, run on a root (a temporary folder or "mem:"): the
// answers of every step must be the same on both.
struct Step
{
    enum Kind
    {
        kMakeDirectory,
        kWrite,
        kAppend,
        kWriteAt,
        kRead,
        kSeekRead,
        kTruncate,
        kRename,
        kDelete,
        kDeleteRecursive,
        kExists,
        kIsDirectory,
        kSize,
        kList,
        kListRecursive
    };
    // Decides how the other fields are read: text is the content for the writes and the new path
    // below the root for kRename; number is an offset for kWriteAt and kSeekRead and a length for
    // kTruncate.
    Kind kind;
    const char* path;
    const char* text = "";
    int64_t number = 0;
};

// Performs one step and turns its outcome into text, so results of different types compare the
// same way. The answer must not contain the root, or the two file systems would differ on every
// listing; kList strips it for that reason.
std::string RunStep(const std::string& root, const Step& step)
{
    const std::string path = root + "/" + step.path;
    FileEntryData entry(path.c_str());
    switch (step.kind)
    {
        case Step::kMakeDirectory:
            return Owner(entry).CreateDirectory(entry) ? "ok" : "failed";
        case Step::kWrite:
            return WriteFile(path, step.text) ? "ok" : "failed";
        case Step::kAppend:
            return WriteFile(path, step.text, kFilePermissionAppend) ? "ok" : "failed";
        case Step::kWriteAt:
        {
            FileAccessor file;
            // Read-write keeps the existing bytes, where plain write would empty the file, and it
            // still creates a missing one, as the "fresh" step needs.
            if (!file.Open(entry, kFilePermissionReadWrite))
                return "failed";
            uint64_t written = 0;
            // With "onetwo" in the file, "XY" at offset 1 leaves "oXYtwo" and the answer is "2",
            // the count of bytes written.
            const bool ok = file.WriteAt(step.number, strlen(step.text), step.text, written);
            file.Close();
            return ok ? std::to_string(written) : "failed";
        }
        case Step::kRead:
            return ReadFile(path);
        case Step::kSeekRead:
        {
            FileAccessor file;
            if (!file.Open(entry, kFilePermissionRead))
                return "failed";
            char buffer[64] = {};
            uint64_t read = 0;
            // Two hops: from the start, then back from the current position.
            const bool seeked = file.Seek(step.number + 2, kFileOriginBegin) && file.Seek(-2, kFileOriginCurrent);
            const bool ok = seeked && file.Read(sizeof(buffer), buffer, read);
            // The position is part of the answer, so the cursor is compared as well as the bytes.
            // For "0123456789" and number 4 the hops go to 6 and back to 4, and a successful read
            // gives "456789@10".
            return ok ? std::string(buffer, read) + "@" + std::to_string(file.Position()) : "failed";
        }
        case Step::kTruncate:
        {
            FileAccessor file;
            // Opened read-write because plain write would empty the file before Truncate could cut
            // it.
            if (!file.Open(entry, kFilePermissionReadWrite))
                return "failed";
            const bool ok = file.Truncate(step.number);
            file.Close();
            return ok ? "ok" : "failed";
        }
        case Step::kRename:
        {
            const std::string to = root + "/" + step.text;
            FileEntryData target(to.c_str());
            // Source and target share one root, so the handler that owns the source also covers
            // the target.
            return Owner(entry).Move(entry, target) ? "ok" : "failed";
        }
        case Step::kDelete:
        case Step::kDeleteRecursive:
            // Goes through the global file system by path, unlike the steps that ask the owning
            // handler, so its routing is covered too.
            return GetFileSystem()->Delete(path.c_str(), step.kind == Step::kDeleteRecursive) ? "ok" : "failed";
        case Step::kExists:
            return Owner(entry).Exists(entry) ? "yes" : "no";
        case Step::kIsDirectory:
            return Owner(entry).IsDirectory(entry) ? "yes" : "no";
        case Step::kSize:
            return std::to_string(Owner(entry).Size(entry));
        case Step::kList:
        case Step::kListRecursive:
        {
            FileSystemEntryList list(kMemDynamicArray);
            if (!GetFileSystem()->Enumerate(path.c_str(), list, step.kind == Step::kListRecursive, 0))
                return "failed";
            std::vector<std::string> names;
            for (const FileSystemEntry& record : list)
            {
                std::string name(record.m_Path);
                // An EXPECT, since gtest's ASSERT macros need a function that returns void;
                // execution goes on after a mismatch.
                EXPECT_EQ(0u, name.find(root)) << name;
                // Drops the root and marks directories with a slash: "mem:/m/n" becomes "/m/n/".
                // The min keeps substr from throwing when a path is shorter than the root.
                names.push_back(name.substr(std::min(name.size(), root.size())) + (record.m_IsDirectory ? "/" : ""));
            }
            // The two file systems may list in different orders, so only the set of names is
            // compared.
            std::sort(names.begin(), names.end());
            std::string joined;
            for (const std::string& name : names)
                joined += name + " ";
            return joined;
        }
    }
    return "?";
}

// Steps of one sequence run in order on the same files, so each depends on those before it. The
// name becomes part of the test's name and so must be unique and made of letters, digits or
// underscores.
struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};

// Siblings such as "a.txt" beside "a", or "m.txt" and "m-z" beside "m", are deliberate: they begin
// with the directory's name without lying below it. Both '-' and '.' also sort before '/', so in
// byte order they fall between "m" and "m/n", where a scan by bare prefix or one that stops too
// early would go wrong.
const Sequence kSequences[] = {
    {"CreateWriteRead",
     {{Step::kWrite, "a.txt", "hello"},
      {Step::kRead, "a.txt"},
      {Step::kSize, "a.txt"},
      {Step::kExists, "a.txt"},
      {Step::kIsDirectory, "a.txt"},
      {Step::kExists, "missing"},
      {Step::kRead, "missing"},
      {Step::kSize, "missing"},
      {Step::kWrite, "a.txt", "bye"},
      {Step::kRead, "a.txt"}}},
    {"AppendAndWriteAt",
     {{Step::kWrite, "log", "one"},
      {Step::kAppend, "log", "two"},
      {Step::kRead, "log"},
      {Step::kWriteAt, "log", "XY", 1},
      {Step::kRead, "log"},
      {Step::kWriteAt, "fresh", "abc", 0},
      {Step::kRead, "fresh"}}},
    {"SeekAndRead",
     {{Step::kWrite, "s", "0123456789"},
      {Step::kSeekRead, "s", "", 4},
      {Step::kSeekRead, "s", "", 0},
      {Step::kSeekRead, "s", "", 8}}},
    {"Truncate",
     {{Step::kWrite, "t", "0123456789"},
      {Step::kTruncate, "t", "", 4},
      {Step::kRead, "t"},
      {Step::kSize, "t"},
      {Step::kTruncate, "t", "", 0},
      {Step::kRead, "t"}}},
    {"RenameFilesAndDirectories",
     {{Step::kMakeDirectory, "d"},
      {Step::kWrite, "d/x", "x"},
      {Step::kMakeDirectory, "d/sub"},
      {Step::kWrite, "d/sub/y", "y"},
      {Step::kRename, "d", "e"},
      {Step::kExists, "d"},
      {Step::kExists, "d/x"},
      {Step::kRead, "e/x"},
      {Step::kRead, "e/sub/y"},
      {Step::kListRecursive, "e"},
      {Step::kWrite, "f1", "first"},
      {Step::kWrite, "f2", "second"},
      {Step::kRename, "f1", "f2"},
      {Step::kRead, "f2"},
      {Step::kExists, "f1"},
      {Step::kRename, "nothing", "f3"}}},
    {"DeleteFilesAndDirectories",
     {{Step::kMakeDirectory, "a"},
      {Step::kWrite, "a.txt", "sibling"},
      {Step::kDelete, "a"},
      {Step::kExists, "a"},
      {Step::kRead, "a.txt"},
      {Step::kMakeDirectory, "a"},
      {Step::kWrite, "a/b", "b"},
      {Step::kDelete, "a"},
      {Step::kExists, "a/b"},
      {Step::kDeleteRecursive, "a"},
      {Step::kExists, "a"},
      {Step::kExists, "a/b"},
      {Step::kDelete, "a.txt"},
      {Step::kDelete, "a.txt"}}},
    {"Enumerate",
     {{Step::kMakeDirectory, "m"},
      {Step::kMakeDirectory, "m/n"},
      {Step::kWrite, "m/n/deep", "d"},
      {Step::kWrite, "m/top", "t"},
      {Step::kWrite, "m.txt", "beside"},
      {Step::kMakeDirectory, "m-z"},
      {Step::kList, "m"},
      {Step::kListRecursive, "m"},
      {Step::kList, "m/n"},
      {Step::kList, "absent"}}},
};

// Adds a Sequence parameter to the fixture, so each sequence gets a fresh memory file system and
// leaves nothing behind for the next.
class MemoryFileSystemSideBySide : public MemoryFileSystemTest, public testing::WithParamInterface<Sequence>
{
};
}

// The local file system over a temporary folder is the oracle: the memory
// file system must give the same answer at every step.
TEST_P(MemoryFileSystemSideBySide, AnswersLikeTheLocalFileSystem)
{
    TemporaryDirectory local;
    for (const Step& step : GetParam().steps)
    {
        // Names the path and the kind's number in a failure: "log step 3" is kWriteAt, counting
        // from kMakeDirectory at 0. After one mismatch the remaining steps still run, so the first
        // failure reported is the one to look at.
        SCOPED_TRACE(std::string(step.path) + " step " + std::to_string(step.kind));
        EXPECT_EQ(RunStep(local.Path(), step), RunStep("mem:", step));
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MemoryFileSystemSideBySide, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST_F(MemoryFileSystemTest, ClaimsOnlyPathsThatBeginWithItsPrefix)
{
    EXPECT_TRUE(m_Memory->CanHandle("mem:/a"));
    // The bare prefix counts as well, since the handler stores "mem:/" without its trailing slash.
    EXPECT_TRUE(m_Memory->CanHandle("mem:"));
    // Here the prefix occurs inside the path, which must not be enough for a claim.
    EXPECT_FALSE(m_Memory->CanHandle("/tmp/mem:/a"));
    EXPECT_FALSE(m_Memory->CanHandle("data/mem:/a"));
    EXPECT_FALSE(m_Memory->CanHandle(""));
    EXPECT_EQ(static_cast<FileSystemHandler*>(GetFileSystem()->GetLocalFileSystem()), GetFileSystem()->FindHandler("/tmp/mem:/a"));
    EXPECT_EQ(m_Memory, GetFileSystem()->FindHandler("mem:/a"));
    EXPECT_TRUE(m_Memory->IsAbsolute("mem:/a"));
    EXPECT_FALSE(m_Memory->IsAbsolute("a/mem:/b"));
    EXPECT_EQ("mem:/a/b", std::string(m_Memory->ToAbsolute("a/b").c_str()));
    EXPECT_STREQ("Memory", m_Memory->GetName());
}

TEST_F(MemoryFileSystemTest, PathsMatchWithoutLetterCaseAndListInTheirOwnCase)
{
    ASSERT_TRUE(WriteFile("mem:/Dir/File.txt", "cased"));
    EXPECT_EQ("cased", ReadFile("mem:/dir/file.TXT"));
    // Both slashes after the prefix and the one at the end are dropped and the letters lowered,
    // giving "dir/file.txt", the same key as the path written above.
    EXPECT_EQ("cased", ReadFile("mem://DIR/FILE.txt/"));

    // A directory that was never created cannot be listed, even with files
    // below its path.
    FileSystemEntryList list(kMemDynamicArray);
    EXPECT_FALSE(GetFileSystem()->Enumerate("mem:/dir", list, false, 0));

    FileEntryData directory("mem:/Dir");
    ASSERT_TRUE(m_Memory->CreateDirectory(directory));
    ASSERT_TRUE(GetFileSystem()->Enumerate("mem:/dir", list, false, 0));
    ASSERT_EQ(1u, list.size());
    // The request said "mem:/dir", yet the listing shows the case in which the file was created.
    EXPECT_STREQ("mem:/Dir/File.txt", list[0].m_Path);
    EXPECT_FALSE(list[0].m_IsDirectory);

    // A relative request lists relative paths; the filter judges names.
    FileEntryData relative("dir");
    list.clear();
    // Called on the handler itself, because "dir" lacks the prefix and the memory file system
    // would not claim it in the chain.
    ASSERT_TRUE(m_Memory->Enumerate(relative, list, true, nullptr, 0));
    ASSERT_EQ(1u, list.size());
    EXPECT_STREQ("Dir/File.txt", list[0].m_Path);
    list.clear();
    ASSERT_TRUE(m_Memory->Enumerate(relative, list, true, nullptr, kFilterSkipVisibleFiles));
    EXPECT_TRUE(list.empty());
}

TEST_F(MemoryFileSystemTest, WriterExcludesOtherOpens)
{
    ASSERT_TRUE(WriteFile("mem:/w", "old"));
    FileEntryData entry("mem:/w");
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(entry, kFilePermissionReadWrite));
    EXPECT_TRUE(m_Memory->IsLocked(entry));

    FileAccessor second;
    EXPECT_FALSE(second.Open(entry, kFilePermissionWrite));
    EXPECT_FALSE(second.Open(entry, kFilePermissionRead));
    // Being refused because of a writer leaves the error code at 0, unlike opening a directory for
    // reading.
    EXPECT_EQ(0u, second.GetEntry().m_ErrorCode);

    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(m_Memory->IsLocked(entry));
    // The content also shows that the refused write open above did not empty the file.
    EXPECT_EQ("old", ReadFile("mem:/w"));

    // Two readers together are fine, and a writer may follow them.
    FileAccessor readerA, readerB;
    ASSERT_TRUE(readerA.Open(entry, kFilePermissionRead));
    ASSERT_TRUE(readerB.Open(entry, kFilePermissionRead));
    readerA.Close();
    readerB.Close();
    EXPECT_TRUE(WriteFile("mem:/w", "new"));
}

TEST_F(MemoryFileSystemTest, DirectoryOpenedForReadingIsNotAFile)
{
    FileEntryData directory("mem:/folder");
    ASSERT_TRUE(m_Memory->CreateDirectory(directory));
    EXPECT_FALSE(m_Memory->CreateDirectory(directory));
    FileAccessor file;
    EXPECT_FALSE(file.Open(directory, kFilePermissionRead));
    // A directory opened for reading is the one failure that sets an error code.
    EXPECT_EQ(uint32_t(kFileSystemErrorFailure), file.GetEntry().m_ErrorCode);
    EXPECT_FALSE(file.Open(directory, kFilePermissionWrite));
    EXPECT_TRUE(m_Memory->IsDirectory(directory));
}

// Writes to the destination first and then, with a second copy, to the source, since either side
// must get its own bytes before it is changed. Opening for writing empties the file, so without
// that step the other path would lose its content too.
TEST_F(MemoryFileSystemTest, CopiesShareBytesUntilEitherIsWritten)
{
    ASSERT_TRUE(WriteFile("mem:/x", "original"));
    FileEntryData x("mem:/x"), y("mem:/y"), z("mem:/z");
    ASSERT_TRUE(m_Memory->CopyFile(x, y));
    ASSERT_TRUE(WriteFile("mem:/y", "changed y"));
    EXPECT_EQ("original", ReadFile("mem:/x"));
    ASSERT_TRUE(m_Memory->CopyFile(x, z));
    ASSERT_TRUE(WriteFile("mem:/x", "changed x"));
    EXPECT_EQ("original", ReadFile("mem:/z"));
    EXPECT_EQ("changed y", ReadFile("mem:/y"));

    // A copy onto itself keeps the bytes.
    ASSERT_TRUE(m_Memory->CopyFile(x, x));
    EXPECT_EQ("changed x", ReadFile("mem:/x"));

    // Nothing to copy from a directory or a missing path, or from a file
    // that is being written.
    FileEntryData directory("mem:/d"), missing("mem:/missing");
    ASSERT_TRUE(m_Memory->CreateDirectory(directory));
    EXPECT_FALSE(m_Memory->CopyFile(directory, y));
    EXPECT_FALSE(m_Memory->CopyFile(missing, y));
    FileAccessor writer;
    // Append marks x as opened for writing without emptying it, so both refusals below come from
    // that state.
    ASSERT_TRUE(writer.Open(x, kFilePermissionAppend));
    EXPECT_FALSE(m_Memory->CopyFile(x, y));
    // Nor onto one: the writer's bytes would be lost and the file stay locked.
    EXPECT_FALSE(m_Memory->CopyFile(z, x));
    writer.Close();
    // The refused copies left the writer's entry alone, so closing it still turns x idle.
    EXPECT_FALSE(m_Memory->IsLocked(x));
}

TEST_F(MemoryFileSystemTest, CopyOntoADirectoryIsRefused)
{
    ASSERT_TRUE(WriteFile("mem:/file", "f"));
    FileEntryData file("mem:/file"), directory("mem:/dir"), root("mem:/");
    ASSERT_TRUE(m_Memory->CreateDirectory(directory));
    ASSERT_TRUE(WriteFile("mem:/dir/inner", "i"));
    EXPECT_FALSE(m_Memory->CopyFile(file, directory));
    EXPECT_FALSE(m_Memory->CopyFile(file, root));
    EXPECT_TRUE(m_Memory->IsDirectory(directory));
    // A refused copy must leave the directory entry in place, and the file below it readable.
    EXPECT_EQ("i", ReadFile("mem:/dir/inner"));
}

TEST_F(MemoryFileSystemTest, MoveRefusals)
{
    FileEntryData a("mem:/a"), ab("mem:/a/b"), c("mem:/c"), cb("mem:/c/b"), inner("mem:/a/b/c");
    ASSERT_TRUE(m_Memory->CreateDirectory(a));
    ASSERT_TRUE(m_Memory->CreateDirectory(ab));
    ASSERT_TRUE(WriteFile("mem:/a/b/file", "kept"));
    ASSERT_TRUE(m_Memory->CreateDirectory(c));

    EXPECT_FALSE(m_Memory->Move(a, c));        // onto an existing directory
    EXPECT_FALSE(m_Memory->Move(a, a));        // onto itself
    EXPECT_FALSE(m_Memory->Move(a, inner));    // into its own subtree
    FileEntryData root("mem:/");
    EXPECT_FALSE(m_Memory->Move(root, cb));    // the root stays
    EXPECT_FALSE(m_Memory->Delete(root, true));
    // After all the refusals the tree is still whole, so a refused move must not have shifted part
    // of it.
    EXPECT_EQ("kept", ReadFile("mem:/a/b/file"));

    // A file being written holds its directory in place.
    FileEntryData written("mem:/a/b/file"), d("mem:/d");
    FileAccessor writer;
    // The writer sits two levels below a, so the move has to check everything in the subtree and
    // not just the directory named.
    ASSERT_TRUE(writer.Open(written, kFilePermissionAppend));
    EXPECT_FALSE(m_Memory->Move(a, d));
    writer.Close();
    EXPECT_TRUE(m_Memory->Move(a, d));
    // Only the leading part of each key changes: "a/b/file" becomes "d/b/file", and the old keys
    // are gone.
    EXPECT_EQ("kept", ReadFile("mem:/d/b/file"));
    EXPECT_FALSE(m_Memory->Exists(a));
    EXPECT_FALSE(m_Memory->Exists(ab));
}

TEST_F(MemoryFileSystemTest, QueriesOnEntries)
{
    ASSERT_TRUE(WriteFile("mem:/dir/Name.bin", "12345"));
    FileEntryData file("mem:/dir/Name.bin"), missing("mem:/none");
    EXPECT_STREQ("Name.bin", m_Memory->GetFileName(file));
    core::string parent;
    // The parent path is filled in even when the answer is false; the result tells whether that
    // directory has an entry. Writing the file did not create one for "mem:/dir".
    EXPECT_FALSE(m_Memory->GetParentDirectory(file, parent));
    EXPECT_EQ("mem:/dir", std::string(parent.c_str()));
    FileEntryData directory("mem:/dir");
    ASSERT_TRUE(m_Memory->CreateDirectory(directory));
    EXPECT_TRUE(m_Memory->GetParentDirectory(file, parent));

    EXPECT_FALSE(m_Memory->HasFlag4(file));
    EXPECT_TRUE(m_Memory->SetFileFlags(file, kFileFlag4 | kFileFlagTemporary, kFileFlag4));
    EXPECT_TRUE(m_Memory->HasFlag4(file));
    EXPECT_FALSE(m_Memory->SetFileFlags(missing, kFileFlag4, kFileFlag4));
    EXPECT_EQ(0, m_Memory->LastModified(file));

    EXPECT_FALSE(m_Memory->CreateFile(file));
    FileEntryData created("mem:/created");
    EXPECT_TRUE(m_Memory->CreateFile(created));
    EXPECT_EQ(0u, m_Memory->Size(created));
    // An empty string here means the file opened and held nothing, as a failed open would give
    // "<unreadable>".
    EXPECT_EQ("", ReadFile("mem:/created"));
    // Still the 5 bytes of "12345": the refused CreateFile above did not replace the file.
    EXPECT_EQ(5u, m_Memory->Size(file));

    // Locking and touching are refused even for a file that exists; no modification time is kept,
    // which is also why LastModified gives 0.
    EXPECT_FALSE(m_Memory->Lock(file, kFileLockExclusive));
    EXPECT_FALSE(m_Memory->Touch(file));
    EXPECT_FALSE(m_Memory->IsSymLink(file));
    EXPECT_TRUE(m_Memory->Reserved37(file).IsZero());
}

// Deleting removes the path's entry at once, while the open file keeps the bytes alive until it is
// closed. Close must therefore also succeed when the path no longer has an entry.
TEST_F(MemoryFileSystemTest, OpenFileOutlivesItsDeletedEntry)
{
    ASSERT_TRUE(WriteFile("mem:/gone", "still here"));
    FileEntryData entry("mem:/gone");
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(entry, kFilePermissionRead));
    ASSERT_TRUE(GetFileSystem()->Delete("mem:/gone", false));
    EXPECT_FALSE(m_Memory->Exists(entry));
    // Exactly the length of "still here", with no room for a terminator, so the string below is
    // built from the count read.
    char buffer[10];
    uint64_t read = 0;
    ASSERT_TRUE(reader.Read(sizeof(buffer), buffer, read));
    EXPECT_EQ("still here", std::string(buffer, read));
    EXPECT_TRUE(reader.Close());
}
