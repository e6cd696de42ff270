/*
 * Exercises ArchiveFileSystem first on its own over fixture archives, then as one handler in the
 * process-wide chain beside loose files on disk. Helpers bind a path to one file system and return
 * a whole file or listing as a value, so a single comparison checks content, length and failure
 * together. Readers enter in two ways: MountArchive makes one that the file system owns, while
 * AddArchive borrows one from a FixtureReader, which must stay alive while nodes opened from it
 * are in use. The chain tests swap the global file system before each test and rebuild it
 * afterwards.
 */
#include "Runtime/Files/ArchiveFileSystem.h"

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileCopyMove.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <set>
#include <string>
#include <vector>

// The fixtures come from Tools/make_archive_fixtures.py. fs-lz4 holds the
// nodes CAB-1/a (0, 1000), CAB-1/b.resS (1000, 3000) and CAB-1/c (4000, 800)
// over 400 lines "line %06d\n"; fs-lz4-v2 the same nodes over the numbers
// modulo 7; fs-tree the directories a and a/y, the files a/x (0, 20), a/y/z
// (20, 20), ab (40, 20) and globalgamemanagers (60, 40) over 10 lines.
namespace
{
using filestesting::FixturePath;
using filestesting::StreamText;

// Nodes are also reachable below the folder that holds their archive, so this must be the folder
// FixturePath points into. With mount name "bundle/", node CAB-1/a is then found at this folder
// plus "/bundle/CAB-1/a".
const std::string kArchiveFsTestData(DOROD_FILES_TESTDATA);

// The whole file at path opened through fs, or "<not opened>".
std::string ReadThrough(FileSystemHandler& fs, const std::string& path)
{
    // Bind ties the entry to fs, so the read tests that file system whichever handler the global
    // chain would pick for the path.
    FileEntryData entry(path.c_str());
    fs.Bind(entry);
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return "<not opened>";
    // Asks for 16 bytes more than the reported size. A node that ran on into its neighbour's bytes
    // would come back too long and fail the comparison, instead of being cut off at the expected
    // length.
    std::string out(file.Size() + 16, '\0');
    uint64_t got = 0;
    if (!file.Read(out.size(), out.data(), got))
        return "<read failed>";
    // Cuts the buffer to what was really read, so a short read shows up as a shorter string and
    // not as trailing zero bytes.
    out.resize(got);
    return out;
}

bool ExistsThrough(FileSystemHandler& fs, const std::string& path)
{
    FileEntryData entry(path.c_str());
    fs.Bind(entry);
    return fs.Exists(entry);
}

// Lists path through fs as "d path" for directories and "f path" for files. The set makes the
// order of the listing irrelevant and folds duplicates, so a size check counts distinct entries.
// Pass result to tell an empty listing that succeeded from a refused one.
std::set<std::string> EnumerateThrough(FileSystemHandler& fs, const std::string& path, bool recursive,
                                       uint32_t filter = 0, bool* result = nullptr)
{
    FileEntryData entry(path.c_str());
    fs.Bind(entry);
    FileSystemEntryList list(kMemDynamicArray);
    bool listed = fs.Enumerate(entry, list, recursive, nullptr, filter);
    if (result != nullptr)
        *result = listed;
    std::set<std::string> out;
    for (const FileSystemEntry& record : list)
        out.insert(std::string(record.m_IsDirectory ? "d " : "f ") + record.m_Path);
    return out;
}

// A reader over a fixture, initialised with its file given back, as the
// bundle loader hands it over.
struct FixtureReader
{
    // Hands back the archive file only after a successful Initialize, which returns 0. The mount
    // name has to be set before AddArchive, because the nodes are mounted under the name the
    // reader has at that moment. Tests must check initialized before they add the reader.
    FixtureReader(const std::string& name, const char* mountName)
        : reader(NewSharedObject<ArchiveStorageReader>(kMemFile))
    {
        FileEntryData entry(FixturePath(name).c_str());
        initialized = reader->Initialize(entry, 0, true) == 0;
        if (initialized)
            reader->ReleaseFile();
        reader->SetMountName(core::string(mountName, kMemFile));
    }
    // Gives up the fixture's own reference. The file system does not own readers added with
    // AddArchive, so a test removes the reader before this runs.
    ~FixtureReader() { reader->Release(); }
    ArchiveStorageReader* reader;
    bool initialized;
};
}

