// The application delegate: it brings the engine up when launching finishes
// (without graphics) and on the first activation (with graphics and the first
// scene), drives every frame from the display link, and turns the
// application's life into engine focus, pause and quit. One instance per
// process, reached by the shell's C entry points through SharedAppController.
//
// Each life callback writes its line to standard output. The engine's own
// start-up steps are reached through DorodEngineStages, which the player fills
// at start-up (tests fill them with recorders); the views, displays and
// orientation are the later shell layers' hooks (virtual, nothing yet).
//
// Main thread only, apart from what the pause functions say.
#pragma once

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The engine's start-up and frame steps the controller runs. A null entry is
// skipped, except where its comment says what stands in.
struct DorodEngineStages
{
    // The application folder (the bundle); null: ".".
    const char* bundlePath = nullptr;
    void (*initEngineNoGraphics)(const char* bundlePath) = nullptr;
    void (*initEngineGraphics)() = nullptr;
    // The display manager sends its display list to the engine.
    void (*updateDisplayList)() = nullptr;
    void (*loadFirstScene)() = nullptr;
    void (*cleanupEngine)() = nullptr;
    // The input step before the player loop (touches, sensors).
    void (*inputProcess)() = nullptr;
    // One player loop; null: the engine's PlayerLoop.
    void (*playerLoop)() = nullptr;
    // Writes the user defaults out (PlayerPrefsSync).
    void (*syncUserDefaults)() = nullptr;
    void (*stopMotionSensors)() = nullptr;
    // The player setting iosAppInBackgroundBehavior; null:
    // DorodGetAppBackgroundBehavior.
    int32_t (*appBackgroundBehavior)() = nullptr;
    // The processor count; null: the system's.
    int (*processorCount)() = nullptr;
};

// The build's feature switches, both false: gyroscope and device-motion
// updates may be started; stylus altitude and azimuth are read from touches.
extern bool gyroscopeFeatureEnabled;
extern bool stylusFeatureEnabled;
void DorodInitFeatureSwitches();

// Copies stages (null: none). Main thread, before the application starts.
void SetDorodEngineStages(const DorodEngineStages* stages);
const DorodEngineStages& GetDorodEngineStages();

// The shell's process-wide state. The notice flags are ints that the
// platform-events step tests for 1.
struct DorodShellState
{
    bool shellReady = false;
    bool startScheduled = false;
    bool pausedBeforeResign = false;
    bool framesHalted = false;
    // Set around a frame that only fills a rebuilt surface.
    bool suppressPresent = false;
    uint32_t pendingStatusBarOrientationMask = 0;
    int pauseNoticeQueued = 0;
    int pendingPauseNotice = 0;
    int pendingResumeNotice = 0;
    int displayListChanged = 0;
    // The frame loop lets the run loop take input every frame.
    bool pumpRunLoop = false;
    // Set once the graphics device exists (callbackGfxInited).
    bool renderingReady = false;
};

DorodShellState& GetDorodShellState();
// Holds presents back while suppressPresent or framesHalted is set (the
// present callback's test); run after either changes.
void DorodUpdatePresentHold();

class DorodAppController;
class UIViewController;
class DorodViewControllerBase;
class UIWindow;
class HeadlessView;
class DorodView;
struct DorodDisplaySurfaceBase;
// The one controller; null before its construction and after its
// destruction.
extern DorodAppController* SharedAppController;

class DorodAppController : public HeadlessApplicationDelegate
{
public:
    // The deprecated hooks a subclass may still override; each one it names
    // is reported through the assertion handler at construction.
    enum DeprecatedOverride : uint32_t
    {
        kOverridesCreateDorodViewImpl = 1u << 0,
        kOverridesCreateViewHierarchyImpl = 1u << 1,
        kOverridesCreateViewHierarchy = 1u << 2,
    };

