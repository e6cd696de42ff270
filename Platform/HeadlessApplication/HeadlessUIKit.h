// The stand-in's text-input views and its system keyboard, as UIKit gives
// them to the shell's on-screen keyboard (Classes/UI/KeyboardDelegate.h): views
// with a frame in their superview, hidden and first-responder state; a
// one-line text field and a multi-line text view with their traits, text and
// selection; toolbars with bar-button items. An editor that becomes first
// responder brings up the system keyboard, which posts UIKit's keyboard
// notifications on the default centre with its frame (window points) under
// "UIKeyboardFrameEndUserInfoKey"; resigning ends a text field's editing and
// hides the keyboard. What the user does with the keyboard (typing, Done,
// Cancel) comes from the input script or a test. Main thread.
#pragma once

#include "Classes/Dorod/DorodUITouch.h"
#include "Platform/HeadlessApplication/HeadlessLayer.h"
#include "Platform/HeadlessApplication/HeadlessObjCRuntime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DorodRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// An affine transform as CGAffineTransform holds it (a b c d tx ty), and the
// few operations the shell's rotations take.
struct DorodAffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};

// A rectangle as NSStringFromCGRect writes it, "{{x, y}, {w, h}}", and read
// back; false (r unchanged) for a text of another form.
std::string DorodStringFromRect(const DorodRect& r);
bool DorodRectFromString(const std::string& text, DorodRect& r);
// The smallest rectangle holding both.
DorodRect DorodRectUnion(const DorodRect& a, const DorodRect& b);

// The names of the notifications posted here.
extern const char* const kUIKeyboardDidShowNotification;
extern const char* const kUIKeyboardWillHideNotification;
extern const char* const kUIKeyboardDidChangeFrameNotification;
extern const char* const kUITextFieldTextDidEndEditingNotification;
extern const char* const kUIKeyboardFrameEndUserInfoKey;

class HeadlessView : public UIView
{
public:
    HeadlessView() = default;
    explicit HeadlessView(const DorodRect& frame) { setFrame(frame); }
    virtual ~HeadlessView();
    HeadlessView(const HeadlessView&) = delete;
    HeadlessView& operator=(const HeadlessView&) = delete;

    // The frame in the superview's coordinates; the bounds follow its size.
    const DorodRect& frame() const { return m_Frame; }
    void setFrame(const DorodRect& frame);
    bool hidden = false;
    DorodAffineTransform transform;
    UIView* superview() const { return m_Superview; }
    void addToView(UIView* parent);
    // Added to a stand-in view, this one is in its list of subviews (last)
    // until it is removed or either view goes.
    void addToView(HeadlessView* parent);
    void removeFromSuperview();
    // The stand-in views added to this one, in the order added (not owned).
    const std::vector<HeadlessView*>& subviews() const { return m_Subviews; }

    // snapshotViewAfterScreenUpdates: a new view of this one's frame standing
    // for its picture (the stand-in keeps no pixels).
    std::unique_ptr<HeadlessView> snapshotViewAfterScreenUpdates(bool afterUpdates) const;
    bool isSnapshot = false;

    bool isFirstResponder() const;
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }

    // Pixels a point; touch and accessibility flags.
    double contentScaleFactor = 1.0;
    bool exclusiveTouch = false;
    bool isAccessibilityElement = false;
    uint64_t accessibilityTraits = 0;

    // The view's layer, made the first time it is asked for, of the class
    // the view's class answers (viewLayerClass) over the view's size in
    // pixels then; its bounds follow the view's frame. Shared, so that what
    // draws into it may keep it beyond the view.
    HeadlessLayer& layer();
    const std::shared_ptr<HeadlessLayer>& sharedLayer();

protected:
    // The view class's layerClass: CALayer for a plain view (null also
    // gives CALayer).
    virtual const HeadlessLayerClass* viewLayerClass() const { return HeadlessCALayerClass(); }

private:
    DorodRect m_Frame;
    UIView* m_Superview = nullptr;
    HeadlessView* m_ListedIn = nullptr;
    std::vector<HeadlessView*> m_Subviews;
    std::shared_ptr<HeadlessLayer> m_Layer;
};

class UIToolbar;

// The traits UITextInputTraits gives an editor.
struct DorodTextInputTraits
{
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t autocapitalizationType = 0;
    int64_t keyboardAppearance = 0;
    // 0 default, 9 done.
    int64_t returnKeyType = 0;
    bool secureTextEntry = false;
};

// What the one-line and the multi-line editor share: the text (UTF-8), the
// selection in UTF-16 units (NSString offsets), the traits and the toolbar
// whose Done and Cancel end this editor's editing.
class HeadlessTextInput : public HeadlessView
{
public:
    using HeadlessView::HeadlessView;
    ~HeadlessTextInput() override;

