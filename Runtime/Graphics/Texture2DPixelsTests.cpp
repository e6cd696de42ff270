// Pixel access of 2D textures: the access checks and their once-only
// messages, wrap modes of single pixels and bilinear samples, rectangles by
// level and image with their refusals, whole levels (decoded for compressed
// formats), copy before write, read-back from the render target and level
// extraction. Expected values are worked out by hand.
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/LogStringOnce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A null device of a chosen renderer kind with a 128 x 64 back buffer.
class PixelsRendererDevice : public GfxDeviceNull
{
public:
    // The base constructor takes no renderer, so the kind is set in the body, after the base has
    // finished its own setup.
    explicit PixelsRendererDevice(GfxDeviceRenderer renderer) : GfxDeviceNull(nullptr, 128, 64)
    {
        m_Renderer = renderer;
    }
};

// Fixture that puts a recording device around a null device, so a test can paint the back buffer
// through one and look up the calls in the other's log. It changes global state (the device, the
// format table and the once-only messages), and the destructor puts back the device and the table.
class Texture2DPixelsTest : public testing::Test
{
protected:
    explicit Texture2DPixelsTest(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x)
        : null(renderer), recording(null)
    {
        StartEngineClassesForTests();
        SetGfxDevice(&recording);
        // The once-only list outlives a test. Without this, a message already logged by an earlier
        // test could be missing from the counts here.
        ClearLogStringOnceMessages();
        // The half and float formats need the device to take them.
        for (int format = 15; format <= 22; ++format)
        {
            savedFloatSupport[format - 15] = GetGraphicsCaps().supportsTextureFormat[format];
            GetGraphicsCaps().supportsTextureFormat[format] = true;
        }
    }
    ~Texture2DPixelsTest() override
    {
        // Textures go while the device is still set; only afterwards is the device cleared and the
        // format table restored.
        for (Object* object : objects)
            DestroyObjectHighLevel(object);
        SetGfxDevice(nullptr);
        for (int format = 15; format <= 22; ++format)
            GetGraphicsCaps().supportsTextureFormat[format] = savedFloatSupport[format - 15];
    }

    // Makes a texture that the fixture owns and destroys. A negative width skips InitTexture,
    // which gives a texture without any image data.
    Texture2D* MakeTexture(int width, int height, TextureFormat format, bool mips, const char* name = "pix")
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
            TypeOf<Texture2D>(), TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        texture->SetName(name);
        objects.push_back(texture);
        if (width >= 0)
        {
            // EXPECT and not ASSERT, because the fatal macros of GoogleTest return without a value
            // and can't be used in a function that returns a pointer.
            EXPECT_TRUE(texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0));
        }
        return texture;
    }

    // The recording device takes its frame state from the one it wraps.
    void SetInsideFrame(bool inside)
    {
        null.SetInsideFrame(inside);
        recording.SetInsideFrame(inside);
    }

    // The back buffer's RGBA8 pixels, for painting rows the read-back sees.
    uint8_t* BackBuffer()
    {
        return const_cast<uint8_t*>(GfxDeviceNull::GetSurfaceBytes(null.GetBackBufferColorSurface()));
    }

    // Must stay declared before recording: members are built in order of declaration, and
    // recording takes a reference to this one in the constructor.
    PixelsRendererDevice null;
    GfxDeviceRecording recording;
    std::vector<Object*> objects;
    // One slot for each of the formats 15 to 22, stored at format - 15.
    bool savedFloatSupport[8] = {};
};

const TextureFormat kPixelsTestDXT1 = 10;
const TextureFormat kPixelsTestETC = 34;

// An ETC1 block in individual mode with both halves at base 0x88 and every
// pixel index 0 (table 0, +2): every pixel decodes to 138 grey, opaque.
const uint8_t kGreyEtcBlock[8] = {0x88, 0x88, 0x88, 0x00, 0x00, 0x00, 0x00, 0x00};

// With the default tolerance of 0 the channels must be equal. A NaN in any channel makes the
// result false, since the comparison with it fails.
bool SameColor(const ColorRGBAf& a, const ColorRGBAf& b, float tolerance = 0.0f)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

