/*
 * Tests the context layer against a real EGL driver, and the shell's graphics memory calculation.
 * The context tests cover the choice of display path, drawing through a framebuffer object,
 * refusal of bad API values, handover between threads and object sharing within a group. They
 * compare EAGLContext's answers with what GL itself reports, and the cases share one process-wide
 * display. The fixture prepares the environment before each test and releases the thread's context
 * after it.
 */
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLShell.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace
{
// TearDown also runs after a failed ASSERT has cut a test short, so a context left current does
// not carry over into the next test on this thread.
class EAGLContextTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareGLESTestEnvironment(); }
    void TearDown() override { EAGLContext::SetCurrentContext(nullptr); }
};

TEST_F(EAGLContextTest, TheDisplayTakesThePathTheCommandLineAsksFor)
{
    // Without the argument this expects a driver that offers surfaceless contexts; with it, the
    // pbuffer path must be taken even on such a driver.
    EXPECT_EQ(EAGLContext::UsesSurfacelessContexts(), !HasCommandLineArgument("eagl-pbuffer"));
}

TEST_F(EAGLContextTest, EachAPIGivesAContextOfItsVersionThatDrawsWithoutASurface)
{
    struct Case
    {
        int api;
        const char* versionPrefix;
    };
    // EGL may answer an ES 2 request with a compatible later version (Mesa
    // gives 3.2).
    for (const Case& c : {Case{2, "OpenGL ES "}, Case{3, "OpenGL ES 3"}})
    {
        // Names the API value in any failure message, since both cases run through the same
        // assertions.
        SCOPED_TRACE(c.api);
        EAGLContext* context = EAGLContext::Create(c.api);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->API(), c.api);
        EXPECT_NE(context->Sharegroup(), nullptr);
        ASSERT_TRUE(EAGLContext::SetCurrentContext(context));
        EXPECT_EQ(EAGLContext::CurrentContext(), context);
        EXPECT_EQ(DorodGetCurrentContext(), context);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ASSERT_NE(version, nullptr);
        // Compares only as many characters as the prefix has: "OpenGL ES 3.2" passes in both
        // cases, while an ES 2 version string would fail the second.
        EXPECT_EQ(std::strncmp(version, c.versionPrefix, std::strlen(c.versionPrefix)), 0) << version;

        // Render into a framebuffer object and read the pixel back: the
        // context works without any default surface.
        GLuint texture = 0, framebuffer = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A null pointer allocates the 4 x 4 pixels without filling them, so the red read back
        // below can only come from the clear.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // An incomplete framebuffer would make the clear and the read fail, so the test stops here
        // rather than report a misleading pixel.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The clear colour 1, 0, 0, 1 becomes 255, 0, 0, 255 in 8-bit channels.
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[3], 255);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);

        // Destroyed while still current, to check that Destroy releases it from this thread and
        // clears the thread's pointer.
        EAGLContext::Destroy(context);
        EXPECT_EQ(EAGLContext::CurrentContext(), nullptr);
    }
}

TEST_F(EAGLContextTest, AnAPIOtherThanTwoOrThreeIsLoggedAndGivesNoContext)
{
    for (int api : {0, 1, 4, -3})
    {
        // A new capture for each value, so the expected count of 1 belongs to that value's message
        // alone.
        LogCapture log;
        EXPECT_EQ(EAGLContext::Create(api), nullptr);
        EXPECT_EQ(log.Count(LogType_Error, "EAGL: unsupported rendering API " + std::to_string(api) + " (2 or 3 expected)"),
                  1u);
    }
    // Destroying null has to be harmless, so callers may pass on the result of a failed Create.
    EAGLContext::Destroy(nullptr);
}

