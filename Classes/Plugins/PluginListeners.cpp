/*
 * Connects plugin listeners to the notification center and passes display events to one shared
 * render delegate. A listener reports the handlers it implements as a bit mask; registration
 * subscribes a callback for each set bit, and the listener keeps the tokens so that its
 * observations can be removed later. The render delegate is held in a file-level shared pointer
 * and has to be set before the display events that should reach it. It may be an array delegate,
 * which repeats each call to those of its members whose own mask has the bit.
 */
#include "Classes/Plugins/PluginListeners.h"

#include <cstring>

const char* const kDorodViewWillLayoutSubviews = "kDorodViewWillLayoutSubviews";
const char* const kDorodViewDidLayoutSubviews = "kDorodViewDidLayoutSubviews";
const char* const kDorodViewWillDisappear = "kDorodViewWillDisappear";
const char* const kDorodViewDidDisappear = "kDorodViewDidDisappear";
const char* const kDorodViewWillAppear = "kDorodViewWillAppear";
const char* const kDorodViewDidAppear = "kDorodViewDidAppear";
const char* const kDorodInterfaceWillChangeOrientation = "kDorodInterfaceWillChangeOrientation";
const char* const kDorodInterfaceDidChangeOrientation = "kDorodInterfaceDidChangeOrientation";
const char* const kDorodDidReceiveLocalNotification = "kDorodDidReceiveLocalNotification";
const char* const kDorodOnOpenURL = "kDorodOnOpenURL";
const char* const kDorodDidRegisterForRemoteNotificationsWithDeviceToken =
    "kDorodDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kDorodDidFailToRegisterForRemoteNotificationsWithError =
    "kDorodDidFailToRegisterForRemoteNotificationsWithError";
const char* const kDorodDidReceiveRemoteNotification = "kDorodDidReceiveRemoteNotification";

namespace
{
std::shared_ptr<RenderPluginDelegate> g_DorodRenderDelegate;

// The order is a contract: entry i belongs to kHandlers[i] in DorodRegisterViewControllerListener
// and to mask bit 1 << i. Insert or move an entry in one table only and listeners get the wrong
// callback.
const char* const kViewControllerNotices[] = {
    kDorodViewWillLayoutSubviews, kDorodViewDidLayoutSubviews,         kDorodViewWillDisappear,
    kDorodViewDidDisappear,       kDorodViewWillAppear,                kDorodViewDidAppear,
    kDorodInterfaceWillChangeOrientation, kDorodInterfaceDidChangeOrientation,
};
} // namespace

// The subscribed callbacks hold a bare pointer to the listener, so its observations have to leave
// the center with it; otherwise a later notification would call into a destroyed object.
DorodNotificationListener::~DorodNotificationListener()
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    for (const Observation& observation : m_Observations)
        center.RemoveObserver(observation.token);
}

void DorodNotificationListener::ObserveNotification(const char* name, HeadlessNotificationCenter::Observer handler)
{
    const int token = GetHeadlessNotificationCenter().AddObserver(name, std::move(handler));
    // Only the pointer to the name is kept, and StopObserving reads it later, so the text must
    // outlive the observation; string literals do. Nothing looks for duplicates: observing the
    // same name twice stores two tokens.
    m_Observations.push_back(Observation{token, name});
}

// Removes each observation whose name is in the list, comparing the text and not the pointers, so
// an equal name from elsewhere matches too. Observations under other names stay, and a count of 0
// removes nothing.
void DorodNotificationListener::StopObserving(const char* const* names, size_t count)
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    for (size_t i = 0; i < m_Observations.size();)
    {
        bool listed = false;
        for (size_t n = 0; n < count && !listed; ++n)
            listed = std::strcmp(m_Observations[i].name, names[n]) == 0;
        if (listed)
        {
            center.RemoveObserver(m_Observations[i].token);
            // The index stays put after an erase because the next element moves into its place:
            // with A, B, C and B listed, erasing index 1 brings C to index 1, which the next pass
            // tests.
            m_Observations.erase(m_Observations.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            ++i;
        }
    }
}

