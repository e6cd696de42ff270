// The sprite reference image: a small scene (ReferenceImage/scene.json, an
// orthographic camera one unit a pixel over a 128 x 128 screen, point-filtered
// solid-colour sprites on whole-unit positions) built into a Data folder and
// played on Mesa's OpenGL ES, its second frame captured and compared with
// ReferenceImage/expected.png, which Tools/sprite_reference_image.py
// rasterises on its own. Every pixel matches exactly but the half-transparent
// glass's, which may differ by 1 a channel through the device's blend
// rounding. A failure writes an image of the differences.
#include "Platform/HeadlessApplication/Testing/HeadlessPlayerTestFixture.h"
#include "Platform/HeadlessApplication/Testing/TestDataFolder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/PngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kReferenceSize = 128;

struct ReferenceImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // top row first

    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

bool LoadReferenceImage(const std::string& path, ReferenceImage& image)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return false;
    ImageMemoryReader reader;
    reader.pointer = bytes.data();
    reader.remaining = bytes.size();
    PngDecoder decoder;
    decoder.SetSourceSize(bytes.size());
    decoder.SetSource(&ReadImageFromMemory, &reader);
    if (decoder.HasError())
        return false;
    image.width = decoder.GetWidth();
    image.height = decoder.GetHeight();
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    decoder.Decode(image.rgba.data(), image.width * 4, false, kTexFormatRGBA32);
    return !decoder.HasError();
}

// The glass's pixels (24 x 24 units at (-16, 16)): columns and rows 36 to 59.
bool InGlass(int x, int y)
{
    return x >= 36 && x < 60 && y >= 36 && y < 60;
}

// a * src + (1 - a) * dst in 8 bits, a = 128 / 255: the hand-worked blend.
int Blend(int source, int destination)
{
    return int(std::lround((source * 128 + destination * 127) / 255.0));
}

// The differences as an RGB image: exact pixels black, the others white in
// the channels that differ.
void WriteDifferenceImage(const ReferenceImage& got, const ReferenceImage& expected, const std::string& path)
{
    std::vector<uint8_t> pixels(size_t(got.width) * got.height * 3, 0);
    for (int y = 0; y < got.height; ++y)
    {
        for (int x = 0; x < got.width; ++x)
        {
            // WritePNG stores the last row in memory first.
            uint8_t* out = &pixels[(size_t(got.height - 1 - y) * got.width + x) * 3];
            for (int c = 0; c < 3; ++c)
                out[c] = got.At(x, y)[c] != expected.At(x, y)[c] ? 255 : 0;
        }
    }
    std::vector<uint8_t> file;
    if (WritePNG(pixels.data(), got.width, got.height, got.width * 3, kTexFormatRGB24, file, &AppendImageBytes))
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
}
} // namespace

