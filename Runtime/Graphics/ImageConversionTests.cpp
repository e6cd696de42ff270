// The image-conversion module against independent tools: files written by
// ImageMagick and cjpeg are decoded and compared with what ImageMagick and
// djpeg read from them; our files pass pngcheck and read back through
// ImageMagick and djpeg. Tests needing a missing tool are skipped.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversionBindings.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/JpegDecoder.h"
#include "Runtime/Graphics/PngDecoder.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/ModuleLifecycleCallbacks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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

// A PNG whose IHDR claims width x height, with a valid CRC and nothing after.
Bytes PngHeaderClaiming(uint32_t width, uint32_t height)
{
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<uint8_t>(value >> shift));
    const uint8_t rest[5] = {8, 6, 0, 0, 0};
    file.insert(file.end(), rest, rest + 5);
    const uLong crc = crc32(0, file.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<uint8_t>(crc >> shift));
    return file;
}

// A valid 4 x 4 RGBA PNG written by our encoder.
Bytes SmallPng()
{
    uint8_t pixels[4 * 4 * 4];
    for (int i = 0; i < 64; ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    Bytes out;
    EXPECT_TRUE(WritePNG(pixels, 4, 4, 16, kTexFormatRGBA32, out, AppendImageBytes));
    return out;
}

TEST_F(ImageConversionTest, UndecodableDataLeavesTheFallbackPictureWarnsAndAnswersFalse)
{
    const Bytes png = SmallPng();
    Bytes garbled = png;
    for (size_t i = 40; i < garbled.size(); i += 3)
        garbled[i] ^= 0x5A;
    struct Case
    {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"neither PNG nor JPEG", {'G', 'I', 'F', '8', '9', 'a'}},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"PNG cut in its pixel data", Bytes(png.begin(), png.end() - 20)},
        {"PNG garbled", garbled},
        {"PNG claiming 16384 x 16384", PngHeaderClaiming(16384, 16384)},
        {"PNG claiming 100000 x 1", PngHeaderClaiming(100000, 1)},
        {"PNG claiming 0 x 0", PngHeaderClaiming(0, 0)},
        {"0xFF then garbage", {0xFF, 0x00, 0x12, 0x34}},
        {"JPEG start marker only", {0xFF, 0xD8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = MakeTexture(16, 16, kTexFormatRGBA32);
        LogCapture log;
        EXPECT_FALSE(Texture2DLoadImage(*texture, c.data.data(), c.data.size(), false, false));
        EXPECT_TRUE(log.Contains(LogType_Warning, "LoadImage could not decode the image"));
        ASSERT_EQ(texture->GetDataWidth(), 8);
        ASSERT_EQ(texture->GetDataHeight(), 8);
        ASSERT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(0, std::memcmp(texture->GetImageReference(0, 0).GetImageData(), kLoadImageFallbackPicture, 192));
        EXPECT_TRUE(texture->IsUploaded());
    }
}

TEST_F(ImageConversionTest, FallbackPictureIsARedQuestionMarkReadTopDown)
{
    // Row 7 in memory is the top of the picture.
    const char* const topDown[8] = {"..RRRR..", ".RR..RR.", ".RR..RR.", "....RR..",
                                     "...RR...", "........", "...RR...", "...RR..."};
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = kLoadImageFallbackPicture + (7 - row) * 24 + x * 3;
            const bool red = topDown[row][x] == 'R';
            EXPECT_EQ(pixel[0], 255);
            EXPECT_EQ(pixel[1], red ? 0 : 255) << row << "," << x;
            EXPECT_EQ(pixel[2], red ? 0 : 255) << row << "," << x;
        }
}