std::string Show(const ColorRGBAf& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// ---- Access checks ------------------------------------------------------------------------

TEST_F(Texture2DPixelsTest, AccessChecksLogTheirReasonOncePerTexture)
{
    const std::string notReadable =
        "Texture 'locked' is not readable, the texture memory can not be accessed from scripts. You can make the "
        "texture readable in the Texture Import Settings.";
    // Three textures, one for each way CheckPixelAccess can refuse: pixels dropped, never
    // initialised, and a width of 0.
    Texture2D* locked = MakeTexture(4, 4, kTexFormatRGBA32, false, "locked");
    locked->Apply(false, true); // uploads and drops the pixels
    Texture2D* empty = MakeTexture(-1, 0, 0, false, "empty");
    Texture2D* flat = MakeTexture(0, 4, kTexFormatRGBA32, false, "flat");

    LogCapture log;
    // Nine refused calls in three rounds, through a different method for each texture, must leave
    // exactly three messages.
    for (int i = 0; i < 3; ++i)
    {
        locked->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
        EXPECT_TRUE(SameColor(empty->GetPixelBilinear(0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1)));
        // A null out is fine here, because the refusal comes before anything is written.
        EXPECT_FALSE(flat->GetPixels(0, 0, 1, 1, 0, nullptr));
    }
    EXPECT_EQ(log.Count(LogType_Error, notReadable), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Texture 'empty' has no data"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Texture 'flat' is degenerate (dimensions 0x4)"), 1u);
    EXPECT_EQ(log.Count(), 3u);

    // A second texture with the same trouble gets its own message.
    Texture2D* other = MakeTexture(4, 4, kTexFormatRGBA32, false, "locked");
    other->Apply(false, true);
    other->SetPixel(0, 1, 1, ColorRGBAf(0, 0, 0, 0));
    // Same name and same text as before, so a count of 2 shows that the texture's ID is part of
    // what counts as already logged.
    EXPECT_EQ(log.Count(LogType_Error, notReadable), 2u);

    // ExtractImage says it in its own words.
    uint8_t pixels[16] = {};
    EXPECT_FALSE(locked->ExtractImage(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels), kBlitCopy, false, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Texture is not accessible."), 1u);
}

// ---- Single pixels and bilinear samples ----------------------------------------------------

TEST_F(Texture2DPixelsTest, SinglePixelsRepeatOrClampPerAxisByTheWrapModes)
{
    struct Case
    {
        // The address given to SetPixel and GetPixel, and the pixel it must land on. With repeat,
        // 5 on a width of 4 becomes 1 and -3 becomes 1; with clamp they become 3 and 0.
        int wrapU, wrapV, x, y;
        int expectX, expectY;
    };
    // 4 x 2: repeat takes the positive remainder, every other mode clamps.
    const Case cases[] = {
        {0, 0, 5, -1, 1, 1}, {1, 1, 5, -1, 3, 0}, {2, 0, -3, 3, 0, 1},
        {0, 3, -3, 3, 1, 1}, {0, 0, 2, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        // A float format stores 0.25, 0.5 and 0.75 exactly, so the comparisons need no tolerance.
        Texture2D* t = MakeTexture(4, 2, kTexFormatRGBAFloat, false);
        t->GetSettingsForWriting().m_WrapU = c.wrapU;
        t->GetSettingsForWriting().m_WrapV = c.wrapV;
        const ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
        t->SetPixel(0, c.x, c.y, color);
        EXPECT_TRUE(SameColor(t->GetPixel(0, c.expectX, c.expectY), color)) << c.x << "," << c.y;
        EXPECT_TRUE(SameColor(t->GetPixel(0, c.x, c.y), color)) << "reads address like writes";
        // Only that one pixel changed (the rest keeps the 0xCD fill).
        int changed = 0;
        // A scan of all eight pixels finds a write that landed in a second place, which reading
        // back the expected pixel alone would miss.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                changed += SameColor(t->GetPixel(0, x, y), color) ? 1 : 0;
        EXPECT_EQ(changed, 1) << c.x << "," << c.y;
    }
}

TEST_F(Texture2DPixelsTest, BilinearWeightsAndEdgesFollowTheWrapModes)
{
    Texture2D* t = MakeTexture(2, 2, kTexFormatRGBAFloat, false);
    // Red of the four texels: (0,0) 0, (1,0) 1, (0,1) 0.5, (1,1) 0.25.
    const ColorRGBAf texels[4] = {ColorRGBAf(0, 0, 0, 1), ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0.5f, 0, 0, 1),
                                  ColorRGBAf(0.25f, 0, 0, 1)};
    // Colors run along x first and then y, so texels[1] is pixel (1,0) and texels[2] is (0,1).
    t->SetPixels(0, 0, 2, 2, 4, texels);

    struct Case
    {
        int wrap;
        float u, v, red;
    };
    const Case cases[] = {
        // Texel i covers [i, i + 1): u = i / width is texel i itself.
        {0, 0.5f, 0.0f, 1.0f},
        {0, 0.0f, 0.5f, 0.5f},
        // The middle of the four: (0 + 1) / 2 / 2 + (0.5 + 0.25) / 2 / 2.
        {0, 0.25f, 0.25f, 0.4375f},
        // Halfway past the last column: repeat blends with column 0, clamp
        // stays on column 1.
        {0, 0.75f, 0.0f, 0.5f},
        {1, 0.75f, 0.0f, 1.0f},
        // A quarter of the way from row 0 to row 1 in column 0 (v = 0.125 x 2 = 0.25 texel).
        {1, 0.0f, 0.125f, 0.125f},
    };
    for (const Case& c : cases)
    {
        // Both axes get the same mode, and the texture is reused between cases. The last case
        // works out as 0 * 0.75 + 0.5 * 0.25 = 0.125.
        t->GetSettingsForWriting().m_WrapU = c.wrap;
        t->GetSettingsForWriting().m_WrapV = c.wrap;
        const ColorRGBAf sample = t->GetPixelBilinear(0, c.u, c.v);
        EXPECT_FLOAT_EQ(sample.r, c.red) << c.u << "," << c.v << " wrap " << c.wrap;
        EXPECT_FLOAT_EQ(sample.a, 1.0f);
    }

    LogCapture log;
    // Image 1 is one past the end of a texture with a single image. The sample comes back white,
    // and -1 below tests the other end.
    EXPECT_TRUE(SameColor(t->GetPixelBilinear(1, 0.25f, 0.25f), ColorRGBAf(1, 1, 1, 1)));
    EXPECT_EQ(log.Count(LogType_Error, "GetPixelBilinear called on an undefined image (valid values are 0 - 0"), 1u);
    t->SetPixel(-1, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(log.Count(LogType_Error, "SetPixel called on an undefined image (valid values are 0 - 0"), 1u);
    // The refused write carried alpha 0, so an alpha that is still 1 shows that nothing was
    // stored.
    EXPECT_FLOAT_EQ(t->GetPixel(0, 0, 0).a, 1.0f);
}

TEST_F(Texture2DPixelsTest, CompressedTexturesReadDecodedAndRefuseWrites)
{
    Texture2D* t = MakeTexture(4, 4, kPixelsTestETC, false);
    // The block is written straight into the data, because the pixel setters refuse compressed
    // formats.
    std::memcpy(const_cast<uint8_t*>(t->GetImageData()->GetImageData()), kGreyEtcBlock, 8);
    // 0x88 is 136, and the modifier +2 makes 138; the float reads return it divided by 255.
    const float grey = 138.0f / 255.0f;
    EXPECT_TRUE(SameColor(t->GetPixel(0, 3, 2), ColorRGBAf(grey, grey, grey, 1), 1e-6f));
    EXPECT_TRUE(SameColor(t->GetPixelBilinear(0, 0.9f, 0.1f), ColorRGBAf(grey, grey, grey, 1), 1e-6f));
    ColorRGBA32 rect[2] = {};
    EXPECT_TRUE(t->GetPixels32(1, 1, 2, 1, 0, rect));
    EXPECT_EQ(rect[1].r, 138);

    LogCapture log;
    // SetPixel words its refusal itself, while the one for SetPixels comes from SetImagePixels.
    // That is why the second is only counted, and the block is compared to prove that neither
    // wrote.
    t->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(log.Count(LogType_Error,
                        "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"),
              1u);
    const ColorRGBAf black[16] = {};
    t->SetPixels(0, 0, 4, 4, 16, black);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(std::memcmp(t->GetImageData()->GetImageData(), kGreyEtcBlock, 8), 0);
}

// ---- Rectangles and levels ----------------------------------------------------------------

TEST_F(Texture2DPixelsTest, RectanglesAddressTheirLevelAndRefuseWhatLiesOutside)
{
    Texture2D* t = MakeTexture(8, 8, kTexFormatRGBA32, true);
    // The chain is 8, 4, 2 and 1 pixels wide, so level 3 is the last and level 4 in the table
    // below is the first invalid one.
    ASSERT_EQ(t->GetImageData()->mipCount, 4);
    const std::vector<uint8_t> before(t->GetImageData()->GetImageData(),
                                      t->GetImageData()->GetImageData() + t->GetImageData()->imageSize);

    // Level 2 is 2 x 2: its right column.
    const ColorRGBAf column[2] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 0)};
    // One column wide and two rows high at x = 1 of the 2 x 2 level, so the two colors end up at
    // indices 1 and 3 of the level.
    t->SetPixels(1, 0, 1, 2, 2, column, 2);
    ColorRGBA32 level2[4] = {};
    ASSERT_TRUE(t->GetPixels32(2, level2, 4));
    EXPECT_EQ(level2[1].r, 255);
    EXPECT_EQ(level2[1].a, 255);
    EXPECT_EQ(level2[3].b, 255);
    EXPECT_EQ(level2[3].a, 0);
    // The left column keeps the fill of a new texture.
    EXPECT_EQ(level2[0].r, 0xCD);
    // Only the two pixels of level 2 changed: 8 bytes at the level's offset
    // (64 + 16 pixels) + 1 and + 3.
    const uint8_t* after = t->GetImageData()->GetImageData();
    size_t changedBytes = 0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (before[i] != after[i])
        {
            const size_t pixel = i / 4;
            EXPECT_TRUE(pixel == 80 + 1 || pixel == 80 + 3) << "byte " << i;
            ++changedBytes;
        }
    }
    // Guards the loop above, which would also pass if no byte had changed at all. The number isn't
    // fixed, because a written byte may equal the old one.
    EXPECT_GT(changedBytes, 0u);

    ColorRGBAf read[2];
    ASSERT_TRUE(t->GetPixels(1, 0, 1, 2, 2, read));
    EXPECT_TRUE(SameColor(read[0], column[0]) && SameColor(read[1], column[1]));

    const ColorRGBAf colors[4] = {};
    // Arguments of one SetPixels call that must be refused, with the single message it leaves. In
    // the fourth row, x + w is 1 + 2 = 3 on a level 2 wide; in the fifth, 2 x 2 needs 4 colors and
    // gets 3.
    struct Refusal
    {
        int x, y, w, h;
        int64_t count;
        int level, image;
        const char* message;
    };
    const Refusal refusals[] = {
        {0, 0, 1, 1, 1, -1, 0, "Invalid mip level"},
        {0, 0, 1, 1, 1, 4, 0, "Invalid mip level"},
        {0, 0, 1, 1, 1, 0, 1, "SetPixels called on an undefined image (valid values are 0 - 0"},
        {1, 1, 2, 1, 4, 2, 0, "Texture rectangle is out of bounds"},
        {0, 0, 2, 2, 3, 2, 0, "Array size must be at least width*height"},
        {0, 0, -1, 1, 4, 0, 0, "Width and height must be positive"},
    };
    // Taken after the valid write, so the comparison after the loop covers the refused calls
    // alone.
    const std::vector<uint8_t> kept(after, after + t->GetImageData()->imageSize);
    for (const Refusal& r : refusals)
    {
        LogCapture log;
        t->SetPixels(r.x, r.y, r.w, r.h, r.count, colors, r.level, r.image);
        EXPECT_EQ(log.Count(LogType_Error, r.message), 1u) << r.message;
        EXPECT_EQ(log.Count(), 1u) << r.message;
    }
    EXPECT_EQ(std::memcmp(kept.data(), t->GetImageData()->GetImageData(), kept.size()), 0);

    LogCapture log;
    // Level 9, image 9 and a null array are all wrong, yet a width of 0 returns before any of them
    // is looked at.
    t->SetPixels(0, 0, 0, 5, 0, nullptr, 9, 9);
    EXPECT_TRUE(t->GetPixels(0, 0, 3, 0, 9, nullptr));
    EXPECT_EQ(log.Count(), 0u) << "empty rectangles do nothing";
    // Three refused reads, one per check: level 4 is past the chain, image 2 doesn't exist, and
    // rows 7 and 8 run over a height of 8.
    EXPECT_FALSE(t->GetPixels(0, 0, 1, 1, 4, read));
    EXPECT_FALSE(t->GetPixels32(0, 0, 1, 1, 0, level2, 2));
    EXPECT_FALSE(t->GetPixels(0, 7, 1, 2, 0, read));
    EXPECT_EQ(log.Count(LogType_Error, "Invalid mip level"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "GetPixels called on an undefined image (valid values are 0 - 0"), 1u);
    EXPECT_EQ(log.Count(LogType_Error, "Texture rectangle is out of bounds (7 + 2 > 8)"), 1u);
}