    const std::string& text() const { return m_Text; }
    // Sets the text; the caret goes to its end.
    void setText(const std::string& text);
    // The selection: start and length from the beginning of the document.
    int64_t selectionStart() const { return m_SelectionStart; }
    int64_t selectionLength() const { return m_SelectionLength; }
    // Selects the whole document.
    void selectAll();
    // Puts text in place of the selection, the caret after it.
    void insertText(const std::string& text);

    DorodTextInputTraits traits;
    double fontSize = 0.0;
    UIToolbar* toolbar = nullptr;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The user types text at the selection, when this is the first
    // responder and the delegate lets it.
    bool typeText(const std::string& text);

protected:
    virtual bool shouldBeginEditing() { return true; }
    virtual bool shouldChange(const std::string& replacement) = 0;
    virtual void didEndEditing() {}

private:
    std::string m_Text;
    int64_t m_SelectionStart = 0;
    int64_t m_SelectionLength = 0;
};

class UITextField;
class UITextView;

// The optional delegate calls, answering as UIKit does without a delegate.
class UITextFieldDelegate
{
public:
    virtual ~UITextFieldDelegate() {}
    virtual bool textFieldShouldReturn(UITextField*) { return true; }
    virtual bool textFieldShouldChangeCharacters(UITextField*, const std::string&) { return true; }
};

class UITextViewDelegate
{
public:
    virtual ~UITextViewDelegate() {}
    virtual bool textViewShouldBeginEditing(UITextView*) { return true; }
    virtual bool textViewShouldChangeText(UITextView*, const std::string&) { return true; }
};

// A width constraint (attribute 7), equal, without a second item.
struct NSLayoutConstraint
{
    int64_t attribute = 7;
    int64_t relation = 0;
    double multiplier = 1.0;
    double constant = 0.0;
};

class UITextField : public HeadlessTextInput
{
public:
    using HeadlessTextInput::HeadlessTextInput;
    UITextFieldDelegate* delegate = nullptr;
    std::string placeholder;
    int64_t borderStyle = 0;
    int64_t clearButtonMode = 0;
    // The constraints added to the field (not owned).
    std::vector<NSLayoutConstraint*> constraints;
    void addConstraint(NSLayoutConstraint* c) { constraints.push_back(c); }
    void removeConstraint(NSLayoutConstraint* c);

    // The return key: asks the delegate.
    void pressReturn();

protected:
    bool shouldChange(const std::string& replacement) override;
    void didEndEditing() override;
};

class UITextView : public HeadlessTextInput
{
public:
    using HeadlessTextInput::HeadlessTextInput;
    UITextViewDelegate* delegate = nullptr;
    UIToolbar* inputAccessoryView = nullptr;

protected:
    bool shouldBeginEditing() override;
    bool shouldChange(const std::string& replacement) override;
};

struct UIBarButtonItem
{
    // A custom view, or a system item: 0 Done, 1 Cancel (-1 none).
    HeadlessView* customView = nullptr;
    int64_t systemItem = -1;
    std::function<void()> action;
};

class UIToolbar : public HeadlessView
{
public:
    using HeadlessView::HeadlessView;
    std::vector<UIBarButtonItem> items;
    // Taps the first item of systemItem; false when there is none.
    bool tapSystemItem(int64_t systemItem);
};

// The game view: the one the touches of the screen go to and the shell's
// views are added to. The source's answer while it gives one (the shell's
// controller installs its rendering view's); else the view set here (the
// headless input's own while it lives, or a test's), or null.
UIView* DorodGetGLView();
// UIKit's UIViewController class, with its own rotation methods.
HeadlessObjCClass& HeadlessUIViewControllerClass();
void SetHeadlessGLView(UIView* view);
// The view set with SetHeadlessGLView, whatever the source answers.
UIView* HeadlessGLViewSetHere();
void SetHeadlessGLViewSource(UIView* (*source)());

// The system keyboard's frame while shown, in window points.
void SetHeadlessKeyboardFrame(const DorodRect& frame);
DorodRect GetHeadlessKeyboardFrame();
// The editor that is first responder, or null.
HeadlessTextInput* HeadlessFirstResponder();

// The user on the system keyboard: types text into the first responder,
// submits (Done of its toolbar; a text field without one presses return) or
// cancels (Cancel of its toolbar). False when there is no first responder
// or nothing took the action.
bool HeadlessKeyboardType(const std::string& text);
bool HeadlessKeyboardSubmit();
bool HeadlessKeyboardCancel();

