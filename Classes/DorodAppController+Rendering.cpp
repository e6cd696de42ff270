// The frame loop: one engine frame per display-link callback, paced by the
// engine's target frame rate, and what follows each player loop (the first
// scene's activation behind the splash screen, the quit requests).
#include "Classes/DorodAppController.h"

#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodFrameInterval.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Plugins/PluginListeners.h"
#include "Classes/UI/DorodView.h"
#include "Platform/EAGL/EAGLContext.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalShell.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Engine/PlayerSceneLoading.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/SplashScreenStartup.h"
#include "Runtime/Utilities/CommandLine.h"

#include <algorithm>
#include <unistd.h>

namespace
{
bool g_RenderingKeyboardShowRequested = false;
bool g_RenderingHideHomeButtonRequested = false;
bool g_RenderingDeferGesturesRequested = false;
// The process runs without a graphics device (batch mode): no frame renders.
bool g_RenderingBatchRun = false;
const DorodRenderingAPIProbes* g_RenderingAPIProbes = nullptr;
const char* const kRenderingControllerFile = "DorodAppController+Rendering";

int RenderingProcessorCount()
{
    const DorodEngineStages& stages = GetDorodEngineStages();
    if (stages.processorCount)
        return stages.processorCount();
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}
} // namespace

void DorodAppController::createDisplayLink()
{
    if (m_FramesEnded)
        return;
    if (m_DisplayLink != nullptr)
        GetHeadlessMainRunLoop().RemoveDisplayLink(m_DisplayLink.get());
    m_DisplayLink = std::make_unique<HeadlessDisplayLink>([this]() { repaintDisplayLink(); });
    callbackFramerateChange(-1);
    GetHeadlessMainRunLoop().AddDisplayLink(m_DisplayLink.get());
}

void DorodAppController::destroyDisplayLink()
{
    // The link is kept (invalidated) until the next one or the controller
    // goes: this may run inside the link's own callback.
    m_FramesEnded = true;
    if (m_DisplayLink != nullptr)
        m_DisplayLink->Invalidate();
}

void DorodAppController::repaintDisplayLink()
{
    HeadlessDisplayLink* link = m_DisplayLink.get();
    if (link != nullptr)
        link->SetPaused(true);
    if (!GetDorodShellState().framesHalted)
    {
        repaint();
        processTouchEvents();
    }
    if (link != nullptr)
        link->SetPaused(false);
}

void DorodAppController::repaint()
{
    checkOrientationRequest();
    if (m_DorodView != nullptr)
        m_DorodView->recreateRenderingSurfaceIfNeeded();
    DorodDeliverUIEvents();
    // A paused engine keeps its orientation and surfaces current but runs no
    // frame.
    if (!DorodIsPaused())
        DorodRunOneFrame();
}

void DorodAppController::processTouchEvents()
{
    const HeadlessUIApplication* application = HeadlessUIApplication::Shared();
    if (application != nullptr && application->IsIgnoringInteractionEvents())
        return;
    if (!GetDorodShellState().pumpRunLoop)
        return;
    GetHeadlessMainRunLoop().AcceptPendingInput();
}

void DorodAppController::callbackFramerateChange(int targetFrameRate)
{
    const DorodFramePace pace = DorodFramePaceForTarget(targetFrameRate, GetTargetFrameRate(), RenderingProcessorCount());
    GetDorodShellState().pumpRunLoop = pace.pumpRunLoop;
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(pace.frameInterval);
}

int DorodGetTargetFPS()
{
    return DorodTargetFPSFromEngine(GetTargetFrameRate());
}

void DorodRunOneFrame()
{
    // Like each pass of the system's run loop, the frame drains the main
    // thread's autorelease pool: the Metal objects it made and let go are
    // freed as it ends.
    mtl::AutoreleasePool framePool;
    const DorodEngineStages& stages = GetDorodEngineStages();
    if (stages.inputProcess)
        stages.inputProcess();
    DorodPlayerLoop();
}

