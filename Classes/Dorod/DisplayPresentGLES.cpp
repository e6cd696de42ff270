// The OpenGL ES present of a display: the multisampled image resolved into
// the target (or the system buffer), the screen capture of the resolved
// image, the copy of a target of another size into the native-size system
// buffer, the discard of what need not be stored, and the present of the
// layer's renderbuffer.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/ScreenManager.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureBlitterGLES.h"
#include "Runtime/Graphics/ICaptureScreenshot.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/Math/ColorRGBAf.h"

#include <GLES3/gl3.h>

namespace
{
// Finishes a display's OpenGL ES frame in two calls, PreparePresentGLES and then PresentGLES.
// Preparation resolves the multisampled image, lets a pending capture and the frame-resolved hook
// see it, copies a separate target into the system buffer and only then discards attachments,
// because each step reads what the one before it left. The copy goes through the engine's device,
// while the other steps call GL directly, so small guard classes put back the context and
// framebuffer bindings they change. DorodBlitToBackbuffer and the hook stored here also serve the
// Metal present.
void (*g_DisplayFrameResolvedHook)(DorodDisplaySurfaceBase& surface) = nullptr;

// Signatures of the two extension entry points, which are looked up by name at run time and cast
// to these types before the call.
typedef void (*DisplayDiscardFramebufferEXT)(GLenum, GLsizei, const GLenum*);
typedef void (*DisplayResolveMultisampleAPPLE)();

// Throws away attachments of the framebuffer bound to target: on ES 3 by
// glInvalidateFramebuffer, on ES 2 by the discard extension when present.
void DiscardDisplayAttachments(const DorodDisplaySurfaceGLES& surface, GLenum target, GLsizei count,
                               const GLenum* attachments)
{
    if (surface.api >= 3)
    {
        glInvalidateFramebuffer(target, count, attachments);
        return;
    }
    // Without the extension the attachments simply keep their contents; the frame is still
    // correct, since a discard only spares storing them.
    if (!DorodGetRenderingFlags().discardSupported)
        return;
    if (auto discard =
            reinterpret_cast<DisplayDiscardFramebufferEXT>(EAGLContext::GetProcAddress("glDiscardFramebufferEXT")))
        discard(target, count, attachments);
}

// The framebuffer bindings a present step changes behind the device's
// state cache, put back as they were.
class DisplayFramebufferBindings
{
public:
    // Saves both bindings, since a resolve binds different framebuffers for reading and drawing;
    // the destructor rebinds each one separately.
    DisplayFramebufferBindings()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_Draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_Read);
    }
    ~DisplayFramebufferBindings()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_Draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_Read));
    }
    // A copy would restore the same bindings a second time, at the end of its own lifetime.
    DisplayFramebufferBindings(const DisplayFramebufferBindings&) = delete;
    DisplayFramebufferBindings& operator=(const DisplayFramebufferBindings&) = delete;

private:
    GLint m_Draw = 0;
    GLint m_Read = 0;
};

// The callers pass the element counts, 2 and 3, as literals, so a change of length here must be
// repeated there.
const GLenum kDisplayDepthStencilAttachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
const GLenum kDisplayAllAttachments[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
} // namespace

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(EAGLContext* context)
    : m_Previous(EAGLContext::CurrentContext()), m_Made(context)
{
    // m_Switched stays false when there is no context, when it is already current or when the
    // switch fails; the destructor then leaves the current context alone.
    if (m_Made != nullptr && m_Made != m_Previous)
        m_Switched = EAGLContext::SetCurrentContext(m_Made);
}

// Delegates to the constructor above. A Metal record (api 4) has no context member, so the cast to
// the OpenGL ES record is made only for the other values.
EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(const DorodDisplaySurfaceBase& surface)
    : EAGLContextSetCurrentAutoRestore(surface.api == 4 ? nullptr
                                                        : static_cast<const DorodDisplaySurfaceGLES&>(surface).context)
{
}

EAGLContextSetCurrentAutoRestore::~EAGLContextSetCurrentAutoRestore()
{
    // m_Previous may be null, in which case the thread goes back to having no current context.
    if (m_Switched)
        EAGLContext::SetCurrentContext(m_Previous);
}

EAGLContext* DorodGetMainDisplayContextGLES()
{
    // The main display's context is the headless display's until the
    // display manager owns the displays.
    return GetHeadlessGLESMainContext();
}

