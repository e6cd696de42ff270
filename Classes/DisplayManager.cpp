/*
 * Keeps one connection for each screen and gives every screen but the main one its own OpenGL ES
 * or Metal surface. Screen notifications add and remove connections and refresh the engine's
 * display list, while size queries create a display's view and surface on first use. A connection
 * that gets a surface joins a mutex-guarded frame list, which the installed hooks walk to start,
 * end and present the other displays' frames, possibly on the render thread. Work on surfaces
 * outside those steps first takes the graphics device from the thread that owns it. Installing
 * creates the manager before its hooks; uninstalling removes the hooks first.
 */
#include "Classes/DisplayManager.h"

#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/EAGLDrawable.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/Log.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

namespace
{
// Null until the first Initialize or Instance call and again after Destroy, which is why the hooks
// below test it before use.
std::unique_ptr<DisplayManager> g_DisplayManager;

void LogDisplayManagerError(const char* message, int line, int mode = kLogModeError)
{
    LogStringToConsole(message, 0, "DisplayManager", line, mode, 0, 0, nullptr);
}

// Holds the device for the calling thread while another (the render
// thread) owns it.
class DisplayDeviceWindow
{
public:
    // m_Device stays set only if this object took the ownership, so the destructor gives back just
    // what was taken. Without a device, or on a thread that already owns it, the window does
    // nothing; this lets Present recreate a surface from the owning thread.
    DisplayDeviceWindow() : m_Device(GetGfxDevice())
    {
        if (m_Device != nullptr && !IsRealGfxDeviceThreadOwner())
            m_Device->AcquireThreadOwnership();
        else
            m_Device = nullptr;
    }
    ~DisplayDeviceWindow()
    {
        if (m_Device != nullptr)
            m_Device->ReleaseThreadOwnership();
    }
    // A copy would release the ownership a second time.
    DisplayDeviceWindow(const DisplayDeviceWindow&) = delete;
    DisplayDeviceWindow& operator=(const DisplayDeviceWindow&) = delete;

private:
    GfxDevice* m_Device;
};

void PresentOtherDisplaysHook()
{
    if (g_DisplayManager != nullptr)
        g_DisplayManager->PresentOtherDisplays();
}

void DestroyOtherEngineSurfacesHook()
{
    if (g_DisplayManager != nullptr)
        g_DisplayManager->DestroyOtherEngineSurfaces();
}

void StartOtherDisplayFramesHook()
{
    if (g_DisplayManager != nullptr)
        g_DisplayManager->StartOtherDisplayFrames();
}

void EndOtherDisplayFramesHook()
{
    if (g_DisplayManager != nullptr)
        g_DisplayManager->EndOtherDisplayFrames();
}

// The functions stand in the order of the struct's fields. The table is static because its address
// is handed out on installation.
const DorodOtherDisplaysHooks kDisplayManagerOtherDisplays = {&PresentOtherDisplaysHook,
                                                              &DestroyOtherEngineSurfacesHook,
                                                              &StartOtherDisplayFramesHook, &EndOtherDisplayFramesHook};

// The API the displays draw with: the shell's OpenGL ES answer where its
// hooks are installed, else the engine's selection (Metal has no OpenGL ES
// hooks).
int DisplayRenderingAPI()
{
    const int api = DorodGetSelectedRenderingAPI();
    return api != 0 ? api : GetSelectedRenderingAPI();
}

constexpr int kDisplayAPIMetal = 4;

// lround rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int32_t RoundDisplaySide(float points)
{
    return static_cast<int32_t>(std::lround(static_cast<double>(points)));
}
} // namespace

// The screen is borrowed, never deleted here. Its native size serves as the display's size until a
// view is made.
DisplayConnection::DisplayConnection(HeadlessScreen* screen) : m_Screen(screen)
{
    m_Screen->preferredModeTaken = true;
    m_Screen->overscanCompensation = 2;
    m_ScreenWidth = m_Screen->nativeWidth;
    m_ScreenHeight = m_Screen->nativeHeight;
}

// The side is rounded in points before it is scaled and then rounded again. A width of 375.4 at
// scale 2 gives 375 and then 750, where a single rounding would give 751.
void DisplayConnection::CreateWithWindowAndView(float contentScale, float layerWidth, float layerHeight)
{
    m_HasWindow = true;
    m_HasView = true;
    m_ScreenWidth = RoundDisplaySide(contentScale * static_cast<float>(RoundDisplaySide(layerWidth)));
    m_ScreenHeight = RoundDisplaySide(contentScale * static_cast<float>(RoundDisplaySide(layerHeight)));
}

