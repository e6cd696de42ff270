// The writer's files read back by the reference OpenEXR library and by the
// exrheader tool, for every compression and both stored sample types.
#include "Runtime/Graphics/OpenEXRWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfThreading.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Sorted by name, the order in which an EXR file lists its channels. ExrTestSave takes the last
// names for fewer channels, so with three of them plane 0 becomes B, not A.
const char* const kExrTestNames[4] = {"A", "B", "G", "R"};

// Owns the malloc buffer the writer hands out and frees it at the end of the scope; after a
// refused save data is still null, which free accepts. Pass it by reference, since a copy would
// free the same buffer twice.
struct ExrTestFile
{
    unsigned char* data = nullptr;
    size_t size = 0;
    const char* err = nullptr;
    ~ExrTestFile() { std::free(data); }
};

// Four float planes: the awkward values first, then pseudo-random samples.
std::vector<std::vector<float>> ExrTestPlanes(int width, int height, uint32_t seed)
{
    // Values where conversions tend to differ: 65504 is the largest finite half, 65520 lies midway
    // to the next step and becomes infinity, and 5.96046448e-08 is 2^-24, the smallest half
    // subnormal.
    const float specials[] = {65504.0f, 65520.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, -2.5f,
                              std::numeric_limits<float>::infinity(), 5.96046448e-08f, 0.0f};
    std::vector<std::vector<float>> planes(4, std::vector<float>(size_t(width) * height));
    for (int c = 0; c < 4; ++c)
        for (size_t i = 0; i < planes[c].size(); ++i)
        {
            // The generator steps for every sample, even one that takes a special or ramp value,
            // and wraps as unsigned arithmetic does, so one seed gives the same planes on each
            // run. The top 24 bits become a fraction below 1, which puts the noise in the range
            // from -2 up to, but not including, 6.
            seed = seed * 1664525u + 1013904223u;
            // The second plane starts three specials further on. In a 3 x 2 image plane 0 holds
            // specials 0 to 5 and plane 1 holds 3 to 8, so even the smallest size covers all nine.
            const size_t special = i + size_t(c) * 3;
            if (special < std::size(specials) && c < 2)
                planes[c][i] = specials[special];
            else if (width >= 64)  // smooth: every scheme shrinks it
                planes[c][i] = float(i % width) * 0.25f + float(i / width) + float(c);
            else
                planes[c][i] = (float(seed >> 8) / float(1 << 24) - 0.25f) * 8.0f;
        }
    return planes;
}

// Saves float planes with the same stored type for each channel. The local arrays have four
// entries, so channels must not exceed 4; a failure is left in file.size and file.err for the test
// to check.
void ExrTestSave(ExrTestFile& file, const std::vector<std::vector<float>>& planes, int width, int height, int stored,
                 int compression, int channels = 4, const EXRAttribute* attrs = nullptr, int numAttrs = 0)
{
    const unsigned char* images[4];
    int inTypes[4], outTypes[4];
    for (int c = 0; c < channels; ++c)
    {
        images[c] = reinterpret_cast<const unsigned char*>(planes[c].data());
        inTypes[c] = kEXRPixelFloat;
        outTypes[c] = stored;
    }
    // Image and header only point at the local arrays, so they are good for this one call.
    const EXRImage image{images, width, height};
    const EXRHeader header{channels, kExrTestNames + (4 - channels), inTypes, outTypes, compression, numAttrs, attrs};
    file.size = SaveEXRImageToMemory(&image, &header, &file.data, &file.err);
}

// A written file that is removed when the test is done with it (a reader
// that opened it keeps reading: only the name goes).
struct ExrTestTempFile
{
    std::string path;
    explicit ExrTestTempFile(std::string written) : path(std::move(written)) {}
    // Copying is off because the first copy to be destroyed would delete the file the other one
    // still names.
    ExrTestTempFile(const ExrTestTempFile&) = delete;
    ExrTestTempFile& operator=(const ExrTestTempFile&) = delete;
    ~ExrTestTempFile() { std::remove(path.c_str()); }
    const char* c_str() const { return path.c_str(); }
};

ExrTestTempFile ExrTestWrite(const ExrTestFile& file, const std::string& name)
{
    // The process's own name: suites of other builds run side by side in the
    // same temporary folder.
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f)
    {
        std::fwrite(file.data, 1, file.size, f);
        std::fclose(f);
    }
    // Returned as a fresh temporary, which C++17 builds directly in the caller's object; that is
    // what lets a type without copy or move be returned.
    return ExrTestTempFile{path};
}