void DorodPlayerLoop()
{
    DorodPlayerLoopImpl(false);
}

void DorodSetBatchRun(bool batch)
{
    g_RenderingBatchRun = batch;
}

void DorodPlayerLoopImpl(bool pause)
{
    SetIsBatchmode(pause || g_RenderingBatchRun);
    SetFrameRenderingEnabled(!pause && !g_RenderingBatchRun);
    const DorodEngineStages& stages = GetDorodEngineStages();
    if (stages.playerLoop)
        stages.playerLoop();
    else
        PlayerLoop();

    // The first scene loads behind the splash screen and activates once the
    // splash lets it.
    if (AsyncOperation* firstSceneLoad = GetHeldFirstSceneLoad())
    {
        if (PlayerSplashUpdateSceneActivation(*firstSceneLoad))
            ReleaseHeldFirstSceneLoad();
    }

    // Quit and exit is tested first: it implies the plain quit.
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    if (input->GetExitRequested())
    {
        if (stages.cleanupEngine)
            stages.cleanupEngine();
        DorodQuitApplication();
    }
    else if (input->GetQuitRequested())
    {
        if (stages.cleanupEngine)
            stages.cleanupEngine();
        DorodDestroyDisplayLink();
    }
}

void DorodRequestKeyboardShow()
{
    g_RenderingKeyboardShowRequested = true;
}

void DorodRequestHideHomeButtonChange()
{
    g_RenderingHideHomeButtonRequested = true;
}

void DorodRequestDeferSystemGesturesChange()
{
    g_RenderingDeferGesturesRequested = true;
}

void DorodDeliverUIEvents()
{
    if (g_RenderingKeyboardShowRequested)
    {
        g_RenderingKeyboardShowRequested = false;
        DorodKeyboardShow();
    }
    // Nothing in this player raises these two; the root controllers read
    // their settings again when one does.
    if (g_RenderingHideHomeButtonRequested)
    {
        g_RenderingHideHomeButtonRequested = false;
        DorodNotifyHideHomeButtonChange();
    }
    if (g_RenderingDeferGesturesRequested)
    {
        g_RenderingDeferGesturesRequested = false;
        DorodNotifyDeferSystemGesturesChange();
    }
}

void DorodDestroyDisplayLink()
{
    if (SharedAppController != nullptr)
        SharedAppController->destroyDisplayLink();
}

int DorodRenderingAPIsFromList(const int32_t* list, size_t count, int max, int* out)
{
    if (max <= 0 || out == nullptr)
        return 0;
    const size_t looked = list != nullptr ? std::min(count, static_cast<size_t>(max)) : 0;
    int kept = 0;
    for (size_t i = 0; i < looked; ++i)
    {
        switch (list[i])
        {
        case 8:
            out[kept++] = apiOpenGLES2;
            break;
        case 11:
            out[kept++] = apiOpenGLES3;
            break;
        case 16:
            out[kept++] = apiMetal;
            break;
        default:
            break;
        }
    }
    if (kept == 0)
        out[kept++] = apiOpenGLES2;
    return kept;
}

int DorodGetRenderingAPIs(int max, int* out)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr)
        return DorodRenderingAPIsFromList(nullptr, 0, max, out);
    const dynamic_array<int32_t>& list = settings->GetGraphicsAPIs();
    return DorodRenderingAPIsFromList(list.begin(), list.size(), max, out);
}

int DorodSelectRenderingAPIFrom(const int* apis, int count, const DorodRenderingAPIProbes& probes)
{
    for (int i = 0; apis != nullptr && i < count; ++i)
    {
        const int api = apis[i];
        bool made = false;
        if (api == apiOpenGLES2)
            made = probes.makeGLESContext != nullptr && probes.makeGLESContext(api);
        else if (api == apiOpenGLES3)
            made = iosVersionAtLeast_7_0 && probes.makeGLESContext != nullptr && probes.makeGLESContext(api);
        else if (api == apiMetal)
            made = iosVersionAtLeast_8_0 && probes.makeMetalDevice != nullptr && probes.makeMetalDevice();
        if (made)
            return api;
    }
    return 0;
}

