// What native plug-ins hear of the application: the shell's notification
// names, the three listener kinds (the application's life, the further
// application-delegate events, the root view controller) that are subscribed
// on the default notification centre to the notices whose handlers they
// implement, and the render delegate that the application controller calls
// at fixed points of rendering (with a kind that passes every call on to an
// array of delegates). A listener says which handlers it implements with a
// bitmask, read when it registers; a handler added later is not picked up.
// A listener that goes away is removed from the centre, as the platform's
// centre forgets observers that are gone. Compiled into DorodShellApp (it
// stands on the stand-in's notification centre). Main thread.
#pragma once

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DorodDisplaySurfaceBase;
struct RenderingSurfaceParams;

// The shell's notices; each name's text is the name.
extern const char* const kDorodViewWillLayoutSubviews;
extern const char* const kDorodViewDidLayoutSubviews;
extern const char* const kDorodViewWillDisappear;
extern const char* const kDorodViewDidDisappear;
extern const char* const kDorodViewWillAppear;
extern const char* const kDorodViewDidAppear;
extern const char* const kDorodInterfaceWillChangeOrientation;
extern const char* const kDorodInterfaceDidChangeOrientation;
extern const char* const kDorodDidReceiveLocalNotification;
extern const char* const kDorodOnOpenURL;
// Never posted: this application takes no remote notifications.
extern const char* const kDorodDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kDorodDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kDorodDidReceiveRemoteNotification;

// What every listener shares: its observations, removed when it goes.
class DorodNotificationListener
{
public:
    DorodNotificationListener() = default;
    virtual ~DorodNotificationListener();
    DorodNotificationListener(const DorodNotificationListener&) = delete;
    DorodNotificationListener& operator=(const DorodNotificationListener&) = delete;

    // Observes name with handler (which calls this listener).
    void ObserveNotification(const char* name, HeadlessNotificationCenter::Observer handler);
    // Removes the observations of names.
    void StopObserving(const char* const* names, size_t count);

private:
    struct Observation
    {
        int token;
        const char* name;
    };
    std::vector<Observation> m_Observations;
};

class LifeCycleListener : public virtual DorodNotificationListener
{
public:
    // The handlers, in the order they are subscribed.
    enum : uint32_t
    {
        kDidFinishLaunching = 1u << 0,
        kDidBecomeActive = 1u << 1,
        kWillResignActive = 1u << 2,
        kDidEnterBackground = 1u << 3,
        kWillEnterForeground = 1u << 4,
        kWillTerminate = 1u << 5,
    };
    virtual uint32_t implementedLifeCycleHandlers() const { return 0; }

    virtual void didFinishLaunching(const HeadlessNotification&) {}
    virtual void didBecomeActive(const HeadlessNotification&) {}
    virtual void willResignActive(const HeadlessNotification&) {}
    virtual void didEnterBackground(const HeadlessNotification&) {}
    virtual void willEnterForeground(const HeadlessNotification&) {}
    virtual void willTerminate(const HeadlessNotification&) {}
};

class AppDelegateListener : public LifeCycleListener
{
public:
    enum : uint32_t
    {
        kDidRegisterForRemoteNotificationsWithDeviceToken = 1u << 0,
        kDidFailToRegisterForRemoteNotificationsWithError = 1u << 1,
        kDidReceiveRemoteNotification = 1u << 2,
        kDidReceiveLocalNotification = 1u << 3,
        kOnOpenURL = 1u << 4,
        kApplicationDidReceiveMemoryWarning = 1u << 5,
        kApplicationSignificantTimeChange = 1u << 6,
        kApplicationWillChangeStatusBarFrame = 1u << 7,
        kApplicationWillChangeStatusBarOrientation = 1u << 8,
    };
    virtual uint32_t implementedAppDelegateHandlers() const { return 0; }

    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const HeadlessNotification&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const HeadlessNotification&) {}
    virtual void didReceiveRemoteNotification(const HeadlessNotification&) {}
    virtual void didReceiveLocalNotification(const HeadlessNotification&) {}
    virtual void onOpenURL(const HeadlessNotification&) {}
    virtual void applicationDidReceiveMemoryWarning(const HeadlessNotification&) {}
    virtual void applicationSignificantTimeChange(const HeadlessNotification&) {}
    virtual void applicationWillChangeStatusBarFrame(const HeadlessNotification&) {}
    virtual void applicationWillChangeStatusBarOrientation(const HeadlessNotification&) {}
};

