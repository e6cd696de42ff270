/*
 * Feeds archives to an ArchiveStorageConverter in pieces of many sizes, with and without a worker
 * thread, and checks the file that comes out. Most tests build an archive from a generated stream
 * or load a fixture, push it through FeedAll, call Finish, and read the output back with a fresh
 * ArchiveStorageReader. A copied output must equal the source byte for byte, while a recompressed
 * one must hold the same nodes. TestListener chooses the output from inside the conversion, so it
 * may run on the worker while the test thread polls its counters. The remaining tests cover
 * refused streams, early ends, the memory bounds of the ring and destruction in mid-stream.
 */
#include "Runtime/Files/ArchiveStorageConverter.h"

#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/ArchiveStreamBuilder.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/WaitUntil.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using filestesting::ReadFixture;

// Gives the output as a byte vector, the type of the archives that are fed, so that a copy can be
// checked with one ==.
std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::string text = ReadTestFile(path);
    // Through pointers of one type: one memmove, not a loop over megabytes.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return std::vector<uint8_t>(bytes, bytes + text.size());
}

// Starts the output as soon as the header is known and counts both callbacks. With a threaded
// converter the callbacks run on the worker, which is why the counters are atomic; the two plain
// settings must be changed before the first Feed, which starts that worker.
class TestListener : public IArchiveStorageConverterListener
{
public:
    TestListener(const std::string& path, uint32_t compression, uint32_t blockSize)
        : m_Path(path), m_Compression(compression), m_BlockSize(blockSize)
    {
    }
    bool OnHeaderKnown(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        // The result is passed on as the callback's own, so an output that cannot be opened stops
        // the conversion.
        bool started = converter.StartOutput(core::string(m_Path.c_str()), m_Compression, m_BlockSize);
        // Counted after StartOutput has returned: a test that sees headerCalls leave zero knows
        // that the choice of the output is already made.
        ++headerCalls;
        return started;
    }
    bool OnDirectoryKnown(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        ++directoryCalls;
        if (directoryDelaySeconds > 0)
            StallUntilTheRingIsFull(converter);
        // False makes the converter fail, which is how the refusal test stops a conversion whose
        // output is already open.
        return !refuseDirectory;
    }

    // A slow worker: it stays here while the feeder fills the ring, until
    // the ring has grown and then stopped growing (the feeder waits for
    // room), at most directoryDelaySeconds. A ring without a bound keeps
    // growing and so holds the worker for the whole delay.
    void StallUntilTheRingIsFull(ArchiveStorageConverter& converter)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(directoryDelaySeconds);
        const uint32_t first = converter.GetInputBlockCount();
        uint32_t last = first;
        int unchanged = 0;
        // Both conditions must hold to leave before the deadline: the ring has grown by at least
        // two blocks, and ten polls in a row saw the same count. From a first count of 3, the
        // count must reach 5 and then stand still for about 20 ms.
        while (std::chrono::steady_clock::now() < deadline && (last <= first + 1 || unchanged < 10))
        {
            Thread::Sleep(0.002);
            const uint32_t count = converter.GetInputBlockCount();
            // A change in either direction starts the count of quiet polls again, so a feeder that
            // merely pauses for a few milliseconds does not end the stall.
            unchanged = count == last ? unchanged + 1 : 0;
            last = count;
        }
    }

    std::atomic<int> headerCalls{0};
    std::atomic<int> directoryCalls{0};
    bool refuseDirectory = false;
    // Zero turns the stall off; otherwise it is the longest time that OnDirectoryKnown holds the
    // worker.
    double directoryDelaySeconds = 0;

private:
    std::string m_Path;
    uint32_t m_Compression;
    uint32_t m_BlockSize;
};

