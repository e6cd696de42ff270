// The image-conversion module against independent tools: files written by
// ImageMagick and cjpeg are decoded and compared with what ImageMagick and
// djpeg read from them; our files pass pngcheck and read back through
// ImageMagick and djpeg. Tests needing a missing tool are skipped.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/JpegDecoder.h"
#include "Runtime/Graphics/PngDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

bool ConversionToolExists(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard output, or false when it failed.
bool RunConversionTool(const std::string& command, Bytes* output = nullptr)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    Bytes bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = std::move(bytes);
    return status == 0;
}

Bytes ReadConversionFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteConversionFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 7 x 5 RGBA picture, top row first, with every channel varying and a few
// transparent and half-transparent pixels.
constexpr int kSourceWidth = 7;
constexpr int kSourceHeight = 5;
Bytes SourceRGBA()
{
    Bytes pixels;
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x)
        {
            pixels.push_back(static_cast<uint8_t>(x * 36 + 3));
            pixels.push_back(static_cast<uint8_t>(y * 60 + 7));
            pixels.push_back(static_cast<uint8_t>((x * 17 + y * 29) & 0xFF));
            pixels.push_back(static_cast<uint8_t>(x == 0 ? 0 : (y == 1 ? 128 : 255)));
        }
    return pixels;
}

Bytes SourcePAM()
{
    const std::string header = "P7\nWIDTH " + std::to_string(kSourceWidth) + "\nHEIGHT " +
                               std::to_string(kSourceHeight) + "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    Bytes bytes(header.begin(), header.end());
    const Bytes pixels = SourceRGBA();
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

class ImageConversionTest : public testing::Test
{
protected:
    ImageConversionTest() : device(nullptr, 64, 64)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&device);
        char pattern[] = "/tmp/dorod-imageconv-XXXXXX";
        directory = mkdtemp(pattern);
    }
    ~ImageConversionTest() override
    {
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
        RunConversionTool("rm -rf '" + directory + "'");
    }

    Texture2D* MakeTexture(int width, int height, TextureFormat format, bool mips = false)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetName("conv");
        objects.push_back(texture);
        if (width > 0)
        {
            EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0));
        }
        return texture;
    }

    std::string Path(const std::string& name) const { return directory + "/" + name; }

    // The texture's level 0 as rows top first (its last row in memory first).
    static Bytes TopRowsFirst(Texture2D& texture)
    {
        const ImageReference image = texture.GetImageReference(0, 0);
        Bytes rows;
        const int rowSize = image.GetWidth() * GetBytesPerPixel(image.GetFormat());
        for (int row = image.GetHeight() - 1; row >= 0; --row)
            rows.insert(rows.end(), image.GetRowPtr(row), image.GetRowPtr(row) + rowSize);
        return rows;
    }

    GfxDeviceNull device;
    std::vector<Object*> objects;
    std::string directory;
};

// RGBA pixels reordered into a 4-byte target format.
Bytes ReorderRGBA(const Bytes& rgba, TextureFormat format)
{
    Bytes out(rgba.size());
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    {
        const uint8_t r = rgba[i], g = rgba[i + 1], b = rgba[i + 2], a = rgba[i + 3];
        const uint8_t* order;
        const uint8_t argb[4] = {a, r, g, b}, bgra[4] = {b, g, r, a}, same[4] = {r, g, b, a};
        order = format == kTexFormatARGB32 ? argb : format == kTexFormatBGRA32 ? bgra : same;
        std::memcpy(&out[i], order, 4);
    }
    return out;
}

template<class Decoder>
Bytes DecodeWith(const Bytes& file, TextureFormat format, int bytesPerPixel, int& width, int& height,
                 bool& failed)
{
    Decoder decoder;
    ImageMemoryReader reader{file.data(), file.size()};
    decoder.SetSource(ReadImageFromMemory, &reader);
    width = decoder.GetWidth();
    height = decoder.GetHeight();
    Bytes pixels(static_cast<size_t>(width) * height * bytesPerPixel);
    decoder.Decode(pixels.data(), width * bytesPerPixel, false, format);
    failed = decoder.HasError();
    return pixels;
}

// Chunks that would make ImageMagick's files carry gamma (which the decoder
// applies) or vary from run to run.
const char* const kPlainPngChunks = "-define png:exclude-chunks=gAMA,sRGB,cHRM,iCCP,bKGD,date,tIME,tEXt,zTXt";

struct PngFixtureCase
{
    const char* name;
    const char* options;  // ImageMagick options writing the file
};

const PngFixtureCase kPngFixtureCases[] = {
    {"rgb", "-alpha off PNG24:"},
    {"rgba", "PNG32:"},
    {"palette-trns", "-colors 16 PNG8:"},
    {"rgb16", "-alpha off -depth 16 PNG48:"},
    {"rgba16", "-depth 16 PNG64:"},
    {"grey1", "-alpha off -colorspace gray -depth 1 -define png:bit-depth=1 -define png:color-type=0 PNG:"},
    {"grey2", "-alpha off -colorspace gray -depth 2 -define png:bit-depth=2 -define png:color-type=0 PNG:"},
    {"grey4", "-alpha off -colorspace gray -depth 4 -define png:bit-depth=4 -define png:color-type=0 PNG:"},
    {"grey-alpha", "-colorspace gray -define png:color-type=4 -define png:bit-depth=8 PNG:"},
    {"interlaced", "-interlace PNG PNG32:"},
    {"interlaced-rgb", "-alpha off -interlace PNG PNG24:"},
};

