// Plug-in listeners on the default centre: subscribed to what they
// implement (twice when registered twice), removed from the view-controller
// notices and when they go away; the render delegate's hooks and the array
// delegate's fan-out.
#include "Classes/Plugins/PluginListeners.h"

#include "Classes/DorodAppController.h"
#include "Classes/Dorod/DisplaySurface.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Platform/HeadlessApplication/HeadlessScreen.h"
#include "Platform/EAGL/Testing/GLESTestContext.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The notification carries only a name, with its other fields left at their defaults, and goes
// straight to the default centre. The tests can therefore raise a notice without running the
// application step that would normally cause it.
void PostNotice(const char* name)
{
    HeadlessNotification notification;
    notification.name = name;
    GetHeadlessNotificationCenter().Post(notification);
}

// The order here is the order in which PostEveryNotice posts, so the expected lists below follow
// it: memory comes before url, and appear before turned. The three remote notices, the significant
// time change and the two status-bar notices are not in the list, so no test here shows that a
// listener hears them.
const char* const kEveryNotice[] = {
    "UIApplicationDidFinishLaunchingNotification",
    "UIApplicationDidBecomeActiveNotification",
    "UIApplicationWillResignActiveNotification",
    "UIApplicationDidEnterBackgroundNotification",
    "UIApplicationWillEnterForegroundNotification",
    "UIApplicationWillTerminateNotification",
    "UIApplicationDidReceiveMemoryWarningNotification",
    kDorodOnOpenURL,
    kDorodDidReceiveLocalNotification,
    kDorodViewWillLayoutSubviews,
    kDorodViewDidLayoutSubviews,
    kDorodViewWillDisappear,
    kDorodViewDidDisappear,
    kDorodViewWillAppear,
    kDorodViewDidAppear,
    kDorodInterfaceWillChangeOrientation,
    kDorodInterfaceDidChangeOrientation,
};

void PostEveryNotice()
{
    for (const char* name : kEveryNotice)
        PostNotice(name);
}

// Records what it hears, for the handlers its mask names.
class RecordingListener : public AppDelegateListener, public DorodViewControllerListener
{
public:
    // The masks are plain fields, so a test can choose the handlers of one object and change them
    // after registering. They have to stay three separate fields because the enums reuse the same
    // bits: kOnOpenURL and kWillEnterForeground are both 1 << 4, or 16.
    uint32_t implementedLifeCycleHandlers() const override { return lifeCycle; }
    uint32_t implementedAppDelegateHandlers() const override { return appDelegate; }
    uint32_t implementedViewControllerHandlers() const override { return viewController; }
    // Each override appends one short word, so heard shows both how often and in which order the
    // notices came. Handlers without an override here, such as didEnterBackground, keep their
    // empty bodies and leave no trace even if their bit is set.
    void didFinishLaunching(const HeadlessNotification&) override { heard.push_back("launch"); }
    void didBecomeActive(const HeadlessNotification&) override { heard.push_back("active"); }
    void willResignActive(const HeadlessNotification&) override { heard.push_back("resign"); }
    void onOpenURL(const HeadlessNotification&) override { heard.push_back("url"); }
    void applicationDidReceiveMemoryWarning(const HeadlessNotification&) override { heard.push_back("memory"); }
    void viewWillAppear(const HeadlessNotification&) override { heard.push_back("appear"); }
    void interfaceDidChangeOrientation(const HeadlessNotification&) override { heard.push_back("turned"); }

    uint32_t lifeCycle = 0, appDelegate = 0, viewController = 0;
    // One list serves all three listener kinds. Tests clear it between steps so that each
    // expectation covers only the notices posted since.
    std::vector<std::string> heard;
};

// Checks that the mask alone decides what is heard, that registrations add up, and that the mask
// is read at registration and not at delivery.
TEST(PluginListeners, SubscribedToWhatTheyImplement)
{
    RecordingListener onlyActive;
    onlyActive.lifeCycle = LifeCycleListener::kDidBecomeActive;
    DorodRegisterLifeCycleListener(&onlyActive);
    // Every notice in the list is posted twice, but just one bit is set, so exactly two entries
    // are expected. A subscription to any other overridden handler would add a different word.
    PostEveryNotice();
    PostEveryNotice();
    EXPECT_EQ(onlyActive.heard, (std::vector<std::string>{"active", "active"}));

    // Twice registered: twice heard.
    RecordingListener twice;
    twice.lifeCycle = LifeCycleListener::kWillResignActive;
    twice.appDelegate = AppDelegateListener::kOnOpenURL | AppDelegateListener::kApplicationDidReceiveMemoryWarning;
    // This one call has to cover both masks: the life-cycle bit for resign and the
    // application-delegate bits for memory and url.
    DorodRegisterAppDelegateListener(&twice);
    DorodRegisterAppDelegateListener(&twice);
    PostEveryNotice();
    // The words are grouped by notice because each post reaches both subscriptions before the next
    // name is posted. Memory precedes url because it is posted first, although kOnOpenURL is the
    // lower bit.
    EXPECT_EQ(twice.heard, (std::vector<std::string>{"resign", "resign", "memory", "memory", "url", "url"}));

    // A handler implemented after registering is not picked up.
    twice.heard.clear();
    twice.lifeCycle |= LifeCycleListener::kDidFinishLaunching;
    PostNotice("UIApplicationDidFinishLaunchingNotification");
    EXPECT_TRUE(twice.heard.empty());
    // There is nothing to compare after this call; the check is that registering null returns
    // normally.
    DorodRegisterLifeCycleListener(nullptr);
}

