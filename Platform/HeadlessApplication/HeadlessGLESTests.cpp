// The headless shell's OpenGL ES half on Mesa: the display framebuffer that
// DorodGLESDeviceInit builds, what a present keeps and counts, and the hooks'
// answers with and without the shell.
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Each test works on process-wide state: the installed shell, the current device pointer and the
// real device pointer. Teardown resets all three, also after an ASSERT has left a body early, so
// the next test doesn't start with a pointer to a GfxDeviceNull that lived on an earlier test's
// stack.
class HeadlessGLESTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareGLESTestEnvironment(); }
    void TearDown() override
    {
        UninstallHeadlessGLES();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
    // Installing makes no context yet; that waits for DorodGLESDeviceInit. The selected API stays
    // at its default, which the hooks report as 3.
    void Install(int width, int height, bool keepFrames = false)
    {
        HeadlessGLESOptions options;
        options.width = width;
        options.height = height;
        options.keepFrames = keepFrames;
        InstallHeadlessGLES(options);
    }
};

// GL answers this query for the bound renderbuffer, not for a name, so the helper has to bind
// first and leaves its argument bound. A query that fails leaves the 0 set here.
GLint RenderbufferParameter(GLuint renderbuffer, GLenum name)
{
    GLint value = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
    return value;
}

TEST_F(HeadlessGLESTest, DeviceInitMakesTheContextCurrentWithACompleteDisplayFramebufferOfTheScreensSize)
{
    // The uninstall at the end of each pass is needed: a display made for ES 2 would refuse the ES
    // 3 of the second pass.
    for (int api : {2, 3})
    {
        SCOPED_TRACE(api);
        Install(40, 24);
        ASSERT_TRUE(DorodGLESDeviceInit(api));
        EAGLContext* context = GetHeadlessGLESMainContext();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->API(), api);
        EXPECT_EQ(EAGLContext::CurrentContext(), context);

        GLESDisplayFramebuffer framebuffer;
        ASSERT_TRUE(GetGLESDisplayFramebuffer(framebuffer));
        EXPECT_EQ(framebuffer.context, context);
        EXPECT_EQ(framebuffer.width, 40);
        EXPECT_EQ(framebuffer.height, 24);
        GLint bound = 0;
        // The completeness check below asks about whatever is bound to GL_FRAMEBUFFER, so it
        // speaks for the display framebuffer only once this binding is confirmed.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), framebuffer.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        EXPECT_EQ(RenderbufferParameter(framebuffer.colorRenderbuffer, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_RGBA8);
        for (GLuint renderbuffer : {framebuffer.colorRenderbuffer, framebuffer.depthStencilRenderbuffer})
        {
            EXPECT_EQ(RenderbufferParameter(renderbuffer, GL_RENDERBUFFER_WIDTH), 40);
            EXPECT_EQ(RenderbufferParameter(renderbuffer, GL_RENDERBUFFER_HEIGHT), 24);
        }
        // GL may give a renderbuffer more depth bits than were asked for, hence at least 24 and
        // not exactly 24.
        EXPECT_GE(RenderbufferParameter(framebuffer.depthStencilRenderbuffer, GL_RENDERBUFFER_DEPTH_SIZE), 24);
        EXPECT_EQ(RenderbufferParameter(framebuffer.depthStencilRenderbuffer, GL_RENDERBUFFER_STENCIL_SIZE), 8);
        // Errors stay recorded until they are read, so this covers the queries above. It has to
        // come before the uninstall, which leaves no current context to ask.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        UninstallHeadlessGLES();
        EXPECT_FALSE(GetGLESDisplayFramebuffer(framebuffer));
        EXPECT_EQ(GetHeadlessGLESMainContext(), nullptr);
        EXPECT_EQ(EAGLContext::CurrentContext(), nullptr);
    }
}

