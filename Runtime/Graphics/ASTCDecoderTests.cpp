#include "Runtime/Graphics/ASTCDecoder.h"

#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestDataFolder.h"
#include "Runtime/Utilities/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string ASTCTestDataFolder()
{
    return FindTestDataFolder("DOROD_GRAPHICS_TESTDATA", DOROD_GRAPHICS_TESTDATA_RELATIVE) + "/ASTC/";
}

std::vector<uint8_t> ReadASTCTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An .astc file: the 16-byte header (magic, block size, image size), then the
// blocks.
struct ASTCFixture
{
    int block = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> blocks;
    std::vector<uint8_t> expected;
};

ASTCFixture LoadASTCFixture(const std::string& name)
{
    ASTCFixture f;
    const std::vector<uint8_t> file = ReadASTCTestFile(ASTCTestDataFolder() + name + ".astc");
    f.expected = ReadASTCTestFile(ASTCTestDataFolder() + name + ".rgba");
    if (file.size() < 16 || file[0] != 0x13 || file[1] != 0xAB || file[2] != 0xA1 || file[3] != 0x5C)
        return f;
    f.block = file[4];
    f.width = file[7] | (file[8] << 8) | (file[9] << 16);
    f.height = file[10] | (file[11] << 8) | (file[12] << 16);
    f.blocks.assign(file.begin() + 16, file.end());
    return f;
}

// The first pixel where two RGBA images differ, for the failure message.
std::string FirstASTCDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int width)
{
    for (size_t i = 0; i + 3 < got.size() && i + 3 < want.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (got[i + c] != want[i + c])
            {
                char text[160];
                std::snprintf(text, sizeof(text), "pixel (%d, %d): got %d %d %d %d, want %d %d %d %d",
                              int(i / 4 % width), int(i / 4 / width), got[i], got[i + 1], got[i + 2], got[i + 3],
                              want[i], want[i + 1], want[i + 2], want[i + 3]);
                return text;
            }
    return "sizes differ";
}

const uint8_t kASTCTestMagenta[4] = {255, 0, 255, 255};

// A block from its two 64-bit halves (bit 0 is the lowest bit of byte 0).
std::vector<uint8_t> ASTCBlockFromWords(uint64_t lo, uint64_t hi)
{
    std::vector<uint8_t> block(16);
    for (int i = 0; i < 8; ++i)
    {
        block[i] = uint8_t(lo >> (8 * i));
        block[8 + i] = uint8_t(hi >> (8 * i));
    }
    return block;
}

// A void-extent block of the given colour (16 bits a channel) without an
// extent; 'low' replaces the low 12 bits (the marker and the flags).
std::vector<uint8_t> ASTCVoidExtent(uint16_t r, uint16_t g, uint16_t b, uint16_t a, uint64_t low = 0xDFC,
                                    uint64_t extent = (1ull << 52) - 1)
{
    return ASTCBlockFromWords(low | (extent << 12),
                              uint64_t(r) | (uint64_t(g) << 16) | (uint64_t(b) << 32) | (uint64_t(a) << 48));
}

std::vector<uint8_t> DecodeASTCBlock(const std::vector<uint8_t>& block, int size, bool* legal = nullptr)
{
    std::vector<uint8_t> out(size_t(size) * size * 4, 0xCD);
    const bool ok = DecompressASTCBlock(block.data(), size, out.data(), size_t(size) * 4);
    if (legal != nullptr)
        *legal = ok;
    return out;
}

bool IsASTCFill(const std::vector<uint8_t>& pixels, const uint8_t* colour)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] != colour[0] || pixels[i + 1] != colour[1] || pixels[i + 2] != colour[2] ||
            pixels[i + 3] != colour[3])
            return false;
    return true;
}
} // namespace