TEST_F(Texture2DPixelsTest, GetPixelsReturnsWhatSetPixelsWroteInEveryWritableFormat)
{
    struct Case
    {
        TextureFormat format;
        // Largest error that rounding may cause. An 8-bit channel is off by at most half a step,
        // 0.5 / 255, and 0.51 leaves room for float arithmetic. RGB565 uses 31 steps, those of its
        // 5-bit channels. The float formats must match exactly.
        float tolerance;
        bool red, green, blue, alpha; // channels the format keeps
    };
    const Case cases[] = {
        {kTexFormatAlpha8, 0.51f / 255, false, false, false, true},
        {kTexFormatRGB24, 0.51f / 255, true, true, true, false},
        {kTexFormatRGBA32, 0.51f / 255, true, true, true, true},
        {kTexFormatARGB32, 0.51f / 255, true, true, true, true},
        {kTexFormatRGB565, 0.51f / 31, true, true, true, false},
        {kTexFormatRGBAHalf, 0.0f, true, true, true, true},
        {kTexFormatRGBAFloat, 0.0f, true, true, true, true},
        {kTexFormatRGB9e5Float, 0.0f, true, true, true, false},
    };
    std::vector<ColorRGBAf> colors;
    // The channels cycle with periods 4, 3, 2 and 5, so a swapped channel or a shifted pixel shows
    // up. The values are multiples of 0.25, which the half, float and shared-exponent formats hold
    // without loss.
    for (int i = 0; i < 12; ++i)
        colors.push_back(ColorRGBAf((i % 4) * 0.25f, (i % 3) * 0.5f, i % 2 == 0 ? 1.0f : 0.0f, (i % 5) * 0.25f));
    for (const Case& c : cases)
    {
        // The 4 x 3 rectangle starts at (1,1) of a 5 x 4 texture and ends at its far corner, so
        // both the offset within a row and the step between rows are tested.
        Texture2D* t = MakeTexture(5, 4, c.format, false);
        t->SetPixels(1, 1, 4, 3, static_cast<int64_t>(colors.size()), colors.data());
        std::vector<ColorRGBAf> read(12);
        ASSERT_TRUE(t->GetPixels(1, 1, 4, 3, 0, read.data())) << c.format;
        for (size_t i = 0; i < colors.size(); ++i)
        {
            // A channel the format doesn't store reads as 1: Alpha8 gives white with the written
            // alpha, and RGB24 gives the written color with alpha 1.
            const ColorRGBAf expected(c.red ? colors[i].r : 1.0f, c.green ? colors[i].g : 1.0f,
                                      c.blue ? colors[i].b : 1.0f, c.alpha ? colors[i].a : 1.0f);
            EXPECT_TRUE(SameColor(read[i], expected, c.tolerance))
                << "format " << c.format << " pixel " << i << ": " << Show(read[i]) << " for " << Show(expected);
        }
    }
}

