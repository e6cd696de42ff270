#include "Classes/DorodAppController.h"

#include "Classes/DisplayManager.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/DorodDisplayList.h"
#include "Classes/Dorod/DorodPlayerLoopServices.h"
#include "Managed/DorodEngine/Display.h"
#include "Classes/Dorod/DorodStartupOrientation.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/EAGL/GLESShellHooks.h"
#include "Classes/Plugins/PluginListeners.h"
#include "Classes/UI/DorodReplayKit.h"
#include "Classes/UI/DorodView.h"
#include "Classes/UI/DorodViewController.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/PlayerMessages.h"
#include "Runtime/BaseClasses/PlayerPause.h"
#include "Runtime/BaseClasses/RegisterEngineClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

DorodAppController* SharedAppController = nullptr;
bool gyroscopeFeatureEnabled = false;
bool stylusFeatureEnabled = false;

void DorodInitFeatureSwitches()
{
    gyroscopeFeatureEnabled = false;
    stylusFeatureEnabled = false;
}

namespace
{
DorodEngineStages g_AppStages;
DorodShellState g_AppShellState;
const DorodFullScreenVideoHooks* g_FullScreenVideoHooks = nullptr;
int g_AppCaptureAuthorizationStatus = 0;

const char* const kAppControllerFile = "DorodAppController";

void AppSendPauseMessage(bool paused)
{
    MessageData data;
    data.SetData(paused, &NonObjectTypes::s_Bool);
    SendMessageToActiveGameObjects(kOnApplicationPause, &data);
}
} // namespace

void SetDorodEngineStages(const DorodEngineStages* stages)
{
    g_AppStages = stages != nullptr ? *stages : DorodEngineStages();
}

const DorodEngineStages& GetDorodEngineStages()
{
    return g_AppStages;
}

DorodShellState& GetDorodShellState()
{
    return g_AppShellState;
}

void ResetDorodShellState()
{
    g_AppShellState = DorodShellState();
    DorodUpdatePresentHold();
}

void DorodUpdatePresentHold()
{
    DorodSetPresentsHeld(g_AppShellState.suppressPresent || g_AppShellState.framesHalted);
}

// The game view is the shared controller's rendering view once it has one.
static UIView* DorodControllerGLView()
{
    return SharedAppController != nullptr ? SharedAppController->dorodView() : nullptr;
}

DorodAppController::DorodAppController(uint32_t deprecatedOverrides)
{
    SharedAppController = this;
    SetDorodForceAutorotateRefresh(&DorodForceAutorotateRefresh);
    SetHeadlessGLViewSource(&DorodControllerGLView);
    // Each is reported on its own: a subclass may carry several.
    if (deprecatedOverrides & kOverridesCreateDorodViewImpl)
        HeadlessHandleFailure("-[DorodAppController init]", kAppControllerFile, __LINE__,
                              "createDorodViewImpl is deprecated and will not be called. Override createDorodView");
    if (deprecatedOverrides & kOverridesCreateViewHierarchyImpl)
        HeadlessHandleFailure(
            "-[DorodAppController init]", kAppControllerFile, __LINE__,
            "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController");
    if (deprecatedOverrides & kOverridesCreateViewHierarchy)
        HeadlessHandleFailure("-[DorodAppController init]", kAppControllerFile, __LINE__,
                              "createViewHierarchy is deprecated and will not be implemented. Use createUI");
}

DorodAppController::~DorodAppController()
{
    if (m_DisplayLink != nullptr)
        GetHeadlessMainRunLoop().RemoveDisplayLink(m_DisplayLink.get());
    if (SharedAppController == this)
        SharedAppController = nullptr;
    // A display made after this controller draws into a layer of its own
    // (one made before keeps the view's layer).
    if (m_DorodView != nullptr)
    {
        SetHeadlessGLESMainViewLayer(nullptr);
        SetHeadlessMetalMainViewLayer(nullptr);
    }
    // Presents held by this controller's state go with it.
    DorodSetPresentsHeld(false);
}