// The few operations the shell's rotations take on transforms.
DorodAffineTransform DorodAffineTransformMakeRotation(double angle);
// first, then second (CGAffineTransformConcat).
DorodAffineTransform DorodAffineTransformConcat(const DorodAffineTransform& first, const DorodAffineTransform& second);
// The inverse; a transform that has none comes back unchanged, as
// CGAffineTransformInvert answers.
DorodAffineTransform DorodAffineTransformInvert(const DorodAffineTransform& t);

// The main screen's scale (points to pixels) and bounds, over the main
// screen's record (HeadlessScreen.h; 640 x 1136 pixels at scale 2 until the
// run sets them): setting the scale keeps the bounds.
void SetHeadlessMainScreenScale(double scale);
double HeadlessMainScreenScale();
// The main screen's bounds in points (its pixels rounded from the product)
// and the device's interface idiom (0 phone, 1 pad).
void SetHeadlessMainScreenBounds(double width, double height);
DorodRect HeadlessMainScreenBounds();
void SetHeadlessDeviceIdiom(int64_t idiom);
int64_t HeadlessDeviceIdiom();

// UIView's animation switch (setAnimationsEnabled:).
void HeadlessSetViewAnimationsEnabled(bool enabled);
bool HeadlessViewAnimationsEnabled();

// A size transition's coordinator: the turn it carries, and the completions
// given to animateAlongsideTransition:completion:, run when the stand-in
// finishes the transition (Complete).
class UIViewControllerTransitionCoordinator
{
public:
    DorodAffineTransform targetTransform;
    void animateAlongsideTransition(std::function<void()> completion) { m_Completions.push_back(std::move(completion)); }
    void Complete();

private:
    std::vector<std::function<void()>> m_Completions;
};

// A view controller: its view (not owned), its interface orientation and
// UIKit's questions with their defaults. The rotation methods are looked up
// in the object's class (objcClass), where the shell may set them at run
// time; UIViewController's own do nothing.
class UIViewController
{
public:
    UIViewController() = default;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;
    // A controller that goes leaves no presentation pointing at it.
    virtual ~UIViewController()
    {
        if (m_Presenting != nullptr)
            m_Presenting->m_Presented = nullptr;
        if (m_Presented != nullptr)
            m_Presented->m_Presenting = nullptr;
    }
    HeadlessView* view = nullptr;
    // 1..4; 1 until UIKit turns it.
    int64_t interfaceOrientation = 1;

