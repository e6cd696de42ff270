// The Metal display surface record on the recording layer: the layer's
// settings and the textures each input makes, checked on the textures
// themselves, and the frame cycle with its late drawable.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/CVTextureCache.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Classes/UI/DorodView.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/HeadlessApplication/HeadlessLayer.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
RenderingSurfaceParams MetalParams(int msaa, int width, int height, bool noDepth = false)
{
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = msaa;
    params.renderW = width;
    params.renderH = height;
    params.disableDepthAndStencil = noDepth ? 1 : 0;
    return params;
}

RenderSurfaceMetal* MetalRecordOf(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

class DisplaySurfaceMTLTest : public ::testing::Test
{
protected:
    static mtl::MetalProfile DeviceProfile()
    {
        mtl::MetalProfile profile;
        profile.hasDevice = true;
        profile.featureSets = mtl::FeatureSetsOfFamily(3);
        return profile;
    }

    void SetUp() override { Start(DeviceProfile()); }

    void Start(const mtl::MetalProfile& profile)
    {
        Stop();
        mtl::SetMetalProfile(profile);
        m_Device = CreateGfxDeviceMetal();
        ASSERT_NE(m_Device, nullptr);
        SetRealGfxDevice(m_Device);
        SetGfxDevice(m_Device);
        InitRenderingMTL();
        m_Layer = mtl::Ref<mtl::MetalLayer>::Adopt(new mtl::MetalLayer);
        m_Layer->drawableWidth = 64;
        m_Layer->drawableHeight = 48;
        m_Surface = DorodAllocDisplaySurfaceMTL(m_Layer.Get(), DorodGetMetalDevice());
        ASSERT_NE(m_Surface, nullptr);
    }

    void Stop()
    {
        if (m_Surface != nullptr)
            DorodReleaseDisplaySurfaceMTL(m_Surface);
        m_Surface = nullptr;
        m_Layer = nullptr;
        if (m_Device == nullptr)
            return;
        mtl::WaitUntilGpuIdle();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        m_Device->~GfxDevice();
        MemoryFree(m_Device, kMemGfxDevice);
        m_Device = nullptr;
        mtl::ResetMetalLayerForTests();
        DorodResetMetalShellForTests();
    }

    void TearDown() override { Stop(); }

    // The device's command buffer of the frame (made when there is none).
    mtl::CommandBuffer* FrameCommandBuffer()
    {
        MetalCommandContext& context = static_cast<GfxDeviceMetal*>(m_Device)->GetCommandContext();
        if (context.GetCommandBuffer() == nullptr)
            context.AcquireCommandBuffer();
        return GetMetalCurrentCommandBuffer();
    }

    mtl::AutoreleasePool m_Pool;
    GfxDevice* m_Device = nullptr;
    mtl::Ref<mtl::MetalLayer> m_Layer;
    DorodDisplaySurfaceMTL* m_Surface = nullptr;
};

// The colour options pick the layer's pixel format and the colour space of
// its opaque black background; the proxies are system-sized in that format.
TEST_F(DisplaySurfaceMTLTest, TheColourOptionsPickTheFormatAndTheBackgroundSpace)
{
    const struct
    {
        int wideColor, srgb;
        uint32_t format;
        mtl::ColorSpaceName space;
    } cases[] = {
        {0, 0, 80, mtl::kColorSpaceSRGB},
        {0, 1, 81, mtl::kColorSpaceSRGB},
        {1, 0, 554, mtl::kColorSpaceExtendedSRGB},
        {1, 1, 555, mtl::kColorSpaceExtendedLinearSRGB},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wide " << c.wideColor << " srgb " << c.srgb);
        RenderingSurfaceParams params = MetalParams(0, 0, 0);
        params.wideColor = c.wideColor;
        params.srgb = c.srgb;
        params.metalFramebufferOnly = c.srgb;
        // A new native size makes the system surface again.
        DorodRecreateSurfaceMTL(*m_Surface, 64.0f + static_cast<float>(c.wideColor * 2 + c.srgb), 48.0f, params);
        EXPECT_EQ(m_Surface->colorFormat, c.format);
        EXPECT_EQ(m_Layer->pixelFormat, c.format);
        EXPECT_EQ(m_Layer->backgroundColor.space, c.space);
        EXPECT_EQ(m_Layer->backgroundColor.red + m_Layer->backgroundColor.green + m_Layer->backgroundColor.blue, 0.0f);
        EXPECT_EQ(m_Layer->backgroundColor.alpha, 1.0f);
        EXPECT_EQ(m_Layer->framebufferOnly, c.srgb != 0);
        EXPECT_FALSE(m_Layer->presentsWithTransaction);
        EXPECT_TRUE(m_Layer->drawsAsynchronously);
        EXPECT_EQ(m_Layer->device.Get(), m_Surface->device);
        EXPECT_EQ(m_Surface->proxyCounter, 0);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(m_Surface->drawableProxyRT[i], nullptr);
            EXPECT_EQ(m_Surface->proxyMarks[i], -1);
            EXPECT_EQ(m_Surface->drawableProxyRT[i]->GetPixelFormat(), c.format);
            EXPECT_EQ(m_Surface->drawableProxyRT[i]->Width(), m_Surface->systemWidth);
            EXPECT_EQ(m_Surface->drawableProxyRT[i]->Usage(), 5u);
        }
        EXPECT_NE(m_Surface->drawableProxyRT[0], m_Surface->drawableProxyRT[1]);
    }
}