// Pictures encoded by astcenc and decoded by astcenc: our decoder must give
// the same bytes. Between them the images use every block size, sizes that are
// not block multiples, partitions, dual planes, and the luminance, RGB and
// RGBA endpoint modes; the random ones hold blocks no encoder writes (illegal,
// void-extent and HDR encodings among them).
TEST(ASTCDecoder, DecodesAsTheReferenceDecoderDoes)
{
    const char* const names[] = {
        "gradient-4x4-23x17", "shapes-4x4-16x16",   "noise-5x5-7x7",        "greyalpha-5x5-21x18",
        "shapes-6x6-30x27",   "grey-6x6-13x13",     "separate-8x8-37x21",   "noise-8x8-16x16",
        "shapes-10x10-31x29", "gradient-12x12-25x25", "separate-12x12-24x13", "random-4x4",
        "random-5x5", "random-8x8", "random-12x12"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const ASTCFixture f = LoadASTCFixture(name);
        ASSERT_GT(f.block, 0) << "missing fixture";
        ASSERT_EQ(f.expected.size(), size_t(f.width) * f.height * 4);
        std::vector<uint8_t> out(f.expected.size(), 0xCD);
        ASSERT_TRUE(DecompressASTCImage(f.blocks.data(), f.blocks.size(), f.width, f.height, f.block, out.data(),
                                        f.width, f.height));
        EXPECT_TRUE(out == f.expected) << FirstASTCDifference(out, f.expected, f.width);
    }
}

// The destination may be narrower, wider, shorter or taller than the image:
// only the overlap is written, row by row at the destination's own width.
TEST(ASTCDecoder, ImageWritesOnlyTheOverlapWithTheDestination)
{
    const ASTCFixture f = LoadASTCFixture("noise-5x5-7x7");
    ASSERT_EQ(f.block, 5);
    ASSERT_EQ(f.blocks.size(), 4u * 16u);
    struct Case
    {
        int destWidth, destHeight;
    };
    const Case cases[] = {{7, 7}, {5, 7}, {9, 8}, {7, 3}, {1, 1}, {3, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.destWidth << " x " << c.destHeight);
        std::vector<uint8_t> out(size_t(c.destWidth) * c.destHeight * 4, 0xCD);
        ASSERT_TRUE(DecompressASTCImage(f.blocks.data(), f.blocks.size(), 7, 7, 5, out.data(), c.destWidth,
                                        c.destHeight));
        for (int y = 0; y < c.destHeight; ++y)
            for (int x = 0; x < c.destWidth; ++x)
                for (int k = 0; k < 4; ++k)
                {
                    const uint8_t got = out[(size_t(y) * c.destWidth + x) * 4 + k];
                    const uint8_t want = (x < 7 && y < 7) ? f.expected[(size_t(y) * 7 + x) * 4 + k] : 0xCD;
                    ASSERT_EQ(got, want) << "pixel " << x << ", " << y;
                }
    }
}

TEST(ASTCDecoder, ImageRefusesBadArgumentsWithoutWriting)
{
    const ASTCFixture f = LoadASTCFixture("noise-5x5-7x7");
    ASSERT_EQ(f.blocks.size(), 64u);
    struct Case
    {
        const char* what;
        size_t bytes;
        int width, height, block;
        const char* message;
    };
    const Case cases[] = {
        {"one byte short", 63, 7, 7, 5, "ASTC image of 7 x 7 in 5 x 5 blocks needs 64 bytes of data, got 63"},
        {"one block short of a taller image", 64, 7, 11, 5,
         "ASTC image of 7 x 11 in 5 x 5 blocks needs 96 bytes of data, got 64"},
        {"no data", 0, 1, 1, 4, "ASTC image of 1 x 1 in 4 x 4 blocks needs 16 bytes of data, got 0"},
        {"block size 7", 64, 7, 7, 7, "ASTC block size 7 x 7 is not supported"},
        {"block size 0", 64, 7, 7, 0, "ASTC block size 0 x 0 is not supported"},
        {"negative width", 64, -7, 7, 5, "ASTC image of -7 x 7 into 7 x 7 pixels: negative size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::vector<uint8_t> out(7 * 7 * 4, 0xCD);
        EXPECT_FALSE(DecompressASTCImage(f.blocks.data(), c.bytes, c.width, c.height, c.block, out.data(), 7, 7));
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xCD; }));
        EXPECT_EQ(log.Count(LogType_Error, c.message), 1u);
    }

    // Sizes of 0 decode nothing, need no data and succeed.
    LogCapture log;
    std::vector<uint8_t> out(16, 0xCD);
    EXPECT_TRUE(DecompressASTCImage(nullptr, 0, 0, 5, 4, out.data(), 2, 2));
    EXPECT_TRUE(DecompressASTCImage(f.blocks.data(), 64, 7, 7, 5, out.data(), 0, 2));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xCD; }));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(ComputeASTCImageBytes(7, 7, 5), 64u);
    EXPECT_EQ(ComputeASTCImageBytes(1024, 1024, 12), 86u * 86u * 16u);
}

