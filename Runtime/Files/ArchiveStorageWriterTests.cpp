/*
 * Tests the archive writer by writing archives into temporary directories and reading them back.
 * Most success cases go through WriteFiles, which lays files end to end as one data stream with
 * one node each, and then ExpectReadsBack, which opens the result with the reader and compares
 * nodes, bytes and header. Since both helpers walk the same file list in order, a file's offset is
 * just the sum of the sizes before it. The refusal cases drive a writer directly and match the
 * logged error text, so a change of wording in the writer fails here. The last test hands the
 * archive to a separate Python parser and compares its output with text built from literal sizes.
 */
#include "Runtime/Files/ArchiveStorageWriter.h"

#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Files/Testing/TemporaryDirectory.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Crc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
using filestesting::ReaderHolder;

// Text that LZ4 shrinks well: lines "row %07d\n".
std::string Compressible(size_t size, int seed = 0)
{
    std::string out;
    char line[32];
    for (int i = 0; out.size() < size; ++i)
    {
        // Every line is 12 bytes, so the text repeats after 5000 lines, or 60000 bytes. The seed
        // only shifts the first number, which makes two texts of equal size differ.
        std::snprintf(line, sizeof(line), "row %07d\n", (i + seed) % 5000);
        out += line;
    }
    // The loop stops at or past the size, so the last line may be cut: 100 bytes take nine lines,
    // 108 bytes, trimmed to 100.
    out.resize(size);
    return out;
}

// Bytes that LZ4 cannot shrink. The engine is seeded with a fixed number, so each run sees the
// same data and block sizes stay repeatable.
std::string Random(size_t size, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(engine() & 0xFF);
    return out;
}