// Depth and stencil are made even with them disabled, at the target size;
// the usage is set only where the descriptor class has "usage".
TEST_F(DisplaySurfaceMTLTest, DepthAndStencilAreMadeEvenWhenDisabled)
{
    for (bool hasUsage : {true, false})
    {
        SCOPED_TRACE(hasUsage ? "usage settable" : "no usage property");
        mtl::MetalProfile profile = DeviceProfile();
        profile.textureDescriptorHasUsage = hasUsage;
        Start(profile);
        EXPECT_EQ(DorodGetRenderingFlags().metalTextureUsage, hasUsage);
        DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(0, 32, 24, true));
        ASSERT_NE(m_Surface->depthRB, nullptr);
        ASSERT_NE(m_Surface->stencilRB, nullptr);
        EXPECT_EQ(m_Surface->depthRB->GetPixelFormat(), 252u);
        EXPECT_EQ(m_Surface->stencilRB->GetPixelFormat(), 253u);
        EXPECT_EQ(m_Surface->depthRB->Width(), 32u);
        EXPECT_EQ(m_Surface->stencilRB->Height(), 24u);
        ASSERT_NE(m_Surface->targetColorRT, nullptr);
        EXPECT_EQ(m_Surface->targetColorRT->GetLabel(), "targetColorRT");
        const uint32_t unset = mtl::TextureDescriptor().usage;
        EXPECT_EQ(m_Surface->depthRB->Usage(), hasUsage ? 4u : unset);
        EXPECT_EQ(m_Surface->stencilRB->Usage(), hasUsage ? 4u : unset);
        EXPECT_EQ(m_Surface->targetColorRT->Usage(), hasUsage ? 5u : unset);
        // The engine's depth surface holds both.
        RenderSurfaceMetal* depth = MetalRecordOf(m_Surface->dorodDepthBuffer);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(depth->mainTexture, m_Surface->depthRB);
        EXPECT_EQ(depth->StencilTexture(), m_Surface->stencilRB);
    }
}

// The device's answer where it gives one, else only 1 and 4.
TEST_F(DisplaySurfaceMTLTest, SampleCountsFollowTheDeviceOrOneAndFour)
{
    const struct
    {
        bool responds;
        uint64_t counts;
        bool answers[4];
    } cases[] = {
        {true, (1u << 1) | (1u << 2) | (1u << 4), {true, true, true, false}},
        {true, (1u << 1) | (1u << 4), {true, false, true, false}},
        {false, (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8), {true, false, true, false}},
    };
    const uint32_t asked[4] = {1, 2, 4, 8};
    for (const auto& c : cases)
    {
        mtl::MetalProfile profile = DeviceProfile();
        profile.respondsToSupportsTextureSampleCount = c.responds;
        profile.sampleCounts = c.counts;
        mtl::SetMetalProfile(profile);
        mtl::Ref<mtl::Device> device = mtl::CreateSystemDefaultDevice();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(MetalDeviceSupportsSampleCount(device.Get(), asked[i]), c.answers[i])
                << "responds " << c.responds << ", " << asked[i] << " samples";
    }
    EXPECT_TRUE(MetalDeviceSupportsSampleCount(nullptr, 4));
    EXPECT_FALSE(MetalDeviceSupportsSampleCount(nullptr, 2));
}

