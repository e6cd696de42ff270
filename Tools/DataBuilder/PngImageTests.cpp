// The builder's image files: PNGs of every colour type decoded to RGBA with
// the rows turned to the engine's order, and the refusals of malformed files.
#include "Tools/DataBuilder/PngImage.h"
#include "Tools/DataBuilder/PngTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace databuilder;
using databuilder_testing::EncodeTestPng;
using databuilder_testing::TestPng;
using databuilder_testing::TestPngChunk;

namespace
{
using PngBytes = std::vector<uint8_t>;

// The body of a tEXt chunk of that many bytes: the keyword "Comment" and
// its text.
PngBytes PngTextBody(size_t size)
{
    PngBytes body(size, 'a');
    const char keyword[] = "Comment";
    std::copy(keyword, keyword + sizeof(keyword), body.begin());
    return body;
}

TEST(PngImage, PixelsOfEveryColourTypeArriveAsRGBABottomRowFirst)
{
    struct Case
    {
        const char* name;
        TestPng png;
        PngBytes rgba;
    };
    const Case cases[] = {
        // Top row red, green; bottom row blue, grey.
        {"RGB", {2, 2, 8, 2, 0, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 9, 9, 9}}, {}},
         {0, 0, 255, 255, 9, 9, 9, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        {"RGBA", {1, 1, 8, 6, 0, {{1, 2, 3, 4}}, {}}, {1, 2, 3, 4}},
        // Two bits an index: top 0 1, bottom 2 1; entry 0 half transparent.
        {"palette with tRNS",
         {2, 2, 2, 3, 0, {{0x10}, {0x90}}, {{"PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90}}, {"tRNS", {128}}}},
         {70, 80, 90, 255, 40, 50, 60, 255, 10, 20, 30, 128, 40, 50, 60, 255}},
        // One bit a pixel: top white black, bottom black white.
        {"grey 1-bit", {2, 2, 1, 0, 0, {{0x80}, {0x40}}, {}},
         {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        {"grey and alpha 16-bit", {1, 1, 16, 4, 0, {{0x80, 0x80, 0x40, 0x40}}, {}}, {128, 128, 128, 64}},
        // The first pixel is the transparent colour key.
        {"RGB 16-bit with a colour key",
         {2, 1, 16, 2, 0, {{1, 1, 2, 2, 3, 3, 0xFF, 0xFF, 0, 0, 0, 0}}, {{"tRNS", {1, 1, 2, 2, 3, 3}}}},
         {1, 2, 3, 0, 255, 0, 0, 255}},
        // Adam7 on 2 x 2: pass 1 holds the top left pixel, pass 6 the top
        // right, pass 7 the bottom row.
        {"interlaced RGBA", {2, 2, 8, 6, 1, {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3, 4, 4, 4, 4}}, {}},
         {3, 3, 3, 3, 4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}},
        // Ancillary chunks within the chunk limit are read past, and those
        // libpng finds at fault are dropped.
        {"RGBA after a 4 MiB text", {1, 1, 8, 6, 0, {{1, 2, 3, 4}}, {{"tEXt", PngTextBody(4u << 20)}}}, {1, 2, 3, 4}},
        {"RGBA with a tRNS", {1, 1, 8, 6, 0, {{1, 2, 3, 4}}, {{"tRNS", {0, 0}}}}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PngImage image;
        std::string error;
        ASSERT_TRUE(ParsePngImage(EncodeTestPng(c.png), image, error)) << error;
        EXPECT_EQ(image.width, static_cast<int>(c.png.width));
        EXPECT_EQ(image.height, static_cast<int>(c.png.height));
        EXPECT_EQ(image.rgba, c.rgba);
    }
}

TEST(PngImage, MalformedFilesAreRefusedWithTheirReason)
{
    const TestPng pixel = {1, 1, 8, 6, 0, {{1, 2, 3, 4}}, {}};
    const PngBytes good = EncodeTestPng(pixel);
    auto with = [](TestPng png, auto change) {
        change(png);
        return EncodeTestPng(png);
    };
    // The signature and IHDR take the first 33 bytes.
    PngBytes badCrc = good;
    badCrc[29] ^= 1;
    PngBytes badDeflate = good;
    badDeflate[33 + 8] = 0xFF;
    PngBytes noIdat(good.begin(), good.begin() + 33);
    const PngBytes iend = TestPngChunk("IEND", {});
    noIdat.insert(noIdat.end(), iend.begin(), iend.end());
    PngBytes chunkPastTheEnd(good.begin(), good.begin() + 33);
    const uint8_t claim[11] = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'a', 'b', 'c'};
    chunkPastTheEnd.insert(chunkPastTheEnd.end(), claim, claim + sizeof(claim));

    struct Case
    {
        const char* name;
        PngBytes bytes;
        std::string message;
    };
    // Past the signature, the messages after the stage are libpng's own.
    const Case cases[] = {
        {"not a PNG", PngBytes{'P', '7', '\n', 'W', 'I', 'D', 'T', 'H'},
         "not a PNG image (its first 8 bytes are not the PNG signature)"},
        {"signature only", PngBytes(good.begin(), good.begin() + 8), "the PNG is malformed (header): the file ends early"},
        // Cut inside the IDAT: refused from the chunk's header.
        {"cut in the pixels", PngBytes(good.begin(), good.end() - 16),
         "the PNG is malformed (header): the IDAT chunk claims 13 bytes and a CRC where the file has 13 left"},
        {"cut in the last CRC", PngBytes(good.begin(), good.end() - 1),
         "the PNG is malformed (pixels): the IEND chunk claims 0 bytes and a CRC where the file has 3 left"},
        {"IHDR CRC", badCrc, "the PNG is malformed (header): IHDR: CRC error"},
        {"zero width", with(pixel, [](TestPng& p) { p.width = 0; }), "the PNG is malformed (header): Invalid IHDR data"},
        {"bit depth 4 RGB", with(pixel, [](TestPng& p) { p.colorType = 2, p.bitDepth = 4; }), "the PNG is malformed (header): Invalid IHDR data"},
        {"palette without PLTE", with(pixel, [](TestPng& p) { p.colorType = 3, p.scanlines = {{0}}; }), "the PNG is malformed (header): IDAT: Missing PLTE before IDAT"},
        {"too few rows", with(pixel, [](TestPng& p) { p.height = 3; }), "the PNG is malformed (pixels): Not enough image data"},
        {"no IDAT", noIdat, "the PNG is malformed (header): IEND: out of place"},
        {"broken deflate", badDeflate, "the PNG is malformed (pixels): IDAT: invalid window size (libpng)"},
        {"wider than the limit", with(pixel, [](TestPng& p) { p.width = 16385; }),
         "the image size 16385 x 1 is outside 1 to 16384 a side"},
        // A huge size in a small file: refused before anything is allocated.
        {"more pixels than the bytes hold", with(pixel, [](TestPng& p) { p.width = p.height = 16384; }),
         "the image size 16384 x 16384 is more than the file's 70 bytes can hold"},
        // 44 bytes whose text chunk claims 2 GiB: libpng would allocate and
        // clear that much before reading it. Refused from its header.
        {"a chunk longer than the file", chunkPastTheEnd,
         "the PNG is malformed (header): the tEXt chunk claims 2147483632 bytes and a CRC where the file has 3 left"},
        // A text chunk of 4 MiB and one byte that the file does hold: over
        // the chunk limit, which libpng only warns of.
        {"a chunk over the chunk limit", with(pixel, [](TestPng& p) { p.chunks = {{"tEXt", PngTextBody((4u << 20) + 1)}}; }),
         "the PNG is malformed (header): the tEXt chunk's 4194305 bytes are more than the 4194304 a chunk may have"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PngImage image;
        std::string error;
        EXPECT_FALSE(ParsePngImage(c.bytes, image, error));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(image.rgba.empty());
        EXPECT_EQ(image.width, 0);
    }

    PngImage image;
    std::string error;
    EXPECT_FALSE(ReadPngImage("/nonexistent/ship.png", image, error));
    EXPECT_EQ(error, "/nonexistent/ship.png: the image cannot be opened");
}
} // namespace
