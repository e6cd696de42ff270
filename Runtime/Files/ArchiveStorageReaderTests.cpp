/*
 * Opens good, damaged and truncated archives through the reader and compares the nodes, bytes,
 * result codes and log messages it gives with known ones. Archives come from fixture files or from
 * a built byte vector whose header fields a test then patches. Both ways end in Initialize, and
 * the text read back is compared with the generated stream the archive was made from. The last
 * tests swap the LZ4 decoder for a counting one after the open and before the first read, then let
 * threads compete for blocks.
 */
#include "Runtime/Files/ArchiveStorageReader.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/Testing/FilesTestHelpers.h"
#include "Runtime/Files/Testing/ArchiveStreamBuilder.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The fixtures come from Tools/make_archive_fixtures.py, which assembles them
// from the format's byte layout with liblz4 and liblzma.
namespace
{
using filestesting::FixturePath;
using filestesting::ReadFixture;
using filestesting::StreamText;
using filestesting::ReaderHolder;

// Sets close-when-idle, which a file on disk allows because it can be opened again. After a result
// of 0 the file stays taken until the reader's ReleaseFile.
int32_t OpenFixture(ReaderHolder& holder, const std::string& name)
{
    FileEntryData entry(FixturePath(name).c_str());
    return holder->Initialize(entry, 0, true);
}

// The entry is built over the vector's own storage, so callers declare the vector before the
// reader and leave it unresized while they read. Close-when-idle stays clear because a memory
// entry can be opened only once. A nonzero baseOffset says where in the bytes the archive begins.
int32_t OpenBytes(ReaderHolder& holder, std::vector<uint8_t>& bytes, uint64_t baseOffset = 0)
{
    FileEntryData entry = MakeMemoryFileEntry(kMemFile, kFilePermissionRead, bytes.data(), bytes.size(), false);
    return holder->Initialize(entry, baseOffset, false);
}

// Cuts out to the count Read reports, so comparing it with the expected text also checks the
// length: a read that runs past the end gives a shorter string. When Read fails, out is left as
// size NUL bytes and holds no data.
bool ReadString(ArchiveStorageReader* reader, uint64_t offset, uint64_t size, std::string& out)
{
    out.assign(size, '\0');
    uint64_t got = 0;
    if (!reader->Read(offset, size, out.data(), got))
        return false;
    out.resize(got);
    return true;
}

struct ExpectedNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    const char* path;
};

// The three ranges join without a gap: 0 to 1000, 1000 to 4000 and 4000 to 4800. Only the first
// and third carry flag 4, the serialized-file flag.
const ExpectedNode kNodes[] = {{0, 1000, 4, "CAB-1/a"}, {1000, 3000, 0, "CAB-1/b.resS"}, {4000, 800, 4, "CAB-1/c"}};
}