// Feeds bytes in chunks of chunk; the first -1 ends the feeding.
int32_t FeedAll(ArchiveStorageConverter& converter, const std::vector<uint8_t>& bytes, size_t chunk, size_t end = 0)
{
    // An end of 0 stands for the whole vector; another value cuts the stream there, for the tests
    // of incomplete input.
    if (end == 0)
        end = bytes.size();
    // Stays 1, more input needed, when there is nothing to feed.
    int32_t result = 1;
    for (size_t start = 0; start < end; start += chunk)
    {
        // The last piece is cut to what is left: 250 bytes in chunks of 100 go in as 100, 100 and
        // 50.
        result = converter.Feed(bytes.data() + start, std::min(chunk, end - start));
        if (result < 0)
            return result;
    }
    return result;
}

// What a test compares of an archive. Entry i of paths, flags and bytes belongs to node i; blocks
// is filled by ReadArchive alone and stays empty in expected contents.
struct ArchiveContents
{
    std::vector<std::string> paths;
    std::vector<uint32_t> flags;
    std::vector<std::string> bytes;
    std::vector<ArchiveBlock> blocks;
};

// Every node of an archive file read through a fresh reader.
ArchiveContents ReadArchive(const std::string& path)
{
    ArchiveContents out;
    ArchiveStorageReader* reader = NewSharedObject<ArchiveStorageReader>(kMemFile);
    // Not an ASSERT, because this function returns a value and gtest's fatal assertions need a
    // void function.
    EXPECT_EQ(0, reader->Initialize(FileEntryData(path.c_str()), 0, false));
    for (const ArchiveBlock& block : reader->GetBlocks())
        out.blocks.push_back(block);
    if (!reader->IsDirectoryRead() && reader->GetUncompressedSize() != 0)
    {
        // An older "DorodWeb" archive finds its directory in its stream.
        std::vector<uint8_t> whole(reader->GetUncompressedSize());
        // Reading the stream from offset 0 makes the reader collect the decoded bytes until its
        // directory is complete; before that GetNodes would be empty and the loop below would
        // check nothing.
        uint64_t got = 0;
        EXPECT_TRUE(reader->Read(0, whole.size(), whole.data(), got));
    }
    for (const ArchiveNode& node : reader->GetNodes())
    {
        std::string bytes(node.size, '\0');
        uint64_t got = 0;
        // A node without bytes may lie at the very end of the stream, where Read returns false, so
        // it is not read at all.
        if (node.size != 0)
        {
            EXPECT_TRUE(reader->Read(node.offset, node.size, bytes.data(), got)) << node.path.c_str();
            EXPECT_EQ(node.size, got);
        }
        out.paths.push_back(node.path.c_str());
        out.flags.push_back(node.flags);
        out.bytes.push_back(bytes);
    }
    // The reader is reference counted and came from NewSharedObject, so it is given up with
    // Release instead of delete.
    reader->Release();
    return out;
}

// Splits the stream into three adjoining nodes, the last one taking the remainder of the division:
// 200000 bytes become 66666, 66666 and 66668. The middle node has other flags than its neighbours,
// so flags that got swapped would show.
std::vector<TestArchiveNode> ThreeNodes(uint64_t size)
{
    return {{0, size / 3, 4, "CAB-1/a"}, {size / 3, size / 3, 0, "CAB-1/b.resS"},
            {2 * (size / 3), size - 2 * (size / 3), 4, "CAB-1/c"}};
}

// The node bytes the generator put into the stream: the oracle for the
// converted output.
ArchiveContents ExpectedContents(const std::string& stream, const std::vector<TestArchiveNode>& nodes)
{
    ArchiveContents out;
    for (const TestArchiveNode& node : nodes)
    {
        out.paths.push_back(node.path);
        out.flags.push_back(node.flags);
        out.bytes.push_back(stream.substr(node.offset, node.size));
    }
    return out;
}

// Equal path lists also mean equally many byte strings, which makes indexing actual.bytes valid
// below; the ASSERT leaves this function when they differ.
void ExpectSameNodes(const ArchiveContents& expected, const ArchiveContents& actual)
{
    ASSERT_EQ(expected.paths, actual.paths);
    EXPECT_EQ(expected.flags, actual.flags);
    // Compared inside EXPECT_TRUE so that a failure prints the node's path and not both contents,
    // which can be megabytes.
    for (size_t i = 0; i < expected.bytes.size(); ++i)
        EXPECT_TRUE(expected.bytes[i] == actual.bytes[i]) << expected.paths[i];
}

