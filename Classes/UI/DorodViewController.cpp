/*
 * Turns UIKit's calls on a root view controller into shell notices and into calls on the
 * application controller and the keyboard. Constructing a base controller puts the rotation
 * handlers on its shared class, so they then serve its subclasses too. A rotation reaches either
 * the will/did pair or the single transition handler, which brackets the change with a start
 * before it and a finish after it. Two orientation numberings meet here, the interface's and the
 * engine's screen values, and the helpers convert at each boundary. The status-bar answers and the
 * one activity indicator are file-wide state, used from the main thread without locks.
 */
#include "Classes/UI/DorodViewController.h"

#include "Classes/UI/DorodView.h"

#include "Classes/Dorod/DorodBundleInfo.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/Dorod/ScreenManagerIPhone.h"
#include "Classes/DorodAppController.h"
#include "Classes/Plugins/PluginListeners.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Runtime/Misc/PlayerSettings.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// -1 until read.
int g_StatusBarHiddenCache = -1;
int g_StatusBarStyleCache = -1;

// Owns the one indicator there can be; null means none is showing, and that is what the start and
// stop functions test.
std::unique_ptr<ActivityIndicator> activityIndicator;

void ControllerWillRotate(UIViewController* self, int64_t orientation, double)
{
    // View animations stay on during the turn only when the player settings use the system's
    // autorotation; ControllerDidRotate turns them on again.
    HeadlessSetViewAnimationsEnabled(DorodGetUseOSAutorotation());
    if (SharedAppController != nullptr)
        SharedAppController->interfaceWillChangeOrientationTo(static_cast<int>(orientation));
    KeyboardDelegate::StartReorientation();
    DorodPostViewControllerNotification(kDorodInterfaceWillChangeOrientation);
    (void)self;
}

void ControllerDidRotate(UIViewController* self, int64_t fromOrientation)
{
    (void)self;
    if (SharedAppController != nullptr)
        SharedAppController->interfaceDidChangeOrientationFrom(static_cast<int>(fromOrientation));
    KeyboardDelegate::FinishReorientation();
    // Switched on whatever the setting says, since ControllerWillRotate may have turned animations
    // off and the switch is not tied to this controller.
    HeadlessSetViewAnimationsEnabled(true);
    DorodPostViewControllerNotification(kDorodInterfaceDidChangeOrientation);
}

// Does the work of both older handlers in one call: the part before the change runs at once, the
// part after it is handed to the coordinator. Unlike the older pair, it posts no orientation
// notices of its own.
void ControllerTransition(UIViewController* self, double, double, UIViewControllerTransitionCoordinator* coordinator)
{
    const int cur = ControllerInterfaceOrientation(self);
    DorodAffineTransform transform{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    if (coordinator != nullptr)
        transform = coordinator->targetTransform;
    const int next = OrientationAfterTransform(cur, transform);
    const int nextInterface = InterfaceOrientationFromScreen(next);
    // The mask has bit 1 << orientation, so a portrait-only controller (mask 2) lets through only
    // interface orientation 1. The test comes before any side effect: a refused turn must not
    // leave the keyboard in a started reorientation or animations switched off.
    if ((self->supportedInterfaceOrientations() & (1u << nextInterface)) == 0)
        return;
    HeadlessSetViewAnimationsEnabled(DorodGetUseOSAutorotation());
    KeyboardDelegate::StartReorientation();
    if (SharedAppController != nullptr)
        SharedAppController->interfaceWillChangeOrientationTo(nextInterface);
    if (coordinator == nullptr)
        return;
    // The old orientation is captured by value because the controller's own may have changed by
    // the time the block runs. It was kept as a screen value, so it is converted back for the
    // application controller.
    coordinator->animateAlongsideTransition([self, cur] {
        // The view lays itself out again for its new size.
        if (SharedAppController != nullptr)
            SharedAppController->interfaceDidChangeOrientationFrom(InterfaceOrientationFromScreen(cur));
        KeyboardDelegate::FinishReorientation();
        HeadlessSetViewAnimationsEnabled(true);
        (void)self;
    });
}

// Without player settings no edge is deferred.
bool ControllerDeferBit(int32_t bit)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && (settings->deferSystemGesturesMode & bit) != 0;
}
} // namespace