// Two samples on a device that refuses 2 give 4-sample colour, depth and
// stencil; without a requested size a single-sample target of the native
// size receives the resolve.
TEST_F(DisplaySurfaceMTLTest, RefusedSampleCountsFallBackToFour)
{
    mtl::MetalProfile profile = DeviceProfile();
    profile.sampleCounts = (1u << 1) | (1u << 4);
    Start(profile);
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(2, 0, 0));
    EXPECT_EQ(m_Surface->msaaSamples, 2);
    ASSERT_NE(m_Surface->targetAAColorRT, nullptr);
    ASSERT_NE(m_Surface->targetColorRT, nullptr);
    EXPECT_EQ(m_Surface->targetAAColorRT->GetLabel(), "targetAAColorRT");
    for (mtl::Texture* texture : {m_Surface->targetAAColorRT, m_Surface->depthRB, m_Surface->stencilRB})
    {
        EXPECT_EQ(texture->SampleCount(), 4u);
        EXPECT_EQ(texture->GetTextureType(), mtl::kTextureType2DMultisample);
    }
    EXPECT_EQ(m_Surface->targetColorRT->SampleCount(), 1u);
    EXPECT_EQ(m_Surface->targetColorRT->GetTextureType(), mtl::kTextureType2D);
    EXPECT_EQ(m_Surface->targetColorRT->Width(), 64u);
    EXPECT_EQ(m_Surface->targetColorRT->Height(), 48u);
    EXPECT_EQ(m_Surface->targetColorRT->GetPixelFormat(), m_Surface->colorFormat);
    RenderSurfaceMetal* color = MetalRecordOf(m_Surface->dorodColorBuffer);
    EXPECT_EQ(color->mainTexture, m_Surface->targetAAColorRT);
    EXPECT_EQ(color->ResolveTexture(), m_Surface->targetColorRT);
    EXPECT_EQ(color->drawableSource, nullptr);
}

// At the native size without MSAA the engine renders into the display: its
// colour surface has no storage until the frame start links it to the
// frame's proxy; the first pass takes the drawable, no copy runs, and the
// drawable is presented on the device's command buffer.
TEST_F(DisplaySurfaceMTLTest, TheNativeSizeRendersIntoTheProxyThenTheDrawable)
{
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(0, 0, 0));
    EXPECT_EQ(m_Surface->targetColorRT, nullptr);
    EXPECT_EQ(m_Surface->targetAAColorRT, nullptr);
    RenderSurfaceMetal* color = MetalRecordOf(m_Surface->dorodColorBuffer);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->mainTexture, nullptr);
    EXPECT_FALSE(color->textureID.IsValid());
    ASSERT_NE(m_Surface->systemColorBuffer, nullptr);
    ASSERT_NE(m_Surface->systemDepthBuffer, nullptr);

    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(frame);
        StartFrameRenderingMTL(*m_Surface);
        mtl::Texture* proxy = m_Surface->drawableProxyRT[frame % 3];
        EXPECT_EQ(m_Surface->systemColorRB, proxy);
        EXPECT_EQ(color->mainTexture, proxy);
        EXPECT_EQ(GetMetalTexture(color->textureID), proxy);
        EXPECT_EQ(color->drawableSource, m_Surface);
        EXPECT_EQ(MetalRecordOf(m_Surface->systemColorBuffer)->mainTexture, proxy);
        EXPECT_EQ(m_Surface->drawable, nullptr);

        // What the back end does when a pass first needs the real target.
        mtl::Texture* taken = DorodTakeDrawableForSource(color->drawableSource);
        ASSERT_NE(taken, nullptr);
        ASSERT_NE(m_Surface->drawable, nullptr);
        EXPECT_EQ(taken, m_Surface->drawable->GetTexture());
        EXPECT_EQ(m_Surface->systemColorRB, taken);

        const uint64_t presented = m_Layer->PresentedCount();
        mtl::CommandBuffer* commandBuffer = FrameCommandBuffer();
        PreparePresentMTL(*m_Surface);
        ASSERT_NE(commandBuffer, nullptr);
        const size_t before = commandBuffer->PresentedDrawables().size();
        PresentMTL(*m_Surface);
        ASSERT_EQ(commandBuffer->PresentedDrawables().size(), before + 1);
        EXPECT_EQ(commandBuffer->PresentedDrawables().back().Get(), m_Surface->drawable);
        EXPECT_EQ(m_Layer->PresentedCount(), presented);
        EndFrameRenderingMTL(*m_Surface);
        EXPECT_EQ(m_Surface->drawable, nullptr);
        EXPECT_EQ(m_Surface->systemColorRB, nullptr);
        m_Device->PresentBackBuffer();
        mtl::WaitUntilGpuIdle();
        // Shown once the command buffer completed.
        EXPECT_EQ(m_Layer->PresentedCount(), presented + 1);
    }
}

