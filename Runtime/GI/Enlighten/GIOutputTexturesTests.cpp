// The GI kit's output textures over atlas images: what the updater answers,
// who frees what, where a system's rectangle starts and which rectangles are
// refused, and the texel encodings checked against the engine's own RGB9e5
// decoder and the shader's RGBM decode.
#include "Runtime/GI/Enlighten/DorodGPUTexture.h"

#include "Platform/RealtimeGI/GeoMemory.h"
#include "Platform/RealtimeGI/GeoPrecomputedData.h"
#include "Runtime/Camera/SharedLightData.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TexturePixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The default allocator underneath, with every allocation's text and
// alignment and every free's text kept; failAll refuses everything.
class RecordingGeoAllocator : public Geo::MemoryAllocator
{
public:
    // Installs itself for the whole process, and the destructor goes back to the default
    // allocator, not to whichever was set before. Two of these must therefore not be nested, and
    // kit objects have to be released before this one leaves scope, or their frees would bypass
    // the record.
    RecordingGeoAllocator() { Geo::SetMemoryAllocator(this); }
    ~RecordingGeoAllocator() override { Geo::SetMemoryAllocator(nullptr); }

    void* Allocate(size_t size, size_t alignment, const char* file, int line, const char* text) override
    {
        // Recorded before the failAll check, so a refused request still shows up in the lists,
        // while live counts only requests that were passed on.
        allocations.push_back(std::string(file) + ":" + text);
        alignments.push_back(alignment);
        if (failAll)
            return nullptr;
        ++live;
        return Geo::GetDefaultAnsiAllocator().Allocate(size, alignment, file, line, text);
    }
    void Free(void* pointer, const char* file, int line, const char* text) override
    {
        // A null free is recorded as text but does not lower live, so live at 0 means as many
        // blocks came back as were handed out.
        frees.push_back(text);
        if (pointer != nullptr)
            --live;
        Geo::GetDefaultAnsiAllocator().Free(pointer, file, line, text);
    }

    std::vector<std::string> allocations;
    std::vector<size_t> alignments;
    std::vector<std::string> frees;
    int live = 0;
    bool failAll = false;
};

// The error reporter is a plain function without a context argument, so the collecting list is
// reached through this pointer. It has to be set before the reporter is installed and must stay
// valid until the reporter is removed.
std::vector<std::string>* g_GpuTextureErrors = nullptr;
void CollectGpuTextureError(const char* message)
{
    g_GpuTextureErrors->push_back(message);
}

TEST(GIOutputTextures, TheUpdaterAnswersWhatItWasMadeWith)
{
    RecordingGeoAllocator allocator;
    uint8_t image[16] = {};
    // The surface described, two rows of 1024 bytes, is far larger than the 16-byte image. That
    // works only because the test asks for the stored values and never writes a texel through this
    // updater.
    DorodGPUTextureUpdater* updater = DorodGPUTextureUpdater::Create(3, 1024, image + 4, 64, 2, 1, 1);
    ASSERT_NE(updater, nullptr);
    EXPECT_EQ(updater->GetTextureData(0), image + 4);
    EXPECT_EQ(updater->GetRowPitch(), 1024) << "the row pitch, whatever the width";
    EXPECT_TRUE(updater->IsFormatSupported(3));
    EXPECT_FALSE(updater->IsFormatSupported(11));
    EXPECT_EQ(updater->GetStagingData(), nullptr);
    EXPECT_TRUE(updater->IsAvailable());
    EXPECT_EQ(updater->GetWidth(), 64);
    EXPECT_EQ(updater->GetHeight(), 2);
    EXPECT_EQ(updater->GetColorSpace(), 1);
    EXPECT_EQ(updater->GetOutputIndex(), 1);

    // From here the texture owns the updater; the test must not free it separately.
    DorodGPUTexture* texture = DorodGPUTexture::Create(updater);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureUpdater(), updater);
    EXPECT_EQ(allocator.allocations,
              (std::vector<std::string>{"Runtime/GI/Enlighten/DorodGPUTextureUpdater:DorodGPUTextureUpdater",
                                        "Runtime/GI/Enlighten/DorodGPUTexture:DorodGPUTexture"}));
    EXPECT_EQ(allocator.alignments, (std::vector<size_t>{8, 8}));

    // Through the kit's interface: the texture takes its updater with it,
    // once, and the image behind it stays as it was.
    std::memset(image, 0x5A, sizeof image);
    // The updater's free comes first and the texture's second. Two entries in the list and live
    // back at 0 together show that neither was freed twice or left over.
    static_cast<Geo::IGeoReleasable*>(texture)->Release();
    EXPECT_EQ(allocator.frees, (std::vector<std::string>{"DorodGPUTextureUpdater this", "DorodGPUTexture this"}));
    EXPECT_EQ(allocator.live, 0);
    for (uint8_t byte : image)
        EXPECT_EQ(byte, 0x5A);
}