void DorodRegisterLifeCycleListener(LifeCycleListener* listener)
{
    if (listener == nullptr)
        return;
    using L = LifeCycleListener;
    // One row ties a mask bit to the notification's name and to the method it calls. For a virtual
    // method the member pointer still reaches the listener's override.
    struct Entry
    {
        uint32_t bit;
        const char* name;
        void (L::*handler)(const HeadlessNotification&);
    };
    static const Entry kEntries[] = {
        {L::kDidFinishLaunching, "UIApplicationDidFinishLaunchingNotification", &L::didFinishLaunching},
        {L::kDidBecomeActive, "UIApplicationDidBecomeActiveNotification", &L::didBecomeActive},
        {L::kWillResignActive, "UIApplicationWillResignActiveNotification", &L::willResignActive},
        {L::kDidEnterBackground, "UIApplicationDidEnterBackgroundNotification", &L::didEnterBackground},
        {L::kWillEnterForeground, "UIApplicationWillEnterForegroundNotification", &L::willEnterForeground},
        {L::kWillTerminate, "UIApplicationWillTerminateNotification", &L::willTerminate},
    };
    // The mask is read once, here. A handler whose bit is set only after registration gets no
    // subscription. Registering the same listener again adds a second set of observations.
    const uint32_t implemented = listener->implementedLifeCycleHandlers();
    for (const Entry& entry : kEntries)
    {
        if ((implemented & entry.bit) == 0)
            continue;
        const auto handler = entry.handler;
        listener->ObserveNotification(entry.name,
                                      [listener, handler](const HeadlessNotification& n) { (listener->*handler)(n); });
    }
}

void DorodRegisterAppDelegateListener(AppDelegateListener* listener)
{
    if (listener == nullptr)
        return;
    // Covers the life-cycle notices as well, so a listener registered here needs no separate
    // DorodRegisterLifeCycleListener call; making both calls would subscribe those handlers twice.
    DorodRegisterLifeCycleListener(listener);
    using L = AppDelegateListener;
    struct Entry
    {
        uint32_t bit;
        const char* name;
        void (L::*handler)(const HeadlessNotification&);
    };
    static const Entry kEntries[] = {
        {L::kDidRegisterForRemoteNotificationsWithDeviceToken, kDorodDidRegisterForRemoteNotificationsWithDeviceToken,
         &L::didRegisterForRemoteNotificationsWithDeviceToken},
        {L::kDidFailToRegisterForRemoteNotificationsWithError, kDorodDidFailToRegisterForRemoteNotificationsWithError,
         &L::didFailToRegisterForRemoteNotificationsWithError},
        {L::kDidReceiveRemoteNotification, kDorodDidReceiveRemoteNotification, &L::didReceiveRemoteNotification},
        {L::kDidReceiveLocalNotification, kDorodDidReceiveLocalNotification, &L::didReceiveLocalNotification},
        {L::kOnOpenURL, kDorodOnOpenURL, &L::onOpenURL},
        {L::kApplicationDidReceiveMemoryWarning, "UIApplicationDidReceiveMemoryWarningNotification",
         &L::applicationDidReceiveMemoryWarning},
        {L::kApplicationSignificantTimeChange, "UIApplicationSignificantTimeChangeNotification",
         &L::applicationSignificantTimeChange},
        {L::kApplicationWillChangeStatusBarFrame, "UIApplicationWillChangeStatusBarFrameNotification",
         &L::applicationWillChangeStatusBarFrame},
        {L::kApplicationWillChangeStatusBarOrientation, "UIApplicationWillChangeStatusBarOrientationNotification",
         &L::applicationWillChangeStatusBarOrientation},
    };
    // This mask is separate from the life-cycle one, and its bits have meaning only against the
    // table above.
    const uint32_t implemented = listener->implementedAppDelegateHandlers();
    for (const Entry& entry : kEntries)
    {
        if ((implemented & entry.bit) == 0)
            continue;
        const auto handler = entry.handler;
        listener->ObserveNotification(entry.name,
                                      [listener, handler](const HeadlessNotification& n) { (listener->*handler)(n); });
    }
}