// One conversion to try: the archive to feed, the nodes it must yield, the compression asked of
// the output, and whether the converter is expected to copy instead of recompress.
struct Source
{
    const char* name;
    std::vector<uint8_t> archive;
    ArchiveContents expected;
    uint32_t compression;
    bool copied;
};

std::vector<Source> MakeSources()
{
    // Three sources need recompressing and one can be copied. The stored source has blocks of
    // 40000 bytes while the test asks for output blocks of 131072, so an output block draws on
    // more than three source blocks and their borders do not line up.
    std::vector<Source> sources;
    std::string stream = MakeTestArchiveStream(300000, 1);
    std::vector<TestArchiveNode> nodes = ThreeNodes(stream.size());
    sources.push_back({"lzma-stream", BuildTestArchive(stream, 1, true, 0, nodes), ExpectedContents(stream, nodes),
                       2, false});
    sources.push_back({"lz4-chunks", BuildTestArchive(stream, 2, false, 65536, nodes),
                       ExpectedContents(stream, nodes), 2, true});
    sources.push_back({"stored-to-lz4", BuildTestArchive(stream, 0, false, 40000, nodes),
                       ExpectedContents(stream, nodes), 2, false});
    sources.push_back({"lz4-to-stored", BuildTestArchive(stream, 2, false, 65536, nodes),
                       ExpectedContents(stream, nodes), 0, false});
    return sources;
}

// How the bytes arrive: the size of each piece, and whether a worker converts them.
struct ConvertCase
{
    size_t chunk;
    bool threaded;
};

class ArchiveStorageConverterChunks : public testing::TestWithParam<ConvertCase>
{
};

TEST_P(ArchiveStorageConverterChunks, YieldsTheSameNodesAndBytes)
{
    // Static, so the archives are generated once and shared by every chunk size.
    static const std::vector<Source> sources = MakeSources();
    for (const Source& source : sources)
    {
        SCOPED_TRACE(source.name);
        TemporaryDirectory directory;
        std::string output = directory / "out.dorod";
        TestListener listener(output, source.compression, 131072);
        // Starts at a value other than the 0 expected for a copy, so the check below proves that
        // Finish wrote it.
        uint32_t crc = 1;
        {
            // The inner scope destroys the converter before the output is opened again for
            // reading.
            ArchiveStorageConverter converter(&listener, GetParam().threaded);
            // Both 0 and 1 are good results here: the last piece may or may not have completed the
            // output, and Finish decides.
            ASSERT_GE(FeedAll(converter, source.archive, GetParam().chunk), 0);
            ASSERT_TRUE(converter.Finish(&crc));
            EXPECT_EQ(source.copied, converter.IsCopying());
            EXPECT_FLOAT_EQ(1.0f, converter.GetProgress());
        }
        EXPECT_EQ(1, listener.headerCalls.load());
        EXPECT_EQ(1, listener.directoryCalls.load());
        if (source.copied)
        {
            EXPECT_EQ(0u, crc);
            EXPECT_TRUE(ReadWholeFile(output) == source.archive);
        }
        ArchiveContents actual = ReadArchive(output);
        ExpectSameNodes(source.expected, actual);
        for (const ArchiveBlock& block : actual.blocks)
        {
            // Blocks of equal sizes are left out because the reader takes them as stored bytes
            // whatever their type says; the others must carry the compression that was asked for.
            if (!source.copied && block.compressedSize != block.uncompressedSize)
            {
                EXPECT_EQ(int32_t(source.compression), block.GetCompressionType());
            }
        }
    }
}