TEST(GIOutputTextures, NullUpdatersAndFailedAllocationsLeaveNothingBehind)
{
    RecordingGeoAllocator allocator;
    EXPECT_EQ(DorodGPUTexture::Create(nullptr), nullptr);
    EXPECT_TRUE(allocator.allocations.empty()) << "a null updater allocates nothing";

    uint8_t image[4] = {};
    DorodGPUTextureUpdater* updater = DorodGPUTextureUpdater::Create(11, 4, image, 1, 1, 0, 0);
    ASSERT_NE(updater, nullptr);
    // The updater already exists, so live is 1 when the texture's own allocation fails. Create has
    // to free the updater it was given, which means the caller must not touch that pointer after a
    // null result.
    allocator.failAll = true;
    EXPECT_EQ(DorodGPUTexture::Create(updater), nullptr);
    EXPECT_EQ(DorodGPUTextureUpdater::Create(11, 4, image, 1, 1, 0, 0), nullptr);
    EXPECT_EQ(allocator.live, 0) << "the updater of a texture that failed is freed";

    // A system whose textures cannot be had gets null slots.
    uint8_t atlas[8 * 8 * 4] = {};
    Enlighten::IGpuTexture* slots[kGIOutputSlotCount];
    // The answer is true because the rectangle is good and only the allocations fail, so callers
    // have to check the slots as well as the result. The array starts uninitialised, so the
    // function must write each slot even here.
    EXPECT_TRUE(CreateSystemOutputTextures(kTexFormatRGB9e5Float, atlas, atlas, 8, 8, 32, 0, 0, 8, 8, 1, slots));
    for (Enlighten::IGpuTexture* slot : slots)
        EXPECT_EQ(slot, nullptr);
}