// For screens other than the main one, whose view comes from CreateWithWindowAndView. Once a view
// exists a further call changes nothing, not even the visibility; ShouldShowWindow does that.
void DisplayConnection::CreateView(bool useForRendering, bool show)
{
    if (m_Screen == HeadlessMainScreen())
    {
        HeadlessHandleFailure("-[DisplayConnection createView:showRightAway:]", __FILE__, __LINE__,
                              "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    if (m_HasView)
        return;
    m_ViewRenders = useForRendering;
    CreateWithWindowAndView(m_Screen->scale, m_Screen->BoundsWidth(), m_Screen->BoundsHeight());
    if (show)
        m_WindowVisible = true;
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    m_WindowVisible = show && m_HasWindow;
}

// Only records the wish. The surface is rebuilt at the end of the next Present, so no frame loses
// its target halfway.
void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

// The display's own surface comes first. The main screen has none of its own and answers with the
// shell's, Metal before OpenGL ES; any other screen gives null until InitRendering has succeeded.
// Code that owns or steps a surface therefore tests m_Surface and not this answer.
DorodDisplaySurfaceBase* DisplayConnection::Surface() const
{
    if (m_Surface != nullptr)
        return m_Surface;
    if (m_Screen != HeadlessMainScreen())
        return nullptr;
    if (DorodDisplaySurfaceMTL* metal = DorodGetMainDisplaySurfaceMTL())
        return metal;
    return DorodGetMainDisplaySurfaceGLES();
}

// A checked cast: a surface of the other API is reported as a failure and yields null, while a
// missing surface yields null without a report.
DorodDisplaySurfaceGLES* DisplayConnection::SurfaceGLES() const
{
    DorodDisplaySurfaceBase* surface = Surface();
    if (surface != nullptr && surface->api == kDisplayAPIMetal)
    {
        HeadlessHandleFailure("-[DisplayConnection surfaceGLES]", __FILE__, __LINE__, "_surface->api != apiMetal");
        return nullptr;
    }
    return static_cast<DorodDisplaySurfaceGLES*>(surface);
}

DorodDisplaySurfaceMTL* DisplayConnection::SurfaceMTL() const
{
    DorodDisplaySurfaceBase* surface = Surface();
    if (surface != nullptr && surface->api != kDisplayAPIMetal)
    {
        HeadlessHandleFailure("-[DisplayConnection surfaceMTL]", __FILE__, __LINE__, "_surface->api == apiMetal");
        return nullptr;
    }
    return static_cast<DorodDisplaySurfaceMTL*>(surface);
}

DisplayConnection::~DisplayConnection()
{
    // Unlisted before anything is freed, so that no frame step meets a half-destroyed surface.
    // During DisplayManager::Destroy the global pointer is already null, because unique_ptr clears
    // it before deleting, and this step is skipped.
    if (m_Surface != nullptr && g_DisplayManager != nullptr)
        g_DisplayManager->UnlistForFrames(this);
    if (m_Surface != nullptr && m_Surface->api == kDisplayAPIMetal)
    {
        {
            // The record's textures and engine surfaces belong to the
            // device; its frame steps are over once the connection is
            // unlisted.
            DisplayDeviceWindow window;
            DorodReleaseDisplaySurfaceMTL(static_cast<DorodDisplaySurfaceMTL*>(m_Surface));
        }
        m_Surface = nullptr;
    }
    // The layer goes after the surface record that was made from it.
    if (m_MetalLayer != nullptr)
        m_MetalLayer->Release();
    m_MetalLayer = nullptr;
    if (m_Surface == nullptr)
        return;
    auto* gles = static_cast<DorodDisplaySurfaceGLES*>(m_Surface);
    // Context and layer are read out first because the record holding them is freed before they
    // are destroyed.
    EAGLContext* context = gles->context;
    EAGLDrawableLayer* layer = gles->layer;
    {
        DisplayDeviceWindow window;
        DestroyDisplaySurfaceGLES(*gles);
    }
    DorodFreeDisplaySurface(gles);
    m_Surface = nullptr;
    EAGLDrawableLayer::Destroy(layer);
    // A context must not stay current once it is destroyed, so the main display's context takes
    // its place.
    if (EAGLContext::CurrentContext() == context)
        EAGLContext::SetCurrentContext(DorodGetMainDisplayContextGLES());
    EAGLContext::Destroy(context);
}

// True means that a surface exists, whether made now or earlier. The main screen never gets one
// here. A failure sets m_NoRendering, so later calls return at once and do not try and log again.
bool DisplayConnection::InitRendering()
{
    if (Surface() != nullptr)
        return true;
    if (m_Screen == HeadlessMainScreen())
        return false;
    if (m_NoRendering)
        return false;
    // Without graphics nothing renders.
    const int api = DisplayRenderingAPI();
    if (api == kDisplayAPIMetal)
        return InitRenderingMTL();
    // Only 2 and 3 go on to make an OpenGL ES context; with any other value the display stays
    // without a surface.
    if (api != 2 && api != 3)
    {
        m_NoRendering = true;
        return false;
    }
    // A context of the main one's share group, so that the engine's
    // textures reach it.
    EAGLContext* main = DorodGetMainDisplayContextGLES();
    if (main == nullptr)
        main = DorodGetMainGLESContext();
    EAGLContext* context = EAGLContext::Create(api, main != nullptr ? main->Sharegroup() : nullptr);
    EAGLDrawableLayer* layer = EAGLDrawableLayer::Create(m_ScreenWidth, m_ScreenHeight);
    DorodDisplaySurfaceGLES* surface = context != nullptr && layer != nullptr ? DorodAllocDisplaySurfaceGLES(api) : nullptr;
    // Reached when the context, the layer or the record is missing, so whatever was made has to be
    // destroyed here.
    if (surface == nullptr)
    {
        LogDisplayManagerError("An external display's context or layer cannot be made", __LINE__);
        m_NoRendering = true;
        EAGLDrawableLayer::Destroy(layer);
        EAGLContext::Destroy(context);
        return false;
    }
    surface->context = context;
    surface->layer = layer;
    m_Surface = surface;
    // Listed last, because the render thread may step the surface from this moment and needs its
    // context and layer in place. ListForFrames locks the frame mutex, which Present's caller
    // already holds; Present gets past this only because an existing surface returns at the top.
    DisplayManager::Instance().ListForFrames(this);
    return true;
}

bool DisplayConnection::InitRenderingMTL()
{
    // The view's layer at the screen's native size, the device the shell
    // selected and two queues of it.
    mtl::Device* device = DorodGetMetalDevice();
    DorodDisplaySurfaceMTL* surface = nullptr;
    if (device != nullptr)
    {
        m_MetalLayer = new mtl::MetalLayer;
        // A side of 0 is raised to 1, so the layer is never given an empty drawable.
        m_MetalLayer->drawableWidth = static_cast<uint32_t>(std::max(1, m_ScreenWidth));
        m_MetalLayer->drawableHeight = static_cast<uint32_t>(std::max(1, m_ScreenHeight));
        surface = DorodAllocDisplaySurfaceMTL(m_MetalLayer, device);
    }
    // Covers both a missing device and a failed allocation; only in the second case is there a
    // layer to release.
    if (surface == nullptr)
    {
        LogDisplayManagerError("An external display's Metal surface cannot be made without a Metal device",
                               __LINE__);
        m_NoRendering = true;
        if (m_MetalLayer != nullptr)
            m_MetalLayer->Release();
        m_MetalLayer = nullptr;
        return false;
    }
    m_Surface = surface;
    DisplayManager::Instance().ListForFrames(this);
    return true;
}

// The width and height passed on are the screen's size, while params carries the size to render
// at. A missing surface is created first, so this serves for the first setup as well as for a
// change.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    if (m_Screen == HeadlessMainScreen() || !InitRendering() || m_Surface == nullptr)
        return;
    DisplayDeviceWindow window;
    const float width = static_cast<float>(m_ScreenWidth), height = static_cast<float>(m_ScreenHeight);
    if (m_Surface->api == kDisplayAPIMetal)
        DorodRecreateSurfaceMTL(*static_cast<DorodDisplaySurfaceMTL*>(m_Surface), width, height, params);
    else
        DorodRecreateSurfaceGLES(*static_cast<DorodDisplaySurfaceGLES*>(m_Surface), width, height, params);
}

// Only Metal surfaces have work at the start and end of a frame; for OpenGL ES both steps do
// nothing.
void DisplayConnection::StartFrameRendering()
{
    if (m_Surface != nullptr && m_Surface->api == kDisplayAPIMetal)
        StartFrameRenderingMTL(*static_cast<DorodDisplaySurfaceMTL*>(m_Surface));
}

void DisplayConnection::EndFrameRendering()
{
    if (m_Surface != nullptr && m_Surface->api == kDisplayAPIMetal)
        EndFrameRenderingMTL(*static_cast<DorodDisplaySurfaceMTL*>(m_Surface));
}

void DisplayConnection::Present()
{
    if (m_Surface == nullptr)
        return;
    if (m_Surface->api == kDisplayAPIMetal)
    {
        PreparePresentMTL(*static_cast<DorodDisplaySurfaceMTL*>(m_Surface));
        PresentMTL(*static_cast<DorodDisplaySurfaceMTL*>(m_Surface));
    }
    else
    {
        PreparePresentGLES(*static_cast<DorodDisplaySurfaceGLES*>(m_Surface));
        PresentGLES(*static_cast<DorodDisplaySurfaceGLES*>(m_Surface));
    }
    // A requested resolution is applied only now that the frame drawn at the old size has been
    // presented.
    if (!m_NeedRecreateSurface)
        return;
    // All settings but the size are carried over from the current surface. The requested sides are
    // cut to whole pixels, so 1279.9 becomes 1279.
    RenderingSurfaceParams params = {};
    params.msaaSampleCount = m_Surface->msaaSamples;
    params.renderW = static_cast<int32_t>(m_RequestedWidth);
    params.renderH = static_cast<int32_t>(m_RequestedHeight);
    params.srgb = m_Surface->srgb;
    params.wideColor = m_Surface->wideColor;
    params.disableDepthAndStencil = m_Surface->disableDepthAndStencil;
    params.useCVPixelBuffer = m_Surface->cvTextureCache != nullptr ? 1 : 0;
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // The request is replaced by the size the surface really got, which may differ from what was
    // asked.
    m_RequestedWidth = static_cast<float>(m_Surface->targetWidth);
    m_RequestedHeight = static_cast<float>(m_Surface->targetHeight);
}

// Meant to run before any Instance call. If a manager exists already, the failure is reported and
// that manager is returned, so its connections survive.
DisplayManager& DisplayManager::Initialize()
{
    if (g_DisplayManager != nullptr)
    {
        HeadlessHandleFailure("+[DisplayManager Initialize]", __FILE__, __LINE__,
                              "[DisplayManager Initialize] called after creating handler");
        return *g_DisplayManager;
    }
    g_DisplayManager = std::make_unique<DisplayManager>();
    return *g_DisplayManager;
}

DisplayManager& DisplayManager::Instance()
{
    if (g_DisplayManager == nullptr)
        g_DisplayManager = std::make_unique<DisplayManager>();
    return *g_DisplayManager;
}

void DisplayManager::Destroy()
{
    g_DisplayManager.reset();
}

// The observers capture this, so the destructor has to remove them. Screens already connected send
// no new notification and are registered by hand; the main display can be looked up only after
// that.
DisplayManager::DisplayManager()
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    m_ConnectObserver = center.AddObserver(kHeadlessScreenDidConnectNotification,
                                           [this](const HeadlessNotification& n) { ScreenDidConnect(n); });
    m_DisconnectObserver = center.AddObserver(kHeadlessScreenDidDisconnectNotification,
                                              [this](const HeadlessNotification& n) { ScreenDidDisconnect(n); });
    for (HeadlessScreen* screen : HeadlessScreens())
        RegisterScreen(screen);
    m_MainDisplay = Display(HeadlessMainScreen());
}