TEST(ArchiveFileSystem, MountedNodesResolveUnderThePrefixAndTheArchiveFolder)
{
    // Each line is 12 bytes, so 400 lines make 4800, exactly where the last node ends (4000 +
    // 800). The expected content of a node is therefore substr(offset, size) of this text.
    const std::string stream = StreamText(400);
    ArchiveFileSystem fs("archive:/");
    EXPECT_STREQ("archive:", fs.GetPrefix().c_str());
    EXPECT_FALSE(fs.HasArchives());
    ASSERT_TRUE(fs.MountArchive(FixturePath("fs-lz4").c_str(), "bundle/"));
    EXPECT_TRUE(fs.HasArchives());

    // Three spellings lead to the same kind of key. Dropping "archive:" and one '/' from
    // "archive:/bundle/CAB-1/a" leaves "bundle/CAB-1/a"; without the '/' nothing more is dropped;
    // and the archive's folder is stripped just as the prefix is.
    EXPECT_EQ(stream.substr(0, 1000), ReadThrough(fs, "archive:/bundle/CAB-1/a"));
    EXPECT_EQ(stream.substr(1000, 3000), ReadThrough(fs, "archive:bundle/CAB-1/b.resS"));
    EXPECT_EQ(stream.substr(4000, 800), ReadThrough(fs, kArchiveFsTestData + "/bundle/CAB-1/c"));

    struct Case
    {
        std::string path;
        bool exists;
        uint64_t size;
    };
    // Lookup matches the whole key, including case and mount name. "archive:/bundle/CAB-1" fails
    // although nodes lie below it, because this archive has no directory node of that name.
    const Case cases[] = {
        {"archive:/bundle/CAB-1/b.resS", true, 3000},
        {kArchiveFsTestData + "/bundle/CAB-1/a", true, 1000},
        // Only one '/' after the prefix is skipped.
        {"archive://bundle/CAB-1/a", false, 0},
        {"archive:/CAB-1/a", false, 0},
        {"archive:/bundle/CAB-1", false, 0},
        {"archive:/bundle/cab-1/a", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        FileEntryData entry(c.path.c_str());
        fs.Bind(entry);
        // The entry is not opened here, so Size has to look the path up, and gives 0 where no node
        // is found.
        EXPECT_EQ(c.exists, fs.Exists(entry)) << c.path;
        EXPECT_EQ(c.size, fs.Size(entry)) << c.path;
        EXPECT_FALSE(fs.IsDirectory(entry)) << c.path;
    }

    // CanHandle looks only at how the path begins, so it accepts a path that reaches no node. The
    // fixture folder counts as absolute only because an archive from it is mounted.
    EXPECT_TRUE(fs.CanHandle("archive:/anything"));
    EXPECT_TRUE(fs.IsAbsolute((kArchiveFsTestData + "/x").c_str()));
    EXPECT_FALSE(fs.CanHandle("/elsewhere/x"));
    EXPECT_STREQ("archive:/x", fs.ToAbsolute("x").c_str());
    EXPECT_STREQ("Archive", fs.GetName());
}

TEST(ArchiveFileSystem, IsReadOnlyAndRefusesPathsWithoutNodes)
{
    ArchiveFileSystem fs("archive:/");
    // Mounted without a name, so node paths follow the prefix directly.
    ASSERT_TRUE(fs.MountArchive(FixturePath("fs-stored").c_str()));
    FileEntryData entry("archive:/CAB-1/a");
    fs.Bind(entry);
    // The node exists, so these refusals come from the permission alone, and they must leave no
    // handle behind.
    for (FilePermission permission : {kFilePermissionWrite, kFilePermissionReadWrite, kFilePermissionAppend})
        EXPECT_FALSE(fs.Open(entry, permission, 0)) << permission;
    EXPECT_EQ(nullptr, entry.m_Handle);
    EXPECT_FALSE(fs.Delete(entry, true));
    EXPECT_FALSE(fs.CreateDirectory(entry));
    EXPECT_FALSE(fs.SetFileFlags(entry, 1, 1));
    EXPECT_FALSE(fs.Lock(entry, kFileLockShared));
    // Refused operations leave the entry's error code untouched. Close then returns false because
    // no open node is held.
    EXPECT_EQ(0u, entry.m_ErrorCode);
    EXPECT_FALSE(fs.Close(entry));

    FileEntryData missing("archive:/CAB-1/none");
    fs.Bind(missing);
    EXPECT_FALSE(fs.Open(missing, kFilePermissionRead, 0));

    // Opened for reading this time, to show that writes and truncation are refused on an open node
    // as well as on a closed one.
    ASSERT_TRUE(fs.Open(entry, kFilePermissionRead, 0));
    uint64_t written = 7;
    EXPECT_FALSE(fs.Write(entry, 1, "x", written));
    EXPECT_FALSE(fs.WriteAt(entry, 0, 1, "x", written));
    EXPECT_FALSE(fs.Truncate(entry, 0));
    // Plants an error code so that the check after Close proves it was reset, rather than being 0
    // all along.
    entry.m_ErrorCode = 9;
    EXPECT_TRUE(fs.Close(entry));
    EXPECT_EQ(nullptr, entry.m_Handle);
    EXPECT_EQ(0u, entry.m_ErrorCode);
}

TEST(ArchiveFileSystem, FailedAndRepeatedMountsChangeNothing)
{
    ArchiveFileSystem fs("archive:/");
    {
        // The inner scope limits the capture to the four failing mounts. The count is a lower
        // bound, since one failure may log more than one message, but all of them must be errors.
        LogCapture log;
        EXPECT_FALSE(fs.MountArchive(FixturePath("bad-signature").c_str()));
        EXPECT_FALSE(fs.MountArchive((kArchiveFsTestData + "/no-such-archive.dorod").c_str()));
        EXPECT_FALSE(fs.MountArchive(nullptr));
        EXPECT_FALSE(fs.MountArchive("<>"));
        EXPECT_GE(log.Count(), 4u);
        for (const CapturedLogEntry& entry : log.Entries())
            EXPECT_EQ(LogType_Error, entry.type) << entry.message;
    }
    EXPECT_FALSE(fs.HasArchives());
    EXPECT_FALSE(ExistsThrough(fs, "archive:/CAB-1/a"));

    ASSERT_TRUE(fs.MountArchive(FixturePath("fs-lz4").c_str()));
    // The second mount of the same path is refused, and the first keeps serving its nodes.
    EXPECT_FALSE(fs.MountArchive(FixturePath("fs-lz4").c_str()));
    EXPECT_EQ(StreamText(400).substr(4000, 800), ReadThrough(fs, "archive:/CAB-1/c"));
    // Without a directory node "CAB-1" only the whole archive can be listed.
    EXPECT_EQ(3u, EnumerateThrough(fs, "archive:/", true).size());
}

TEST(ArchiveFileSystem, OpenNodeReadsSeeksAndStopsAtItsEnd)
{
    const std::string stream = StreamText(400);
    ArchiveFileSystem fs("archive:/");
    ASSERT_TRUE(fs.MountArchive(FixturePath("fs-lz4").c_str()));
    FileEntryData entry("archive:/CAB-1/c");
    fs.Bind(entry);
    ASSERT_TRUE(fs.Open(entry, kFilePermissionRead, 0));
    EXPECT_EQ(800u, fs.Size(entry));

    // The cases run in order on one open entry, so each starts where the one before left off.
    // position is the value expected after the call; a refused seek must leave it unchanged.
    struct SeekCase
    {
        int64_t offset;
        FileOrigin origin;
        bool accepted;
        uint64_t position;
    };
    // Seek accepts 0 to 799 in this 800-byte node, not the end itself. From 799, -99 gives 700;
    // from there +100 would be 800 and -701 would be -1, both refused. From the end, 1 gives 800 -
    // 1 = 799 and 800 gives 0, while 0 and 801 fall outside.
    const SeekCase seeks[] = {
        {799, kFileOriginBegin, true, 799},
        {800, kFileOriginBegin, false, 799},
        {-1, kFileOriginBegin, false, 799},
        {-99, kFileOriginCurrent, true, 700},
        {100, kFileOriginCurrent, false, 700},
        {-701, kFileOriginCurrent, false, 700},
        // From the end the offset counts backwards.
        {1, kFileOriginEnd, true, 799},
        {800, kFileOriginEnd, true, 0},
        {0, kFileOriginEnd, false, 0},
        {801, kFileOriginEnd, false, 0},
    };
    for (const SeekCase& c : seeks)
    {
        EXPECT_EQ(c.accepted, fs.Seek(entry, c.offset, c.origin)) << c.offset << " from " << c.origin;
        EXPECT_EQ(c.position, fs.Position(entry)) << c.offset << " from " << c.origin;
    }

    std::string buffer(2000, '\0');
    uint64_t got = 0;
    // Only 800 - 790 = 10 bytes remain, so the request for 2000 is shortened and still succeeds.
    // The node starts at 4000 in the stream, hence 4790. ReadAt also moves the position, here to
    // 800, a place Seek refuses.
    ASSERT_TRUE(fs.ReadAt(entry, 790, 2000, buffer.data(), got));
    EXPECT_EQ(10u, got);
    EXPECT_EQ(stream.substr(4790, 10), buffer.substr(0, 10));
    EXPECT_EQ(800u, fs.Position(entry));
    // Reading exactly at the end is a success with 0 bytes, unlike starting beyond it, which fails
    // below.
    EXPECT_TRUE(fs.Read(entry, 10, buffer.data(), got));
    EXPECT_EQ(0u, got);
    // A nonzero start value shows that a failed read sets the count to 0 itself.
    got = 5;
    EXPECT_FALSE(fs.ReadAt(entry, 801, 1, buffer.data(), got));
    EXPECT_EQ(0u, got);
    ASSERT_TRUE(fs.Seek(entry, 0, kFileOriginBegin));
    ASSERT_TRUE(fs.Read(entry, 12, buffer.data(), got));
    EXPECT_EQ(stream.substr(4000, 12), buffer.substr(0, 12));
    EXPECT_EQ(12u, fs.Position(entry));
    EXPECT_TRUE(fs.Close(entry));
}

TEST(ArchiveFileSystem, EnumeratesChildrenOrTheWholeSubtree)
{
    ArchiveFileSystem fs("/pfx");
    ASSERT_TRUE(fs.MountArchive(FixturePath("fs-tree").c_str()));

    // File "ab" shares its first letter with directory "a" but must not be listed, so children are
    // matched on "a/" and not on the bare name. Requests without the prefix get paths back without
    // it, and a trailing '/' is accepted.
    EXPECT_EQ((std::set<std::string>{"f a/x", "d a/y"}), EnumerateThrough(fs, "a", false));
    EXPECT_EQ((std::set<std::string>{"f a/x", "d a/y", "f a/y/z"}), EnumerateThrough(fs, "a/", true));
    EXPECT_EQ((std::set<std::string>{"d a", "f ab", "f globalgamemanagers"}), EnumerateThrough(fs, "", false));
    // Two directories and four files: a, a/y, a/x, a/y/z, ab and globalgamemanagers.
    EXPECT_EQ(6u, EnumerateThrough(fs, "", true).size());
    // The filter drops the record for a/y but not what lies below it, so a/y/z is still listed.
    EXPECT_EQ((std::set<std::string>{"f a/x", "f a/y/z"}),
              EnumerateThrough(fs, "a", true, kFilterSkipVisibleDirectories));
    // An absolute request lists paths below the archive's folder.
    EXPECT_EQ((std::set<std::string>{"f " + kArchiveFsTestData + "/a/x", "d " + kArchiveFsTestData + "/a/y"}),
              EnumerateThrough(fs, "/pfx/a", false));

    // Starts as true so that the false seen below must come from the call. An unknown path is
    // refused, while a file node such as a/x succeeds with nothing to list.
    bool listed = true;
    EXPECT_TRUE(EnumerateThrough(fs, "a/q", true, 0, &listed).empty());
    EXPECT_FALSE(listed);
    EXPECT_TRUE(EnumerateThrough(fs, "a/x", true, 0, &listed).empty());
    EXPECT_TRUE(listed);

    FileEntryData directory("/pfx/a/y");
    fs.Bind(directory);
    EXPECT_TRUE(fs.IsDirectory(directory));
    EXPECT_FALSE(fs.Open(directory, kFilePermissionWrite, 0));
    FileEntryData file("/pfx/a/y/z");
    fs.Bind(file);
    EXPECT_FALSE(fs.IsDirectory(file));
    core::string parent;
    // The parent keeps the prefix of the request. A node directly below the prefix, such as
    // /pfx/ab, reports no parent.
    EXPECT_TRUE(fs.GetParentDirectory(file, parent));
    EXPECT_STREQ("/pfx/a/y", parent.c_str());
    EXPECT_STREQ("/pfx/a/y/z", fs.GetFileName(file));
    FileEntryData top("/pfx/ab");
    fs.Bind(top);
    EXPECT_FALSE(fs.GetParentDirectory(top, parent));
}

TEST(ArchiveFileSystem, RemovedArchiveStopsResolvingWhileOpenFilesKeepReading)
{
    const std::string stream = StreamText(400);
    ArchiveFileSystem fs("archive:/");
    FixtureReader bundle("fs-lzma", "one/");
    ASSERT_TRUE(bundle.initialized);
    ASSERT_TRUE(fs.AddArchive(bundle.reader));
    EXPECT_TRUE(fs.HasArchives());

    FileEntryData entry("archive:/one/CAB-1/b.resS");
    fs.Bind(entry);
    ASSERT_TRUE(fs.Open(entry, kFilePermissionRead, 0));
    // Unmounting only takes the nodes out of the lookup. The open entry reads straight from the
    // reader, which bundle keeps alive until after Close.
    EXPECT_TRUE(fs.RemoveArchive(bundle.reader));
    EXPECT_FALSE(fs.HasArchives());
    EXPECT_FALSE(ExistsThrough(fs, "archive:/one/CAB-1/b.resS"));
    EXPECT_EQ("<not opened>", ReadThrough(fs, "archive:/one/CAB-1/a"));

    std::string buffer(3000, '\0');
    uint64_t got = 0;
    ASSERT_TRUE(fs.Read(entry, buffer.size(), buffer.data(), got));
    // The left side is always 3000 bytes, so a short read fails this comparison too.
    EXPECT_EQ(stream.substr(1000, 3000), buffer.substr(0, got));
    EXPECT_TRUE(fs.Close(entry));
    // Removing again is harmless.
    EXPECT_TRUE(fs.RemoveArchive(bundle.reader));

    LogCapture log;
    EXPECT_FALSE(fs.AddArchive(nullptr));
    EXPECT_EQ(1u, log.Count());
}

TEST(ArchiveFileSystem, RemovingAnOlderVersionKeepsTheNewerVersionsNodes)
{
    const std::string older = StreamText(400);
    // The second argument takes the line numbers modulo 7, so 7 becomes 0 and 8 becomes 1. Lines
    // stay 12 bytes long, which lets the same node offsets serve both versions while their bytes
    // differ.
    const std::string newer = StreamText(400, 7);
    ArchiveFileSystem fs("archive:/");
    FixtureReader v1("fs-lz4", "bundle/");
    FixtureReader v2("fs-lz4-v2", "bundle/");
    ASSERT_TRUE(v1.initialized && v2.initialized);

    ASSERT_TRUE(fs.AddArchive(v1.reader));
    EXPECT_EQ(older.substr(0, 1000), ReadThrough(fs, "archive:/bundle/CAB-1/a"));
    ASSERT_TRUE(fs.AddArchive(v2.reader));
    EXPECT_EQ(newer.substr(0, 1000), ReadThrough(fs, "archive:/bundle/CAB-1/a"));

    // By now the shared keys belong to v2. Removal must drop only entries that still point to v1;
    // erasing by key alone would take the newer nodes away as well.
    ASSERT_TRUE(fs.RemoveArchive(v1.reader));
    EXPECT_TRUE(fs.HasArchives());
    EXPECT_EQ(newer.substr(0, 1000), ReadThrough(fs, "archive:/bundle/CAB-1/a"));
    EXPECT_EQ(newer.substr(4000, 800), ReadThrough(fs, "archive:/bundle/CAB-1/c"));
    EXPECT_EQ(3u, EnumerateThrough(fs, "archive:/", true).size());

    ASSERT_TRUE(fs.RemoveArchive(v2.reader));
    EXPECT_FALSE(ExistsThrough(fs, "archive:/bundle/CAB-1/a"));
}

namespace
{
// A file system of its own whose data folder holds "data.dorod3d" (the tree
// fixture) and loose files, one of them shadowed by a packed node.
class DataArchiveChain : public testing::Test
{
protected:
    // The factory must be in place before CreateFileSystem, and the old file system gone before
    // that. The data archive is written but not mounted, so each test decides when, or with what
    // content, to mount it.
    void SetUp() override
    {
        DestroyFileSystem();
        SetFileSystemHandlerFactory(
            {&CreateMemoryFileSystemHandler, &CreateArchiveFileSystemHandler, &MountArchiveIntoFileSystemHandler});
        CreateFileSystem();
        data = m_Folder.Path() + "/Data";
        ASSERT_EQ(0, mkdir(data.c_str(), 0755));
        std::string archive = ReadTestFile(FixturePath("fs-tree"));
        ASSERT_FALSE(archive.empty());
        ASSERT_TRUE(WriteTestFile(data + "/data.dorod3d", archive));
        // Same name as a packed node but different bytes, so the text that is read tells which
        // source answered.
        ASSERT_TRUE(WriteTestFile(data + "/globalgamemanagers", "loose managers"));
        ASSERT_TRUE(WriteTestFile(data + "/looseonly", "loose only"));
    }
    // Clears the factory before building the file system again, so later tests do not get the
    // archive and memory handlers set up here.
    void TearDown() override
    {
        DestroyFileSystem();
        SetFileSystemHandlerFactory({nullptr, nullptr, nullptr});
        CreateFileSystem();
    }

    // Reads path through the handler the global chain chose for it. The first entry only finds
    // that handler; ReadThrough makes its own and binds it there. "<unbound>" marks a path that no
    // handler took.
    std::string ReadPath(const std::string& path)
    {
        FileEntryData entry(path.c_str());
        return entry.m_OwningHandler != nullptr ? ReadThrough(*entry.m_OwningHandler, path) : "<unbound>";
    }

    TemporaryDirectory m_Folder;
    std::string data;
};
}

TEST_F(DataArchiveChain, PackedFilesShadowLooseFiles)
{
    FileSystem& fileSystem = *GetFileSystem();
    ASSERT_TRUE(fileSystem.MountPlayerDataArchive(data.c_str(), (data + "/data.dorod3d").c_str()));

    const std::string stream = StreamText(10);
    // Packed bytes 60 to 99 are expected here, not "loose managers", the content of the file on
    // disk with the same name.
    EXPECT_EQ(stream.substr(60, 40), ReadPath(data + "/globalgamemanagers"));
    EXPECT_EQ(stream.substr(20, 20), ReadPath(data + "/a/y/z"));
    EXPECT_EQ("loose only", ReadPath(data + "/looseonly"));
    // A doubled '/' reaches no node, so the loose file answers.
    EXPECT_EQ("loose managers", ReadPath(data + "//globalgamemanagers"));

    FileEntryData directory((data + "/a/y").c_str());
    ASSERT_TRUE(directory.IsBound());
    EXPECT_TRUE(directory.m_OwningHandler->IsDirectory(directory));
}

TEST_F(DataArchiveChain, ABadDataArchiveLeavesTheLooseFiles)
{
    // Overwrites the good archive from SetUp before anything mounts it. The failed mount must name
    // the file in the log and leave loose files readable.
    ASSERT_TRUE(WriteTestFile(data + "/data.dorod3d", ReadTestFile(FixturePath("bad-signature"))));
    LogCapture log;
    EXPECT_FALSE(GetFileSystem()->MountPlayerDataArchive(data.c_str(), (data + "/data.dorod3d").c_str()));
    EXPECT_TRUE(log.Contains(LogType_Error, data + "/data.dorod3d"));
    EXPECT_EQ("loose managers", ReadPath(data + "/globalgamemanagers"));
}

// Packed and loose paths both belong to the chain, so a copy between them is
// the chain's own CopyFile: the archive refuses it, and the local file
// system's copy opens both entries through the chain, which reads the packed
// node and writes the loose file.
TEST_F(DataArchiveChain, CopiesAndMovesPackedFilesOutToLooseFiles)
{
    ASSERT_TRUE(GetFileSystem()->MountPlayerDataArchive(data.c_str(), (data + "/data.dorod3d").c_str()));
    const std::string stream = StreamText(10);

    FileEntryData packed((data + "/a/y/z").c_str());
    FileEntryData copy((data + "/copied").c_str());
    ASSERT_TRUE(packed.IsBound());
    // Equal handlers on both entries are what sends the copy below to the chain's own CopyFile, so
    // a change in binding would make this test cover another route.
    EXPECT_EQ(packed.m_OwningHandler, copy.m_OwningHandler);
    EXPECT_EQ(packed.m_FileHandler, copy.m_FileHandler);
    ASSERT_TRUE(CopyFileOrDirectory(packed, copy, 0));
    EXPECT_EQ(stream.substr(20, 20), ReadTestFile(data + "/copied"));

    // A packed node shadowing a loose file still copies the packed bytes.
    FileEntryData shadowing((data + "/globalgamemanagers").c_str());
    FileEntryData replaced((data + "/looseonly").c_str());
    // The target already exists from SetUp, hence the replace flag.
    ASSERT_TRUE(CopyFileOrDirectory(shadowing, replaced, kCopyMoveReplace));
    EXPECT_EQ(stream.substr(60, 40), ReadTestFile(data + "/looseonly"));

    // Loose to loose still goes through the local file system's own copy.
    FileEntryData loose((data + "/copied").c_str());
    FileEntryData again((data + "/copied2").c_str());
    ASSERT_TRUE(CopyFileOrDirectory(loose, again, 0));
    EXPECT_EQ(stream.substr(20, 20), ReadTestFile(data + "/copied2"));

    // The packed source is read only, so a move of it fails and leaves no
    // copy behind and the node in place.
    FileEntryData moved((data + "/moved").c_str());
    LogCapture log;
    EXPECT_FALSE(MoveFileOrDirectory(packed, moved, 0));
    // A new entry looks the path up afresh, whatever state the failed move left in moved.
    FileEntryData movedCheck((data + "/moved").c_str());
    EXPECT_FALSE(movedCheck.m_OwningHandler->Exists(movedCheck));
    EXPECT_EQ(stream.substr(20, 20), ReadPath(data + "/a/y/z"));

    // A packed path missing from the archive and from disk copies nothing.
    FileEntryData missing((data + "/a/nothing").c_str());
    FileEntryData nowhere((data + "/nowhere").c_str());
    EXPECT_FALSE(CopyFileOrDirectory(missing, nowhere, 0));
    EXPECT_EQ("", ReadTestFile(data + "/nowhere"));
}