// Compares floats by their bits: with == a NaN would differ from itself and -0.0 would pass for
// 0.0.
uint32_t ExrTestBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Puts the little-endian bytes together one by one, so p needs no alignment. The top byte is
// widened first because a value of 128 or more shifted by 24 would overflow an int.
uint32_t ExrTestU32(const unsigned char* p) { return uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)); }

// Walks the header attributes; answers the offset just after the header's
// closing 0 byte and fills the names with their value sizes.
size_t ExrTestHeaderEnd(const ExrTestFile& file, std::vector<std::pair<std::string, uint32_t>>* attrs = nullptr)
{
    // The magic number and the version field take the first 8 bytes. Each attribute after them is
    // a name and a type, both ending in 0, a 4-byte size and the value.
    size_t at = 8;
    while (at < file.size && file.data[at] != 0)
    {
        const std::string name(reinterpret_cast<const char*>(file.data + at));
        at += name.size() + 1;
        at += std::strlen(reinterpret_cast<const char*>(file.data + at)) + 1;
        const uint32_t size = ExrTestU32(file.data + at);
        if (attrs)
            attrs->push_back({name, size});
        at += 4 + size;
    }
    // An empty name ends the header; stepping over its 0 byte lands on the table of block offsets.
    return at + 1;
}

TEST(OpenEXRWriter, FloatToHalfRoundsAsTheWriterSays)
{
    // A half keeps 10 mantissa bits, so 1 + 1/2048 sets exactly the first dropped bit and goes up
    // to 0x3C01. Rounding ties to even would give 0x3C00, which is why ties are pinned in this
    // table and kept out of the comparison with the reference.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {65504.0f, 0x7BFF},   {65520.0f, 0x7C00},  // the dropped bit carries into infinity
        {-0.0f, 0x8000},      {0.0f, 0x0000},
        {1.0f, 0x3C00},       {-2.0f, 0xC000},
        {1.0f + 1.0f / 2048, 0x3C01},  // first dropped bit rounds up
        {1e10f, 0x7C00},      {-1e10f, 0xFC00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {std::numeric_limits<float>::quiet_NaN(), 0x7E00},
        {std::ldexp(1.0f, -24), 0x0001},  // smallest subnormal
        {std::ldexp(1.0f, -15), 0x0200},  // largest power-of-two subnormal
        {std::ldexp(1.0f, -25), 0x0001},  // rounds up by the dropped bit
        {std::ldexp(1.0f, -26), 0x0000},  // below the subnormals
        {1e-40f, 0x0000},                 // float subnormal
    };
    for (const auto& c : cases)
        EXPECT_EQ(EXRFloatToHalf(c.value), c.half) << c.value;
    // Away from ties the writer agrees with the reference conversion.
    for (float f = -70000.0f; f < 70000.0f; f += 77.7f)
        EXPECT_EQ(EXRFloatToHalf(f), Imath::half(f).bits()) << f;
}

