// The OpenGL ES display surface record on Mesa: which buffers its inputs
// make, checked through GL's own queries, and what a re-creation rebuilds.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/CVTextureCache.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Metal/MetalShell.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Classes/UI/DorodView.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Graphics/ICaptureScreenshot.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_SurfaceFailures;
void RecordSurfaceFailure(const char*, const char*, int, const char* description)
{
    g_SurfaceFailures.push_back(description);
}

GLint FramebufferAttachment(GLuint framebuffer, GLenum attachment, GLenum what)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint value = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &value);
    return value;
}

GLint RenderbufferValue(GLuint renderbuffer, GLenum what)
{
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLint value = -1;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, what, &value);
    return value;
}

GLenum FramebufferStatus(GLuint framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

RenderingSurfaceParams Params(int msaa, int width, int height, bool noDepth = false, bool pixelBuffer = false)
{
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = msaa;
    params.renderW = width;
    params.renderH = height;
    params.disableDepthAndStencil = noDepth ? 1 : 0;
    params.useCVPixelBuffer = pixelBuffer ? 1 : 0;
    return params;
}

class DisplaySurfaceGLESTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        m_Layer = EAGLDrawableLayer::Create(64, 48);
        ASSERT_NE(m_Layer, nullptr);
        InitRenderingGLES(ContextAPI());
        m_Surface = DorodAllocDisplaySurfaceGLES(ContextAPI());
        ASSERT_NE(m_Surface, nullptr);
        m_Surface->layer = m_Layer;
        m_Surface->context = m_Context;
    }
    void TearDown() override
    {
        if (m_Surface != nullptr)
        {
            DestroyDisplaySurfaceGLES(*m_Surface);
            DorodFreeDisplaySurface(m_Surface);
            m_Surface = nullptr;
        }
        EAGLDrawableLayer::Destroy(m_Layer);
        m_Layer = nullptr;
        GLESTestContext::TearDown();
    }

    // The framebuffer the engine renders into.
    GLuint RenderedInto() const
    {
        return m_Surface->msaaFB != 0 ? m_Surface->msaaFB : m_Surface->targetFB != 0 ? m_Surface->targetFB
                                                                                      : m_Surface->systemFB;
    }

    EAGLDrawableLayer* m_Layer = nullptr;
    DorodDisplaySurfaceGLES* m_Surface = nullptr;
};

