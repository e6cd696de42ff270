// The framebuffers of one GL context as the OpenGL ES device binds them. In
// this form the cache knows the context's default framebuffer (the shell's
// display framebuffer when the shell registered one for the context, else
// framebuffer 0) and keeps the binding the device asked for apart from the
// one GL holds, so that a request is sent at the next Prepare; it hands the
// device's viewport and scissor on to GL, sending each rectangle only when
// it changed.
//
// GL thread only; one cache per context record.
#pragma once

#include "Runtime/GfxDevice/opengles/RenderStateGLES.h"
#include "Runtime/GfxDevice/opengles/StateCacheGLES.h"

#include <cstdint>

class CallWrapperGLES;

class FramebufferCacheGLES : public FramebufferBindingGLES
{
public:
    // The default framebuffer is taken from the registered display
    // framebuffer when it belongs to contextId; otherwise it is 0.
    FramebufferCacheGLES(CallWrapperGLES& api, uint64_t contextId);
    FramebufferCacheGLES(const FramebufferCacheGLES&) = delete;
    FramebufferCacheGLES& operator=(const FramebufferCacheGLES&) = delete;

    // The default framebuffer and its size in pixels (0 x 0 when unknown).
    void SetDefaultFramebuffer(uint32_t name, int width, int height);
    ContextObjectGLES GetDefaultFramebuffer() const { return m_Default; }
    int GetDefaultWidth() const { return m_DefaultWidth; }
    int GetDefaultHeight() const { return m_DefaultHeight; }

    // Asks for the default framebuffer; it is bound at the next Prepare.
    void RequestDefault() { m_Requested = m_Default; }
    bool IsDefaultRequested() const { return m_Requested == m_Default; }
    // Asks for a render surface's framebuffer (the render-surface side's).
    void Request(const ContextObjectGLES& framebuffer) { m_Requested = framebuffer; }
    // Sends the requested binding to GL (the wrapper skips it when GL holds
    // it already).
    void Prepare();
    // GL's framebuffer binding is no longer known (a plug-in or a reset):
    // the next Prepare binds again, and the rectangles are sent again.
    void MarkForRebind();
    bool IsDefaultBound() const;

    // The load actions of the default framebuffer's colour and depth for
    // the next frame (2: the contents are not needed).
    void SetDefaultLoadActions(uint8_t color, uint8_t depth)
    {
        m_DefaultColorLoad = color;
        m_DefaultDepthLoad = depth;
    }
    uint8_t GetDefaultColorLoadAction() const { return m_DefaultColorLoad; }
    uint8_t GetDefaultDepthLoadAction() const { return m_DefaultDepthLoad; }
    // Lets GL drop the default framebuffer's contents when it is the bound
    // one: depth and stencil only, or colour too. Nothing without
    // framebuffer invalidation.
    void DiscardDefault(bool colorToo);

    // FramebufferBindingGLES.
    void ApplyViewport(const RectInt& rect) override;
    void ApplyScissor(const RectInt& rect) override;
    void ForgetAppliedRectangles() override;

private:
    CallWrapperGLES& m_Api;
    ContextObjectGLES m_Default;
    ContextObjectGLES m_Requested;
    int m_DefaultWidth = 0;
    int m_DefaultHeight = 0;
    uint8_t m_DefaultColorLoad = 0;
    uint8_t m_DefaultDepthLoad = 0;
    // The rectangles, sent when they change.
    DirectFramebufferBindingGLES m_Rectangles;
};