namespace
{
bool DorodProbeGLESContext(int api)
{
    // A context that cannot be made leaves none kept: the next entry is tried.
    EAGLContext* context = EAGLContext::Create(api);
    SetDorodMainGLESContext(context);
    return context != nullptr;
}

bool DorodProbeMetalDevice()
{
    // The framework is missing where the device has no Metal; the system
    // device is asked once and kept.
    return DorodGetMetalBundle() != nullptr && DorodGetMetalDevice() != nullptr;
}
} // namespace

const DorodRenderingAPIProbes& DorodDeviceRenderingAPIProbes()
{
    static const DorodRenderingAPIProbes probes = {&DorodProbeGLESContext, &DorodProbeMetalDevice};
    return probes;
}

void SetDorodRenderingAPIProbes(const DorodRenderingAPIProbes* probes)
{
    g_RenderingAPIProbes = probes;
}

void DorodAppController::callbackGfxInited()
{
    const int api = GetSelectedRenderingAPI();
    DorodDisplaySurfaceGLES* surface = api != 4 ? DorodGetMainDisplaySurfaceGLES() : nullptr;
    if (api == 4)
        InitRenderingMTL();
    else
        InitRenderingGLES(surface != nullptr ? surface->api : api);
    GetDorodShellState().renderingReady = true;
    shouldAttachRenderDelegate();
    DorodRenderDelegateMainDisplayInited(surface);
    // The view's surface, now really built: the main display's record (made
    // at the device's start) built by the rendering view with the settings
    // (on Metal without a view or record, the display builder's own build;
    // on OpenGL ES without a record, the stand-in's display framebuffer as
    // it is).
    bool built = false;
    if (api == 4 && m_DorodView != nullptr && DorodGetMainDisplaySurfaceMTL() != nullptr)
    {
        // The record the device's start made: the view builds its surfaces.
        m_DorodView->recreateRenderingSurface();
        built = DorodGetMainScreenSurface() != nullptr;
    }
    else if (api == 4)
    {
        built = HeadlessMetalBuildBackBuffer();
    }
    else if (surface != nullptr)
    {
        if (m_DorodView != nullptr)
            m_DorodView->recreateRenderingSurface();
        built = true;
    }
    else
    {
        built = HeadlessGLESBindBackBuffer();
    }
    if (built && surface != nullptr)
        surface->allowScreenshot = 1;
}

void DorodGfxInited()
{
    if (SharedAppController != nullptr)
        SharedAppController->callbackGfxInited();
}

int DorodSelectedRenderingAPI()
{
    return GetSelectedRenderingAPI();
}

void DorodAppController::selectRenderingAPI()
{
    if (GetSelectedRenderingAPI() != 0)
        HeadlessHandleFailure("-[DorodAppController selectRenderingAPI]", kRenderingControllerFile, __LINE__,
                              "[DorodAppController selectRenderingApi] called twice");
    int apis[3] = {};
    const int count = DorodGetRenderingAPIs(3, apis);
    const DorodRenderingAPIProbes none;
    SetSelectedRenderingAPI(
        DorodSelectRenderingAPIFrom(apis, count, g_RenderingAPIProbes != nullptr ? *g_RenderingAPIProbes : none));
    m_RenderingAPISelectionRan = true;
}

int DorodAppController::renderingAPI() const
{
    const int api = GetSelectedRenderingAPI();
    if (api == 0 && !m_RenderingAPISelectionRan)
        HeadlessHandleFailure("-[DorodAppController renderingAPI]", kRenderingControllerFile, __LINE__,
                              "[DorodAppController renderingAPI] called before [DorodAppController "
                              "selectRenderingApi]");
    return api;
}