// A void-extent block is one colour. Its 16-bit channels become half floats
// of v / 65536 (11 significant bits, truncated), then bytes rounded to
// nearest: 0x1234 gives 18.2, 0xFF80 254.5, 0x0080 0.498, 0x0081 0.502, and
// 0x64FF truncates to 0x64F0 (100.5). Taking the high byte would give 18,
// 255, 0, 0 and 100.
TEST(ASTCDecoder, VoidExtentBlocksFillTheirColour)
{
    for (int size : {4, 5, 6, 8, 10, 12})
    {
        SCOPED_TRACE(size);
        bool legal = false;
        const uint8_t want[4] = {18, 255, 0, 1};
        EXPECT_TRUE(IsASTCFill(DecodeASTCBlock(ASTCVoidExtent(0x1234, 0xFF80, 0x0080, 0x0081), size, &legal), want));
        EXPECT_TRUE(legal);
        const uint8_t want2[4] = {101, 128, 127, 255};
        EXPECT_TRUE(IsASTCFill(DecodeASTCBlock(ASTCVoidExtent(0x64FF, 0x8000, 0x7FFF, 0xFFFF), size), want2));
    }
    // A legal extent (low below high on both axes) changes nothing.
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint64_t extent = 5 | (9ull << 13) | (2ull << 26) | (100ull << 39);
    EXPECT_TRUE(IsASTCFill(DecodeASTCBlock(ASTCVoidExtent(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xDFC, extent), 6), white));
}

