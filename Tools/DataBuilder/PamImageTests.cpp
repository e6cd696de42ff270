// The builder's image files: binary PAM headers and pixels, the row order
// turned to the engine's, and the refusals of malformed files.
#include "Tools/DataBuilder/PamImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace databuilder;

namespace
{
// Adds no line break between the two parts, so the header has to end with the one after ENDHDR.
std::vector<uint8_t> PamBytes(const std::string& header, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

TEST(PamImage, PixelsArriveAsRGBABottomRowFirst)
{
    // Top row red, green; bottom row blue, grey.
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    PamImage image;
    std::string error;
    ASSERT_TRUE(ParsePamImage(
        PamBytes("P7\n# made by hand\nWIDTH 2\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n", rgb), image,
        error))
        << error;
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // The file's second row, blue and grey, comes first, and each pixel gains alpha 255.
    const std::vector<uint8_t> expected = {0, 0, 255, 255, 9, 9, 9, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(image.rgba, expected);

    // The same image object is used again, so the four bytes expected below also show that the
    // earlier 2 x 2 pixels are dropped. The header has no TUPLTYPE, and the file's own alpha of 4
    // is kept.
    ASSERT_TRUE(ParsePamImage(PamBytes("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n", {1, 2, 3, 4}), image,
                              error))
        << error;
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// The messages are compared whole, so each case also pins which check refuses it. A case needs to
// pass every check that runs before the one it is meant for.
TEST(PamImage, MalformedFilesAreRefusedWithTheirReason)
{
    const std::string good = "WIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\n";
    struct Case
    {
        std::string header;
        // The number of bytes really appended after the header, whatever size the header states.
        size_t pixelBytes;
        const char* message;
    };
    // Where it can, a case keeps its byte count consistent so that only the intended check can
    // fail: WIDTH 0 comes with 0 bytes, DEPTH 2 with 2, and MAXVAL 65535 with 8, two for each of
    // four samples. WIDTH -1 fails as a number because of its minus sign, before the range is
    // looked at. In the case with 5000 '#' signs, the comment line itself runs past the 4096 byte
    // limit, so the valid fields behind it are not reached.
    const Case cases[] = {
        {"P6\n1 1\n255\n", 3, "not a binary PAM image (the first line must be \"P7\")"},
        {"P7\n" + good, 4, "the PAM header has no ENDHDR line in its first 4096 bytes"},
        {"P7\n" + std::string(5000, '#') + "\n" + good + "ENDHDR\n", 4,
         "the PAM header has no ENDHDR line in its first 4096 bytes"},
        {"P7\nWIDTH 1\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 4,
         "the PAM header field WIDTH is given twice"},
        {"P7\nWIDTH 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 4, "the PAM header needs HEIGHT with a whole number"},
        {"P7\nWIDTH -1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 4, "the PAM header needs WIDTH with a whole number"},
        {"P7\nWIDTH 0\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 0, "the image size 0 x 1 is outside 1 to 16384 a side"},
        {"P7\nWIDTH 16385\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 4,
         "the image size 16385 x 1 is outside 1 to 16384 a side"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nENDHDR\n", 2,
         "only RGB and RGB_ALPHA images (DEPTH 3 or 4) with MAXVAL 255 are read"},
        {"P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 65535\nENDHDR\n", 8,
         "only RGB and RGB_ALPHA images (DEPTH 3 or 4) with MAXVAL 255 are read"},
        {"P7\n" + good + "TUPLTYPE RGB\nENDHDR\n", 4, "the TUPLTYPE RGB does not match DEPTH 4"},
        {"P7\n" + good + "COLOR 1\nENDHDR\n", 4, "unknown PAM header field 'COLOR'"},
        {"P7\n" + good + "ENDHDR\n", 3, "the image holds 3 pixel bytes where 1 x 1 x 4 are 4"},
        {"P7\n" + good + "ENDHDR\n", 5, "the image holds 5 pixel bytes where 1 x 1 x 4 are 4"},
        // A huge size in a small file: refused before anything is allocated.
        {"P7\nWIDTH 16384\nHEIGHT 16384\nDEPTH 4\nMAXVAL 255\nENDHDR\n", 4,
         "the image holds 4 pixel bytes where 16384 x 16384 x 4 are 1073741824"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        PamImage image;
        std::string error;
        // The fill value 7 has no influence, since no case gets as far as copying pixels.
        EXPECT_FALSE(ParsePamImage(PamBytes(c.header, std::vector<uint8_t>(c.pixelBytes, 7)), image, error));
        EXPECT_EQ(error, c.message);
        // Holds because rgba is resized only after the last check has passed.
        EXPECT_TRUE(image.rgba.empty());
    }

    PamImage image;
    std::string error;
    // A missing file is refused before any parsing, and the message has to start with the path.
    EXPECT_FALSE(ReadPamImage("/nonexistent/ship.pam", image, error));
    EXPECT_EQ(error, "/nonexistent/ship.pam: the image cannot be opened");
}
} // namespace