DisplayManager::~DisplayManager()
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    center.RemoveObserver(m_ConnectObserver);
    center.RemoveObserver(m_DisconnectObserver);
}

DisplayConnection* DisplayManager::Display(const void* screen) const
{
    for (const auto& entry : m_Connections)
        if (entry.first == screen)
            return entry.second.get();
    return nullptr;
}

// A screen registered again keeps its place in the list and gets a new connection; the assignment
// destroys the old one. The place matters because the display list sent to the engine follows this
// order.
void DisplayManager::RegisterScreen(HeadlessScreen* screen)
{
    if (screen == nullptr)
        return;
    auto connection = std::make_unique<DisplayConnection>(screen);
    for (auto& entry : m_Connections)
    {
        if (entry.first == screen)
        {
            entry.second = std::move(connection);
            return;
        }
    }
    m_Connections.emplace_back(screen, std::move(connection));
}

// The main display is kept out, since these steps are for the others. The search prevents a second
// entry, which would present a display twice in one frame.
void DisplayManager::ListForFrames(DisplayConnection* connection)
{
    std::lock_guard<std::mutex> lock(m_FramesMutex);
    if (connection != m_MainDisplay && std::find(m_Framed.begin(), m_Framed.end(), connection) == m_Framed.end())
        m_Framed.push_back(connection);
}