// Answers 0 when stat fails, so a missing file looks like an empty one; the comparison with the
// header's total size then fails.
uint64_t FileLength(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

// A failed or short read comes back as a marker text, which differs from the expected bytes and so
// fails the caller's comparison. An empty range never reaches the reader and gives an empty
// string.
std::string ReadRange(ArchiveStorageReader* reader, uint64_t offset, uint64_t size)
{
    std::string out(size, '\0');
    uint64_t got = 0;
    if (size > 0 && (!reader->Read(offset, size, out.data(), got) || got != size))
        return "<read failed>";
    return out;
}

// Holds no offset: the file's place in the stream follows from its position in the list.
struct TestFile
{
    std::string path;
    uint32_t flags;
    std::string bytes;
};

// Writes files end to end through the writer in pieces of pieceSize bytes
// (0: each file at once), one node per file.
bool WriteFiles(const std::string& archive, const std::vector<TestFile>& files, bool infoAfterHeader, bool streamed,
                int32_t compression, uint32_t blockSize, size_t pieceSize, uint32_t* crc,
                std::vector<ArchiveBlock>* blocks = nullptr)
{
    ArchiveStorageWriter writer;
    if (!writer.Open(archive.c_str(), infoAfterHeader) || !writer.BeginBlock(streamed, compression, 1, blockSize))
        return false;
    uint64_t offset = 0;
    for (const TestFile& file : files)
    {
        // For an empty file with pieceSize 0 the step is 0 as well, but the loop below ends before
        // its first pass, so it cannot spin.
        const size_t step = pieceSize == 0 ? file.bytes.size() : pieceSize;
        for (size_t done = 0; done < file.bytes.size(); done += step)
        {
            // The last piece takes what is left: 200000 bytes in steps of 7777 make 25 full pieces
            // and one of 5575. A piece never spans two files, though a block may.
            if (!writer.AddData(file.bytes.data() + done, std::min(step, file.bytes.size() - done)))
                return false;
        }
        // Empty files get a node too, at the offset where the next file starts.
        if (!writer.AddNode(file.path.c_str(), file.flags, offset, file.bytes.size()))
            return false;
        offset += file.bytes.size();
    }
    if (!writer.Finish(crc))
        return false;
    // Copied only after Finish, because Finish ends the last block, and before the writer goes out
    // of scope with its list.
    if (blocks != nullptr)
        blocks->assign(writer.GetBlocks().begin(), writer.GetBlocks().end());
    return true;
}

// Opens the archive with the reader and checks its nodes and bytes against
// files, and its header against the layout rules of the placement.
void ExpectReadsBack(const std::string& archive, const std::vector<TestFile>& files, bool infoAfterHeader)
{
    ReaderHolder reader;
    FileEntryData entry(archive.c_str());
    // A fatal assertion here leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_EQ(0, reader->Initialize(entry, 0, true));
    const ArchiveHeader& header = reader->GetHeader();
    // The two placements differ in bit 0x80, which says that the blocks info sits at the end; 0x40
    // is expected in both.
    EXPECT_EQ(infoAfterHeader ? 0x40u : 0xC0u, header.flags);
    EXPECT_EQ(header.compressedInfoSize, header.uncompressedInfoSize);
    // The total covers the whole file, wherever the blocks info was placed.
    EXPECT_EQ(FileLength(archive), header.totalSize);
    // Header, blocks info, data; or header, data, blocks info.
    const uint64_t headerSize = GetArchiveHeaderSize(header);
    EXPECT_EQ(infoAfterHeader ? headerSize + header.compressedInfoSize : headerSize, reader->GetDataStart());
    ASSERT_TRUE(reader->IsDirectoryRead());
    const dynamic_array<ArchiveNode>& nodes = reader->GetNodes();
    // Fatal, because the loop below indexes the nodes by the position of the expected files.
    ASSERT_EQ(files.size(), nodes.size());
    uint64_t offset = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].path, nodes[i].path.c_str());
        EXPECT_EQ(files[i].flags, nodes[i].flags);
        EXPECT_EQ(offset, nodes[i].offset);
        // Fatal, so that a wrong size is never used to allocate and read the range on the next
        // line.
        ASSERT_EQ(files[i].bytes.size(), nodes[i].size);
        // Compared inside EXPECT_TRUE so that a mismatch prints the path and not hundreds of
        // thousands of bytes.
        EXPECT_TRUE(ReadRange(reader.reader, nodes[i].offset, nodes[i].size) == files[i].bytes) << files[i].path;
        offset += files[i].bytes.size();
    }
}

// Rebuilds the uncompressed stream as the writer received it, which is what the CRC is taken over.
std::string Joined(const std::vector<TestFile>& files)
{
    std::string all;
    for (const TestFile& file : files)
        all += file.bytes;
    return all;
}

// 300000 bytes in all. The empty file sits at offset 240000, the same as the file after it, so the
// round trips also cover two nodes with one offset. The random file follows 200000 bytes of text,
// which leaves the first block of the LZ4 cases pure text.
std::vector<TestFile> SampleFiles()
{
    return {{"CAB-main", 4, Compressible(200000)},
            {"CAB-main.resS", 0, Random(40000, 7)},
            {"empty.txt", 0, std::string()},
            {"CAB-main.resource", 0, Compressible(60000, 17)}};
}

struct RoundTripCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of characters that
    // GoogleTest accepts there.
    const char* name;
    bool infoAfterHeader;
    bool streamed;
    int32_t compression;
    uint32_t blockSize;
};

class ArchiveWriterRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(ArchiveWriterRoundTrip, ReaderGetsBackNodesAndBytes)
{
    const RoundTripCase& c = GetParam();
    TemporaryDirectory dir;
    const std::string archive = dir / "out.dorod";
    const std::vector<TestFile> files = SampleFiles();
    // Odd-sized pieces mix the copied and the in-place chunk paths.
    for (size_t pieceSize : {size_t(0), size_t(7777)})
    {
        SCOPED_TRACE(pieceSize);
        // Starts at a value other than 0, so the 0 expected for blocks info at the end proves that
        // Finish stored it.
        uint32_t crc = 0x12345678;
        std::vector<ArchiveBlock> blocks;
        // Both passes use the same path, so the second one opens over the finished archive of the
        // first.
        ASSERT_TRUE(WriteFiles(archive, files, c.infoAfterHeader, c.streamed, c.compression, c.blockSize, pieceSize,
                               &crc, &blocks));
        ExpectReadsBack(archive, files, c.infoAfterHeader);
        const std::string all = Joined(files);
        EXPECT_EQ(c.infoAfterHeader ? ComputeCRC32(all.data(), all.size()) : 0u, crc);
        // A successful Finish must leave no temporary file behind, in either placement.
        EXPECT_FALSE(TestPathExists(archive + ".tmp"));

        uint64_t uncompressed = 0;
        for (const ArchiveBlock& block : blocks)
        {
            uncompressed += block.uncompressedSize;
            EXPECT_EQ(c.streamed, block.IsStreamed());
            if (c.compression == 0)
            {
                EXPECT_EQ(block.uncompressedSize, block.compressedSize);
            }
        }
        EXPECT_EQ(all.size(), uncompressed);
        if (c.streamed)
        {
            ASSERT_EQ(1u, blocks.size()) << "a streamed block takes all the data";
        }
        else
        {
            // Rounds up, as the last block may be short: 300000 bytes in blocks of 65536 give
            // 365535 / 65536 = 5. With 100000 the division is exact and gives 3, so no empty block
            // may follow the last full one.
            EXPECT_EQ((all.size() + c.blockSize - 1) / c.blockSize, blocks.size());
        }
        if (c.compression == 2)
        {
            // Only the first block is checked, since a later one may hold random bytes and be
            // stored instead.
            EXPECT_EQ(2, blocks[0].GetCompressionType()) << "the text chunk shrinks";
        }
    }
}

// Streamed cases use compression 0 only, because BeginBlock refuses a streamed LZ4 block, as a
// test further down checks. The block size of those cases plays no part in the expected block
// count, which is always one.
INSTANTIATE_TEST_SUITE_P(Placements, ArchiveWriterRoundTrip,
                         testing::Values(RoundTripCase{"EndStored", false, false, 0, 65536},
                                         RoundTripCase{"EndLz4", false, false, 2, 65536},
                                         RoundTripCase{"EndStreamedStored", false, true, 0, 0xFFFFFFFFu},
                                         RoundTripCase{"AfterHeaderStored", true, false, 0, 100000},
                                         RoundTripCase{"AfterHeaderLz4", true, false, 2, 131072},
                                         RoundTripCase{"AfterHeaderStreamedStored", true, true, 0, 0xFFFFFFFFu}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(ArchiveStorageWriter, Lz4ChunksOf131072Split300000Bytes)
{
    TemporaryDirectory dir;
    const std::vector<TestFile> files = {{"data", 0, Compressible(300000)}};
    std::vector<ArchiveBlock> blocks;
    ASSERT_TRUE(WriteFiles(dir / "a.dorod", files, false, false, 2, 131072, 0, nullptr, &blocks));
    ASSERT_EQ(3u, blocks.size());
    // Two full chunks take 262144 bytes and leave 37856 for the last, which is written when the
    // block ends.
    const uint32_t expected[] = {131072, 131072, 37856};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expected[i], blocks[i].uncompressedSize);
        // The whole flags value is compared, so LZ4 must be set and the streamed bit clear.
        EXPECT_EQ(2u, blocks[i].flags);
        EXPECT_LT(blocks[i].compressedSize, blocks[i].uncompressedSize);
    }
    ExpectReadsBack(dir / "a.dorod", files, false);
}