// Bit-exact round trip: each combination is saved, decoded by the library and compared with the
// source planes, and the exrheader tool must accept the file as well.
TEST(OpenEXRWriter, EveryCompressionAndTypeReadsBackThroughTheLibrary)
{
    // With no worker threads the library decodes in the calling thread.
    Imf::setGlobalThreadCount(0);
    // The sizes aim at block borders: 40 lines make ZIP blocks of 16, 16 and 8, and 33 lines leave
    // a single line for the last ZIP and PIZ block. The 64-wide image gets the smooth planes that
    // the size check below relies on.
    const int sizes[][2] = {{3, 2}, {1, 40}, {17, 33}, {64, 70}};
    const int compressions[] = {kEXRCompressionNone, kEXRCompressionRLE, kEXRCompressionZIPS, kEXRCompressionZIP,
                                kEXRCompressionPIZ};
    for (const auto& size : sizes)
        for (int compression : compressions)
            for (int stored : {kEXRPixelHalf, kEXRPixelFloat})
            {
                const int w = size[0], h = size[1];
                SCOPED_TRACE(testing::Message() << w << "x" << h << " compression " << compression << " type " << stored);
                const auto planes = ExrTestPlanes(w, h, uint32_t(w * 31 + h));
                ExrTestFile file;
                ExrTestSave(file, planes, w, h, stored, compression);
                ASSERT_GT(file.size, 0u);
                // Has to live until the end of the loop body, because exrheader opens the file by
                // name after the library has read it.
                const ExrTestTempFile path = ExrTestWrite(file, "exr_roundtrip.exr");
                // (RLE cannot shrink float lines: their byte pairs alternate.)
                if (w >= 64 && compression != kEXRCompressionNone &&
                    !(compression == kEXRCompressionRLE && stored == kEXRPixelFloat))
                {
                    // The compressed path itself, not the raw fallback.
                    const size_t block = ExrTestU32(file.data + ExrTestHeaderEnd(file));
                    // Bytes of the first block before compression: width x 4 channels x sample
                    // size x lines in the block. For 64 x 70 halves with ZIP that is 64 * 4 * 2 *
                    // 16 = 8192.
                    const size_t rawSize = size_t(w) * 4 * (stored == kEXRPixelHalf ? 2 : 4) *
                                           size_t(std::min(h, compression == kEXRCompressionZIP   ? 16
                                                              : compression == kEXRCompressionPIZ ? 32
                                                                                                  : 1));
                    // A block starts with its 4-byte line number, so its data size sits at offset
                    // 4.
                    EXPECT_LT(ExrTestU32(file.data + block + 4), rawSize);
                }

                Imf::InputFile in(path.c_str());
                const Imath::Box2i dw = in.header().dataWindow();
                ASSERT_EQ(dw.max.x - dw.min.x + 1, w);
                ASSERT_EQ(dw.max.y - dw.min.y + 1, h);
                EXPECT_EQ(int(in.header().compression()), compression);
                // The writer puts the image width here, not the customary 1, and this line pins
                // that choice.
                EXPECT_EQ(in.header().screenWindowWidth(), float(w));
                const Imf::PixelType type = stored == kEXRPixelHalf ? Imf::HALF : Imf::FLOAT;
                int channelCount = 0;
                for (auto it = in.header().channels().begin(); it != in.header().channels().end(); ++it, ++channelCount)
                    EXPECT_EQ(it.channel().type, type);
                EXPECT_EQ(channelCount, 4);

                // Each sample gets a 32-bit slot whatever the stored type. A half fills the low
                // two bytes of its slot on a little-endian machine, so one stride serves both
                // types.
                std::vector<std::vector<uint32_t>> back(4, std::vector<uint32_t>(size_t(w) * h));
                Imf::FrameBuffer fb;
                for (int c = 0; c < 4; ++c)
                    fb.insert(kExrTestNames[c],
                              Imf::Slice(type, reinterpret_cast<char*>(back[c].data()), 4, size_t(w) * 4));
                in.setFrameBuffer(fb);
                in.readPixels(dw.min.y, dw.max.y);
                for (int c = 0; c < 4; ++c)
                    for (size_t i = 0; i < back[c].size(); ++i)
                    {
                        // Stored halves are compared with the writer's own conversion, which has a
                        // test of its own; floats must come back bit for bit.
                        const uint32_t expected = stored == kEXRPixelHalf ? EXRFloatToHalf(planes[c][i]) : ExrTestBits(planes[c][i]);
                        const uint32_t got = stored == kEXRPixelHalf ? (back[c][i] & 0xFFFF) : back[c][i];
                        ASSERT_EQ(got, expected) << "channel " << kExrTestNames[c] << " sample " << i;
                    }

                // Only the exit code counts, so the output is thrown away. A missing exrheader
                // fails the test too, since the shell then returns a nonzero code.
                const std::string command = "exrheader '" + path.path + "' > /dev/null 2>&1";
                EXPECT_EQ(std::system(command.c_str()), 0);
            }
}