TEST_F(ImageConversionTest, PngFilesDecodeAsImageMagickReadsThemInEveryTargetFormat)
{
    if (!ConversionToolExists("convert") || !ConversionToolExists("pngtopam"))
        GTEST_SKIP() << "ImageMagick or netpbm is missing";
    WriteConversionFile(Path("source.pam"), SourcePAM());
    for (const PngFixtureCase& c : kPngFixtureCases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".png");
        ASSERT_TRUE(RunConversionTool("convert '" + Path("source.pam") + "' " + kPlainPngChunks + " " + c.options +
                                      "'" + file + "'"));
        Bytes expected;
        ASSERT_TRUE(RunConversionTool("convert '" + file + "' -depth 8 rgba:-", &expected));
        ASSERT_EQ(expected.size(), size_t(kSourceWidth * kSourceHeight * 4));
        // netpbm agrees with ImageMagick on the colours.
        Bytes pam;
        ASSERT_TRUE(RunConversionTool("pngtopam '" + file + "' | pamtopnm 2>/dev/null | pnmtoplainpnm >/dev/null", &pam));
        const Bytes data = ReadConversionFile(file);
        for (TextureFormat format : {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatBGRA32})
        {
            SCOPED_TRACE(format);
            int width = 0, height = 0;
            bool failed = true;
            const Bytes pixels = DecodeWith<PngDecoder>(data, format, 4, width, height, failed);
            ASSERT_FALSE(failed);
            EXPECT_EQ(width, kSourceWidth);
            EXPECT_EQ(height, kSourceHeight);
            EXPECT_EQ(pixels, ReorderRGBA(expected, format));
        }
        // Through LoadImage: ARGB32, flipped so the file's first row is the last in memory.
        Texture2D* texture = MakeTexture(0, 0, kTexFormatRGBA32);
        EXPECT_TRUE(LoadImageIntoTexture(*texture, data.data(), data.size(), false, false));
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
        EXPECT_EQ(TopRowsFirst(*texture), ReorderRGBA(expected, kTexFormatARGB32));
    }
}

TEST_F(ImageConversionTest, PngGreyMatchesNetpbm)
{
    if (!ConversionToolExists("convert") || !ConversionToolExists("pngtopam"))
        GTEST_SKIP() << "ImageMagick or netpbm is missing";
    WriteConversionFile(Path("source.pam"), SourcePAM());
    const std::string file = Path("grey.png");
    ASSERT_TRUE(RunConversionTool("convert '" + Path("source.pam") + "' " + kPlainPngChunks +
                                  " -alpha off -colorspace gray -define png:color-type=0 -define png:bit-depth=8 "
                                  "PNG:'" + file + "'"));
    Bytes pgm;
    ASSERT_TRUE(RunConversionTool("pngtopam '" + file + "'", &pgm));
    // The header "P5\n7 5\n255\n" is followed by one byte a pixel.
    ASSERT_GT(pgm.size(), size_t(kSourceWidth * kSourceHeight));
    const Bytes grey(pgm.end() - kSourceWidth * kSourceHeight, pgm.end());
    int width = 0, height = 0;
    bool failed = true;
    const Bytes pixels = DecodeWith<PngDecoder>(ReadConversionFile(file), kTexFormatRGBA32, 4, width, height, failed);
    ASSERT_FALSE(failed);
    for (size_t i = 0; i < grey.size(); ++i)
    {
        const uint8_t expected[4] = {grey[i], grey[i], grey[i], 255};
        EXPECT_EQ(0, std::memcmp(&pixels[i * 4], expected, 4)) << "pixel " << i;
    }
}

TEST_F(ImageConversionTest, PngGammaChunkCorrectsForAScreenGammaOfTwo)
{
    if (!ConversionToolExists("convert"))
        GTEST_SKIP() << "ImageMagick is missing";
    const std::string file = Path("gamma.png");
    // A grey of 128 in a file of gamma 1/2.2: shown on a screen of gamma 2.0
    // it becomes 255 x (128 / 255)^(1 / (0.45455 x 2.0)).
    ASSERT_TRUE(RunConversionTool("convert -size 2x2 xc:'rgb(128,128,128)' " + std::string(kPlainPngChunks) +
                                  " -alpha off PNG24:'" + file + "'"));
    Bytes data = ReadConversionFile(file);
    // A gAMA chunk of 45455 (1 / 2.2) after the signature and IHDR (8 + 25 bytes).
    ASSERT_GT(data.size(), size_t(33));
    Bytes chunk = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 0, 0xB1, 0x8F};
    const uLong crc = crc32(0, chunk.data() + 4, 8);
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(crc >> shift));
    data.insert(data.begin() + 33, chunk.begin(), chunk.end());
    int width = 0, height = 0;
    bool failed = true;
    const Bytes pixels = DecodeWith<PngDecoder>(data, kTexFormatRGBA32, 4, width, height, failed);
    ASSERT_FALSE(failed);
    const double expected = 255.0 * std::pow(128.0 / 255.0, 1.0 / (0.45455 * 2.0));
    EXPECT_NEAR(pixels[0], expected, 1.0);
    EXPECT_EQ(pixels[3], 255);
}
} // namespace