void DorodRegisterViewControllerListener(DorodViewControllerListener* listener)
{
    if (listener == nullptr)
        return;
    using L = DorodViewControllerListener;
    // Has no names or bits of its own: the position gives both, through kViewControllerNotices and
    // the shift in the loop below.
    static void (L::*const kHandlers[])(const HeadlessNotification&) = {
        &L::viewWillLayoutSubviews, &L::viewDidLayoutSubviews, &L::viewWillDisappear,
        &L::viewDidDisappear,       &L::viewWillAppear,        &L::viewDidAppear,
        &L::interfaceWillChangeOrientation, &L::interfaceDidChangeOrientation,
    };
    const uint32_t implemented = listener->implementedViewControllerHandlers();
    for (size_t i = 0; i < sizeof(kHandlers) / sizeof(kHandlers[0]); ++i)
    {
        // A mask of 0x30, for example, has bits 4 and 5 set, so only viewWillAppear and
        // viewDidAppear are subscribed.
        if ((implemented & (1u << i)) == 0)
            continue;
        const auto handler = kHandlers[i];
        listener->ObserveNotification(kViewControllerNotices[i],
                                      [listener, handler](const HeadlessNotification& n) { (listener->*handler)(n); });
    }
}

// Takes away only the eight view-controller notices. Life-cycle or other observations of the same
// object remain until they are removed or the object is destroyed.
void DorodUnregisterViewControllerListener(DorodViewControllerListener* listener)
{
    if (listener != nullptr)
        listener->StopObserving(kViewControllerNotices, sizeof(kViewControllerNotices) / sizeof(kViewControllerNotices[0]));
}

// The surface is stored before the subscription, so a life-cycle handler can already use it. Each
// call subscribes again, so this is a once-per-delegate step.
void RenderPluginDelegate::mainDisplayInited(DorodDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    DorodRegisterLifeCycleListener(this);
}

uint32_t RenderPluginArrayDelegate::implementedRenderHandlers() const
{
    // Claims all three events whatever the members implement, since the callers test this mask
    // before they call. The choice for each member is made in ForEachRenderMember.
    return kOnBeforeMainDisplaySurfaceRecreate | kOnAfterMainDisplaySurfaceRecreate | kOnFrameResolved;
}

uint32_t RenderPluginArrayDelegate::implementedLifeCycleHandlers() const
{
    // kDidFinishLaunching is not in the mask, so registering the array does not subscribe it to
    // that notice.
    return kDidBecomeActive | kWillResignActive | kDidEnterBackground | kWillEnterForeground | kWillTerminate;
}

void RenderPluginArrayDelegate::mainDisplayInited(DorodDisplaySurfaceBase* surface)
{
    // The base step stores the surface and subscribes the array itself; it runs even when there is
    // no member array.
    RenderPluginDelegate::mainDisplayInited(surface);
    // The local reference keeps this array alive through the loop. If a member installs another
    // array meanwhile, the pass still finishes over the old one.
    const std::shared_ptr<const DelegateArray> members = m_DelegateArray;
    if (members == nullptr)
        return;
    for (const std::shared_ptr<RenderPluginDelegate>& member : *members)
    {
        // No mask is tested here: every member that is not null is told of the surface, in array
        // order.
        if (member != nullptr)
            member->mainDisplayInited(surface);
    }
}

