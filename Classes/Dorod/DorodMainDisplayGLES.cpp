// The main display's OpenGL ES surface record behind the headless display:
// its buffers made at device start at the native size, rebuilt once the
// device exists with the rendering size, MSAA and depth options of the
// settings, presented through the record's resolve, copy and present.
#include "Classes/Dorod/DisplaySurface.h"

#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <GLES3/gl3.h>

#include <atomic>

namespace
{
// The one GLES record of the main display. BuildMainDisplayGLES sets it once its framebuffer is
// complete, and DestroyMainDisplayGLES frees it and sets it back to null.
DorodDisplaySurfaceGLES* g_MainDisplaySurface = nullptr;
// Borrowed, not copied: the hooks object must live for as long as it is installed. It may be null,
// and so may each of its functions.
const DorodMainDisplayRenderHooks* g_MainDisplayRenderHooks = nullptr;
// Set on the main thread, read where the device presents.
std::atomic<const DorodOtherDisplaysHooks*> g_OtherDisplaysHooks{nullptr};

// The hook gets the address of the caller's own params, so whatever it changes goes into the build
// that follows.
void MainDisplayBeforeRecreate(RenderingSurfaceParams& params)
{
    if (g_MainDisplayRenderHooks != nullptr && g_MainDisplayRenderHooks->beforeRecreate != nullptr)
        g_MainDisplayRenderHooks->beforeRecreate(&params);
}

void MainDisplayAfterRecreate()
{
    if (g_MainDisplayRenderHooks != nullptr && g_MainDisplayRenderHooks->afterRecreate != nullptr)
        g_MainDisplayRenderHooks->afterRecreate();
}

// The line is passed in because __LINE__ written here would name this helper and not the place
// that failed.
void LogMainDisplayError(const core::string& message, int line)
{
    LogStringToConsole(message.c_str(), 0, "DorodMainDisplayGLES", line, 1, 0, 0, nullptr);
}

// Holds the device for the calling thread while another (the render
// thread) owns it.
class MainDisplayDeviceWindow
{
public:
    MainDisplayDeviceWindow() : m_Device(GetGfxDevice())
    {
        // m_Device stays set only when this object took the ownership itself. On a thread that
        // already owns the device it becomes null, so the destructor releases nothing and an outer
        // owner keeps its hold.
        if (m_Device != nullptr && !IsRealGfxDeviceThreadOwner())
            m_Device->AcquireThreadOwnership();
        else
            m_Device = nullptr;
    }
    ~MainDisplayDeviceWindow()
    {
        if (m_Device != nullptr)
            m_Device->ReleaseThreadOwnership();
    }
    // A copy would release the same ownership twice.
    MainDisplayDeviceWindow(const MainDisplayDeviceWindow&) = delete;
    MainDisplayDeviceWindow& operator=(const MainDisplayDeviceWindow&) = delete;

private:
    GfxDevice* m_Device;
};

} // namespace

RenderingSurfaceParams DorodMainDisplayParamsFromSettings()
{
    // Fields not set below start at zero, among them wideColor, which
    // DorodMainDisplayDiffersFromSettings compares as well.
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = DorodGetDesiredMSAASampleCount(0);
    int32_t width = 0;
    int32_t height = 0;
    DorodGetRenderingResolution(&width, &height);
    params.renderW = width;
    params.renderH = height;
    params.srgb = DorodGetSRGBRequested() ? 1 : 0;
    params.metalFramebufferOnly = DorodGetSurfaceOptionFlag() ? 1 : 0;
    params.disableDepthAndStencil = DorodGetDisableDepthAndStencilBuffers() ? 1 : 0;
    return params;
}

namespace
{

bool BuildMainDisplayGLES(EAGLContext* context, EAGLDrawableLayer* layer, int api, GLESDisplayFramebuffer& framebuffer)
{
    if (g_MainDisplaySurface != nullptr)
    {
        LogMainDisplayError("The main display's surface exists already", __LINE__);
        return false;
    }
    InitRenderingGLES(api);
    DorodDisplaySurfaceGLES* surface = DorodAllocDisplaySurfaceGLES(api);
    if (surface == nullptr)
        return false;
    surface->layer = layer;
    surface->context = context;
    // Only the depth option is taken from the settings here. The rendering size, sample count and
    // color options stay zero until DorodBuildMainDisplayAtDeviceStart applies them.
    RenderingSurfaceParams params = {};
    params.disableDepthAndStencil = DorodGetDisableDepthAndStencilBuffers() ? 1 : 0;
    DorodRecreateSurfaceGLES(*surface, static_cast<float>(layer->GetWidth()), static_cast<float>(layer->GetHeight()),
                             params);
    glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFB);
    // Name 0 would ask about the default framebuffer, not this surface, so a missing one is given
    // status 0, which is not GL_FRAMEBUFFER_COMPLETE and takes the failure path.
    const GLenum status = surface->systemFB != 0 ? glCheckFramebufferStatus(GL_FRAMEBUFFER) : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        LogMainDisplayError(Format("The main display's framebuffer of %d x %d is incomplete (status 0x%04x)",
                                   layer->GetWidth(), layer->GetHeight(), static_cast<unsigned>(status)),
                            __LINE__);
        // The global has not been set yet, so nothing else would free this record. Its GL objects
        // go first, while their names can still be read from it.
        DestroyDisplaySurfaceGLES(*surface);
        DorodFreeDisplaySurface(surface);
        return false;
    }
    g_MainDisplaySurface = surface;
    // The caller receives the GL names and the size only; the record stays the owner of the
    // buffers.
    framebuffer.context = context;
    framebuffer.framebuffer = surface->systemFB;
    framebuffer.colorRenderbuffer = surface->systemColorRB;
    framebuffer.depthStencilRenderbuffer = surface->depthRB;
    framebuffer.width = static_cast<int>(surface->systemWidth);
    framebuffer.height = static_cast<int>(surface->systemHeight);
    return true;
}