// Pieces of one byte cut the stream inside each multi-byte header field, so parsing must cope with
// a stop at any place. 32768 is the block size by which the ring tests below count memory, and
// 65536 is two such blocks.
INSTANTIATE_TEST_SUITE_P(ChunkSizes, ArchiveStorageConverterChunks,
                         testing::Values(ConvertCase{1, false}, ConvertCase{1, true}, ConvertCase{7, false},
                                         ConvertCase{4096, true}, ConvertCase{32768, false},
                                         ConvertCase{65536, false}, ConvertCase{65536, true}));

// Fixtures of the other kinds, each converted unthreaded and threaded.
TEST(ArchiveStorageConverter, ConvertsFixturesOfEveryReadableKind)
{
    struct Case
    {
        const char* fixture;
        uint32_t compression;
        bool copied;
    };
    // The flag says whether the fixture's blocks already have the wanted compression, and so
    // whether the output must be identical to the input.
    const Case cases[] = {
        {"web5", 2, false},       // older LZMA "DorodWeb": recompressed, directory found in the stream
        {"fs-lzma", 2, false},    // LZMA chunks
        {"fs-lz4-infoend", 2, true},  // blocks info at the end: the whole archive before the output
        {"raw3", 0, true},        // older stored "DorodRaw"
        {"fs-empty", 2, true},
    };
    for (const Case& c : cases)
    {
        for (bool threaded : {false, true})
        {
            SCOPED_TRACE(std::string(c.fixture) + (threaded ? " threaded" : ""));
            std::vector<uint8_t> archive = ReadFixture(c.fixture);
            // The expected nodes come from the fixture file itself, opened directly by the reader,
            // so the streamed route is compared with the ordinary one.
            ArchiveContents expected = ReadArchive(std::string(DOROD_FILES_TESTDATA) + "/archive-" + c.fixture +
                                                   ".dorod");
            TemporaryDirectory directory;
            std::string output = directory / "out.dorod";
            TestListener listener(output, c.compression, 65536);
            {
                ArchiveStorageConverter converter(&listener, threaded);
                ASSERT_GE(FeedAll(converter, archive, 100), 0);
                ASSERT_TRUE(converter.Finish(nullptr));
                EXPECT_EQ(c.copied, converter.IsCopying());
            }
            if (c.copied)
            {
                EXPECT_TRUE(ReadWholeFile(output) == archive);
            }
            ExpectSameNodes(expected, ReadArchive(output));
        }
    }
}

TEST(ArchiveStorageConverter, CopiesAnAllLz4HCStreamForTargetLz4ByteForByte)
{
    std::string stream = MakeTestArchiveStream(100000, 2);
    std::vector<TestArchiveNode> nodes = ThreeNodes(stream.size());
    // Type 3 blocks satisfy a target of 2. The source blocks of 30000 bytes also survive although
    // the listener asks for 65536, because a copy does not cut the stream anew.
    std::vector<uint8_t> archive = BuildTestArchive(stream, 3, false, 30000, nodes);
    TemporaryDirectory directory;
    TestListener listener(directory / "out.dorod", 2, 65536);
    ArchiveStorageConverter converter(&listener, false);
    ASSERT_GE(FeedAll(converter, archive, 5000), 0);
    ASSERT_TRUE(converter.Finish(nullptr));
    EXPECT_TRUE(converter.IsCopying());
    EXPECT_EQ(archive.size(), converter.GetSourceArchiveSize());
    EXPECT_TRUE(ReadWholeFile(directory / "out.dorod") == archive);
}

// Below version 2 the older header has no total size: the copy must still
// take the whole archive.
TEST(ArchiveStorageConverter, CopiesAnOldVersionArchiveWhole)
{
    std::vector<uint8_t> archive = ReadFixture("raw1");
    ASSERT_FALSE(archive.empty());
    for (bool threaded : {false, true})
    {
        TemporaryDirectory directory;
        TestListener listener(directory / "out.dorod", 0, 65536);
        ArchiveStorageConverter converter(&listener, threaded);
        ASSERT_GE(FeedAll(converter, archive, 64), 0);
        ASSERT_TRUE(converter.Finish(nullptr));
        EXPECT_TRUE(converter.IsCopying());
        // ReadOlderHeader reads a total size from version 2 on and leaves 0 below that, so the
        // length checked next must be found in another way.
        EXPECT_EQ(0u, converter.GetReader()->GetHeader().totalSize);
        EXPECT_EQ(archive.size(), converter.GetSourceArchiveSize());
        EXPECT_TRUE(ReadWholeFile(directory / "out.dorod") == archive);
    }
}