// What each request makes: a separate target only for another size or the
// pixel-buffer option, MSAA buffers only above one sample, the depth buffer
// on the framebuffer the engine renders into (or none).
TEST_F(DisplaySurfaceGLESTest, TheRecordHoldsTheBuffersItsInputsAskFor)
{
    const struct
    {
        const char* name;
        RenderingSurfaceParams params;
        bool target;
        bool msaa;
        uint32_t targetWidth, targetHeight;
    } cases[] = {
        {"native size", Params(0, 0, 0), false, false, 64, 48},
        {"native size with the pixel buffer", Params(0, 64, 48, false, true), true, false, 64, 48},
        {"half size", Params(0, 32, 24), true, false, 32, 24},
        {"one sample", Params(1, 0, 0), false, false, 64, 48},
        {"four samples at half size", Params(4, 32, 24), true, true, 32, 24},
        {"four samples at native size", Params(4, 0, 0), false, true, 64, 48},
        {"no depth", Params(0, 32, 24, true), true, false, 32, 24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DestroyDisplaySurfaceGLES(*m_Surface);
        *m_Surface = DorodDisplaySurfaceGLES();
        m_Surface->api = ContextAPI();
        m_Surface->layer = m_Layer;
        m_Surface->context = m_Context;
        DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, c.params);

        EXPECT_EQ(m_Surface->systemWidth, 64u);
        EXPECT_EQ(m_Surface->systemHeight, 48u);
        EXPECT_EQ(m_Surface->targetWidth, c.targetWidth);
        EXPECT_EQ(m_Surface->targetHeight, c.targetHeight);
        EXPECT_EQ(m_Surface->colorFormat, 0x8058u);
        EXPECT_EQ(RenderbufferValue(m_Surface->systemColorRB, GL_RENDERBUFFER_WIDTH), 64);
        EXPECT_EQ(FramebufferStatus(m_Surface->systemFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(FramebufferAttachment(m_Surface->systemFB, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(m_Surface->systemColorRB));

        EXPECT_EQ(m_Surface->targetFB != 0, c.target);
        EXPECT_EQ(m_Surface->targetColorRT != 0, c.target);
        EXPECT_EQ(m_Surface->cvTextureCache != nullptr, c.params.useCVPixelBuffer != 0);
        EXPECT_EQ(m_Surface->cvPixelBuffer != nullptr, c.params.useCVPixelBuffer != 0);
        if (c.target)
        {
            EXPECT_EQ(FramebufferAttachment(m_Surface->targetFB, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                      GL_TEXTURE);
            EXPECT_EQ(FramebufferAttachment(m_Surface->targetFB, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                      static_cast<GLint>(m_Surface->targetColorRT));
            EXPECT_EQ(FramebufferStatus(m_Surface->targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        EXPECT_EQ(m_Surface->msaaFB != 0, c.msaa);
        if (c.msaa)
        {
            EXPECT_EQ(RenderbufferValue(m_Surface->msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);
            EXPECT_EQ(RenderbufferValue(m_Surface->msaaColorRB, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGBA8);
            EXPECT_EQ(RenderbufferValue(m_Surface->msaaColorRB, GL_RENDERBUFFER_WIDTH),
                      static_cast<GLint>(c.targetWidth));
        }

        const GLuint into = RenderedInto();
        EXPECT_EQ(FramebufferStatus(into), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        if (c.params.disableDepthAndStencil != 0)
        {
            EXPECT_EQ(m_Surface->depthRB, 0u);
            EXPECT_EQ(FramebufferAttachment(into, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE),
                      GL_NONE);
            continue;
        }
        ASSERT_NE(m_Surface->depthRB, 0u);
        EXPECT_EQ(m_Surface->depthFormat, 0x88F0u);
        EXPECT_EQ(RenderbufferValue(m_Surface->depthRB, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_DEPTH24_STENCIL8);
        EXPECT_EQ(RenderbufferValue(m_Surface->depthRB, GL_RENDERBUFFER_SAMPLES), c.msaa ? 4 : 0);
        EXPECT_EQ(RenderbufferValue(m_Surface->depthRB, GL_RENDERBUFFER_WIDTH), static_cast<GLint>(c.targetWidth));
        for (GLenum attachment : {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT})
            EXPECT_EQ(FramebufferAttachment(into, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                      static_cast<GLint>(m_Surface->depthRB));
    }
}

// A re-creation with the inputs unchanged rebuilds nothing and keeps every
// GL object; a native size that is not a whole number always counts as changed.
TEST_F(DisplaySurfaceGLESTest, UnchangedInputsRebuildNothingUnlessTheNativeSizeIsFractional)
{
    ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24)).engine);
    const DorodDisplaySurfaceGLES before = *m_Surface;
    const DorodSurfaceRebuild same = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    EXPECT_FALSE(same.system || same.rendering || same.depth || same.engine);
    for (const auto& [now, then] : {std::pair{m_Surface->systemFB, before.systemFB},
                                    std::pair{m_Surface->targetFB, before.targetFB},
                                    std::pair{m_Surface->msaaFB, before.msaaFB},
                                    std::pair{m_Surface->depthRB, before.depthRB}})
        EXPECT_EQ(now, then);

    const DorodSurfaceRebuild fractional = DorodRecreateSurfaceGLES(*m_Surface, 64.5f, 48.0f, Params(4, 32, 24));
    EXPECT_TRUE(fractional.system && fractional.rendering && fractional.depth && fractional.engine);
    EXPECT_EQ(m_Surface->systemWidth, 64u);
    const DorodSurfaceRebuild again = DorodRecreateSurfaceGLES(*m_Surface, 64.5f, 48.0f, Params(4, 32, 24));
    EXPECT_TRUE(again.system);
}

// A request equal to the last one is still measured against the record and
// the device: a released system buffer is made again, MSAA support lost and
// regained stores no samples and then rebuilds for them, and a field this API
// does not use rebuilds nothing.
TEST_F(DisplaySurfaceGLESTest, ARepeatedRequestStillSeesTheRecordAndTheDevice)
{
    ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24)).engine);

    DestroySystemRenderingSurfaceGLES(*m_Surface);
    const DorodSurfaceRebuild released = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    EXPECT_TRUE(released.system && released.engine);
    EXPECT_FALSE(released.rendering || released.depth);
    EXPECT_NE(m_Surface->systemFB, 0u);
    EXPECT_EQ(FramebufferStatus(m_Surface->systemFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    InitRenderingGLES(2, [](const char* name) { return std::string(name) == "GL_OES_packed_depth_stencil"; });
    const DorodSurfaceRebuild unsupported = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    EXPECT_FALSE(unsupported.system || unsupported.rendering || unsupported.depth || unsupported.engine);
    EXPECT_EQ(m_Surface->msaaSamples, 0);
    InitRenderingGLES(3);
    const DorodSurfaceRebuild supported = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    EXPECT_TRUE(supported.rendering && supported.depth && supported.engine);
    EXPECT_EQ(m_Surface->msaaSamples, 4);
    EXPECT_EQ(RenderbufferValue(m_Surface->msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);

    RenderingSurfaceParams framebufferOnly = Params(4, 32, 24);
    framebufferOnly.metalFramebufferOnly = 1;
    for (int round = 0; round < 2; ++round)
    {
        const DorodSurfaceRebuild r = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, framebufferOnly);
        EXPECT_FALSE(r.system || r.rendering || r.depth || r.engine) << round;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The depth option alone rebuilds the depth buffer and the engine surfaces
// over it; the pixel-buffer option switched on puts the depth buffer on the
// new target framebuffer, and switched off leaves no target behind.
TEST_F(DisplaySurfaceGLESTest, DepthAndPixelBufferChangesRebuildWhatWrapsThem)
{
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0));
    ASSERT_NE(m_Surface->depthRB, 0u);
    const DorodSurfaceRebuild noDepth = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0, true));
    EXPECT_TRUE(noDepth.depth && noDepth.engine);
    EXPECT_FALSE(noDepth.system || noDepth.rendering);
    EXPECT_EQ(m_Surface->depthRB, 0u);

    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0));
    const DorodSurfaceRebuild on = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0, false, true));
    EXPECT_TRUE(on.rendering && on.depth && on.engine);
    ASSERT_NE(m_Surface->targetFB, 0u);
    EXPECT_EQ(FramebufferAttachment(m_Surface->targetFB, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(m_Surface->depthRB));
    EXPECT_EQ(FramebufferStatus(m_Surface->targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    ASSERT_NE(m_Surface->cvTextureCache, nullptr);
    ASSERT_NE(m_Surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(m_Surface->targetColorRT, GetGLTextureFromCVTextureCache(m_Surface->cvTextureCacheTexture));

    const GLuint oldTexture = m_Surface->targetColorRT;
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0));
    EXPECT_EQ(m_Surface->targetFB, 0u);
    EXPECT_EQ(m_Surface->targetColorRT, 0u);
    EXPECT_EQ(glIsTexture(oldTexture), GL_FALSE);
    EXPECT_EQ(m_Surface->cvTextureCache, nullptr);
    EXPECT_EQ(m_Surface->cvTextureCacheTexture, nullptr);
    EXPECT_EQ(m_Surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(FramebufferAttachment(m_Surface->systemFB, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(m_Surface->depthRB));
}

// With the pixel-buffer option the target is a readable render target: a
// frame drawn into it (with and without MSAA, resolved) is in the pixel
// buffer once its base address is locked, the same as glReadPixels of it.
GLuint SurfaceRenderedInto(const DorodDisplaySurfaceGLES& surface)
{
    return surface.msaaFB != 0 ? surface.msaaFB : surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
}

void CheckPixelBufferReadBack(DorodDisplaySurfaceGLES* surface)
{
    DorodDisplaySurfaceGLES* m_Surface = surface;
    for (int samples : {0, 4})
    {
        SCOPED_TRACE(samples);
        DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(samples, 40, 30, false, true));
        ASSERT_NE(m_Surface->cvPixelBuffer, nullptr);
        ASSERT_NE(m_Surface->targetFB, 0u);
        // Blue everywhere, a red quad at (5, 6) of 12 x 7.
        glBindFramebuffer(GL_FRAMEBUFFER, SurfaceRenderedInto(*m_Surface));
        glViewport(0, 0, 40, 30);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(5, 6, 12, 7);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        if (m_Surface->msaaFB != 0)
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Surface->msaaFB);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Surface->targetFB);
            glBlitFramebuffer(0, 0, 40, 30, 0, 0, 40, 30, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        std::vector<uint8_t> rgba(40 * 30 * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->targetFB);
        glReadPixels(0, 0, 40, 30, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        auto* buffer = static_cast<cv::CVPixelBufferRef>(static_cast<cv::CVObject*>(m_Surface->cvPixelBuffer));
        ASSERT_EQ(cv::CVPixelBufferGetWidth(buffer), 40u);
        ASSERT_EQ(cv::CVPixelBufferGetHeight(buffer), 30u);
        EXPECT_EQ(buffer->attributes.openGLESCompatibility && buffer->attributes.ioSurfaceProperties, true);
        // The lock reads through a framebuffer of its own and leaves the
        // bound one as it was.
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->systemFB);
        ASSERT_EQ(cv::CVPixelBufferLockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly), cv::kCVReturnSuccess);
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, static_cast<GLint>(m_Surface->systemFB));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const auto* bgra = static_cast<const uint8_t*>(cv::CVPixelBufferGetBaseAddress(buffer));
        const size_t pitch = cv::CVPixelBufferGetBytesPerRow(buffer);
        int mismatches = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const uint8_t* p = bgra + y * pitch + x * 4;
                const uint8_t* q = rgba.data() + (y * 40 + x) * 4;
                mismatches += p[0] != q[2] || p[1] != q[1] || p[2] != q[0] || p[3] != q[3];
            }
        EXPECT_EQ(mismatches, 0);
        const uint8_t* inside = bgra + 8 * pitch + 10 * 4;
        const uint8_t* outside = bgra + 20 * pitch + 30 * 4;
        EXPECT_EQ((std::vector<int>{inside[0], inside[1], inside[2], inside[3]}), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ((std::vector<int>{outside[0], outside[1], outside[2]}), (std::vector<int>{255, 0, 0}));
        cv::CVPixelBufferUnlockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly);
    }
}

TEST_F(DisplaySurfaceGLESTest, AFrameDrawnIntoThePixelBufferTargetIsReadBackByTheLock)
{
    CheckPixelBufferReadBack(m_Surface);
}

// A cache, pixel buffer or texture that cannot be made prints the CoreVideo
// error and leaves an ordinary target texture with storage of its own.
TEST_F(DisplaySurfaceGLESTest, CoreVideoFailuresFallBackToAnOrdinaryTarget)
{
    const struct
    {
        cv::CVInjectedFailure what;
        const char* printed;
    } cases[] = {
        {cv::CVInjectedFailure::TextureCacheCreate, "Error at CVOpenGLESTextureCacheCreate: -6660\n"},
        {cv::CVInjectedFailure::PixelBufferCreate, "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n"},
        {cv::CVInjectedFailure::TextureCreate, "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6660\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.printed);
        DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0));
        cv::CVSetInjectedFailure(c.what, -6660);
        testing::internal::CaptureStdout();
        DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0, false, true));
        const std::string printed = testing::internal::GetCapturedStdout();
        cv::CVClearInjectedFailures();
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(m_Surface->cvTextureCache, nullptr);
        EXPECT_EQ(m_Surface->cvTextureCacheTexture, nullptr);
        EXPECT_EQ(m_Surface->cvPixelBuffer, nullptr);
        ASSERT_NE(m_Surface->targetColorRT, 0u);
        EXPECT_EQ(FramebufferStatus(m_Surface->targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(FramebufferAttachment(m_Surface->targetFB, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
                  static_cast<GLint>(m_Surface->targetColorRT));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The fallback texture goes with the target like any other.
    const GLuint fallback = m_Surface->targetColorRT;
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0));
    EXPECT_EQ(glIsTexture(fallback), GL_FALSE);
}

// A requested size beyond the device's largest renderbuffer is taken at that
// side, logged once however often it is asked for.
TEST_F(DisplaySurfaceGLESTest, AHugeRequestedSizeIsTakenAtTheLargestSideLoggedOnce)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    ASSERT_GT(largest, 64);
    LogCapture log;
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 1 << 30, 24));
    const DorodSurfaceRebuild again = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 1 << 30, 24));
    EXPECT_FALSE(again.rendering);
    EXPECT_EQ(m_Surface->targetWidth, static_cast<uint32_t>(largest));
    EXPECT_EQ(m_Surface->targetHeight, 24u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogType_Error, "larger than the device allows"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

class DisplaySurfaceGLES2Test : public DisplaySurfaceGLESTest
{
protected:
    int ContextAPI() const override { return 2; }
};

// Mesa's OpenGL ES 2 context has no "GL_APPLE_framebuffer_multisample": the
// record stores no samples whatever was asked for, and still renders.
// On OpenGL ES 2 (one framebuffer binding, no MSAA on Mesa) as well.
TEST_F(DisplaySurfaceGLES2Test, AFrameDrawnIntoThePixelBufferTargetIsReadBackByTheLock)
{
    CheckPixelBufferReadBack(m_Surface);
}

TEST_F(DisplaySurfaceGLES2Test, WithoutTheMultisampleExtensionNoSamplesAreStored)
{
    EXPECT_FALSE(DorodGetRenderingFlags().msaaSupported);
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    EXPECT_EQ(m_Surface->msaaSamples, 0);
    EXPECT_EQ(m_Surface->msaaFB, 0u);
    EXPECT_EQ(FramebufferStatus(m_Surface->targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The flags by API: every one on OpenGL ES 3, each from its extension on
// OpenGL ES 2, and another API fails the assertion and records nothing.
// A record over the OpenGL ES device on Mesa, whose engine surfaces the
// device makes.
class DisplayEngineSurfacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareGLESTestEnvironment();
        m_SavedCaps = std::make_unique<GraphicsCaps>(GetGraphicsCaps());
        CreateTextureIdMap();
        InstallGfxDeviceFactoryGLES();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 64;
        options.height = 48;
        InstallHeadlessGLES(options);
        m_Device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(m_Device, nullptr);
        SetRealGfxDevice(m_Device);
        InitRenderingGLES(3);
        m_Layer = EAGLDrawableLayer::Create(64, 48);
        ASSERT_NE(m_Layer, nullptr);
        m_Surface = DorodAllocDisplaySurfaceGLES(3);
        ASSERT_NE(m_Surface, nullptr);
        m_Surface->layer = m_Layer;
        m_Surface->context = EAGLContext::CurrentContext();
    }
    void TearDown() override
    {
        if (m_Surface != nullptr)
        {
            DestroyDisplaySurfaceGLES(*m_Surface);
            DorodFreeDisplaySurface(m_Surface);
        }
        EAGLDrawableLayer::Destroy(m_Layer);
        SetRealGfxDevice(nullptr);
        if (m_Device != nullptr)
        {
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        GetGraphicsCaps() = *m_SavedCaps;
    }

    static RenderSurfaceGLES* GLES(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceGLES*>(surface); }
    // The GL texture an engine surface is over (0: none).
    uint32_t TextureOf(RenderSurfaceBase* surface) const
    {
        const TextureRecordGLES* record = m_Device->FindTextureRecord(surface->textureID);
        return record != nullptr ? record->name : 0;
    }
    // The framebuffer the device draws the pair through once asked to.
    GLint DrawnThrough(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.depthSlice = -1;
        m_Device->SetRenderTargetsImpl(setup);
        m_Device->SetViewport(RectInt{0, 0, color->width, color->height});
        m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        GLint bound = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        return bound;
    }

    std::unique_ptr<GraphicsCaps> m_SavedCaps;
    GfxDeviceGLES* m_Device = nullptr;
    EAGLDrawableLayer* m_Layer = nullptr;
    DorodDisplaySurfaceGLES* m_Surface = nullptr;
};

// The engine surfaces each request makes: the colour one over the storage of
// the framebuffer rendered into (which the device then draws through), a
// storage-less depth one with depth off, the native pair only beside a
// separate target or MSAA, the resolved colour only with both.
TEST_F(DisplayEngineSurfacesTest, TheEngineSurfacesWrapTheBuffersRenderedInto)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        bool systemPair;
        bool resolved;
    };
    const Case cases[] = {
        {"native size", Params(0, 0, 0), false, false},
        {"smaller target", Params(0, 32, 24), true, false},
        {"MSAA at the native size", Params(4, 0, 0), true, false},
        {"MSAA and a smaller target", Params(4, 32, 24), true, true},
        {"no depth", Params(0, 0, 0, true), false, false},
        {"native size again", Params(0, 0, 0), false, false},
    };
    // Each re-creation replaces the target the previous case left bound:
    // quietly, as a display does between frames.
    LogCapture log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, c.params).engine);
        RenderSurfaceGLES* color = GLES(m_Surface->dorodColorBuffer);
        RenderSurfaceGLES* depth = GLES(m_Surface->dorodDepthBuffer);
        ASSERT_NE(color, nullptr);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(color->width, static_cast<int>(m_Surface->targetWidth));
        EXPECT_EQ(color->height, static_cast<int>(m_Surface->targetHeight));
        if (m_Surface->msaaFB != 0)
        {
            EXPECT_EQ(color->renderbuffer, m_Surface->msaaColorRB);
            EXPECT_EQ(color->samples, 4);
        }
        else if (m_Surface->targetFB != 0)
        {
            EXPECT_EQ(TextureOf(color), m_Surface->targetColorRT);
        }
        else
        {
            EXPECT_EQ(color->renderbuffer, m_Surface->systemColorRB);
        }
        if (m_Surface->depthRB != 0)
        {
            EXPECT_EQ(depth->renderbuffer, m_Surface->depthRB);
        }
        else
        {
            EXPECT_NE(depth->flags & kSurfaceNoStorageGLES, 0u);
        }
        EXPECT_EQ(DrawnThrough(color, depth), static_cast<GLint>(m_Surface->msaaFB   ? m_Surface->msaaFB
                                                                  : m_Surface->targetFB ? m_Surface->targetFB
                                                                                        : m_Surface->systemFB));

        ASSERT_EQ(m_Surface->systemColorBuffer != nullptr, c.systemPair);
        ASSERT_EQ(m_Surface->systemDepthBuffer != nullptr, c.systemPair);
        if (c.systemPair)
        {
            EXPECT_EQ(GLES(m_Surface->systemColorBuffer)->renderbuffer, m_Surface->systemColorRB);
            EXPECT_EQ(m_Surface->systemColorBuffer->width, 64);
            EXPECT_NE(GLES(m_Surface->systemDepthBuffer)->flags & kSurfaceNoStorageGLES, 0u);
            EXPECT_EQ(DrawnThrough(m_Surface->systemColorBuffer, m_Surface->systemDepthBuffer),
                      static_cast<GLint>(m_Surface->systemFB));
        }
        ASSERT_EQ(m_Surface->resolvedColorBuffer != nullptr, c.resolved);
        if (c.resolved)
        {
            EXPECT_EQ(TextureOf(m_Surface->resolvedColorBuffer), m_Surface->targetColorRT);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(log.Count(), 0u);
}