// Covers the two ways off the centre: the explicit call, which affects the view-controller notices
// only, and destruction, which ends whatever the listener observed.
TEST(PluginListeners, ViewControllerListenerUnregistersAndListenersThatGoAreForgotten)
{
    RecordingListener listener;
    listener.lifeCycle = LifeCycleListener::kDidBecomeActive;
    listener.viewController =
        DorodViewControllerListener::kViewWillAppear | DorodViewControllerListener::kInterfaceDidChangeOrientation;
    // The same object registers as two kinds. Both bases inherit DorodNotificationListener
    // virtually, so there is one list of observations, and unregistering has to pick the view
    // notices out of it by name.
    DorodRegisterLifeCycleListener(&listener);
    DorodRegisterViewControllerListener(&listener);
    PostEveryNotice();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"active", "appear", "turned"}));

    // Off all eight view notices; the life cycle stays.
    listener.heard.clear();
    DorodUnregisterViewControllerListener(&listener);
    PostEveryNotice();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"active"}));

    {
        // The inner scope destroys this listener while its subscription is still active. Its base
        // destructor has to remove the observation, or the post below would call into an object
        // that no longer exists.
        RecordingListener gone;
        gone.lifeCycle = LifeCycleListener::kDidBecomeActive;
        DorodRegisterLifeCycleListener(&gone);
    }
    // Posting after it went reaches only the live listener.
    listener.heard.clear();
    PostNotice("UIApplicationDidBecomeActiveNotification");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"active"}));
}

// Render counterpart of RecordingListener. Both masks should be set before the display's start,
// since that start is what registers the delegate for its life-cycle notices.
class RecordingRenderDelegate : public RenderPluginDelegate
{
public:
    uint32_t implementedRenderHandlers() const override { return render; }
    uint32_t implementedLifeCycleHandlers() const override { return lifeCycle; }
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // A null parameter block gets its own word, so an expectation of "before" also proves that
        // the pointer arrived.
        heard.push_back(params != nullptr ? "before" : "before null");
    }
    void onAfterMainDisplaySurfaceRecreate() override { heard.push_back("after"); }
    void onFrameResolved() override { heard.push_back("resolved"); }
    void didFinishLaunching(const HeadlessNotification&) override { heard.push_back("launch"); }
    void didBecomeActive(const HeadlessNotification&) override { heard.push_back("active"); }
    void willTerminate(const HeadlessNotification&) override { heard.push_back("terminate"); }

    uint32_t render = 0, lifeCycle = 0;
    std::vector<std::string> heard;
};

TEST(PluginListeners, RenderDelegateHooks)
{
    // Without a delegate every hook is swallowed.
    DorodSetRenderDelegate(nullptr);
    // With no delegate set, these calls pass if they simply return.
    DorodRenderDelegateMainDisplayInited(nullptr);
    DorodRenderDelegateFrameResolved();

    auto delegate = std::make_shared<RecordingRenderDelegate>();
    delegate->render = RenderPluginDelegate::kOnFrameResolved;
    delegate->lifeCycle = LifeCycleListener::kDidBecomeActive;
    DorodSetRenderDelegate(delegate);
    // The integer only lends its address. The delegate stores and compares the pointer and never
    // reads a surface through it, so any distinct address will do.
    int surface = 0;
    DorodRenderDelegateMainDisplayInited(reinterpret_cast<DorodDisplaySurfaceBase*>(&surface));
    EXPECT_EQ(delegate->mainDisplaySurface, reinterpret_cast<DorodDisplaySurfaceBase*>(&surface));
    // The before and after bits are not set, so neither of these two calls may leave a word. Only
    // the resolved hook, whose bit is set, does.
    DorodRenderDelegateBeforeMainDisplaySurfaceRecreate(nullptr);
    DorodRenderDelegateAfterMainDisplaySurfaceRecreate();
    DorodRenderDelegateFrameResolved();
    // Registered for its life cycle by the display's start.
    PostNotice("UIApplicationDidBecomeActiveNotification");
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"resolved", "active"}));
    // The delegate is held globally as well as by this test. Clearing the global reference lets it
    // be destroyed at the end of the test, together with its life-cycle subscription.
    DorodSetRenderDelegate(nullptr);
}

