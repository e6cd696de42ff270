/*
 * Keeps the headless player's main display, a GL context, a drawable layer and the framebuffer
 * over it, in one shared state, and connects it to the engine through a table of shell hooks.
 * InstallHeadlessGLES only stores options and sets the hooks; the device-init hook then builds the
 * display, the graphics-ready call picks what prepares rendering, and the present hook shows each
 * frame. A display builder, set beforehand, can take over building, preparing, presenting and
 * destroying. A non-null context marks a display that exists, and a failed build is torn down
 * completely so that the next device start begins afresh.
 */
#include "Platform/HeadlessApplication/HeadlessGLES.h"

#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/HeadlessApplication/HeadlessLayer.h"
#include "Runtime/BaseClasses/ModuleInterfaceSlots.h"
#include "Runtime/Graphics/ICaptureScreenshot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/TextureBlitterGLES.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <GLES3/gl3.h>

namespace
{
struct HeadlessGLESDisplay
{
    // Set by InstallHeadlessGLES; without it UninstallHeadlessGLES does nothing, so hooks set by
    // others are not cleared.
    bool installed = false;
    HeadlessGLESOptions options;
    EAGLContext* context = nullptr;
    EAGLDrawableLayer* layer = nullptr;
    // The main view's layer whose drawable is layer (null: layer is the
    // display's own), and the one the next display takes.
    std::shared_ptr<HeadlessLayer> viewLayer;
    // Neither teardown nor uninstalling resets this, so the view layer is kept alive until another
    // one, or null, is set.
    std::shared_ptr<HeadlessLayer> nextViewLayer;
    GLESDisplayFramebuffer framebuffer;
    // Made on first request by GetHeadlessGLESBlitter, and only while a context exists; a non-null
    // blitter therefore implies a non-null context.
    TextureBlitterGLES* blitter = nullptr;
    DorodFrameStats lastStats;
    // Goes back to false only in UninstallHeadlessGLES.
    bool renderingReady = false;
    // The builder that made the display's buffers (null: the built-in
    // framebuffer), and the one the next display takes.
    const HeadlessGLESDisplayBuilder* builder = nullptr;
    // Not owned: the builder must outlive the display that takes it, and it stays set across an
    // uninstall.
    const HeadlessGLESDisplayBuilder* nextBuilder = nullptr;
};

HeadlessGLESDisplay& GetHeadlessGLESDisplay()
{
    static HeadlessGLESDisplay s_Display;
    return s_Display;
}

void LogHeadlessGLESError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "", line, 1, 0, 0, nullptr);
}

// Deletes the display's GL objects (the context must be current) and forgets
// their names.
void DeleteHeadlessGLESFramebuffer(GLESDisplayFramebuffer& framebuffer)
{
    const GLuint framebufferName = framebuffer.framebuffer;
    const GLuint renderbuffers[2] = {framebuffer.colorRenderbuffer, framebuffer.depthStencilRenderbuffer};
    if (framebufferName != 0)
        glDeleteFramebuffers(1, &framebufferName);
    // GL ignores the name 0 here, so a display whose build stopped halfway is deleted the same way
    // as a finished one.
    glDeleteRenderbuffers(2, renderbuffers);
    framebuffer = GLESDisplayFramebuffer();
}

// The display framebuffer over the layer: colour from the layer's storage,
// depth and stencil in one renderbuffer of the same size. Left bound.
bool BuildHeadlessGLESFramebuffer(HeadlessGLESDisplay& display)
{
    // On failure nothing is deleted here; the caller has to run DestroyHeadlessGLESDisplay, which
    // finds the names in display.framebuffer.
    GLESDisplayFramebuffer& framebuffer = display.framebuffer;
    framebuffer.context = display.context;
    framebuffer.width = display.layer->GetWidth();
    framebuffer.height = display.layer->GetHeight();

    GLuint names[2] = {};
    glGenRenderbuffers(2, names);
    // Stored before the first step that can fail, otherwise the teardown would not know which
    // renderbuffers to delete.
    framebuffer.colorRenderbuffer = names[0];
    framebuffer.depthStencilRenderbuffer = names[1];
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.colorRenderbuffer);
    // The storage goes to the bound renderbuffer, so the colour one has to be bound just before
    // this call.
    if (!EAGLRenderbufferStorageFromDrawable(display.context, GL_RENDERBUFFER, display.layer))
        return false;
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.depthStencilRenderbuffer);
    // GL_DEPTH24_STENCIL8 is GL_DEPTH24_STENCIL8_OES of ES 2's packed
    // depth-stencil extension.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, framebuffer.width, framebuffer.height);

    GLuint framebufferName = 0;
    glGenFramebuffers(1, &framebufferName);
    framebuffer.framebuffer = framebufferName;
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferName);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, framebuffer.colorRenderbuffer);
    // The same renderbuffer is attached at two points because core ES 2 has no combined
    // depth-stencil attachment, and this code runs for API 2 as well as 3.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              framebuffer.depthStencilRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              framebuffer.depthStencilRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer.colorRenderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        LogHeadlessGLESError(Format("The display framebuffer of %d x %d is incomplete (status 0x%04x)",
                                    framebuffer.width, framebuffer.height, static_cast<unsigned>(status)),
                             __LINE__);
        return false;
    }
    return true;
}