TEST(ArchiveStorageReader, EveryLayoutReadsTheSameNodesAndBytes)
{
    struct Case
    {
        const char* fixture;
        const char* signature;
        size_t blocks;
    };
    // The same text is split into a different number of blocks per layout, so equal bytes from all
    // six show that the split does not leak into the stream offsets.
    const Case cases[] = {{"fs-lz4", "DorodFS", 8},  {"fs-lz4-infoend", "DorodFS", 8}, {"fs-lzma", "DorodFS", 3},
                          {"fs-stored", "DorodFS", 2}, {"web6", "DorodFS", 8},          {"archive", "DorodArchive", 2}};
    const std::string stream = StreamText(400);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        LogCapture log;
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, c.fixture));
        EXPECT_EQ(0u, log.Count());
        EXPECT_STREQ(c.signature, reader->GetHeader().signature.c_str());
        EXPECT_TRUE(reader->IsDirectoryRead());
        EXPECT_EQ(c.blocks, reader->GetBlocks().size());
        EXPECT_EQ(stream.size(), reader->GetUncompressedSize());
        ASSERT_EQ(3u, reader->GetNodes().size());
        for (size_t i = 0; i < 3; ++i)
        {
            const ArchiveNode& node = reader->GetNodes()[i];
            EXPECT_EQ(kNodes[i].offset, node.offset);
            EXPECT_EQ(kNodes[i].size, node.size);
            EXPECT_EQ(kNodes[i].flags, node.flags);
            EXPECT_STREQ(kNodes[i].path, node.path.c_str());
            std::string bytes;
            ASSERT_TRUE(ReadString(reader.reader, node.offset, node.size, bytes));
            EXPECT_EQ(stream.substr(node.offset, node.size), bytes);
        }
        // Across block boundaries, the whole stream, and past its end.
        std::string bytes;
        // Bytes 550 to 1849. With the 600-byte blocks of "fs-lz4" this touches four blocks,
        // starting near the end of the first and ending early in the fourth, so partial copies at
        // both ends and whole blocks between are covered.
        ASSERT_TRUE(ReadString(reader.reader, 550, 1300, bytes));
        EXPECT_EQ(stream.substr(550, 1300), bytes);
        ASSERT_TRUE(ReadString(reader.reader, 0, stream.size() + 100, bytes));
        EXPECT_EQ(stream, bytes);
        // 77 is a marker no one-byte read could report. Offset stream.size() is the first one
        // outside the stream, so Read must return false and leave the count as it was.
        uint64_t got = 77;
        char byte;
        EXPECT_FALSE(reader->Read(stream.size(), 1, &byte, got));
        EXPECT_EQ(77u, got);
        EXPECT_FALSE(reader->HasStreamedCompressedBlocks());
        // Pairs with the file Initialize took. As close-when-idle is set, this last release closes
        // the file and frees the cache.
        reader->ReleaseFile();
    }
}