TEST_F(HeadlessPlayerTest, SpritesRenderedOnMesaMatchTheIndependentlyRasterisedReferenceImage)
{
    ASSERT_EQ(system(("mkdir -p '" + m_Root + "'").c_str()), 0);
    const std::string folder = DOROD_REFERENCE_IMAGE_FOLDER;
    const ChildProcessResult built =
        RunProgramInChild({DOROD_DATA_BUILDER_PROGRAM, folder + "/scene.json", m_Root + "/Data"});
    ASSERT_EQ(built.status, 0) << built.output;
    const ChildProcessResult played =
        RunProgramInChild({DOROD_PLAYER_PROGRAM, "-data-folder", m_Root + "/Data", "-frames", "3", "-fixed-step", "0.02",
                    "-png-dir", m_Root + "/frames", "-png-every", "2"});
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.output.find("requires material.SetPass"), std::string::npos) << played.output;

    ReferenceImage got, expected;
    ASSERT_TRUE(LoadReferenceImage(m_Root + "/frames/frame-000002.png", got)) << played.output;
    ASSERT_TRUE(LoadReferenceImage(folder + "/expected.png", expected));
    ASSERT_EQ(got.width, kReferenceSize);
    ASSERT_EQ(got.height, kReferenceSize);
    ASSERT_EQ(expected.width, kReferenceSize);
    ASSERT_EQ(expected.height, kReferenceSize);

    // The values worked out by hand (column, row from the top; a unit a
    // pixel, the world's origin at the screen's centre): the clear colour
    // (0.2, 0.4, 0.6) at a corner; the red block's and the bars' colours
    // inside them; the flipped split block blue on its left (mirrored about
    // its pivot at its left edge, so it reaches left from x = 40), the
    // turned bar magenta below (its left half turned down); the glass, green
    // at alpha 128, over the red and over the clear colour.
    struct HandValue
    {
        const char* what;
        int x, y;
        int r, g, b;
    };
    const HandValue hand[] = {
        {"the corner: the clear colour", 0, 0, 51, 102, 153},
        {"the red block", 30, 30, 200, 30, 30},
        {"the flipped split block's left", 76, 48, 0, 0, 200},
        {"the flipped split block's right", 100, 48, 240, 220, 0},
        {"the turned bar's lower half", 40, 100, 220, 0, 220},
        {"the turned bar's upper half", 40, 76, 0, 220, 220},
        {"the glass over the red", 40, 40, Blend(0, 200), Blend(255, 30), Blend(0, 30)},
        {"the glass over the clear colour", 58, 58, Blend(0, 51), Blend(255, 102), Blend(0, 153)},
    };
    for (const HandValue& value : hand)
    {
        const int want[3] = {value.r, value.g, value.b};
        for (int c = 0; c < 3; ++c)
        {
            const int tolerance = InGlass(value.x, value.y) ? 1 : 0;
            EXPECT_LE(std::abs(got.At(value.x, value.y)[c] - want[c]), tolerance) << value.what << ", channel " << c;
            EXPECT_LE(std::abs(expected.At(value.x, value.y)[c] - want[c]), tolerance)
                << "the reference image: " << value.what << ", channel " << c;
        }
    }

    int mismatches = 0;
    for (int y = 0; y < kReferenceSize; ++y)
    {
        for (int x = 0; x < kReferenceSize; ++x)
        {
            const int tolerance = InGlass(x, y) ? 1 : 0;
            for (int c = 0; c < 3; ++c)
            {
                if (std::abs(got.At(x, y)[c] - expected.At(x, y)[c]) > tolerance)
                {
                    ++mismatches;
                    break;
                }
            }
        }
    }
    if (mismatches != 0)
    {
        const std::string diff = testing::TempDir() + "sprite-reference-diff-" + std::to_string(getpid()) + ".png";
        WriteDifferenceImage(got, expected, diff);
        const std::string copy = testing::TempDir() + "sprite-reference-got-" + std::to_string(getpid()) + ".png";
        EXPECT_EQ(system(("cp '" + m_Root + "/frames/frame-000002.png' '" + copy + "'").c_str()), 0);
        ADD_FAILURE() << mismatches << " pixels differ from the reference image; the differences are in " << diff
                      << ", the frame in " << copy;
    }
}

// The engine splash screen draws its logo quads with the built-in
// "Hidden/Internal-GUITexture" material in immediate mode: on the OpenGL ES
// device its SetPass binds the pass's program, so the quads are drawn and no
// draw complains of a missing SetPass. Halfway through its 2 s the logo (white
// top face, grey sides) is fully shown.
TEST_F(HeadlessPlayerTest, TheSplashScreenDrawsItsLogoThroughItsMaterialOnTheGLESDevice)
{
    const std::string folder = DOROD_REFERENCE_IMAGE_FOLDER;
    const std::string copy = "mkdir -p '" + m_Root + "/scene' && cp '" + folder + "'/*.png '" + m_Root + "/scene/'";
    ASSERT_EQ(system(copy.c_str()), 0);
    {
        std::ifstream in(folder + "/scene.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string off = "\"showSplashScreen\": false";
        const size_t at = text.find(off);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, off.size(), "\"showSplashScreen\": true");
        std::ofstream out(m_Root + "/scene/scene.json");
        out << text;
    }
    const ChildProcessResult built =
        RunProgramInChild({DOROD_DATA_BUILDER_PROGRAM, m_Root + "/scene/scene.json", m_Root + "/Data"});
    ASSERT_EQ(built.status, 0) << built.output;
    const ChildProcessResult played =
        RunProgramInChild({DOROD_PLAYER_PROGRAM, "-data-folder", m_Root + "/Data", "-frames", "60", "-fixed-step", "0.02",
                    "-png-dir", m_Root + "/frames", "-png-every", "60"});
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.output.find("requires material.SetPass"), std::string::npos) << played.output;
    // The built-in resources hold the logo and its shader: nothing falls
    // back to the error shader's magenta.
    EXPECT_EQ(played.output.find("could not be loaded from the resource file!"), std::string::npos) << played.output;

    ReferenceImage frame;
    ASSERT_TRUE(LoadReferenceImage(m_Root + "/frames/frame-000060.png", frame)) << played.output;
    int white = 0, magenta = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const auto* p = frame.At(x, y);
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                ++white;
            if (p[0] == 255 && p[1] == 0 && p[2] == 255)
                ++magenta;
        }
    EXPECT_GT(white, 50) << "the logo's top face is missing";
    EXPECT_EQ(magenta, 0) << "drawn with the error shader";
}