// Tears down whatever of the display exists; the context is made current on
// this thread for its GL objects first.
void DestroyHeadlessGLESDisplay(HeadlessGLESDisplay& display)
{
    // Unregistered first, so that the engine no longer holds a pointer to a framebuffer whose
    // names are about to be deleted.
    RegisterGLESDisplayFramebuffer(nullptr);
    if (display.context != nullptr && EAGLContext::SetCurrentContext(display.context))
    {
        if (display.blitter != nullptr)
            display.blitter->Destroy();
        if (display.builder != nullptr)
            display.builder->destroy();
        else
            DeleteHeadlessGLESFramebuffer(display.framebuffer);
    }
    else if (display.builder != nullptr)
    {
        // The builder is told even when the context could not be made current. Its destroy must
        // cope with that, and also with a build that failed or was never called because no layer
        // could be made.
        display.builder->destroy();
    }
    display.builder = nullptr;
    delete display.blitter;
    display.blitter = nullptr;
    display.framebuffer = GLESDisplayFramebuffer();
    // A view's drawable belongs to its HeadlessLayer, so only the display's own layer is
    // destroyed. This test has to come before viewLayer is reset, as it is the only record of who
    // owns the layer.
    if (display.viewLayer == nullptr)
        EAGLDrawableLayer::Destroy(display.layer);
    display.viewLayer.reset();
    display.layer = nullptr;
    // The context goes last, because the GL deletions above need it.
    EAGLContext::Destroy(display.context);
    display.context = nullptr;
}

// Success leaves the context current on the calling thread and the framebuffer registered. The
// size, the next view layer and the next builder are read only when a display is made, so later
// changes to them wait for the next one.
bool HeadlessGLESDeviceInit(int api)
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    if (api != kEAGLRenderingAPIOpenGLES2 && api != kEAGLRenderingAPIOpenGLES3)
    {
        LogHeadlessGLESError(Format("The main display has no OpenGL ES API %d (2 or 3)", api), __LINE__);
        return false;
    }
    if (display.context != nullptr)
    {
        // The main display is made once; a device started again takes it.
        if (display.context->API() != api)
        {
            // The API is fixed for the display's life: one made for 3 refuses a start with 2 until
            // it has been torn down.
            LogHeadlessGLESError(Format("The main display's context is OpenGL ES %d, not %d", display.context->API(),
                                        api),
                                 __LINE__);
            return false;
        }
        return EAGLContext::SetCurrentContext(display.context);
    }

    // The display's context shares the objects of the main context that the
    // API selection made, when it made one of this API.
    EAGLContext* mainContext = DorodGetMainGLESContext();
    display.context = EAGLContext::Create(
        api, mainContext != nullptr && mainContext->API() == api ? mainContext->Sharegroup() : nullptr);
    if (display.context == nullptr || !EAGLContext::SetCurrentContext(display.context))
    {
        LogHeadlessGLESError(Format("The main display's OpenGL ES %d context cannot be made current", api), __LINE__);
        DestroyHeadlessGLESDisplay(display);
        return false;
    }
    // A side that is not usable takes the default display's.
    const auto side = [](int value, int fallback) { return value >= 1 && value <= 16384 ? value : fallback; };
    // Each side is judged alone: options of 640 x 0 give 640 x 750, and 20000 x 750 gives 1334 x
    // 750.
    const int width = side(display.options.width, 1334);
    const int height = side(display.options.height, 750);
    EAGLDrawableLayer* viewDrawable = display.nextViewLayer != nullptr ? display.nextViewLayer->eaglLayer() : nullptr;
    // A view drawable that refuses the size is passed over, and the display makes a layer of its
    // own instead.
    if (viewDrawable != nullptr && viewDrawable->SetSize(width, height))
    {
        // Sharing ownership keeps the view layer alive for as long as display.layer points at its
        // drawable.
        display.viewLayer = display.nextViewLayer;
        display.layer = viewDrawable;
    }
    else
    {
        display.layer = EAGLDrawableLayer::Create(width, height);
    }
    // Fixed here for the display's life, so the builder that made the buffers is also the one that
    // presents and destroys them, even if another is set meanwhile.
    display.builder = display.nextBuilder;
    bool built = false;
    if (display.layer != nullptr)
    {
        if (display.builder != nullptr)
        {
            display.framebuffer = GLESDisplayFramebuffer();
            built = display.builder->build(display.context, display.layer, api, display.framebuffer);
        }
        else
        {
            built = BuildHeadlessGLESFramebuffer(display);
        }
    }
    if (!built)
    {
        DestroyHeadlessGLESDisplay(display);
        return false;
    }
    display.layer->SetKeepsFrames(display.options.keepFrames);
    // The engine gets a pointer to the field itself; it stays valid because the display is static,
    // and the teardown withdraws it.
    RegisterGLESDisplayFramebuffer(&display.framebuffer);
    return true;
}