// Only the top half is cleared red (GL's scissor rows count from the bottom),
// the rest green: the kept frame must start with the red rows.
TEST_F(HeadlessGLESTest, AClearThenPresentKeepsTheFrameTopDownAndCountsIt)
{
    Install(8, 6, true);
    ASSERT_TRUE(DorodGLESDeviceInit(3));
    glViewport(0, 0, 8, 6);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The scissor box covers GL rows 3 to 5 of 6. Turned top down, GL row y becomes image row 5 -
    // y, so red belongs in image rows 0 to 2. A clear obeys the scissor but not the viewport.
    glScissor(0, 3, 8, 3);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // The frame statistics come from the real device's counters.
    GfxDeviceNull device;
    device.GetFrameStatsRecord().GetDrawStats().drawCalls = 5;
    device.GetFrameStatsRecord().GetDrawStats().triangles = 12;
    SetRealGfxDevice(&device);
    // A renderbuffer the renderer left bound stays bound.
    GLESDisplayFramebuffer framebuffer;
    ASSERT_TRUE(GetGLESDisplayFramebuffer(framebuffer));
    // The depth renderbuffer is bound on purpose: a present that bound the colour renderbuffer and
    // left it so would show in the binding query below.
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.depthStencilRenderbuffer);

    // Two presents tell a running count from a copied value: the frame number reaches 2, while the
    // draw calls stay 5 and don't add up to 10.
    DorodGLESPresentFrame();
    DorodGLESPresentFrame();

    const EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetPresentedFrameCount(), 2u);
    EXPECT_EQ(GetHeadlessGLESLastFrameStats().frame, 2u);
    EXPECT_EQ(GetHeadlessGLESLastFrameStats().drawCalls, 5);
    EXPECT_EQ(GetHeadlessGLESLastFrameStats().triangles, 12);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer.depthStencilRenderbuffer);

    const std::vector<uint8_t>& image = layer->GetFrameImage();
    // Four bytes a pixel make 192 bytes. This must be an ASSERT, since the loop below indexes the
    // image without further checks.
    ASSERT_EQ(image.size(), 8u * 6u * 4u);
    for (int row = 0; row < 6; ++row)
    {
        // Looks at the first pixel of each row; row 3, the first green one, starts at byte 96.
        const uint8_t* pixel = &image[row * 8 * 4];
        const bool red = row < 3;
        EXPECT_EQ(pixel[0], red ? 255 : 0) << "row " << row;
        EXPECT_EQ(pixel[1], red ? 0 : 255) << "row " << row;
        EXPECT_EQ(pixel[3], 255) << "row " << row;
    }
}

// A frame rendered while the shell holds presents is counted in the
// statistics but neither shown nor captured.
TEST_F(HeadlessGLESTest, AHeldPresentShowsNothingAndTheNextOneShows)
{
    Install(8, 6, true);
    ASSERT_TRUE(DorodGLESDeviceInit(3));
    const EAGLDrawableLayer* layer = GetHeadlessGLESLayer();
    ASSERT_NE(layer, nullptr);

    DorodSetPresentsHeld(true);
    DorodGLESPresentFrame();
    // The two counters part here: the layer has shown 0 frames while the statistics already stand
    // at frame 1.
    EXPECT_EQ(layer->GetPresentedFrameCount(), 0u);
    EXPECT_EQ(GetHeadlessGLESLastFrameStats().frame, 1u);

    DorodSetPresentsHeld(false);
    DorodGLESPresentFrame();
    // One and not two: the held frame is dropped, not queued for when the hold ends.
    EXPECT_EQ(layer->GetPresentedFrameCount(), 1u);
}