// Follows one array delegate through an empty array, a replaced array and a second start, checking
// what reaches the members at each stage.
TEST(PluginListeners, ArrayDelegatePassesCallsToMembersThatImplementThem)
{
    auto array = std::make_shared<RenderPluginArrayDelegate>();
    int surface = 0;
    DorodDisplaySurfaceBase* const display = reinterpret_cast<DorodDisplaySurfaceBase*>(&surface);

    // An empty array: the surface kept, the array delegate itself registered.
    array->setDelegateArray(std::make_shared<RenderPluginArrayDelegate::DelegateArray>());
    // This start registers the array delegate while it has no members. The termination notice
    // expected further down therefore depends on its life-cycle mask not being narrowed to the
    // members present at this moment.
    array->mainDisplayInited(display);
    EXPECT_EQ(array->mainDisplaySurface, display);

    auto all = std::make_shared<RecordingRenderDelegate>();
    all->render = RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate |
                  RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate | RenderPluginDelegate::kOnFrameResolved;
    // The launch bit is set on purpose: the member would record a launch notice if one were passed
    // on, so its absence from the expected list means something.
    all->lifeCycle = LifeCycleListener::kDidFinishLaunching | LifeCycleListener::kWillTerminate;
    // Both masks stay zero, so this member must hear nothing even though it sits in the same
    // array.
    auto none = std::make_shared<RecordingRenderDelegate>();
    array->setDelegateArray(std::make_shared<RenderPluginArrayDelegate::DelegateArray>(
        RenderPluginArrayDelegate::DelegateArray{all, none}));
    DorodSetRenderDelegate(array);
    // The same address now stands for the parameters. The recording delegate only tests it against
    // null.
    RenderingSurfaceParams* const params = reinterpret_cast<RenderingSurfaceParams*>(&surface);
    DorodRenderDelegateBeforeMainDisplaySurfaceRecreate(params);
    DorodRenderDelegateAfterMainDisplaySurfaceRecreate();
    DorodRenderDelegateFrameResolved();
    // The array delegate hears no launch notice, so neither do its members;
    // termination reaches the member that implements it.
    PostNotice("UIApplicationDidFinishLaunchingNotification");
    PostNotice("UIApplicationWillTerminateNotification");
    EXPECT_EQ(all->heard, (std::vector<std::string>{"before", "after", "resolved", "terminate"}));
    EXPECT_TRUE(none->heard.empty());
    // The array was replaced after the array delegate had started, and replacing it does not hand
    // the stored surface to new members.
    EXPECT_EQ(all->mainDisplaySurface, nullptr);

    // The members get the surface with the array delegate's start.
    array->mainDisplayInited(display);
    // Both members get the surface, including the one with empty masks, because mainDisplayInited
    // is not subject to the bitmask. No notice is posted after this second start, so the list
    // checked above does not depend on what it registers.
    EXPECT_EQ(all->mainDisplaySurface, display);
    EXPECT_EQ(none->mainDisplaySurface, display);
    DorodSetRenderDelegate(nullptr);
}

// A render delegate that also says when it hears of the main display.
struct StartRecordingRenderDelegate : RecordingRenderDelegate
{
    // The word is recorded before the base call, so it marks the moment of arrival. The base call
    // is still needed, as it stores the surface that the last test compares.
    void mainDisplayInited(DorodDisplaySurfaceBase* surface) override
    {
        heard.push_back("inited");
        RecordingRenderDelegate::mainDisplayInited(surface);
    }
};

// A controller whose subclass attaches its render delegate once the device is
// ready, as a rendering plug-in's would, noting what it finds ready then.
class RenderDelegateAppController : public DorodAppController
{
public:
    // Made together with the controller, so a test can set the masks before the device starts and
    // the delegate is attached.
    std::shared_ptr<StartRecordingRenderDelegate> attached = std::make_shared<StartRecordingRenderDelegate>();

protected:
    void shouldAttachRenderDelegate() override
    {
        // The findings are folded into one string, so a step that ran too early shows up as a
        // missing word: without the flags or renderingReady the entry would lack "ready".
        const bool ready = GetDorodShellState().renderingReady && DorodGetRenderingFlags().msaaSupported;
        // The surface may be null here, so it is tested before allowScreenshot is read.
        // "uncaptured" means that the record exists and captures are still off.
        const DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
        attached->heard.push_back(std::string("attached") + (ready ? " ready" : "") +
                                  (surface != nullptr && surface->allowScreenshot == 0 ? " uncaptured" : ""));
        // Attaching comes after the entry is written, which keeps "attached" ahead of anything the
        // hooks then send.
        DorodSetRenderDelegate(attached);
    }
};