int HeadlessGLESMakeMainContextCurrent()
{
    // Answers 0 both before the display is made and when its context cannot be made current.
    EAGLContext* context = GetHeadlessGLESDisplay().context;
    return context != nullptr && EAGLContext::SetCurrentContext(context) ? 1 : 0;
}

void FillHeadlessGLESFrameStats(DorodFrameStats& stats, uint64_t frame)
{
    const GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr)
    {
        // Without a device the record is cleared, so no numbers of an earlier frame remain beside
        // the new frame number.
        stats = DorodFrameStats();
        stats.frame = frame;
        return;
    }
    FillDorodFrameStats(device->GetFrameStatsRecord(), frame, stats);
}

void HeadlessGLESPresentFrame()
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    if (display.layer == nullptr)
    {
        LogHeadlessGLESError("The main display is presented before it was made", __LINE__);
        return;
    }
    if (!EAGLContext::SetCurrentContext(display.context))
    {
        LogHeadlessGLESError("The main display's context is current on another thread; the frame is not presented",
                             __LINE__);
        return;
    }
    // The layer counts frames already presented, so after 59 of them this one is number 60. Filled
    // before the hold is tested, so a held frame's statistics are recorded too.
    FillHeadlessGLESFrameStats(display.lastStats, display.layer->GetPresentedFrameCount() + 1);
    // A held frame is neither captured nor shown.
    if (DorodArePresentsHeld())
        return;
    if (display.builder != nullptr)
    {
        // The builder replaces everything below, including the answer to a screenshot request.
        display.builder->present();
        return;
    }
    // A requested screenshot is read from the finished frame before it goes.
    if (ICaptureScreenshot* capture = GetCaptureScreenshot())
    {
        if (capture->IsCaptureRequested())
            capture->CaptureScreenshot();
    }
    // The present takes the bound renderbuffer; the caller's binding is put
    // back after it.
    GLint previous = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    glBindRenderbuffer(GL_RENDERBUFFER, display.framebuffer.colorRenderbuffer);
    EAGLPresentRenderbuffer(display.context, GL_RENDERBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}

// Frees the blitter but leaves the display standing; the next GetHeadlessGLESBlitter call makes a
// new one.
void HeadlessGLESReleaseBlitter()
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    if (display.blitter == nullptr)
        return;
    // The blitter's Destroy is called only with the context current; the object itself is deleted
    // either way.
    if (EAGLContext::SetCurrentContext(display.context))
        display.blitter->Destroy();
    delete display.blitter;
    display.blitter = nullptr;
}

// The headless display's context is never lost.
bool HeadlessGLESCheckContext(bool* recreated)
{
    if (recreated != nullptr)
        *recreated = false;
    return true;
}

int HeadlessGLESSelectedRenderingAPI()
{
    // Taken from the options rather than the context, so it can be answered before the display
    // exists.
    return GetHeadlessGLESDisplay().options.selectedAPI;
}

