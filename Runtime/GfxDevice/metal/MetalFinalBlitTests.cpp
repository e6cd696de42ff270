/*
 * Checks the final blit by reading back what it recorded: each test draws into the fixture's
 * command context, then inspects the encoders, their calls and pass descriptors. One test also
 * commits and reads a pixel. The blit object is shared by the whole process, so the fixture
 * empties it after each test. The fitting arithmetic is tested separately, without a device.
 */
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"

#include "Runtime/GfxDevice/FitRectKeepingRatio.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalTextureCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Draws are counted under this full selector, although Blit passes no instance count or base
// values itself.
const char* const kBlitDrawSelector =
    "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:baseVertex:baseInstance:";

class MetalFinalBlitTest : public MetalBackEndTest
{
protected:
    void SetUp() override
    {
        MetalBackEndTest::SetUp();
        DorodInitMainScreenRendering();
        // On by default, so that blits from other levels work; the texture view test switches it
        // off for its first half.
        GetGraphicsCapsMetal().hasTextureViewLevelsSlices = true;
    }
    void TearDown() override
    {
        // The context, the shared blit and the registered textures let go of their Metal objects
        // before the base fixture is torn down. Skipping the blit's Release would carry its
        // pipeline and destination into the next test.
        m_Context.ReleaseObjects();
        MetalFinalBlit::Get().Release();
        DeleteMetalTextureRecord(TextureID(71));
        DeleteMetalTextureRecord(TextureID(72));
        MetalBackEndTest::TearDown();
    }
    mtl::Ref<mtl::Texture> NewBlitTexture(mtl::PixelFormat format, uint32_t width, uint32_t height, uint32_t mips = 1)
    {
        mtl::Ref<mtl::TextureDescriptor> d = mtl::Ref<mtl::TextureDescriptor>::Adopt(new mtl::TextureDescriptor);
        d->pixelFormat = format;
        d->width = width;
        d->height = height;
        d->mipmapLevelCount = mips;
        // One helper serves both ends of a blit: sources need shader read, destinations need
        // render target, and the pixel format flag permits views.
        d->usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget | mtl::kTextureUsagePixelFormatView;
        return m_Device->NewTexture(d.Get());
    }
    // The render encoder the last blit recorded on.
    const mtl::RenderCommandEncoder* LastBlitEncoder() const
    {
        // Stays null when there is no command buffer or no render encoder in it, which is how a
        // skipped blit shows up. Later encoders replace earlier ones, so the most recent wins.
        const mtl::RenderCommandEncoder* last = nullptr;
        if (m_Context.GetCommandBuffer() != nullptr)
            for (const mtl::Ref<mtl::CommandEncoder>& e : m_Context.GetCommandBuffer()->Encoders())
                if (const auto* render = dynamic_cast<const mtl::RenderCommandEncoder*>(e.Get()))
                    last = render;
        return last;
    }
    MetalCommandContext m_Context;
};

TEST(FitRectWithAspectTest, CentresTheLargestRectangleOfTheSourcesAspect)
{
    struct Case
    {
        int32_t sw, sh, dw, dh, x, y, w, h;
    };
    // First row: height is the limit, 1080 * 640 / 480 = 1440 wide, leaving (1920 - 1440) / 2 =
    // 240 on the left. Second row: width is the limit, 640 * 1080 / 1920 = 360 high, leaving (480
    // - 360) / 2 = 60 above. A source without width gives an empty rectangle.
    const Case cases[] = {
        {640, 480, 1920, 1080, 240, 0, 1440, 1080},
        {1920, 1080, 640, 480, 0, 60, 640, 360},
        {100, 100, 100, 100, 0, 0, 100, 100},
        {0, 480, 1920, 1080, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const FittedRect r = FitRectWithAspect(c.sw, c.sh, c.dw, c.dh);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
    }
}

// A 4:3 image on a 16:9 target: cleared to opaque black, drawn centred at
// full height.
TEST_F(MetalFinalBlitTest, AspectFitClearsAndCentres)
{
    mtl::Ref<mtl::Texture> image = NewBlitTexture(mtl::kPixelFormatRGBA8Unorm, 40, 30);
    mtl::Ref<mtl::Texture> drawable = NewBlitTexture(mtl::kPixelFormatBGRA8Unorm, 160, 90);
    // White beforehand, so that a black pixel afterwards can only come from the clear.
    std::vector<uint8_t> white(160 * 90 * 4, 255);
    drawable->ReplaceRegion(mtl::Region::Make2D(0, 0, 160, 90), 0, white.data(), 160 * 4);
    ASSERT_TRUE(MetalFinalBlit::Get().Prepare(drawable.Get()));
    MetalFinalBlit::Get().Blit(m_Context, image.Get(), 0, 0, 0, 0, true);

    const mtl::RenderCommandEncoder* encoder = LastBlitEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(encoder->IsEnded());
    EXPECT_EQ(encoder->PassDescriptor().ColorAttachment(0)->loadAction, mtl::kLoadActionClear);
    const mtl::RecordedCall* viewport = encoder->LastCall("setViewport:");
    ASSERT_NE(viewport, nullptr);
    // Origin, size, then depth range: 90 * 40 / 30 = 120 wide, with (160 - 120) / 2 = 20 to the
    // left.
    EXPECT_EQ(viewport->floats, (std::vector<double>{20, 0, 120, 90, 0, 1}));
    EXPECT_EQ(encoder->CountCalls(kBlitDrawSelector), 1u);
    // The clear lands when the GPU runs the pass.
    m_Context.Commit(2);
    uint8_t pixel[4] = {};
    // Pixel (0, 0) lies in the left bar, outside the viewport's x range of 20 to 140, so it shows
    // the clear colour and not the image. In BGRA order byte 0 is blue, byte 2 red and byte 3
    // alpha.
    drawable->GetBytes(pixel, 4, mtl::Region::Make2D(0, 0, 1, 1), 0);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(MetalFinalBlitTest, ExactSizeUsesDontCareAndNoViewport)
{
    mtl::Ref<mtl::Texture> image = NewBlitTexture(mtl::kPixelFormatRGBA8Unorm, 32, 18);
    mtl::Ref<mtl::Texture> drawable = NewBlitTexture(mtl::kPixelFormatBGRA8Unorm, 32, 18);
    ASSERT_TRUE(MetalFinalBlit::Get().Prepare(drawable.Get()));
    // Fitting is requested, yet the fitted rectangle equals the target, so asking for a fit does
    // not by itself cause a clear.
    MetalFinalBlit::Get().Blit(m_Context, image.Get(), 0, 0, 0, 0, true);
    const mtl::RenderCommandEncoder* encoder = LastBlitEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->PassDescriptor().ColorAttachment(0)->loadAction, mtl::kLoadActionDontCare);
    EXPECT_EQ(encoder->CountCalls("setViewport:"), 0u);
}

TEST_F(MetalFinalBlitTest, ThePipelineFollowsTheDestinationsFormat)
{
    mtl::Ref<mtl::Texture> first = NewBlitTexture(mtl::kPixelFormatBGRA8Unorm, 4, 4);
    // Another size but the same format: the pipeline depends on the format alone and must be kept.
    mtl::Ref<mtl::Texture> same = NewBlitTexture(mtl::kPixelFormatBGRA8Unorm, 8, 8);
    mtl::Ref<mtl::Texture> other = NewBlitTexture(mtl::kPixelFormatRGBA16Float, 4, 4);
    MetalFinalBlit& blit = MetalFinalBlit::Get();
    ASSERT_TRUE(blit.Prepare(first.Get()));
    // Held, so that a rebuilt pipeline cannot take its address.
    const mtl::Ref<mtl::RenderPipelineState> pipeline = blit.GetPipeline();
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->GetLabel(), "Final Blit");
    ASSERT_TRUE(blit.Prepare(same.Get()));
    EXPECT_EQ(blit.GetPipeline(), pipeline.Get());
    ASSERT_TRUE(blit.Prepare(other.Get()));
    EXPECT_NE(blit.GetPipeline(), pipeline.Get());
    EXPECT_EQ(blit.GetPipeline()->colorPixelFormats[0], mtl::kPixelFormatRGBA16Float);
}