namespace
{
// Calls each member that implements the event, in array order. Render and life-cycle events have
// separate masks, so lifeCycle says which of the two bit belongs to; the wrong flag would test the
// bit against unrelated handlers.
template <typename Call>
void ForEachRenderMember(const std::shared_ptr<const RenderPluginArrayDelegate::DelegateArray>& array, uint32_t bit,
                         bool lifeCycle, Call call)
{
    // A copy of the reference: a member may replace the array.
    const std::shared_ptr<const RenderPluginArrayDelegate::DelegateArray> members = array;
    if (members == nullptr)
        return;
    for (const std::shared_ptr<RenderPluginDelegate>& member : *members)
    {
        if (member == nullptr)
            continue;
        // Asked anew at every event, unlike the masks read at registration, so a member's changed
        // answer takes effect with the next call.
        const uint32_t implemented =
            lifeCycle ? member->implementedLifeCycleHandlers() : member->implementedRenderHandlers();
        if ((implemented & bit) != 0)
            call(*member);
    }
}
} // namespace

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // All members get the same params pointer, so what one member changes there is seen by the
    // members after it.
    ForEachRenderMember(m_DelegateArray, kOnBeforeMainDisplaySurfaceRecreate, false,
                        [params](RenderPluginDelegate& m) { m.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    ForEachRenderMember(m_DelegateArray, kOnAfterMainDisplaySurfaceRecreate, false,
                        [](RenderPluginDelegate& m) { m.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    ForEachRenderMember(m_DelegateArray, kOnFrameResolved, false,
                        [](RenderPluginDelegate& m) { m.onFrameResolved(); });
}

void RenderPluginArrayDelegate::didBecomeActive(const HeadlessNotification& n)
{
    // Capturing the notification by reference is enough because the members are called before this
    // method returns.
    ForEachRenderMember(m_DelegateArray, kDidBecomeActive, true, [&n](RenderPluginDelegate& m) { m.didBecomeActive(n); });
}

void RenderPluginArrayDelegate::willResignActive(const HeadlessNotification& n)
{
    ForEachRenderMember(m_DelegateArray, kWillResignActive, true,
                        [&n](RenderPluginDelegate& m) { m.willResignActive(n); });
}

void RenderPluginArrayDelegate::didEnterBackground(const HeadlessNotification& n)
{
    ForEachRenderMember(m_DelegateArray, kDidEnterBackground, true,
                        [&n](RenderPluginDelegate& m) { m.didEnterBackground(n); });
}

void RenderPluginArrayDelegate::willEnterForeground(const HeadlessNotification& n)
{
    ForEachRenderMember(m_DelegateArray, kWillEnterForeground, true,
                        [&n](RenderPluginDelegate& m) { m.willEnterForeground(n); });
}

void RenderPluginArrayDelegate::willTerminate(const HeadlessNotification& n)
{
    ForEachRenderMember(m_DelegateArray, kWillTerminate, true, [&n](RenderPluginDelegate& m) { m.willTerminate(n); });
}

void DorodSetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    // Only stores the delegate: it is not told of a display that is already up. The previous one
    // loses this reference and is destroyed if nothing else holds it. Null leaves no delegate, and
    // the forwarding functions below then do nothing.
    g_DorodRenderDelegate = std::move(delegate);
}

RenderPluginDelegate* DorodGetRenderDelegate()
{
    // The pointer is borrowed and lends no ownership; it can dangle once the delegate is replaced,
    // so fetch it again instead of keeping it.
    return g_DorodRenderDelegate.get();
}

void DorodRenderDelegateMainDisplayInited(DorodDisplaySurfaceBase* surface)
{
    // The copied reference keeps the delegate alive during the call, even if it replaces itself
    // through DorodSetRenderDelegate. This event has no mask bit and goes to any delegate that is
    // set.
    if (const std::shared_ptr<RenderPluginDelegate> delegate = g_DorodRenderDelegate)
        delegate->mainDisplayInited(surface);
}

void DorodRenderDelegateBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // Held by a copy for the length of the call, as above. A delegate whose mask lacks the bit is
    // skipped even if it overrides the method.
    const std::shared_ptr<RenderPluginDelegate> delegate = g_DorodRenderDelegate;
    if (delegate != nullptr &&
        (delegate->implementedRenderHandlers() & RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate) != 0)
        delegate->onBeforeMainDisplaySurfaceRecreate(params);
}

void DorodRenderDelegateAfterMainDisplaySurfaceRecreate()
{
    const std::shared_ptr<RenderPluginDelegate> delegate = g_DorodRenderDelegate;
    if (delegate != nullptr &&
        (delegate->implementedRenderHandlers() & RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate) != 0)
        delegate->onAfterMainDisplaySurfaceRecreate();
}

void DorodRenderDelegateFrameResolved()
{
    const std::shared_ptr<RenderPluginDelegate> delegate = g_DorodRenderDelegate;
    // The mask is read each time a frame is resolved, so implementedRenderHandlers should stay
    // cheap.
    if (delegate != nullptr && (delegate->implementedRenderHandlers() & RenderPluginDelegate::kOnFrameResolved) != 0)
        delegate->onFrameResolved();
}