TEST_F(ImageConversionTest, LoadedTexturesTakeTheDecodedFormatAndKeepTheirSettings)
{
    const Bytes png = SmallPng();
    // An RGBA32 texture becomes ARGB32 and is uploaded.
    Texture2D* converted = MakeTexture(2, 2, kTexFormatRGBA32);
    EXPECT_TRUE(Texture2DLoadImage(*converted, png.data(), png.size(), false, false));
    EXPECT_EQ(converted->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(converted->GetDataWidth(), 4);
    EXPECT_TRUE(converted->IsUploaded());
    EXPECT_TRUE(converted->IsReadable());
    // The encoder wrote the last row in memory first and the decoder put the
    // file's first row last: memory rows keep their place, pixels become ARGB.
    const uint8_t* bottom = converted->GetImageReference(0, 0).GetRowPtr(0);
    const uint8_t expectedFirst[4] = {3 * 7, 0, 1 * 7, 2 * 7};
    EXPECT_EQ(0, std::memcmp(bottom, expectedFirst, 4));

    // ARGB32 data of the file's size is decoded in place.
    Texture2D* matching = MakeTexture(4, 4, kTexFormatARGB32);
    const TextureImageData* before = matching->GetImageData();
    EXPECT_TRUE(LoadImageIntoTexture(*matching, png.data(), png.size(), false, false));
    EXPECT_EQ(matching->GetImageData(), before);

    // A mip chain stays, rebuilt from the new pixels.
    Texture2D* mipped = MakeTexture(32, 32, kTexFormatARGB32, true);
    EXPECT_TRUE(Texture2DLoadImage(*mipped, png.data(), png.size(), false, false));
    EXPECT_EQ(mipped->GetImageData()->mipCount, 3);

    // A compress request still decodes uncompressed pixels.
    Texture2D* compressed = MakeTexture(0, 0, kTexFormatRGBA32);
    EXPECT_TRUE(Texture2DLoadImage(*compressed, png.data(), png.size(), true, false));
    EXPECT_EQ(compressed->GetTextureFormat(), kTexFormatARGB32);

    // markNonReadable leaves the pixels to the device.
    Texture2D* unreadable = MakeTexture(0, 0, kTexFormatRGBA32);
    EXPECT_TRUE(Texture2DLoadImage(*unreadable, png.data(), png.size(), false, true));
    EXPECT_FALSE(unreadable->IsReadable());
    EXPECT_TRUE(unreadable->IsUploaded());
}

// ---- JPEG -----------------------------------------------------------------------

Bytes SourcePPM()
{
    const std::string header =
        "P6\n" + std::to_string(kSourceWidth * 3) + " " + std::to_string(kSourceHeight * 3) + "\n255\n";
    Bytes bytes(header.begin(), header.end());
    for (int y = 0; y < kSourceHeight * 3; ++y)
        for (int x = 0; x < kSourceWidth * 3; ++x)
        {
            bytes.push_back(static_cast<uint8_t>(x * 12));
            bytes.push_back(static_cast<uint8_t>(y * 17));
            bytes.push_back(static_cast<uint8_t>((x * y * 5) & 0xFF));
        }
    return bytes;
}

// The RGB pixel bytes of a binary PPM or PGM (P6 or P5, maxval 255).
Bytes PpmPixels(const Bytes& ppm, int& width, int& height)
{
    const bool grey = ppm.size() > 2 && ppm[1] == '5';
    int fields[3] = {};
    size_t at = 2;
    for (int& field : fields)
    {
        while (at < ppm.size() && std::isspace(ppm[at]))
            ++at;
        while (at < ppm.size() && std::isdigit(ppm[at]))
            field = field * 10 + (ppm[at++] - '0');
    }
    width = fields[0];
    height = fields[1];
    const Bytes pixels(ppm.begin() + static_cast<ptrdiff_t>(at + 1), ppm.end());
    if (!grey)
        return pixels;
    Bytes rgb;
    for (uint8_t value : pixels)
        rgb.insert(rgb.end(), {value, value, value});
    return rgb;
}

TEST_F(ImageConversionTest, JpegFilesDecodeAsDjpegReadsThemInEveryColourSpace)
{
    if (!ConversionToolExists("cjpeg") || !ConversionToolExists("djpeg"))
        GTEST_SKIP() << "libjpeg-turbo's tools are missing";
    WriteConversionFile(Path("source.ppm"), SourcePPM());
    for (const char* options : {"-quality 90", "-quality 50 -progressive", "-grayscale", "-sample 1x1 -optimize"})
    {
        SCOPED_TRACE(options);
        const std::string file = Path("source.jpg");
        ASSERT_TRUE(RunConversionTool(std::string("cjpeg ") + options + " -outfile '" + file + "' '" +
                                      Path("source.ppm") + "'"));
        Bytes ppm;
        ASSERT_TRUE(RunConversionTool("djpeg -ppm '" + file + "'", &ppm));
        int width = 0, height = 0;
        const Bytes rgb = PpmPixels(ppm, width, height);
        ASSERT_EQ(rgb.size(), size_t(width * height * 3));
        const Bytes data = ReadConversionFile(file);
        struct Space
        {
            TextureFormat format;
            int size;
            int order[4];  // source channel of each byte: 0..2 R, G, B; 3 alpha 255
        };
        const Space spaces[] = {{kTexFormatRGB24, 3, {0, 1, 2, 0}},
                                {kTexFormatBGR24, 3, {2, 1, 0, 0}},
                                {kTexFormatRGBA32, 4, {0, 1, 2, 3}},
                                {kTexFormatARGB32, 4, {3, 0, 1, 2}},
                                {kTexFormatBGRA32, 4, {2, 1, 0, 3}}};
        for (const Space& space : spaces)
        {
            SCOPED_TRACE(space.format);
            Bytes expected;
            for (size_t i = 0; i < rgb.size(); i += 3)
                for (int c = 0; c < space.size; ++c)
                    expected.push_back(space.order[c] == 3 ? 255 : rgb[i + space.order[c]]);
            int w = 0, h = 0;
            bool failed = true;
            EXPECT_EQ(DecodeWith<JpegDecoder>(data, space.format, space.size, w, h, failed), expected);
            EXPECT_FALSE(failed);
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, height);
        }
        Texture2D* texture = MakeTexture(0, 0, kTexFormatARGB32);
        EXPECT_TRUE(LoadImageIntoTexture(*texture, data.data(), data.size(), false, false));
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(TopRowsFirst(*texture), rgb);
    }
}

