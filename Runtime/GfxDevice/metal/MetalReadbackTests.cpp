/*
 * Checks readback, screenshots and grabs against textures whose rows hold their own row number, so
 * a byte read tells which texture row it came from. The fixture builds such surfaces, registers
 * them by id and keeps the command context and pass flag that the code under test changes. Log
 * captures check the error messages, and a counting callback stands in for the shader copy to show
 * which path a grab took. Grabs need OpenPassOn first, since without a render encoder they do
 * nothing.
 */
#include "Runtime/GfxDevice/metal/MetalReadback.h"

#include "Runtime/GfxDevice/metal/MetalTestFixture.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kReadbackColorID = 51, kReadbackGrabID = 52;
const char* const kOutOfBoundsMessage = "Reading pixels out of bounds of the current active render texture";

// A file-level counter, because the copy callback is a plain function and the tests pass it no
// context pointer.
int g_GrabShaderCopies = 0;
// Counts the call and draws nothing, so the destination's pixels do not change on this path.
void CountGrabShaderCopy(void*, mtl::Texture*, uint32_t, uint32_t, mtl::Texture*, uint32_t, uint32_t)
{
    ++g_GrabShaderCopies;
}

class MetalReadbackTest : public MetalBackEndTest
{
protected:
    void SetUp() override
    {
        MetalBackEndTest::SetUp();
        DorodInitMainScreenRendering();
        // The counter outlives a single test, so it is cleared for each one.
        g_GrabShaderCopies = 0;
    }
    void TearDown() override
    {
        // The context's objects and the texture records go before the base class tears down what
        // it set up. Both ids are deleted, even after a test that registered one of them.
        m_Context.ReleaseObjects();
        DeleteMetalTextureRecord(TextureID(kReadbackColorID));
        DeleteMetalTextureRecord(TextureID(kReadbackGrabID));
        MetalBackEndTest::TearDown();
    }
    // A colour surface over a new texture whose row r holds bytes of value r.
    RenderSurfaceMetal MakeSurface(uint32_t id, mtl::PixelFormat format, uint32_t width, uint32_t height)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        d->pixelFormat = format;
        d->width = width;
        d->height = height;
        d->usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget | mtl::kTextureUsagePixelFormatView;
        mtl::Ref<mtl::Texture> texture = m_Device->NewTexture(d.Get());
        const size_t rowBytes = mtl::PixelFormatRowBytes(format, width);
        std::vector<uint8_t> rows(rowBytes * height);
        // memset keeps the low byte of r, so rows can be told apart up to a height of 256. The
        // tallest surface here has 100.
        for (uint32_t r = 0; r < height; ++r)
            std::memset(rows.data() + r * rowBytes, int(r), rowBytes);
        texture->ReplaceRegion(mtl::Region::Make2D(0, 0, width, height), 0, rows.data(), rowBytes);
        RegisterMetalTexture(TextureID(id), texture.Get());
        // The surface holds a plain pointer to the texture; this reference keeps the texture alive
        // until the fixture is destroyed.
        m_Textures.push_back(texture);
        RenderSurfaceMetal surface = {};
        surface.textureID = TextureID(id);
        surface.width = int32_t(width);
        surface.height = int32_t(height);
        surface.colorSurface = true;
        surface.mainTexture = texture.Get();
        return surface;
    }
    // Leaves the depth target null, the cube face at -1 and the projection not inverted, so rows
    // count from the bottom unless a test changes that. The state refers to m_PassOpen, which is
    // how a test sees a grab close the pass.
    MetalReadbackState State(RenderSurfaceMetal* color)
    {
        MetalReadbackState state{MetalCopyTarget{m_Context, m_PassOpen, &CountGrabShaderCopy, nullptr}};
        state.color = color;
        return state;
    }
    void OpenPassOn(mtl::Texture* texture)
    {
        mtl::Ref<mtl::RenderPassDescriptor> pass =
            mtl::Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor);
        pass->ColorAttachment(0)->texture = texture;
        // Load and store keep the row pattern, so the pass itself does not alter what a grab is
        // expected to find.
        pass->ColorAttachment(0)->loadAction = mtl::kLoadActionLoad;
        pass->ColorAttachment(0)->storeAction = mtl::kStoreActionStore;
        // In a helper, ASSERT returns from the helper alone and not from the test; m_PassOpen then
        // stays false.
        ASSERT_NE(m_Context.BeginRenderEncoder(pass.Get(), false), nullptr);
        m_PassOpen = true;
    }

    MetalCommandContext m_Context;
    bool m_PassOpen = false;
    std::vector<mtl::Ref<mtl::Texture>> m_Textures;
};