void DisplayManager::UnlistForFrames(DisplayConnection* connection)
{
    // Where the render thread runs the frame steps it is idle while the
    // device is held: the connection is out of every step once unlisted.
    DisplayDeviceWindow window;
    // Taken after the device and, being declared later, released before it. Removing a connection
    // that was not listed changes nothing.
    std::lock_guard<std::mutex> lock(m_FramesMutex);
    m_Framed.erase(std::remove(m_Framed.begin(), m_Framed.end(), connection), m_Framed.end());
}

void DisplayManager::PresentOtherDisplays()
{
    // Each present makes its display's context current for its work and
    // puts the previous one back.
    std::lock_guard<std::mutex> lock(m_FramesMutex);
    // The mutex is held for the whole walk, so the list cannot change under it. Nothing called
    // from Present may list or unlist a connection, as std::mutex cannot be locked twice by one
    // thread.
    for (DisplayConnection* connection : m_Framed)
        connection->Present();
}

void DisplayManager::StartOtherDisplayFrames()
{
    std::lock_guard<std::mutex> lock(m_FramesMutex);
    for (DisplayConnection* connection : m_Framed)
        connection->StartFrameRendering();
}

void DisplayManager::EndOtherDisplayFrames()
{
    std::lock_guard<std::mutex> lock(m_FramesMutex);
    for (DisplayConnection* connection : m_Framed)
        connection->EndFrameRendering();
}