bool DorodShouldCaptureFrame()
{
    ICaptureScreenshot* capture = GetCaptureScreenshot();
    return capture != nullptr && capture->IsCaptureRequested();
}

void DorodCaptureFrame()
{
    if (ICaptureScreenshot* capture = GetCaptureScreenshot())
        capture->CaptureScreenshot();
}

void SetDorodFrameResolvedHook(void (*hook)(DorodDisplaySurfaceBase& surface))
{
    // There is one slot: a new hook replaces the old one, and null turns the call off.
    g_DisplayFrameResolvedHook = hook;
}

DorodFrameResolvedHook DorodGetFrameResolvedHook()
{
    return g_DisplayFrameResolvedHook;
}

void DorodSetBlitSource(Texture* blitTexture, int api, void* nativeTexture, int width, int height)
{
    LowerResBlitTexture* blit = dynamic_cast<LowerResBlitTexture*>(blitTexture);
    // The cast also gives null for a null texture or one of another class. The size check keeps
    // the divisions below away from zero.
    if (blit == nullptr || width <= 0 || height <= 0)
        return;
    blit->SetSize(width, height);
    // A 4 x 2 source gives (0.25, 0.5), and (0.25, -0.5) on Metal, where the negative height marks
    // the flipped vertical direction.
    blit->SetTexelSize(1.0f / static_cast<float>(width),
                       (api == 4 ? -1.0f : 1.0f) / static_cast<float>(height));
    if (api == 4)
    {
        if (GfxDevice* device = GetRealGfxDevice())
            device->RegisterNativeTexture(blit->GetTextureID(), nativeTexture);
    }
}

void DorodBlitToBackbuffer(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    // True means that Metal is the active back end, even if it had nothing to copy, so the OpenGL
    // ES path below runs only for another renderer.
    if (DorodBlitToBackbufferMTL(source, systemColor, systemDepth))
        return;
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(GetRealGfxDevice());
    if (device == nullptr || source == nullptr || systemColor == nullptr)
        return;
    const TextureRecordGLES* sourceRecord = device->FindTextureRecord(source->textureID);
    if (sourceRecord == nullptr || sourceRecord->name == 0)
        return;
    // The name is copied out here, before GetOrCreateTextureRecordGLES may add an entry to the
    // device's records.
    const GLuint sourceName = sourceRecord->name;

    // The engine's blit texture samples the source under its own id for the
    // copy; the record borrows the source's name only while it lasts, so no
    // device clean-up ever deletes the display's texture.
    ScreenManager* screen = GetScreenManagerPtr();
    Texture* blitTexture = screen != nullptr ? screen->GetLowerResBlitTexture() : nullptr;
    TextureRecordGLES* blitRecord =
        blitTexture != nullptr ? device->GetOrCreateTextureRecordGLES(blitTexture->GetTextureID()) : nullptr;
    if (blitRecord != nullptr)
    {
        blitRecord->name = sourceName;
        blitRecord->target = GL_TEXTURE_2D;
        blitRecord->width = source->width;
        blitRecord->height = source->height;
    }
    // With api 3 only the size and texel size are set; the native texture argument is used for api
    // 4 alone.
    DorodSetBlitSource(blitTexture, device->GetRenderer() == kGfxRendererMetal ? 4 : 3, blitRecord, source->width,
                       source->height);

    RenderTargetSetup setup;
    setup.color[0] = systemColor;
    setup.colorCount = 1;
    setup.depth = systemDepth;
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    setup.depthSlice = -1;
    setup.colorLoadAction[0] = 2;
    setup.depthLoadAction = 2;
    device->SetRenderTargets(setup);
    // The viewport spans the whole system buffer, so a source of another size is scaled to it: 640
    // x 360 fills 1280 x 720. The scissor is turned off because it would clip both the clear and
    // the draw.
    device->SetViewport(RectInt{0, 0, systemColor->width, systemColor->height});
    device->DisableScissor();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);

    TextureBlitterGLES* blitter = GetHeadlessGLESBlitter();
    const PlayerSettings* player = GetPlayerSettingsPtr();
    // Without player settings no colour conversion is asked for.
    const bool linearToSRGB = player != nullptr && player->GetActiveColorSpace() == 1;
    // If the blitter is missing or cannot be initialised, the system buffer stays cleared and the
    // borrowed name is still given back below.
    if (blitter != nullptr && blitter->Init(*device, false, linearToSRGB))
    {
        const float offsetAndScale[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        blitter->Blit(*device, sourceName, GL_TEXTURE_2D, offsetAndScale);
    }
    if (blitRecord != nullptr)
        blitRecord->name = 0;
}

