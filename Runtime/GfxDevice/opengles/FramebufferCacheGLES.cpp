#include "Runtime/GfxDevice/opengles/FramebufferCacheGLES.h"

#include "Platform/EAGL/GLESShellHooks.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CallWrapperGLES.h"

FramebufferCacheGLES::FramebufferCacheGLES(CallWrapperGLES& api, uint64_t contextId)
    : m_Api(api), m_Default{0, contextId}, m_Requested{0, contextId}, m_Rectangles(api)
{
    GLESDisplayFramebuffer display;
    if (GetGLESDisplayFramebuffer(display) && reinterpret_cast<uint64_t>(display.context) == contextId)
        SetDefaultFramebuffer(display.framebuffer, display.width, display.height);
}

void FramebufferCacheGLES::SetDefaultFramebuffer(uint32_t name, int width, int height)
{
    const bool wasRequested = IsDefaultRequested();
    m_Default.name = name;
    m_DefaultWidth = width;
    m_DefaultHeight = height;
    if (wasRequested)
        m_Requested = m_Default;
}

void FramebufferCacheGLES::Prepare()
{
    m_Api.BindFramebuffer(0, m_Requested);
}

void FramebufferCacheGLES::MarkForRebind()
{
    // What the wrapper mirrors may be stale after outside GL calls; binding
    // through it again re-sends the framebuffer.
    m_Api.m_State.drawFramebuffer = kUnboundContextObjectGLES;
    ForgetAppliedRectangles();
}

bool FramebufferCacheGLES::IsDefaultBound() const
{
    return m_Api.GetFramebufferBinding(0) == m_Default;
}

void FramebufferCacheGLES::DiscardDefault(bool colorToo)
{
    if (!IsDefaultBound() || m_Api.gl.glInvalidateFramebuffer == nullptr || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        return;
    // A user framebuffer names its attachments; framebuffer 0 its buffers.
    GLenum attachments[3];
    GLsizei count = 0;
    const bool named = m_Default.name != 0;
    if (colorToo)
        attachments[count++] = named ? GL_COLOR_ATTACHMENT0 : GL_COLOR;
    attachments[count++] = named ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    attachments[count++] = named ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void FramebufferCacheGLES::ApplyViewport(const RectInt& rect)
{
    m_Rectangles.ApplyViewport(rect);
}

void FramebufferCacheGLES::ApplyScissor(const RectInt& rect)
{
    m_Rectangles.ApplyScissor(rect);
}

void FramebufferCacheGLES::ForgetAppliedRectangles()
{
    m_Rectangles.ForgetAppliedRectangles();
}