void PresentMainDisplayGLES()
{
    if (g_MainDisplaySurface == nullptr)
        return;
    // Resolving and copying must come before the present, which shows what they leave in the
    // system buffer.
    PreparePresentGLES(*g_MainDisplaySurface);
    PresentGLES(*g_MainDisplaySurface);
    // Loaded once into a local, so the null tests and the call use the same hooks even if the main
    // thread exchanges them meanwhile.
    const DorodOtherDisplaysHooks* others = DorodGetOtherDisplaysHooks();
    if (others != nullptr && others->present != nullptr)
        others->present();
}

// The device exists and no shell controller took the notice: the same steps
// without one (the render delegate told of the record, the first real build,
// captures allowed).
void MainDisplayGfxInited()
{
    DorodDisplaySurfaceGLES* surface = g_MainDisplaySurface;
    if (surface == nullptr)
    {
        LogMainDisplayError("The graphics device was announced without the main display's surface", __LINE__);
        return;
    }
    InitRenderingGLES(surface->api);
    // The delegate learns of the record before the build below calls its beforeRecreate and
    // afterRecreate hooks.
    if (g_MainDisplayRenderHooks != nullptr && g_MainDisplayRenderHooks->mainDisplayInited != nullptr)
        g_MainDisplayRenderHooks->mainDisplayInited(surface);
    if (DorodBuildMainDisplayAtDeviceStart())
        surface->allowScreenshot = 1;
}

} // namespace

bool DorodMainDisplayDiffersFromSettings(const DorodDisplaySurfaceBase& surface, const RenderingSurfaceParams& params)
{
    // A size beyond the device's largest is made at that size: the record
    // then matches the request as it was cut.
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    // The stored size is compared with the clamped request. Compared with the raw one, a request
    // above the device's limit would differ on every check and ask for a rebuild each time.
    DorodClampRenderingRequest(surface, params, &requestedWidth, &requestedHeight);
    // A side of 0 or less stands for the native size: with systemWidth 640 and a requested width
    // of 0, a targetWidth of 640 counts as unchanged.
    const uint32_t width = requestedWidth > 0 ? static_cast<uint32_t>(requestedWidth) : surface.systemWidth;
    const uint32_t height = requestedHeight > 0 ? static_cast<uint32_t>(requestedHeight) : surface.systemHeight;
    if (surface.targetWidth != width || surface.targetHeight != height)
        return true;
    // Compared as yes or no, so two different nonzero values do not count as a change.
    if ((surface.disableDepthAndStencil != 0) != (params.disableDepthAndStencil != 0))
        return true;
    // Without MSAA support the sample count is left out, since a difference there could not be
    // settled by building again.
    if (DorodGetRenderingFlags().msaaSupported && surface.msaaSamples != params.msaaSampleCount)
        return true;
    return (surface.srgb != 0) != (params.srgb != 0) || (surface.wideColor != 0) != (params.wideColor != 0);
}

namespace
{

// Returns at once when there is no record, so a second call does nothing; afterwards
// BuildMainDisplayGLES can make a new one.
void DestroyMainDisplayGLES()
{
    if (g_MainDisplaySurface == nullptr)
        return;
    DestroyDisplaySurfaceGLES(*g_MainDisplaySurface);
    DorodFreeDisplaySurface(g_MainDisplaySurface);
    g_MainDisplaySurface = nullptr;
}

// The functions are matched by position: build, present, device announced, destroy. The table has
// static storage, so the reference handed out by DorodMainDisplayGLESBuilder stays valid.
const HeadlessGLESDisplayBuilder kMainDisplayGLESBuilder = {&BuildMainDisplayGLES, &PresentMainDisplayGLES,
                                                            &MainDisplayGfxInited, &DestroyMainDisplayGLES};
} // namespace

const HeadlessGLESDisplayBuilder& DorodMainDisplayGLESBuilder()
{
    return kMainDisplayGLESBuilder;
}

