// The application controller's window content and root view controllers:
// one autorotating root under auto-rotation, else a root that supports only
// the requested orientation, swapped to turn the interface.
#include "Classes/DorodAppController.h"

#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/UI/DorodView.h"
#include "Classes/UI/DorodViewController.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/HeadlessApplication/HeadlessGLES.h"
#include "Platform/HeadlessApplication/HeadlessMetal.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

namespace
{
const char* const kViewHandlingFile = "DorodAppController+ViewHandling.cpp";
// Null until SetDorodFinishRenderingHook installs a function, and DorodFinishRendering does
// nothing while it is null.
void (*g_FinishRenderingHook)() = nullptr;
} // namespace

void DorodFinishRendering()
{
    if (g_FinishRenderingHook != nullptr)
        g_FinishRenderingHook();
}

// Keeps one hook only: a later call replaces the earlier one, and passing null removes it.
void SetDorodFinishRenderingHook(void (*hook)())
{
    g_FinishRenderingHook = hook;
}

// Slot 0 holds the autorotating controller and slots 1 to 4 the single-orientation ones. The
// result is null for an index outside 0 to 4 and for a slot not filled yet; the array keeps
// ownership.
DorodViewControllerBase* DorodAppController::viewControllerForOrientation(int index) const
{
    return index >= 0 && index < 5 ? m_ViewControllerForOrientation[index].get() : nullptr;
}

std::unique_ptr<DorodView> DorodAppController::createDorodView()
{
    return DorodView::initFromMainScreen();
}

DorodViewControllerBase* DorodAppController::createDorodViewControllerDefault()
{
    return new DorodDefaultViewController();
}

// Returns a raw new object that the caller must own; createRootViewControllerForOrientation puts
// it straight into a slot. Only 1 to 4 have a controller, and other values report a failure and
// give null.
DorodViewControllerBase* DorodAppController::createDorodViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
    case 1: return new DorodPortraitOnlyViewController();
    case 2: return new DorodPortraitUpsideDownOnlyViewController();
    case 3: return new DorodLandscapeRightOnlyViewController();
    case 4: return new DorodLandscapeLeftOnlyViewController();
    default:
        HeadlessHandleFailure("-[DorodAppController createDorodViewControllerForOrientation:]", kViewHandlingFile,
                              __LINE__, "bad UIInterfaceOrientation provided");
        return nullptr;
    }
}

// Controllers are made on first request and then kept, so turning back to an orientation reuses
// its object. The first request for 3 fills slot 3 with the landscape-right controller, and the
// next one returns that same pointer.
DorodViewControllerBase* DorodAppController::createRootViewControllerForOrientation(int orientation)
{
    if (orientation == 0)
        HeadlessHandleFailure("-[DorodAppController createRootViewControllerForOrientation:]", kViewHandlingFile,
                              __LINE__, "Bad UIInterfaceOrientation provided");
    if (orientation < 0 || orientation > 4)
        orientation = InterfaceOrientationFromScreen(orientation);
    // The value becomes an array index next, so a negative one must not get through.
    if (orientation < 0)
        orientation = 0;
    std::unique_ptr<DorodViewControllerBase>& slot = m_ViewControllerForOrientation[orientation];
    if (slot == nullptr)
        slot.reset(createDorodViewControllerForOrientation(orientation));
    return slot.get();
}

// Under autorotation the root is slot 0, made on first use. Otherwise the requested screen
// orientation is converted to an interface orientation and picks a single-orientation controller.
DorodViewControllerBase* DorodAppController::createRootViewController()
{
    DorodViewControllerBase* controller = nullptr;
    if (DorodShouldAutorotate())
    {
        if (m_ViewControllerForOrientation[0] == nullptr)
            m_ViewControllerForOrientation[0].reset(createDorodViewControllerDefault());
        controller = m_ViewControllerForOrientation[0].get();
    }
    if (controller == nullptr)
        controller = createRootViewControllerForOrientation(InterfaceOrientationFromScreen(DorodRequestedScreenOrientation()));
    // Only the first root sets the current orientation here, while it is still 0. Later turns go
    // through orientInterface, which announces the change before and after.
    if (m_CurOrientation == 0 && controller != nullptr)
        updateAppOrientation(ControllerInterfaceOrientation(controller));
    return controller;
}

// Gives the transition an autorotating controller other than the one in slot 0, without destroying
// that one. With A in slot 0, the first call makes B and leaves B in slot 0 and A as the spare;
// the next call swaps A back and makes nothing. A must outlive the swap because m_RootController
// may still point to it.
DorodViewControllerBase* DorodAppController::createSecondaryAutorotatingViewController()
{
    if (m_SecondaryAutorotatingViewController == nullptr)
        m_SecondaryAutorotatingViewController.reset(createDorodViewControllerDefault());
    std::swap(m_SecondaryAutorotatingViewController, m_ViewControllerForOrientation[0]);
    return m_ViewControllerForOrientation[0].get();
}