    DorodAppController() : DorodAppController(0) {}
    ~DorodAppController() override;
    DorodAppController(const DorodAppController&) = delete;
    DorodAppController& operator=(const DorodAppController&) = delete;

    // The application's life (HeadlessApplicationDelegate).
    bool WillFinishLaunching() override { return true; }
    bool DidFinishLaunching() override;
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    // Posts "kDorodOnOpenURL" with the keys "url", "sourceApplication" and
    // "annotation", each only when given; true.
    bool OpenURL(const char* url, const char* sourceApplication, const char* annotation) override;
    // 30 (all four interface orientations) without a root controller.
    virtual uint32_t SupportedInterfaceOrientationsForWindow();
    void WillChangeStatusBarOrientation(int orientation);

    // The rendering API: the first of the build list's first three entries
    // whose context or device the installed probes make (0 when none does).
    // Runs once, at launch, after the engine without graphics; a second call
    // is reported and selects again.
    void selectRenderingAPI();
    // The selected API; reported when asked before this controller's
    // selection ran. A selection that found nothing answers 0 unreported:
    // the launch goes on to the graphics stage, which fails with its own
    // message.
    int renderingAPI() const;

    // The second start stage: graphics, display list, first scene, the game
    // UI, the display link and focus. Runs once, on the run loop's pass after
    // the first activation; a second call is reported and goes on.
    void startDorod();
    void removeSnapshotView();

    // The frame loop.
    void createDisplayLink();
    void destroyDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void processTouchEvents();
    void callbackFramerateChange(int targetFrameRate);

    bool IsPaused() const;
    void SetPaused(bool paused);
    HeadlessDisplayLink* dorodDisplayLink() const { return m_DisplayLink.get(); }
    bool framesEnded() const { return m_FramesEnded; }
    bool IsSnapshotShown() const { return m_SnapshotView != nullptr; }
    HeadlessView* snapshotView() const { return m_SnapshotView.get(); }

    // The interface orientation applied (1..4; 0 until the first root
    // controller set it), and the turns the view controllers report.
    int curOrientation() const { return m_CurOrientation; }
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    // The root controller (one of the cached ones), null before the window's
    // content is made.
    UIViewController* rootViewController() const { return m_RootController; }

    // The window's content and the root view controllers
    // (DorodAppController+ViewHandling.cpp). Controllers by index: 0 the
    // autorotating one, then one for each interface orientation 1..4 (3 is
    // UIKit's landscape right, the engine's landscape left, screen
    // orientation 3).
    // The rendering view, made from the main screen.
    virtual std::unique_ptr<DorodView> createDorodView();
    DorodView* dorodView() const { return m_DorodView.get(); }
    DorodViewControllerBase* createDorodViewControllerDefault();
    DorodViewControllerBase* createDorodViewControllerForOrientation(int orientation);
    DorodViewControllerBase* createRootViewControllerForOrientation(int orientation);
    DorodViewControllerBase* createRootViewController();
    DorodViewControllerBase* createSecondaryAutorotatingViewController();
    void willStartWithViewController(UIViewController* controller);
    virtual void willTransitionToViewController(UIViewController* toController, UIViewController* fromController)
    {
        (void)toController;
        (void)fromController;
    }
    void transitionToViewController(DorodViewControllerBase* controller);
    void createUI();
    UIViewController* topMostController() const;
    bool isCurrentInterfaceOrientationEnabled() const;
    void forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
    void orientInterface(int orientation);
    void executeForEveryViewController(const std::function<void(DorodViewControllerBase*)>& block);
    void notifyHideHomeButtonChange();
    void notifyDeferSystemGesturesChange();
    // The cached controller of index (0..4), or null; the window; the view
    // the controllers show (the rendering view's stand-in).
    DorodViewControllerBase* viewControllerForOrientation(int index) const;
    UIWindow* window() const { return m_Window.get(); }
    HeadlessView* rootView() const { return m_RootView; }