// Pins the bytes without the library's help. One line holds 3 samples x 3 channels x 2 bytes = 18
// bytes of data.
TEST(OpenEXRWriter, LayoutOfASmallUncompressedFile)
{
    // B, G, R as HALF, no compression, 3 x 2.
    const auto planes = ExrTestPlanes(3, 2, 7);
    ExrTestFile file;
    ExrTestSave(file, planes, 3, 2, kEXRPixelHalf, kEXRCompressionNone, 3);
    ASSERT_GT(file.size, 0u);
    // Four bytes of magic number, then version 2 in little-endian order with no flag bits set.
    const unsigned char magic[] = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(file.data, magic, 8), 0);

    std::vector<std::pair<std::string, uint32_t>> attrs;
    const size_t tableAt = ExrTestHeaderEnd(file, &attrs);
    // The channel list takes 18 bytes per channel, a two-byte name and 16 bytes of fields, plus a
    // closing 0: 3 * 18 + 1 = 55. Comparing the whole vector also fixes the order of the
    // attributes.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"channels", 55}, {"compression", 1},        {"dataWindow", 16},        {"displayWindow", 16},
        {"lineOrder", 1}, {"pixelAspectRatio", 4}, {"screenWindowCenter", 8}, {"screenWindowWidth", 4}};
    EXPECT_EQ(attrs, expected);

    // Two offsets, then two blocks of (y, 18, 18 bytes).
    const size_t first = ExrTestU32(file.data + tableAt);
    // The table has two entries of 8 bytes each, and the first block follows it directly. The low
    // 4 bytes of an entry are enough for so small a file.
    EXPECT_EQ(first, tableAt + 16);
    EXPECT_EQ(ExrTestU32(file.data + tableAt + 8), first + 8 + 18);
    EXPECT_EQ(ExrTestU32(file.data + first), 0u);
    EXPECT_EQ(ExrTestU32(file.data + first + 4), 18u);
    EXPECT_EQ(ExrTestU32(file.data + first + 26), 1u);
    // Each block is 8 + 18 = 26 bytes, and nothing may follow the second one.
    EXPECT_EQ(file.size, first + 2 * 26);
    // Line 0, channel B first: its three halves.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(file.data[first + 8 + 2 * x] | (file.data[first + 9 + 2 * x] << 8), EXRFloatToHalf(planes[0][x]));
}

// The blocks are counted through the first offset: the first block starts right after the table,
// so its position gives the number of 8-byte entries. Forty lines make 3 ZIP blocks of up to 16
// lines and 2 PIZ blocks of up to 32.
TEST(OpenEXRWriter, BlockCountFollowsTheLinesPerBlock)
{
    const struct
    {
        int compression;
        int blocks;
    } cases[] = {{kEXRCompressionNone, 40}, {kEXRCompressionRLE, 40}, {kEXRCompressionZIPS, 40},
                 {kEXRCompressionZIP, 3},   {kEXRCompressionPIZ, 2}};
    const auto planes = ExrTestPlanes(5, 40, 3);
    for (const auto& c : cases)
    {
        ExrTestFile file;
        ExrTestSave(file, planes, 5, 40, kEXRPixelHalf, c.compression);
        ASSERT_GT(file.size, 0u);
        const size_t tableAt = ExrTestHeaderEnd(file);
        EXPECT_EQ(ExrTestU32(file.data + tableAt), tableAt + size_t(c.blocks) * 8) << c.compression;
    }
}

TEST(OpenEXRWriter, BlocksThatDoNotShrinkAreStoredRaw)
{
    Imf::setGlobalThreadCount(0);
    // One pixel of noise: no scheme makes 8 bytes smaller.
    for (int compression : {kEXRCompressionRLE, kEXRCompressionZIPS, kEXRCompressionZIP, kEXRCompressionPIZ})
    {
        // In channel order A, B, G, R. The value for R, 1000.5, is exact as a half, so it can be
        // compared as a float at the end.
        std::vector<std::vector<float>> planes = {{0.3f}, {-123.0f}, {7.77f}, {1000.5f}};
        ExrTestFile file;
        ExrTestSave(file, planes, 1, 1, kEXRPixelHalf, compression);
        ASSERT_GT(file.size, 0u);
        const size_t tableAt = ExrTestHeaderEnd(file);
        const size_t block = ExrTestU32(file.data + tableAt);
        // One pixel of four halves is 8 bytes; a stored size equal to the raw size is how a reader
        // knows the block is not compressed.
        EXPECT_EQ(ExrTestU32(file.data + block + 4), 8u) << compression;

        Imf::InputFile in(ExrTestWrite(file, "exr_raw.exr").c_str());
        Imath::half r;
        Imf::FrameBuffer fb;
        // Asks for R alone, so R must be found behind the A, B and G samples of the same line.
        fb.insert("R", Imf::Slice(Imf::HALF, reinterpret_cast<char*>(&r), 2, 2));
        in.setFrameBuffer(fb);
        in.readPixels(0, 0);
        EXPECT_EQ(float(r), 1000.5f);
    }
}