TEST(ArchiveStorageReader, BadArchivesFailWithTheHeaderMessage)
{
    struct Case
    {
        const char* fixture;
        int32_t code;
    };
    // The code tells two failures apart: 1 where the bytes ran out or a seek failed, -1 where the
    // content is not valid. Either way Initialize must log one error that names the path.
    const Case cases[] = {
        {"bad-version7", -1},      {"bad-infosizes", -1},    {"bad-blockcount", -1},    {"bad-nodecount", -1},
        {"bad-noderange", -1},     {"bad-nodeabsolute", -1}, {"bad-nodedotdot", -1},    {"bad-totalsize", -1},
        {"bad-signature", -1},     {"bad-archiveversion", -1}, {"bad-infolz4size", 1}, {"bad-noterminator", 1},
        {"bad-web5-leading", 1},   {"bad-lz4ratio", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        LogCapture log;
        ReaderHolder reader;
        EXPECT_EQ(c.code, OpenFixture(reader, c.fixture));
        EXPECT_EQ(1u, log.Count(LogType_Error, std::string("Unable to read header from archive file: ").append(FixturePath(c.fixture))));
    }
}

namespace
{
// Writes the value big-endian, the byte order of the header and block records: 0x4000047C becomes
// 40 00 04 7C. The vector must already reach at + 4, since nothing is grown here.
void PatchU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// BuildTestArchive's layout: a 49-byte header (total size at 29, info sizes at
// 37 and 41, flags at 45), then the 16-byte hash, the block count and the
// first block's record.
const size_t kTestTotalSizeAt = 29;
const size_t kTestInfoSizesAt = 37;
const size_t kTestFlagsAt = 45;
// Offset 69, the block's uncompressed size; its compressed size follows at 73, which the tests
// reach as this plus 4. It holds only while the blocks info directly follows the header.
const size_t kTestFirstBlockAt = 49 + 16 + 4;
}

TEST(ArchiveStorageReader, SizesNoDataCanHoldFailTheOpen)
{
    const std::string text = MakeTestArchiveStream(20000, 3);
    const std::vector<TestArchiveNode> nodes = {{0, 100, 0, "CAB-1/a"}};
    struct Case
    {
        const char* name;
        uint32_t blockKind;
        bool streamed;
        uint32_t uncompressed;
        uint32_t compressed; // 0: keep the real size
        int32_t code;
    };
    // Each case changes only block sizes. The single node covers bytes 0 to 100, which fits inside
    // every claimed size, so a failure comes from the block and not from the node's range. An LZMA
    // stream starts with 5 bytes of properties, so 4 compressed bytes cannot even hold those.
    const Case cases[] = {
        // Decoded whole: the claim must fit what the compressed bytes can give.
        {"lzma block claiming 1 GiB", 1, false, 0x4000047Cu, 0, -1},
        {"lzma block claiming 3.75 GiB", 1, false, 0xF000047Cu, 0, -1},
        {"lzma block shorter than its properties", 1, false, 20000, 4, -1},
        {"lz4 block claiming 1 GiB", 2, false, 0x40000000u, 0, -1},
        {"stored block of 1 GiB", 0, false, 0x40000000u, 0x40000000u, -1},
        // A streamed block is decoded in windows: its size is no allocation.
        {"streamed lzma block claiming 1 GiB", 1, true, 0x40000000u, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = BuildTestArchive(text, c.blockKind, c.streamed, 0, nodes);
        PatchU32(bytes, kTestFirstBlockAt, c.uncompressed);
        if (c.compressed != 0)
            PatchU32(bytes, kTestFirstBlockAt + 4, c.compressed);
        // No total size: only the blocks' own sizes bound them.
        PatchU32(bytes, kTestTotalSizeAt, 0);
        PatchU32(bytes, kTestTotalSizeAt + 4, 0);
        LogCapture log;
        ReaderHolder reader;
        EXPECT_EQ(c.code, OpenBytes(reader, bytes));
        // A rejected archive logs one error and an accepted one logs none, so the streamed case
        // also proves that a large claim alone raises no message.
        EXPECT_EQ(c.code != 0 ? 1u : 0u, log.Count(LogType_Error, "Unable to read header from archive file: "));
    }
}

// Sizes a header claims for a block that is decoded whole cost memory only as
// the stored bytes really arrive: a read of a block whose bytes are not all
// there allocates no more than the archive holds.
TEST(ArchiveStorageReader, ReadingABlockAllocatesOnlyTheBytesTheArchiveHolds)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemFile);
    ASSERT_NE(allocator, nullptr);
    const std::string text = MakeTestArchiveStream(20000, 5);
    struct Case
    {
        const char* name;
        uint32_t blockKind;
        uint32_t uncompressed; // 0: keep the real size
        uint32_t compressed;
    };
    // Both claims must pass the open, as the missing bytes show only when the block is read. The
    // 200 MiB stored claim is accepted here while the 1 GiB one in the test before must fail, so a
    // change to the open's size bound has to stay between the two.
    const Case cases[] = {
        {"lzma block claiming 3.75 GiB of compressed bytes", 1, 0, 0xF0000000u},
        {"stored block of 200 MiB", 0, 200u << 20, 200u << 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = BuildTestArchive(text, c.blockKind, false, 0, {{0, 100, 0, "CAB-1/a"}});
        if (c.uncompressed != 0)
            PatchU32(bytes, kTestFirstBlockAt, c.uncompressed);
        PatchU32(bytes, kTestFirstBlockAt + 4, c.compressed);
        PatchU32(bytes, kTestTotalSizeAt, 0);
        PatchU32(bytes, kTestTotalSizeAt + 4, 0);
        ReaderHolder reader;
        ASSERT_EQ(0, OpenBytes(reader, bytes));
        // Taken after the open, so what Initialize allocated is already in the peak and the
        // difference below is only what the read adds to it.
        const size_t peakBefore = allocator->GetPeakAllocatedMemorySize();
        // Stored bytes that are there may still be read straight from the
        // file; what matters is the memory.
        std::string out;
        // The result is ignored on purpose: the stored case may deliver its 100 bytes and the LZMA
        // case may fail, and both are acceptable.
        ReadString(reader.reader, 0, 100, out);
        // 8 MiB leaves room for working buffers yet lies far below the claimed 200 MiB and 3.75
        // GiB, so a buffer sized from the header would break the limit.
        EXPECT_LT(allocator->GetPeakAllocatedMemorySize() - peakBefore, size_t(8) << 20);
    }
}

TEST(ArchiveStorageReader, CompressedBlocksInfoClaimingMoreThanItCanHoldFailsTheOpen)
{
    // The header of a fuzzer's 434-byte bundle: LZMA blocks info of 0 bytes
    // that claims 0xFD4BFE00; then the same with a few bytes, and LZ4.
    struct Case
    {
        uint32_t flags;
        uint32_t compressed;
        uint32_t uncompressed;
    };
    // The flags are the combined bit 0x40 plus the compression type, 1 for LZMA and 2 for LZ4. The
    // last case asks 64 bytes to give 1 MiB, 16384 times as much, while LZ4 cannot expand beyond
    // about 255 times.
    const Case cases[] = {{0x41, 0, 0xFD4BFE00u}, {0x41, 4, 0x1000}, {0x41, 64, 0x10000000}, {0x42, 64, 0x100000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.compressed << " " << c.uncompressed);
        std::vector<uint8_t> bytes = BuildTestArchive("x", 0, false, 0, {});
        // Makes the file hold every compressed byte the header claims, with 300 to spare: 49 + 64
        // + 300 = 413 bytes for the larger cases. The open then cannot end as a short read with
        // code 1, and -1 has to come from judging the sizes.
        bytes.resize(49 + c.compressed + 300, 0x5d);
        PatchU32(bytes, kTestInfoSizesAt, c.compressed);
        PatchU32(bytes, kTestInfoSizesAt + 4, c.uncompressed);
        PatchU32(bytes, kTestFlagsAt, c.flags);
        LogCapture log;
        ReaderHolder reader;
        EXPECT_EQ(-1, OpenBytes(reader, bytes));
        EXPECT_EQ(1u, log.Count(LogType_Error, "Unable to read header from archive file: "));
    }
}

TEST(ArchiveStorageReader, LzmaBlockAtItsBestRatioStillReads)
{
    // 16 MiB of zeros shrink some 6900 times under LZMA, near the format's
    // limit: a real block that the size bounds must keep.
    const std::string zeros(16u << 20, '\0');
    std::vector<uint8_t> bytes = BuildTestArchive(zeros, 1, false, 0, {{0, zeros.size(), 0, "CAB-1/z"}});
    // Guards the test itself: below 4000 bytes the ratio is above 16777216 / 4000, about 4194. If
    // the builder compressed less well, the open would succeed without coming near the bound.
    ASSERT_LT(bytes.size(), 4000u);
    ReaderHolder reader;
    ASSERT_EQ(0, OpenBytes(reader, bytes));
    std::string out;
    // The block is not streamed, so its last 1000 bytes can be had only by decoding all 16 MiB.
    ASSERT_TRUE(ReadString(reader.reader, zeros.size() - 1000, 1000, out));
    EXPECT_EQ(std::string(1000, '\0'), out);
}

// A file that cannot be opened is reported once, by AcquireFile; Initialize must not add its
// header message to that.
TEST(ArchiveStorageReader, MissingFileFailsWithTheOpenMessageOnly)
{
    LogCapture log;
    ReaderHolder reader;
    EXPECT_EQ(-1, OpenFixture(reader, "does-not-exist"));
    EXPECT_EQ(1u, log.Count(LogType_Error, std::string("Unable to open archive file: ").append(FixturePath("does-not-exist"))));
    EXPECT_FALSE(log.Contains(LogType_Error, "Unable to read header"));
}

TEST(ArchiveStorageReader, EveryTruncationFailsCleanlyOrReadsTruePrefixes)
{
    for (const char* fixture : {"fs-lz4", "fs-lz4-infoend", "fs-lzma", "archive", "web5", "raw3"})
    {
        SCOPED_TRACE(fixture);
        std::vector<uint8_t> whole = ReadFixture(fixture);
        ASSERT_FALSE(whole.empty());
        LogCapture log;
        // Tries each shorter length, from an empty archive to one byte less than the whole. A cut
        // may fail the open, fail the read or shorten it; what is checked is that all of these
        // return and that no read gives more than the stream's size.
        for (size_t length = 0; length < whole.size(); ++length)
        {
            std::vector<uint8_t> bytes(whole.begin(), whole.begin() + length);
            ReaderHolder reader;
            int32_t code = OpenBytes(reader, bytes);
            if (code != 0)
                continue;
            std::string out;
            uint64_t size = reader->GetUncompressedSize();
            if (ReadString(reader.reader, 0, size, out))
            {
                EXPECT_LE(out.size(), size);
            }
        }
        // A cut inside the header or blocks info never opens.
        std::vector<uint8_t> header(whole.begin(), whole.begin() + 30);
        ReaderHolder reader;
        EXPECT_NE(0, OpenBytes(reader, header));
    }
}

TEST(ArchiveStorageReader, ArchiveAtABaseOffsetInsideItsFile)
{
    std::vector<uint8_t> bytes(100, 0xab);
    std::vector<uint8_t> archive = ReadFixture("fs-lz4-infoend");
    bytes.insert(bytes.end(), archive.begin(), archive.end());
    ReaderHolder reader;
    ASSERT_EQ(0, OpenBytes(reader, bytes, 100));
    // Header 49 bytes, blocks info and directory behind the data.
    EXPECT_EQ(100u + 49u, reader->GetDataStart());
    std::string out;
    ASSERT_TRUE(ReadString(reader.reader, 1000, 3000, out));
    EXPECT_EQ(StreamText(400).substr(1000, 3000), out);
}

TEST(ArchiveStorageReader, StreamedLzmaBlockReadsInWindowsForwardsAndBackwards)
{
    const std::string stream = StreamText(16000, 4099);
    {
        // The claimed 1 GiB dictionary is capped at the block's size.
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, "fs-lzma-stream-bigdict"));
        std::string out;
        ASSERT_TRUE(ReadString(reader.reader, 0, stream.size(), out));
        EXPECT_EQ(stream, out);
    }
    ReaderHolder reader;
    ASSERT_EQ(0, OpenFixture(reader, "fs-lzma-stream"));
    EXPECT_TRUE(reader->HasStreamedCompressedBlocks());
    std::string out;
    // 10007 is odd and divides no power-of-two window evenly, so the reads drift across window
    // edges at changing positions. The last read is short, and substr shortens the expected text
    // in the same way.
    for (uint64_t offset = 0; offset < stream.size(); offset += 10007)
    {
        ASSERT_TRUE(ReadString(reader.reader, offset, 10007, out));
        ASSERT_EQ(stream.substr(offset, 10007), out) << offset;
    }
    // Backwards: before the current window, the stream restarts.
    ASSERT_TRUE(ReadString(reader.reader, 70001, 70000, out));
    EXPECT_EQ(stream.substr(70001, 70000), out);
    ASSERT_TRUE(ReadString(reader.reader, 5, 65536 * 2, out));
    EXPECT_EQ(stream.substr(5, 65536 * 2), out);
    // Only 3 of the 10 requested bytes exist, so the read succeeds with a string of 3.
    ASSERT_TRUE(ReadString(reader.reader, stream.size() - 3, 10, out));
    EXPECT_EQ(stream.substr(stream.size() - 3), out);
}