// The device's start on OpenGL ES reaches the controller itself: the rendering
// flags and renderingReady first, then the subclass attaches its delegate,
// which hears of the main display's record before its first real build
// (framed by the rebuild notices), and captures are allowed last. Later each
// resolved frame reaches the delegate; none once the hooks are taken out.
TEST(PluginListeners, TheDevicesStartRunsTheControllersStepsInOrder)
{
    PrepareGLESTestEnvironment();
    // The capabilities are global. The copy is written back at the end so that this test's device
    // does not influence later tests.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    CreateTextureIdMap();
    // The factory has to be in place before CreateRealGfxDevice is asked for a device.
    InstallGfxDeviceFactoryGLES();
    DorodSetRenderDelegate(nullptr);
    ResetDorodShellState();
    // The window's content and its rendering view, whose rebuild is the
    // first real build.
    ScreenManagerIPhone screen{32, 24};
    SetScreenManager(&screen);
    screen.InitEnabledOrientations(true, true, true, true);
    SetHeadlessMainScreenSize(32, 24, 1.0f);
    DorodRequestScreenOrientation(1);
    {
        // The controller lives in its own scope, and the hooks are uninstalled before that scope
        // ends, so no installed hook outlasts the controller.
        RenderDelegateAppController controller;
        controller.createUI();
        StartRecordingRenderDelegate& delegate = *controller.attached;
        // Set before HeadlessGLESGfxInited, because the rebuild notices are sent during that call
        // and would be dropped with an empty mask.
        delegate.render = RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate |
                          RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate |
                          RenderPluginDelegate::kOnFrameResolved;
        InstallDorodAppControllerHooks();
        HeadlessGLESOptions options;
        options.selectedAPI = 3;
        options.width = 32;
        options.height = 24;
        InstallHeadlessGLES(options);
        SetHeadlessGLESDisplayBuilder(&DorodMainDisplayGLESBuilder());
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        ASSERT_NE(device, nullptr);
        SetRealGfxDevice(device);
        SetGfxDevice(device);
        // Establishes the starting state, so that the readiness seen later must come from the call
        // below.
        ASSERT_FALSE(GetDorodShellState().renderingReady);
        // Capturing begins just before the start, so the zero count checked below covers the start
        // and the resolved frame but not the preparation.
        LogCapture log;
        HeadlessGLESGfxInited();

        DorodDisplaySurfaceGLES* surface = DorodGetMainDisplaySurfaceGLES();
        ASSERT_NE(surface, nullptr);
        // The four entries give the whole sequence: attach with everything ready, the display's
        // record, then the two notices around the build.
        EXPECT_EQ(delegate.heard,
                  (std::vector<std::string>{"attached ready uncaptured", "inited", "before", "after"}));
        EXPECT_EQ(delegate.mainDisplaySurface, surface);
        // It was 0 when the delegate was attached and is 1 now, which places the permission for
        // captures after that step.
        EXPECT_EQ(surface->allowScreenshot, 1);
        EXPECT_TRUE(IsHeadlessGLESRenderingReady());
        ASSERT_NE(surface->dorodColorBuffer, nullptr);
        // The hook is called directly with the surface, so the path to the delegate is tested
        // without drawing a frame.
        DorodGetFrameResolvedHook()(*surface);
        EXPECT_EQ(delegate.heard.back(), "resolved");
        EXPECT_EQ(log.Count(), 0u);

        // The hooks go first, so tearing down the surfaces and the device cannot call back into
        // the controller.
        UninstallDorodAppControllerHooks();
        EXPECT_EQ(DorodGetMainDisplayRenderHooks(), nullptr);
        EXPECT_EQ(DorodGetFrameResolvedHook(), nullptr);
        // Surfaces are destroyed while the device is still the current one; only then are the two
        // global device pointers cleared.
        DorodDestroyDisplaySurfaces();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        // The device's memory is returned to kMemGfxDevice through MemoryFree, so the destructor
        // is run by hand instead of using delete.
        device->~GfxDeviceGLES();
        MemoryFree(device, kMemGfxDevice);
        UninstallHeadlessGLES();
        SetHeadlessGLESDisplayBuilder(nullptr);
    }
    // The remaining calls put the global state back: factory, capabilities, delegate, orientation
    // request, screens and shell state. The screen manager must be cleared while the local screen
    // still exists.
    RemoveGfxDeviceFactoryGLES();
    GetGraphicsCaps() = savedCaps;
    DorodSetRenderDelegate(nullptr);
    DorodOrientationRequestWasCommitted();
    SetScreenManager(nullptr);
    ResetHeadlessScreens();
    ResetDorodScreenState();
    ResetDorodShellState();
}
} // namespace