// The view is attached to m_RootController, not to the argument, so createUI must assign that
// member before calling this.
void DorodAppController::willStartWithViewController(UIViewController* controller)
{
    (void)controller;
    if (m_DorodView != nullptr)
        m_DorodView->contentScaleFactor = HeadlessMainScreenScale();
    m_RootView = m_DorodView.get();
    if (m_RootController != nullptr)
        m_RootController->view = m_RootView;
}

// Swaps the root while the window is hidden. The one root view is taken from the old controller
// before the new one gets it, so the two do not hold it at once. m_RootController is a plain
// pointer: the controller passed in must stay owned by a slot or by the spare member.
void DorodAppController::transitionToViewController(DorodViewControllerBase* controller)
{
    // Runs first, while m_RootController still names the outgoing controller.
    willTransitionToViewController(controller, m_RootController);
    if (m_Window != nullptr)
        m_Window->hidden = true;
    if (m_RootController != nullptr)
        m_RootController->view = nullptr;
    if (m_Window != nullptr)
    {
        // The window passes through having no root, so the old controller is let go before the new
        // one is set.
        m_Window->setRootViewController(nullptr);
        m_Window->setRootViewController(controller);
    }
    m_RootController = controller;
    if (controller != nullptr)
        controller->view = m_RootView;
    if (m_Window != nullptr)
    {
        m_Window->hidden = false;
        m_Window->makeKeyAndVisible();
        m_Window->layoutSubviews();
    }
}

// The order matters: the view must exist before willStartWithViewController makes it the root
// view, and the root controller must be set before that call attaches the view to it. An existing
// view or window is kept.
void DorodAppController::createUI()
{
    // The rendering view and the window, both the main screen's size.
    if (m_DorodView == nullptr)
    {
        m_DorodView = createDorodView();
        // The main display draws into the rendering view's layer.
        if (m_DorodView != nullptr)
        {
            // Both graphics paths get the same layer, so nothing here depends on which rendering
            // API is selected.
            SetHeadlessGLESMainViewLayer(m_DorodView->sharedLayer());
            SetHeadlessMetalMainViewLayer(m_DorodView->sharedLayer());
        }
    }
    if (m_Window == nullptr)
        m_Window = std::make_unique<UIWindow>(HeadlessMainScreenBounds());
    m_RootController = createRootViewController();
    willStartWithViewController(m_RootController);
    // The window's first layout pass: the view reports its size in the
    // orientation the first root controller gave it.
    if (m_DorodView != nullptr)
        m_DorodView->layoutSubviews();
    if (m_RootView == nullptr)
        HeadlessHandleFailure("-[DorodAppController createUI]", kViewHandlingFile, __LINE__,
                              "_rootView  should be inited at this point");
    if (m_RootController == nullptr)
        HeadlessHandleFailure("-[DorodAppController createUI]", kViewHandlingFile, __LINE__,
                              "_rootController should be inited at this point");
    m_Window->makeKeyAndVisible();
    // Animations stay off through the launch, until showGameUI turns them on again as its last
    // step.
    HeadlessSetViewAnimationsEnabled(false);
    // The launch screen's copy, with the loading indicator over it.
    ShowSplashScreen(m_Window.get());
    DorodStartActivityIndicator(SplashScreen::Instance(), DorodBundleInfoValues().loadingActivityIndicatorStyle);
}

void DorodAppController::showGameUI()
{
    DorodStopActivityIndicator();
    HideSplashScreen();
    if (m_RootController != nullptr)
    {
        // A pending orientation is applied before the surface is built, so the surface is made for
        // the interface as it will show. On the first show shellReady is still false here, so
        // orientInterface skips DorodFinishRendering.
        checkOrientationRequest();
        // The surface is built for the view as the game shows (the shell
        // is not ready yet: no frame is run into it here).
        if (m_DorodView != nullptr)
            m_DorodView->recreateRenderingSurface();
        if (m_RootView != nullptr && m_Window != nullptr)
            m_RootView->addToView(m_Window.get());
        if (m_Window != nullptr)
            m_Window->setRootViewController(m_RootController);
    }
    DorodShellState& state = GetDorodShellState();
    state.shellReady = true;
    // The first engine frame fills the surface unshown, then a full frame is
    // drawn and presented before the display link takes over.
    state.suppressPresent = true;
    // Called after each change of suppressPresent so that the present hold follows the flag.
    DorodUpdatePresentHold();
    if (!DorodIsPaused())
        DorodRunOneFrame();
    state.suppressPresent = false;
    // The repaint that follows checks orientation requests and the surface again, so a request
    // made during the unshown frame is applied before the first presented one. While paused it
    // still does this but runs no engine frame.
    DorodUpdatePresentHold();
    // A quit in that frame already ended the frames.
    if (!state.framesHalted && !framesEnded())
        repaint();
    HeadlessSetViewAnimationsEnabled(true);
}

// Follows the chain of presented controllers to its end: if the root presents B and B presents C,
// the result is C. Without a window or a root it is null.
UIViewController* DorodAppController::topMostController() const
{
    UIViewController* top = m_Window != nullptr ? m_Window->rootViewController() : nullptr;
    while (top != nullptr && top->presentedViewController() != nullptr)
        top = top->presentedViewController();
    return top;
}

