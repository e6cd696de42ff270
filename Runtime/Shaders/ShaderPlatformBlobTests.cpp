/*
 * Tests the renderer table directly, and the choice and decompression of an entry through
 * UnpackShaderPlatformBlob. The unpacking tests build tables from really compressed text, install
 * a null device that reports a chosen renderer id, and capture the log while unpacking. They check
 * the buffer together with the messages, because a fallback to entry 0 and a true match can give
 * the same bytes. The fake device must be alive during the unpacking, since the choice reads the
 * global real device.
 */
#include "Runtime/Shaders/ShaderPlatformBlob.h"

#include "Runtime/Files/Compression.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A null device that reports another renderer id, installed as the real
// device while it lives.
class PlatformBlobRendererDevice : public GfxDeviceNull
{
public:
    explicit PlatformBlobRendererDevice(int renderer)
    {
        m_Renderer = GfxDeviceRenderer(renderer);
        // Must be read before the next line replaces it, because the destructor puts this device
        // back.
        m_Previous = GetRealGfxDevice();
        SetRealGfxDevice(this);
    }
    ~PlatformBlobRendererDevice() override { SetRealGfxDevice(m_Previous); }

private:
    GfxDevice* m_Previous;
};

std::vector<uint8_t> PlatformBlobCompress(const std::string& text)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    // Sized for the worst case first; size then goes in as the capacity, comes back as the bytes
    // written, and out is cut to it.
    std::vector<uint8_t> out(compressor->GetMaxCompressedSize(uint32_t(text.size())));
    uint32_t size = uint32_t(out.size());
    EXPECT_TRUE(compressor->Compress(text.data(), uint32_t(text.size()), out.data(), &size, 0));
    out.resize(size);
    DestroyCompressor(compressor);
    return out;
}

// The stored tables of a shader, built from one text per platform.
struct PlatformBlobTables
{
    // The first four arrays run in parallel, one element per entry; compressedBlob holds the bytes
    // of all entries back to back.
    dynamic_array<uint32_t> platforms{kMemTempAlloc};
    dynamic_array<uint32_t> offsets{kMemTempAlloc};
    dynamic_array<uint32_t> compressedLengths{kMemTempAlloc};
    dynamic_array<uint32_t> decompressedLengths{kMemTempAlloc};
    dynamic_array<uint8_t> compressedBlob{kMemTempAlloc};

    void Add(uint32_t platform, const std::string& text)
    {
        std::vector<uint8_t> packed = PlatformBlobCompress(text);
        platforms.push_back(platform);
        // Recorded before the bytes are appended, so it is this entry's start: 0 for the first,
        // the first block's size for the second.
        offsets.push_back(uint32_t(compressedBlob.size()));
        compressedLengths.push_back(uint32_t(packed.size()));
        decompressedLengths.push_back(uint32_t(text.size()));
        for (uint8_t byte : packed)
            compressedBlob.push_back(byte);
    }

    void Unpack(dynamic_array<uint8_t>& blob) const
    {
        // BadEntriesLeaveTheBufferEmptyWithAnError looks for this shader name in the logged
        // errors.
        UnpackShaderPlatformBlob(platforms, offsets, compressedLengths, decompressedLengths, compressedBlob, blob,
                                 "Test/Blob", 7);
    }
};

std::string PlatformBlobText(const dynamic_array<uint8_t>& blob)
{
    // The blob has no terminating zero, so the length is given explicitly.
    return std::string(reinterpret_cast<const char*>(blob.data()), blob.size());
}
} // namespace