// ---- Whole levels ---------------------------------------------------------------------------

TEST_F(Texture2DPixelsTest, SetPixels32NeedsTheExactCountAndCopiesSharedData)
{
    Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32, true);
    // Level 1 is 2 x 2.
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    // The const_cast only serves to take a reference of the test's own; the pixels aren't changed
    // through it.
    TextureImageData* shared = const_cast<TextureImageData*>(t->GetImageData());
    shared->AddRefThreadSafe(); // an upload still holding the pixels
    const std::vector<uint8_t> original(shared->GetImageData(), shared->GetImageData() + shared->imageSize);

    LogCapture log;
    // One color too few and one too many for the four pixels of level 1. The record must still be
    // the shared one afterwards, since a refused call makes no copy.
    t->SetPixels32(1, colors, 3);
    t->SetPixels32(1, colors, 5);
    EXPECT_EQ(log.Count(LogType_Error, "SetPixels32 called with invalid number of pixels in the array"), 2u);
    EXPECT_EQ(t->GetImageData(), shared);

    t->SetPixels32(1, colors, 4);
    EXPECT_NE(t->GetImageData(), shared) << "the shared record is copied before the write";
    // The other holder's pixels are untouched by the write.
    EXPECT_EQ(std::memcmp(shared->GetImageData(), original.data(), original.size()), 0);
    // Level 1 follows the 16 pixels of level 0, at byte 64. The comparison after it shows that
    // level 0 came along into the copy.
    const uint8_t* level1 = t->GetImageData()->GetImageData() + 16 * 4;
    EXPECT_EQ(std::memcmp(level1, colors, sizeof(colors)), 0);
    EXPECT_EQ(std::memcmp(t->GetImageData()->GetImageData(), original.data(), 16 * 4), 0);
    // The texture has moved on to its own copy, so this gives up the reference the test took. It
    // has to follow the last use of shared.
    shared->ReleaseThreadSafe();

    // A 4 x 4 chain ends at level 2. The level is checked before the array, so the null pointer
    // and the count of 0 cause no message of their own.
    t->SetPixels32(3, nullptr, 0);
    EXPECT_EQ(log.Count(LogType_Error, "Invalid mip level"), 1u);
}