// The record alone owns its GL objects: re-creating the engine surfaces (new
// names taking the place of deleted ones) and destroying them delete none of
// the record's objects, and the device keeps no record of a surface that went.
TEST_F(DisplayEngineSurfacesTest, EngineSurfacesBorrowTheRecordsObjects)
{
    for (const RenderingSurfaceParams& params : {Params(4, 32, 24), Params(0, 48, 32), Params(4, 0, 0),
                                                 Params(0, 0, 0, false, true), Params(0, 32, 24)})
    {
        ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, params).engine);
        EXPECT_EQ(glIsRenderbuffer(m_Surface->systemColorRB), GL_TRUE);
        EXPECT_EQ(glIsRenderbuffer(m_Surface->depthRB), GL_TRUE);
        EXPECT_EQ(FramebufferStatus(m_Surface->systemFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        if (m_Surface->targetFB != 0)
        {
            EXPECT_EQ(glIsTexture(m_Surface->targetColorRT), GL_TRUE);
            EXPECT_EQ(FramebufferStatus(m_Surface->targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
        if (m_Surface->msaaFB != 0)
        {
            EXPECT_EQ(FramebufferStatus(m_Surface->msaaFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }
    }
    ASSERT_NE(m_Surface->targetFB, 0u);
    const TextureID targetID = m_Surface->dorodColorBuffer->textureID;
    ASSERT_NE(m_Device->FindTextureRecord(targetID), nullptr);

    DestroyDorodRenderBuffersGLES(*m_Surface);
    for (RenderSurfaceBase* engine : {m_Surface->dorodColorBuffer, m_Surface->dorodDepthBuffer,
                                      m_Surface->systemColorBuffer, m_Surface->systemDepthBuffer,
                                      m_Surface->resolvedColorBuffer})
        EXPECT_EQ(engine, nullptr);
    EXPECT_EQ(m_Device->FindTextureRecord(targetID), nullptr);
    EXPECT_EQ(glIsTexture(m_Surface->targetColorRT), GL_TRUE);
    EXPECT_EQ(glIsRenderbuffer(m_Surface->systemColorRB), GL_TRUE);
    EXPECT_EQ(glIsRenderbuffer(m_Surface->depthRB), GL_TRUE);
    EXPECT_EQ(FramebufferStatus(m_Surface->targetFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(DisplayRenderingFlags, TheFlagsFollowTheAPIAndItsExtensions)
{
    InitRenderingGLES(2, [](const char* name) { return std::string(name) == "GL_OES_packed_depth_stencil"; });
    EXPECT_FALSE(DorodGetRenderingFlags().msaaSupported);
    EXPECT_FALSE(DorodGetRenderingFlags().discardSupported);
    EXPECT_TRUE(DorodGetRenderingFlags().packedDepthStencil);
    InitRenderingGLES(3, [](const char*) { return false; });
    EXPECT_TRUE(DorodGetRenderingFlags().msaaSupported && DorodGetRenderingFlags().discardSupported &&
                DorodGetRenderingFlags().packedDepthStencil);

    g_SurfaceFailures.clear();
    const HeadlessAssertionHandler previous = SetHeadlessAssertionHandler(&RecordSurfaceFailure);
    InitRenderingGLES(4);
    SetHeadlessAssertionHandler(previous);
    EXPECT_EQ(g_SurfaceFailures, std::vector<std::string>{"api == apiOpenGLES2 || api == apiOpenGLES3"});
    EXPECT_TRUE(DorodGetRenderingFlags().msaaSupported);

    const int counts[][2] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {4, 4}, {8, 4}};
    for (const auto& [asked, kept] : counts)
        EXPECT_EQ(DorodClampMSAASampleCount(asked), kept) << asked;
}
template <class T>
T* ProduceSurfaceSettings()
{
    return static_cast<T*>(
        Object::Produce(TypeOf<T>(), TypeOf<T>(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// The re-creation parameters from the settings: the quality level's
// antiAliasing within 0..4 (the default without quality settings), sRGB for
// the linear colour space, and the two player-settings switches.
TEST(DisplaySurfaceParameterSources, TheSettingsGiveTheParameters)
{
    StartEngineClassesForTests();
    EXPECT_EQ(DorodGetDesiredMSAASampleCount(2), 2);
    EXPECT_EQ(DorodGetDesiredMSAASampleCount(9), 4);
    EXPECT_FALSE(DorodGetSRGBRequested() || DorodGetSurfaceOptionFlag() || DorodGetDisableDepthAndStencilBuffers());

    QualitySettings* quality = ProduceSurfaceSettings<QualitySettings>();
    PlayerSettings* player = ProduceSurfaceSettings<PlayerSettings>();
    SetGameManager(kQualitySettingsManager, quality);
    SetGameManager(kPlayerSettingsManager, player);
    quality->GetLevelsWritable().resize_initialized(2);
    quality->SetCurrentIndexRaw(1);
    for (const auto& [antiAliasing, samples] : {std::pair{8, 4}, std::pair{2, 2}, std::pair{1, 1}, std::pair{-1, 0}})
    {
        quality->GetLevelsWritable()[1].antiAliasing = antiAliasing;
        EXPECT_EQ(DorodGetDesiredMSAASampleCount(3), samples) << antiAliasing;
    }
    player->SetActiveColorSpace(1);
    player->metalFramebufferOnly = true;
    player->disableDepthAndStencilBuffers = true;
    EXPECT_TRUE(DorodGetSRGBRequested() && DorodGetSurfaceOptionFlag() && DorodGetDisableDepthAndStencilBuffers());
    player->SetActiveColorSpace(0);
    EXPECT_FALSE(DorodGetSRGBRequested());

    GetGameManagerTable().m_Managers[kQualitySettingsManager] = nullptr;
    GetGameManagerTable().m_Managers[kPlayerSettingsManager] = nullptr;
    DestroySingleObject(quality);
    DestroySingleObject(player);
}
} // namespace

namespace
{
int g_SurfaceChangedResizes = 0;
void CountSurfaceChangedResizes()
{
    ++g_SurfaceChangedResizes;
}

// A clear of the whole back buffer read back at its first pixel.
uint8_t ClearedRedThroughDevice(GfxDevice& device, int width, int height)
{
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, width, height});
    device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    EXPECT_TRUE(device.ReadbackImage(pixels.data(), width * 4, 0, 0, width, height, 4));
    device.EndFrame();
    return pixels[0];
}
} // namespace

// A rebuilt pair becomes the device's back buffer (drawn through the
// record's target framebuffer) and the bound target, and the screen's
// targets are resized; a missing colour surface changes nothing.
TEST_F(DisplayEngineSurfacesTest, AChangedSurfaceBecomesTheBackBufferAndTheBoundTarget)
{
    SetGfxDevice(m_Device);
    g_SurfaceChangedResizes = 0;
    SetDorodScreenTargetsResizedHook(&CountSurfaceChangedResizes);
    ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 32, 24)).engine);
    ASSERT_NE(m_Surface->targetFB, 0u);

    DorodRenderingSurfaceChanged(m_Surface->dorodColorBuffer, m_Surface->dorodDepthBuffer);
    EXPECT_EQ(g_SurfaceChangedResizes, 1);
    ASSERT_NE(m_Device->GetBackBufferColorSurface(), nullptr);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->width, 32);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface()->height, 24);
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0), m_Surface->dorodColorBuffer);
    EXPECT_EQ(m_Device->GetActiveRenderTargetWidth(), 32);
    EXPECT_EQ(m_Device->GetActiveRenderTargetHeight(), 24);
    // The device's back buffer is drawn through the record's target
    // framebuffer from now on.
    EXPECT_EQ(DrawnThrough(m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()),
              static_cast<GLint>(m_Surface->targetFB));
    // The next draw goes into the record's target framebuffer.
    m_Device->SetViewport(RectInt{0, 0, 32, 24});
    m_Device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(m_Surface->targetFB));

    {
        LogCapture log;
        DorodRenderingSurfaceChanged(nullptr, m_Surface->dorodDepthBuffer);
        EXPECT_TRUE(log.Contains(LogType_Error, "without a colour surface"));
    }
    EXPECT_EQ(g_SurfaceChangedResizes, 1);
    EXPECT_EQ(m_Device->GetActiveRenderTargetWidth(), 32);
    SetDorodScreenTargetsResizedHook(nullptr);
    SetGfxDevice(nullptr);
}