bool DorodAppController::DidFinishLaunching()
{
    std::puts("-> applicationDidFinishLaunching()");
    // The engine without graphics; its graphics wait for the first
    // activation.
    if (g_AppStages.initEngineNoGraphics)
        g_AppStages.initEngineNoGraphics(g_AppStages.bundlePath != nullptr ? g_AppStages.bundlePath : ".");
    // The build settings' API list is loaded now.
    selectRenderingAPI();
    // The rendering views' layer class follows the API; where none could be
    // selected the graphics stage fails later, and the views are plain.
    DorodRenderingView::InitializeForAPI(renderingAPI());
    DorodSetUpScreenOrientations();
    // One keyboard for the process (a later run in this process keeps it).
    if (KeyboardDelegate::Existing() == nullptr)
        KeyboardDelegate::Initialize();
    // The window's content and its root controller; the hook for subclasses
    // follows. A start-up that failed has ended the run (the device's
    // process exits there): no content is made for it.
    if (!GetHeadlessMainRunLoop().IsStopped())
        createUI();
    preStartDorod();
    return true;
}

void SetDorodFullScreenVideoHooks(const DorodFullScreenVideoHooks* hooks)
{
    g_FullScreenVideoHooks = hooks;
}

void DorodAppController::DidBecomeActive()
{
    std::puts("-> applicationDidBecomeActive()");
    removeSnapshotView();
    DorodShellState& state = g_AppShellState;
    if (state.shellReady)
    {
        if (DorodIsPaused() && !state.pausedBeforeResign)
        {
            DorodWillResume();
            DorodPause(0);
        }
        // A movie paused the engine: the movie is asked to go on instead.
        if (state.pausedBeforeResign && g_FullScreenVideoHooks != nullptr && g_FullScreenVideoHooks->isPlaying != nullptr &&
            g_FullScreenVideoHooks->isPlaying() && g_FullScreenVideoHooks->resume != nullptr)
            g_FullScreenVideoHooks->resume();
        DorodSetPlayerFocus(1);
    }
    else if (!state.startScheduled)
    {
        // The start runs on the next pass, after this callback returns.
        state.startScheduled = true;
        GetHeadlessMainRunLoop().PerformOnNextPass([this]() { startDorod(); });
    }
    state.framesHalted = false;
    DorodUpdatePresentHold();
}

void DorodAppController::WillResignActive()
{
    std::puts("-> applicationWillResignActive()");
    DorodShellState& state = g_AppShellState;
    if (state.shellReady)
    {
        DorodSetPlayerFocus(0);
        state.pausedBeforeResign = DorodIsPaused() != 0;
        // Behaviours 0 and 1 pause; any other (2, -1 as unsigned) keeps the
        // engine running while inactive.
        const int32_t behaviour =
            g_AppStages.appBackgroundBehavior ? g_AppStages.appBackgroundBehavior() : DorodGetAppBackgroundBehavior();
        if (!state.pausedBeforeResign && static_cast<uint32_t>(behaviour) <= 1u)
        {
            // The notice reaches the scripts inside a normal frame, then the
            // engine pauses.
            DorodWillPause();
            repaint();
            DorodPause(1);
            DispatchAsyncMain([this]() {
                if (!g_AppShellState.framesHalted)
                    return;
                m_SnapshotView = createSnapshotView();
                if (m_SnapshotView != nullptr && m_RootView != nullptr)
                    m_SnapshotView->addToView(m_RootView);
            });
        }
    }
    state.framesHalted = true;
    DorodUpdatePresentHold();
}

void DorodAppController::DidEnterBackground()
{
    std::puts("-> applicationDidEnterBackground()");
}

void DorodAppController::WillEnterForeground()
{
    std::puts("-> applicationWillEnterForeground()");
    if (g_AppShellState.shellReady && m_DorodView != nullptr)
        m_DorodView->recreateRenderingSurfaceIfNeeded();
}

void DorodAppController::DidReceiveMemoryWarning()
{
    std::puts("WARNING -> applicationDidReceiveMemoryWarning()");
    DorodLowMemory();
}