TEST_F(ImageConversionTest, TruncatedJpegDecodesWhatItHolds)
{
    if (!ConversionToolExists("cjpeg"))
        GTEST_SKIP() << "libjpeg-turbo's tools are missing";
    WriteConversionFile(Path("source.ppm"), SourcePPM());
    ASSERT_TRUE(RunConversionTool("cjpeg -quality 90 -outfile '" + Path("t.jpg") + "' '" + Path("source.ppm") + "'"));
    const Bytes whole = ReadConversionFile(Path("t.jpg"));
    // Cut in the entropy-coded data: the end-of-image marker closes it.
    const Bytes cut(whole.begin(), whole.end() - 40);
    Texture2D* texture = MakeTexture(0, 0, kTexFormatARGB32);
    EXPECT_TRUE(LoadImageIntoTexture(*texture, cut.data(), cut.size(), false, false));
    EXPECT_EQ(texture->GetDataWidth(), kSourceWidth * 3);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    // Cut inside its headers, it is undecodable.
    const Bytes header(whole.begin(), whole.begin() + 30);
    EXPECT_EQ(LoadImageIntoTextureWithResult(*texture, header.data(), header.size(), false, false),
              kLoadImageFallback);
}
// A 16 x 16 grey progressive JPEG written by libjpeg with a scan script of
// the given number of scans (1 to 127): the whole DC first, then for
// coefficient k = 1, 2, ... a first scan of its high bits and a refinement of
// its last bit, and a last single first scan when the count calls for it.
// Every scan is valid, so nothing in the format bounds how many there are.
Bytes ProgressiveJpegOfScans(int scans)
{
    std::vector<jpeg_scan_info> script(static_cast<size_t>(scans));
    script[0] = {1, {0, 0, 0, 0}, 0, 0, 0, 0};
    for (int i = 1; i < scans; ++i)
    {
        const int k = (i + 1) / 2;
        const bool lastSingle = i == scans - 1 && i % 2 == 1;
        if (i % 2 == 1)
            script[size_t(i)] = {1, {0, 0, 0, 0}, k, k, 0, lastSingle ? 0 : 1};
        else
            script[size_t(i)] = {1, {0, 0, 0, 0}, k, k, 1, 0};
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.scan_info = script.data();
    info.num_scans = scans;
    jpeg_start_compress(&info, TRUE);
    uint8_t row[16];
    while (info.next_scanline < info.image_height)
    {
        for (int x = 0; x < 16; ++x)
            row[x] = static_cast<uint8_t>((x * 37 + info.next_scanline * 11) & 0xFF);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(buffer, buffer + size);
    free(buffer);
    return file;
}

// Each scan of a progressive file is a pass over the image's blocks, so a
// small file of many cheap scans costs time out of all proportion to its
// bytes: beyond 100 scans the file is refused with the decoder's error.
TEST_F(ImageConversionTest, ProgressiveJpegsOfMoreThanAHundredScansAreRefused)
{
    const Bytes hundred = ProgressiveJpegOfScans(100);
    const Bytes tooMany = ProgressiveJpegOfScans(101);
    const Bytes most = ProgressiveJpegOfScans(127);
    // Each scan header stands in the file: 101 of them.
    size_t markers = 0;
    for (size_t i = 0; i + 1 < tooMany.size(); ++i)
        markers += tooMany[i] == 0xFF && tooMany[i + 1] == 0xDA;
    EXPECT_EQ(markers, 101u);

    std::string reason;
    EXPECT_TRUE(LoadJpegIntoTexture(*MakeTexture(0, 0, 0), hundred.data(), hundred.size(), kTexFormatRGB24, reason))
        << reason;
    for (const Bytes* file : {&tooMany, &most})
    {
        reason.clear();
        Texture2D* texture = MakeTexture(0, 0, 0);
        EXPECT_FALSE(LoadJpegIntoTexture(*texture, file->data(), file->size(), kTexFormatRGB24, reason));
        EXPECT_EQ(reason, "the file has more than 100 scans");
        LogCapture log;
        EXPECT_FALSE(Texture2DLoadImage(*texture, file->data(), file->size(), false, false));
        EXPECT_TRUE(log.Contains(LogType_Warning, "LoadImage could not decode the image (the file has more than 100 scans)"));
        EXPECT_EQ(texture->GetDataWidth(), 8);
    }
}

// ---- Sizes a file cannot back --------------------------------------------------

// A PNG of 8-bit RGBA claiming width x height, with one tiny IDAT and IEND,
// so that the header is read whole.
// One chunk appended: length, type, data and CRC.
void AppendPngChunk(Bytes& file, const char* type, const Bytes& data)
{
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<uint8_t>(length >> shift));
    const size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0, file.data() + typeAt, 4 + length);
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<uint8_t>(crc >> shift));
}