TEST(ArchiveStorageWriter, IncompressibleChunkIsStoredBetweenLz4Neighbours)
{
    TemporaryDirectory dir;
    // Each file fills exactly one chunk of 65536 bytes, so block i holds file i and the middle
    // block is purely random.
    const std::vector<TestFile> files = {{"a", 0, Compressible(65536)}, {"b", 0, Random(65536, 3)},
                                         {"c", 0, Compressible(65536, 99)}};
    std::vector<ArchiveBlock> blocks;
    ASSERT_TRUE(WriteFiles(dir / "a.dorod", files, false, false, 2, 65536, 0, nullptr, &blocks));
    ASSERT_EQ(3u, blocks.size());
    EXPECT_EQ(2, blocks[0].GetCompressionType());
    // The choice is made per chunk: the type falls back to 0 and the stored size equals the
    // uncompressed size, while the neighbours keep LZ4.
    EXPECT_EQ(0, blocks[1].GetCompressionType());
    EXPECT_EQ(65536u, blocks[1].compressedSize);
    EXPECT_EQ(2, blocks[2].GetCompressionType());
    ExpectReadsBack(dir / "a.dorod", files, false);
}

TEST(ArchiveStorageWriter, BeginBlockSplitsRunsOfDifferentKinds)
{
    TemporaryDirectory dir;
    const std::string archive = dir / "mixed.dorod";
    const std::string text = Compressible(50000);
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open(archive.c_str(), false));
    ASSERT_TRUE(writer.BeginBlock(false, 2, 1, 30000));
    // Fills one chunk of 30000 and leaves 10000 bytes pending.
    ASSERT_TRUE(writer.AddData(text.data(), 40000));
    // Ends the earlier run first, so the pending 10000 bytes become a short block of their own
    // before the streamed one starts.
    ASSERT_TRUE(writer.BeginBlock(true, 0, 0, 0xFFFFFFFFu));
    ASSERT_TRUE(writer.AddData(text.data() + 40000, 10000));
    // One node spans all three blocks, so reading it back crosses from LZ4 to streamed stored
    // data.
    ASSERT_TRUE(writer.AddNode("all", 0, 0, 50000));
    ASSERT_TRUE(writer.Finish(nullptr));
    ASSERT_EQ(3u, writer.GetBlocks().size());
    EXPECT_EQ(30000u, writer.GetBlocks()[0].uncompressedSize);
    EXPECT_EQ(10000u, writer.GetBlocks()[1].uncompressedSize);
    // 0x40 marks the block as streamed, with compression type 0 beside it.
    EXPECT_EQ(0x40u, writer.GetBlocks()[2].flags);
    EXPECT_EQ(10000u, writer.GetBlocks()[2].compressedSize);
    ExpectReadsBack(archive, {{"all", 0, text}}, false);
}

TEST(ArchiveStorageWriter, NodesRefusedAsDuplicateOrOverlapping)
{
    struct NodeCase
    {
        const char* path;
        uint64_t offset;
        uint64_t size;
        const char* error;
    };
    // The order of the rows matters, as each runs against the nodes accepted before it. The first
    // 'b' covers 5 to 15 and hits 'a' at 0 to 10; its path stays taken, so the second 'b' fails on
    // its name although its range is free. 'edge' at 10 touches the end of 'a' and the start of
    // 'c' without lying inside either. For 'wrap', 1 + UINT64_MAX is 2^64, which wraps to 0 in 64
    // bits, so the end must be checked for overflow.
    const NodeCase cases[] = {
        {"a", 0, 10, nullptr},
        {"a", 20, 5, "Node 'a' already exists in the archive"},
        {"b", 5, 10, "Node 'b' overlaps with existing node 'a' in the archive"},
        {"b", 30, 1, "Node 'b' already exists in the archive"},
        {"c", 10, 10, nullptr},
        {"inside", 5, 0, "Node 'inside' overlaps with existing node 'a' in the archive"},
        {"edge", 10, 0, nullptr},
        {"start", 0, 0, nullptr},
        {"around", 9, 2, "Node 'around' overlaps with existing node 'a' in the archive"},
        {"wrap", 1, UINT64_MAX, "Node 'wrap' has a range past the end of any archive in '"},
    };
    TemporaryDirectory dir;
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open((dir / "n.dorod").c_str(), false));
    for (const NodeCase& c : cases)
    {
        LogCapture log;
        const bool added = writer.AddNode(c.path, 0, c.offset, c.size);
        EXPECT_EQ(c.error == nullptr, added) << c.path;
        if (c.error == nullptr)
        {
            EXPECT_EQ(0u, log.Count()) << c.path;
        }
        else
        {
            // Matches part of the message, since the text for 'wrap' stops before the archive's
            // name.
            EXPECT_TRUE(log.Contains(LogType_Error, c.error)) << c.path;
        }
    }
    // An empty node on the edge of two others lies inside neither.
    ASSERT_EQ(4u, writer.GetNodes().size());
    ASSERT_TRUE(writer.BeginBlock(false, 0, 0, 64));
    // 'c' ends at 20, the furthest of the accepted nodes, so 20 bytes are the least with which
    // Finish succeeds.
    const std::string bytes(20, 'x');
    ASSERT_TRUE(writer.AddData(bytes.data(), bytes.size()));
    ASSERT_TRUE(writer.Finish(nullptr));
}

