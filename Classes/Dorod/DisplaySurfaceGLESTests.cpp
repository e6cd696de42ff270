// The OpenGL ES display surface record on Mesa: which buffers its inputs
// make, checked through GL's own queries, and what a re-creation rebuilds.
#include "Classes/Dorod/DisplaySurface.h"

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
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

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

    const GLuint oldTexture = m_Surface->targetColorRT;
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(0, 0, 0));
    EXPECT_EQ(m_Surface->targetFB, 0u);
    EXPECT_EQ(m_Surface->targetColorRT, 0u);
    EXPECT_EQ(glIsTexture(oldTexture), GL_FALSE);
    EXPECT_EQ(m_Surface->cvTextureCache, nullptr);
    EXPECT_EQ(m_Surface->cvPixelBuffer, nullptr);
    EXPECT_EQ(FramebufferAttachment(m_Surface->systemFB, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(m_Surface->depthRB));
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
        if (m_Device != nullptr)
        {
            m_Device->~GfxDeviceGLES();
            MemoryFree(m_Device, kMemGfxDevice);
        }
        RemoveGfxDeviceFactoryGLES();
        UninstallHeadlessGLES();
        SetRealGfxDevice(nullptr);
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
