// The device client's main-thread copy of the bound render targets: the
// active client surfaces and their count, the surfaces' usage marks, the two
// back-buffer proxies with a client-side copy of the back buffer's size, and
// the translation of a setup of client surfaces into real surfaces.
#pragma once

#include "Runtime/GfxDevice/threaded/ClientProxies.h"

class ClientRenderTargets
{
public:
    enum UsageMark : uint32_t
    {
        kUnused = 0,
        kCleared = 1,
        kDrawn = 2,
        kUnbound = 3
    };

    ClientRenderTargets();

    // Steps 1 to 3 of binding a setup of client surfaces: usage marks of the
    // surfaces being unbound (when usageMarks is on), the mirrored targets,
    // and the size check of colour against depth, logged ("Dimensions of
    // color surface does not match dimensions of depth surface"); the
    // targets stay set either way.
    void Set(const RenderTargetSetup& setup, bool usageMarks);
    // The setup for the real device: each colour entry up to the count and
    // the depth entry replaced by its real surface, or by the real back
    // buffer's when the entry is null or has no real surface yet.
    RenderTargetSetup ToReal(const RenderTargetSetup& setup) const;

    ClientRenderSurface* GetColor(int index) const { return index >= 0 && index < 8 ? m_Color[index] : nullptr; }
    ClientRenderSurface* GetDepth() const { return m_Depth; }
    int GetCount() const { return m_Count; }
    // Clears the mirrored targets (no surfaces, count 0), as copying another
    // client's transform state does.
    void Forget();

    // Width and height of active colour surface 0; when its own is 0, the
    // back buffer's copy for a back-buffer proxy (never a surface the render
    // thread owns), else the real surface's; 0 without a surface.
    int GetWidth() const;
    int GetHeight() const;
    bool IsBackBufferActive() const { return m_Color[0] != nullptr && m_Color[0]->backBuffer; }

    // Usage marks: Clear (colour bit 1; depth and stencil bits 2 and 4),
    // BeforeDrawCall, DiscardContents, and the resets.
    void MarkCleared(uint32_t clearFlags);
    void MarkDrawn();
    static void MarkDiscarded(ClientRenderSurface& surface);
    void ResetActiveMarks();
    void ResetBackBufferMarks();

    // The back-buffer proxies, which stand for the real device's back-buffer
    // surfaces.
    ClientRenderSurface& BackBufferColor() { return m_BackColor; }
    ClientRenderSurface& BackBufferDepth() { return m_BackDepth; }
    // Points the proxies at the real back-buffer surfaces (null for none)
    // and takes the back buffer's size from them, on the thread that owns them.
    void AttachRealBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // SetBackBufferColorDepthSurface's main-thread half: each proxy takes the
    // surface's description, word and mark, keeps its real pointer, and is
    // flagged as the back buffer; the size copy follows the colour surface.
    void CopyIntoBackBuffer(const ClientRenderSurface* color, const ClientRenderSurface* depth);

private:
    ClientRenderSurface* m_Color[8];
    ClientRenderSurface* m_Depth;
    int m_Count;
    ClientRenderSurface m_BackColor;
    ClientRenderSurface m_BackDepth;
    int m_BackBufferWidth;
    int m_BackBufferHeight;
};