class DorodViewControllerListener : public virtual DorodNotificationListener
{
public:
    enum : uint32_t
    {
        kViewWillLayoutSubviews = 1u << 0,
        kViewDidLayoutSubviews = 1u << 1,
        kViewWillDisappear = 1u << 2,
        kViewDidDisappear = 1u << 3,
        kViewWillAppear = 1u << 4,
        kViewDidAppear = 1u << 5,
        kInterfaceWillChangeOrientation = 1u << 6,
        kInterfaceDidChangeOrientation = 1u << 7,
    };
    virtual uint32_t implementedViewControllerHandlers() const { return 0; }

    virtual void viewWillLayoutSubviews(const HeadlessNotification&) {}
    virtual void viewDidLayoutSubviews(const HeadlessNotification&) {}
    virtual void viewWillDisappear(const HeadlessNotification&) {}
    virtual void viewDidDisappear(const HeadlessNotification&) {}
    virtual void viewWillAppear(const HeadlessNotification&) {}
    virtual void viewDidAppear(const HeadlessNotification&) {}
    virtual void interfaceWillChangeOrientation(const HeadlessNotification&) {}
    virtual void interfaceDidChangeOrientation(const HeadlessNotification&) {}
};

// Subscribes listener to the notices of the handlers it implements, in the
// order of the handlers above (any sender). Registering twice subscribes
// twice. Null registers nothing.
void DorodRegisterLifeCycleListener(LifeCycleListener* listener);
// The life-cycle handlers, then the application-delegate ones.
void DorodRegisterAppDelegateListener(AppDelegateListener* listener);
void DorodRegisterViewControllerListener(DorodViewControllerListener* listener);
// Removes listener from the eight view-controller notices, whatever it
// implements.
void DorodUnregisterViewControllerListener(DorodViewControllerListener* listener);

// The render delegate. mainDisplayInited is always sent; the others only
// when implemented (the bitmask).
class RenderPluginDelegate : public LifeCycleListener
{
public:
    enum : uint32_t
    {
        kOnBeforeMainDisplaySurfaceRecreate = 1u << 0,
        kOnAfterMainDisplaySurfaceRecreate = 1u << 1,
        kOnFrameResolved = 1u << 2,
    };
    virtual uint32_t implementedRenderHandlers() const { return 0; }

    // Keeps the surface (not owned) and registers this delegate as a
    // life-cycle listener.
    virtual void mainDisplayInited(DorodDisplaySurfaceBase* surface);
    // The parameters of the surface about to be made; changes made here
    // are the ones it is made with.
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) { (void)params; }
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onFrameResolved() {}

    DorodDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

// Passes every render call and the life-cycle notices from activation on (no
// launch notice) to the members of its array that implement them, in array
// order. The array may be replaced between calls; a call walks the array it
// began with.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    using DelegateArray = std::vector<std::shared_ptr<RenderPluginDelegate>>;
    void setDelegateArray(std::shared_ptr<const DelegateArray> delegates) { m_DelegateArray = std::move(delegates); }
    const std::shared_ptr<const DelegateArray>& delegateArray() const { return m_DelegateArray; }

    uint32_t implementedRenderHandlers() const override;
    uint32_t implementedLifeCycleHandlers() const override;
    void mainDisplayInited(DorodDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const HeadlessNotification& notification) override;
    void willResignActive(const HeadlessNotification& notification) override;
    void didEnterBackground(const HeadlessNotification& notification) override;
    void willEnterForeground(const HeadlessNotification& notification) override;
    void willTerminate(const HeadlessNotification& notification) override;

private:
    std::shared_ptr<const DelegateArray> m_DelegateArray;
};

// The application controller's render delegate (null: none, every hook
// swallowed) and the four hooks the rendering road sends it.
void DorodSetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
RenderPluginDelegate* DorodGetRenderDelegate();
void DorodRenderDelegateMainDisplayInited(DorodDisplaySurfaceBase* surface);
void DorodRenderDelegateBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params);
void DorodRenderDelegateAfterMainDisplaySurfaceRecreate();
void DorodRenderDelegateFrameResolved();