TEST(ShaderPlatformBlob, RendererToPlatformTable)
{
    // The rows cover both ends of the table (0 and 22), the first id past it (23), a negative id
    // and one far outside.
    const struct
    {
        int renderer;
        uint32_t platform;
    } cases[] = {{0, 20}, {1, 1}, {2, 4}, {4, 20}, {8, 5}, {11, 9}, {12, 10}, {16, 14},
                 {17, 15}, {18, 4}, {22, 19}, {23, 20}, {-1, 20}, {1000, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(GetShaderCompilerPlatformForRenderer(c.renderer), c.platform) << "renderer " << c.renderer;
}

TEST(ShaderPlatformBlob, ChoosesTheRunningPlatformsEntry)
{
    PlatformBlobTables tables;
    tables.Add(9, "entry for OpenGL ES 3");
    tables.Add(14, "entry for Metal, a little longer");

    // Metal must find the second entry by its platform. OpenGL ES 2.0 maps to 5, which the tables
    // lack, so it takes entry 0 with an error; the null device takes entry 0 silently, and OpenGL
    // ES 3 matches it.
    const struct
    {
        int renderer;
        const char* expected;
        const char* error;
    } cases[] = {
        {kGfxRendererMetal, "entry for Metal, a little longer", nullptr},
        {kGfxRendererOpenGLES20, "entry for OpenGL ES 3",
         "Desired shader compiler platform 5 is not available in shader blob"},
        {kGfxRendererNull, "entry for OpenGL ES 3", nullptr},
        {kGfxRendererOpenGLES3x, "entry for OpenGL ES 3", nullptr},
    };
    for (const auto& c : cases)
    {
        PlatformBlobRendererDevice device(c.renderer);
        LogCapture log;
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        tables.Unpack(blob);
        EXPECT_EQ(PlatformBlobText(blob), c.expected) << "renderer " << c.renderer;
        if (c.error != nullptr)
        {
            // The two counts together require this message once and no other message beside it.
            EXPECT_EQ(log.Count(LogType_Error, c.error), 1u) << "renderer " << c.renderer;
            EXPECT_EQ(log.Count(), 1u);
        }
        else
            EXPECT_EQ(log.Count(), 0u) << "renderer " << c.renderer;
    }
}

TEST(ShaderPlatformBlob, NothingToDecompressKeepsTheBuffer)
{
    // This renderer maps to platform 9, the one added below, so no message about a missing
    // platform disturbs the log counts.
    PlatformBlobRendererDevice device(kGfxRendererOpenGLES3x);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    // A marker byte: if it survives, unpacking left the buffer alone.
    blob.push_back(42);

    // No entries at all.
    {
        LogCapture log;
        PlatformBlobTables().Unpack(blob);
        EXPECT_EQ(log.Count(), 0u);
        ASSERT_EQ(blob.size(), 1u);
    }
    // Zero lengths, and an offset equal to the size of the stored bytes.
    const struct
    {
        // An offset of 0xFFFFFFFF is a flag, not a value to store: the loop puts the real size of
        // the compressed bytes there, which is known only after Add. The lengths in that row are
        // not used.
        uint32_t offset, compressed, decompressed;
    } cases[] = {{0, 0, 10}, {0, 5, 0}, {0xFFFFFFFFu, 5, 10}};
    for (const auto& c : cases)
    {
        PlatformBlobTables tables;
        tables.Add(9, "some program bytes");
        if (c.offset == 0xFFFFFFFFu)
            tables.offsets[0] = uint32_t(tables.compressedBlob.size());
        else
        {
            tables.compressedLengths[0] = c.compressed;
            tables.decompressedLengths[0] = c.decompressed;
        }
        LogCapture log;
        tables.Unpack(blob);
        EXPECT_EQ(log.Count(), 0u);
        // An ASSERT rather than an EXPECT, so the test stops before blob[0] is read from an empty
        // buffer.
        ASSERT_EQ(blob.size(), 1u);
        EXPECT_EQ(blob[0], 42);
    }
}

TEST(ShaderPlatformBlob, BadEntriesLeaveTheBufferEmptyWithAnError)
{
    PlatformBlobRendererDevice device(kGfxRendererOpenGLES3x);
    // The run of equal letters gives the compressor a match to encode besides plain literals.
    const std::string text = "a program blob of some length, repeated: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    // Each row damages one part of a valid table, and its fragment shows which check must refuse
    // it. Lengths wrong by one pass the size limits and fail in decoding, while the 4 GiB claim
    // must be refused before any buffer is allocated.
    const struct
    {
        const char* what;
        void (*corrupt)(PlatformBlobTables&);
        const char* fragment;
    } cases[] = {
        {"range past the stored bytes", [](PlatformBlobTables& t) { t.compressedLengths[0] += 1; },
         "runs past the end"},
        {"offset and length wrapping", [](PlatformBlobTables& t) {
             // 1 + 0xFFFFFFFF is 0 in 32 bits, so this row passes only if the range check adds in
             // 64 bits.
             t.offsets[0] = 1;
             t.compressedLengths[0] = 0xFFFFFFFFu;
         },
         "runs past the end"},
        {"unequal tables", [](PlatformBlobTables& t) { t.offsets.push_back(0); }, "unequal lengths"},
        {"missing decompressed length", [](PlatformBlobTables& t) { t.decompressedLengths.clear(); },
         "unequal lengths"},
        {"stated length too long", [](PlatformBlobTables& t) { t.decompressedLengths[0] += 1; },
         "did not decompress"},
        {"stated length too short", [](PlatformBlobTables& t) { t.decompressedLengths[0] -= 1; },
         "did not decompress"},
        {"truncated block", [](PlatformBlobTables& t) { t.compressedLengths[0] -= 3; }, "did not decompress"},
        {"4 GiB claimed", [](PlatformBlobTables& t) { t.decompressedLengths[0] = 0xFFFFFFF0u; }, "more than"},
    };
    for (const auto& c : cases)
    {
        // Built anew for every row, because corrupt changes the tables in place.
        PlatformBlobTables tables;
        tables.Add(9, text);
        c.corrupt(tables);
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        // Starts the buffer non-empty, so finding it empty afterwards proves that it was emptied
        // and not just left untouched.
        blob.push_back(1);
        LogCapture log;
        tables.Unpack(blob);
        EXPECT_TRUE(blob.empty()) << c.what;
        EXPECT_TRUE(log.Contains(LogType_Error, "Shader 'Test/Blob'")) << c.what;
        EXPECT_TRUE(log.Contains(LogType_Error, c.fragment)) << c.what;
    }
}