// Runs before PresentGLES. The inner scopes matter: each guard restores its context or bindings
// before the next step, which may need another context or go through the device.
void PreparePresentGLES(DorodDisplaySurfaceGLES& surface)
{
    {
        EAGLContextSetCurrentAutoRestore current(surface);
        // Without a target framebuffer the engine's image belongs in the system buffer itself, so
        // the resolve and the capture use that one.
        const GLuint resolvedInto = surface.targetFB != 0 ? surface.targetFB : surface.systemFB;
        if (DorodGetRenderingFlags().msaaSupported && surface.msaaSamples > 1 && surface.msaaFB != 0)
        {
            DisplayFramebufferBindings bindings;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, surface.msaaFB);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedInto);
            // Only colour is resolved, so multisampled depth and stencil can go already. The
            // multisampled colour must stay until the resolve has read it.
            DiscardDisplayAttachments(surface, GL_READ_FRAMEBUFFER, 2, kDisplayDepthStencilAttachments);
            const GLint width = static_cast<GLint>(surface.targetWidth);
            const GLint height = static_cast<GLint>(surface.targetHeight);
            // Both rectangles are the target size because a multisampled blit cannot scale. The ES
            // 2 extension call takes no arguments and works on the read and draw framebuffers
            // bound above.
            if (surface.api >= 3)
                glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            else if (auto resolve = reinterpret_cast<DisplayResolveMultisampleAPPLE>(
                         EAGLContext::GetProcAddress("glResolveMultisampleFramebufferAPPLE")))
                resolve();
        }
        // The capture reads the resolved image. Only the read binding moves:
        // a capture through the device finds the draw binding it knows.
        if (surface.allowScreenshot && DorodShouldCaptureFrame())
        {
            // The resolve's guard has already restored its bindings, so this saves the binding
            // that was there before the present.
            GLint read = 0;
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedInto);
            DorodCaptureFrame();
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        }
    }
    // Called outside the context guard, so the hook finds the caller's context current. The
    // resolved image is still intact, as the discards come later.
    if (g_DisplayFrameResolvedHook != nullptr)
        g_DisplayFrameResolvedHook(surface);

    if (surface.targetColorRT != 0)
    {
        // The copy runs in the main display's context, whichever display is being presented.
        EAGLContextSetCurrentAutoRestore current(DorodGetMainDisplayContextGLES());
        // A missing system buffer is reported and the copy skipped; the discards below still run.
        if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
            HeadlessHandleFailure("PreparePresentGLES", "DisplayPresentGLES", __LINE__,
                                  "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        else
            DorodBlitToBackbuffer(surface.resolvedColorBuffer != nullptr ? surface.resolvedColorBuffer
                                                                         : surface.dorodColorBuffer,
                                  surface.systemColorBuffer, surface.systemDepthBuffer);
    }

    // Must follow the copy, which reads the target's colour. The check avoids needless context and
    // binding changes when nothing can be discarded.
    if (surface.api >= 3 || DorodGetRenderingFlags().discardSupported)
    {
        EAGLContextSetCurrentAutoRestore current(surface);
        DisplayFramebufferBindings bindings;
        // Colour goes too: by now it has been resolved or copied onwards. A name of 0 means that
        // the framebuffer was not made.
        for (GLuint framebuffer : {surface.msaaFB, surface.targetFB})
        {
            if (framebuffer == 0)
                continue;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            DiscardDisplayAttachments(surface, GL_FRAMEBUFFER, 3, kDisplayAllAttachments);
        }
        // Colour is left out here because it is the image PresentGLES is about to show.
        glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
        DiscardDisplayAttachments(surface, GL_FRAMEBUFFER, 2, kDisplayDepthStencilAttachments);
    }
}

void PresentGLES(DorodDisplaySurfaceGLES& surface)
{
    // A record whose system surface is not built has nothing to show.
    if (surface.context == nullptr || surface.systemColorRB == 0)
        return;
    EAGLContextSetCurrentAutoRestore current(surface);
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    // EAGL presents the renderbuffer that is bound, so the layer's must be bound first; the
    // earlier binding is put back afterwards.
    glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB);
    EAGLPresentRenderbuffer(surface.context, GL_RENDERBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}