Bytes PngClaimingWithData(uint32_t width, uint32_t height)
{
    Bytes file = PngHeaderClaiming(width, height);
    AppendPngChunk(file, "IDAT", {0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    AppendPngChunk(file, "IEND", {});
    return file;
}

// A cjpeg file with the frame header's height and width replaced.
Bytes JpegClaiming(const Bytes& jpeg, uint16_t width, uint16_t height)
{
    Bytes file = jpeg;
    for (size_t i = 2; i + 8 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2))
        {
            file[i + 5] = static_cast<uint8_t>(height >> 8);
            file[i + 6] = static_cast<uint8_t>(height);
            file[i + 7] = static_cast<uint8_t>(width >> 8);
            file[i + 8] = static_cast<uint8_t>(width);
            return file;
        }
    ADD_FAILURE() << "no frame header";
    return file;
}

// Oversized claims are refused from the header alone: the texture keeps its
// old storage (nothing of the claimed size was allocated) and gets the
// fallback picture, with the reason in the warning.
TEST_F(ImageConversionTest, ClaimedSizesBeyondTheCapsOrTheFileAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        Bytes data;
        const char* reason;
    };
    const char* const tooLarge = "the image is too large to decode, or larger than its file can hold";
    std::vector<Case> cases = {
        {"PNG claiming 16384 x 16384", PngClaimingWithData(16384, 16384), tooLarge},
        // libpng's own limits, set to the same side.
        {"PNG claiming 16385 x 1", PngClaimingWithData(16385, 1), "Invalid IHDR data"},
        {"PNG claiming 4096 x 4096 from 80 bytes", PngClaimingWithData(4096, 4096), tooLarge},
    };
    if (ConversionToolExists("cjpeg"))
    {
        WriteConversionFile(Path("source.ppm"), SourcePPM());
        ASSERT_TRUE(RunConversionTool("cjpeg -outfile '" + Path("s.jpg") + "' '" + Path("source.ppm") + "'"));
        const Bytes jpeg = ReadConversionFile(Path("s.jpg"));
        cases.push_back({"JPEG claiming 65000 x 65000", JpegClaiming(jpeg, 65000, 65000), tooLarge});
        cases.push_back({"JPEG claiming 8000 x 8000 from a small file", JpegClaiming(jpeg, 8000, 8000), tooLarge});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string reason;
        Texture2D* texture = MakeTexture(16, 16, kTexFormatARGB32);
        const bool png = c.data[0] == 0x89;
        EXPECT_FALSE(png ? LoadPngIntoTexture(*texture, c.data.data(), c.data.size(), kTexFormatARGB32, reason)
                         : LoadJpegIntoTexture(*texture, c.data.data(), c.data.size(), kTexFormatRGB24, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(texture->GetDataWidth(), 16);
        LogCapture log;
        EXPECT_FALSE(Texture2DLoadImage(*texture, c.data.data(), c.data.size(), false, false));
        EXPECT_TRUE(log.Contains(LogType_Warning, std::string("LoadImage could not decode the image (") + c.reason));
        EXPECT_EQ(texture->GetDataWidth(), 8);
    }
    // Within the unchecked size a file's length is not asked for: a 1024 x
    // 1024 claim over no pixel data fails on the missing rows instead.
    std::string reason;
    const Bytes small = PngClaimingWithData(1024, 1024);
    EXPECT_FALSE(LoadPngIntoTexture(*MakeTexture(0, 0, 0), small.data(), small.size(), kTexFormatARGB32, reason));
    EXPECT_EQ(reason.find("too large"), std::string::npos) << reason;
    EXPECT_FALSE(reason.empty());
}

// A side x side RGBA PNG of the pixel (10, 20, 30, 40), stored without
// compression, with one chunk of that type and data before its pixels.
Bytes PngWithChunk(const char* type, const Bytes& data, uint32_t side = 1)
{
    Bytes file = PngHeaderClaiming(side, side);
    AppendPngChunk(file, type, data);
    Bytes rows;
    for (uint32_t y = 0; y < side; ++y)
    {
        rows.push_back(0);
        for (uint32_t x = 0; x < side; ++x)
            rows.insert(rows.end(), {10, 20, 30, 40});
    }
    Bytes deflated(compressBound(rows.size()));
    uLongf deflatedSize = deflated.size();
    EXPECT_EQ(compress2(deflated.data(), &deflatedSize, rows.data(), rows.size(), 0), Z_OK);
    deflated.resize(deflatedSize);
    AppendPngChunk(file, "IDAT", deflated);
    AppendPngChunk(file, "IEND", {});
    return file;
}

// A tEXt chunk's data of that many bytes: the keyword "Comment" and its text.
Bytes PngText(size_t bytes)
{
    Bytes text(bytes, 'a');
    const char keyword[] = "Comment";
    std::copy(keyword, keyword + sizeof(keyword), text.begin());
    return text;
}

// libpng allocates (and clears) an ancillary chunk's claimed length before
// reading it, and checks its chunk limit only as a warning: a 44-byte file
// claiming a 2 GiB text chunk took 2 GB. A chunk longer than the bytes left
// is refused from its header, and so is one over the 8 MiB limit, but for
// the image data, which libpng streams. Chunks libpng merely finds at fault
// are still dropped with a warning.
TEST_F(ImageConversionTest, PngChunksLongerThanTheFileOrTheChunkLimitAreRefused)
{
    Bytes pastTheEnd = PngHeaderClaiming(1, 1);
    const uint8_t claim[11] = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 'a', 'b', 'c'};
    pastTheEnd.insert(pastTheEnd.end(), claim, claim + sizeof(claim));
    ASSERT_EQ(pastTheEnd.size(), 44u);
    Bytes cutText = PngWithChunk("tEXt", PngText(100));
    cutText.resize(33 + 8 + 100 + 3);
    struct Case
    {
        const char* name;
        Bytes data;
        const char* reason;  // null: decodes
    };
    const Case cases[] = {
        {"44 bytes claiming a 2 GiB text", pastTheEnd, "a chunk claims more bytes than the file has left"},
        {"a text cut in its CRC", cutText, "a chunk claims more bytes than the file has left"},
        {"a text over the chunk limit", PngWithChunk("tEXt", PngText((8u << 20) + 1)),
         "a chunk is longer than the 8 MiB chunk limit"},
        {"a text at the chunk limit", PngWithChunk("tEXt", PngText(8u << 20)), nullptr},
        // 1536 x 1536 stored: one IDAT of 9 MiB and more.
        {"image data over the chunk limit", PngWithChunk("tEXt", PngText(8), 1536), nullptr},
        {"a tRNS in an RGBA file", PngWithChunk("tRNS", {0, 0}), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string reason;
        Texture2D* texture = MakeTexture(16, 16, kTexFormatARGB32);
        const bool decoded = LoadPngIntoTexture(*texture, c.data.data(), c.data.size(), kTexFormatARGB32, reason);
        if (c.reason == nullptr)
        {
            EXPECT_TRUE(decoded) << reason;
            const Bytes top = TopRowsFirst(*texture);
            ASSERT_GE(top.size(), 4u);
            EXPECT_EQ(Bytes(top.begin(), top.begin() + 4), (Bytes{40, 10, 20, 30}));
            continue;
        }
        EXPECT_FALSE(decoded);
        EXPECT_EQ(reason, c.reason);
        LogCapture log;
        EXPECT_FALSE(Texture2DLoadImage(*texture, c.data.data(), c.data.size(), false, false));
        EXPECT_TRUE(log.Contains(LogType_Warning, std::string("LoadImage could not decode the image (") + c.reason));
    }
}

// ---- Encoding ----------------------------------------------------------------------

// The chunk types of a PNG file in order, and its IHDR's bit depth and colour type.
std::vector<std::string> PngChunkTypes(const Bytes& png, int& bitDepth, int& colorType)
{
    std::vector<std::string> types;
    bitDepth = colorType = -1;
    for (size_t at = 8; at + 8 <= png.size();)
    {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                                png[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
        if (types.back() == "IHDR" && at + 18 < png.size())
        {
            bitDepth = png[at + 16];
            colorType = png[at + 17];
        }
        at += 12 + size_t(length);
    }
    return types;
}

// The source picture (top row first) in memory as an image (bottom row first).
Bytes BottomRowsFirst(const Bytes& topFirst, int width, int height, int bytesPerPixel)
{
    Bytes rows;
    const size_t rowSize = size_t(width) * bytesPerPixel;
    for (int row = height - 1; row >= 0; --row)
        rows.insert(rows.end(), topFirst.begin() + row * rowSize, topFirst.begin() + (row + 1) * rowSize);
    return rows;
}

uint16_t HalfBits(int value255)
{
    // 0, 0.5 and 1 are the only halves used: 0x0000, 0x3800, 0x3C00.
    return value255 == 0 ? 0x0000 : value255 == 128 ? 0x3800 : 0x3C00;
}

// Every image format with a converter becomes an 8-bit RGB or RGBA file with
// no chunk but IHDR, IDAT and IEND, that pngcheck accepts and ImageMagick
// reads back top row first with the pixels worked out by hand.
TEST_F(ImageConversionTest, PngFilesOfEveryConvertibleFormatReadBackWithTheirPixels)
{
    if (!ConversionToolExists("convert") || !ConversionToolExists("pngcheck"))
        GTEST_SKIP() << "ImageMagick or pngcheck is missing";
    const Bytes rgba = SourceRGBA();
    const int w = kSourceWidth, h = kSourceHeight, n = w * h;
    struct Case
    {
        const char* name;
        TextureFormat format;
        int bytesPerPixel;
        int colorType;
        Bytes source;    // top row first
        Bytes expected;  // RGBA as ImageMagick reads it, top row first
    };
    std::vector<Case> cases;
    {
        Case c{"RGBA32", kTexFormatRGBA32, 4, 6, rgba, rgba};
        cases.push_back(c);
    }
    {
        Case c{"ARGB32", kTexFormatARGB32, 4, 6, ReorderRGBA(rgba, kTexFormatARGB32), rgba};
        cases.push_back(c);
    }
    {
        Case c{"RGB24", kTexFormatRGB24, 3, 2, {}, {}};
        for (int i = 0; i < n; ++i)
        {
            c.source.insert(c.source.end(), rgba.begin() + i * 4, rgba.begin() + i * 4 + 3);
            c.expected.insert(c.expected.end(), rgba.begin() + i * 4, rgba.begin() + i * 4 + 3);
            c.expected.push_back(255);
        }
        cases.push_back(c);
    }
    {
        // Pure red, green, blue and white in 5-6-5 bits.
        Case c{"RGB565", kTexFormatRGB565, 2, 2, {}, {}};
        const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
        const uint8_t rgbOf[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        for (int i = 0; i < n; ++i)
        {
            c.source.push_back(static_cast<uint8_t>(colours[i % 4]));
            c.source.push_back(static_cast<uint8_t>(colours[i % 4] >> 8));
            c.expected.insert(c.expected.end(), rgbOf[i % 4], rgbOf[i % 4] + 3);
            c.expected.push_back(255);
        }
        cases.push_back(c);
    }
    {
        // Halves of 0, 0.5 and 1: bytes 0, 128 (0.5 x 255 + 0.5) and 255.
        Case c{"RGBAHalf", kTexFormatRGBAHalf, 8, 6, {}, {}};
        const int levels[3] = {0, 128, 255};
        for (int i = 0; i < n; ++i)
            for (int channel = 0; channel < 4; ++channel)
            {
                const int value = levels[(i + channel) % 3];
                const uint16_t half = HalfBits(value);
                c.source.push_back(static_cast<uint8_t>(half));
                c.source.push_back(static_cast<uint8_t>(half >> 8));
                c.expected.push_back(static_cast<uint8_t>(value));
            }
        cases.push_back(c);
    }
    {
        // Alpha8 counts as having alpha: an RGBA file whose alpha is the source.
        Case c{"Alpha8", kTexFormatAlpha8, 1, 6, {}, {}};
        for (int i = 0; i < n; ++i)
            c.source.push_back(static_cast<uint8_t>(i * 7));
        cases.push_back(c);
    }
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes memory = BottomRowsFirst(c.source, w, h, c.bytesPerPixel);
        const ImageReference image(w, h, w * c.bytesPerPixel, c.format, memory.data());
        Bytes png;
        ASSERT_TRUE(EncodeImageToPNG(image, png));
        int bitDepth = 0, colorType = 0;
        EXPECT_EQ(PngChunkTypes(png, bitDepth, colorType), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(bitDepth, 8);
        EXPECT_EQ(colorType, c.colorType);
        const std::string file = Path(std::string(c.name) + ".png");
        WriteConversionFile(file, png);
        EXPECT_TRUE(RunConversionTool("pngcheck -v '" + file + "' >/dev/null"));
        Bytes read;
        ASSERT_TRUE(RunConversionTool("convert '" + file + "' -depth 8 rgba:-", &read));
        ASSERT_EQ(read.size(), size_t(n * 4));
        if (c.format == kTexFormatAlpha8)
        {
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(read[i * 4 + 3], c.source[i]) << "pixel " << i;
            continue;
        }
        EXPECT_EQ(read, c.expected);
        // The same image gives the same bytes, in memory and through the file writer.
        Bytes again;
        ASSERT_TRUE(EncodeImageToPNG(image, again));
        EXPECT_EQ(again, png);
        const std::string written = Path(std::string(c.name) + "-file.png");
        ASSERT_TRUE(EncodeImageToPNGFile(image, written));
        EXPECT_EQ(ReadConversionFile(written), png);
    }
}

TEST_F(ImageConversionTest, EncodersFailCleanlyWithoutAConverterOrOnLibraryErrors)
{
    uint8_t pixels[16 * 16 * 4] = {};
    // No converter to RGB24 or RGBA32: nothing is encoded.
    for (TextureFormat format : {kTexFormatR8, kTexFormatRG16, kTexFormatRGB9e5Float})
    {
        SCOPED_TRACE(format);
        const ImageReference image(4, 4, 16, format, pixels);
        Bytes out;
        EXPECT_FALSE(EncodeImageToPNG(image, out));
        EXPECT_FALSE(EncodeImageToJPG(image, out, 75));
        EXPECT_TRUE(out.empty());
    }
    // Library errors (a width of 0, a JPEG too wide) leave the output as it was.
    Bytes out = {1, 2, 3};
    EXPECT_FALSE(WritePNG(pixels, 0, 4, 16, kTexFormatRGBA32, out, AppendImageBytes));
    EXPECT_FALSE(WriteJPEG(pixels, 0, 4, 12, 75, out, AppendImageBytes));
    EXPECT_FALSE(WriteJPEG(pixels, 70000, 1, 12, 75, out, AppendImageBytes));
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    // A file that cannot be written answers false.
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    const ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels);
    EXPECT_FALSE(EncodeImageToPNGFile(image, Path("missing-folder/shot.png")));
}

double PeakSignalToNoise(const Bytes& a, const Bytes& b)
{
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i)
        squares += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    if (squares == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * double(a.size()) / squares);
}

// JPEG files read back by djpeg stay close to the source, top row first.
TEST_F(ImageConversionTest, JpegFilesReadBackByDjpegWithinAPeakSignalToNoiseBound)
{
    if (!ConversionToolExists("djpeg"))
        GTEST_SKIP() << "libjpeg-turbo's tools are missing";
    // Smooth ramps, different in each channel and direction, so that a
    // flipped or swapped read-back would fall far below the bound.
    const int width = 48, height = 32;
    Bytes source;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            source.insert(source.end(), {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 7 + 10),
                                         static_cast<uint8_t>(200 - x * 2 - y * 2)});
    Bytes memory = BottomRowsFirst(source, width, height, 3);
    const ImageReference image(width, height, width * 3, kTexFormatRGB24, memory.data());
    for (const std::pair<int, double>& quality : {std::make_pair(75, 30.0), std::make_pair(100, 40.0)})
    {
        SCOPED_TRACE(quality.first);
        Bytes jpeg;
        ASSERT_TRUE(EncodeImageToJPG(image, jpeg, quality.first));
        WriteConversionFile(Path("out.jpg"), jpeg);
        Bytes ppm;
        ASSERT_TRUE(RunConversionTool("djpeg -ppm '" + Path("out.jpg") + "'", &ppm));
        int w = 0, h = 0;
        const Bytes decoded = PpmPixels(ppm, w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        EXPECT_GT(PeakSignalToNoise(decoded, source), quality.second);
    }
    // Through the texture: an ARGB32 texture is converted to RGB first.
    Texture2D* texture = MakeTexture(width, height, kTexFormatARGB32);
    Bytes jpeg;
    EXPECT_TRUE(Texture2DEncodeTo(*texture, jpeg, kImageFileJPG, 90));
    EXPECT_EQ(jpeg.size() > 2 ? jpeg[1] : 0, 0xD8);
}

TEST_F(ImageConversionTest, TextureEncodingRefusesWhatItCannotEncode)
{
    Bytes out;
    {
        // An RGB24 texture asked for EXR.
        Texture2D* texture = MakeTexture(4, 4, kTexFormatRGB24);
        LogCapture log;
        EXPECT_FALSE(Texture2DEncodeTo(*texture, out, kImageFileEXR, 0));
        EXPECT_TRUE(log.Contains(LogType_Error, "Texture2D::EncodeToEXR needs an uncompressed HDR texture format."));
    }
    {
        // A format without a converter: the encoder's failure by kind name.
        Texture2D* texture = MakeTexture(4, 4, kTexFormatR8);
        if (texture->GetImageData() != nullptr)
        {
            LogCapture log;
            EXPECT_FALSE(Texture2DEncodeTo(*texture, out, kImageFilePNG, 0));
            EXPECT_EQ(log.Count(LogType_Error, "Failed to encode to PNG"), 1u);
        }
    }
    {
        // A readable RGBA32 texture: its last row in memory is the file's first.
        Texture2D* texture = MakeTexture(2, 2, kTexFormatRGBA32);
        ImageReference image = texture->GetImageReference(0, 0);
        std::memset(image.GetRowPtr(0), 0x11, 8);
        std::memset(image.GetRowPtr(1), 0xEE, 8);
        ASSERT_TRUE(Texture2DEncodeTo(*texture, out, kImageFilePNG, 0));
        Texture2D* decoded = MakeTexture(0, 0, 0);
        ASSERT_TRUE(LoadImageIntoTexture(*decoded, out.data(), out.size(), false, false));
        PngDecoder decoder;
        ImageMemoryReader reader{out.data(), out.size()};
        decoder.SetSource(ReadImageFromMemory, &reader);
        uint8_t top[2 * 2 * 4];
        decoder.Decode(top, 8, false, kTexFormatRGBA32);
        EXPECT_EQ(top[0], 0xEE);
        EXPECT_EQ(top[8], 0x11);
    }
    EXPECT_TRUE(out.size() > 8);
}

// The EXR planes: a 2 x 2 RGBAHalf image (bottom row first) worked by hand.
TEST_F(ImageConversionTest, ExrPlanesAreABGRTopRowFirst)
{
    // Bottom row: (0, 0.5, 1, 1) (1, 1, 0, 0.5); top row: (0.5, 0, 0, 1) (0, 0, 0.5, 0).
    const uint16_t halves[2][2][4] = {{{0x0000, 0x3800, 0x3C00, 0x3C00}, {0x3C00, 0x3C00, 0x0000, 0x3800}},
                                      {{0x3800, 0x0000, 0x0000, 0x3C00}, {0x0000, 0x0000, 0x3800, 0x0000}}};
    const ImageReference half(2, 2, 16, kTexFormatRGBAHalf, const_cast<uint16_t*>(&halves[0][0][0]));
    EXRChannelPlanes channels;
    ASSERT_TRUE(SplitImageIntoEXRPlanes(half, channels));
    ASSERT_EQ(channels.channelCount, 4);
    EXPECT_STREQ(channels.names[0], "A");
    EXPECT_STREQ(channels.names[3], "R");
    EXPECT_EQ(channels.planes[0], (std::vector<float>{1, 0, 1, 0.5f}));     // A
    EXPECT_EQ(channels.planes[1], (std::vector<float>{0, 0.5f, 1, 0}));     // B
    EXPECT_EQ(channels.planes[2], (std::vector<float>{0, 0, 0.5f, 1}));     // G
    EXPECT_EQ(channels.planes[3], (std::vector<float>{0.5f, 0, 0, 1}));     // R

    // Without alpha: B, G, R of an RGBFloat image as it is.
    const float rgb[2][2][3] = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
    const ImageReference floats(2, 2, 24, kTexFormatRGBFloat, const_cast<float*>(&rgb[0][0][0]));
    EXRChannelPlanes three;
    ASSERT_TRUE(SplitImageIntoEXRPlanes(floats, three));
    ASSERT_EQ(three.channelCount, 3);
    EXPECT_STREQ(three.names[0], "B");
    EXPECT_EQ(three.planes[0], (std::vector<float>{9, 12, 3, 6}));
    EXPECT_EQ(three.planes[2], (std::vector<float>{7, 10, 1, 4}));
}

// EXR files by flags, read by OpenEXR's own exrheader: the first of ZIP, RLE
// and PIZ wins, bit 0 stores floats instead of halves.
TEST_F(ImageConversionTest, ExrFilesFollowTheFlagsAsOpenEXRReadsThem)
{
    if (!ConversionToolExists("exrheader"))
        GTEST_SKIP() << "exrheader is not installed";
    const float rgba[2][3][4] = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},
                                 {{0.5f, 0.5f, 0.5f, 0.5f}, {2, 4, 8, 1}, {0, 0, 0, 0}}};
    const ImageReference image(3, 2, 48, kTexFormatRGBAFloat, const_cast<float*>(&rgba[0][0][0]));
    const struct
    {
        int flags;
        const char* compression;
        const char* sampleType;
    } cases[] = {
        {0, "compression (type compression): none", "16-bit floating-point"},
        {1, "compression (type compression): none", "32-bit floating-point"},
        {2 | 4 | 8, "compression (type compression): zip", "16-bit floating-point"},
        {4 | 8, "compression (type compression): run-length encoding", "16-bit floating-point"},
        {8 | 1, "compression (type compression): piz", "32-bit floating-point"},
    };
    for (const auto& c : cases)
    {
        Bytes file;
        ASSERT_TRUE(EncodeImageToEXR(image, file, c.flags)) << c.flags;
        const std::string path = directory + "/flags" + std::to_string(c.flags) + ".exr";
        WriteConversionFile(path, file);
        Bytes header;
        ASSERT_TRUE(RunConversionTool("exrheader '" + path + "'", &header)) << c.flags;
        const std::string text(header.begin(), header.end());
        EXPECT_NE(text.find(c.compression), std::string::npos) << c.flags << "\n" << text;
        EXPECT_NE(text.find(std::string("A, ") + c.sampleType), std::string::npos) << c.flags << "\n" << text;
        EXPECT_NE(text.find(std::string("R, ") + c.sampleType), std::string::npos) << c.flags;
        EXPECT_NE(text.find("dataWindow (type box2i): (0 0) - (2 1)"), std::string::npos) << c.flags << "\n" << text;
    }
}