TEST_F(Texture2DPixelsTest, WholeLevelReadsOfCompressedLevelsDecodeWholeBlocks)
{
    // 16 x 16 ETC with 5 levels; level 3 is 2 x 2 in one block (at byte 128
    // + 32 + 8 = 168), read back as the block's 4 x 4 pixels.
    Texture2D* t = MakeTexture(16, 16, kPixelsTestETC, true);
    ASSERT_EQ(t->GetImageData()->mipCount, 5);
    uint8_t* data = const_cast<uint8_t*>(t->GetImageData()->GetImageData());
    std::memcpy(data + 168, kGreyEtcBlock, 8);

    LogCapture log;
    std::vector<ColorRGBA32> out(16, ColorRGBA32(0, 0, 0, 0));
    // 15 entries would be plenty for the 2 x 2 level itself, but the block's 4 x 4 pixels need 16.
    EXPECT_FALSE(t->GetPixels32(3, out.data(), 15));
    EXPECT_EQ(log.Count(LogType_Error, "GetPixels32 failed: insufficent pixel buffer size (15), must be at least 4 x 4"),
              1u);
    ASSERT_TRUE(t->GetPixels32(3, out.data(), 16));
    for (const ColorRGBA32& c : out)
        EXPECT_TRUE(c.r == 138 && c.g == 138 && c.b == 138 && c.a == 255);

    // Uncompressed levels read as they are; a short buffer names their size.
    Texture2D* plain = MakeTexture(4, 2, kTexFormatRGB24, false);
    // Pixel (3,1) of a 4 x 2 level is index 1 * 4 + 3 = 7, the last one, so a capacity of 7 is one
    // short.
    plain->SetPixel(0, 3, 1, ColorRGBAf(0, 1, 0, 1));
    EXPECT_FALSE(plain->GetPixels32(0, out.data(), 7));
    EXPECT_EQ(log.Count(LogType_Error, "GetPixels32 failed: insufficent pixel buffer size (7), must be at least 4 x 2"),
              1u);
    ASSERT_TRUE(plain->GetPixels32(0, out.data(), 8));
    EXPECT_TRUE(out[7].r == 0 && out[7].g == 255 && out[7].a == 255);

    // No decoder: a refusal, not pixels of nothing.
    Texture2D* dxt = MakeTexture(16, 16, kPixelsTestDXT1, true);
    // The buffer is large enough here, 4 x 4 for a level of one block, so the read gets as far as
    // the decoder and fails there.
    EXPECT_FALSE(dxt->GetPixels32(3, out.data(), 16));
    EXPECT_EQ(log.Count(LogType_Error, "GetPixels32 failed: texture format 10 cannot be decompressed"), 1u);

    Texture2D* flat = MakeTexture(0, 2, kTexFormatRGBA32, false);
    EXPECT_FALSE(flat->GetPixels32(0, out.data(), 16));
    EXPECT_EQ(log.Count(LogType_Error, "GetPixels32 called on a degenerate image (dimensions 0x2)"), 1u);
}

