// The drawable of the headless display: a layer of a fixed size in pixels
// whose storage a context gives to its bound renderbuffer (EAGL's
// renderbufferStorage:fromDrawable:), and the context's present of that
// renderbuffer (presentRenderbuffer:), which counts the frame and, when the
// layer keeps frames, reads the presented pixels into the layer's frame image.
//
// No GL header reaches the includers of this header: targets are plain
// unsigned values (GL_RENDERBUFFER, 0x8D41).
#pragma once

#include <cstdint>
#include <vector>

class EAGLContext;

class EAGLDrawableLayer
{
public:
    // The sides a layer may have.
    static const int kMaxSide = 16384;

    // A layer of width x height pixels, keeping no frames. Null, with the
    // reason logged, when a side is below 1 or above kMaxSide. Any thread.
    static EAGLDrawableLayer* Create(int width, int height);
    // Forgets the renderbuffer the layer gave storage to (the renderbuffer
    // itself belongs to its context's sharegroup). Null is ignored.
    static void Destroy(EAGLDrawableLayer* layer);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // The size storage given from now on takes (a view's layer follows its
    // view); a renderbuffer given storage before keeps its size, and its
    // presents are read at that size. The kept frame goes. False, with the
    // reason logged and nothing changed, for a side below 1 or above
    // kMaxSide.
    bool SetSize(int width, int height);

    // While set, each present reads the presented renderbuffer into the frame
    // image (tests, or a run that keeps what it presented).
    void SetKeepsFrames(bool keeps) { m_KeepsFrames = keeps; }
    bool KeepsFrames() const { return m_KeepsFrames; }

    // Presents of a renderbuffer with this layer's storage so far.
    uint64_t GetPresentedFrameCount() const { return m_PresentedFrames; }
    // The last kept frame: RGBA8 pixels of the presented storage's size
    // (the layer's, unless it was resized since), rows from the top of the
    // image down; empty until a frame was kept.
    const std::vector<uint8_t>& GetFrameImage() const { return m_FrameImage; }

private:
    friend bool EAGLPresentRenderbuffer(EAGLContext* context, unsigned target);
    EAGLDrawableLayer() = default;
    ~EAGLDrawableLayer() = default;

    int m_Width = 0;
    int m_Height = 0;
    bool m_KeepsFrames = false;
    uint64_t m_PresentedFrames = 0;
    std::vector<uint8_t> m_FrameImage;
};

// renderbufferStorage:fromDrawable: on context, which must be current on the
// calling thread: gives the renderbuffer bound to target (GL_RENDERBUFFER)
// RGBA8 storage of the layer's size and ties it to the layer, replacing what
// the renderbuffer or the layer was tied to before. False, with the reason
// logged and nothing changed, for another target, a context that is not
// current, no bound renderbuffer, a null layer or storage the driver refuses.
bool EAGLRenderbufferStorageFromDrawable(EAGLContext* context, unsigned target, EAGLDrawableLayer* layer);

// presentRenderbuffer: on context, which must be current on the calling
// thread: presents the renderbuffer bound to target. Counts the frame on the
// renderbuffer's layer and, when the layer keeps frames, reads its pixels
// with glReadPixels into the layer's frame image. The context's framebuffer
// bindings and pixel-pack state are as they were afterwards. False, with the
// reason logged, for another target, a context that is not current or a bound
// renderbuffer without a layer's storage.
bool EAGLPresentRenderbuffer(EAGLContext* context, unsigned target);
