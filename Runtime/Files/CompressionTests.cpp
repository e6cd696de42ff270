/*
 * Checks the codec factories and the LZ4 codec behind them, through the two interfaces. Fixture
 * files supply a block from another encoder, while seeded generators supply repeatable mixed,
 * random and garbage input. Good input is compressed and decoded back to the same bytes; bad input
 * must be refused with the sizes left in a defined state and no byte written past the stated
 * capacity. Output buffers are often prefilled with 0xEE so that stray writes show up.
 */
#include "Runtime/Files/Compression.h"

#include "Runtime/Files/Lz4Compressor.h"
#include "Runtime/Files/Lz4Decompressor.h"
#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
// A file that cannot be opened gives an empty vector and no error, so a test that depends on the
// contents has to check the size itself.
std::vector<uint8_t> ReadCompressionFixture(const char* name)
{
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s", DOROD_FILES_TESTDATA, name);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text-like runs mixed with noise, so that blocks hold literals and matches.
std::vector<uint8_t> MixedData(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> data;
    data.reserve(size);
    while (data.size() < size)
    {
        // About one step in three adds a single noise byte; the others add the ten-character
        // phrase. The inner loop checks the size too, so a phrase is cut off where needed and the
        // result has exactly the requested length.
        if (rng() % 3 == 0)
            data.push_back(static_cast<uint8_t>(rng()));
        else
            for (const char* c = "abcabcabd "; *c != 0 && data.size() < size; ++c)
                data.push_back(static_cast<uint8_t>(*c));
    }
    return data;
}

// Owns one LZ4 compressor and one LZ4 decompressor for the length of a test, so they are freed
// even when an ASSERT leaves the test early. It must not be copied, since both copies would
// destroy the same objects.
struct Codecs
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemFile);
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4, kMemFile);
    ~Codecs()
    {
        DestroyCompressor(compressor);
        DestroyDecompressor(decompressor);
    }
};
} // namespace

