// Runs the blitter's lookups, converters and scalers over seeded random rows
// and writes what they answered and wrote into a dump, which
// Tools/blitter_reference.py (an independent model in Python) recomputes byte
// by byte. The dump layout is described at the top of that script.

#include "Runtime/Graphics/BlitterConverter.h"
#include "Runtime/Graphics/ImageScaling.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestDataFolder.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The dump file: tagged records of little-endian fields and blobs.
class BlitterReferenceDump
{
public:
    BlitterReferenceDump()
    {
        m_Bytes.insert(m_Bytes.end(), {'D', 'B', 'L', 'R'});
        U32(m_Bytes, 1);
    }

    // What a lookup answered. api 0: GetFormatConverter (flag 1 direct, flag 2
    // can convert); api 1: GetFloatBlitFunction; api 10 + k: GetBlitFunction
    // of kind k (flag 1 found).
    void Lookup(int32_t api, TextureFormat source, TextureFormat destination, uint32_t flags)
    {
        std::vector<uint8_t> p;
        I32(p, api);
        I32(p, source);
        I32(p, destination);
        U32(p, flags);
        Record("PAIR", p);
    }

    // api 0: a BlitConverter (direct or chained); api 1: a float converter.
    void Conversion(int32_t api, TextureFormat source, TextureFormat destination, uint32_t count,
                    const uint8_t* in, size_t inBytes, const uint8_t* out, size_t outBytes)
    {
        std::vector<uint8_t> p;
        I32(p, api);
        I32(p, source);
        I32(p, destination);
        U32(p, count);
        Blob(p, in, inBytes);
        Blob(p, out, outBytes);
        Record("CONV", p);
    }

    // One scaler row call (kind 1 point, 2 bilinear): the source rows without
    // their tail bytes, and the count pixels written.
    void ScalerRow(int32_t kind, TextureFormat format, const BlitSpan& span, size_t rowBytes,
                   size_t outBytes)
    {
        std::vector<uint8_t> p;
        I32(p, kind);
        I32(p, format);
        U32(p, uint32_t(span.count));
        U32(p, span.xStart);
        I32(p, span.xStep);
        U32(p, span.yFrac);
        Blob(p, span.src, rowBytes);
        Blob(p, span.src2 != nullptr ? span.src2 : span.src, rowBytes);
        Blob(p, span.dst, outBytes);
        Record("SROW", p);
    }

    // A whole scaled blit (operation 0 the scaled integer path, 1 the float
    // blit, 2 the bilinear float blit) over tightly packed images, and the
    // number of errors it logged.
    void ScaledImage(int32_t operation, TextureFormat source, TextureFormat destination, int32_t mode,
                     uint32_t sw, uint32_t sh, uint32_t dw, uint32_t dh, const std::vector<uint8_t>& pixels,
                     const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, uint32_t errors)
    {
        std::vector<uint8_t> p;
        I32(p, operation);
        I32(p, source);
        I32(p, destination);
        I32(p, mode);
        for (uint32_t v : {sw, sh, dw, dh})
            U32(p, v);
        Blob(p, pixels.data(), pixels.size());
        Blob(p, before.data(), before.size());
        Blob(p, after.data(), after.size());
        U32(p, errors);
        Record("SIMG", p);
    }

    bool WriteTo(const std::string& path) const
    {
        FILE* file = fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool ok = fwrite(m_Bytes.data(), 1, m_Bytes.size(), file) == m_Bytes.size();
        return fclose(file) == 0 && ok;
    }

private:
    static void U32(std::vector<uint8_t>& out, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    }
    static void I32(std::vector<uint8_t>& out, int32_t v) { U32(out, uint32_t(v)); }
    static void Blob(std::vector<uint8_t>& out, const uint8_t* data, size_t size)
    {
        U32(out, uint32_t(size));
        out.insert(out.end(), data, data + size);
    }
    void Record(const char* tag, const std::vector<uint8_t>& payload)
    {
        m_Bytes.insert(m_Bytes.end(), tag, tag + 4);
        Blob(m_Bytes, payload.data(), payload.size());
    }