// ---- Extraction -------------------------------------------------------------------------------

TEST_F(Texture2DPixelsTest, ExtractImageCopiesRepeatingEdgesOrScalesTheNearestLevel)
{
    Texture2D* t = MakeTexture(2, 2, kTexFormatRGBA32, false);
    const ColorRGBA32 texels[4] = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}};
    t->SetPixels32(0, texels, 4);

    // Mode 0 into 3 x 3: the last column and row repeat.
    ColorRGBA32 out[9] = {};
    // The row stride of 12 bytes is 3 pixels of 4 bytes each.
    ASSERT_TRUE(t->ExtractImage(ImageReference(3, 3, 12, kTexFormatRGBA32, out), kBlitCopy, false, 0));
    const uint8_t expected[9] = {10, 20, 20, 30, 40, 40, 30, 40, 40};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[i].r, expected[i]) << i;

    // The nearest level of an 8 x 8 chain for a 2 x 2 destination is level 2.
    Texture2D* chain = MakeTexture(8, 8, kTexFormatRGBA32, true);
    const ColorRGBAf marks[4] = {ColorRGBAf(0.2f, 0, 0, 1), ColorRGBAf(0.4f, 0, 0, 1), ColorRGBAf(0.6f, 0, 0, 1),
                                 ColorRGBAf(0.8f, 0, 0, 1)};
    // Only level 2 is marked and the others keep their fill. Finding 0.2 * 255 = 51 in the result
    // therefore shows that the level was chosen by size.
    chain->SetPixels(0, 0, 2, 2, 4, marks, 2);
    ColorRGBA32 small[4] = {};
    ASSERT_TRUE(chain->ExtractImage(ImageReference(2, 2, 8, kTexFormatRGBA32, small), kBlitBilinearScale, true, 0));
    EXPECT_EQ(small[0].r, 51);
    EXPECT_EQ(small[3].r, 204);

    // Compressed levels are decoded first.
    Texture2D* etc = MakeTexture(4, 4, kPixelsTestETC, false);
    std::memcpy(const_cast<uint8_t*>(etc->GetImageData()->GetImageData()), kGreyEtcBlock, 8);
    ColorRGBA32 decoded[36] = {};
    // A 4 x 4 texture in a 6 x 6 destination. Index 35 is the far corner, outside the decoded
    // pixels, so it also shows that edges repeat after decoding.
    ASSERT_TRUE(etc->ExtractImage(ImageReference(6, 6, 24, kTexFormatRGBA32, decoded), kBlitCopy, false, 0));
    EXPECT_EQ(decoded[35].r, 138);
    Texture2D* dxt = MakeTexture(4, 4, kPixelsTestDXT1, false);
    // With no decoder for the format, the extraction gives up before it touches the destination.
    EXPECT_FALSE(dxt->ExtractImage(ImageReference(6, 6, 24, kTexFormatRGBA32, decoded), kBlitCopy, false, 0));
}