TEST(GIOutputTextures, ASystemWritesAtItsRectangleInTheFormatOfTheOutput)
{
    RecordingGeoAllocator allocator;
    // A 16 x 8 atlas with rows padded to 80 bytes; the system sits at (3, 2).
    std::vector<uint8_t> irradiance(80 * 8), directionality(80 * 8);
    struct Case
    {
        TextureFormat engineFormat;
        int32_t irradianceCode;
    };
    // Only the irradiance code follows the engine format. Directionality is expected in code 3
    // both times.
    for (const Case& c : {Case{kTexFormatRGB9e5Float, 11}, Case{kTexFormatRGBA32, 3}})
    {
        Enlighten::IGpuTexture* slots[kGIOutputSlotCount];
        ASSERT_TRUE(CreateSystemOutputTextures(c.engineFormat, irradiance.data(), directionality.data(), 16, 8, 80, 3,
                                               2, 5, 4, 0, slots));
        ASSERT_NE(slots[0], nullptr);
        ASSERT_NE(slots[1], nullptr);
        EXPECT_EQ(slots[2], nullptr);
        EXPECT_EQ(slots[3], nullptr);
        Enlighten::IGpuTextureUpdater* first = slots[0]->GetTextureUpdater();
        Enlighten::IGpuTextureUpdater* second = slots[1]->GetTextureUpdater();
        // Row 2, column 3 is 2 * 80 + 3 * 4 = 172 bytes in. Using the atlas width for the row, 16
        // * 4 = 64, would land at byte 140, which is why the atlas has padded rows.
        EXPECT_EQ(first->GetTextureData(0), irradiance.data() + 2 * 80 + 3 * 4);
        EXPECT_EQ(second->GetTextureData(0), directionality.data() + 2 * 80 + 3 * 4);
        EXPECT_EQ(first->GetRowPitch(), 80);
        EXPECT_TRUE(first->IsFormatSupported(c.irradianceCode)) << c.engineFormat;
        EXPECT_TRUE(second->IsFormatSupported(3));
        // The output index is read through the concrete updater type. The cast holds because these
        // slots are filled with the engine's own textures.
        EXPECT_EQ(static_cast<DorodGPUTextureUpdater*>(second)->GetOutputIndex(), 1);
        // The kit's output formats 5 and 6 are a different numbering from the texture codes 11 and
        // 3; GetIrradianceTextureFormat translates between them.
        EXPECT_TRUE(Enlighten::CheckGpuTexture(slots[0], Enlighten::GetIrradianceTextureFormat(
                                                             c.irradianceCode == 11 ? 5 : 6)));
        // Releasing also nulls the slot, so the array keeps no pointer to a freed texture.
        ReleaseSystemOutputTextures(slots);
        EXPECT_EQ(slots[0], nullptr);
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST(GIOutputTextures, ARectangleOutsideItsAtlasIsRefused)
{
    RecordingGeoAllocator allocator;
    std::vector<uint8_t> atlas(16 * 8 * 4);
    struct Case
    {
        int32_t x, y, width, height, rowBytes;
    };
    // In the overflow case 0x7FFFFFF0 + 0x20 is 0x80000010, negative as a signed 32-bit value, so
    // a bounds check on a 32-bit sum would let it pass. In the last case 16 texels of 4 bytes need
    // 64 bytes a row, and 60 falls short.
    const Case refused[] = {
        {12, 0, 5, 1, 64},         // one texel past the right edge
        {0, 7, 1, 2, 64},          // one row past the bottom
        {-1, 0, 1, 1, 64},         // before the first column
        {0, 0, 0, 1, 64},          // empty
        {0x7FFFFFF0, 0, 0x20, 1, 64}, // offsets that overflow 32 bits
        {0, 0, 16, 8, 60},         // rows shorter than the atlas
    };
    for (const Case& c : refused)
    {
        Enlighten::IGpuTexture* slots[kGIOutputSlotCount];
        EXPECT_FALSE(CreateSystemOutputTextures(kTexFormatRGBA32, atlas.data(), atlas.data(), 16, 8, c.rowBytes, c.x,
                                                c.y, c.width, c.height, 1, slots))
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
        for (Enlighten::IGpuTexture* slot : slots)
            EXPECT_EQ(slot, nullptr);
    }
    // The rectangle is checked before anything is allocated, so a refusal has nothing to undo.
    EXPECT_TRUE(allocator.allocations.empty());
    // 11 + 5 = 16 and 7 + 1 = 8 meet the atlas edges exactly, so the limits are inclusive. The
    // pointer is 7 * 64 + 11 * 4 = 492 bytes in.
    EXPECT_EQ(GetAtlasRectangleTexel(atlas.data(), 16, 8, 64, 11, 7, 5, 1), atlas.data() + 7 * 64 + 11 * 4)
        << "the last texel still fits";
}

TEST(GIOutputTextures, TheKitRefusesATextureOfAnotherFormat)
{
    std::vector<std::string> errors;
    g_GpuTextureErrors = &errors;
    Geo::SetErrorReporter(&CollectGpuTextureError);
    uint8_t image[4] = {};
    Enlighten::IGpuTexture* texture = DorodGPUTexture::Create(DorodGPUTextureUpdater::Create(3, 4, image, 1, 1, 1, 0));
    EXPECT_TRUE(Enlighten::CheckGpuTexture(texture, 3));
    EXPECT_TRUE(Enlighten::CheckGpuTexture(nullptr, 11)) << "no texture is no output";
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(Enlighten::CheckGpuTexture(texture, 11));
    // One message in total: the mismatch reports once, and the two accepted checks before it
    // reported nothing.
    EXPECT_EQ(errors, (std::vector<std::string>{"SetGpuTexture: incompatible texture format"}));
    texture->Release();
    // The reporter goes first, since an error arriving after the pointer is cleared would be
    // pushed through null.
    Geo::SetErrorReporter(nullptr);
    g_GpuTextureErrors = nullptr;
}

TEST(GIOutputTextures, IrradianceInRGB9E5DecodesThroughTheEngine)
{
    // 0.125 by hand: exponent 13 (2^-3 biased by 15, plus one), mantissa 256.
    EXPECT_EQ(Enlighten::PackRGB9E5(0.125f, 0.125f, 0.125f), 256u | (256u << 9) | (256u << 18) | (13u << 27));
    // 65408 is the format's largest value, 511 / 512 * 65536. For 0.9999 the mantissa would be
    // 0.9999 * 512 = 511.95, which rounds to 512 and no longer fits nine bits, so that row sits
    // right at the step to the next exponent.
    const float values[][3] = {{0.125f, 0.5f, 0.0f}, {1.0f, 2.0f, 3.0f},   {0.001f, 0.02f, 0.3f},
                               {100.0f, 0.0f, 7.5f}, {65408.0f, 1.0f, 0.0f}, {0.9999f, 0.5f, 0.25f}};
    for (const auto& v : values)
    {
        uint8_t texel[4];
        ASSERT_TRUE(Enlighten::WriteIrradianceTexel(11, 0, v[0], v[1], v[2], texel));
        const ColorRGBAf decoded = DecodePixelRGBAf(texel, kTexFormatRGB9e5Float);
        // The brightest channel sets the exponent for all three, so the dim ones inherit its
        // error. With 100 the step is 128 / 512 = 0.25; half of that, 0.125, is within the allowed
        // 100 / 512, about 0.195, and the same bound applies to the 7.5 beside it.
        const float largest = std::max(v[0], std::max(v[1], v[2]));
        // Nine bits under the shared exponent: half a step of the largest.
        const float tolerance = largest / 512.0f + 1e-7f;
        EXPECT_NEAR(decoded.r, v[0], tolerance);
        EXPECT_NEAR(decoded.g, v[1], tolerance);
        EXPECT_NEAR(decoded.b, v[2], tolerance);
    }
    uint8_t texel[4];
    // Negative input and NaN both become 0, and 1e9 is held at the largest value. NaN needs its
    // own care, as comparisons with it are false and a simple clamp may let it through.
    ASSERT_TRUE(Enlighten::WriteIrradianceTexel(11, 1, -1.0f, NAN, 1e9f, texel));
    const ColorRGBAf clamped = DecodePixelRGBAf(texel, kTexFormatRGB9e5Float);
    EXPECT_EQ(clamped.r, 0.0f);
    EXPECT_EQ(clamped.g, 0.0f);
    EXPECT_EQ(clamped.b, 65408.0f);
    // A texture code without an irradiance encoding is answered with false.
    EXPECT_FALSE(Enlighten::WriteIrradianceTexel(7, 1, 1.0f, 1.0f, 1.0f, texel));
}

TEST(GIOutputTextures, IrradianceInRGBMDecodesThroughTheShadersValues)
{
    // The shader decodes x a^y rgb with (5, 1) in linear and (5, 0.4545...)
    // in gamma space, where the value is the gamma colour.
    struct Case
    {
        int32_t colorSpace;
        float r, g, b;
    };
    const Case cases[] = {{1, 0.125f, 0.125f, 0.125f}, {1, 4.0f, 1.0f, 0.02f}, {1, 0.5f, 0.0f, 0.25f},
                          {0, 0.125f, 0.125f, 0.125f}, {0, 2.0f, 0.5f, 0.1f},  {-1, 0.3f, 0.6f, 0.9f}};
    for (const Case& c : cases)
    {
        uint8_t texel[4];
        ASSERT_TRUE(Enlighten::WriteIrradianceTexel(3, c.colorSpace, c.r, c.g, c.b, texel));
        // Any colour space other than 1 counts as gamma, which is why a case with -1 is in the
        // table.
        const bool gamma = c.colorSpace != 1;
        const float a = texel[3] / 255.0f;
        // The alpha byte scales the range of 5: in linear space 204 is 0.8 and gives a scale of 4.
        // The tolerance below uses this scale, because one step of a colour byte is worth scale /
        // 255 after decoding.
        const float scale = 5.0f * std::pow(a, gamma ? 0.45454547f : 1.0f);
        const float expected[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
        {
            const float want = gamma ? SharedLightLinearToGamma(expected[i]) : expected[i];
            // One 8-bit step of the multiplier's scale.
            EXPECT_NEAR(scale * texel[i] / 255.0f, want, scale / 255.0f) << c.colorSpace << " channel " << i;
        }
    }
    uint8_t texel[4] = {1, 2, 3, 4};
    // The negative green counts as 0, so this is black too, and the multiplier is 0 along with the
    // colour.
    ASSERT_TRUE(Enlighten::WriteIrradianceTexel(3, 1, 0.0f, -2.0f, 0.0f, texel));
    EXPECT_EQ(std::memcmp(texel, "\0\0\0\0", 4), 0) << "black is all zero";
    // 50 is beyond the range of 5, so the multiplier is full and red stops at 255. Green is
    // unaffected by the clipping: 2.5 / 5 * 255 = 127.5, rounded up to 128.
    ASSERT_TRUE(Enlighten::WriteIrradianceTexel(3, 1, 50.0f, 2.5f, 0.0f, texel));
    EXPECT_EQ(texel[0], 255) << "the bright channel clipped at the range";
    EXPECT_EQ(texel[1], 128) << "2.5 of a range of 5";
    EXPECT_EQ(texel[3], 255);
}

// Makes a core with just enough in it to give a solution space its output size: the width at byte
// 16 of the fixed block and the height at byte 20. A zero in width makes the allocation fail,
// which a later test relies on.
Enlighten::RadSystemCore MakeOutputCore(uint32_t width, uint32_t height)
{
    Enlighten::RadSystemCore core;
    core.fixedLength = 48;
    std::memcpy(core.fixed + 16, &width, 4);
    std::memcpy(core.fixed + 20, &height, 4);
    return core;
}

TEST(GIOutputTextures, ASolutionSpaceWritesIntoItsSystemsRectangleOnly)
{
    // A 2 x 2 system at (1, 1) of a 4 x 3 atlas; both outputs, RGB9e5 and
    // RGBM (gamma).
    struct Case
    {
        TextureFormat engineFormat;
        int32_t kitFormat;
        int32_t colorSpace;
    };
    for (const Case& c : {Case{kTexFormatRGB9e5Float, 5, 1}, Case{kTexFormatRGBA32, 6, 0}})
    {
        // 0xEE marks bytes nobody has written. Each image is 3 rows of 16 bytes, 48 in all, and
        // the count at the end of the loop depends on this fill.
        std::vector<uint8_t> irradiance(16 * 3, 0xEE), directionality(16 * 3, 0xEE);
        Enlighten::IGpuTexture* slots[kGIOutputSlotCount];
        ASSERT_TRUE(CreateSystemOutputTextures(c.engineFormat, irradiance.data(), directionality.data(), 4, 3, 16, 1,
                                               1, 2, 2, c.colorSpace, slots));
        const Enlighten::RadSystemCore core = MakeOutputCore(2, 2);
        Enlighten::SystemSolutionSpace* space = Enlighten::AllocateSystemSolutionSpace(&core, slots, c.kitFormat);
        ASSERT_NE(space, nullptr);
        // An output becomes valid with its first write, so a space that was just allocated has
        // none.
        EXPECT_FALSE(space->IsOutputValid(0));
        EXPECT_TRUE(space->WriteIrradiance(1, 1, 0.125f, 0.125f, 0.125f));
        EXPECT_TRUE(space->WriteDirectionality(0, 0, 0.0f, 0.0f, 1.0f));
        // Column 2 of the system would be column 3 of the atlas, which exists. The write must be
        // refused by the system's own size, or it would spill into a neighbour's texels.
        EXPECT_FALSE(space->WriteIrradiance(2, 0, 1.0f, 1.0f, 1.0f)) << "outside the system";
        EXPECT_TRUE(space->HasUncommittedOutput());
        EXPECT_TRUE(space->IsOutputValid(0));
        EXPECT_TRUE(space->IsOutputValid(1));
        // Committing clears the uncommitted mark; it does not have to happen before the texels can
        // be read back from the image.
        space->CommitOutput();
        EXPECT_FALSE(space->HasUncommittedOutput());

        // The system starts at (1, 1), so its texel (1, 1) is (2, 2) in the atlas, at byte 40.
        const uint8_t* texel = irradiance.data() + 2 * 16 + 2 * 4; // (1, 1) of the system
        if (c.engineFormat == kTexFormatRGB9e5Float)
        {
            // 0.125 is a power of two and has an exact RGB9e5 encoding, so no tolerance is needed.
            // The RGBM branch rounds to 8 bits and needs one.
            EXPECT_EQ(DecodePixelRGBAf(texel, kTexFormatRGB9e5Float).g, 0.125f);
        }
        else
        {
            const float decoded = 5.0f * std::pow(texel[3] / 255.0f, 0.45454547f) * texel[1] / 255.0f;
            EXPECT_NEAR(decoded, SharedLightLinearToGamma(0.125f), 0.01f);
        }
        // Atlas texel (1, 1) starts at byte 20 and its third byte, 22, holds z.
        EXPECT_EQ(directionality[1 * 16 + 1 * 4 + 2], 255) << "+z at the system's first texel";
        // Everything but the two written texels is as it was.
        int untouched = 0;
        // Both images together have 96 bytes, and one 4-byte texel was written in each, leaving
        // 88. The count works as long as no written byte happens to be 0xEE, so changing the test
        // colours may upset it.
        for (size_t i = 0; i < irradiance.size(); ++i)
            untouched += (irradiance[i] == 0xEE) + (directionality[i] == 0xEE);
        EXPECT_EQ(untouched, 2 * 48 - 8);
        // The space does not own the textures it was given: it is released first, and the slots
        // are released separately afterwards.
        Enlighten::ReleaseSystemSolutionSpace(space);
        ReleaseSystemOutputTextures(slots);
    }
}

TEST(GIOutputTextures, ASolutionSpaceRefusesTexturesThatCannotTakeItsOutput)
{
    std::vector<std::string> errors;
    g_GpuTextureErrors = &errors;
    Geo::SetErrorReporter(&CollectGpuTextureError);
    uint8_t image[64] = {};
    const Enlighten::RadSystemCore core = MakeOutputCore(4, 2);
    struct Case
    {
        int32_t textureFormat, rowPitch, kitFormat;
        bool accepted;
    };
    // In the row-pitch case an output 4 texels wide needs 16 bytes a row and gets 12. It is
    // reported with the same message as a wrong format.
    const Case cases[] = {
        {11, 16, 5, true},  // RGB9e5 output into an RGB9e5 texture
        {3, 16, 6, true},   // RGBM into 8-bit RGBA
        {3, 16, 5, false},  // RGB9e5 output into 8-bit RGBA
        {11, 16, 6, false}, // RGBM into RGB9e5
        {11, 12, 5, false}, // rows of three texels for an output of four
        {11, 16, 7, false}, // no such output format
    };
    for (const Case& c : cases)
    {
        errors.clear();
        Enlighten::IGpuTexture* slots[4] = {
            DorodGPUTexture::Create(DorodGPUTextureUpdater::Create(c.textureFormat, c.rowPitch, image, 4, 2, 1, 0)),
            nullptr, nullptr, nullptr};
        Enlighten::SystemSolutionSpace* space = Enlighten::AllocateSystemSolutionSpace(&core, slots, c.kitFormat);
        EXPECT_EQ(space != nullptr, c.accepted) << c.textureFormat << " " << c.rowPitch << " " << c.kitFormat;
        // Format 7 has to be refused as well, but what it reports is left open here.
        if (!c.accepted && c.kitFormat != 7)
        {
            EXPECT_EQ(errors, (std::vector<std::string>{"SetGpuTexture: incompatible texture format"}));
        }
        // For the refused cases space is null, so the release must accept null. A refusal leaves
        // the texture with the caller, who still has to release it.
        Enlighten::ReleaseSystemSolutionSpace(space);
        slots[0]->Release();
    }
    Enlighten::IGpuTexture* none[4] = {nullptr, nullptr, nullptr, nullptr};
    const Enlighten::RadSystemCore sizeless = MakeOutputCore(0, 2);
    // A width of 0 is refused even with no textures to check against, and so is a null core on the
    // next line.
    EXPECT_EQ(Enlighten::AllocateSystemSolutionSpace(&sizeless, none, 5), nullptr);
    EXPECT_EQ(Enlighten::AllocateSystemSolutionSpace(nullptr, none, 5), nullptr);
    Enlighten::SystemSolutionSpace* blind = Enlighten::AllocateSystemSolutionSpace(&core, none, 5);
    ASSERT_NE(blind, nullptr) << "no textures: no output, nothing refused";
    // Without a texture in the slot the write answers false instead of failing, so a solver can
    // run with an output switched off.
    EXPECT_FALSE(blind->WriteIrradiance(0, 0, 1.0f, 1.0f, 1.0f));
    Enlighten::ReleaseSystemSolutionSpace(blind);
    Geo::SetErrorReporter(nullptr);
    g_GpuTextureErrors = nullptr;
}

TEST(GIOutputTextures, DirectionalityKeepsTheDirectionAndItsStrength)
{
    uint8_t texel[4];
    // The direction is normalised and each axis mapped from -1..1 to 0..255, so 0 becomes 127.5,
    // rounded to 128, and z becomes 255. Alpha keeps the length: 0.5 * 255 = 127.5, again 128.
    Enlighten::WriteDirectionalityTexel(0.0f, 0.0f, 0.5f, texel);
    EXPECT_EQ(std::vector<int>(texel, texel + 4), (std::vector<int>{128, 128, 255, 128}));
    // A length of 3 is more than alpha can hold and stops at 255, while the direction is still
    // exactly -x.
    Enlighten::WriteDirectionalityTexel(-3.0f, 0.0f, 0.0f, texel);
    EXPECT_EQ(std::vector<int>(texel, texel + 4), (std::vector<int>{0, 128, 128, 255}));
    // A zero vector cannot be normalised, so only the strength is checked; the colour bytes are
    // not part of the promise.
    Enlighten::WriteDirectionalityTexel(0.0f, 0.0f, 0.0f, texel);
    EXPECT_EQ(texel[3], 0) << "no light, no direction";
}
} // namespace