TEST_F(MetalFinalBlitTest, LevelsOtherThanZeroNeedTextureViews)
{
    // Two levels, 8x8 and 4x4; the width of 4 checked at the end identifies level 1.
    mtl::Ref<mtl::Texture> image = NewBlitTexture(mtl::kPixelFormatRGBA8Unorm, 8, 8, 2);
    mtl::Ref<mtl::Texture> target = NewBlitTexture(mtl::kPixelFormatBGRA8Unorm, 4, 4);
    ASSERT_TRUE(MetalFinalBlit::Get().Prepare(target.Get()));
    // Without view support the blit must give up before it opens an encoder, leaving only the
    // console message.
    GetGraphicsCapsMetal().hasTextureViewLevelsSlices = false;
    MetalFinalBlit::Get().Blit(m_Context, image.Get(), 0, 1, 0, 0, false);
    EXPECT_EQ(LastBlitEncoder(), nullptr);
    EXPECT_NE(m_Console.find("Metal: device doesn't support creating texture view with specific slice and level, "
                             "skipping blit\n"),
              std::string::npos);

    // The same blit again, now allowed; the skipped one must not have disturbed the prepared
    // destination.
    GetGraphicsCapsMetal().hasTextureViewLevelsSlices = true;
    MetalFinalBlit::Get().Blit(m_Context, image.Get(), 0, 1, 0, 0, false);
    const mtl::RenderCommandEncoder* encoder = LastBlitEncoder();
    ASSERT_NE(encoder, nullptr);
    // The texture bound to the shader should be the view, not the 8x8 image itself.
    const mtl::RecordedCall* bound = encoder->LastCall("setFragmentTexture:atIndex:");
    ASSERT_NE(bound, nullptr);
    const mtl::Texture* view = static_cast<const mtl::Texture*>(bound->objects[0].Get());
    EXPECT_EQ(view->Width(), 4u) << "a view of level 1";
}

// Whole copies between formats draw through the final blit, level by level.
TEST_F(MetalFinalBlitTest, FormatConvertingCopiesDrawThroughTheBlit)
{
    mtl::Ref<mtl::Texture> source = NewBlitTexture(mtl::kPixelFormatRGBA8Unorm, 8, 8, 2);
    mtl::Ref<mtl::Texture> destination = NewBlitTexture(mtl::kPixelFormatBGRA8Unorm, 8, 8, 2);
    RegisterMetalTexture(TextureID(71), source.Get());
    RegisterMetalTexture(TextureID(72), destination.Get());
    // Starts as true so that the final check proves the copy reported the pass as closed.
    bool passOpen = true;
    CopyMetalTexture(MetalCopyTarget{m_Context, passOpen, &MetalFinalBlitShaderCopy, &m_Context}, TextureID(71),
                     TextureID(72));
    // Each Blit ends its own encoder, so the draws of the two levels are spread over several
    // encoders and have to be summed.
    size_t draws = 0;
    for (const mtl::Ref<mtl::CommandEncoder>& e : m_Context.GetCommandBuffer()->Encoders())
        draws += e->CountCalls(kBlitDrawSelector);
    EXPECT_EQ(draws, 2u);
    EXPECT_FALSE(passOpen);
}
} // namespace