// The caller owns the snapshot and must expect null, both below iOS 8 and before the root view is
// set.
std::unique_ptr<HeadlessView> DorodAppController::createSnapshotView()
{
    if (!iosVersionAtLeast_8_0 || m_RootView == nullptr)
        return nullptr;
    return m_RootView->snapshotViewAfterScreenUpdates(true);
}

void DorodForceAutorotateRefresh()
{
    if (SharedAppController != nullptr)
        SharedAppController->forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
}

// Each orientation is one bit of the mask: a mask of 24 enables 3 (bit value 8) and 4 (bit value
// 16), so orientation 1 (bit value 2) is disabled. The range test comes first because shifting by
// a negative count or by 32 or more is undefined.
bool DorodAppController::isCurrentInterfaceOrientationEnabled() const
{
    return m_CurOrientation >= 0 && m_CurOrientation < 32 &&
           (EnabledInterfaceOrientationsMask() & (1u << m_CurOrientation)) != 0;
}

void DorodAppController::forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded()
{
    // Before the window's content exists (the launch sets the enabled
    // orientations first) there is no root to refresh.
    if (m_RootController == nullptr || !DorodShouldAutorotate())
        return;
    // If the current orientation is still enabled, a rotation attempt is enough and the root
    // stays. If not, the root is exchanged for the other autorotating controller through a full
    // transition.
    if (isCurrentInterfaceOrientationEnabled())
        HeadlessAttemptRotationToDeviceOrientation();
    else
        transitionToViewController(createSecondaryAutorotatingViewController());
}

void DorodAppController::checkOrientationRequest()
{
    // Without a root the request is left pending, since the commit at the end is not reached, and
    // a later call can still apply it.
    if (m_RootController == nullptr || !DorodHasOrientationRequest())
        return;
    if (DorodShouldAutorotate())
    {
        // This also holds after a swap with the spare, because the swap puts the new root into
        // slot 0. The other branch handles a change from a fixed orientation to autorotation.
        if (m_RootController == m_ViewControllerForOrientation[0].get())
        {
            forceAutorotatingControllerToRefreshEnabledOrientationsIfNeeded();
        }
        else
        {
            transitionToViewController(createRootViewController());
            HeadlessAttemptRotationToDeviceOrientation();
        }
    }
    else
    {
        orientInterface(InterfaceOrientationFromScreen(DorodRequestedScreenOrientation()));
    }
    // Marks the request as handled; repaint calls this method each time, and would otherwise apply
    // the same request again.
    DorodOrientationRequestWasCommitted();
}

void DorodAppController::orientInterface(int orientation)
{
    // A matching orientation is not enough to stop here. If the interface is at 3 under the
    // autorotating root and 3 is requested, the root must still be replaced by the one that
    // supports only 3.
    if (orientation == m_CurOrientation && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    // Rendering is finished before the transition hides the window and detaches the view.
    if (GetDorodShellState().shellReady)
        DorodFinishRendering();
    KeyboardDelegate::StartReorientation();
    HeadlessTransactionBegin();
    // Saved before the change is announced, so the closing notification can still report the
    // orientation being left.
    const int old = m_CurOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(old);
    SetHeadlessStatusBarOrientation(orientation);
    HeadlessTransactionCommit();
    KeyboardDelegate::FinishReorientation();
}

// Reaches the controllers that are kept but not currently the root as well, including the spare.
// Empty slots are skipped, so the block does not have to handle null.
void DorodAppController::executeForEveryViewController(const std::function<void(DorodViewControllerBase*)>& block)
{
    for (const std::unique_ptr<DorodViewControllerBase>& controller : m_ViewControllerForOrientation)
    {
        if (controller != nullptr)
            block(controller.get());
    }
    if (m_SecondaryAutorotatingViewController != nullptr)
        block(m_SecondaryAutorotatingViewController.get());
}

void DorodAppController::notifyHideHomeButtonChange()
{
    if (!iosVersionAtLeast_11_0)
        return;
    // Each controller reads prefersHomeIndicatorAutoHidden again; the
    // stand-in has nothing to redraw.
    executeForEveryViewController([](DorodViewControllerBase* controller) { controller->prefersHomeIndicatorAutoHidden(); });
}

void DorodAppController::notifyDeferSystemGesturesChange()
{
    // Deferring system gestures by screen edge exists from iOS 11 on, so older systems have
    // nothing to read again.
    if (!iosVersionAtLeast_11_0)
        return;
    executeForEveryViewController(
        [](DorodViewControllerBase* controller) { controller->preferredScreenEdgesDeferringSystemGestures(); });
}

// DorodDeliverUIEvents calls this once its request flag is set; before the shared controller
// exists it does nothing.
void DorodNotifyHideHomeButtonChange()
{
    if (SharedAppController != nullptr)
        SharedAppController->notifyHideHomeButtonChange();
}

void DorodNotifyDeferSystemGesturesChange()
{
    if (SharedAppController != nullptr)
        SharedAppController->notifyDeferSystemGesturesChange();
}
