/*
 * Checks image storage, clipping, copying, clearing, flipping and high-quality scaling by
 * comparing raw pixel bytes with values worked out by hand or rebuilt step by step. Pseudo-random
 * fills come from fixed seeds, so a failure repeats with the same data. Regions that must stay
 * untouched are first filled with a marker byte, which turns a stray write into a mismatch. The
 * scaling tests take stb_image_resize as the reference, comparing bytes where the same resize is
 * expected and using a tolerance where a separate resampler is measured against it. Tests that
 * expect errors, or silence, hold a LogCapture while the calls run.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Graphics/ImageResampler.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/Math/HalfConversion.h"

#include <gtest/gtest.h>
#include <stb/stb_image_resize.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Writes only width x bytes-per-pixel in each row and steps by row pointer, so padding between the
// rows of a wider buffer keeps its old contents. The byte is taken from bits 16 to 23 of the
// generator state because the low bits of such a generator repeat after very few steps.
void ImageTestFill(const ImageReference& image, uint32_t seed)
{
    for (int r = 0; r < image.GetHeight(); ++r)
    {
        uint8_t* p = image.GetRowPtr(r);
        for (int i = 0; i < image.GetWidth() * GetBytesPerPixel(image.GetFormat()); ++i)
        {
            seed = seed * 1103515245u + 12345u;
            p[i] = uint8_t(seed >> 16);
        }
    }
}

// Copies row bytes x height in one run, padding included, so it suits images that own whole rows.
// On a clipped view it would also pick up the parent's pixels beside the view. The image must have
// data.
std::vector<uint8_t> ImageTestBytes(const ImageReference& image)
{
    const uint8_t* p = image.GetImageData();
    return std::vector<uint8_t>(p, p + size_t(image.GetRowBytes()) * image.GetHeight());
}

// Reads count pixels from column x without clipping; the caller keeps x + count within the row.
// Unlike ImageTestBytes it leaves out what follows them in the row.
std::vector<uint8_t> ImageTestRow(const ImageReference& image, int row, int x, int count)
{
    const int bpp = GetBytesPerPixel(image.GetFormat());
    const uint8_t* p = image.GetRowPtr(row) + x * bpp;
    return std::vector<uint8_t>(p, p + count * bpp);
}

// For formats made of 32-bit floats. The top 24 bits of the state fit a float exactly and map to
// -1 up to just below 3: state 0x80000000 gives 0.5 x 4 - 1 = 1. Values below 0 and above 1 are
// wanted so that clamping to the unit range would show.
void ImageTestFillFloats(const ImageReference& image, uint32_t seed)
{
    const int n = image.GetWidth() * GetBytesPerPixel(image.GetFormat()) / 4;
    for (int r = 0; r < image.GetHeight(); ++r)
    {
        float* p = reinterpret_cast<float*>(image.GetRowPtr(r));
        for (int i = 0; i < n; ++i)
        {
            seed = seed * 1103515245u + 12345u;
            p[i] = float(seed >> 8) / float(1 << 24) * 4.0f - 1.0f;
        }
    }
}
} // namespace

TEST(Image, ReferencesOutsideTheFormatSetHaveNoData)
{
    uint8_t pixels[64] = {};
    // One width, height, format and pointer, and whether the reference should keep the pointer.
    // The raw numbers are format values tested as they are: 22 is accepted, while 9, 10, 40, 0 and
    // -3 are not.
    struct Case
    {
        int width, height;
        TextureFormat format;
        void* data;
        bool hasData;
    } cases[] = {
        {2, 2, kTexFormatRGBA32, pixels, true}, {2, 2, kTexFormatR8, pixels, true},
        {2, 2, kTexFormatARGB1555, pixels, true}, {2, 2, 22, pixels, true},
        {2, 2, kTexFormatLuminance8, pixels, false}, {2, 2, 9, pixels, false},
        {2, 2, 10, pixels, false}, {2, 2, 40, pixels, false},
        {2, 2, 0, pixels, false}, {2, 2, -3, pixels, false},
        {0, 2, kTexFormatRGBA32, pixels, false}, {2, -1, kTexFormatRGBA32, pixels, false},
        {2, 2, kTexFormatRGBA32, nullptr, false},
    };
    for (const Case& c : cases)
    {
        // Only the pointer is examined here and no pixel is read, so width x 4 serves as the row
        // size for each format, even with zero or negative heights.
        const ImageReference ref(c.width, c.height, c.width * 4, c.format, c.data);
        EXPECT_EQ(ref.GetImageData() != nullptr, c.hasData) << c.format << " " << c.width << "x" << c.height;
        // The format is reported as it was given even when the data has been dropped, so callers
        // have to test the data pointer, not the format.
        EXPECT_EQ(ref.GetFormat(), c.format);
        // An Image allocates its own buffer, so the row with a null pointer has no counterpart:
        // its size and format are valid and would give data.
        if (c.data != nullptr)
        {
            const Image image(c.width, c.height, c.format);
            EXPECT_EQ(image.GetImageData() != nullptr, c.hasData) << c.format;
        }
    }

    // Every operation on an empty side does nothing.
    LogCapture log;
    uint8_t other[64];
    std::memset(other, 0x5A, sizeof(other));
    const ImageReference target(4, 4, 16, kTexFormatRGBA32, other);
    // Size, stride and pointer are valid here; format 40 alone makes the reference empty.
    const ImageReference empty(4, 4, 16, 40, pixels);
    // The empty image is tried as source and as destination in each mode, since either side must
    // be enough to stop the blit.
    for (BlitMode mode : {kBlitCopy, kBlitPointScale, kBlitBilinearScale, kBlitHighQualityScale})
    {
        target.BlitImage(empty, mode);
        empty.BlitImage(target, mode);
    }
    target.BlitImage(empty, -1, 2);
    empty.ClearImage(ColorRGBA32(1, 2, 3, 4));
    empty.FlipImageY();
    EXPECT_EQ(std::vector<uint8_t>(other, other + 64), std::vector<uint8_t>(64, 0x5A));
    EXPECT_EQ(empty.ClipImage(0, 0, 2, 2).GetImageData(), nullptr);
    // Empty images are skipped silently, whereas a pair of valid formats without a converter logs
    // an error.
    EXPECT_EQ(log.Count(), 0u);
}

TEST(Image, ImagesCarrySixteenZeroedTailBytes)
{
    // SetImage reuses a larger buffer without shrink and zeroes the 16 bytes
    // after its new last row; with shrink it takes a new buffer.
    Image image(8, 8, kTexFormatRGBA32);
    ASSERT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetRowBytes(), 32);
    // The 8 x 8 image takes 8 x 32 = 256 bytes, so the tail begins at offset 256; a 16 x 1 Alpha8
    // reference laid over it lets the byte helper read it.
    EXPECT_EQ(ImageTestBytes(ImageReference(16, 1, 16, kTexFormatAlpha8, image.GetImageData() + 256)),
              std::vector<uint8_t>(16, 0));
    // Dirties the pixels so that the next step can tell kept bytes from freshly zeroed ones.
    std::memset(image.GetImageData(), 0xEE, 256);
    uint8_t* const buffer = image.GetImageData();
    // Needs 4 x 16 + 16 = 80 bytes, which fits the existing buffer. The first 64 bytes keep 0xEE,
    // so SetImage does not clear pixels on reuse, and bytes 64 to 79 must turn from 0xEE to zero.
    image.SetImage(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), buffer);
    EXPECT_EQ(image.GetRowBytes(), 16);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 64), std::vector<uint8_t>(64, 0xEE));
    EXPECT_EQ(std::vector<uint8_t>(buffer + 64, buffer + 80), std::vector<uint8_t>(16, 0));
    image.SetImage(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), buffer);
    // Two pixels of 4 bytes over 4 rows make 32 bytes, which is where the zeroed tail of the new
    // buffer is looked for.
    image.SetImage(2, 4, kTexFormatRGBA32, true);
    EXPECT_NE(image.GetImageData(), buffer);
    EXPECT_EQ(std::vector<uint8_t>(image.GetImageData() + 32, image.GetImageData() + 48), std::vector<uint8_t>(16, 0));

    // A buffer that no longer fits is replaced; an empty size frees it.
    image.SetImage(64, 64, kTexFormatRGBAFloat, false);
    ASSERT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetRowBytes(), 64 * 16);
    image.SetImage(0, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), nullptr);
    // A usable size with an unsupported format releases the data just as an empty size does.
    image.SetImage(4, 4, 40, false);
    EXPECT_EQ(image.GetImageData(), nullptr);
}

TEST(Image, SetImageCopiesAReferenceIncludingAViewOfItself)
{
    Image source(5, 3, kTexFormatRGB24);
    ImageTestFill(source, 4);
    Image copy;
    copy.SetImage(source, false);
    EXPECT_EQ(ImageTestBytes(copy), ImageTestBytes(source));
    // Source and target are the same object, so the pixels have to survive even though shrink asks
    // for a new buffer.
    copy.SetImage(copy, true);
    EXPECT_EQ(ImageTestBytes(copy), ImageTestBytes(source));

    // A view into the image's own buffer survives the buffer's change.
    const std::vector<uint8_t> expected = ImageTestRow(source, 1, 1, 3);
    // The view points into the buffer that this call replaces, so its pixels must be copied out
    // before the old buffer goes away. The result is 9 bytes, 3 pixels of 3, which also shows that
    // the view's wider stride is not carried over.
    copy.SetImage(copy.ClipImage(1, 1, 3, 1), true);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(ImageTestBytes(copy), expected);
}

TEST(Image, ReformatImageBlitsIntoTheNewFormat)
{
    Image image(3, 2, kTexFormatARGB32);
    ImageTestFill(image, 9);
    const std::vector<uint8_t> argb = ImageTestBytes(image);
    uint8_t* const buffer = image.GetImageData();
    // With size and format unchanged the buffer stays in place, so pointers into it remain valid;
    // the calls after this one change the format or the size.
    image.ReformatImage(3, 2, kTexFormatARGB32);
    EXPECT_EQ(image.GetImageData(), buffer);
    image.ReformatImage(3, 2, kTexFormatRGBA32);
    ASSERT_EQ(image.GetFormat(), kTexFormatRGBA32);
    const std::vector<uint8_t> rgba = ImageTestBytes(image);
    // ARGB32 stores alpha in byte 0 and red in byte 1; RGBA32 stores red in byte 0 and alpha in
    // byte 3.
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(rgba[i * 4 + 0], argb[i * 4 + 1]);
        EXPECT_EQ(rgba[i * 4 + 3], argb[i * 4 + 0]);
    }
    // Doubling gives a step of 0x8000 and a start of 0x4000 on both axes. Column 5 reads (0x4000 +
    // 5 x 0x8000) >> 16 = 2 and row 3 reads (0x4000 + 3 x 0x8000) >> 16 = 1, which is source pixel
    // 1 x 3 + 2 = 5, bytes 20 to 23.
    image.ReformatImage(6, 4, kTexFormatRGBA32, kBlitPointScale);
    EXPECT_EQ(ImageTestRow(image, 3, 5, 1), std::vector<uint8_t>(rgba.begin() + 20, rgba.begin() + 24));
}

TEST(Image, CopiesTakeTheOverlappingTopLeftRectangle)
{
    Image source(4, 4, kTexFormatRGBA32);
    ImageTestFill(source, 1);
    // A 2 x 3 destination inside a larger buffer: nothing outside it moves.
    std::vector<uint8_t> buffer(4 * 4 * 4, 0x77);
    // Each 16-byte row has 8 bytes inside the destination and 8 beyond it, and the buffer's fourth
    // row lies outside altogether. Copying by stride instead of by width would overwrite the
    // marker bytes.
    const ImageReference destination(2, 3, 16, kTexFormatRGBA32, buffer.data());
    destination.BlitImage(source);
    for (int r = 0; r < 4; ++r)
    {
        const std::vector<uint8_t> row(buffer.begin() + r * 16, buffer.begin() + r * 16 + 16);
        std::vector<uint8_t> expected(16, 0x77);
        if (r < 3)
        {
            const std::vector<uint8_t> part = ImageTestRow(source, r, 0, 2);
            std::copy(part.begin(), part.end(), expected.begin());
        }
        EXPECT_EQ(row, expected) << r;
    }

    // Point and bilinear modes between equal sizes are the plain blit.
    Image a(4, 4, kTexFormatRGB565), b(4, 4, kTexFormatRGB565), c(4, 4, kTexFormatRGB565);
    // The RGBA32 source also has to be converted to RGB565, so the comparison covers the
    // conversion and not just a row copy.
    a.BlitImage(source, kBlitCopy);
    b.BlitImage(source, kBlitPointScale);
    c.BlitImage(source, kBlitBilinearScale);
    EXPECT_EQ(ImageTestBytes(b), ImageTestBytes(a));
    EXPECT_EQ(ImageTestBytes(c), ImageTestBytes(a));
}

TEST(Image, UnsupportedPairsLogAndLeaveTheDestination)
{
    LogCapture log;
    Image source(2, 2, kTexFormatRGB565);
    ImageTestFill(source, 2);
    Image destination(2, 2, kTexFormatR8);
    std::memset(destination.GetImageData(), 0x33, 4);
    destination.BlitImage(source);
    // The message carries the numeric format values, source first: 7 is RGB565 and 63 is R8.
    EXPECT_EQ(log.Count(LogType_Error, "Remapping between formats 7 -> 63 is not supported"), 1u);
    EXPECT_EQ(ImageTestBytes(destination), std::vector<uint8_t>(4, 0x33));
    // Modes above 3 do nothing.
    BlitImage(source, destination, static_cast<BlitMode>(4));
    // Still the single message from the failed conversion: an unknown mode is ignored without
    // logging.
    EXPECT_EQ(log.Count(), 1u);
}

TEST(Image, BlitAtClipsBothImages)
{
    Image source(4, 4, kTexFormatAlpha8);
    for (int i = 0; i < 16; ++i)
        source.GetImageData()[i] = uint8_t(i);
    // x and y say where the source's top-left pixel lands in the destination. At (-1, -1)
    // destination pixel (0, 0) shows source (1, 1), value 1 x 4 + 1 = 5. At (2, 1) only column 2
    // of rows 1 and 2 is covered, by values 0 and 4. Offsets -4 and 3 put the source just beyond
    // an edge, and the extreme integers require clipping that does not overflow when a size is
    // added to an offset.
    struct Case
    {
        int x, y;
        std::vector<uint8_t> expected; // 3 x 3 destination
    } cases[] = {
        {-1, -1, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
        {2, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 4}},
        {0, 0, {0, 1, 2, 4, 5, 6, 8, 9, 10}},
        {-4, 0, std::vector<uint8_t>(9, 0xFF)},
        {3, 3, std::vector<uint8_t>(9, 0xFF)},
        {INT32_MIN, INT32_MAX, std::vector<uint8_t>(9, 0xFF)},
    };
    for (const Case& c : cases)
    {
        Image destination(3, 3, kTexFormatAlpha8);
        std::memset(destination.GetImageData(), 0xFF, 9);
        destination.BlitImage(source, c.x, c.y);
        EXPECT_EQ(ImageTestBytes(destination), c.expected) << c.x << ", " << c.y;
    }
    // Converting at an offset.
    Image alpha(1, 1, kTexFormatAlpha8);
    alpha.GetImageData()[0] = 0x80;
    Image argb(2, 2, kTexFormatARGB32);
    std::memset(argb.GetImageData(), 0x11, 16);
    // The source covers just the last pixel of the 2 x 2 image. Its alpha goes to byte 0 of the
    // ARGB32 pixel and the colour bytes become 0, while the neighbour on its left keeps 0x11.
    argb.BlitImage(alpha, 1, 1);
    EXPECT_EQ(ImageTestRow(argb, 1, 0, 2), (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0x80, 0, 0, 0}));
}

TEST(Image, ClipImageClampsTheCorner)
{
    Image image(8, 8, kTexFormatRGBA32);
    // The first four numbers are the request, the last four the expected corner and size. A
    // negative corner moves to 0 without shortening the request: x = -5 with width 10 gives 8, not
    // 5. A corner past the edge stops at the edge, so x = 9 gives 8 and width 0 while the height
    // stays 4. With INT32_MAX the size becomes 8 - 1 = 7, so corner plus size must not be computed
    // in a way that overflows.
    struct Case
    {
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {-5, 0, 10, 10, 0, 0, 8, 8}, {6, 5, 5, 5, 6, 5, 2, 3}, {2, 3, 1, 2, 2, 3, 1, 2},
        {9, 0, 4, 4, 8, 0, 0, 4},    {0, 0, -3, 4, 0, 0, 0, 4}, {1, 1, INT32_MAX, INT32_MAX, 1, 1, 7, 7},
    };
    for (const Case& c : cases)
    {
        const ImageReference view = image.ClipImage(c.x, c.y, c.w, c.h);
        EXPECT_EQ(view.GetWidth(), c.ew) << c.x << "," << c.y;
        EXPECT_EQ(view.GetHeight(), c.eh) << c.x << "," << c.y;
        // A view keeps its parent's stride, even when the view is empty, because its rows still
        // lie that far apart.
        EXPECT_EQ(view.GetRowBytes(), 32);
        // The corner is checked through the pointer: ey rows of 32 bytes plus ex pixels of 4. One
        // empty dimension is enough for a null pointer.
        if (c.ew > 0 && c.eh > 0)
            EXPECT_EQ(view.GetImageData(), image.GetImageData() + c.ey * 32 + c.ex * 4);
        else
            EXPECT_EQ(view.GetImageData(), nullptr);
    }
    const ImageReference none = ImageReference().ClipImage(0, 0, 4, 4);
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_EQ(none.GetImageData(), nullptr);
}

TEST(Image, ClearNarrowsTheColourIntoEachChannel)
{
    // Pixel bytes are listed in memory order, low byte first for 16-bit formats. For ARGB4444 the
    // colour narrows to nibbles A 0, R 15, G 8, B 0, which is 0x0F80 and is stored as 0x80, 0x0F.
    // The alpha and colour modes must leave the other channels as they were, so clearing only the
    // colour of Alpha8 changes nothing.
    struct Case
    {
        TextureFormat format;
        ClearMode mode;
        std::vector<uint8_t> before, after; // one pixel
    } cases[] = {
        // (255, 128, 7, 0) into RGB565: 0xFC00.
        {kTexFormatRGB565, kClearAll, {0x12, 0x34}, {0x00, 0xFC}},
        {kTexFormatARGB32, kClearAlpha, {1, 2, 3, 4}, {0, 2, 3, 4}},
        {kTexFormatARGB32, kClearColor, {1, 2, 3, 4}, {1, 255, 128, 7}},
        {kTexFormatRGB24, kClearAll, {9, 9, 9}, {255, 128, 7}},
        {kTexFormatBGR24, kClearColor, {9, 9, 9}, {7, 128, 255}},
        {kTexFormatARGB4444, kClearAll, {0x12, 0x34}, {0x80, 0x0F}},
        {kTexFormatAlpha8, kClearColor, {0x42}, {0x42}},
        {kTexFormatR8, kClearAll, {0x42}, {255}},
    };
    for (const Case& c : cases)
    {
        const int bpp = GetBytesPerPixel(c.format);
        Image image(3, 2, c.format);
        // Pixels are addressed as one run of six, which relies on Image packing its rows without
        // padding, 9 bytes a row for RGB24.
        for (int i = 0; i < 6; ++i)
            std::memcpy(image.GetImageData() + i * bpp, c.before.data(), bpp);
        image.ClearImage(ColorRGBA32(255, 128, 7, 0), c.mode);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::vector<uint8_t>(image.GetImageData() + i * bpp, image.GetImageData() + (i + 1) * bpp), c.after)
                << c.format << " mode " << c.mode << " pixel " << i;
    }
    LogCapture log;
    Image floats(2, 2, kTexFormatRGBAHalf);
    std::memset(floats.GetImageData(), 0, 32);
    // Float and half images are refused with an error and keep their contents.
    floats.ClearImage(ColorRGBA32(1, 1, 1, 1));
    EXPECT_EQ(log.Count(LogType_Error, "Clearing float images not supported in player"), 1u);
    EXPECT_EQ(ImageTestBytes(floats), std::vector<uint8_t>(32, 0));
}

TEST(Image, FlipSwapsRowsAroundTheMiddle)
{
    // Odd heights have a middle row that must stay where it is, and height 1 has no pair to swap.
    // Row r must hold what row height - 1 - r held, 9 bytes for 3 RGB24 pixels.
    for (int height : {1, 2, 3, 4})
    {
        Image image(3, height, kTexFormatRGB24);
        ImageTestFill(image, uint32_t(height));
        const std::vector<uint8_t> before = ImageTestBytes(image);
        image.FlipImageY();
        for (int r = 0; r < height; ++r)
            EXPECT_EQ(ImageTestRow(image, r, 0, 3),
                      std::vector<uint8_t>(before.begin() + (height - 1 - r) * 9, before.begin() + (height - r) * 9))
                << height << " row " << r;
    }
}

TEST(Image, HighQualityScaleGoesThroughAFormatTheResamplerTakes)
{
    InitHalfConversionTable();
    // RGBAHalf has no intermediate: nothing happens, unless the sizes match.
    Image half(4, 4, kTexFormatRGBAHalf);
    ImageTestFill(half, 3);
    Image halfSmall(2, 2, kTexFormatRGBAHalf);
    std::memset(halfSmall.GetImageData(), 0x66, 32);
    // The refusal leaves the destination as it was; with equal sizes, as below, no resampling is
    // needed and the pixels are copied.
    halfSmall.BlitImage(half, kBlitHighQualityScale);
    EXPECT_EQ(ImageTestBytes(halfSmall), std::vector<uint8_t>(32, 0x66));
    Image halfSame(4, 4, kTexFormatRGBAHalf);
    halfSame.BlitImage(half, kBlitHighQualityScale);
    EXPECT_EQ(ImageTestBytes(halfSame), ImageTestBytes(half));

    // ARGB4444 resizes in ARGB32; shrinking across and growing down takes
    // Mitchell one way and the cubic B-spline the other, edges clamped.
    Image source(8, 4, kTexFormatARGB4444);
    ImageTestFill(source, 5);
    Image result(3, 6, kTexFormatARGB4444);
    // Going from 8 to 3 columns shrinks and from 4 to 6 rows grows, so a single call uses both
    // filters. The steps below rebuild it: widen to ARGB32, resize, then narrow once at the end.
    result.BlitImage(source, kBlitHighQualityScale);
    Image argb(8, 4, kTexFormatARGB32);
    argb.BlitImage(source);
    Image resized(3, 6, kTexFormatARGB32);
    // Alpha is channel 0 because ARGB32 stores it first. The premultiplied flag keeps stb from
    // weighting colours by alpha, and a return value of 1 means success.
    ASSERT_EQ(stbir_resize(argb.GetImageData(), 8, 4, argb.GetRowBytes(), resized.GetImageData(), 3, 6,
                           resized.GetRowBytes(), STBIR_TYPE_UINT8, 4, 0, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP,
                           STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR,
                           nullptr),
              1);
    Image expected(3, 6, kTexFormatARGB4444);
    expected.BlitImage(resized);
    EXPECT_EQ(ImageTestBytes(result), ImageTestBytes(expected));

    // An alpha source does not resize in an opaque destination's format.
    Image rgba(6, 6, kTexFormatRGBA32);
    ImageTestFill(rgba, 8);
    Image rgb(3, 3, kTexFormatRGB24);
    rgb.BlitImage(rgba, kBlitHighQualityScale);
    Image rgbaSmall(3, 3, kTexFormatRGBA32);
    // The expected image is resized with its alpha in RGBA32 and loses it only in the final copy
    // to RGB24.
    ResizeImageHighQuality(rgba, rgbaSmall);
    Image rgbExpected(3, 3, kTexFormatRGB24);
    rgbExpected.BlitImage(rgbaSmall);
    EXPECT_EQ(ImageTestBytes(rgb), ImageTestBytes(rgbExpected));
}

TEST(Image, OurResamplerMatchesStbWithTheSameKernel)
{
    // The sizes mix shrinking and growing per axis, an axis that keeps its size, single pixels and
    // single rows, where clamping at the edges supplies the missing neighbours, and 1 to 4
    // channels.
    struct Case
    {
        int sw, sh, dw, dh, channels;
    } cases[] = {
        {16, 16, 5, 7, 4}, {17, 9, 4, 3, 3}, {8, 8, 20, 13, 4}, {9, 5, 3, 11, 1},
        {1, 1, 3, 2, 4},   {7, 1, 2, 1, 4},  {64, 48, 21, 47, 3}, {5, 5, 5, 2, 2},
        {12, 30, 13, 61, 4}, {3, 200, 2, 9, 1},
    };
    for (const Case& c : cases)
    {
        for (int filter : {STBIR_FILTER_MITCHELL, STBIR_FILTER_CUBICBSPLINE, STBIR_FILTER_CATMULLROM})
        {
            std::vector<float> input(size_t(c.sw) * c.sh * c.channels);
            uint32_t seed = uint32_t(c.sw * 31 + c.dh);
            for (float& v : input)
            {
                seed = seed * 1103515245u + 12345u;
                v = float(seed >> 8) / float(1 << 24) * 4.0f - 1.0f;
            }
            // -99 lies far outside the input range of -1 to 3, so an output value that one side
            // never wrote stands out.
            std::vector<float> ours(size_t(c.dw) * c.dh * c.channels, -99.0f);
            std::vector<float> theirs(ours.size(), -99.0f);
            // Strides are in bytes, hence the factor 4. The same kernel is passed for both axes,
            // whether they shrink or grow, so that both libraries evaluate the same filter.
            ASSERT_TRUE(ResampleFloatImage(input.data(), c.sw, c.sh, c.sw * c.channels * 4, ours.data(), c.dw, c.dh,
                                           c.dw * c.channels * 4, c.channels, filter, filter));
            ASSERT_EQ(stbir_resize(input.data(), c.sw, c.sh, c.sw * c.channels * 4, theirs.data(), c.dw, c.dh,
                                   c.dw * c.channels * 4, STBIR_TYPE_FLOAT, c.channels, STBIR_ALPHA_CHANNEL_NONE,
                                   STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                                   stbir_filter(filter), stbir_filter(filter), STBIR_COLORSPACE_LINEAR, nullptr),
                      1);
            for (size_t i = 0; i < ours.size(); ++i)
                ASSERT_NEAR(ours[i], theirs[i], 1e-5f)
                    << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " filter " << filter << " at " << i;
        }
    }
    // Bad arguments return false: null images here, then a horizontal filter value of 2 beside an
    // accepted 5, then a destination width of 0.
    EXPECT_FALSE(ResampleFloatImage(nullptr, 1, 1, 4, nullptr, 1, 1, 4, 1, 5, 5));
    float one = 1.0f, out = 0.0f;
    EXPECT_FALSE(ResampleFloatImage(&one, 1, 1, 4, &out, 1, 1, 4, 1, 2, 5));
    EXPECT_FALSE(ResampleFloatImage(&one, 1, 1, 4, &out, 0, 1, 4, 1, 5, 5));
}

TEST(Image, FloatImagesShrinkWithTheLiftedMitchellKernel)
{
    // The lifted kernel has no negative lobe and keeps unit area.
    float area = 0.0f;
    // Midpoint sum over -2 to 2 in steps of 0.001, sampling from -1.9995 to 1.9995 so that no
    // sample falls on the ends of the kernel. The running float sum gathers rounding error, hence
    // the wider tolerance on the area.
    for (int i = -2000; i < 2000; ++i)
    {
        const float k = EvaluateImageResampleKernel(kImageResampleLiftedMitchell, (float(i) + 0.5f) / 1000.0f);
        EXPECT_GE(k, 0.0f);
        area += k / 1000.0f;
    }
    EXPECT_NEAR(area, 1.0f, 1e-4f);
    // 16/18 is the peak of the ordinary Mitchell kernel. Raising that unit-area kernel by 2/27
    // over its width of 4 gives an area of 1 + 8/27 = 35/27, and the factor 27/35 brings it back
    // to 1. The peak is then 26/27 x 27/35 = 26/35, about 0.743.
    EXPECT_NEAR(EvaluateImageResampleKernel(kImageResampleLiftedMitchell, 0.0f), (16.0f / 18 + 2.0f / 27) * 27 / 35, 1e-6f);
    EXPECT_EQ(EvaluateImageResampleKernel(kImageResampleLiftedMitchell, 2.0f), 0.0f);

    // A hard edge shrunk: stb's Mitchell rings below 0 and above 1, the
    // lifted kernel stays inside.
    const int sw = 32, sh = 4, dw = 10, dh = 4;
    Image source(sw, sh, kTexFormatRGBAFloat);
    // Each output column covers 3.2 source columns, so the step at column 15 falls at 15 / 3.2 =
    // 4.69, inside an output pixel. Every row and channel holds the same edge.
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            for (int c = 0; c < 4; ++c)
                reinterpret_cast<float*>(source.GetRowPtr(y))[x * 4 + c] = x < 15 ? 0.0f : 1.0f;
    Image ours(dw, dh, kTexFormatRGBAFloat);
    ours.BlitImage(source, kBlitHighQualityScale);
    std::vector<float> mitchell(size_t(dw) * dh * 4);
    stbir_resize(source.GetImageData(), sw, sh, source.GetRowBytes(), mitchell.data(), dw, dh, dw * 16, STBIR_TYPE_FLOAT,
                 4, 3, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL,
                 STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr);
    // The minima start at 1 and the maxima at 0, the opposite ends of the source's range, so the
    // first value already moves them.
    float ourMin = 1, ourMax = 0, theirMin = 1, theirMax = 0;
    for (int i = 0; i < dw * dh * 4; ++i)
    {
        const float v = reinterpret_cast<const float*>(ours.GetImageData())[i];
        ourMin = std::min(ourMin, v);
        ourMax = std::max(ourMax, v);
        theirMin = std::min(theirMin, mitchell[i]);
        theirMax = std::max(theirMax, mitchell[i]);
    }
    // Shows that this edge really makes the ordinary kernel undershoot; without that the two
    // checks on the lifted kernel would prove little.
    EXPECT_LT(theirMin, 0.0f);
    EXPECT_GE(ourMin, 0.0f);
    // Weights that should add up to 1 may exceed it slightly through rounding, hence the small
    // allowance at the top.
    EXPECT_LE(ourMax, 1.0f + 1e-6f);

    // RGBFloat goes the same way; growing in both directions is stb's
    // B-spline.
    Image rgbf(5, 5, kTexFormatRGBFloat);
    ImageTestFillFloats(rgbf, 6);
    Image grown(9, 7, kTexFormatRGBFloat);
    grown.BlitImage(rgbf, kBlitHighQualityScale);
    std::vector<float> bspline(9 * 7 * 3);
    stbir_resize(rgbf.GetImageData(), 5, 5, rgbf.GetRowBytes(), bspline.data(), 9, 7, 9 * 12, STBIR_TYPE_FLOAT, 3,
                 STBIR_ALPHA_CHANNEL_NONE, STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                 STBIR_FILTER_CUBICBSPLINE, STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr);
    // Compared byte for byte, not within a tolerance, so even a change in the order of the float
    // operations can fail here.
    EXPECT_EQ(std::memcmp(grown.GetImageData(), bspline.data(), bspline.size() * 4), 0);
}