    // The graphics device exists (DorodGfxInited, once): the API's rendering
    // flags, renderingReady, the subclass's chance to attach its render
    // delegate (shouldAttachRenderDelegate), the delegate told of the main
    // display's surface record, the view's first real surface, captures
    // allowed.
    void callbackGfxInited();

    // Runs instead of exit(0) when the game asks to quit and exit.
    void SetQuitHandler(std::function<void()> handler) { m_QuitHandler = std::move(handler); }
    const std::function<void()>& GetQuitHandler() const { return m_QuitHandler; }

protected:
    explicit DorodAppController(uint32_t deprecatedOverrides);

    // Hooks for subclasses; the base does nothing.
    virtual void preStartDorod() {}
    virtual void shouldAttachRenderDelegate() {}
    // The view shown over the root view while the application is inactive
    // (from system 8.0 a snapshot of the root view); null for none.
    virtual std::unique_ptr<HeadlessView> createSnapshotView();
    // The later shell layers: orientation requests, the game UI (which
    // makes the shell ready).
    virtual void checkOrientationRequest();
    virtual void showGameUI();
    virtual bool hasRootViewController() const { return m_RootController != nullptr; }

private:
    std::unique_ptr<HeadlessDisplayLink> m_DisplayLink;
    // A quit ended the frames (possibly in the start's own frames, before
    // the display link exists): no link is made and no frame runs after it.
    bool m_FramesEnded = false;
    // selectRenderingAPI ran on this controller.
    bool m_RenderingAPISelectionRan = false;
    std::function<void()> m_QuitHandler;
    std::unique_ptr<HeadlessView> m_SnapshotView;
    int m_CurOrientation = 0;
    UIViewController* m_RootController = nullptr;
    std::unique_ptr<UIWindow> m_Window;
    std::unique_ptr<DorodView> m_DorodView;
    HeadlessView* m_RootView = nullptr;
    std::unique_ptr<DorodViewControllerBase> m_ViewControllerForOrientation[5];
    std::unique_ptr<DorodViewControllerBase> m_SecondaryAutorotatingViewController;
};

// Waits for the GPU to finish the frames it was given (the graphics layer's
// hook; nothing without one).
void DorodFinishRendering();
void SetDorodFinishRenderingHook(void (*hook)());
// Refreshes the auto-rotating root's enabled orientations
// (forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded); the
// screen manager calls it whenever they change. Nothing without a controller.
void DorodForceAutorotateRefresh();

// The controller's notify methods, for the frame's interface requests.
void DorodNotifyHideHomeButtonChange();
void DorodNotifyDeferSystemGesturesChange();

// The rendering APIs the shell can run on.
const int apiOpenGLES2 = 2;
const int apiOpenGLES3 = 3;
const int apiMetal = 4;

// The APIs of a build list: its first min(count, max) entries in order,
// OpenGL ES 2 (8), OpenGL ES 3 (11) and Metal (16) kept as the shell's
// values, every other entry skipped; with nothing kept, one entry, OpenGL
// ES 2. The number written to out (0 when max is not above 0).
int DorodRenderingAPIsFromList(const int32_t* list, size_t count, int max, int* out);
// The same over the build settings' graphics API list (none: an empty list).
int DorodGetRenderingAPIs(int max, int* out);

// How the selection tries an API: an OpenGL ES context of that version made
// as the main context, or the system's Metal device found; each answers
// whether it succeeded and, failing, leaves no context or device stored.
struct DorodRenderingAPIProbes
{
    bool (*makeGLESContext)(int api) = nullptr;
    bool (*makeMetalDevice)() = nullptr;
};
// The first of the APIs whose probe succeeds, 0 when none does. OpenGL ES 3
// is tried only on systems from 7.0 on, Metal only from 8.0 on; on earlier
// ones the entry fails without its probe running.
int DorodSelectRenderingAPIFrom(const int* apis, int count, const DorodRenderingAPIProbes& probes);