// Encodings the format rules out decode to opaque magenta and report false.
TEST(ASTCDecoder, IllegalEncodingsDecodeToTheErrorColour)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> block;
        int size;
    };
    const Case cases[] = {
        {"reserved block mode (low four bits zero)", ASTCBlockFromWords(0x0000, 0), 8},
        {"reserved block mode 0x1C0 with low bits 00", ASTCBlockFromWords(0x1C4 | 0x10, 0), 8},
        {"void extent with the HDR flag", ASTCVoidExtent(0, 0, 0, 0, 0xFFC), 4},
        {"void extent with reserved bits clear", ASTCVoidExtent(0, 0, 0, 0, 0x1FC), 4},
        {"void extent whose low s is not below its high s", ASTCVoidExtent(0, 0, 0, 0, 0xDFC, 9 | (9ull << 13) |
                                                                                                   (2ull << 26) |
                                                                                                   (100ull << 39)),
         4},
        // A 12 x 2 weight grid (mode bits 8..7 = 00, low bits 00, range bits
        // 0..1 of 3) does not fit a 4 x 4 block, but fits a 12 x 12 one.
        {"weight grid wider than the block", ASTCBlockFromWords(0x0008, 0), 4},
        // A 6 x 10 grid is 60 weights, with two planes 120.
        {"more than 64 weights", ASTCBlockFromWords(0x0180 | 0x0400 | 0x000C, 0), 12},
        // A 6 x 10 grid with 0..31 weights needs 300 bits.
        {"more than 96 weight bits", ASTCBlockFromWords(0x0180 | 0x0200 | 0x001C, 0), 12},
        // A 2 x 2 grid of 0..1 weights: 4 bits, fewer than 24.
        {"fewer than 24 weight bits", ASTCBlockFromWords(0x0002 | 0x0000, 0), 4},
        // Dual plane (bit 10) with four partitions (bits 11..12 = 3).
        {"dual plane with four partitions", ASTCBlockFromWords(0x0400 | 0x1800 | 0x0043, 0), 8},
        // Four partitions sharing RGBA direct (8 values each) are 32 values.
        {"more than 18 colour values", ASTCBlockFromWords(0x1800 | 0x0043 | (0x30ull << 23), 0), 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool legal = true;
        EXPECT_TRUE(IsASTCFill(DecodeASTCBlock(c.block, c.size, &legal), kASTCTestMagenta));
        EXPECT_FALSE(legal);
    }
    // HDR endpoint modes are legal encodings that this profile does not
    // decode: their texels get the error colour at 16 bits (0xFF00), 254.
    const uint8_t hdrColour[4] = {254, 0, 254, 254};
    for (uint64_t endpointMode : {2, 3, 7, 11, 14, 15})
    {
        SCOPED_TRACE(endpointMode);
        bool legal = false;
        EXPECT_TRUE(IsASTCFill(DecodeASTCBlock(ASTCBlockFromWords(0x0043 | (endpointMode << 13), 0x0123456789ABCDEFull),
                                               4, &legal),
                               hdrColour));
        EXPECT_TRUE(legal);
    }

    // The wide grid is legal where the block is wide enough.
    bool legal = false;
    DecodeASTCBlock(ASTCBlockFromWords(0x0008, 0), 12, &legal);
    EXPECT_TRUE(legal);

    // In an image, illegal blocks decode all the same, with one warning.
    LogCapture log;
    std::vector<uint8_t> blocks = ASTCBlockFromWords(0x0000, 0);
    const std::vector<uint8_t> good = ASTCVoidExtent(0, 0xFFFF, 0, 0xFFFF);
    blocks.insert(blocks.end(), good.begin(), good.end());
    blocks.insert(blocks.end(), blocks.begin(), blocks.begin() + 16);
    std::vector<uint8_t> out(12 * 4 * 4);
    ASSERT_TRUE(DecompressASTCImage(blocks.data(), blocks.size(), 12, 4, 4, out.data(), 12, 4));
    EXPECT_TRUE(std::equal(kASTCTestMagenta, kASTCTestMagenta + 4, out.begin() + 4 * 3));
    EXPECT_EQ(out[4 * 4 + 1], 255);
    EXPECT_EQ(out[4 * 4], 0);
    EXPECT_EQ(log.Count(LogType_Warning, "ASTC image of 12 x 4: 2 illegal block(s) decoded as the error colour"), 1u);

    // An unsupported block size writes nothing.
    LogCapture sizeLog;
    std::vector<uint8_t> untouched(16 * 16 * 4, 0xCD);
    EXPECT_FALSE(DecompressASTCBlock(good.data(), 16, untouched.data(), 64));
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xCD; }));
    EXPECT_EQ(sizeLog.Count(LogType_Error, "ASTC block size 16 x 16 is not supported"), 1u);
}

namespace
{
std::string g_ASTCConsoleText;

bool CaptureASTCConsole(int32_t, const char* format, va_list args)
{
    char text[256];
    std::vsnprintf(text, sizeof(text), format, args);
    g_ASTCConsoleText += text;
    return false;
}
} // namespace

TEST(ASTCDecoder, ErrorHookPrintsTheInternalErrorLine)
{
    g_ASTCConsoleText.clear();
    SetConsoleHandler(&CaptureASTCConsole);
    ASTCErrorHook("Decoder.cpp", 42);
    ASTCErrorHook(nullptr, -1);
    SetConsoleHandler(nullptr);
    EXPECT_EQ(g_ASTCConsoleText, "ASTCenc: Internal error: File=Decoder.cpp Line=42\n"
                                 "ASTCenc: Internal error: File= Line=-1\n");
}