TEST_F(HeadlessGLESTest, HooksAnswerNothingWithoutTheShellAndRefuseWhatTheShellCannotDo)
{
    // Starts as true so that the false expected below proves the hook wrote its answer.
    bool recreated = true;
    EXPECT_FALSE(DorodGLESDeviceInit(3));
    EXPECT_EQ(DorodGLESMakeMainContextCurrent(), 0);
    EXPECT_FALSE(DorodGLESCheckContext(&recreated));
    EXPECT_FALSE(recreated);
    EXPECT_EQ(DorodGetSelectedRenderingAPI(), 0);
    // These two return nothing to compare; the test is that they can be called with no shell and
    // no context.
    DorodGLESPresentFrame();
    DorodGLESReleaseBlitter();

    LogCapture log;
    Install(0, 0);
    EXPECT_EQ(DorodGetSelectedRenderingAPI(), 3);
    // Now the shell is installed but no context is made. The context check succeeds, while making
    // the main context current still answers 0.
    recreated = true;
    EXPECT_TRUE(DorodGLESCheckContext(&recreated));
    EXPECT_FALSE(recreated);
    EXPECT_EQ(DorodGLESMakeMainContextCurrent(), 0);
    DorodGLESPresentFrame();
    EXPECT_TRUE(log.Contains(LogType_Error, "presented before it was made"));
    // A refused API must leave no half-made context behind, as the init with API 3 below starts
    // from the same shell.
    EXPECT_FALSE(DorodGLESDeviceInit(4));
    EXPECT_TRUE(log.Contains(LogType_Error, "no OpenGL ES API 4"));
    EXPECT_EQ(GetHeadlessGLESMainContext(), nullptr);

    // A screen of no size takes the default screen's.
    ASSERT_TRUE(DorodGLESDeviceInit(3));
    EAGLContext* context = GetHeadlessGLESMainContext();
    EXPECT_EQ(GetHeadlessGLESLayer()->GetWidth(), 1334);
    EXPECT_EQ(GetHeadlessGLESLayer()->GetHeight(), 750);
    // The display is made once: the same API takes it again, another is refused.
    EXPECT_TRUE(DorodGLESDeviceInit(3));
    EXPECT_EQ(GetHeadlessGLESMainContext(), context);
    EXPECT_FALSE(DorodGLESDeviceInit(2));
    EXPECT_TRUE(log.Contains(LogType_Error, "context is OpenGL ES 3, not 2"));

    // Letting the context go first makes the hook really take it again, where otherwise it would
    // already be current.
    EAGLContext::SetCurrentContext(nullptr);
    EXPECT_EQ(DorodGLESMakeMainContextCurrent(), 1);
    EXPECT_EQ(EAGLContext::CurrentContext(), context);

    ASSERT_NE(GetHeadlessGLESBlitter(), nullptr);
    DorodGLESReleaseBlitter();
    DorodGLESReleaseBlitter();
}
// The creation notice marks rendering ready only for a device whose back
// buffer is the main display's.
TEST_F(HeadlessGLESTest, TheCreationNoticeTakesOnlyABackBufferOfTheMainDisplay)
{
    LogCapture log;
    Install(40, 24);
    // The size already matches the screen, so the refusal can only come from the display not being
    // made yet.
    GfxDeviceNull early(nullptr, 40, 24);
    SetGfxDevice(&early);
    HeadlessGLESGfxInited();
    EXPECT_FALSE(IsHeadlessGLESRenderingReady());
    EXPECT_TRUE(log.Contains(LogType_Error, "The graphics device was announced without the main display"));

    ASSERT_TRUE(DorodGLESDeviceInit(3));
    struct Row
    {
        int width;
        int height;
        // One row too few, one column too many, then the exact size. The match comes last so that
        // rendering is still ready when the uninstall below has to reset it.
        bool ready;
    } rows[] = {{40, 23, false}, {41, 24, false}, {40, 24, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.width * 100 + row.height);
        // Without this, the message of an earlier row would still be found in the last one, where
        // it must be absent.
        log.Clear();
        GfxDeviceNull device(nullptr, row.width, row.height);
        SetGfxDevice(&device);
        HeadlessGLESGfxInited();
        EXPECT_EQ(IsHeadlessGLESRenderingReady(), row.ready);
        EXPECT_EQ(log.Contains(LogType_Error, "back buffer is not the main display of 40 x 24"), !row.ready);
        // The device dies at the end of this pass, so the global pointer must be cleared first.
        SetGfxDevice(nullptr);
    }
    UninstallHeadlessGLES();
    EXPECT_FALSE(IsHeadlessGLESRenderingReady());
}

// The device's hand-over between threads: the main context moves only once
// the thread holding it lets it go, and a present where it cannot be taken
// presents nothing.
TEST_F(HeadlessGLESTest, TheMainContextMovesToAnotherThreadOnlyOnceReleased)
{
    Install(4, 4);
    ASSERT_TRUE(DorodGLESDeviceInit(3));
    LogCapture log;
    // The hook answers 0 or 1, so -1 would show that the thread never stored a result.
    int whileHeld = -1, afterRelease = -1;
    // Presents only if the context was refused, and lets go of it before the thread ends, so that
    // the test's own thread can take it back at the end.
    auto other = [&](int& result) {
        result = DorodGLESMakeMainContextCurrent();
        if (result == 0)
            DorodGLESPresentFrame();
        EAGLContext::SetCurrentContext(nullptr);
    };
    // Joining at once runs the threads strictly in turn, so the plain ints need no lock. std::ref
    // is required because std::thread copies its arguments, and a copy can't bind to int&.
    std::thread(other, std::ref(whileHeld)).join();
    EXPECT_EQ(whileHeld, 0);
    EXPECT_EQ(GetHeadlessGLESLayer()->GetPresentedFrameCount(), 0u);
    EXPECT_TRUE(log.Contains(LogType_Error, "current on another thread; the frame is not presented"));

    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    std::thread(other, std::ref(afterRelease)).join();
    EXPECT_EQ(afterRelease, 1);
    EXPECT_EQ(DorodGLESMakeMainContextCurrent(), 1);
}
} // namespace
