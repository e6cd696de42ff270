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
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int g_EngineSurfaceBuilds = 0;
void CountEngineSurfaceBuild(DorodDisplaySurfaceGLES&)
{
    ++g_EngineSurfaceBuilds;
}
const DorodEngineSurfaceHooksGLES kCountingEngineSurfaces = {&CountEngineSurfaceBuild, nullptr};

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
        g_EngineSurfaceBuilds = 0;
        SetDorodEngineSurfaceHooksGLES(&kCountingEngineSurfaces);
    }
    void TearDown() override
    {
        SetDorodEngineSurfaceHooksGLES(nullptr);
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
    DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    ASSERT_EQ(g_EngineSurfaceBuilds, 1);
    const DorodDisplaySurfaceGLES before = *m_Surface;
    const DorodSurfaceRebuild same = DorodRecreateSurfaceGLES(*m_Surface, 64.0f, 48.0f, Params(4, 32, 24));
    EXPECT_FALSE(same.system || same.rendering || same.depth || same.engine);
    EXPECT_EQ(g_EngineSurfaceBuilds, 1);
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
    EXPECT_EQ(g_EngineSurfaceBuilds, 2);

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