TEST_F(MetalReadbackTest, ReadbackChecksBothRectangles)
{
    RenderSurfaceMetal color = MakeSurface(kReadbackColorID, mtl::kPixelFormatRGBA8Unorm, 8, 4);
    Image image(8, 4, kTexFormatRGBA32);
    struct Case
    {
        int x, y, width, height, dx, dy;
        bool ok;
    };
    // Source and image are both 8 x 4. A 4 x 2 block at (4, 2) ends exactly at the corner (8, 4)
    // and is accepted, while dx = 5 with width 4 reaches 9 and is refused. The empty rectangle and
    // the negative positions fail too.
    const Case cases[] = {
        {0, 0, 8, 4, 0, 0, true},   {0, 0, 9, 4, 0, 0, false},  {-1, 0, 4, 4, 0, 0, false},
        {0, -2, 4, 2, 0, 0, false}, {0, 0, 4, 4, 5, 0, false},  {0, 0, 4, 2, 4, 2, true},
        {0, 0, 0, 4, 0, 0, false},  {0, 0, 4, 4, -1, 0, false},
    };
    for (const Case& c : cases)
    {
        // A new capture per case, so that the count covers one call: one message for a refusal and
        // none for a success.
        LogCapture log;
        EXPECT_EQ(ReadbackMetalImage(State(&color), image, c.x, c.y, c.width, c.height, c.dx, c.dy), c.ok)
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " at " << c.dx << "," << c.dy;
        EXPECT_EQ(log.Count(LogType_Error, kOutOfBoundsMessage), c.ok ? 0u : 1u);
    }
    // The rectangle is the valid one from the first case, so the refusal can come from the flag
    // alone, and it must log nothing.
    color.flags = kMetalSurfaceCreateMemoryless;
    LogCapture log;
    EXPECT_FALSE(ReadbackMetalImage(State(&color), image, 0, 0, 8, 4, 0, 0));
    EXPECT_EQ(log.Count(), 0u);
}

// Rows count from the bottom: rows 0 to 9 of a 100-row target are texture
// rows 90 to 99, and the image's first row is texture row 99.
TEST_F(MetalReadbackTest, RowsAreReadFromTheBottomAndFlipped)
{
    RenderSurfaceMetal color = MakeSurface(kReadbackColorID, mtl::kPixelFormatRGBA8Unorm, 2, 100);
    Image image(2, 10, kTexFormatRGBA32);
    ASSERT_TRUE(ReadbackMetalImage(State(&color), image, 0, 0, 2, 10, 0, 0));
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(image.GetRowPtr(row)[0], 99 - row) << row;
    EXPECT_NE(m_Context.GetCommandBuffer(), nullptr) << "a new command buffer is begun";

    MetalReadbackState inverted = State(&color);
    // With the projection inverted, y = 0 means texture row 0, so rows 0 to 9 are read. The flip
    // to bottom row first still applies, which puts row 9 first in the image.
    inverted.invertProjection = true;
    ASSERT_TRUE(ReadMetalSurfaceIntoImage(inverted, image, &color, 0, 0, 2, 10));
    EXPECT_EQ(image.GetRowPtr(0)[0], 9);
}

TEST_F(MetalReadbackTest, ReadbackFormatsAndConversion)
{
    struct Case
    {
        mtl::PixelFormat pixelFormat;
        TextureFormat readFormat;
    };
    for (const Case& c : {Case{mtl::kPixelFormatRGBA16Float, kTexFormatRGBAHalf}, Case{mtl::kPixelFormatBGRA8Unorm, kTexFormatBGRA32},
                          Case{mtl::kPixelFormatRGBA8Unorm_sRGB, kTexFormatRGBA32}, Case{mtl::kPixelFormatRGBA32Float, kTexFormatRGBAFloat}})
    {
        EXPECT_EQ(GetMetalReadbackTextureFormat(c.pixelFormat), c.readFormat);
    }
    // BGRA bytes (b, g, r, a) land in an RGBA32 image as (r, g, b, a).
    RenderSurfaceMetal color = MakeSurface(kReadbackColorID, mtl::kPixelFormatBGRA8Unorm, 1, 1);
    const uint8_t bgra[4] = {10, 20, 30, 40};
    color.mainTexture->ReplaceRegion(mtl::Region::Make2D(0, 0, 1, 1), 0, bgra, 4);
    Image pixels;
    // The direct read hands back the texture's own BGRA order; the reordering checked below comes
    // from the blit into the RGBA32 destination.
    ASSERT_TRUE(ReadMetalSurfacePixels(State(&color), &color, 0, 0, 1, 1, pixels));
    EXPECT_EQ(pixels.GetFormat(), kTexFormatBGRA32);
    uint8_t rgba[4] = {};
    ASSERT_TRUE(CaptureMetalScreenshot(State(&color), &color, 0, 0, 1, 1, rgba));
    EXPECT_EQ(rgba[0], 30);
    EXPECT_EQ(rgba[1], 20);
    EXPECT_EQ(rgba[2], 10);
    EXPECT_EQ(rgba[3], 40);
}