void DorodAppController::WillTerminate()
{
    std::puts("-> applicationWillTerminate()");
    if (g_AppStages.cleanupEngine)
        g_AppStages.cleanupEngine();
    if (g_AppStages.stopMotionSensors)
        g_AppStages.stopMotionSensors();
}

bool DorodAppController::OpenURL(const char* url, const char* sourceApplication, const char* annotation)
{
    std::map<std::string, std::string> userInfo;
    if (url != nullptr)
        userInfo["url"] = url;
    if (sourceApplication != nullptr)
        userInfo["sourceApplication"] = sourceApplication;
    if (annotation != nullptr)
        userInfo["annotation"] = annotation;
    DorodPostAppControllerNotification("kDorodOnOpenURL", userInfo);
    return true;
}

uint32_t DorodAppController::SupportedInterfaceOrientationsForWindow()
{
    // With a root controller the view layers answer; without, every one.
    return hasRootViewController() ? g_AppShellState.pendingStatusBarOrientationMask : 30u;
}

void DorodAppController::WillChangeStatusBarOrientation(int orientation)
{
    if (orientation >= 0 && orientation < 32)
        g_AppShellState.pendingStatusBarOrientationMask = 1u << orientation;
}

void DorodAppController::updateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    if (m_DorodView != nullptr)
    {
        m_DorodView->willRotateToOrientation(orientation, 0);
        m_DorodView->didRotate();
    }
}

void DorodAppController::interfaceWillChangeOrientationTo(int orientation)
{
    const int old = m_CurOrientation;
    m_CurOrientation = orientation;
    if (m_DorodView != nullptr)
        m_DorodView->willRotateToOrientation(orientation, old);
}

void DorodAppController::interfaceDidChangeOrientationFrom(int orientation)
{
    (void)orientation;
    // The interface turned: when the root view's shape no longer fits the
    // orientation its sides swap and it is laid out again (the window's
    // layout of its root, which the stand-in leaves to the shell). The
    // rendering view then rebuilds its surface when its size changed and
    // shows a frame.
    HeadlessView* view = m_RootView;
    if (view == nullptr)
        return;
    const bool landscape = m_CurOrientation == 3 || m_CurOrientation == 4;
    const DorodRect frame = view->frame();
    if (landscape != (frame.width > frame.height) && frame.width != frame.height)
    {
        view->setFrame(DorodRect{frame.x, frame.y, frame.height, frame.width});
        if (view == m_DorodView.get())
            m_DorodView->layoutSubviews();
    }
    if (m_DorodView != nullptr)
        m_DorodView->didRotate();
}

void DorodAppController::startDorod()
{
    if (g_AppShellState.shellReady)
        HeadlessHandleFailure("-[DorodAppController startDorod:]", kAppControllerFile, __LINE__,
                              "[DorodAppController startDorod:] called after Dorod has been initialized");
    if (g_AppStages.initEngineGraphics)
        g_AppStages.initEngineGraphics();
    if (g_AppStages.updateDisplayList)
        g_AppStages.updateDisplayList();
    if (g_AppStages.loadFirstScene)
        g_AppStages.loadFirstScene();
    showGameUI();
    createDisplayLink();
    DorodSetPlayerFocus(1);
}

void DorodAppController::removeSnapshotView()
{
    DispatchAsyncMain([this]() {
        if (m_SnapshotView == nullptr)
            return;
        m_SnapshotView->removeFromSuperview();
        m_SnapshotView.reset();
    });
}

bool DorodAppController::IsPaused() const
{
    return DorodIsPaused() != 0;
}

void DorodAppController::SetPaused(bool paused)
{
    DorodPause(paused ? 1 : 0);
}