// With a separate target the copy into the system colour takes the drawable
// every frame; without a drawable nothing is copied or presented.
TEST_F(DisplaySurfaceMTLTest, ASeparateTargetIsCopiedIntoTheDrawableWhenThereIsOne)
{
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(4, 0, 0));
    ASSERT_NE(m_Surface->targetColorRT, nullptr);
    for (bool drawables : {true, false})
    {
        SCOPED_TRACE(drawables ? "drawables" : "no drawable");
        m_Layer->maximumDrawableCount = drawables ? 3 : 0;
        StartFrameRenderingMTL(*m_Surface);
        // The engine's colour stays on its own target.
        EXPECT_EQ(MetalRecordOf(m_Surface->dorodColorBuffer)->mainTexture, m_Surface->targetAAColorRT);
        mtl::CommandBuffer* commandBuffer = FrameCommandBuffer();
        ASSERT_NE(commandBuffer, nullptr);
        const size_t encoders = commandBuffer->Encoders().size();
        const size_t presents = commandBuffer->PresentedDrawables().size();
        PreparePresentMTL(*m_Surface);
        EXPECT_EQ(m_Surface->drawable != nullptr, drawables);
        EXPECT_EQ(commandBuffer->Encoders().size() > encoders, drawables);
        if (drawables)
        {
            EXPECT_EQ(MetalRecordOf(m_Surface->systemColorBuffer)->mainTexture, m_Surface->drawable->GetTexture());
        }
        PresentMTL(*m_Surface);
        EXPECT_EQ(commandBuffer->PresentedDrawables().size(), presents + (drawables ? 1u : 0u));
        EndFrameRenderingMTL(*m_Surface);
        m_Device->PresentBackBuffer();
        mtl::WaitUntilGpuIdle();
    }
}

// What the drawable shows after a frame with a separate target: the final
// copy is drawn into it. Stripes of 0 and 200 grey one texel wide, at half
// the native size, reach the 64-pixel rows linearly filtered: pixel x samples
// texel (x + 0.5) / 2 - 0.5, so pixels 0..3 are 0, 50, 150, 150 and the last
// pixel clamps to texel 31 (200). With MSAA at the native size the resolve
// target is copied as it is.
TEST_F(DisplaySurfaceMTLTest, TheDrawableShowsTheTargetScaledOrCopiedByTheFinalCopy)
{
    struct Row
    {
        int msaa, width, height;
        uint8_t first[4];
        uint8_t last;
    } rows[] = {{0, 32, 24, {0, 50, 150, 150}, 200}, {2, 0, 0, {0, 200, 0, 200}, 200}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.msaa);
        DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(row.msaa, row.width, row.height));
        mtl::Texture* target = m_Surface->targetColorRT;
        ASSERT_NE(target, nullptr);
        const uint32_t w = target->Width(), h = target->Height();
        std::vector<uint8_t> stripes(size_t(w) * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
            {
                uint8_t* texel = &stripes[(size_t(y) * w + x) * 4];
                texel[0] = texel[1] = texel[2] = (x % 2) != 0 ? 200 : 0;
                texel[3] = 255;
            }
        target->ReplaceRegion(mtl::Region::Make2D(0, 0, w, h), 0, stripes.data(), size_t(w) * 4);

        StartFrameRenderingMTL(*m_Surface);
        ASSERT_NE(FrameCommandBuffer(), nullptr);
        PreparePresentMTL(*m_Surface);
        ASSERT_NE(m_Surface->drawable, nullptr);
        PresentMTL(*m_Surface);
        EndFrameRenderingMTL(*m_Surface);
        m_Device->PresentBackBuffer();
        mtl::WaitUntilGpuIdle();
        mtl::Ref<mtl::Texture> shown = m_Layer->LastPresentedTexture();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->Width(), 64u);
        const uint8_t* bytes = shown->LevelBytes(0, 0);
        for (uint32_t y : {0u, 47u})
        {
            SCOPED_TRACE(y);
            const uint8_t* line = bytes + size_t(y) * 64 * 4;
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(line[x * 4 + 1], row.first[x]) << x;
            EXPECT_EQ(line[63 * 4 + 1], row.last);
            EXPECT_EQ(line[63 * 4 + 3], 255);
        }
    }
}

// Only what an input feeds is rebuilt; a change of the depth option alone
// rebuilds the depth textures and the engine surfaces over them.
TEST_F(DisplaySurfaceMTLTest, ARecreationRebuildsWhatItsInputsChanged)
{
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(0, 0, 0));
    StartFrameRenderingMTL(*m_Surface);
    const struct
    {
        const char* name;
        float width;
        RenderingSurfaceParams params;
        bool system, rendering, depth, engine;
    } cases[] = {
        {"unchanged", 64.0f, MetalParams(0, 0, 0), false, false, false, false},
        {"depth option", 64.0f, MetalParams(0, 0, 0, true), false, false, true, true},
        {"target size", 64.0f, MetalParams(0, 32, 24, true), false, true, true, true},
        {"samples", 64.0f, MetalParams(2, 32, 24, true), false, true, true, true},
        {"native size", 80.0f, MetalParams(2, 32, 24, true), true, true, true, true},
        {"fractional native size", 80.5f, MetalParams(2, 32, 24, true), true, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mtl::Texture* depth = m_Surface->depthRB;
        const DorodSurfaceRebuild rebuilt = DorodRecreateSurfaceMTL(*m_Surface, c.width, 48.0f, c.params);
        EXPECT_EQ(rebuilt.system, c.system);
        EXPECT_EQ(rebuilt.rendering, c.rendering);
        EXPECT_EQ(rebuilt.depth, c.depth);
        EXPECT_EQ(rebuilt.engine, c.engine);
        EXPECT_EQ(depth != m_Surface->depthRB, c.depth);
        EXPECT_EQ(MetalRecordOf(m_Surface->dorodDepthBuffer)->mainTexture, m_Surface->depthRB);
        // The next frame start links the display again.
        EndFrameRenderingMTL(*m_Surface);
        StartFrameRenderingMTL(*m_Surface);
    }
    EndFrameRenderingMTL(*m_Surface);
}