// The rendering API the controller selected (0 before, or when nothing could
// be made): 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
int DorodSelectedRenderingAPI();
// The probes the controller's selection uses (kept by pointer); null: none,
// so that nothing can be made and the API stays 0 (runs without graphics,
// tests of the controller's life).
void SetDorodRenderingAPIProbes(const DorodRenderingAPIProbes* probes);
// The device's own probes: an OpenGL ES context of the API, kept as the main
// context (SetDorodMainGLESContext; a failed one leaves none kept), and the
// Metal framework's bundle with the system device (neither on a device
// without Metal).
const DorodRenderingAPIProbes& DorodDeviceRenderingAPIProbes();

// The screen orientations the player settings allow to rotate to, then the
// orientation request of their default orientation (4: auto rotation); after
// the engine without graphics. Nothing without player settings.
void DorodSetUpScreenOrientations();

// The engine state bridge.
// Prints "Warning: Calling DorodPause functions should be done on the main
// thread!" (no line end) off the main thread, then lets the caller go on.
void DorodCheckMainThread();
int DorodIsPaused();
// Pausing also forbids cursor locking (unlocking the cursor); resuming with
// focus allows it again.
void DorodPause(int pause);
void DorodWillPause();
void DorodWillResume();
// Also allows cursor locking while focused and running, and forbids it
// (unlocking the cursor) when the player pauses or loses focus.
void DorodSetPlayerFocus(int focus);
void DorodLowMemory();
// The player setting iosAppInBackgroundBehavior (0 without loaded player
// settings); 0 and 1 pause the engine when the application resigns active.
int32_t DorodGetAppBackgroundBehavior();
// The player loop's platform-events step: the display list, then the queued
// pause and resume notices.
void DorodAppDeliverPlatformEvents();
// Sends the display table's handles to the managed displays again
// (RecreateDisplayList) and tells their subscribers (FireDisplaysUpdated).
void DorodFireDisplaysUpdated();
// Halts the frames, then runs the quit handler, or ends the process with
// status 0 without one.
void DorodQuitApplication();
void DorodPostAppControllerNotification(const char* name, const std::map<std::string, std::string>& userInfo);
// 0 not determined, 1 authorized, 2 otherwise (type 1 video, 2 audio).
int DorodGetAVCapturePermission(int type);
// The camera permission the device reports (AVAuthorizationStatus, 3
// authorized); the device profile sets it.
void DorodSetAVCaptureAuthorizationStatus(int status);

// The frame loop's C entry points.
int DorodGetTargetFPS();
void DorodRunOneFrame();
// The engine's notice that its graphics device exists: callbackGfxInited on
// the controller (nothing without one). The headless display calls it.
void DorodGfxInited();
void DorodPlayerLoop();
void DorodPlayerLoopImpl(bool pause);
void DorodDeliverUIEvents();
void DorodDestroyDisplayLink();
// A run without a graphics device: every frame runs in batch mode and none
// renders.
void DorodSetBatchRun(bool batch);
// The request flags DorodDeliverUIEvents takes (each cleared as it acts).
void DorodRequestKeyboardShow();
void DorodRequestHideHomeButtonChange();
void DorodRequestDeferSystemGesturesChange();

// What activation asks of a full-screen movie (the movie code installs it,
// InstallDorodFullScreenVideo): whether one plays, and its resume. Kept by
// pointer; null (or a null entry): no movie plays.
struct DorodFullScreenVideoHooks
{
    bool (*isPlaying)() = nullptr;
    void (*resume)() = nullptr;
};
void SetDorodFullScreenVideoHooks(const DorodFullScreenVideoHooks* hooks);

// Installs the controller's answers in the engine's shell hooks (the
// platform-events step, the frame-rate notice), and takes them out.
void InstallDorodAppControllerHooks();
void UninstallDorodAppControllerHooks();

// Forgets the shell state and the start (tests, between applications).
void ResetDorodShellState();