// ---- Read-back from the render target --------------------------------------------------------

TEST_F(Texture2DPixelsTest, ReadPixelsClipsToTheTextureAndFlipsOnRequest)
{
    // Without this, the reads from the back buffer would log the message about the drawing frame
    // and the counts of 0 below would fail.
    SetInsideFrame(true);
    // Back-buffer row r holds red r, green 7.
    uint8_t* screen = BackBuffer();
    ASSERT_NE(screen, nullptr);
    // Red tells the row and blue the column, so a pixel found in the texture says where on the
    // screen it came from.
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 128; ++x)
        {
            uint8_t* p = screen + (row * 128 + x) * 4;
            p[0] = static_cast<uint8_t>(row);
            p[1] = 7;
            p[2] = static_cast<uint8_t>(x);
            p[3] = 255;
        }

    Texture2D* t = MakeTexture(128, 4, kTexFormatRGBA32, false);
    LogCapture log;
    // Drops the calls made so far, so that the search below can only find this read.
    recording.ClearLog();
    // Source x -10 and width 100 read 90 columns from column 0.
    t->ReadPixels(0, -10, 2, 100, 2, 0, 1, 0);
    bool sawRead = false;
    // The text holds the clipped arguments: 512 bytes per row (128 pixels of 4), source (0, 2),
    // size 90 x 2, then the format.
    for (const std::string& line : recording.GetLog())
        sawRead = sawRead || (line.find("ReadbackImage(") == 0 &&
                              line.find(", 512, 0, 2, 90, 2, 4 -> true") != std::string::npos);
    EXPECT_TRUE(sawRead);
    EXPECT_EQ(log.Count(), 0u);
    ColorRGBA32 row[128];
    ASSERT_TRUE(t->GetPixels32(0, 1, 128, 1, 0, row));
    EXPECT_TRUE(row[0].r == 2 && row[0].g == 7 && row[0].b == 0);
    // Column 89 is the last of the 90 that are left after the ten columns left of the screen are
    // taken off.
    EXPECT_TRUE(row[89].r == 2 && row[89].b == 89);
    EXPECT_EQ(row[90].g, 0xCD) << "beyond the clipped width nothing is written";
    ASSERT_TRUE(t->GetPixels32(0, 2, 128, 1, 0, row));
    EXPECT_EQ(row[0].r, 3);

    // Flipped: rows 5 and 6 of the screen land as 6 then 5; a rectangle
    // taller than the texture stops at its top.
    t->ReadPixels(0, 0, 5, 4, 10, 0, 2, Texture2D::kReadPixelsFlipY);
    // Height 10 at row 2 of 4 is cut to two rows, screen rows 5 and 6. In the 4-pixel-wide read,
    // row[4] is the start of the second row, and the flip has put screen row 5 there.
    ASSERT_TRUE(t->GetPixels32(0, 2, 4, 2, 0, row));
    EXPECT_EQ(row[0].r, 6);
    EXPECT_EQ(row[4].r, 5);
    EXPECT_EQ(log.Count(), 0u);

    struct Refusal
    {
        int image, sx, sy, w, h, dx, dy;
        const char* message;
    };
    // Column 128 is the first one outside a texture 128 wide, and -1 the first row below it.
    const Refusal refusals[] = {
        {0, 0, 0, 4, 1, 128, 0, "Trying to read pixels out of bounds"},
        {0, 0, 0, 4, 1, 0, -1, "Trying to read pixels out of bounds"},
        {0, 0, 0, -4, 1, 0, 0, "Negative read pixels rectangle width|height"},
        {1, 0, 0, 4, 1, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
    };
    for (const Refusal& r : refusals)
    {
        LogCapture refused;
        recording.ClearLog();
        t->ReadPixels(r.image, r.sx, r.sy, r.w, r.h, r.dx, r.dy, 0);
        EXPECT_EQ(refused.Count(LogType_Error, r.message), 1u) << r.message;
        EXPECT_EQ(refused.Count(), 1u) << r.message;
        // The device must not have been asked for a read in any refused case; a message alone
        // would not prove that.
        for (const std::string& line : recording.GetLog())
            EXPECT_EQ(line.find("ReadbackImage("), std::string::npos) << r.message;
    }

    // Outside a frame from the back buffer: said, and read all the same.
    SetInsideFrame(false);
    LogCapture outside;
    t->ReadPixels(0, 0, 9, 1, 1, 0, 0, 0);
    EXPECT_EQ(outside.Count(LogType_Error, "ReadPixels was called to read pixels from system frame buffer, while not "
                                           "inside drawing frame."),
              1u);
    // Screen row 9 has arrived in the texture, so the message didn't stop the read.
    ASSERT_TRUE(t->GetPixels32(0, 0, 1, 1, 0, row));
    EXPECT_EQ(row[0].r, 9);

    // The null device holds RGBA8 only: it refuses an RGB24 destination
    // rather than writing 4 bytes into each 3-byte pixel past the row's end.
    SetInsideFrame(true);
    Texture2D* narrow = MakeTexture(4, 1, kTexFormatRGB24, false);
    LogCapture refusedFormat;
    // Three pixels from column 1 would end exactly at the row's last column, which is checked
    // below and must still hold the fill.
    narrow->ReadPixels(0, 0, 0, 3, 1, 1, 0, 0);
    EXPECT_EQ(refusedFormat.Count(), 1u);
    ASSERT_TRUE(narrow->GetPixels32(0, 0, 4, 1, 0, row));
    EXPECT_EQ(row[3].r, 0xCD);
}