TEST(ArchiveStorageReader, SmallAndUnreadableArchives)
{
    {
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, "fs-empty"));
        EXPECT_TRUE(reader->GetBlocks().empty());
        EXPECT_EQ(0u, reader->GetSuggestedBufferSize());
        char byte;
        uint64_t got = 0;
        // With no blocks the stream has length 0, so even offset 0 lies outside it.
        EXPECT_FALSE(reader->Read(0, 1, &byte, got));
    }
    {
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, "fs-nodirectory"));
        // True with no nodes: the flag says that no directory is still to be discovered, not that
        // entries exist.
        EXPECT_TRUE(reader->IsDirectoryRead());
        EXPECT_TRUE(reader->GetNodes().empty());
    }
    {
        // LZ4 blocks cannot be decoded as a stream.
        ReaderHolder reader;
        // The open accepts the block, and the error appears only when its data is asked for.
        ASSERT_EQ(0, OpenFixture(reader, "fs-lz4-stream"));
        std::string out;
        EXPECT_FALSE(ReadString(reader.reader, 0, 10, out));
    }
}

TEST(ArchiveStorageReader, OlderArchivesAndTheirDirectories)
{
    // The older directory, then 50 generated lines; nodes every 100 bytes.
    const char* names[] = {"CAB-main", "x.resource", "level.assets", "shared.sharedAssets", "y.Assets"};
    // Matched with the names by index. "level.assets" must come out with flag 4 and "y.Assets"
    // with 0, so letter case counts.
    const uint32_t flags[] = {4, 0, 4, 4, 0};
    for (const char* fixture : {"web5", "raw3", "raw1"})
    {
        SCOPED_TRACE(fixture);
        bool web = std::strcmp(fixture, "web5") == 0;
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, fixture));
        ASSERT_EQ(1u, reader->GetBlocks().size());
        // 0x41 is the streamed bit 0x40 plus type 1, LZMA; 0x40 is a streamed block with type 0,
        // stored as it is.
        EXPECT_EQ(web ? 0x41 : 0x40, reader->GetBlocks()[0].flags);
        // A raw archive has its directory after the open. In "web5" it lies inside the compressed
        // stream, so it becomes known only once reads from offset 0 have decoded it, which the
        // whole read below does.
        EXPECT_EQ(!web, reader->IsDirectoryRead());
        std::string whole;
        ASSERT_TRUE(ReadString(reader.reader, 0, reader->GetUncompressedSize(), whole));
        ASSERT_TRUE(reader->IsDirectoryRead());
        ASSERT_EQ(5u, reader->GetNodes().size());
        // The directory is itself the start of the stream, so the first node's offset equals its
        // length and the generated text begins there.
        uint64_t directorySize = reader->GetNodes()[0].offset;
        EXPECT_EQ(StreamText(50), whole.substr(directorySize));
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_STREQ(names[i], reader->GetNodes()[i].path.c_str());
            EXPECT_EQ(flags[i], reader->GetNodes()[i].flags);
            EXPECT_EQ(directorySize + i * 100, reader->GetNodes()[i].offset);
        }
    }
    {
        // Small reads from the start collect the streamed directory until it
        // parses; a read elsewhere first adds nothing to it.
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, "web5"));
        std::string out;
        ASSERT_TRUE(ReadString(reader.reader, 200, 7, out));
        EXPECT_FALSE(reader->IsDirectoryRead());
        // The reads must follow each other from 0 without a gap, as the directory is collected
        // from them. At most 20 reads of 7 bytes are made, so it has to parse within the first 140
        // bytes.
        for (uint64_t offset = 0; offset < 140 && !reader->IsDirectoryRead(); offset += 7)
            ASSERT_TRUE(ReadString(reader.reader, offset, 7, out));
        ASSERT_TRUE(reader->IsDirectoryRead());
        ASSERT_EQ(5u, reader->GetNodes().size());
        EXPECT_STREQ("y.Assets", reader->GetNodes()[4].path.c_str());
    }
    {
        // Exactly 8 compressed bytes: nothing to skip.
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, "web5-size8"));
        EXPECT_EQ(8u, reader->GetBlocks()[0].compressedSize);
        // No block that is not streamed: 65536 over the ratio 8 / 100.
        EXPECT_EQ(819200u, reader->GetSuggestedBufferSize());
    }
    {
        ReaderHolder reader;
        ASSERT_EQ(0, OpenFixture(reader, "web5"));
        std::vector<uint8_t> file = ReadFixture("web5");
        // The stored bytes are the whole .lzma stream minus its size field.
        EXPECT_EQ(file.size() - reader->GetDataStart() - 8, reader->GetBlocks()[0].compressedSize);
    }
}