// The reader can open this kind from a file, but the converter refuses it as a stream, before the
// listener hears of it.
TEST(ArchiveStorageConverter, RejectsDorodArchiveStreams)
{
    std::vector<uint8_t> archive = ReadFixture("archive");
    for (bool threaded : {false, true})
    {
        LogCapture log;
        TemporaryDirectory directory;
        TestListener listener(directory / "out.dorod", 2, 65536);
        ArchiveStorageConverter converter(&listener, threaded);
        // The result is not checked: with a worker, the failure may appear at any later feed or
        // not before Finish, which is the call that must report it.
        FeedAll(converter, archive, 4096);
        EXPECT_FALSE(converter.Finish(nullptr));
        EXPECT_EQ(0, listener.headerCalls.load());
        EXPECT_FALSE(converter.IsReaderReady());
        EXPECT_TRUE(log.Contains(LogType_Error, "Unable to read header from archive stream"));
    }
}

TEST(ArchiveStorageConverter, ListenerRefusingTheDirectoryFailsTheConversion)
{
    std::string stream = MakeTestArchiveStream(200000, 3);
    std::vector<uint8_t> archive = BuildTestArchive(stream, 2, false, 65536, ThreeNodes(stream.size()));
    TemporaryDirectory directory;
    {
        TestListener listener(directory / "a.dorod", 2, 65536);
        listener.refuseDirectory = true;
        ArchiveStorageConverter converter(&listener, false);
        // Without a worker the listener runs inside Feed, so the refusal comes back from the
        // feeding itself. The calls that follow show that the failure stays: neither Process nor
        // Feed starts again.
        EXPECT_EQ(-1, FeedAll(converter, archive, 65536));
        EXPECT_EQ(-1, converter.Process());
        EXPECT_EQ(-1, converter.Feed(archive.data(), 1));
        EXPECT_FALSE(converter.Finish(nullptr));
    }
    {
        TestListener listener(directory / "b.dorod", 2, 65536);
        listener.refuseDirectory = true;
        ArchiveStorageConverter converter(&listener, true);
        // One whole ring block reaches the worker, enough for header and
        // directory. The worker may refuse the directory while this feed is
        // still copying its later bytes: the feed then reports the failure
        // itself.
        ASSERT_GT(archive.size(), 40100u);
        // The remaining 100 bytes are kept for a feed after the failure, which is why the archive
        // must be longer than 40100 bytes.
        const int fed = converter.Feed(archive.data(), 40000);
        ASSERT_TRUE(fed == 0 || fed == -1) << fed;
        // Waiting for the flag makes the next feed certain to come after the worker's failure.
        ASSERT_TRUE(WaitUntil([&] { return converter.HasFailed(); }, 10.0));
        EXPECT_EQ(-1, converter.Feed(archive.data() + 40000, 100));
        EXPECT_FALSE(converter.Finish(nullptr));
    }
}

TEST(ArchiveStorageConverter, FinishBeforeTheStreamIsCompleteFails)
{
    std::string stream = MakeTestArchiveStream(200000, 4);
    std::vector<uint8_t> lz4 = BuildTestArchive(stream, 2, false, 65536, ThreeNodes(stream.size()));
    std::vector<uint8_t> lzma = BuildTestArchive(stream, 1, true, 0, ThreeNodes(stream.size()));
    // The three ends stop in different stages. Ten bytes end inside the version field, which
    // follows the 8 bytes of the signature; half of the archive ends among the data; and the last
    // one lacks just the final 1000 bytes.
    for (const std::vector<uint8_t>* archive : {&lz4, &lzma})
        for (size_t end : {size_t(10), size_t(archive->size() / 2), archive->size() - 1000})
            for (bool threaded : {false, true})
            {
                TemporaryDirectory directory;
                TestListener listener(directory / "out.dorod", 2, 65536);
                ArchiveStorageConverter converter(&listener, threaded);
                // Missing input is no error while feeding, since more could still come; it becomes
                // one at Finish.
                ASSERT_GE(FeedAll(converter, *archive, 4096, end), 0);
                EXPECT_FALSE(converter.Finish(nullptr)) << end;
            }
}