// With the render thread owning the device, the main thread borrows it for
// the hand-over and gives it back, on the failing path too: the render
// thread goes on drawing afterwards.
TEST(RenderingSurfaceChangedThreadedTest, TheMainThreadBorrowsTheRenderThreadsDeviceAndGivesItBack)
{
    const int width = 32;
    const int height = 16;
    StartEngineClassesForTests();
    PrepareGLESTestEnvironment();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = width;
    options.height = height;
    InstallHeadlessGLES(options);
    SetAnyRendererBehindClientForTesting(true);
    GfxThreadingInputs inputs;
    inputs.modeOverride = 1;
    inputs.renderer = kGfxRendererOpenGLES3x;
    InstallGfxDeviceClientFactory();
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererOpenGLES3x, DecideGfxThreadingMode(inputs).creationFlags);
    ASSERT_NE(device, nullptr);
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetWorker(), nullptr);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    SetGfxDevice(device);
    g_SurfaceChangedResizes = 0;
    SetDorodScreenTargetsResizedHook(&CountSurfaceChangedResizes);
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());

    DorodRenderingSurfaceChanged(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    EXPECT_EQ(g_SurfaceChangedResizes, 1);
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(ClearedRedThroughDevice(*device, width, height), 255);

    {
        LogCapture log;
        DorodRenderingSurfaceChanged(nullptr, nullptr);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(ClearedRedThroughDevice(*device, width, height), 255);

    SetDorodScreenTargetsResizedHook(nullptr);
    SetGfxDevice(nullptr);
    device->~GfxDevice();
    MemoryFree(device, kMemGfxDevice);
    SetRealGfxDevice(nullptr);
    SetAnyRendererBehindClientForTesting(false);
    SetGfxDeviceClientFactory(nullptr);
    SetGfxDeviceCreationMode(0);
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    GetGraphicsCaps() = savedCaps;
}

namespace
{
// A program that fills triangles red, for hard-edged frames drawn with raw
// GL into the framebuffer the engine renders into.
class RedTriangleProgram
{
public:
    RedTriangleProgram()
    {
        const char* vertex = "#version 300 es\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                               "void main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n";
        m_Program = glCreateProgram();
        for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
        {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(m_Program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(m_Program, 0, "p");
        glLinkProgram(m_Program);
        glGenBuffers(1, &m_Buffer);
    }
    ~RedTriangleProgram()
    {
        glDeleteBuffers(1, &m_Buffer);
        glDeleteProgram(m_Program);
    }
    RedTriangleProgram(const RedTriangleProgram&) = delete;
    RedTriangleProgram& operator=(const RedTriangleProgram&) = delete;

    // Green everywhere, red below the diagonal from the top left to the
    // bottom right corner.
    void Draw(GLuint framebuffer, int width, int height) const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const float corners[6] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glUseProgram(m_Program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDisableVertexAttribArray(0);
    }

private:
    GLuint m_Program = 0;
    GLuint m_Buffer = 0;
};

std::vector<uint8_t> ReadFramebufferPixels(GLuint framebuffer, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A capture that reads whatever the present leaves bound for reading.
class ReadBoundFramebufferCapture : public ICaptureScreenshot
{
public:
    bool IsCaptureRequested() override { return requested; }
    void CaptureScreenshot() override
    {
        requested = false;
        GLint bound = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
        pixels = ReadFramebufferPixels(static_cast<GLuint>(bound), 64, 48);
    }
    bool requested = true;
    std::vector<uint8_t> pixels;
};
} // namespace

// A hard-edged frame rendered with four samples and resolved before the
// present: pixels away from the edge are exactly the frame drawn without
// MSAA, pixels on it are blends of the two colours; a capture taken in the
// present reads the resolved image.
TEST_F(DisplayEngineSurfacesTest, AnMSAAFrameIsResolvedIntoTheSystemBufferAndCapturedResolved)
{
    const RedTriangleProgram program;
    ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0)).engine);
    program.Draw(m_Surface->systemFB, 64, 48);
    PreparePresentGLES(*m_Surface);
    const std::vector<uint8_t> plain = ReadFramebufferPixels(m_Surface->systemFB, 64, 48);

    ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 0, 0)).engine);
    ASSERT_NE(m_Surface->msaaFB, 0u);
    program.Draw(m_Surface->msaaFB, 64, 48);
    ReadBoundFramebufferCapture capture;
    SetCaptureScreenshot(&capture);
    m_Surface->allowScreenshot = 1;
    PreparePresentGLES(*m_Surface);
    SetCaptureScreenshot(nullptr);
    const std::vector<uint8_t> resolved = ReadFramebufferPixels(m_Surface->systemFB, 64, 48);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int blended = 0;
    for (int y = 0; y < 48; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const size_t at = (size_t(y) * 64 + x) * 4;
            // Signed distance in pixels of the pixel centre from the edge
            // x / 64 + y / 48 = 1.
            const double distance =
                ((x + 0.5) / 64.0 + (y + 0.5) / 48.0 - 1.0) / std::sqrt(1.0 / (64.0 * 64.0) + 1.0 / (48.0 * 48.0));
            const bool plainRed = plain[at] == 255 && plain[at + 1] == 0;
            const bool plainGreen = plain[at] == 0 && plain[at + 1] == 255;
            ASSERT_TRUE(plainRed || plainGreen) << x << ", " << y;
            if (std::fabs(distance) > 1.5)
            {
                EXPECT_EQ(resolved[at], plain[at]) << x << ", " << y;
                EXPECT_EQ(resolved[at + 1], plain[at + 1]) << x << ", " << y;
            }
            else if (resolved[at] > 0 && resolved[at] < 255 && resolved[at + 1] > 0 && resolved[at + 1] < 255)
            {
                ++blended;
            }
        }
    }
    // The edge crosses about 64 columns; most of its pixels are partly
    // covered.
    EXPECT_GT(blended, 32);
    EXPECT_TRUE(capture.pixels == resolved);
}