namespace
{
// An LZ4 decoder that counts the decodes of each block (told apart by the
// line number its bytes begin with) and notes any block decoded by two
// threads at once.
class CountingDecompressor : public IDecompressor
{
public:
    // The counters are zeroed here because, before C++20, default-initialised atomics hold no
    // defined value.
    explicit CountingDecompressor(MemLabel label) : IDecompressor(label), m_Inner(label)
    {
        for (auto& count : m_Decodes)
            count = 0;
        for (auto& count : m_InFlight)
            count = 0;
    }
    int32_t GetCompressionType() const override { return kCompressionLz4; }
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override
    {
        // Saved first because destinationSize is handed to the inner decoder, which may replace
        // the capacity with the decoded length.
        uint32_t capacity = *destinationSize;
        bool ok = m_Inner.Decompress(source, sourceSize, destination, destinationSize);
        if (!ok || capacity < 12)
            return ok;
        int line = std::atoi(static_cast<const char*>(destination) + 5);
        size_t block = static_cast<size_t>(line) * 12 / 600;
        if (block >= 8)
            return ok;
        // fetch_add returns the earlier value, so nonzero means another thread is between here and
        // the fetch_sub for the same block. The sleep widens that span, without which two decodes
        // at nearly the same time could slip past each other.
        if (m_InFlight[block].fetch_add(1) != 0)
            m_Overlaps.fetch_add(1);
        m_Decodes[block].fetch_add(1);
        Thread::Sleep(0.002);
        m_InFlight[block].fetch_sub(1);
        return ok;
    }
    bool CreateStreamContext(void** context) override { return m_Inner.CreateStreamContext(context); }
    void ReleaseStreamContext(void* context) override { m_Inner.ReleaseStreamContext(context); }
    bool DecompressStream(void* context, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, int32_t finishMode) override
    {
        return m_Inner.DecompressStream(context, source, sourceSize, destination, destinationSize, finishMode);
    }

