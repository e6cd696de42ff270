#include "Runtime/Files/LzmaDecompressor.h"

#include "Runtime/Files/Testing/FilesTestData.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <lzma.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ReadLzmaFixture(const char* name)
{
    char path[1024];
    std::snprintf(path, sizeof(path), "%s/%s", DOROD_FILES_TESTDATA, name);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compresses with liblzma's own encoder into the engine's form: the .lzma
// container's 5 property bytes, its 8-byte size cut out, then the data.
std::vector<uint8_t> EncodeLzmaWithDictionary(const std::vector<uint8_t>& input, uint32_t dictionarySize)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 1);
    options.dict_size = dictionarySize;
    lzma_stream stream = LZMA_STREAM_INIT;
    EXPECT_EQ(LZMA_OK, lzma_alone_encoder(&stream, &options));
    std::vector<uint8_t> out(input.size() + input.size() / 2 + 1024);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    EXPECT_EQ(LZMA_STREAM_END, lzma_code(&stream, LZMA_FINISH));
    out.resize(stream.total_out);
    lzma_end(&stream);
    out.erase(out.begin() + 5, out.begin() + 13);
    return out;
}

// Long-range repeats: the second half copies blocks from up to 150 KB back.
std::vector<uint8_t> FarMatchData()
{
    std::mt19937 rng(5);
    std::vector<uint8_t> data(150000);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng() % 16);
    std::vector<uint8_t> copy(data);
    data.insert(data.end(), copy.begin(), copy.end());
    return data;
}

struct StreamContext
{
    LzmaDecompressor decompressor{kMemFile};
    void* context = nullptr;
    StreamContext() { EXPECT_TRUE(decompressor.CreateStreamContext(&context)); }
    ~StreamContext() { decompressor.ReleaseStreamContext(context); }
};

// Feeds the stream in input chunks of inChunk bytes (after the 5 property
// bytes alone) into output windows of window bytes, the way the archive reader
// walks a streamed block, and returns what came out (or stops at a failure).
std::vector<uint8_t> DecodeAsStream(StreamContext& s, const std::vector<uint8_t>& packed, size_t inChunk, size_t window,
                                    size_t expectedSize, bool* ok)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> windowBuffer(window);
    size_t position = 0;
    size_t inEnd = std::min<size_t>(5, packed.size());
    *ok = true;
    for (int guard = 0; guard < 10000000 && out.size() < expectedSize; ++guard)
    {
        uint32_t sourceSize = static_cast<uint32_t>(inEnd - position);
        uint32_t outSize = static_cast<uint32_t>(std::min(window, expectedSize - out.size()));
        if (!s.decompressor.DecompressStream(s.context, packed.data() + position, &sourceSize, windowBuffer.data(),
                                             &outSize, kDecompressFinishAny))
        {
            *ok = false;
            break;
        }
        position += sourceSize;
        out.insert(out.end(), windowBuffer.begin(), windowBuffer.begin() + outSize);
        if (sourceSize == 0 && outSize == 0)
        {
            if (inEnd == packed.size())
                break;
            inEnd = std::min(packed.size(), inEnd + inChunk);
        }
    }
    return out;
}

bool DecodeWhole(const std::vector<uint8_t>& packed, uint32_t capacity, std::vector<uint8_t>* out,
                 uint32_t* consumed = nullptr)
{
    LzmaDecompressor decompressor(kMemFile);
    out->assign(capacity, 0xEE);
    uint32_t sourceSize = static_cast<uint32_t>(packed.size());
    uint32_t outSize = capacity;
    const bool ok = decompressor.Decompress(packed.data(), &sourceSize, out->data(), &outSize);
    if (ok)
        out->resize(outSize);
    if (consumed != nullptr)
        *consumed = sourceSize;
    return ok;
}
} // namespace