DorodViewControllerBase::DorodViewControllerBase()
{
    // Runs for each controller made, though the handlers belong to the class. Repeating it is
    // harmless, as the same implementations are set again, but other handlers put on this class by
    // hand are replaced when the next controller is constructed.
    AddViewControllerRotationHandling(DorodViewControllerBaseClass(), &ControllerWillRotate, &ControllerDidRotate,
                                      &ControllerTransition);
}

HeadlessObjCClass& DorodViewControllerBaseClass()
{
    // A function-local static, so the class exists whenever the first caller needs it and each
    // caller gets the same object to install methods on.
    static HeadlessObjCClass cls("DorodViewControllerBase", &HeadlessUIViewControllerClass());
    return cls;
}

const HeadlessObjCClass* DorodViewControllerBase::objcClass() const
{
    return &DorodViewControllerBaseClass();
}

bool DorodViewControllerBase::prefersStatusBarHidden()
{
    if (g_StatusBarHiddenCache < 0)
    {
        const int32_t value = DorodBundleInfoValues().statusBarHidden;
        // A negative value from the bundle counts as hidden. Storing 1 for it also keeps the cache
        // from going negative, which would make each call read the bundle again.
        g_StatusBarHiddenCache = value < 0 ? 1 : value;
    }
    return g_StatusBarHiddenCache != 0;
}

int64_t DorodViewControllerBase::preferredStatusBarStyle()
{
    // Only the exact light-content name gives 1; a missing or different name gives 0, the default
    // style.
    if (g_StatusBarStyleCache < 0)
        g_StatusBarStyleCache = DorodBundleInfoValues().statusBarStyle == "UIStatusBarStyleLightContent" ? 1 : 0;
    return g_StatusBarStyleCache;
}

uint32_t DorodViewControllerBase::preferredScreenEdgesDeferringSystemGestures()
{
    // The bits are UIKit's edge values and also those tested in deferSystemGesturesMode, so a mode
    // of 5 defers the top (1) and the bottom (4) and returns 5.
    uint32_t edges = 0;
    if (DorodGetDeferSystemGesturesTopEdge())
        edges |= 1;
    if (DorodGetDeferSystemGesturesLeftEdge())
        edges |= 2;
    if (DorodGetDeferSystemGesturesBottomEdge())
        edges |= 4;
    if (DorodGetDeferSystemGesturesRightEdge())
        edges |= 8;
    return edges;
}

bool DorodViewControllerBase::prefersHomeIndicatorAutoHidden()
{
    return DorodGetHideHomeButton();
}

void DorodViewControllerBase::viewWillLayoutSubviews()
{
    // UIViewController's own handling comes first, so listeners hear of the event after it. The
    // other layout and appearance callbacks below keep the same order.
    UIViewController::viewWillLayoutSubviews();
    DorodPostViewControllerNotification(kDorodViewWillLayoutSubviews);
}

void DorodViewControllerBase::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    DorodPostViewControllerNotification(kDorodViewDidLayoutSubviews);
}

void DorodViewControllerBase::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    DorodPostViewControllerNotification(kDorodViewWillAppear);
}

void DorodViewControllerBase::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    DorodPostViewControllerNotification(kDorodViewDidAppear);
}

void DorodViewControllerBase::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    DorodPostViewControllerNotification(kDorodViewWillDisappear);
}

void DorodViewControllerBase::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    DorodPostViewControllerNotification(kDorodViewDidDisappear);
}

void DorodViewControllerBase::ResetStatusBarCacheForTests()
{
    g_StatusBarHiddenCache = -1;
    g_StatusBarStyleCache = -1;
}

void DorodPortraitOnlyViewController::viewWillAppear(bool animated)
{
    // The orientation is passed on before the base call, because that call posts the will-appear
    // notice and listeners should find the application already updated. The number is the bit
    // position in this class's mask: 1 for mask 2.
    if (SharedAppController != nullptr)
        SharedAppController->updateAppOrientation(1);
    DorodViewControllerBase::viewWillAppear(animated);
}