void DorodSetUpScreenOrientations()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    if (settings == nullptr || screen == nullptr)
        return;
    screen->InitEnabledOrientations(settings->allowedAutorotateToPortrait,
                                    settings->allowedAutorotateToPortraitUpsideDown,
                                    settings->allowedAutorotateToLandscapeRight,
                                    settings->allowedAutorotateToLandscapeLeft);
    if (settings->defaultScreenOrientation == 4)
    {
        screen->RequestOrientation(5);
    }
    else if (settings->defaultScreenOrientation < 0 || settings->defaultScreenOrientation > 4)
    {
        // A broken setting: the rendering view has no orientation of its own
        // before its first layout, so the first root controller needs one.
        const std::string message = "defaultScreenOrientation " +
                                    std::to_string(settings->defaultScreenOrientation) +
                                    " is no screen orientation (0 to 4); portrait is used";
        LogString(message.c_str(), __FILE__, __LINE__, kLogModeError);
        screen->RequestOrientation(1);
    }
    else
    {
        screen->RequestDefaultOrientation(settings->defaultScreenOrientation);
    }
}

void DorodCheckMainThread()
{
    if (!Thread::CurrentThreadIsMainThread())
    {
        std::printf("Warning: Calling DorodPause functions should be done on the main thread!");
        std::fflush(stdout);
    }
}

namespace
{
// Whether the player has focus, as the shell last reported it.
bool g_PlayerHasFocus = true;

// The cursor may be locked only while the player runs with focus: pausing
// or losing focus unlocks it; resuming with focus allows locking again.
void UpdateCursorLockAllowed()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetCursorLockAllowed(g_PlayerHasFocus && DorodIsPaused() == 0);
}
} // namespace

int DorodIsPaused()
{
    return GetPlayerPause() == kPlayerPaused ? 1 : 0;
}

void DorodPause(int pause)
{
    // Off the main thread the call still acts after its warning: callers
    // that break the rule keep today's behaviour.
    DorodCheckMainThread();
    DorodShellState& state = g_AppShellState;
    // A queued notice reaches the scripts in its frame instead.
    if (!state.pauseNoticeQueued)
        AppSendPauseMessage(pause == 1);
    state.pauseNoticeQueued = 0;
    SetPlayerPause(pause != 0 ? kPlayerPaused : kPlayerRunning, true);
    UpdateCursorLockAllowed();
    if (g_AppStages.syncUserDefaults)
        g_AppStages.syncUserDefaults();
}

void DorodWillPause()
{
    DorodCheckMainThread();
    DorodShellState& state = g_AppShellState;
    if (DorodIsPaused() || state.pendingResumeNotice)
        return;
    state.pauseNoticeQueued = 1;
    state.pendingPauseNotice = 1;
}

void DorodWillResume()
{
    DorodCheckMainThread();
    DorodShellState& state = g_AppShellState;
    if (!DorodIsPaused() || state.pendingPauseNotice)
        return;
    state.pauseNoticeQueued = 1;
    state.pendingResumeNotice = 1;
}

void DorodSetPlayerFocus(int focus)
{
    g_PlayerHasFocus = focus != 0;
    SetPlayerFocus(focus != 0);
    UpdateCursorLockAllowed();
}

int32_t DorodGetAppBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

void DorodLowMemory()
{
    NotifyLowMemory();
}

void DorodFireDisplaysUpdated()
{
    // The managed list always has a main display: nothing to send before
    // the table has one.
    const int count = DorodDisplayListCount();
    if (count <= 0)
        return;
    auto* handles = vo::Array<intptr_t>::New(count);
    for (int i = 0; i < count; ++i)
        handles->Data()[i] = reinterpret_cast<intptr_t>(DorodDisplayListHandle(i));
    DorodEngine::Display_o::RecreateDisplayList(handles);
    DorodEngine::Display_o::FireDisplaysUpdated();
}

void DorodAppDeliverPlatformEvents()
{
    DorodShellState& state = g_AppShellState;
    // Raised by the display manager's list updates.
    if (DorodTakeDisplayListChanged() || state.displayListChanged == 1)
    {
        state.displayListChanged = 0;
        DorodFireDisplaysUpdated();
    }
    if (state.pendingPauseNotice == 1)
    {
        AppSendPauseMessage(true);
        state.pendingPauseNotice = 0;
    }
    if (state.pendingResumeNotice == 1)
    {
        AppSendPauseMessage(false);
        state.pendingResumeNotice = 0;
    }
}