// Walks all connections, not the frame list, and drops only the engine's surfaces and render
// buffers. The surface records stay, as do their places in the frame list.
void DisplayManager::DestroyOtherEngineSurfaces()
{
    DisplayDeviceWindow window;
    for (const auto& entry : m_Connections)
    {
        if (entry.second.get() == m_MainDisplay || entry.second->m_Surface == nullptr)
            continue;
        DorodDisplaySurfaceBase* surface = entry.second->m_Surface;
        DorodDestroyDisplaySurface(surface->dorodColorBuffer, surface->dorodDepthBuffer);
        if (surface->api == kDisplayAPIMetal)
        {
            DestroyDorodRenderBuffersMTL(static_cast<DorodDisplaySurfaceMTL&>(*surface));
            continue;
        }
        // OpenGL ES objects are deleted in the current context, so the display's own is made
        // current for this step and the previous one restored at the end of the iteration.
        EAGLContextSetCurrentAutoRestore current(*surface);
        DestroyDorodRenderBuffersGLES(static_cast<DorodDisplaySurfaceGLES&>(*surface));
    }
}

// The main screen goes first whatever its place in the connections: A, main, B is sent as main, A,
// B. Screens beyond kDorodMaxDisplays are left out.
void DisplayManager::UpdateDisplayListInDorod()
{
    const void* handles[kDorodMaxDisplays] = {};
    int count = 0;
    HeadlessScreen* main = HeadlessMainScreen();
    if (DisplayAvailable(main))
        handles[count++] = main;
    for (const auto& entry : m_Connections)
        if (entry.first != main && count < kDorodMaxDisplays)
            handles[count++] = entry.first;
    DorodUpdateDisplayList(handles, count);
}

void DisplayManager::ScreenDidConnect(const HeadlessNotification& notification)
{
    RegisterScreen(static_cast<HeadlessScreen*>(const_cast<void*>(notification.object)));
    UpdateDisplayListInDorod();
}

// The engine's surfaces go first, while the connection still holds them; erasing the entry then
// runs the destructor, which unlists the display and frees the rest. The list is sent last, so it
// no longer names the screen.
void DisplayManager::ScreenDidDisconnect(const HeadlessNotification& notification)
{
    auto it = std::find_if(m_Connections.begin(), m_Connections.end(),
                           [&](const auto& entry) { return entry.first == notification.object; });
    if (it == m_Connections.end())
        return;
    if (it->second.get() != m_MainDisplay)
    {
        if (const DorodDisplaySurfaceBase* surface = it->second->Surface())
            DorodDestroyDisplaySurface(surface->dorodColorBuffer, surface->dorodDepthBuffer);
    }
    m_Connections.erase(it);
    UpdateDisplayListInDorod();
}