// A target of half the native size is copied into the system buffer through
// the blitter with the target texture's linear filtering: a checkerboard of
// 32 x 24 texels gives, at each pixel of 64 x 48, the bilinear blend worked
// out from the texel centres (clamped at the edges).
TEST_F(DisplayEngineSurfacesTest, AHalfSizeTargetIsBlittedWithBilinearFiltering)
{
    ASSERT_TRUE(DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 32, 24)).engine);
    ASSERT_NE(m_Surface->targetColorRT, 0u);
    std::vector<uint8_t> checker(32 * 24 * 4, 0);
    const auto texel = [](int x, int y) { return ((std::clamp(x, 0, 31) + std::clamp(y, 0, 23)) % 2) * 255.0; };
    for (int y = 0; y < 24; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            checker[(size_t(y) * 32 + x) * 4] = static_cast<uint8_t>(texel(x, y));
            checker[(size_t(y) * 32 + x) * 4 + 3] = 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, m_Surface->targetColorRT);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 32, 24, GL_RGBA, GL_UNSIGNED_BYTE, checker.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    LogCapture log;
    PreparePresentGLES(*m_Surface);
    EXPECT_EQ(log.Count(), 0u);
    const std::vector<uint8_t> system = ReadFramebufferPixels(m_Surface->systemFB, 64, 48);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const double sx = (x + 0.5) / 2.0 - 0.5;
            const double sy = (y + 0.5) / 2.0 - 0.5;
            const int x0 = static_cast<int>(std::floor(sx));
            const int y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0;
            const double fy = sy - y0;
            const double expected = (1 - fx) * (1 - fy) * texel(x0, y0) + fx * (1 - fy) * texel(x0 + 1, y0) +
                                    (1 - fx) * fy * texel(x0, y0 + 1) + fx * fy * texel(x0 + 1, y0 + 1);
            const uint8_t red = system[(size_t(y) * 64 + x) * 4];
            if (std::fabs(red - expected) > 2.0)
            {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(red) << ", expected " << expected;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The rendering view over the main display, checked as the shell's frame
// checks it once the shell runs: each rebuild that made new surfaces runs
// one unshown engine frame, counted here.
int g_MainDisplayViewFills = 0;
class MainDisplayViewGLES
{
public:
    MainDisplayViewGLES(double width, double height) : m_Saved(GetDorodShellState())
    {
        ResetDorodScreenState();
        m_Seams.runOneFrame = [] { ++g_MainDisplayViewFills; };
        SetDorodViewSurfaceSeams(&m_Seams);
        GetDorodShellState().renderingReady = true;
        GetDorodShellState().shellReady = true;
        m_View = std::make_unique<DorodView>(DorodRect{0, 0, width, height}, 1.0);
    }
    ~MainDisplayViewGLES()
    {
        m_View.reset();
        SetDorodViewSurfaceSeams(nullptr);
        GetDorodShellState() = m_Saved;
        ResetDorodScreenState();
    }
    MainDisplayViewGLES(const MainDisplayViewGLES&) = delete;
    MainDisplayViewGLES& operator=(const MainDisplayViewGLES&) = delete;
    // One frame's check: true when it rebuilt the display.
    bool Check()
    {
        const int before = g_MainDisplayViewFills;
        m_View->recreateRenderingSurfaceIfNeeded();
        return g_MainDisplayViewFills != before;
    }

private:
    DorodShellState m_Saved;
    DorodViewSurfaceSeams m_Seams;
    std::unique_ptr<DorodView> m_View;
};

// The main display behind the headless display: the record made when the
// device starts draws the device's back buffer; a rendering size asked for
// later is rebuilt once (the engine then renders into the target, copied
// into the layer at present), unchanged settings rebuild nothing, and the
// native size comes back when the request goes.
TEST(MainDisplayGLESTest, ARequestedRenderingSizeIsRebuiltOnceAndPresentedThroughTheTarget)
{
    PrepareGLESTestEnvironment();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = 64;
    options.height = 48;
    options.keepFrames = true;
    InstallHeadlessGLES(options);
    SetHeadlessGLESDisplayBuilder(&DorodMainDisplayGLESBuilder());
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    HeadlessGLESGfxInited();
    LogCapture log;

    DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->targetWidth, 64u);
    EXPECT_EQ(surface->targetFB, 0u);
    ASSERT_NE(surface->dorodColorBuffer, nullptr);
    EXPECT_EQ(surface->allowScreenshot, 1);
    // The engine renders into the device's own back buffer, the system
    // framebuffer.
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface())
        << device->GetActiveRenderColorSurface(0) << " pair " << surface->dorodColorBuffer;
    std::unique_ptr<MainDisplayViewGLES> view = std::make_unique<MainDisplayViewGLES>(64.0, 48.0);
    EXPECT_FALSE(view->Check());

    DorodRequestScreenResolution(32, 24);
    EXPECT_TRUE(view->Check());
    EXPECT_FALSE(view->Check());
    EXPECT_EQ(surface->targetWidth, 32u);
    EXPECT_EQ(surface->targetHeight, 24u);
    ASSERT_NE(surface->targetFB, 0u);
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, 32);

    // A red frame at 32 x 24 fills the 64 x 48 layer.
    device->SetViewport(RectInt{0, 0, 32, 24});
    device->Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(surface->targetFB));
    const EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
    ASSERT_NE(layer, nullptr);
    DorodGLESPresentFrame();
    EXPECT_EQ(layer->GetPresentedFrameCount(), 1u);
    const std::vector<uint8_t>& image = layer->GetFrameImage();
    ASSERT_EQ(image.size(), 64u * 48u * 4u);
    for (size_t at : {size_t(0), (size_t(24) * 64 + 32) * 4, image.size() - 4})
    {
        EXPECT_EQ(image[at], 255) << at;
        EXPECT_EQ(image[at + 1], 0) << at;
    }

    DorodRequestScreenResolution(0, 0);
    EXPECT_TRUE(view->Check());
    EXPECT_EQ(surface->targetWidth, 64u);
    EXPECT_EQ(surface->targetFB, 0u);
    EXPECT_EQ(DorodGetMainDisplaySurfaceGLES()->systemColorBuffer, nullptr);
    EXPECT_EQ(device->GetBackBufferColorSurface()->width, 64);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    view.reset();

    DorodDestroyDisplaySurfaces();
    // The engine's device is forgotten before it is freed: taking the display
    // down afterwards must not reach it.
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    device->~GfxDeviceGLES();
    MemoryFree(device, kMemGfxDevice);
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetHeadlessGLESDisplayBuilder(nullptr);
    EXPECT_EQ(DorodGetMainDisplaySurfaceGLES(), nullptr);
    GetGraphicsCaps() = savedCaps;
}