TEST(LzmaDecompressor, DecodesFixturesOfTwoIndependentEncoders)
{
    // xz --format=lzma (lc 3, lp 0, pb 2) and Python's raw LZMA1 encoder
    // (lc 1, lp 2, pb 1, 4 KiB dictionary); both end with the end mark.
    const std::vector<uint8_t> source = ReadLzmaFixture("compression-source.bin");
    ASSERT_EQ(4521u, source.size());
    for (const char* name : {"compression-source-xz.lzma", "compression-source-raw.lzma"})
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> packed = ReadLzmaFixture(name);
        ASSERT_GT(packed.size(), 5u);
        std::vector<uint8_t> out;
        uint32_t consumed = 0;
        // A larger capacity decodes up to the end mark, which is consumed.
        ASSERT_TRUE(DecodeWhole(packed, 8000, &out, &consumed));
        EXPECT_EQ(source, out);
        EXPECT_EQ(packed.size(), consumed);
        // The exact capacity ends the block there, before the end mark.
        ASSERT_TRUE(DecodeWhole(packed, static_cast<uint32_t>(source.size()), &out, &consumed));
        EXPECT_EQ(source, out);
        EXPECT_LE(consumed, packed.size());
        EXPECT_GT(consumed, packed.size() - 8);
    }
}

TEST(LzmaDecompressor, StreamFedInAnyPiecesEqualsTheOneCallDecoding)
{
    const std::vector<uint8_t> far = FarMatchData();
    const std::vector<uint8_t> farPacked = EncodeLzmaWithDictionary(far, 1 << 20);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packed;
        size_t size;
        size_t inChunk;
        size_t window;
    };
    const Case cases[] = {
        {"xz, byte by byte", ReadLzmaFixture("compression-source-xz.lzma"), 4521, 1, 4521},
        {"raw, byte by byte into 7-byte windows", ReadLzmaFixture("compression-source-raw.lzma"), 4521, 1, 7},
        {"xz, 100-byte chunks into 1-byte windows", ReadLzmaFixture("compression-source-xz.lzma"), 4521, 100, 1},
        {"far matches, 64 KiB chunks into 64 KiB windows", farPacked, far.size(), 65536, 65536},
        {"far matches, 1000-byte chunks into 3000-byte windows", farPacked, far.size(), 1000, 3000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> whole;
        ASSERT_TRUE(DecodeWhole(c.packed, static_cast<uint32_t>(c.size), &whole));
        ASSERT_EQ(c.size, whole.size());

        StreamContext s;
        // The first call may hold the 5 property bytes alone.
        uint32_t sourceSize = 5;
        uint32_t outSize = 16;
        uint8_t window[16];
        ASSERT_TRUE(s.decompressor.DecompressStream(s.context, c.packed.data(), &sourceSize, window, &outSize, 0));
        EXPECT_EQ(5u, sourceSize);
        EXPECT_EQ(0u, outSize);
        ASSERT_TRUE(s.decompressor.CreateStreamContext(&s.context));

        bool ok = false;
        const std::vector<uint8_t> streamed = DecodeAsStream(s, c.packed, c.inChunk, c.window, c.size, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(whole, streamed);
    }
    std::vector<uint8_t> whole;
    ASSERT_TRUE(DecodeWhole(farPacked, static_cast<uint32_t>(far.size()), &whole));
    EXPECT_EQ(far, whole);
}

TEST(LzmaDecompressor, StreamEndsAtTheEndMarkAndRestartsOnANewContext)
{
    const std::vector<uint8_t> source = ReadLzmaFixture("compression-source.bin");
    const std::vector<uint8_t> xz = ReadLzmaFixture("compression-source-xz.lzma");
    const std::vector<uint8_t> raw = ReadLzmaFixture("compression-source-raw.lzma");
    StreamContext s;
    std::vector<uint8_t> out(10000);

    // Part of one stream, then the same context started again on the other:
    // its first bytes must be read as properties again.
    uint32_t sourceSize = 300;
    uint32_t outSize = 100;
    ASSERT_TRUE(s.decompressor.DecompressStream(s.context, xz.data(), &sourceSize, out.data(), &outSize, 0));
    EXPECT_EQ(100u, outSize);
    ASSERT_TRUE(s.decompressor.CreateStreamContext(&s.context));

    sourceSize = static_cast<uint32_t>(raw.size());
    outSize = static_cast<uint32_t>(out.size());
    ASSERT_TRUE(s.decompressor.DecompressStream(s.context, raw.data(), &sourceSize, out.data(), &outSize,
                                                kDecompressFinishEnd));
    EXPECT_EQ(raw.size(), sourceSize);
    ASSERT_EQ(source.size(), outSize);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), out.begin()));

    // Past the end mark nothing more is consumed or produced.
    const uint8_t more[4] = {1, 2, 3, 4};
    sourceSize = 4;
    outSize = 100;
    EXPECT_TRUE(s.decompressor.DecompressStream(s.context, more, &sourceSize, out.data(), &outSize, 0));
    EXPECT_EQ(0u, sourceSize);
    EXPECT_EQ(0u, outSize);
}