TEST(ArchiveStorageConverter, ProgressAndSizesFollowTheReader)
{
    std::string stream = MakeTestArchiveStream(150000, 5);
    std::vector<TestArchiveNode> nodes = ThreeNodes(stream.size());
    std::vector<uint8_t> archive = BuildTestArchive(stream, 1, true, 0, nodes);
    TemporaryDirectory directory;
    TestListener listener(directory / "out.dorod", 0, 65536);
    ArchiveStorageConverter converter(&listener, false);
    // These 12 bytes are the signature with its NUL and the version, so no reader can exist yet
    // and each query below has to give its empty answer.
    ASSERT_EQ(1, converter.Feed(archive.data(), 12));
    EXPECT_EQ(0.0f, converter.GetProgress());
    EXPECT_EQ(0u, converter.GetSourceArchiveSize());
    EXPECT_EQ(0u, converter.GetExpectedOutputSize());
    EXPECT_EQ(nullptr, converter.GetNodes());
    ASSERT_GE(FeedAll(converter, std::vector<uint8_t>(archive.begin() + 12, archive.end()), 8192), 0);
    ASSERT_TRUE(converter.Finish(nullptr));
    EXPECT_FLOAT_EQ(1.0f, converter.GetProgress());
    EXPECT_EQ(archive.size(), converter.GetSourceArchiveSize());
    ASSERT_NE(nullptr, converter.GetNodes());
    EXPECT_EQ(3u, converter.GetNodes()->size());
    // Written stored as one stream, the output is exactly the expected size:
    // header 49, blocks info 16 + 4 + one block of 10, then 4 + the nodes.
    uint64_t expected = 49 + 30 + 4 + stream.size();
    // A directory record is the path and 21 bytes more, so the paths of 7, 12 and 7 characters
    // take 28, 33 and 28 bytes. With the 83 bytes above, the output is 172 bytes longer than the
    // stream.
    for (const TestArchiveNode& node : nodes)
        expected += node.path.size() + 21;
    EXPECT_EQ(expected, converter.GetExpectedOutputSize());
    EXPECT_EQ(expected, ReadWholeFile(directory / "out.dorod").size());
}

// A worker that falls behind makes the feeder wait: the ring never holds the
// download, only a few blocks of it.
TEST(ArchiveStorageConverter, RingStaysBoundedUnderASlowWorker)
{
    std::string stream = MakeTestArchiveStream(8 << 20, 6);
    std::vector<TestArchiveNode> nodes = ThreeNodes(stream.size());
    struct Case
    {
        uint32_t kind;
        uint32_t compression;
    };
    // The stored source is recompressed and the LZ4 one is copied, so the bound is checked for
    // both ways of consuming the ring.
    for (Case c : {Case{0, 2}, Case{2, 2}})
    {
        std::vector<uint8_t> archive = BuildTestArchive(stream, c.kind, false, 65536, nodes);
        TemporaryDirectory directory;
        TestListener listener(directory / "out.dorod", c.compression, 131072);
        // Holds the worker in OnDirectoryKnown, after the output is chosen, while the feeder runs
        // at full speed.
        listener.directoryDelaySeconds = 0.3;
        ArchiveStorageConverter converter(&listener, true);
        // The header and blocks info lie in the first 64 KiB; once the output
        // is chosen the rest arrives as fast as the feeder can go.
        ASSERT_EQ(0, converter.Feed(archive.data(), 65536));
        // Past this point the cap on input before the output is chosen no longer limits the
        // feeder, so what follows tests the ring's own bound.
        ASSERT_TRUE(WaitUntil([&] { return listener.headerCalls.load() != 0; }, 10.0));
        ASSERT_EQ(1, listener.headerCalls.load());
        ASSERT_GE(FeedAll(converter, std::vector<uint8_t>(archive.begin() + 65536, archive.end()), 65536), 0);
        ASSERT_TRUE(converter.Finish(nullptr));
        EXPECT_EQ(c.kind == 2, converter.IsCopying());
        // One MiB is 32 ring blocks, an eighth of the 8 MiB stream; without the feeder's wait the
        // stored source would exceed it.
        EXPECT_LE(uint64_t(converter.GetInputBlockCount()) * 32768, uint64_t(1) << 20);
        ExpectSameNodes(ExpectedContents(stream, nodes), ReadArchive(directory / "out.dorod"));
    }
}