// A stand-in CoreVideo layer: a cache (or none), a pixel buffer and a
// texture over a Metal texture of the asked size, and what was released.
struct FakePixelBuffers
{
    bool cacheFails = false;
    int released = 0;
    mtl::Ref<mtl::Texture> texture;
    int objects[3] = {};
};
FakePixelBuffers g_FakePixelBuffers;

void* FakeCreateCache()
{
    return g_FakePixelBuffers.cacheFails ? nullptr : &g_FakePixelBuffers.objects[0];
}

void* FakeCreateReadableTarget(void*, int width, int height, void** pixelBuffer)
{
    mtl::TextureDescriptor descriptor;
    descriptor.pixelFormat = mtl::kPixelFormatBGRA8Unorm;
    descriptor.width = static_cast<uint32_t>(width);
    descriptor.height = static_cast<uint32_t>(height);
    g_FakePixelBuffers.texture = DorodGetMetalDevice()->NewTexture(&descriptor);
    *pixelBuffer = &g_FakePixelBuffers.objects[1];
    return &g_FakePixelBuffers.objects[2];
}

mtl::Texture* FakeMetalTextureOf(void*)
{
    return g_FakePixelBuffers.texture.Get();
}

void FakeRelease(void*)
{
    ++g_FakePixelBuffers.released;
}

// With the pixel-buffer option the target comes from the CoreVideo layer
// even at the native size; a cache that cannot be made leaves an ordinary
// texture; switching the option off releases the three objects and leaves
// no target behind. Releasing the record gives back every texture.
TEST_F(DisplaySurfaceMTLTest, ThePixelBufferOptionPutsTheTargetInAPixelBuffer)
{
    static const DorodMetalPixelBufferHooks hooks = {&FakeCreateCache, &FakeCreateReadableTarget,
                                                     &FakeMetalTextureOf, &FakeRelease};
    SetDorodMetalPixelBufferHooks(&hooks);
    mtl::Device* device = DorodGetMetalDevice();
    const uint64_t texturesBefore = device->LiveTextureCount();
    RenderingSurfaceParams withBuffer = MetalParams(0, 0, 0);
    withBuffer.useCVPixelBuffer = 1;

    g_FakePixelBuffers = FakePixelBuffers();
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, withBuffer);
    ASSERT_NE(m_Surface->cvTextureCache, nullptr);
    ASSERT_NE(m_Surface->cvPixelBuffer, nullptr);
    ASSERT_NE(m_Surface->cvTextureCacheTexture, nullptr);
    EXPECT_EQ(m_Surface->targetColorRT, g_FakePixelBuffers.texture.Get());
    EXPECT_EQ(m_Surface->targetColorRT->GetLabel(), "targetColorRT");
    EXPECT_EQ(MetalRecordOf(m_Surface->dorodColorBuffer)->mainTexture, m_Surface->targetColorRT);

    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(0, 0, 0));
    EXPECT_EQ(g_FakePixelBuffers.released, 3);
    EXPECT_EQ(m_Surface->cvTextureCache, nullptr);
    EXPECT_EQ(m_Surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(m_Surface->cvTextureCacheTexture, nullptr);
    EXPECT_EQ(m_Surface->targetColorRT, nullptr);
    EXPECT_EQ(MetalRecordOf(m_Surface->dorodColorBuffer)->mainTexture, nullptr);

    g_FakePixelBuffers.cacheFails = true;
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, withBuffer);
    EXPECT_EQ(m_Surface->cvTextureCache, nullptr);
    ASSERT_NE(m_Surface->targetColorRT, nullptr);
    EXPECT_EQ(m_Surface->targetColorRT->Width(), 64u);
    SetDorodMetalPixelBufferHooks(nullptr);

    DorodReleaseDisplaySurfaceMTL(m_Surface);
    m_Surface = nullptr;
    g_FakePixelBuffers.texture = nullptr;
    EXPECT_EQ(device->LiveTextureCount(), texturesBefore);
}