TEST(OpenEXRWriter, HalfInputStoredAsFloatAndCustomAttributes)
{
    Imf::setGlobalThreadCount(0);
    // As floats these are 1, 2^-24, minus infinity and 65504. Each half has an exact float, so the
    // checks below need no tolerance.
    const uint16_t halves[4] = {0x3C00, 0x0001, 0xFC00, 0x7BFF};
    const unsigned char* images[1] = {reinterpret_cast<const unsigned char*>(halves)};
    const int inTypes[1] = {kEXRPixelHalf};
    const int outTypes[1] = {kEXRPixelFloat};
    const char* names[1] = {"Y"};
    EXRAttribute attr{};
    std::strcpy(attr.name, "owner");
    std::strcpy(attr.type, "string");
    const char owner[] = "dorod";
    attr.value = reinterpret_cast<const unsigned char*>(owner);
    // The length without the closing 0: an EXR string attribute is measured by its size field.
    attr.size = 5;
    const EXRImage image{images, 2, 2};
    const EXRHeader header{1, names, inTypes, outTypes, kEXRCompressionZIP, 1, &attr};
    ExrTestFile file;
    file.size = SaveEXRImageToMemory(&image, &header, &file.data, &file.err);
    ASSERT_GT(file.size, 0u);

    Imf::InputFile in(ExrTestWrite(file, "exr_half_in.exr").c_str());
    // Gives null when the name is missing or the attribute has another type, so this checks the
    // stored type name too.
    const auto* owned = in.header().findTypedAttribute<Imf::StringAttribute>("owner");
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->value(), "dorod");
    float back[4] = {};
    Imf::FrameBuffer fb;
    fb.insert("Y", Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(back), 4, 8));
    in.setFrameBuffer(fb);
    in.readPixels(0, 1);
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[1], std::ldexp(1.0f, -24));
    EXPECT_EQ(back[2], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(back[3], 65504.0f);
}

// Each refused call must answer 0, and where a message is checked it must be the exact text. ZFP
// is a known value with a message of its own, unlike numbers outside the enum.
TEST(OpenEXRWriter, BadArgumentsAnswerZeroWithAMessage)
{
    const std::vector<std::vector<float>> planes = {{1.0f}, {1.0f}, {1.0f}, {1.0f}};
    ExrTestFile zfp;
    ExrTestSave(zfp, planes, 1, 1, kEXRPixelHalf, kEXRCompressionZFP);
    EXPECT_EQ(zfp.size, 0u);
    EXPECT_STREQ(zfp.err, "ZFP compression is not supported in this build.");

    // The neighbours of the valid values: -1 and 5 around the range 0 to 4, 127 and 129 around
    // ZFP.
    for (int compression : {-1, 5, 127, 129})
    {
        ExrTestFile file;
        ExrTestSave(file, planes, 1, 1, kEXRPixelHalf, compression);
        EXPECT_EQ(file.size, 0u);
        EXPECT_STREQ(file.err, "Invalid argument.");
        EXPECT_EQ(file.data, nullptr);
    }
    ExrTestFile empty;
    ExrTestSave(empty, planes, 0, 1, kEXRPixelHalf, kEXRCompressionNone);
    EXPECT_EQ(empty.size, 0u);

    const char* err = nullptr;
    unsigned char* out = nullptr;
    EXPECT_EQ(SaveEXRImageToMemory(nullptr, nullptr, &out, &err), 0u);
    EXPECT_STREQ(err, "Invalid argument.");

    // A stored type the input cannot be converted to.
    const unsigned char* images[1] = {reinterpret_cast<const unsigned char*>(planes[0].data())};
    const int inTypes[1] = {kEXRPixelFloat};
    const int outTypes[1] = {kEXRPixelUInt};
    const char* names[1] = {"R"};
    const EXRImage image{images, 1, 1};
    const EXRHeader header{1, names, inTypes, outTypes, kEXRCompressionNone, 0, nullptr};
    // Cleared so that the message of the call before cannot satisfy the check below.
    err = nullptr;
    EXPECT_EQ(SaveEXRImageToMemory(&image, &header, &out, &err), 0u);
    EXPECT_STREQ(err, "Invalid argument.");
}
}  // namespace