void DorodPortraitUpsideDownOnlyViewController::viewWillAppear(bool animated)
{
    if (SharedAppController != nullptr)
        SharedAppController->updateAppOrientation(2);
    DorodViewControllerBase::viewWillAppear(animated);
}

void DorodLandscapeLeftOnlyViewController::viewWillAppear(bool animated)
{
    // Landscape left is interface orientation 4 and landscape right is 3, matching the masks 16 (1
    // << 4) and 8 (1 << 3); the two are easily swapped.
    if (SharedAppController != nullptr)
        SharedAppController->updateAppOrientation(4);
    DorodViewControllerBase::viewWillAppear(animated);
}

void DorodLandscapeRightOnlyViewController::viewWillAppear(bool animated)
{
    if (SharedAppController != nullptr)
        SharedAppController->updateAppOrientation(3);
    DorodViewControllerBase::viewWillAppear(animated);
}

uint32_t DorodDefaultViewController::supportedInterfaceOrientations()
{
    // A failed check is only reported: if the failure handler returns, the mask is still computed
    // and answered.
    if (!DorodShouldAutorotate())
        HeadlessHandleFailure("-[DorodDefaultViewController supportedInterfaceOrientations]", __FILE__, __LINE__,
                              "DorodDefaultViewController should be used only if dorod is set to autorotate");
    return EnabledInterfaceOrientationsMask();
}

namespace
{
// The class's own method for selector goes back to the inherited one.
void RotationMethodBackToInherited(HeadlessObjCClass& cls, const char* selector)
{
    // A class that merely inherits the method already behaves as wanted, so it gets no entry of
    // its own.
    if (cls.ownMethod(selector) == nullptr)
        return;
    const HeadlessObjCMethod* inherited = HeadlessClassGetInstanceMethod(cls.superclass(), selector);
    // The inherited implementation is looked up now and copied in, so a later change to the
    // superclass's method does not reach this class. It is null when no ancestor has the method.
    HeadlessClassReplaceMethod(&cls, selector, inherited != nullptr ? inherited->imp : nullptr, nullptr);
}
} // namespace

void AddViewControllerRotationHandling(HeadlessObjCClass& cls, UIViewController::WillRotateIMP willRotate,
                                       UIViewController::DidRotateIMP didRotate,
                                       UIViewController::TransitionIMP transition)
{
    // One road per system: the other's methods are left to UIKit.
    if (transition != nullptr && iosVersionAtLeast_8_0)
    {
        // The selector must already be known to the class or one of its ancestors, as its type
        // encoding is taken from there. UIViewController itself is not altered, so unrelated
        // controllers keep their behaviour.
        ObjCSetKnownInstanceMethod(&cls, UIViewController::kTransitionSelector, reinterpret_cast<HeadlessIMP>(transition));
        RotationMethodBackToInherited(cls, UIViewController::kWillRotateSelector);
        RotationMethodBackToInherited(cls, UIViewController::kDidRotateSelector);
    }
    else
    {
        // Also taken on newer systems when no transition handler is given. Neither handler of the
        // pair is checked for null, so callers must supply both.
        ObjCSetKnownInstanceMethod(&cls, UIViewController::kWillRotateSelector, reinterpret_cast<HeadlessIMP>(willRotate));
        ObjCSetKnownInstanceMethod(&cls, UIViewController::kDidRotateSelector, reinterpret_cast<HeadlessIMP>(didRotate));
        RotationMethodBackToInherited(cls, UIViewController::kTransitionSelector);
    }
}

// The result is in the engine's screen numbering, despite the interface value it is read from; 0
// means there is no controller.
int ControllerInterfaceOrientation(const UIViewController* controller)
{
    return controller != nullptr ? ScreenOrientationFromInterface(static_cast<int>(controller->interfaceOrientation))
                                 : 0;
}