    std::vector<uint8_t> m_Bytes;
};

const TextureFormat kBlitRefIntegerFormats[] = {
    kTexFormatLuminance8, kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatARGB1555,
    kTexFormatARGB4444, kTexFormatARGB32, kTexFormatBGR24, kTexFormatABGR32, kTexFormatRGBA4444,
    kTexFormatBGRA32, kTexFormatRGBA32, kTexFormatR8, kTexFormatRG16};
const TextureFormat kBlitRefFloatFormats[] = {kTexFormatRFloat, kTexFormatRGFloat, kTexFormatRGBFloat,
                                              kTexFormatRGBAFloat, kTexFormatARGBFloat, kTexFormatRHalf,
                                              kTexFormatRGHalf, kTexFormatRGBAHalf};
// Numbers the blitter has no slot for: none, unused, compressed, RGB9e5.
const TextureFormat kBlitRefOtherFormats[] = {-1, 0, 10, 22};

std::vector<TextureFormat> BlitRefAllFormats()
{
    std::vector<TextureFormat> all(std::begin(kBlitRefIntegerFormats), std::end(kBlitRefIntegerFormats));
    all.insert(all.end(), std::begin(kBlitRefFloatFormats), std::end(kBlitRefFloatFormats));
    all.insert(all.end(), std::begin(kBlitRefOtherFormats), std::end(kBlitRefOtherFormats));
    return all;
}

// Bytes per pixel as the converters read them: Luminance8 is one byte,
// though the blitter describes it by the RGBA32 row.
uint32_t BlitRefPixelBytes(TextureFormat f)
{
    return f == kTexFormatLuminance8 ? 1u : GetBlitterFormatDesc(f).bytesPerPixel;
}

bool BlitRefIsFloat(TextureFormat f)
{
    return f == kTexFormatRFloat || f == kTexFormatRGFloat || f == kTexFormatRGBFloat ||
           f == kTexFormatRGBAFloat || f == kTexFormatARGBFloat;
}