// A whole download handed over in one piece, larger than the ring's room
// before the output is chosen, is taken by the threaded converter whether it
// is copied or recompressed.
TEST(ArchiveStorageConverter, ThreadedConverterTakesOneThreeMegabytePiece)
{
    std::string stream = MakeTestArchiveStream(3 << 20, 8);
    std::vector<TestArchiveNode> nodes = ThreeNodes(stream.size());
    struct Case
    {
        const char* name;
        uint32_t kind;
        uint32_t compression;
        bool copied;
    };
    for (Case c : {Case{"stored-to-lz4", 0, 2, false}, Case{"stored-copied", 0, 0, true}})
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> archive = BuildTestArchive(stream, c.kind, false, 65536, nodes);
        // Stored blocks do not shrink, so the archive is at least as long as the stream and the
        // single piece really is that large.
        ASSERT_GE(archive.size(), 3u << 20);
        TemporaryDirectory directory;
        TestListener listener(directory / "out.dorod", c.compression, 131072);
        ArchiveStorageConverter converter(&listener, true);
        // One call must take the whole piece: Feed reports -1 when the ring accepts fewer bytes
        // than it was given.
        ASSERT_EQ(0, converter.Feed(archive.data(), archive.size()));
        ASSERT_TRUE(converter.Finish(nullptr));
        EXPECT_EQ(c.copied, converter.IsCopying());
        if (c.copied)
        {
            EXPECT_TRUE(ReadWholeFile(directory / "out.dorod") == archive);
        }
        ExpectSameNodes(ExpectedContents(stream, nodes), ReadArchive(directory / "out.dorod"));
    }
}

// A header that never completes may not take all memory: past the cap the
// feed fails with an error, threaded or not.
TEST(ArchiveStorageConverter, CapsTheInputBeforeTheOutputIsChosen)
{
    // The signature with its NUL, followed by version 6 as a big-endian u32: 12 bytes without the
    // NUL that the literal adds.
    const char prefix[] = "DorodFS\0\0\0\0\6";
    for (bool threaded : {false, true})
    {
        // The engine version string never ends.
        std::vector<uint8_t> chunk(1 << 20, 'x');
        std::memcpy(chunk.data(), prefix, sizeof(prefix) - 1);
        LogCapture log;
        TestListener listener("unused", 2, 65536);
        ArchiveStorageConverter converter(&listener, threaded);
        int32_t result = 0;
        uint64_t fed = 0;
        // The second bound ends the test even if the converter accepted input without limit.
        while (result >= 0 && fed < 2 * ArchiveStorageConverter::kMaxPendingInputSize)
        {
            result = converter.Feed(chunk.data(), chunk.size());
            fed += chunk.size();
            // Overwrites the prefix after the first feed, so later chunks are all 'x' and hold no
            // NUL that would end the version string.
            std::memset(chunk.data(), 'x', sizeof(prefix));
        }
        EXPECT_EQ(-1, result);
        // The refused chunk is counted too. With chunks of 1 MiB the cap is 128 of them, so the
        // refusal must come at the 129th at the latest.
        EXPECT_LE(fed, ArchiveStorageConverter::kMaxPendingInputSize + chunk.size());
        EXPECT_LE(uint64_t(converter.GetInputBlockCount()) * 32768, ArchiveStorageConverter::kMaxPendingInputSize);
        EXPECT_TRUE(log.Contains(LogType_Error, "bytes arrived before the header and blocks info were complete"));
        EXPECT_FALSE(converter.Finish(nullptr));
    }
}