uint32_t EnabledInterfaceOrientationsMask()
{
    uint32_t mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        // The bit is shifted by the orientation itself, so bit 0 stays clear: with 1 and 3 enabled
        // the mask is 2 | 8 = 10, and with none enabled it is 0.
        if (DorodIsOrientationEnabled(orientation))
            mask |= 1u << orientation;
    }
    return mask;
}

void ApplyOrientationToView(const UIViewController* controller, HeadlessView* view, int orientation)
{
    if (view == nullptr)
        return;
    const int from = controller != nullptr ? InterfaceOrientationFromScreen(
                                                 static_cast<int>(controller->interfaceOrientation))
                                           : 1;
    // From system 8.0 window coordinates turn with the interface, so the view needs only the
    // difference from the controller's orientation; earlier systems need the full rotation.
    const DorodAffineTransform t =
        iosVersionAtLeast_8_0 ? OrientationTransform(from, orientation) : RotationForOrientation(orientation);
    // The step from the view's present transform to the new one. If the view already has the new
    // transform this is the identity, and the size stays as it is.
    const DorodAffineTransform m = DorodAffineTransformConcat(DorodAffineTransformInvert(view->transform), t);
    // Both sides are read before the transform is assigned, so the new size is worked out from the
    // old one.
    const double w = view->frame().width;
    const double h = view->frame().height;
    view->transform = t;
    DorodRect bounds = view->frame();
    // A quarter turn has a = d = 0 and b, c = ±1, so 320 x 480 becomes 480 x 320. The absolute
    // value drops the sign a rotation brings in, and a half turn keeps the sides.
    bounds.width = std::fabs(w * m.a + h * m.c);
    bounds.height = std::fabs(w * m.b + h * m.d);
    view->setFrame(bounds);
}

bool DorodGetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

bool DorodGetHideHomeButton()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->hideHomeButton;
}

bool DorodGetDeferSystemGesturesTopEdge()
{
    return ControllerDeferBit(1);
}

bool DorodGetDeferSystemGesturesLeftEdge()
{
    return ControllerDeferBit(2);
}

bool DorodGetDeferSystemGesturesBottomEdge()
{
    return ControllerDeferBit(4);
}

bool DorodGetDeferSystemGesturesRightEdge()
{
    return ControllerDeferBit(8);
}

void DorodPostViewControllerNotification(const char* name)
{
    HeadlessNotification notification;
    notification.name = name;
    // The sender is the root view controller even when another controller's callback posts the
    // notice. Before the application controller exists the notice still goes out, with a null
    // sender.
    notification.object = SharedAppController != nullptr ? SharedAppController->rootViewController() : nullptr;
    GetHeadlessNotificationCenter().Post(notification);
}

void ActivityIndicator::show(UIView* parent)
{
    // Set before layoutSubviews runs, which centres on this parent. The pointer is not owned, so
    // the parent must outlive its use here.
    _parent = parent;
    addToView(parent);
    startAnimating();
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    // The parent's bounds are used because a view's centre is given in its parent's coordinates: a
    // 320 x 480 parent gives (160, 240).
    if (_parent != nullptr)
        center = DorodPoint{_parent->boundsWidth * 0.5, _parent->boundsHeight * 0.5};
}

void DorodStartActivityIndicator(UIView* parent, int64_t style)
{
    // A negative style means no indicator. While one exists a second start is ignored, even for
    // another parent or style; it has to be stopped first.
    if (style < 0 || activityIndicator != nullptr)
        return;
    activityIndicator = std::make_unique<ActivityIndicator>(style);
    activityIndicator->contentScaleFactor = HeadlessMainScreenScale();
    activityIndicator->show(parent);
}

void DorodStopActivityIndicator()
{
    if (activityIndicator == nullptr)
        return;
    // The indicator leaves its parent before it is destroyed, so the parent is not left listing a
    // dead view. Clearing the pointer lets a later start make a new one.
    activityIndicator->stopAnimating();
    activityIndicator->removeFromSuperview();
    activityIndicator.reset();
}

ActivityIndicator* DorodGetActivityIndicator()
{
    // A borrowed pointer, null when none is showing and no longer valid after
    // DorodStopActivityIndicator.
    return activityIndicator.get();
}