// A requested side above the device's largest texture side is taken at
// that side, logged once for the same request.
// Without a seam of its own the option goes through the CoreVideo texture
// cache on the shell's device: the target is the MTLTexture over the pixel
// buffer's bytes, and switching the option off gives every texture back.
TEST_F(DisplaySurfaceMTLTest, ThePixelBufferOptionUsesTheCoreVideoCache)
{
    SetSelectedRenderingAPI(4);
    mtl::Device* device = DorodGetMetalDevice();
    const uint64_t texturesBefore = device->LiveTextureCount();
    RenderingSurfaceParams withBuffer = MetalParams(0, 0, 0);
    withBuffer.useCVPixelBuffer = 1;
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, withBuffer);
    ASSERT_NE(m_Surface->cvTextureCache, nullptr);
    ASSERT_NE(m_Surface->cvPixelBuffer, nullptr);
    ASSERT_NE(m_Surface->targetColorRT, nullptr);
    EXPECT_EQ(m_Surface->targetColorRT, GetMetalTextureFromCVTextureCache(m_Surface->cvTextureCacheTexture));
    EXPECT_EQ(m_Surface->targetColorRT->Width(), 64u);
    EXPECT_EQ(m_Surface->targetColorRT->Height(), 48u);
    m_Surface->targetColorRT->LevelBytes(0, 0)[3] = 29;
    auto* buffer = static_cast<cv::CVPixelBufferRef>(static_cast<cv::CVObject*>(m_Surface->cvPixelBuffer));
    cv::CVPixelBufferLockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly);
    EXPECT_EQ(static_cast<uint8_t*>(cv::CVPixelBufferGetBaseAddress(buffer))[3], 29);
    cv::CVPixelBufferUnlockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly);

    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(0, 0, 0));
    EXPECT_EQ(m_Surface->cvTextureCache, nullptr);
    EXPECT_EQ(m_Surface->targetColorRT, nullptr);
    SetSelectedRenderingAPI(0);
    DorodReleaseDisplaySurfaceMTL(m_Surface);
    m_Surface = nullptr;
    EXPECT_EQ(device->LiveTextureCount(), texturesBefore);
}

// The device's back buffer takes the record's engine pair each frame: the
// copy holds its own reference to every texture it names, so the record's
// textures outlive neither side and the copies do not pile up references.
TEST_F(DisplaySurfaceMTLTest, TheBackBufferHoldsItsOwnReferencesToTheRecordsTextures)
{
    DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(4, 0, 0));
    StartFrameRenderingMTL(*m_Surface);
    mtl::Ref<mtl::Texture> multisampled = m_Surface->targetAAColorRT;
    mtl::Ref<mtl::Texture> resolve = m_Surface->targetColorRT;
    mtl::Ref<mtl::Texture> stencil = m_Surface->stencilRB;
    ASSERT_TRUE(multisampled && resolve && stencil);
    ASSERT_EQ(MetalRecordOf(m_Surface->dorodColorBuffer)->mainTexture, multisampled.Get());
    const int32_t counts[3] = {multisampled->RetainCount(), resolve->RetainCount(), stencil->RetainCount()};
    for (int frame = 0; frame < 3; ++frame)
        m_Device->SetBackBufferColorDepthSurface(m_Surface->dorodColorBuffer, m_Surface->dorodDepthBuffer);
    EXPECT_EQ(multisampled->RetainCount(), counts[0] + 1);
    EXPECT_EQ(resolve->RetainCount(), counts[1] + 1);
    EXPECT_EQ(stencil->RetainCount(), counts[2] + 1);

    // Once the record is gone the copy still names live textures, and
    // letting them go leaves only this test's references.
    DorodReleaseDisplaySurfaceMTL(m_Surface);
    m_Surface = nullptr;
    ReleaseMetalSurfaceTextures(static_cast<RenderSurfaceMetal*>(m_Device->GetBackBufferColorSurface()));
    ReleaseMetalSurfaceTextures(static_cast<RenderSurfaceMetal*>(m_Device->GetBackBufferDepthSurface()));
    EXPECT_EQ(multisampled->RetainCount(), 1);
    EXPECT_EQ(resolve->RetainCount(), 1);
    EXPECT_EQ(stencil->RetainCount(), 1);
}

