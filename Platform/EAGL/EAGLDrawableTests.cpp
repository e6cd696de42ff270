// The drawable layer on Mesa: the storage it gives a renderbuffer, what a
// present counts and keeps (rows top-down), the GL state a present leaves,
// and the refusals.
#include "Platform/EAGL/EAGLDrawable.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Runtime/Testing/LogCapture.h"

#include <GLES3/gl3.h>

#include <gtest/gtest.h>

namespace
{
class EAGLDrawableTest : public GLESTestContext
{
protected:
    void SetUp() override
    {
        GLESTestContext::SetUp();
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    }
    void TearDown() override
    {
        EAGLDrawableLayer::Destroy(m_Layer);
        if (m_Framebuffer != 0)
            glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
        GLESTestContext::TearDown();
    }
    // A framebuffer drawing into the drawable's renderbuffer.
    void AttachFramebuffer()
    {
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }

    GLuint m_Renderbuffer = 0;
    GLuint m_Framebuffer = 0;
    EAGLDrawableLayer* m_Layer = nullptr;
};

TEST_F(EAGLDrawableTest, StorageFromTheLayerIsRGBA8OfItsSize)
{
    m_Layer = EAGLDrawableLayer::Create(6, 3);
    ASSERT_NE(m_Layer, nullptr);
    ASSERT_TRUE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, m_Layer));
    GLint width = 0, height = 0, format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(format, GL_RGBA8);
}

// Only the top row is cleared red (the scissor's rows count from the bottom
// in GL), the rest blue: the kept image must start with the red row.
TEST_F(EAGLDrawableTest, APresentCountsTheFrameAndKeepsItTopDownWhenAsked)
{
    m_Layer = EAGLDrawableLayer::Create(4, 3);
    ASSERT_TRUE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, m_Layer));
    AttachFramebuffer();
    glViewport(0, 0, 4, 3);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 2, 4, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // Not kept: counted only.
    ASSERT_TRUE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
    EXPECT_EQ(m_Layer->GetPresentedFrameCount(), 1u);
    EXPECT_TRUE(m_Layer->GetFrameImage().empty());

    m_Layer->SetKeepsFrames(true);
    // A pack state a renderer might have left must not shift the rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ROW_LENGTH, 7);
    ASSERT_TRUE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
    EXPECT_EQ(m_Layer->GetPresentedFrameCount(), 2u);
    const std::vector<uint8_t>& image = m_Layer->GetFrameImage();
    ASSERT_EQ(image.size(), 4u * 3u * 4u);
    for (int row = 0; row < 3; ++row)
    {
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = &image[(row * 4 + x) * 4];
            const bool red = row == 0;
            EXPECT_EQ(pixel[0], red ? 255 : 0) << "row " << row << " x " << x;
            EXPECT_EQ(pixel[2], red ? 0 : 255) << "row " << row << " x " << x;
            EXPECT_EQ(pixel[3], 255);
        }
    }

    // The caller's bindings and pack settings are as they were.
    GLint drawFramebuffer = 0, readFramebuffer = 0, alignment = 0, rowLength = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(drawFramebuffer, static_cast<GLint>(m_Framebuffer));
    EXPECT_EQ(readFramebuffer, static_cast<GLint>(m_Framebuffer));
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(rowLength, 7);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A resized layer gives the next storage its new size; a present of storage
// given before is read at that storage's size, not past it.
TEST_F(EAGLDrawableTest, AResizedLayerSizesTheNextStorageOnly)
{
    m_Layer = EAGLDrawableLayer::Create(4, 3);
    m_Layer->SetKeepsFrames(true);
    ASSERT_TRUE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, m_Layer));
    AttachFramebuffer();
    ASSERT_TRUE(m_Layer->SetSize(8, 5));
    EXPECT_EQ(m_Layer->GetWidth(), 8);
    ASSERT_TRUE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
    EXPECT_EQ(m_Layer->GetFrameImage().size(), 4u * 3u * 4u);

    // The kept frame goes with a resize; the next storage is 8 x 5.
    ASSERT_TRUE(m_Layer->SetSize(8, 5));
    EXPECT_TRUE(m_Layer->GetFrameImage().empty());
    ASSERT_TRUE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, m_Layer));
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 5);
    ASSERT_TRUE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
    EXPECT_EQ(m_Layer->GetFrameImage().size(), 8u * 5u * 4u);

    LogCapture log;
    EXPECT_FALSE(m_Layer->SetSize(0, 5));
    EXPECT_FALSE(m_Layer->SetSize(8, EAGLDrawableLayer::kMaxSide + 1));
    EXPECT_TRUE(log.Contains(LogType_Error, "a drawable layer cannot be sized 0 x 5 pixels"));
    EXPECT_EQ(m_Layer->GetWidth(), 8);
    EXPECT_EQ(m_Layer->GetHeight(), 5);
}

TEST_F(EAGLDrawableTest, BadArgumentsAreRefusedWithAReason)
{
    LogCapture log;
    EXPECT_EQ(EAGLDrawableLayer::Create(0, 4), nullptr);
    EXPECT_EQ(EAGLDrawableLayer::Create(4, EAGLDrawableLayer::kMaxSide + 1), nullptr);
    EXPECT_TRUE(log.Contains(LogType_Error, "a drawable layer of 0 x 4 pixels cannot be made"));

    m_Layer = EAGLDrawableLayer::Create(2, 2);
    ASSERT_NE(m_Layer, nullptr);
    // A renderbuffer that never took the layer's storage is not presentable.
    EXPECT_FALSE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
    EXPECT_TRUE(log.Contains(LogType_Error, "has no drawable storage"));
    EXPECT_FALSE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_FRAMEBUFFER, m_Layer));
    EXPECT_FALSE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, nullptr));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_FALSE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, m_Layer));
    EXPECT_TRUE(log.Contains(LogType_Error, "no renderbuffer is bound"));
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    ASSERT_TRUE(EAGLRenderbufferStorageFromDrawable(m_Context, GL_RENDERBUFFER, m_Layer));

    // Another thread's view: the context is not current there.
    EAGLContext::SetCurrentContext(nullptr);
    EXPECT_FALSE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
    EXPECT_TRUE(log.Contains(LogType_Error, "the context is not current on this thread"));
    ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context));
    EXPECT_EQ(m_Layer->GetPresentedFrameCount(), 0u);

    // A destroyed layer is forgotten: its renderbuffer is no longer presentable.
    EAGLDrawableLayer::Destroy(m_Layer);
    m_Layer = nullptr;
    EXPECT_FALSE(EAGLPresentRenderbuffer(m_Context, GL_RENDERBUFFER));
}
} // namespace