    virtual uint32_t supportedInterfaceOrientations() { return 30; }
    virtual bool shouldAutorotate() { return true; }
    virtual bool prefersStatusBarHidden() { return false; }
    virtual int64_t preferredStatusBarStyle() { return 0; }
    virtual uint32_t preferredScreenEdgesDeferringSystemGestures() { return 0; }
    virtual bool prefersHomeIndicatorAutoHidden() { return false; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

    // The rotation methods' selectors and implementation types.
    static constexpr const char* kWillRotateSelector = "willRotateToInterfaceOrientation:duration:";
    static constexpr const char* kDidRotateSelector = "didRotateFromInterfaceOrientation:";
    static constexpr const char* kTransitionSelector = "viewWillTransitionToSize:withTransitionCoordinator:";
    using WillRotateIMP = void (*)(UIViewController* self, int64_t orientation, double duration);
    using DidRotateIMP = void (*)(UIViewController* self, int64_t fromOrientation);
    using TransitionIMP = void (*)(UIViewController* self, double width, double height,
                                   UIViewControllerTransitionCoordinator* coordinator);
    // The class this object's methods are found in.
    virtual const HeadlessObjCClass* objcClass() const;

    void willRotateToInterfaceOrientation(int64_t orientation, double duration);
    void didRotateFromInterfaceOrientation(int64_t fromOrientation);
    void viewWillTransitionToSize(double width, double height, UIViewControllerTransitionCoordinator* coordinator);

    // Presentation, never animated (presentViewController:animated:completion:
    // and dismissViewControllerAnimated:completion:): the controller shown
    // over this one and the one this is shown over, neither owned (the
    // presenter's owner keeps it alive while shown). A controller presents
    // one at a time; dismissing, on the presenter or on the presented one,
    // takes the presented one away and tells it (wasDismissed).
    UIViewController* presentedViewController() const { return m_Presented; }
    UIViewController* presentingViewController() const { return m_Presenting; }
    void presentViewController(UIViewController* controller)
    {
        if (controller == nullptr || controller == this || m_Presented != nullptr || controller->m_Presenting != nullptr)
            return;
        m_Presented = controller;
        controller->m_Presenting = this;
    }
    void dismissViewController()
    {
        UIViewController* presenter = m_Presenting != nullptr ? m_Presenting : this;
        UIViewController* dismissed = presenter->m_Presented;
        if (dismissed == nullptr)
            return;
        presenter->m_Presented = nullptr;
        dismissed->m_Presenting = nullptr;
        dismissed->wasDismissed();
    }

protected:
    // The transitioning delegate's question for a dismissed controller.
    virtual void wasDismissed() {}

private:
    UIViewController* m_Presented = nullptr;
    UIViewController* m_Presenting = nullptr;
};

// UIActivityIndicatorView: its style, scale, animation and parent view.
class UIActivityIndicatorView : public HeadlessView
{
public:
    explicit UIActivityIndicatorView(int64_t style) : activityIndicatorViewStyle(style) {}
    int64_t activityIndicatorViewStyle;
    double contentScaleFactor = 1.0;
    bool animating = false;
    DorodPoint center;
    void startAnimating() { animating = true; }
    void stopAnimating() { animating = false; }
};

// The window: its root view controller (not owned), which becomes the
// interface's root when set (the old root disappears, the new one appears in
// the interface's orientation when it supports it, else in the first it
// supports, and the status bar follows).
class UIWindow : public HeadlessView
{
public:
    using HeadlessView::HeadlessView;
    ~UIWindow() override;
    UIViewController* rootViewController() const { return m_RootViewController; }
    void setRootViewController(UIViewController* controller);
    void makeKeyAndVisible();
    void layoutSubviews() { ++layoutCount; }
    bool keyAndVisible = false;
    int layoutCount = 0;

private:
    UIViewController* m_RootViewController = nullptr;
};

// The window the interface shows in (the key window), or null.
UIWindow* HeadlessKeyWindow();

// UIDevice's device-orientation notifications: begin and end calls nest, and
// the device generates them while there were more begins than ends.
void HeadlessBeginGeneratingDeviceOrientationNotifications();
void HeadlessEndGeneratingDeviceOrientationNotifications();
bool HeadlessIsGeneratingDeviceOrientationNotifications();

// The device's orientation (1..4) and the status bar's.
int64_t HeadlessDeviceOrientation();
void SetHeadlessStatusBarOrientation(int64_t orientation);
int64_t HeadlessStatusBarOrientation();
// The device turns to orientation (1..4; others are ignored), then the
// interface follows where its root lets it (attemptRotationToDeviceOrientation).
void HeadlessRotateDevice(int64_t orientation);
// UIViewController's attemptRotationToDeviceOrientation: when the key
// window's root autorotates, supports the device's orientation and is not in
// it, a size transition carries the turn (its coordinator's completions run
// once the turn is made) and the status bar follows.
void HeadlessAttemptRotationToDeviceOrientation();

// CATransaction's begin and commit, counted.
void HeadlessTransactionBegin();
void HeadlessTransactionCommit();
int HeadlessTransactionDepth();
int HeadlessTransactionCommits();

// The status bar's visibility (setStatusBarHidden:).
void SetHeadlessStatusBarHidden(bool hidden);
bool HeadlessStatusBarHidden();

// A button: its type, title for the normal state and the action of a
// touch-up-inside (control event 64).
class UIButton : public HeadlessView
{
public:
    explicit UIButton(int64_t type) : buttonType(type) {}
    int64_t buttonType;
    std::string title;
    bool clearBackground = false;
    std::function<void()> touchUpInside;
    // The user taps it.
    void tap()
    {
        if (touchUpInside)
        {
            const std::function<void()> action = touchUpInside;
            action();
        }
    }
};

class UIWebView;
class UIWebViewDelegate
{
public:
    virtual ~UIWebViewDelegate() {}
    virtual void webViewDidStartLoad(UIWebView*) {}
    virtual void webViewDidFinishLoad(UIWebView*) {}
    virtual void webViewDidFailLoad(UIWebView*, const std::string& localizedDescription) { (void)localizedDescription; }
};

// The stand-in's web view: a "file://" URL of a file that exists loads;
// any other URL fails ("The requested URL was not found on this server."
// for a missing file, "The URL can't be shown." otherwise). The page shown
// is the URL loaded or the HTML text given.
class UIWebView : public HeadlessView
{
public:
    using HeadlessView::HeadlessView;
    UIWebViewDelegate* delegate = nullptr;
    bool scalesPageToFit = false;
    bool whiteBackground = false;
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html);
    const std::string& loadedURL() const { return m_LoadedURL; }
    const std::string& html() const { return m_HTML; }

private:
    std::string m_LoadedURL;
    std::string m_HTML;
};