// The render delegate's road on the main display: told of the record once
// the device is ready and before its first rebuild, then around each
// rebuild, where a changed sample count is the one the surface is made with;
// the frame-resolved notice comes with each present.
namespace
{
std::vector<std::string> g_RenderHookEvents;
DorodDisplaySurfaceBase* g_RenderHookSurface = nullptr;
int g_RenderHookFrames = 0;
} // namespace

TEST(MainDisplayGLESTest, TheRenderHooksFrameEachRebuildAndTheirSampleCountIsMade)
{
    PrepareGLESTestEnvironment();
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    InstallGfxDeviceFactoryGLES();
    HeadlessGLESOptions options;
    options.selectedAPI = 3;
    options.width = 64;
    options.height = 48;
    options.keepFrames = true;
    InstallHeadlessGLES(options);
    SetHeadlessGLESDisplayBuilder(&DorodMainDisplayGLESBuilder());
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
    ASSERT_NE(device, nullptr);
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    g_RenderHookEvents.clear();
    g_RenderHookSurface = nullptr;
    g_RenderHookFrames = 0;
    DorodMainDisplayRenderHooks hooks;
    hooks.mainDisplayInited = [](DorodDisplaySurfaceBase* surface) {
        g_RenderHookSurface = surface;
        g_RenderHookEvents.push_back("inited");
    };
    hooks.beforeRecreate = [](RenderingSurfaceParams* params) {
        g_RenderHookEvents.push_back("before " + std::to_string(params->msaaSampleCount) + " " +
                                     std::to_string(params->renderW));
        params->msaaSampleCount = 4;
    };
    hooks.afterRecreate = []() { g_RenderHookEvents.push_back("after"); };
    SetDorodMainDisplayRenderHooks(&hooks);
    SetDorodFrameResolvedHook([](DorodDisplaySurfaceBase&) { ++g_RenderHookFrames; });
    HeadlessGLESGfxInited();
    LogCapture log;

    DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(g_RenderHookSurface, surface);
    EXPECT_EQ(g_RenderHookEvents, (std::vector<std::string>{"inited", "before 0 0", "after"}));
    EXPECT_EQ(surface->msaaSamples, 4);
    ASSERT_NE(surface->msaaFB, 0u);
    EXPECT_EQ(RenderbufferValue(surface->msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);
    EXPECT_EQ(FramebufferStatus(surface->msaaFB), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The device renders into the multisampled buffer.
    device->SetViewport(RectInt{0, 0, 64, 48});
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(surface->msaaFB));

    g_RenderHookEvents.clear();
    MainDisplayViewGLES view(64.0, 48.0);
    DorodRequestScreenResolution(32, 24);
    EXPECT_TRUE(view.Check());
    EXPECT_EQ(g_RenderHookEvents, (std::vector<std::string>{"before 0 32", "after"}));
    EXPECT_EQ(surface->targetWidth, 32u);
    EXPECT_EQ(RenderbufferValue(surface->msaaColorRB, GL_RENDERBUFFER_SAMPLES), 4);
    EXPECT_EQ(RenderbufferValue(surface->msaaColorRB, GL_RENDERBUFFER_WIDTH), 32);

    DorodGLESPresentFrame();
    DorodGLESPresentFrame();
    EXPECT_EQ(g_RenderHookFrames, 2);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    DorodRequestScreenResolution(0, 0);
    SetDorodFrameResolvedHook(nullptr);
    SetDorodMainDisplayRenderHooks(nullptr);
    DorodDestroyDisplaySurfaces();
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    device->~GfxDeviceGLES();
    MemoryFree(device, kMemGfxDevice);
    RemoveGfxDeviceFactoryGLES();
    UninstallHeadlessGLES();
    SetHeadlessGLESDisplayBuilder(nullptr);
    GetGraphicsCaps() = savedCaps;
}

// The CoreVideo functions follow the selected API: on Metal the cache is the
// shell device's and a readable target is an MTLTexture over the pixel
// buffer's own bytes; each getter refuses the other API with its assertion,
// and a cache without a device prints the error.
TEST(CVTextureCacheFunctions, MetalTargetsShareThePixelBufferAndTheGettersCheckTheAPI)
{
    mtl::MetalProfile profile;
    profile.hasDevice = true;
    mtl::SetMetalProfile(profile);
    DorodResetMetalShellForTests();
    SetSelectedRenderingAPI(4);
    g_SurfaceFailures.clear();
    const HeadlessAssertionHandler previous = SetHeadlessAssertionHandler(&RecordSurfaceFailure);

    void* cache = CreateCVTextureCache();
    ASSERT_NE(cache, nullptr);
    void* pixelBuffer = nullptr;
    void* texture = CreateReadableRTFromCVTextureCache(cache, 8, 5, &pixelBuffer);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(pixelBuffer, nullptr);
    mtl::Texture* metal = GetMetalTextureFromCVTextureCache(texture);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->GetPixelFormat(), mtl::kPixelFormatBGRA8Unorm);
    EXPECT_EQ(metal->Width(), 8u);
    EXPECT_EQ(metal->Height(), 5u);
    EXPECT_NE(metal->Usage() & mtl::kTextureUsageRenderTarget, 0u);
    EXPECT_EQ(GetTextureFromCVTextureCache(texture), reinterpret_cast<uintptr_t>(metal));
    auto* buffer = static_cast<cv::CVPixelBufferRef>(static_cast<cv::CVObject*>(pixelBuffer));
    EXPECT_TRUE(buffer->attributes.metalCompatibility && buffer->attributes.ioSurfaceProperties);
    EXPECT_FALSE(buffer->attributes.openGLESCompatibility);
    metal->LevelBytes(0, 0)[4 * 8 * 4 + 3] = 17;
    cv::CVPixelBufferLockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly);
    EXPECT_EQ(static_cast<uint8_t*>(cv::CVPixelBufferGetBaseAddress(buffer))[4 * 8 * 4 + 3], 17);
    cv::CVPixelBufferUnlockBaseAddress(buffer, cv::kCVPixelBufferLock_ReadOnly);
    FlushCVTextureCache(cache);
    // A handle of another kind in place of the pixel buffer is refused.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateTextureFromCVTextureCache(cache, texture, 8, 5), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n");
    EXPECT_EQ(GetGLTextureFromCVTextureCache(texture), 0u);
    EXPECT_EQ(g_SurfaceFailures, std::vector<std::string>{"DorodSelectedRenderingAPI() != apiMetal"});
    ReleaseCVObject(texture);
    ReleaseCVObject(pixelBuffer);
    ReleaseCVObject(cache);

    mtl::SetMetalProfile(mtl::MetalProfile());
    DorodResetMetalShellForTests();
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateCVTextureCache(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error at CVOpenGLESTextureCacheCreate: -6661\n");

    SetSelectedRenderingAPI(3);
    g_SurfaceFailures.clear();
    EXPECT_EQ(GetMetalTextureFromCVTextureCache(nullptr), nullptr);
    EXPECT_EQ(g_SurfaceFailures, std::vector<std::string>{"DorodSelectedRenderingAPI() == apiMetal"});
    SetHeadlessAssertionHandler(previous);
    SetSelectedRenderingAPI(0);
    // The shell remembered that no device answered: forget it, so that later
    // tests find the Metal shell as this one did.
    DorodResetMetalShellForTests();
}