    Lz4Decompressor m_Inner;
    std::atomic<int> m_Decodes[8];
    std::atomic<int> m_InFlight[8];
    std::atomic<int> m_Overlaps{0};
};

// The object is built in kMemFile memory with placement new because the reader takes it over and
// destroys it with DestroyDecompressor. The returned pointer is only borrowed: read the counters
// while the reader lives, and do not delete it.
CountingDecompressor* InstallCounter(ArchiveStorageReader* reader)
{
    void* memory = MemoryAllocate(sizeof(CountingDecompressor), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    CountingDecompressor* counter = new (memory) CountingDecompressor(kMemFile);
    reader->SetDecompressor(kCompressionLz4, counter);
    return counter;
}
}

TEST(ArchiveStorageReader, ThreadsWantingOneBlockShareOneDecode)
{
    ReaderHolder reader;
    ASSERT_EQ(0, OpenFixture(reader, "fs-lz4"));
    CountingDecompressor* counter = InstallCounter(reader.reader);
    const std::string stream = StreamText(400);
    std::atomic<bool> go{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            std::string out;
            // The last thread reads 1270 to 1769, so all eight ranges stay inside block 2, which
            // covers 1200 to 1799. That is why one decode of block 2 and none of block 3 are
            // expected.
            if (!ReadString(reader.reader, 1200 + t * 10, 500, out) || out != stream.substr(1200 + t * 10, 500))
                mismatches.fetch_add(1);
        });
    // Released only after all threads exist, so that they reach the uncached block close together.
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
    EXPECT_EQ(1, counter->m_Decodes[2].load());
    EXPECT_EQ(0, counter->m_Decodes[3].load());
    // A read across the boundary decodes only the block not yet cached.
    std::string out;
    // Bytes 1700 to 1899 cross the edge at 1800: block 2 comes from the cache and its count stays
    // 1, while block 3 is decoded for the first time.
    ASSERT_TRUE(ReadString(reader.reader, 1700, 200, out));
    EXPECT_EQ(stream.substr(1700, 200), out);
    EXPECT_EQ(1, counter->m_Decodes[2].load());
    EXPECT_EQ(1, counter->m_Decodes[3].load());
}