// The player's main display: without a display builder there is no record to
// draw into and the build fails, logged, touching nothing; with it the
// record's engine pair becomes the device's back buffer, linked to the record
// for the drawable. A rendering size asked
// for is taken by a rebuild between frames, which hands the new pair over;
// the same settings rebuild nothing.
TEST_F(DisplaySurfaceMTLTest, TheMainDisplaysRecordIsTheBackBufferAndIsRebuiltBetweenFrames)
{
    DorodInitMainScreenRendering();
    RenderSurfaceBase* const ownBackBuffer = m_Device->GetBackBufferColorSurface();
    {
        LogCapture log;
        SetHeadlessMetalDisplayBuilder(nullptr);
        EXPECT_FALSE(HeadlessMetalBuildBackBuffer());
        EXPECT_TRUE(log.Contains(LogType_Error, "no display builder is set"));
        EXPECT_EQ(DorodGetMainScreenSurface(), nullptr);
        EXPECT_EQ(m_Device->GetBackBufferColorSurface(), ownBackBuffer);
        EXPECT_EQ(MetalRecordOf(ownBackBuffer)->drawableSource, nullptr);
    }
    // The record is made over the rendering view's layer, sized by the view.
    const auto viewLayer = std::make_shared<HeadlessLayer>(
        HeadlessBundleClassNamed(kHeadlessQuartzCoreBundlePath, "CAMetalLayer"), 640.0, 480.0);
    ASSERT_NE(viewLayer->metalLayer(), nullptr);
    viewLayer->metalLayer()->drawableWidth = 640;
    viewLayer->metalLayer()->drawableHeight = 480;
    SetHeadlessMetalMainViewLayer(viewLayer);
    SetHeadlessMetalDisplayBuilder(&DorodMainDisplayMTLBuilder());
    ASSERT_TRUE(HeadlessMetalBuildBackBuffer());
    SetHeadlessMetalMainViewLayer(nullptr);
    DorodDisplaySurfaceMTL* main = DorodGetMainDisplaySurfaceMTL();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->layer, viewLayer->metalLayer());
    EXPECT_EQ(GetHeadlessMetalLayer(), viewLayer->metalLayer());
    EXPECT_EQ(DorodGetMainScreenSurface(), main->dorodColorBuffer);
    const auto* backBuffer = MetalRecordOf(m_Device->GetBackBufferColorSurface());
    EXPECT_EQ(backBuffer->drawableSource, main);
    EXPECT_EQ(backBuffer->width, 640);

    // The rendering view checks the record as the shell's frame does; a
    // rebuild that made new surfaces fills them in one unshown frame.
    const DorodShellState savedState = GetDorodShellState();
    static int s_Fills = 0;
    DorodViewSurfaceSeams seams;
    seams.runOneFrame = [] { ++s_Fills; };
    SetDorodViewSurfaceSeams(&seams);
    GetDorodShellState().renderingReady = true;
    GetDorodShellState().shellReady = true;
    DorodView view(DorodRect{0, 0, static_cast<double>(main->systemWidth), static_cast<double>(main->systemHeight)},
                   1.0);
    const auto rebuilds = [&view] {
        const int before = s_Fills;
        view.recreateRenderingSurfaceIfNeeded();
        return s_Fills != before;
    };
    EXPECT_FALSE(rebuilds());

    EXPECT_EQ(main->targetWidth, 640u);
    DorodRequestScreenResolution(320, 240);
    EXPECT_TRUE(rebuilds());
    EXPECT_FALSE(rebuilds());
    EXPECT_EQ(main->targetWidth, 320u);
    ASSERT_NE(main->targetColorRT, nullptr);
    EXPECT_EQ(DorodGetMainScreenSurface(), main->dorodColorBuffer);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, 320);
    EXPECT_EQ(MetalRecordOf(m_Device->GetBackBufferColorSurface())->mainTexture, main->targetColorRT);

    DorodRequestScreenResolution(0, 0);
    SetDorodViewSurfaceSeams(nullptr);
    GetDorodShellState() = savedState;
    ResetDorodScreenState();
    DorodDestroyDisplaySurfaces();
    EXPECT_EQ(DorodGetMainDisplaySurfaceMTL(), nullptr);
    EXPECT_EQ(DorodGetMainScreenSurface(), nullptr);
    SetHeadlessMetalDisplayBuilder(nullptr);
    // The display keeps the layer it drew into; it lets this device go.
    viewLayer->metalLayer()->device = nullptr;
}