// Can be called repeatedly: it makes the view if there is none and, for screens other than the
// main one, builds the surface unless it is ready. A surface that exists without a layer or system
// framebuffer counts as not ready.
void DorodEnsureDisplayIsInited(DisplayConnection& connection)
{
    if (!connection.HasView())
        connection.CreateView(true);
    if (connection.Screen() == HeadlessMainScreen())
        return;
    const DorodDisplaySurfaceBase* surface = connection.Surface();
    if (surface != nullptr)
    {
        // Fields the frame steps never write (the render thread may be in
        // them now).
        const bool ready = surface->api == kDisplayAPIMetal
                               ? static_cast<const DorodDisplaySurfaceMTL*>(surface)->layer != nullptr
                               : static_cast<const DorodDisplaySurfaceGLES*>(surface)->systemFB != 0;
        if (ready)
            return;
    }
    RenderingSurfaceParams params = {};
    params.renderW = -1;
    params.renderH = -1;
    params.disableDepthAndStencil = DorodGetDisableDepthAndStencilBuffers() ? 1 : 0;
    connection.RecreateSurface(params);
    // Read again because RecreateSurface may have just made it; it is still null if the display
    // cannot render.
    surface = connection.Surface();
    if (surface != nullptr && surface->api == kDisplayAPIMetal)
    {
        // The display's own frame starts here (its proxy linked); later
        // frames start with the others where the device presents.
        DisplayDeviceWindow window;
        connection.StartFrameRendering();
        return;
    }
    // The main display's context is made current again after the work on the other display's
    // surface.
    if (EAGLContext* main = DorodGetMainDisplayContextGLES())
        EAGLContext::SetCurrentContext(main);
    // An OpenGL ES frame start does nothing.
}

// Asking for a size can create the display's view and surface. An unknown or null display leaves
// both outputs untouched, and either output may be null. Without a surface the answer is the
// connection's screen size.
void DorodDisplayManagerSystemSize(const void* display, int32_t* width, int32_t* height)
{
    DisplayConnection* connection = display != nullptr ? DisplayManager::Instance().Display(display) : nullptr;
    if (connection == nullptr)
        return;
    DorodEnsureDisplayIsInited(connection[0]);
    const DorodDisplaySurfaceBase* surface = connection->Surface();
    if (width != nullptr)
        *width = surface != nullptr ? static_cast<int32_t>(surface->systemWidth) : connection->ScreenWidth();
    if (height != nullptr)
        *height = surface != nullptr ? static_cast<int32_t>(surface->systemHeight) : connection->ScreenHeight();
}

// Answers with the size rendered at, not the size shown, so the two queries differ once a display
// has taken a requested resolution.
void DorodDisplayManagerRenderingSize(const void* display, int32_t* width, int32_t* height)
{
    DisplayConnection* connection = display != nullptr ? DisplayManager::Instance().Display(display) : nullptr;
    if (connection == nullptr)
        return;
    DorodEnsureDisplayIsInited(connection[0]);
    const DorodDisplaySurfaceBase* surface = connection->Surface();
    if (width != nullptr)
        *width = surface != nullptr ? static_cast<int32_t>(surface->targetWidth) : connection->ScreenWidth();
    if (height != nullptr)
        *height = surface != nullptr ? static_cast<int32_t>(surface->targetHeight) : connection->ScreenHeight();
}

void DorodInstallDisplayManager()
{
    DisplayManager& manager = DisplayManager::Instance();
    HeadlessScreen* main = HeadlessMainScreen();
    // The main view is set up before the queries are installed, so that they find its size in
    // place.
    if (!manager.MainDisplay()->HasView())
        manager.MainDisplay()->CreateWithWindowAndView(main->scale, main->BoundsWidth(), main->BoundsHeight());
    SetDorodRenderingBufferSizeQuery(&DorodDisplayManagerRenderingSize);
    SetDorodDisplaySizeAnswers(&DorodDisplayManagerSystemSize, &DorodDisplayManagerRenderingSize);
    SetDorodOtherDisplaysHooks(&kDisplayManagerOtherDisplays);
}

void DorodUninstallDisplayManager()
{
    // The callbacks go before the manager. A size query arriving after Destroy would call Instance
    // and quietly create a new one.
    SetDorodOtherDisplaysHooks(nullptr);
    SetDorodDisplaySizeAnswers(nullptr, nullptr);
    SetDorodRenderingBufferSizeQuery(nullptr);
    DisplayManager::Destroy();
    DorodResetDisplayList();
}