TEST_F(Texture2DPixelsTest, ReadPixelsRebuildsMipMapsOnRequest)
{
    SetInsideFrame(true);
    ColorRGBAf white(1, 1, 1, 1);
    // Paints the back buffer white, so read pixels are 255 and can't be mistaken for the 0xCD
    // fill.
    recording.Clear(kGfxClearColor, white, 1.0f, 0);
    Texture2D* t = MakeTexture(4, 4, kTexFormatRGBA32, true);
    t->ReadPixels(0, 0, 0, 4, 4, 0, 0, 0);
    ColorRGBA32 top = {};
    // Level 2 of a 4 x 4 texture is a single pixel, made from the whole picture once the chain is
    // rebuilt.
    ASSERT_TRUE(t->GetPixels32(0, 0, 1, 1, 2, &top));
    EXPECT_EQ(top.r, 0xCD) << "the chain is left alone without the flag";
    t->ReadPixels(0, 0, 0, 4, 4, 0, 0, Texture2D::kReadPixelsRebuildMipMaps);
    ASSERT_TRUE(t->GetPixels32(0, 0, 1, 1, 2, &top));
    // Level 0 is white all over, so the smallest level must be white as well, whatever filter made
    // it.
    EXPECT_EQ(top.r, 255);
}

// Alpha8 can be read into on the OpenGL ES and Metal renderers only.
class Texture2DReadPixelsAlphaTest : public Texture2DPixelsTest,
                                     public testing::WithParamInterface<GfxDeviceRenderer>
{
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam can already choose
    // the renderer for the base class here.
    Texture2DReadPixelsAlphaTest() : Texture2DPixelsTest(GetParam()) {}
};

TEST_P(Texture2DReadPixelsAlphaTest, Alpha8FollowsTheRenderer)
{
    SetInsideFrame(true);
    Texture2D* t = MakeTexture(4, 4, kTexFormatAlpha8, false);
    LogCapture log;
    t->ReadPixels(0, 0, 0, 1, 1, 0, 0, 0);
    // Of the five renderers listed at the end, only the null one must refuse Alpha8.
    const bool allowed = GetParam() != kGfxRendererNull;
    EXPECT_EQ(log.Count(LogType_Error, "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, "
                                       "RGBAFloat or RGBAHalf"),
              allowed ? 0u : 1u);
    // RGB565 is refused on each of the renderers. The same capture goes on counting, so the total
    // is 1 where Alpha8 was allowed and 2 where it was refused too.
    Texture2D* half = MakeTexture(4, 4, kTexFormatRGB565, false);
    half->ReadPixels(0, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_EQ(log.Count(LogType_Error, "Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, "
                                       "RGBAFloat or RGBAHalf"),
              allowed ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Renderers, Texture2DReadPixelsAlphaTest,
                         testing::Values(kGfxRendererNull, kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x,
                                         kGfxRendererMetal, kGfxRendererOpenGLES31));
} // namespace
