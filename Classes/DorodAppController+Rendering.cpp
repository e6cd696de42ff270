// The frame loop: one engine frame per display-link callback, paced by the
// engine's target frame rate, and what follows each player loop (the first
// scene's activation behind the splash screen, the quit requests).
#include "Classes/DorodAppController.h"

#include "Classes/Dorod/DorodFrameInterval.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/Engine/PlayerSceneLoading.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/SplashScreenStartup.h"
#include "Runtime/Utilities/CommandLine.h"

#include <unistd.h>

namespace
{
bool g_RenderingKeyboardShowRequested = false;
bool g_RenderingHideHomeButtonRequested = false;
bool g_RenderingDeferGesturesRequested = false;
// The process runs without a graphics device (batch mode): no frame renders.
bool g_RenderingBatchRun = false;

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
    recreateRenderingSurfaceIfNeeded();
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
    // The view controllers answer these once they exist; nothing raises
    // them yet.
    g_RenderingHideHomeButtonRequested = false;
    g_RenderingDeferGesturesRequested = false;
}

void DorodDestroyDisplayLink()
{
    if (SharedAppController != nullptr)
        SharedAppController->destroyDisplayLink();
}