// Filled by position, so the order must follow the fields of GLESShellHooks; swapping the present
// and release-blitter entries, which have the same signature, would still compile.
const GLESShellHooks kHeadlessGLESShellHooks = {
    HeadlessGLESDeviceInit,      HeadlessGLESMakeMainContextCurrent, HeadlessGLESPresentFrame,
    HeadlessGLESReleaseBlitter,  HeadlessGLESCheckContext,           HeadlessGLESSelectedRenderingAPI,
};
} // namespace

namespace
{
// Kept outside the display's state, so it survives UninstallHeadlessGLES.
void (*g_HeadlessGfxInitedHandler)() = nullptr;
}

void SetHeadlessGfxInitedHandler(void (*handler)())
{
    g_HeadlessGfxInitedHandler = handler;
}

void (*GetHeadlessGfxInitedHandler())()
{
    return g_HeadlessGfxInitedHandler;
}

bool HeadlessGLESBindBackBuffer()
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || display.layer == nullptr)
    {
        LogHeadlessGLESError("The graphics device was announced without the main display", __LINE__);
        return false;
    }
    RenderSurfaceBase* color = device->GetBackBufferColorSurface();
    RenderSurfaceBase* depth = device->GetBackBufferDepthSurface();
    // The surface must match the layer exactly: a 640 x 1136 back buffer is refused on a 1334 x
    // 750 display.
    if (color == nullptr || color->width != display.layer->GetWidth() || color->height != display.layer->GetHeight())
    {
        LogHeadlessGLESError(Format("The graphics device's back buffer is not the main display of %d x %d",
                                    display.layer->GetWidth(), display.layer->GetHeight()),
                             __LINE__);
        return false;
    }
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    return true;
}

// One of three paths runs: the handler if set, else the display's builder, else binding the back
// buffer. Only the last can fail, which leaves renderingReady as it was.
void HeadlessGLESGfxInited()
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || display.layer == nullptr)
    {
        LogHeadlessGLESError("The graphics device was announced without the main display", __LINE__);
        return;
    }
    if (g_HeadlessGfxInitedHandler != nullptr)
    {
        // A handler takes precedence, so the builder's gfxInited is not called when both are set.
        g_HeadlessGfxInitedHandler();
        display.renderingReady = true;
        return;
    }
    if (display.builder != nullptr)
    {
        display.builder->gfxInited();
        display.renderingReady = true;
        return;
    }
    if (HeadlessGLESBindBackBuffer())
        display.renderingReady = true;
}

// A display already standing keeps the builder it was made with.
void SetHeadlessGLESDisplayBuilder(const HeadlessGLESDisplayBuilder* builder)
{
    GetHeadlessGLESDisplay().nextBuilder = builder;
}

void SetHeadlessGLESMainViewLayer(std::shared_ptr<HeadlessLayer> layer)
{
    GetHeadlessGLESDisplay().nextViewLayer = std::move(layer);
}

bool IsHeadlessGLESRenderingReady()
{
    return GetHeadlessGLESDisplay().renderingReady;
}

// Makes no GL objects. Called again over a standing display, it changes the selected API at once,
// but the size and frame keeping only with the next display.
void InstallHeadlessGLES(const HeadlessGLESOptions& options)
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    display.options = options;
    display.installed = true;
    SetGLESShellHooks(&kHeadlessGLESShellHooks);
}

void UninstallHeadlessGLES()
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    if (!display.installed)
        return;
    // Uses the options' owner state as it stands: the display goes before the fields are reset.
    // The next builder, the next view layer and the graphics-ready handler are kept for a later
    // install.
    DestroyHeadlessGLESDisplay(display);
    display.lastStats = DorodFrameStats();
    display.renderingReady = false;
    display.options = HeadlessGLESOptions();
    display.installed = false;
    SetGLESShellHooks(nullptr);
}

EAGLContext* GetHeadlessGLESMainContext()
{
    return GetHeadlessGLESDisplay().context;
}

EAGLDrawableLayer* GetHeadlessGLESLayer()
{
    return GetHeadlessGLESDisplay().layer;
}

// Refers to the live record, which the next present overwrites; copy it to compare frames.
const DorodFrameStats& GetHeadlessGLESLastFrameStats()
{
    return GetHeadlessGLESDisplay().lastStats;
}

// Null while there is no context. The display owns the result, so the pointer must not be used
// after the blitter is released or the display torn down.
TextureBlitterGLES* GetHeadlessGLESBlitter()
{
    HeadlessGLESDisplay& display = GetHeadlessGLESDisplay();
    if (display.blitter == nullptr && display.context != nullptr)
        display.blitter = new TextureBlitterGLES();
    return display.blitter;
}