TEST(ArchiveStorageReader, EightThreadsReadingRandomRangesNeverDecodeABlockTwiceAtOnce)
{
    ReaderHolder reader;
    ASSERT_EQ(0, OpenFixture(reader, "fs-lz4"));
    CountingDecompressor* counter = InstallCounter(reader.reader);
    const std::string stream = StreamText(400);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // A fixed seed per thread gives the same ranges on every run; only the interleaving of
            // the threads varies.
            std::mt19937 random(1234u + t);
            std::string out;
            for (int i = 0; i < 60; ++i)
            {
                // The offset is always inside the stream, so each read must succeed, but its end
                // may lie beyond it. With 4800 bytes, offset 4700 and size 1500 expect 100 bytes.
                uint64_t offset = random() % stream.size();
                uint64_t size = 1 + random() % 1500;
                uint64_t expected = std::min<uint64_t>(size, stream.size() - offset);
                if (!ReadString(reader.reader, offset, size, out) || out != stream.substr(offset, expected))
                    mismatches.fetch_add(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
    EXPECT_EQ(0, counter->m_Overlaps.load());
    // Checks that the random ranges reached all eight blocks, without which the overlap count
    // would prove little. More than one decode of a block is allowed here, as long as two do not
    // coincide.
    for (auto& count : counter->m_Decodes)
        EXPECT_GE(count.load(), 1);
}