bool DorodBuildMainDisplayAtDeviceStart()
{
    if (g_MainDisplaySurface == nullptr)
    {
        LogMainDisplayError("The graphics device was announced without the main display's surface", __LINE__);
        return false;
    }
    RenderingSurfaceParams params = DorodMainDisplayParamsFromSettings();
    MainDisplayBeforeRecreate(params);
    // The result is not used: false can simply mean that nothing had to change, and afterRecreate
    // must follow beforeRecreate in that case too.
    DorodRecreateMainDisplaySurface(params);
    MainDisplayAfterRecreate();
    return true;
}

DorodDisplaySurfaceGLES* DorodGetMainDisplaySurfaceGLES()
{
    // Gives the record as soon as it is built, even before it has engine surfaces;
    // DorodGetMainDisplaySurface waits for those.
    return g_MainDisplaySurface;
}

void DorodDestroyDisplaySurfaces()
{
    // The Metal surface and the other displays come before the test for a GLES record, so they are
    // destroyed also when there is none.
    DorodDestroyMainDisplayMTL();
    const DorodOtherDisplaysHooks* others = DorodGetOtherDisplaysHooks();
    if (others != nullptr && others->destroyEngineSurfaces != nullptr)
        others->destroyEngineSurfaces();
    if (g_MainDisplaySurface == nullptr)
        return;
    MainDisplayDeviceWindow window;
    // Locals end in reverse order: the previous context is current again before the window gives
    // the device back. Only the engine surfaces go here; the record itself stays for a later
    // rebuild.
    EAGLContextSetCurrentAutoRestore current(*g_MainDisplaySurface);
    DestroyDorodRenderBuffersGLES(*g_MainDisplaySurface);
}

bool DorodRecreateMainDisplaySurface(const RenderingSurfaceParams& params)
{
    // A Metal surface takes precedence, and the GLES record is then left as it is.
    if (DorodGetMainDisplaySurfaceMTL() != nullptr)
        return DorodRecreateMainDisplaySurfaceMTL(params);
    DorodDisplaySurfaceGLES* surface = g_MainDisplaySurface;
    GfxDevice* device = GetGfxDevice();
    if (surface == nullptr || device == nullptr)
        return false;
    MainDisplayDeviceWindow window;
    // The buffers made at device start had no device to wrap them: the
    // first build with a device makes the engine surfaces and hands them
    // over whatever changed.
    const bool first = surface->dorodColorBuffer == nullptr;
    // Whether this is the first build has to be noted before this call and the next, because they
    // can fill dorodColorBuffer. The native size is passed unchanged; the rendering size comes in
    // params.
    const DorodSurfaceRebuild rebuilt = DorodRecreateSurfaceGLES(
        *surface, static_cast<float>(surface->systemWidth), static_cast<float>(surface->systemHeight), params);
    if (surface->dorodColorBuffer == nullptr)
        CreateDorodRenderBuffersGLES(*surface);
    // On a later build with the engine surfaces unchanged there is nothing to hand over, and false
    // tells the caller so.
    if (!first && !rebuilt.engine)
        return false;
    // Only a first build without multisampled or target buffers takes the other branch. For
    // example, a first build with MSAA has an msaaFB and is announced here, as is any later
    // rebuild of the engine surfaces.
    if (!first || surface->msaaFB != 0 || surface->targetFB != 0)
    {
        // The engine renders into the target or multisampled buffers (or
        // into the system buffer's new pair).
        DorodRenderingSurfaceChanged(surface->dorodColorBuffer, surface->dorodDepthBuffer);
    }
    else
    {
        // Straight into the system buffer, the device's own back buffer.
        RenderTargetSetup setup;
        setup.color[0] = device->GetBackBufferColorSurface();
        setup.depth = device->GetBackBufferDepthSurface();
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
    }
    return true;
}

DorodDisplaySurfaceBase* DorodGetMainDisplaySurface()
{
    // Without a device no surface is reported, even when the GLES record is already there.
    if (GetGfxDevice() == nullptr)
        return nullptr;
    if (DorodDisplaySurfaceMTL* metal = DorodGetMainDisplaySurfaceMTL())
        return metal;
    DorodDisplaySurfaceGLES* surface = g_MainDisplaySurface;
    // Between BuildMainDisplayGLES and the first rebuild the record has no engine color buffer and
    // is not reported yet.
    return surface != nullptr && surface->dorodColorBuffer != nullptr ? surface : nullptr;
}

void SetDorodOtherDisplaysHooks(const DorodOtherDisplaysHooks* hooks)
{
    // The release pairs with the acquire in DorodGetOtherDisplaysHooks: a thread that sees the new
    // pointer also sees the functions filled in before it. The object is not copied, so it must
    // outlive any present that may still be using it.
    g_OtherDisplaysHooks.store(hooks, std::memory_order_release);
}

const DorodOtherDisplaysHooks* DorodGetOtherDisplaysHooks()
{
    return g_OtherDisplaysHooks.load(std::memory_order_acquire);
}

void SetDorodMainDisplayRenderHooks(const DorodMainDisplayRenderHooks* hooks)
{
    // Null takes the hooks away again; the places that call them test for that first.
    g_MainDisplayRenderHooks = hooks;
}

const DorodMainDisplayRenderHooks* DorodGetMainDisplayRenderHooks()
{
    return g_MainDisplayRenderHooks;
}