TEST(ArchiveStorageConverter, RefusesBlocksInfoLargerThanTheCap)
{
    std::vector<uint8_t> header;
    // The literal is split behind \6 and \0 because an octal escape takes up to three digits:
    // joined with the next text, \6 and 5 would become one character.
    const char start[] = "DorodFS\0\0\0\0\6" "5.x.x\0" "2017.2.3z3\0";
    header.assign(start, start + sizeof(start) - 1);
    // Big-endian fields: a total size of 1 GiB, then 256 MiB for both the compressed and the
    // uncompressed blocks info, then flags 0x40. The info is twice the 128 MiB that the converter
    // may hold.
    const uint8_t sizes[] = {0, 0, 0, 0, 0x40, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0x40};
    header.insert(header.end(), sizes, sizes + sizeof(sizes));
    header.resize(40000, 0);
    LogCapture log;
    TestListener listener("unused", 2, 65536);
    ArchiveStorageConverter converter(&listener, false);
    // The refusal comes with the first piece, from the claimed size alone, and not after 128 MiB
    // have been collected.
    EXPECT_EQ(-1, converter.Feed(header.data(), header.size()));
    EXPECT_TRUE(log.Contains(LogType_Error, "more than the 134217728 bytes the converter holds"));
}

TEST(ArchiveStorageConverter, WithoutAnOutputTheConversionFails)
{
    std::vector<uint8_t> archive = ReadFixture("fs-lz4");
    // Agrees to go on in both callbacks without calling StartOutput, which leaves the converter
    // with nothing to write to.
    struct NoOutput : IArchiveStorageConverterListener
    {
        bool OnHeaderKnown(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }
        bool OnDirectoryKnown(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }
    } listener;
    LogCapture log;
    ArchiveStorageConverter converter(&listener, false);
    FeedAll(converter, archive, 1000);
    EXPECT_FALSE(converter.Finish(nullptr));
    EXPECT_TRUE(log.Contains(LogType_Error, "no output was chosen"));
}

TEST(ArchiveStorageConverter, CopyOutputThatCannotBeOpenedIsLogged)
{
    std::vector<uint8_t> archive = ReadFixture("fs-lz4");
    TemporaryDirectory directory;
    // The directory "missing" is not created, so opening the output fails although its parent
    // exists.
    std::string path = directory / "missing/out.dorod";
    LogCapture log;
    TestListener listener(path, 2, 65536);
    ArchiveStorageConverter converter(&listener, false);
    FeedAll(converter, archive, 1000);
    EXPECT_FALSE(converter.Finish(nullptr));
    // Exactly one message although feeding is tried again and again: a failed conversion must not
    // repeat its error.
    EXPECT_EQ(1u, log.Count(LogType_Error, "Unable to open archive file for writing: '" + path + "'"));
}

TEST(ArchiveStorageConverter, DestroyingAMidStreamThreadedConverterEndsTheWorker)
{
    std::string stream = MakeTestArchiveStream(1 << 20, 7);
    std::vector<uint8_t> archive = BuildTestArchive(stream, 1, true, 0, ThreeNodes(stream.size()));
    TemporaryDirectory directory;
    TestListener listener(directory / "out.dorod", 2, 65536);
    // Declared after the listener and the directory, and so destroyed before them; the worker has
    // ended by the time the objects it uses go away.
    ArchiveStorageConverter converter(&listener, true);
    // Half of the archive leaves the worker waiting for input that will not come. There is no
    // Finish: the test passes when the converter's destructor returns.
    ASSERT_GE(FeedAll(converter, archive, 65536, archive.size() / 2), 0);
}
}
