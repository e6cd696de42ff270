// The view controllers at the window's root and the orientation arithmetic
// they share. DorodViewControllerBase answers the status bar (from the
// bundle's "Info.plist", read once), the home indicator and the deferred
// screen edges (from the player settings), posts its view's life as the
// shell's notices, and turns an interface rotation into the application
// controller's and the keyboard's before and after calls: through the size
// transition on systems 8.0 and later, the older rotation pair before. Four
// subclasses pin one orientation; DorodDefaultViewController rotates among
// the enabled ones. The loading activity indicator shown over the splash
// screen. Main thread.
#pragma once

#include "Classes/UI/OrientationSupport.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include <cstdint>

class DorodViewControllerBase : public UIViewController
{
public:
    DorodViewControllerBase();

    bool shouldAutorotate() override { return true; }
    bool prefersStatusBarHidden() override;
    int64_t preferredStatusBarStyle() override;
    uint32_t preferredScreenEdgesDeferringSystemGestures() override;
    bool prefersHomeIndicatorAutoHidden() override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    const HeadlessObjCClass* objcClass() const override;

    // Forgets the status-bar values read (tests).
    static void ResetStatusBarCacheForTests();
};

class DorodPortraitOnlyViewController : public DorodViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override { return 2; }
    void viewWillAppear(bool animated) override;
};

class DorodPortraitUpsideDownOnlyViewController : public DorodViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override { return 4; }
    void viewWillAppear(bool animated) override;
};

class DorodLandscapeLeftOnlyViewController : public DorodViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override { return 16; }
    void viewWillAppear(bool animated) override;
};

class DorodLandscapeRightOnlyViewController : public DorodViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override { return 8; }
    void viewWillAppear(bool animated) override;
};

class DorodDefaultViewController : public DorodViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() override;
};

// DorodViewControllerBase's class (a UIViewController class), which the
// rotation handlers are set on.
HeadlessObjCClass& DorodViewControllerBaseClass();

// Installs the rotation handlers on a controller class: the transition
// handler on systems 8.0 and later when one is given, else the older pair.
// The other road's methods the class had of its own go back to the ones it
// inherits.
void AddViewControllerRotationHandling(HeadlessObjCClass& cls, UIViewController::WillRotateIMP willRotate,
                                       UIViewController::DidRotateIMP didRotate,
                                       UIViewController::TransitionIMP transition);

int ControllerInterfaceOrientation(const UIViewController* controller);
// The interface mask (bit 1 << orientation) of the engine's enabled
// orientations.
uint32_t EnabledInterfaceOrientationsMask();
// Turns view into orientation as seen from controller: its transform, and
// its bounds' sides swapped by a quarter turn.
void ApplyOrientationToView(const UIViewController* controller, HeadlessView* view, int orientation);

// The engine's values the controllers read.
bool DorodGetUseOSAutorotation();
bool DorodGetHideHomeButton();
bool DorodGetDeferSystemGesturesTopEdge();
bool DorodGetDeferSystemGesturesLeftEdge();
bool DorodGetDeferSystemGesturesBottomEdge();
bool DorodGetDeferSystemGesturesRightEdge();

// A shell notice from the root view controller (default centre, no user
// information).
void DorodPostViewControllerNotification(const char* name);

// The loading activity indicator: made and shown in parent when style is 0
// or more and there is none; stopped and dropped.
class ActivityIndicator : public UIActivityIndicatorView
{
public:
    using UIActivityIndicatorView::UIActivityIndicatorView;
    void show(UIView* parent);
    void layoutSubviews();
    UIView* parent() const { return _parent; }

private:
    UIView* _parent = nullptr;
};
void DorodStartActivityIndicator(UIView* parent, int64_t style);
void DorodStopActivityIndicator();
ActivityIndicator* DorodGetActivityIndicator();