// Runs both factories over known, unsupported and out-of-range types. Type 3 is the uneven case:
// no compressor and one logged error, yet a decompressor that reports type 2, because it is the
// same class that serves type 2.
TEST(Compression, FactoriesPickTheCodecOrLogTheUnsupportedType)
{
    struct Case
    {
        int32_t type;
        int32_t compressorType;   // -1: none
        int32_t decompressorType; // -1: none
    };
    const Case cases[] = {{0, -1, -1}, {1, -1, 1}, {2, 2, 2}, {3, -1, 2}, {4, -1, -1}, {5, -1, -1}, {-7, -1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A fresh capture for each case keeps the counts below from including messages of earlier
        // types.
        LogCapture log;
        ICompressor* compressor = CreateCompressor(c.type, kMemFile);
        IDecompressor* decompressor = CreateDecompressor(c.type, kMemFile);
        EXPECT_EQ(c.compressorType, compressor != nullptr ? compressor->GetCompressionType() : -1);
        EXPECT_EQ(c.decompressorType, decompressor != nullptr ? decompressor->GetCompressionType() : -1);
        const std::string compressText =
            "Compressing this format (" + std::to_string(c.type) + ") is not supported on this platform.";
        const std::string decompressText =
            "Decompressing this format (" + std::to_string(c.type) + ") is not supported on this platform.";
        // Type 0 must give null without a message, whereas any other type without a codec must log
        // its message exactly once.
        EXPECT_EQ(c.type != 0 && c.compressorType < 0 ? 1u : 0u, log.Count(LogType_Error, compressText));
        EXPECT_EQ(c.type != 0 && c.decompressorType < 0 ? 1u : 0u, log.Count(LogType_Error, decompressText));
        // The total must equal the two expected messages together, which rules out any further log
        // output. Type 4 gives 1 + 1 = 2, type 3 gives 1 + 0 = 1 and type 2 gives 0.
        EXPECT_EQ(log.Count(LogType_Error, compressText) + log.Count(LogType_Error, decompressText), log.Count());
        DestroyCompressor(compressor);
        DestroyDecompressor(decompressor);
    }
}

// Round trips alone could hide an error that the compressor and decompressor share, so this
// decodes a block that the engine's own compressor did not make.
TEST(Compression, Lz4DecodesABlockWrittenByAnotherEncoder)
{
    // The block was written by python3-lz4 (Tools/make_compression_fixtures.py).
    const std::vector<uint8_t> source = ReadCompressionFixture("compression-source.bin");
    const std::vector<uint8_t> block = ReadCompressionFixture("compression-source.lz4block");
    ASSERT_EQ(4521u, source.size());
    ASSERT_FALSE(block.empty());
    Codecs codecs;
    // The capacity is tried both exact and with room to spare. With 1000 extra bytes the call gets
    // 5521 and must report 4521, so the size written back is the decoded length and not the
    // capacity.
    for (uint32_t extra : {0u, 1000u})
    {
        std::vector<uint8_t> out(source.size() + extra, 0xEE);
        uint32_t sourceSize = static_cast<uint32_t>(block.size());
        uint32_t outSize = static_cast<uint32_t>(out.size());
        ASSERT_TRUE(codecs.decompressor->Decompress(block.data(), &sourceSize, out.data(), &outSize));
        EXPECT_EQ(block.size(), sourceSize);
        ASSERT_EQ(source.size(), outSize);
        // Drops the unused 0xEE tail so that the vector comparison covers length and contents at
        // once.
        out.resize(outSize);
        EXPECT_EQ(source, out);
    }
}

TEST(Compression, Lz4RoundTripsAndStaysWithinTheBound)
{
    Codecs codecs;
    std::vector<uint8_t> random(70000);
    std::mt19937 rng(3);
    for (uint8_t& b : random)
        b = static_cast<uint8_t>(rng());
    // The inputs span a single byte, fixture data, mixed data, noise that hardly compresses and
    // one long run of equal bytes. The noise is what presses on the bound: 70000 bytes allow 70000
    // + 274 + 16 = 70290.
    const std::vector<std::vector<uint8_t>> inputs = {{42}, ReadCompressionFixture("compression-source.bin"),
                                                      MixedData(300000, 1), random, std::vector<uint8_t>(100000, 7)};
    for (const std::vector<uint8_t>& input : inputs)
    {
        SCOPED_TRACE(input.size());
        const uint32_t bound = codecs.compressor->GetMaxCompressedSize(static_cast<uint32_t>(input.size()));
        // The buffer is exactly as large as the promised bound, so a bound that is too small makes
        // the compression fail here.
        std::vector<uint8_t> packed(bound);
        uint32_t packedSize = bound;
        ASSERT_TRUE(codecs.compressor->Compress(input.data(), static_cast<uint32_t>(input.size()), packed.data(),
                                                &packedSize, 0));
        EXPECT_GT(packedSize, 0u);
        EXPECT_LE(packedSize, bound);

        std::vector<uint8_t> out(input.size());
        uint32_t sourceSize = packedSize;
        uint32_t outSize = static_cast<uint32_t>(out.size());
        ASSERT_TRUE(codecs.decompressor->Decompress(packed.data(), &sourceSize, out.data(), &outSize));
        EXPECT_EQ(packedSize, sourceSize);
        EXPECT_EQ(input.size(), outSize);
        EXPECT_EQ(input, out);
    }
}

TEST(Compression, Lz4BoundFollowsTheFormatsWorstCase)
{
    // LZ4's worst case is n + n / 255 + 16; inputs above 0x7E000000 bytes are
    // not taken at all.
    Codecs codecs;
    // The division rounds down: 255 gives 255 + 1 + 16 = 272. Even the largest accepted size gives
    // 2122219150, which still fits in 32 bits, so the expected value does not wrap.
    for (uint32_t n : {0u, 1u, 255u, 65536u, 0x7E000000u})
        EXPECT_EQ(n + n / 255 + 16, codecs.compressor->GetMaxCompressedSize(n)) << n;
    EXPECT_EQ(0u, codecs.compressor->GetMaxCompressedSize(0x7E000001u));
    EXPECT_EQ(0u, codecs.compressor->GetMaxCompressedSize(UINT32_MAX));
}

// Feeds the decompressor blocks and sizes it must reject, and checks what each kind of rejection
// leaves in the size variables, the log and the output buffer.
TEST(Compression, Lz4RefusesBadBlocksSizesAndCapacities)
{
    Codecs codecs;
    const std::vector<uint8_t> source = ReadCompressionFixture("compression-source.bin");
    const std::vector<uint8_t> block = ReadCompressionFixture("compression-source.lz4block");
    std::vector<uint8_t> garbage(block.size());
    std::mt19937 rng(9);
    // Setting the upper four bits makes the first LZ4 token announce a long literal run: 15 plus a
    // following length byte of at least 240, so 255 bytes or more.
    for (uint8_t& b : garbage)
        b = static_cast<uint8_t>(rng() | 0xF0);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> input;
        // Kept apart from the input's real length so that a case can claim half of the block, or
        // far more than the buffer holds.
        uint32_t sourceSize;
        uint32_t capacity;
    };
    const Case cases[] = {
        {"capacity one short", block, static_cast<uint32_t>(block.size()), static_cast<uint32_t>(source.size() - 1)},
        {"truncated block", block, static_cast<uint32_t>(block.size() / 2), static_cast<uint32_t>(source.size())},
        {"garbage", garbage, static_cast<uint32_t>(garbage.size()), static_cast<uint32_t>(source.size())},
        {"source above the limit", block, kMaxLz4CodecSize + 1, static_cast<uint32_t>(source.size())},
        {"capacity above the limit", block, static_cast<uint32_t>(block.size()), kMaxLz4CodecSize + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The buffer is only as large as the case's own capacity when that
        // capacity is real; the limit cases must be refused before any access.
        std::vector<uint8_t> out(source.size() + 16, 0xEE);
        uint32_t sourceSize = c.sourceSize;
        uint32_t outSize = c.capacity;
        EXPECT_FALSE(codecs.decompressor->Decompress(c.input.data(), &sourceSize, out.data(), &outSize));
        // The compressed size must come back unchanged in both kinds of failure.
        EXPECT_EQ(c.sourceSize, sourceSize);
        // A refused size leaves the capacity as it was; a failed decoding
        // reports nothing produced.
        const bool refused = c.sourceSize > kMaxLz4CodecSize || c.capacity > kMaxLz4CodecSize;
        EXPECT_EQ(refused ? c.capacity : 0u, outSize);
        EXPECT_TRUE(log.Contains(LogType_Error, "LZ4"));
        // Checks the bytes behind the capacity. For a 4521-byte source the buffer has 4537 bytes,
        // so "capacity one short" checks from 4520 to the end. A capacity beyond the buffer starts
        // the loop at its end and checks nothing.
        for (size_t i = c.capacity <= out.size() ? c.capacity : out.size(); i < out.size(); ++i)
            ASSERT_EQ(0xEE, out[i]) << "written past the capacity at " << i;
    }
}

TEST(Compression, Lz4CompressRefusesWhatDoesNotFitAndDoesNotStream)
{
    Codecs codecs;
    const std::vector<uint8_t> input = MixedData(5000, 2);
    std::vector<uint8_t> packed(64, 0xEE);
    // The buffer has 64 bytes but the call is told 32, so byte 32 is the first one that must stay
    // 0xEE.
    uint32_t packedSize = 32;
    EXPECT_FALSE(codecs.compressor->Compress(input.data(), 5000, packed.data(), &packedSize, 0));
    EXPECT_EQ(0u, packedSize);
    EXPECT_EQ(0xEE, packed[32]);

    LogCapture log;
    packedSize = 10;
    // The input really holds 5000 bytes, so the oversized claim has to be turned down before the
    // source is read.
    EXPECT_FALSE(codecs.compressor->Compress(input.data(), kMaxLz4CodecSize + 1, packed.data(), &packedSize, 0));
    EXPECT_TRUE(log.Contains(LogType_Error, "LZ4 compression refused"));

    // The same variable goes through both codecs. Creation is expected to fail, and the stream and
    // release calls then get whatever it left there, so they have to cope with a context that was
    // never set up.
    void* context = nullptr;
    uint32_t sizeIn = 10;
    uint32_t sizeOut = 10;
    EXPECT_FALSE(codecs.compressor->CreateStreamContext(&context, 0));
    EXPECT_FALSE(codecs.compressor->CompressStream(context, input.data(), &sizeIn, packed.data(), &sizeOut, true));
    codecs.compressor->ReleaseStreamContext(context);
    EXPECT_FALSE(codecs.decompressor->CreateStreamContext(&context));
    EXPECT_FALSE(codecs.decompressor->DecompressStream(context, input.data(), &sizeIn, packed.data(), &sizeOut, 0));
    codecs.decompressor->ReleaseStreamContext(context);
}