TEST(ArchiveStorageWriter, CallsOutOfOrderOrWithBadArgumentsFailWithTheirMessage)
{
    TemporaryDirectory dir;
    const std::string archive = dir / "x.dorod";
    ArchiveStorageWriter writer;
    ASSERT_TRUE(writer.Open(archive.c_str(), false));
    {
        LogCapture log;
        // Open alone is not enough: data needs a block to go into.
        EXPECT_FALSE(writer.AddData("abc", 3));
        EXPECT_EQ(1u, log.Count(LogType_Error,
                                "BeginBlock must be called before adding any data to the archive '" + archive + "'!"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(writer.BeginBlock(false, 0, 0, 0));
        EXPECT_EQ(1u, log.Count(LogType_Error, "Block size must not be 0 for the archive '" + archive + "'!"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(writer.BeginBlock(false, 1, 0, 100));
        EXPECT_EQ(1u, log.Count(LogType_Error, "Compressing this format (1) is not supported on this platform."));
    }
    {
        // LZ4 offers no stream compression.
        LogCapture log;
        EXPECT_FALSE(writer.BeginBlock(true, 2, 1, 100));
        EXPECT_EQ(1u, log.Count(LogType_Error,
                                "Compression format (2) cannot write a streamed block to the archive '" + archive + "'!"));
    }
    // The same writer accepts a valid block after three refused ones, so a refusal does not make
    // it unusable.
    ASSERT_TRUE(writer.BeginBlock(false, 2, 1, 100));
    {
        LogCapture log;
        EXPECT_FALSE(writer.AddData(nullptr, 5));
        EXPECT_EQ(1u, log.Count(LogType_Error, "No bytes given to add to the archive '" + archive + "'!"));
        // A null pointer is refused only together with a size; adding nothing succeeds.
        EXPECT_TRUE(writer.AddData(nullptr, 0));
    }
    ASSERT_TRUE(writer.AddData("0123456789", 10));
    // The node covers 5 to 11 while the data ends at 10. AddNode accepts it, because more data
    // could still follow; only Finish knows the final length and refuses.
    ASSERT_TRUE(writer.AddNode("beyond", 0, 5, 6));
    {
        LogCapture log;
        EXPECT_FALSE(writer.Finish(nullptr));
        EXPECT_EQ(1u, log.Count(LogType_Error,
                                "Node 'beyond' lies beyond the 10 bytes of data in the archive '" + archive + "'"));
    }
}

TEST(ArchiveStorageWriter, OpenNamesTheFileItCouldNotOpen)
{
    TemporaryDirectory dir;
    // The parent directories do not exist, so the open must fail in both placements.
    const std::string archive = dir / "missing/dir/a.dorod";
    for (bool infoAfterHeader : {false, true})
    {
        LogCapture log;
        ArchiveStorageWriter writer;
        EXPECT_FALSE(writer.Open(archive.c_str(), infoAfterHeader));
        // With the blocks info after the header the temporary file is the first one opened, so the
        // error names that path.
        const std::string opened = infoAfterHeader ? archive + ".tmp" : archive;
        EXPECT_EQ(1u, log.Count(LogType_Error, "Unable to open archive file for writing: '" + opened + "'"));
    }
}

TEST(ArchiveStorageWriter, StreamedBlockRefusesDataPastItsSizeLimit)
{
    TemporaryDirectory dir;
    const std::string archive = dir / "s.dorod";
    const std::string bytes = Compressible(100);
    ArchiveStorageWriter writer;
    // Set before Open, and the refusal below shows that Open keeps the limit.
    writer.SetStreamedBlockLimit(100);
    ASSERT_TRUE(writer.Open(archive.c_str(), true));
    ASSERT_TRUE(writer.BeginBlock(true, 0, 0, 0xFFFFFFFFu));
    ASSERT_TRUE(writer.AddData(bytes.data(), 60));
    {
        LogCapture log;
        // 60 + 41 = 101 is one byte over the limit, and the call is refused as a whole, not filled
        // up to 100.
        EXPECT_FALSE(writer.AddData(bytes.data() + 60, 41));
        EXPECT_EQ(1u, log.Count(LogType_Error,
                                "A streamed block of the archive '" + archive + "' cannot hold more than 100 bytes!"));
    }
    // Nothing of the refused call reached the archive.
    ASSERT_TRUE(writer.AddData(bytes.data() + 60, 40));
    ASSERT_TRUE(writer.AddNode("s", 0, 0, 100));
    uint32_t crc = 0;
    ASSERT_TRUE(writer.Finish(&crc));
    // The CRC would differ if any bytes of the refused call had been counted.
    EXPECT_EQ(ComputeCRC32(bytes.data(), bytes.size()), crc);
    ASSERT_EQ(1u, writer.GetBlocks().size());
    EXPECT_EQ(100u, writer.GetBlocks()[0].uncompressedSize);
    ExpectReadsBack(archive, {{"s", 0, bytes}}, true);
}

TEST(ArchiveStorageWriter, EmptyArchiveAndConvenienceWriter)
{
    TemporaryDirectory dir;
    {
        ArchiveStorageWriter writer;
        ASSERT_TRUE(writer.Open((dir / "empty.dorod").c_str(), false));
        // Finishing without any BeginBlock is valid and gives an archive with no nodes.
        ASSERT_TRUE(writer.Finish(nullptr));
        // The writer is still alive here; the file can be checked because Finish has closed the
        // output.
        ExpectReadsBack(dir / "empty.dorod", {}, false);
    }
    const std::vector<TestFile> files = SampleFiles();
    dynamic_array<ArchiveWriterEntry> entries(kMemFile);
    for (const TestFile& file : files)
    {
        ArchiveWriterEntry entry;
        entry.path = file.path.c_str();
        entry.flags = file.flags;
        // Only the pointer is passed on, so the files must stay alive and unchanged until
        // WriteArchive returns.
        entry.bytes = file.bytes.data();
        entry.size = file.bytes.size();
        entries.push_back(entry);
    }
    // Everything but the placement keeps its default: LZ4 in chunks of 131072 bytes, not streamed.
    ArchiveWriterOptions options;
    options.infoAfterHeader = true;
    uint32_t crc = 0;
    ASSERT_TRUE(WriteArchive((dir / "all.dorod").c_str(), entries, options, &crc));
    const std::string all = Joined(files);
    EXPECT_EQ(ComputeCRC32(all.data(), all.size()), crc);
    ExpectReadsBack(dir / "all.dorod", files, true);
}

// The parser reads the literal byte layout with Python's struct, lz4 and zlib
// modules, so a mistake that the writer and the reader share shows up here.
std::string RunParser(const std::string& archive)
{
    const std::string script = std::string(DOROD_FILES_TESTDATA) + "/../../../Tools/parse_archive.py";
    // Error output is merged into the result, so a Python traceback shows up in the failed
    // comparison.
    const std::string command = "/usr/bin/python3 '" + script + "' --parse '" + archive + "' 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "<popen failed>";
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, got);
    const int status = pclose(pipe);
    // This is the wait status from pclose, not the plain exit code: on Linux, exit code 1 reads as
    // 256. The suffix makes the text differ from the expected one even if the parser printed
    // everything before failing.
    if (status != 0)
        out += "<exit " + std::to_string(status) + ">";
    return out;
}

TEST(ArchiveStorageWriter, IndependentParserAgreesWithTheLayout)
{
    if (!TestPathExists("/usr/bin/python3"))
        GTEST_SKIP() << "/usr/bin/python3 is missing: the layout parser cannot run";
    TemporaryDirectory dir;
    const std::vector<TestFile> files = {{"CAB-one", 4, Compressible(150000)}, {"two.resS", 0, Random(1000, 5)}};
    const std::string all = Joined(files);
    for (bool infoAfterHeader : {false, true})
    {
        SCOPED_TRACE(infoAfterHeader);
        const std::string archive = dir / (infoAfterHeader ? "after.dorod" : "end.dorod");
        std::vector<ArchiveBlock> blocks;
        ASSERT_TRUE(WriteFiles(archive, files, infoAfterHeader, false, 2, 131072, 0, nullptr, &blocks));
        // 151000 bytes make one chunk of 131072 and one of 19928. The second holds 18928 bytes of
        // text and the 1000 random ones, and still shrinks enough to be LZ4.
        ASSERT_EQ(2u, blocks.size());
        // Info: hash, block count, 2 blocks, node count, nodes of 21 bytes plus
        // their paths; header: "DorodFS", "5.x.x", "2017.2.3z3" plus 27.
        const uint64_t info = 20 + 2 * 10 + 4 + (21 + 7) + (21 + 8);
        // The header comes to 49 bytes and the info to 101, so the data starts at 150 with the
        // info after the header and at 49 with it at the end.
        const uint64_t header = 7 + 5 + 10 + 27;
        const uint64_t total = header + info + blocks[0].compressedSize + blocks[1].compressedSize;
        char expected[1024];
        // The text must match the parser's output byte for byte, including key order, the lack of
        // spaces and the final newline. The compressed sizes are taken from the writer, since they
        // depend on LZ4; the other sizes are literal or worked out above. The CRC is expected in
        // both placements, although Finish reports it only for one.
        std::snprintf(expected, sizeof(expected),
                      "{\"blocks\":[{\"compressed\":%u,\"flags\":2,\"uncompressed\":131072},"
                      "{\"compressed\":%u,\"flags\":2,\"uncompressed\":19928}],"
                      "\"data_start\":%llu,"
                      "\"header\":{\"compressed_info_size\":%llu,\"engine_version\":\"5.x.x\",\"flags\":%u,"
                      "\"format_version\":6,\"revision\":\"2017.2.3z3\",\"signature\":\"DorodFS\","
                      "\"total_size\":%llu,\"uncompressed_info_size\":%llu},"
                      "\"nodes\":[{\"flags\":4,\"offset\":0,\"path\":\"CAB-one\",\"size\":150000},"
                      "{\"flags\":0,\"offset\":150000,\"path\":\"two.resS\",\"size\":1000}],"
                      "\"stream_crc32\":%u,\"stream_size\":151000}\n",
                      blocks[0].compressedSize, blocks[1].compressedSize,
                      static_cast<unsigned long long>(infoAfterHeader ? header + info : header),
                      static_cast<unsigned long long>(info), infoAfterHeader ? 0x40u : 0xC0u,
                      static_cast<unsigned long long>(total), static_cast<unsigned long long>(info),
                      ComputeCRC32(all.data(), all.size()));
        EXPECT_EQ(expected, RunParser(archive));
    }
}
}