TEST_F(MetalReadbackTest, RestrictedBufferReadFails)
{
    RenderSurfaceMetal color = MakeSurface(kReadbackColorID, mtl::kPixelFormatBGRA8Unorm, 4, 4);
    // Set after MakeSurface has filled the texture. The rectangle is valid, so the read gets past
    // the bounds check to the restricted one.
    color.mainTexture->SetFramebufferOnly(true);
    Image image(4, 4, kTexFormatRGBA32);
    LogCapture log;
    EXPECT_FALSE(ReadbackMetalImage(State(&color), image, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(log.Count(LogType_Error, "Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted "
                                       "backbuffer Use' in PlayerSettings."),
              1u);
}

TEST_F(MetalReadbackTest, GrabPaths)
{
    RenderSurfaceMetal color = MakeSurface(kReadbackColorID, mtl::kPixelFormatRGBA8Unorm, 8, 8);
    RenderSurfaceMetal same = MakeSurface(kReadbackGrabID, mtl::kPixelFormatRGBA8Unorm, 4, 4);

    // No pass has been opened yet. The null command buffer shows that the grab returned before it
    // touched the context.
    GrabMetalIntoRenderTexture(State(&color), &same, 2, 1, 4, 4);
    EXPECT_EQ(m_Context.GetCommandBuffer(), nullptr) << "no render encoder: nothing happens";

    // Same format: one blit from the rectangle counted from the top.
    OpenPassOn(color.mainTexture);
    GrabMetalIntoRenderTexture(State(&color), &same, 2, 1, 4, 4);
    EXPECT_FALSE(m_PassOpen);
    // The blit moves the bytes when the GPU runs it.
    m_Context.Commit(2);
    // One RGBA8 texel from the top left. The 4-row grab at y = 1 of 8 rows starts at texture row
    // 3, so its bytes must be 3.
    uint8_t grabbed[4] = {};
    same.mainTexture->GetBytes(grabbed, 4, mtl::Region::Make2D(0, 0, 1, 1), 0);
    EXPECT_EQ(grabbed[0], 8 - 1 - 4);

    // Different format, full size at (0, 0): a texture copy through the blit
    // shader.
    DeleteMetalTextureRecord(TextureID(kReadbackGrabID));
    RenderSurfaceMetal full = MakeSurface(kReadbackGrabID, mtl::kPixelFormatBGRA8Unorm, 8, 8);
    OpenPassOn(color.mainTexture);
    GrabMetalIntoRenderTexture(State(&color), &full, 0, 0, 8, 8);
    // The one call to the callback shows that the shader copy was taken, not a blit or a CPU read.
    EXPECT_EQ(g_GrabShaderCopies, 1);

    // Different format, a sub-rectangle: read on the CPU and written converted
    // into the destination's half floats.
    RenderSurfaceMetal half = MakeSurface(kReadbackGrabID, mtl::kPixelFormatRGBA16Float, 2, 2);
    // The grabs before this one ended their render encoder, and a grab needs an open one.
    OpenPassOn(color.mainTexture);
    GrabMetalIntoRenderTexture(State(&color), &half, 1, 1, 2, 2);
    // Still one: a 2 x 2 rectangle at (1, 1) is not a copy from the origin, so it must not reach
    // the shader.
    EXPECT_EQ(g_GrabShaderCopies, 1);
    uint16_t texel[4] = {};
    half.mainTexture->GetBytes(texel, 8, mtl::Region::Make2D(0, 0, 1, 1), 0);
    // Texture row 8 - 1 - 2 = 5 (bytes of value 5) is the grab's top row:
    // 5 / 255 is 1.2549 x 2^-6, the half 0x2505 worked by hand.
    EXPECT_NEAR(texel[0], 0x2505, 1);
    // The source bytes of a row are equal, alpha included, so the fourth half matches the first.
    // The tolerance of 1 allows for rounding in the last bit.
    EXPECT_NEAR(texel[3], 0x2505, 1);
}

TEST_F(MetalReadbackTest, GrabRefusesMemorylessAndRestrictedSources)
{
    RenderSurfaceMetal color = MakeSurface(kReadbackColorID, mtl::kPixelFormatRGBA8Unorm, 4, 4);
    RenderSurfaceMetal target = MakeSurface(kReadbackGrabID, mtl::kPixelFormatRGBA8Unorm, 4, 4);
    OpenPassOn(color.mainTexture);
    LogCapture log;
    // The flag is cleared again before the second grab because the memoryless check comes first
    // and would hide the restricted one.
    color.flags = kMetalSurfaceCreateMemoryless;
    GrabMetalIntoRenderTexture(State(&color), &target, 0, 0, 4, 4);
    color.flags = 0;
    color.mainTexture->SetFramebufferOnly(true);
    GrabMetalIntoRenderTexture(State(&color), &target, 0, 0, 4, 4);
    // Both refusals come before the render encoder is ended, so the pass opened above must still
    // be open.
    EXPECT_TRUE(m_PassOpen);
    EXPECT_EQ(log.Count(LogType_Error, "Metal: Cannot grab pixels into RenderTexture from memoryless texture. Remove "
                                       "memoryless flag from Texture."),
              1u);
    EXPECT_EQ(log.Count(LogType_Error, "Metal: Cannot grab pixels into RenderTexture from restricted buffer. Uncheck "
                                       "'Metal Restricted backbuffer Use' in PlayerSettings."),
              1u);
}
} // namespace