// The two threads take turns through promises: the worker's first try happens while this thread
// holds the context, its second only after this thread has let go. The worker then releases the
// context so that it can return here.
TEST_F(EAGLContextTest, AContextHeldByAnotherThreadIsRefusedUntilReleasedThere)
{
    EAGLContext* context = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(context));

    std::promise<void> released;
    std::promise<bool> firstTry;
    std::promise<bool> secondTry;
    std::promise<void> done;
    std::shared_future<void> releasedFuture = released.get_future().share();
    std::future<bool> firstTryFuture = firstTry.get_future();
    std::future<bool> secondTryFuture = secondTry.get_future();
    std::future<void> doneFuture = done.get_future();
    // Written by the worker and read here only after join, which orders the accesses without a
    // lock.
    EAGLContext* seenOnWorker[3] = {};
    std::thread worker([&] {
        seenOnWorker[0] = DorodGetCurrentContext();
        firstTry.set_value(EAGLContext::SetCurrentContext(context));
        seenOnWorker[1] = DorodGetCurrentContext();
        releasedFuture.wait();
        secondTry.set_value(EAGLContext::SetCurrentContext(context));
        seenOnWorker[2] = DorodGetCurrentContext();
        // The current context belongs to the thread, so the worker must release it itself;
        // otherwise the SetCurrentContext after the join could not be relied on.
        EAGLContext::SetCurrentContext(nullptr);
        done.set_value();
    });
    // Blocks until the worker has made its first try, so the context is certain to be still held
    // here during it.
    EXPECT_FALSE(firstTryFuture.get());
    // The refusal changed nothing here.
    EXPECT_EQ(DorodGetCurrentContext(), context);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    EXPECT_EQ(DorodGetCurrentContext(), nullptr);
    released.set_value();
    EXPECT_TRUE(secondTryFuture.get());
    doneFuture.wait();
    worker.join();
    EXPECT_EQ(seenOnWorker[0], nullptr);
    EXPECT_EQ(seenOnWorker[1], nullptr);
    EXPECT_EQ(seenOnWorker[2], context);

    // Released on the worker, the context is current here again.
    EXPECT_TRUE(EAGLContext::SetCurrentContext(context));
    EXPECT_EQ(DorodGetCurrentContext(), context);
    EAGLContext::Destroy(context);
    EXPECT_EQ(DorodGetCurrentContext(), nullptr);
}

TEST_F(EAGLContextTest, ContextsOfOneSharegroupShareObjectsAndOthersDoNot)
{
    EAGLContext* first = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(first, nullptr);
    EAGLContext* sharing = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, first->Sharegroup());
    EAGLContext* apart = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3);
    ASSERT_NE(sharing, nullptr);
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(sharing->Sharegroup(), first->Sharegroup());
    EXPECT_NE(apart->Sharegroup(), first->Sharegroup());

    ASSERT_TRUE(EAGLContext::SetCurrentContext(first));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; the first bind creates the texture, and glIsTexture
    // answers false before that.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Completes the creation before another context of the group looks for the texture.
    glFinish();
    ASSERT_TRUE(EAGLContext::SetCurrentContext(sharing));
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(EAGLContext::SetCurrentContext(apart));
    // The context apart has its own group and has made no textures, so the number means nothing in
    // it.
    EXPECT_FALSE(glIsTexture(texture));

    // The group outlives the context that made it while another member lives.
    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    EAGLContext::Destroy(first);
    // The first context has left the group's list, so the new one has to share through the
    // remaining member. The group itself is still alive through the reference that member holds.
    EAGLContext* late = EAGLContext::Create(kEAGLRenderingAPIOpenGLES3, sharing->Sharegroup());
    ASSERT_NE(late, nullptr);
    ASSERT_TRUE(EAGLContext::SetCurrentContext(late));
    EXPECT_TRUE(glIsTexture(texture));
    ASSERT_TRUE(EAGLContext::SetCurrentContext(nullptr));
    EAGLContext::Destroy(late);
    EAGLContext::Destroy(sharing);
    EAGLContext::Destroy(apart);
}

TEST(EAGLShell, GraphicsMemoryIsPhysicalMemoryRaisedToAPowerOfTwoOverFour)
{
    struct Case
    {
        uint64_t physicalMB;
        int expected;
    };
    // 1025 is raised to 2048 and gives 512; 3000 becomes 4096 and gives 1024; 24000 becomes 32768
    // and gives 8192. For 1 the division leaves 0, and 2^40 would give 2^38, which is held to the
    // largest int.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{4, 1}, Case{1024, 256}, Case{1025, 512}, Case{3000, 1024},
                          Case{24000, 8192}, Case{uint64_t(1) << 40, 0x7fffffff}})
        EXPECT_EQ(DorodGraphicsMemoryMBFromPhysical(c.physicalMB), c.expected) << c.physicalMB;
    const int here = DorodGetGraphicsMemoryMB();
    EXPECT_GT(here, 0);
    // Subtracting 1 from a power of two flips its single set bit and those below, so the AND is 0;
    // 256 & 255 is 0, while 384 & 383 is 256.
    EXPECT_EQ(here & (here - 1), 0) << here;
}
} // namespace