// ---- Natives and the module ---------------------------------------------------

std::vector<std::pair<ScriptingExceptionKind, std::string>> g_ImageConversionRaises;

void RecordImageConversionRaise(ScriptingExceptionKind kind, const char* message)
{
    g_ImageConversionRaises.push_back({kind, message});
}

TEST_F(ImageConversionTest, NativesAreRegisteredAndRefuseUnreadableTextures)
{
    RegisterInternalCalls_ImageConversion();
    const void* load = ScriptingResolveInternalCall(
        "DorodEngine.ImageConversion::LoadImage(DorodEngine.Texture2D,System.Byte[],System.Boolean)");
    const void* encode = ScriptingResolveInternalCall("DorodEngine.ImageConversion::EncodeToPNG(DorodEngine.Texture2D)");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(encode, nullptr);
    // Without a texture the natives answer false and null (the runtime is not
    // started, so the null-reference exception is only logged).
    {
        LogCapture log;
        EXPECT_EQ(reinterpret_cast<int32_t (*)(void*, void*, int32_t)>(const_cast<void*>(load))(nullptr, nullptr, 0),
                  0);
        EXPECT_EQ(reinterpret_cast<void* (*)(void*)>(const_cast<void*>(encode))(nullptr), nullptr);
    }

    g_ImageConversionRaises.clear();
    SetScriptingExceptionRaiser(&RecordImageConversionRaise);
    Texture2D* texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture->SetIsReadable(false);
    Bytes out;
    EXPECT_FALSE(EncodeTextureToPNGForScript(*texture, out));
    EXPECT_TRUE(out.empty());
    SetScriptingExceptionRaiser(nullptr);
    ASSERT_EQ(g_ImageConversionRaises.size(), 1u);
    EXPECT_EQ(g_ImageConversionRaises[0].first, kScriptingDorodException);
    EXPECT_EQ(g_ImageConversionRaises[0].second,
              "Texture 'conv' is not readable, the texture memory can not be accessed from scripts. You can make the "
              "texture readable in the Texture Import Settings.");
    texture->SetIsReadable(true);
    EXPECT_TRUE(EncodeTextureToPNGForScript(*texture, out));

    // LoadImage through the script path decodes and uploads.
    const Bytes png = SmallPng();
    EXPECT_TRUE(LoadImageForScript(*texture, png.data(), png.size(), false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(texture->IsUploaded());

    // A DXT5 texture asks for compression; with no compressor the pixels
    // are decoded uncompressed (and the answer is true).
    Texture2D* dxt = MakeTexture(4, 4, 12);
    if (dxt->GetImageData() != nullptr)
    {
        EXPECT_TRUE(LoadImageForScript(*dxt, png.data(), png.size(), false));
        EXPECT_EQ(dxt->GetTextureFormat(), kTexFormatARGB32);
        EXPECT_EQ(dxt->GetDataWidth(), 4);
    }

    // The module's three lifecycle entries are added once.
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    RegisterImageConversionModule(callbacks);
    const uint32_t counts[3] = {callbacks.initialize.GetNumRegistered(), callbacks.reserved.GetNumRegistered(),
                                callbacks.cleanup.GetNumRegistered()};
    RegisterImageConversionModule(callbacks);
    EXPECT_EQ(callbacks.initialize.GetNumRegistered(), counts[0]);
    EXPECT_EQ(callbacks.reserved.GetNumRegistered(), counts[1]);
    EXPECT_EQ(callbacks.cleanup.GetNumRegistered(), counts[2]);
    for (uint32_t count : counts)
        EXPECT_GE(count, 1u);
    callbacks.initialize.Invoke();
    callbacks.cleanup.Invoke();
}
} // namespace