// The device's start makes the main display's record over the rendering
// view's layer, without surfaces, and the back end draws with its command
// queues; the view's first build then makes the surfaces at the layer's
// size and hands them to the device. A record whose surfaces cannot be
// built again through the builder reports it.
TEST_F(DisplaySurfaceMTLTest, TheDevicesStartMakesTheRecordAndTheViewsFirstBuildMakesItsSurfaces)
{
    const auto viewLayer = std::make_shared<HeadlessLayer>(
        HeadlessBundleClassNamed(kHeadlessQuartzCoreBundlePath, "CAMetalLayer"), 320.0, 200.0);
    viewLayer->metalLayer()->drawableWidth = 320;
    viewLayer->metalLayer()->drawableHeight = 200;
    SetHeadlessMetalMainViewLayer(viewLayer);
    SetHeadlessMetalDisplayBuilder(&DorodMainDisplayMTLBuilder());
    mtl::CommandQueue* const ownQueue = DorodGetMetalCommandQueue();
    DorodInitMainScreenRendering();
    DorodDisplaySurfaceMTL* main = DorodGetMainDisplaySurfaceMTL();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->layer, viewLayer->metalLayer());
    EXPECT_EQ(main->dorodColorBuffer, nullptr);
    ASSERT_NE(main->commandQueue, nullptr);
    EXPECT_NE(main->commandQueue, ownQueue);
    EXPECT_EQ(DorodGetMetalCommandQueue(), main->commandQueue);
    EXPECT_EQ(DorodGetMetalDrawableCommandQueue(), main->drawableCommandQueue);
    // Made once.
    DorodInitMainScreenRendering();
    EXPECT_EQ(DorodGetMainDisplaySurfaceMTL(), main);
    MetalCommandContext& context = static_cast<GfxDeviceMetal*>(m_Device)->GetCommandContext();
    context.AcquireCommandBuffer();
    EXPECT_EQ(GetMetalCommandQueue(), main->commandQueue);

    const DorodShellState savedState = GetDorodShellState();
    GetDorodShellState().renderingReady = true;
    DorodView view(DorodRect{0, 0, 320.0, 200.0}, 1.0);
    view.recreateRenderingSurface();
    GetDorodShellState() = savedState;
    // The view reported its size to the screen manager.
    ResetDorodScreenState();
    ASSERT_NE(main->dorodColorBuffer, nullptr);
    EXPECT_EQ(main->systemWidth, 320u);
    EXPECT_EQ(main->systemHeight, 200u);
    EXPECT_EQ(DorodGetMainScreenSurface(), main->dorodColorBuffer);
    const auto* backBuffer = MetalRecordOf(m_Device->GetBackBufferColorSurface());
    EXPECT_EQ(backBuffer->drawableSource, main);
    EXPECT_EQ(backBuffer->width, 320);
    {
        LogCapture log;
        EXPECT_FALSE(HeadlessMetalBuildBackBuffer());
        EXPECT_TRUE(log.Contains(LogType_Error, "exists already"));
        EXPECT_EQ(DorodGetMainDisplaySurfaceMTL(), main);
    }

    DorodDestroyDisplaySurfaces();
    EXPECT_EQ(DorodGetMainDisplaySurfaceMTL(), nullptr);
    // Without a record the device keeps drawing with the queue it had.
    context.AcquireCommandBuffer();
    EXPECT_NE(GetMetalCommandQueue(), nullptr);
    SetHeadlessMetalMainViewLayer(nullptr);
    SetHeadlessMetalDisplayBuilder(nullptr);
    viewLayer->metalLayer()->device = nullptr;
}

TEST_F(DisplaySurfaceMTLTest, AHugeRequestIsTakenAtTheLargestSideAndLoggedOnce)
{
    LogCapture log;
    for (int i = 0; i < 2; ++i)
        DorodRecreateSurfaceMTL(*m_Surface, 64.0f, 48.0f, MetalParams(0, 1 << 30, 24));
    EXPECT_EQ(m_Surface->targetWidth, mtl::GetMetalProfile().maxTextureSize);
    EXPECT_EQ(m_Surface->targetHeight, 24u);
    EXPECT_EQ(log.Count(), 1u);
}

// A frame start without proxies (the system surface never made) sends the
// cameras drawing into the display back to the default target. A Metal
// record switches no OpenGL ES context.
TEST_F(DisplaySurfaceMTLTest, AFrameStartWithoutProxiesDetachesTheCameras)
{
    StartEngineClassesForTests();
    m_Surface->dorodColorBuffer = DorodCreateRenderSurface(nullptr, true, {8, 8, 1, 1, 1});
    m_Surface->dorodDepthBuffer = DorodCreateRenderSurface(nullptr, false, {8, 8, 1, 1, 1});
    ASSERT_NE(m_Surface->dorodColorBuffer, nullptr);
    Camera* camera = static_cast<Camera*>(
        Object::Produce(TypeOf<Camera>(), TypeOf<Camera>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(camera, nullptr);
    camera->Reset();
    RenderSurfaceBase* colors[1] = {m_Surface->dorodColorBuffer};
    camera->SetTargetBuffers(1, colors, m_Surface->dorodDepthBuffer);
    ASSERT_EQ(camera->GetTargetColorBuffer(0), m_Surface->dorodColorBuffer);

    StartFrameRenderingMTL(*m_Surface);
    EXPECT_EQ(m_Surface->systemColorRB, nullptr);
    EXPECT_EQ(m_Surface->systemColorBuffer, nullptr);
    EXPECT_EQ(camera->GetTargetColorBuffer(0), nullptr);
    EXPECT_EQ(camera->GetTargetDepthBuffer(), nullptr);
    DestroyObjectHighLevel(camera);

    EAGLContext* before = EAGLContext::CurrentContext();
    {
        EAGLContextSetCurrentAutoRestore current(*m_Surface);
        EXPECT_EQ(EAGLContext::CurrentContext(), before);
    }
    EXPECT_EQ(EAGLContext::CurrentContext(), before);
}
} // namespace