void DorodQuitApplication()
{
    g_AppShellState.framesHalted = true;
    DorodUpdatePresentHold();
    if (SharedAppController != nullptr && SharedAppController->GetQuitHandler())
    {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = SharedAppController->GetQuitHandler();
        handler();
        return;
    }
    std::exit(0);
}

void DorodPostAppControllerNotification(const char* name, const std::map<std::string, std::string>& userInfo)
{
    HeadlessNotification notification;
    notification.name = name != nullptr ? name : "";
    notification.object = SharedAppController;
    notification.userInfo = userInfo;
    GetHeadlessNotificationCenter().Post(notification);
}

void DorodSetAVCaptureAuthorizationStatus(int status)
{
    g_AppCaptureAuthorizationStatus = status;
}

int DorodGetAVCapturePermission(int type)
{
    if (type != 1 && type != 2)
        return 2;
    const int status = g_AppCaptureAuthorizationStatus;
    return status == 0 ? 0 : status == 3 ? 1 : 2;
}

namespace
{
void AppFramerateChange(int targetFrameRate)
{
    if (SharedAppController != nullptr)
        SharedAppController->callbackFramerateChange(targetFrameRate);
}
} // namespace

namespace
{
// The screen manager's blit texture: an engine object made from code (awake
// mode 4), hidden and never saved (hide flags 61).
Texture* CreateLowerResBlitTexture()
{
    auto* texture = static_cast<LowerResBlitTexture*>(Object::Produce(
        TypeOf<LowerResBlitTexture>(), TypeOf<LowerResBlitTexture>(), kInstanceIDNone, kMemBaseObject,
        kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(4);
    texture->SetHideFlags(61);
    return texture;
}

// The rendering surface was recreated: the screen cameras whose aspect
// follows their viewport take the new shape.
void ResetScreenCamerasAspect()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->ResetAspectOfScreenCameras();
}
// The render delegate's hooks on the main display's road (the device's start
// is the controller's own step).
void AppMainDisplayFrameResolved(DorodDisplaySurfaceBase& surface)
{
    (void)surface;
    DorodRenderDelegateFrameResolved();
}

const DorodMainDisplayRenderHooks kAppMainDisplayRenderHooks = {
    nullptr, &DorodRenderDelegateBeforeMainDisplaySurfaceRecreate,
    &DorodRenderDelegateAfterMainDisplaySurfaceRecreate};
} // namespace

void InstallDorodAppControllerHooks()
{
    DorodPlayerLoopHooks hooks;
    hooks.deliverPlatformEvents = &DorodAppDeliverPlatformEvents;
    hooks.framerateChange = &AppFramerateChange;
    hooks.displayCount = []() { return DisplayManager::Instance().DisplayCount(); };
    SetDorodPlayerLoopHooks(&hooks);
    SetLowerResBlitTextureFactory(&CreateLowerResBlitTexture);
    SetDorodScreenTargetsResizedHook(&ResetScreenCamerasAspect);
    InstallDorodKeyboard();
    InstallDorodReplayKit();
    SetDorodMainDisplayRenderHooks(&kAppMainDisplayRenderHooks);
    SetDorodFrameResolvedHook(&AppMainDisplayFrameResolved);
    SetHeadlessGfxInitedHandler(&DorodGfxInited);
}

void UninstallDorodAppControllerHooks()
{
    SetHeadlessGfxInitedHandler(nullptr);
    SetDorodFrameResolvedHook(nullptr);
    SetDorodMainDisplayRenderHooks(nullptr);
    UninstallDorodReplayKit();
    UninstallDorodKeyboard();
    SetDorodScreenTargetsResizedHook(nullptr);
    SetLowerResBlitTextureFactory(nullptr);
    SetDorodPlayerLoopHooks(nullptr);
}