// Row pixels in the source format: random bytes for the integer and half
// formats (every half pattern is as likely); for the float formats a mix of
// plain values around 0..1, the values where rounding and clamping turn, and
// raw bit patterns (NaNs and infinities too).
std::vector<uint8_t> BlitRefRandomRow(std::mt19937& random, TextureFormat format, size_t count)
{
    const size_t bytes = count * BlitRefPixelBytes(format);
    std::vector<uint8_t> row(bytes);
    if (BlitRefIsFloat(format))
    {
        static const uint32_t kSpecial[] = {
            0x00000000, 0x80000000, 0x3F800000, 0xBF800000, 0x3F000000, 0x7F800000, 0xFF800000, 0x7FC00000,
            0xFFC00001, 0x7F800001, 0x477FE000 /* 65504 */, 0x477FF000 /* 65520 */, 0x477FEFFF, 0x33000000 /* 2^-25 */,
            0x32FFFFFF, 0x33800000, 0x387FE000, 0x38800000, 0x00000001, 0x3F801000 /* 1 + 2^-11 */, 0x3B808081};
        for (size_t i = 0; i < bytes; i += 4)
        {
            uint32_t bits;
            const uint32_t choice = random() % 8;
            if (choice < 3)
                bits = kSpecial[random() % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
            else if (choice < 6)
            {
                const float value = std::uniform_real_distribution<float>(-0.25f, 1.25f)(random);
                memcpy(&bits, &value, 4);
            }
            else if (choice < 7)
            {
                // At and beside the values where the byte result steps up.
                float value = (float(random() % 256) + 0.5f) / 255.0f;
                const uint32_t side = uint32_t(random() % 3);
                if (side != 2)
                    value = std::nextafter(value, side == 0 ? 0.0f : 2.0f);
                memcpy(&bits, &value, 4);
            }
            else
                bits = uint32_t(random());
            memcpy(&row[i], &bits, 4);
        }
    }
    else
    {
        for (uint8_t& b : row)
            b = uint8_t(random());
    }
    return row;
}

// Pixel counts of the rows: 1-pixel and odd widths, a long row, and a short
// row after a long one (a chain reuses its grown temporary row).
const uint32_t kBlitRefCounts[] = {1, 7, 2, 257, 1, 31};

// Runs one conversion into a destination with guard bytes behind it, from a
// source row in an allocation of its exact size, and records it.
void BlitRefConvert(BlitterReferenceDump& dump, int32_t api, TextureFormat source, TextureFormat destination,
                    const std::vector<uint8_t>& in, uint32_t count, BlitConverter* converter, BlitFunction function)
{
    const size_t outBytes = count * BlitRefPixelBytes(destination);
    const size_t kGuard = 16;
    std::vector<uint8_t> out(outBytes + kGuard, 0xA5);
    std::vector<uint8_t> exact(in);
    BlitSpan span = {};
    span.dst = out.data();
    span.src = exact.data();
    span.count = count;
    if (converter != nullptr)
        RunBlitConverter(*converter, span);
    else
        function(span);
    for (size_t i = outBytes; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xA5) << source << " -> " << destination << " wrote past " << count << " pixels";
    dump.Conversion(api, source, destination, count, exact.data(), exact.size(), out.data(), outBytes);
}

void BlitRefAddConverters(BlitterReferenceDump& dump, std::mt19937& random)
{
    const std::vector<TextureFormat> all = BlitRefAllFormats();
    for (TextureFormat source : all)
    {
        for (TextureFormat destination : all)
        {
            BlitConverter converter = GetFormatConverter(source, destination);
            dump.Lookup(0, source, destination, (converter.IsDirect() ? 1u : 0u) | (converter.CanConvert() ? 2u : 0u));
            BlitFunction floatFunction = GetFloatBlitFunction(source, destination);
            dump.Lookup(1, source, destination, floatFunction != nullptr ? 1u : 0u);
            dump.Lookup(10, source, destination, GetBlitFunction(source, destination, 0) != nullptr ? 1u : 0u);
            if (converter.CanConvert())
            {
                for (uint32_t count : kBlitRefCounts)
                    BlitRefConvert(dump, 0, source, destination, BlitRefRandomRow(random, source, count), count,
                                   &converter, nullptr);
            }
            if (floatFunction != nullptr)
            {
                for (uint32_t count : kBlitRefCounts)
                    BlitRefConvert(dump, 1, source, destination, BlitRefRandomRow(random, source, count), count,
                                   nullptr, floatFunction);
            }
        }
        dump.Lookup(13, source, source, GetBlitFunction(source, source, 3) != nullptr ? 1u : 0u);
    }
}

// Copies tightly packed pixels into the image's rows and back.
void BlitRefFillImage(const ImageReference& image, const std::vector<uint8_t>& pixels, uint32_t bpp)
{
    const size_t rowBytes = size_t(image.GetWidth()) * bpp;
    for (int r = 0; r < image.GetHeight(); ++r)
        memcpy(image.GetRowPtr(r), pixels.data() + r * rowBytes, rowBytes);
}

std::vector<uint8_t> BlitRefImagePixels(const ImageReference& image, uint32_t bpp)
{
    const size_t rowBytes = size_t(image.GetWidth()) * bpp;
    std::vector<uint8_t> pixels(rowBytes * size_t(image.GetHeight()));
    for (int r = 0; r < image.GetHeight(); ++r)
        memcpy(pixels.data() + r * rowBytes, image.GetRowPtr(r), rowBytes);
    return pixels;
}

// Whole blits between random images: the scaled integer path (BlitImage in
// modes 1 and 2 between integer formats of different sizes) for every pair
// of the image layer's integer formats, and the float blits (BlitImage with
// a float or half format on either side, scaled or not, and
// BlitBilinearFloat) for every pair with a float side. Sizes from 1 pixel up,
// odd ones among them; the destination starts with random bytes, so that
// what a blit leaves alone is checked too.
void BlitRefAddImageBlits(BlitterReferenceDump& dump, std::mt19937& random)
{
    const TextureFormat integers[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,  kTexFormatRGBA32,
                                      kTexFormatARGB32, kTexFormatRGB565,   kTexFormatBGR24,  kTexFormatRGBA4444,
                                      kTexFormatBGRA32, kTexFormatABGR32,   kTexFormatARGB1555, kTexFormatR8,
                                      kTexFormatRG16};
    std::vector<TextureFormat> all(std::begin(integers), std::end(integers));
    all.insert(all.end(), std::begin(kBlitRefFloatFormats), std::end(kBlitRefFloatFormats));
    auto size = [&random](uint32_t most) { return random() % 4 == 0 ? 1u : 1u + uint32_t(random() % most); };
    for (TextureFormat source : all)
    {
        for (TextureFormat destination : all)
        {
            const bool floats = BlitRefIsFloat(source) || BlitRefIsFloat(destination) ||
                                GetBlitterFormatDesc(source).isHalf || GetBlitterFormatDesc(destination).isHalf;
            for (int mode : {1, 2})
            {
                uint32_t sw = size(13), sh = size(13), dw = size(17), dh = size(17);
                if (!floats)
                {
                    while (sw == dw && sh == dh)
                        dw = size(17);
                }
                else if (random() % 5 == 0)
                {
                    dw = sw;
                    dh = sh;
                }
                const uint32_t sbpp = BlitRefPixelBytes(source), dbpp = BlitRefPixelBytes(destination);
                Image from(int(sw), int(sh), source);
                Image to(int(dw), int(dh), destination);
                const std::vector<uint8_t> pixels = BlitRefRandomRow(random, source, sw * sh);
                std::vector<uint8_t> before(dw * dh * dbpp);
                for (uint8_t& b : before)
                    b = uint8_t(random());
                BlitRefFillImage(from, pixels, sbpp);
                BlitRefFillImage(to, before, dbpp);
                LogCapture log;
                int32_t operation = floats ? 1 : 0;
                if (floats && source == destination && random() % 2 == 0)
                {
                    operation = 2;
                    BlitBilinearFloat(from, to);
                }
                else
                    BlitImage(from, to, BlitMode(mode));
                dump.ScaledImage(operation, source, destination, mode, sw, sh, dw, dh, pixels, before,
                                 BlitRefImagePixels(to, dbpp), uint32_t(log.Count()));
            }
        }
    }
}

// The 16.16 start and step of one axis: point sampling at pixel centres
// (mode 1); bilinear (mode 2) centre-aligned when shrinking, end-aligned
// otherwise.
void BlitRefScaleSteps(uint32_t source, uint32_t destination, int mode, uint32_t* start, int32_t* step)
{
    if (mode == 1 || destination < source)
    {
        *step = int32_t((source << 16) / destination);
        *start = mode == 1 ? uint32_t(*step) >> 1 : (uint32_t(*step) >> 1) - 0x8000;
        return;
    }
    *step = int32_t(((source << 16) - 0x10000) / (destination > 1 ? destination - 1 : 1));
    *start = 0;
}

// The scaler row functions (GetBlitFunction kinds 1 and 2) over random rows
// of random widths (1 pixel and odd ones among them) stepped as the scaled
// blits step them. Until the blitter has scalers this adds nothing; once
// any kind-1 or kind-2 lookup answers, every lookup and row is recorded.
void BlitRefAddScalers(BlitterReferenceDump& dump, std::mt19937& random)
{
    const std::vector<TextureFormat> all = BlitRefAllFormats();
    bool any = false;
    for (TextureFormat format : all)
        any = any || GetBlitFunction(format, format, 1) != nullptr || GetBlitFunction(format, format, 2) != nullptr;
    if (!any)
        return;
    const uint32_t kTail = 16;
    for (TextureFormat format : all)
    {
        for (int kind : {1, 2})
        {
            BlitFunction scaler = GetBlitFunction(format, format, kind);
            dump.Lookup(10 + kind, format, format, scaler != nullptr ? 1u : 0u);
            if (scaler == nullptr)
                continue;
            const uint32_t bpp = BlitRefPixelBytes(format);
            for (int round = 0; round < 12; ++round)
            {
                const uint32_t width = round == 0 ? 1 : 1 + uint32_t(random() % 40);
                const uint32_t count = round == 1 ? 1 : 1 + uint32_t(random() % 60);
                // Room for the widest pixel past the row, so that a scaler
                // that misreads the pixel size shows up as a difference.
                std::vector<uint8_t> top(width * 4 + kTail, 0), bottom(width * 4 + kTail, 0);
                for (uint32_t i = 0; i < width * bpp; ++i)
                {
                    top[i] = uint8_t(random());
                    bottom[i] = uint8_t(random());
                }
                std::vector<uint8_t> out(count * bpp + kTail, 0xA5);
                BlitSpan span = {};
                span.dst = out.data();
                span.src = top.data();
                span.src2 = bottom.data();
                span.count = count;
                BlitRefScaleSteps(width, count, kind, &span.xStart, &span.xStep);
                span.yFrac = uint32_t(random() % 65536);
                scaler(span);
                for (size_t i = count * bpp; i < out.size(); ++i)
                    ASSERT_EQ(out[i], 0xA5) << "scaler " << kind << " of " << format << " wrote past " << count;
                dump.ScalerRow(kind, format, span, width * bpp, count * bpp);
            }
        }
    }
}

std::string BlitRefRun(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
    {
        *status = -1;
        return "<popen failed>";
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        out.append(buffer, got);
    *status = pclose(pipe);
    return out;
}

class BlitRefFolder
{
public:
    BlitRefFolder()
    {
        std::string pattern = "/tmp/blitter-reference-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~BlitRefFolder()
    {
        if (!m_Path.empty())
        {
            unlink((m_Path + "/dump").c_str());
            rmdir(m_Path.c_str());
        }
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};
} // namespace

TEST(BlitterReference, ConvertersAndScalersMatchTheIndependentModel)
{
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is missing: the reference model cannot run";
    InitHalfConversionTable();
    const std::string script =
        FindTestDataFolder("DOROD_BLITTER_TOOLS", DOROD_BLITTER_TOOLS_RELATIVE) + "/blitter_reference.py";
    int status = 0;
    // The model first checks itself against pixels worked out by hand.
    std::string output = BlitRefRun("/usr/bin/python3 '" + script + "' --self-test", &status);
    ASSERT_EQ(status, 0) << output;

    // A fixed seed; DOROD_BLITTER_SEED picks another for a wider search.
    const char* seedText = std::getenv("DOROD_BLITTER_SEED");
    const uint32_t seed = seedText != nullptr ? uint32_t(std::strtoul(seedText, nullptr, 10)) : 20261217u;
    std::mt19937 random(seed);
    BlitterReferenceDump dump;
    BlitRefAddConverters(dump, random);
    ASSERT_FALSE(HasFatalFailure());
    BlitRefAddScalers(dump, random);
    ASSERT_FALSE(HasFatalFailure());
    {
        // The refused pairs log their errors (counted by the capture); the
        // console is spared them.
        FILE* quiet = fopen("/dev/null", "w");
        FILE* previous = quiet != nullptr ? SetConsoleStream(quiet) : nullptr;
        BlitRefAddImageBlits(dump, random);
        if (quiet != nullptr)
        {
            SetConsoleStream(previous);
            fclose(quiet);
        }
    }
    BlitRefFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string path = folder.Path() + "/dump";
    ASSERT_TRUE(dump.WriteTo(path));
    output = BlitRefRun("/usr/bin/python3 '" + script + "' --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << "seed " << seed << ":\n" << output;
}