TEST(LzmaDecompressor, RefusesShortCorruptAndUnsupportedData)
{
    const std::vector<uint8_t> xz = ReadLzmaFixture("compression-source-xz.lzma");
    std::vector<uint8_t> badPropertyByte = xz;
    badPropertyByte[0] = 225;
    std::vector<uint8_t> tooManyLiteralBits = xz;
    tooManyLiteralBits[0] = (0 * 5 + 1) * 9 + 4; // lc 4 + lp 1
    std::vector<uint8_t> badRangeCoderStart = xz;
    badRangeCoderStart[5] = 0x80; // the range coder's first byte is always 0
    std::vector<uint8_t> garbage(xz.begin(), xz.begin() + 6);
    std::mt19937 rng(11);
    for (int i = 0; i < 600; ++i)
        garbage.push_back(static_cast<uint8_t>(rng()));
    struct Case
    {
        const char* name;
        std::vector<uint8_t> packed;
        const char* logged;
    };
    const Case cases[] = {
        {"4 bytes", std::vector<uint8_t>(xz.begin(), xz.begin() + 4), "shorter than its 5 property bytes"},
        {"property byte above 224", badPropertyByte, "first byte 225 is above 224"},
        {"lc + lp above 4", tooManyLiteralBits, "4 literal context bits and 1 literal position bits"},
        {"range coder start", badRangeCoderStart, "corrupt data"},
        {"truncated", std::vector<uint8_t>(xz.begin(), xz.begin() + xz.size() / 2), "truncated"},
        {"garbage", garbage, "LZMA"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LzmaDecompressor decompressor(kMemFile);
        LogCapture log;
        std::vector<uint8_t> out(4521, 0xEE);
        uint32_t sourceSize = static_cast<uint32_t>(c.packed.size());
        uint32_t outSize = static_cast<uint32_t>(out.size());
        EXPECT_FALSE(decompressor.Decompress(c.packed.data(), &sourceSize, out.data(), &outSize));
        EXPECT_EQ(c.packed.size(), sourceSize);
        EXPECT_EQ(out.size(), outSize);
        EXPECT_TRUE(log.Contains(LogType_Error, c.logged)) << (log.Count() ? log.Entries()[0].message : "");
    }

    // Stream form: a short first call and bad properties fail and leave the
    // context unstarted; corrupt data fails and so does every later call.
    StreamContext s;
    LogCapture log;
    uint8_t out[256];
    uint32_t sourceSize = 4;
    uint32_t outSize = sizeof(out);
    EXPECT_FALSE(s.decompressor.DecompressStream(s.context, xz.data(), &sourceSize, out, &outSize, 0));
    sourceSize = 5;
    EXPECT_FALSE(s.decompressor.DecompressStream(s.context, badPropertyByte.data(), &sourceSize, out, &outSize, 0));
    sourceSize = 5;
    EXPECT_FALSE(s.decompressor.DecompressStream(s.context, xz.data(), &sourceSize, out, &outSize, 2));
    sourceSize = static_cast<uint32_t>(badRangeCoderStart.size());
    EXPECT_FALSE(
        s.decompressor.DecompressStream(s.context, badRangeCoderStart.data(), &sourceSize, out, &outSize, 0));
    sourceSize = static_cast<uint32_t>(xz.size());
    EXPECT_FALSE(s.decompressor.DecompressStream(s.context, xz.data(), &sourceSize, out, &outSize, 0));
    EXPECT_TRUE(log.Contains(LogType_Error, "must be started again"));
    EXPECT_FALSE(s.decompressor.DecompressStream(nullptr, xz.data(), &sourceSize, out, &outSize, 0));

    // A started-again context decodes the good stream.
    ASSERT_TRUE(s.decompressor.CreateStreamContext(&s.context));
    sourceSize = static_cast<uint32_t>(xz.size());
    outSize = sizeof(out);
    EXPECT_TRUE(s.decompressor.DecompressStream(s.context, xz.data(), &sourceSize, out, &outSize, 0));
    EXPECT_EQ(sizeof(out), outSize);
}

TEST(LzmaDecompressor, DictionaryIsCappedAtWhatTheBlockNeeds)
{
    // A hostile dictionary size (4 GiB - 1) must not be allocated: the block
    // decodes with a dictionary of its own size.
    const std::vector<uint8_t> source = ReadLzmaFixture("compression-source.bin");
    std::vector<uint8_t> huge = ReadLzmaFixture("compression-source-xz.lzma");
    std::fill(huge.begin() + 1, huge.begin() + 5, 0xFF);
    std::vector<uint8_t> out;
    ASSERT_TRUE(DecodeWhole(huge, static_cast<uint32_t>(source.size()), &out));
    EXPECT_EQ(source, out);
    {
        StreamContext s;
        LzmaDecompressor::SetStreamDictionaryLimit(s.context, static_cast<uint32_t>(source.size()));
        bool ok = false;
        EXPECT_EQ(source, DecodeAsStream(s, huge, 64, 512, source.size(), &ok));
        EXPECT_TRUE(ok);
    }

    // The cap is real: matches 150 KB back cannot be served by an 8 KiB
    // dictionary, and the stream fails as corrupt instead of reading outside it.
    const std::vector<uint8_t> far = FarMatchData();
    const std::vector<uint8_t> farPacked = EncodeLzmaWithDictionary(far, 1 << 20);
    StreamContext s;
    LzmaDecompressor::SetStreamDictionaryLimit(s.context, 8192);
    LogCapture log;
    bool ok = true;
    DecodeAsStream(s, farPacked, 65536, 65536, far.size(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.Contains(LogType_Error, "corrupt data"));
}

TEST(LzmaDecompressor, MutatedInputNeverWritesOutsideTheWindow)
{
    // Random byte flips of a good block, through both forms. The sanitizer
    // build checks every access; here the guard bytes and the sizes are.
    const std::vector<uint8_t> xz = ReadLzmaFixture("compression-source-xz.lzma");
    std::mt19937 rng(126);
    LogCapture log;
    for (int round = 0; round < 150; ++round)
    {
        std::vector<uint8_t> packed = xz;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            packed[5 + rng() % (packed.size() - 5)] ^= static_cast<uint8_t>(1 + rng() % 255);
        std::vector<uint8_t> out(4521 + 64, 0xEE);
        LzmaDecompressor decompressor(kMemFile);
        uint32_t sourceSize = static_cast<uint32_t>(packed.size());
        uint32_t outSize = 4521;
        if (decompressor.Decompress(packed.data(), &sourceSize, out.data(), &outSize))
        {
            EXPECT_LE(sourceSize, packed.size());
            EXPECT_LE(outSize, 4521u);
        }
        for (size_t i = 4521; i < out.size(); ++i)
            ASSERT_EQ(0xEE, out[i]);

        StreamContext s;
        bool ok = false;
        EXPECT_LE(DecodeAsStream(s, packed, 97, 333, 4521, &ok).size(), 4521u);
    }
}
