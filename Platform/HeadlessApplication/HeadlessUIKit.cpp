/*
 * Models the parts of UIKit that the player needs in a process without a display: views and
 * layers, text input with an on-screen keyboard, screen metrics, controller rotation and a web
 * view. Its state sits in file-level variables, so there is one first responder, one key window
 * and one device orientation for the whole process. Simulated key presses go to the first
 * responder, which asks its delegate before it changes text and reports focus changes through the
 * notification center. A simulated device turn goes to the root controller of the key window, so a
 * window needs makeKeyAndVisible and a root before turns have an effect. Callbacks run inside the
 * call that causes them, and much of the ordering here exists because they may call back in.
 */
#include "Platform/HeadlessApplication/HeadlessUIKit.h"

#include "Platform/HeadlessApplication/HeadlessScreen.h"

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <cstdio>

const char* const kUIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const kUIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const kUIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const kUITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
const char* const kUIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

namespace
{
HeadlessTextInput* g_HeadlessFirstResponder = nullptr;
UIView* g_HeadlessGLView = nullptr;
UIView* (*g_HeadlessGLViewSource)() = nullptr;
// The default keyboard fills the bottom of a 320 by 568 point screen: 352 + 216 = 568.
DorodRect g_HeadlessKeyboardFrame{0.0, 352.0, 320.0, 216.0};

// The UTF-16 length of UTF-8 text: a unit for each lead byte, two for a
// four-byte sequence (bytes that lead nothing count as one unit each, as
// their replacement character would).
int64_t HeadlessUtf16Length(const std::string& text)
{
    int64_t units = 0;
    for (unsigned char c : text)
    {
        // Bytes of the form 10xxxxxx continue a character and add nothing. The two bytes C3 A9
        // count as one unit, the four bytes F0 9F 98 80 as two.
        if ((c & 0xC0) == 0x80)
            continue;
        units += c >= 0xF0 && c <= 0xF4 ? 2 : 1;
    }
    return units;
}

// The byte offset of UTF-16 offset units in text (its end past the last).
size_t HeadlessByteOffsetOfUnits(const std::string& text, int64_t units)
{
    // An offset that falls between the two units of a four-byte character moves past the whole
    // character, so an edit cannot split it: asking for 1 unit takes 2 and leaves -1, which ends
    // the loop. Zero or negative units give offset 0.
    size_t i = 0;
    while (i < text.size() && units > 0)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        units -= c >= 0xF0 && c <= 0xF4 ? 2 : 1;
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

void PostKeyboardNotification(const char* name, const DorodRect& frame)
{
    // The frame travels as text, in the format that DorodRectFromString reads back.
    HeadlessNotification notification;
    notification.name = name;
    notification.userInfo[kUIKeyboardFrameEndUserInfoKey] = DorodStringFromRect(frame);
    GetHeadlessNotificationCenter().Post(notification);
}
} // namespace

std::string DorodStringFromRect(const DorodRect& r)
{
    char buffer[160];
    // 17 significant digits bring a finite double back exactly. Such a number takes at most 24
    // characters, so four of them and the punctuation fit the buffer.
    std::snprintf(buffer, sizeof(buffer), "{{%.17g, %.17g}, {%.17g, %.17g}}", r.x, r.y, r.width, r.height);
    return buffer;
}

// Accepts just the format of DorodStringFromRect. On failure r keeps its old value, because the
// numbers are read into a local first.
bool DorodRectFromString(const std::string& text, DorodRect& r)
{
    DorodRect read;
    int consumed = 0;
    // Four converted numbers do not prove that the closing braces matched. The %n is reached only
    // after them, so consumed stays 0 if they are missing, and comparing it with the size also
    // refuses trailing text.
    if (std::sscanf(text.c_str(), "{{%lf, %lf}, {%lf, %lf}}%n", &read.x, &read.y, &read.width, &read.height,
                    &consumed) != 4 ||
        static_cast<size_t>(consumed) != text.size())
        return false;
    r = read;
    return true;
}

// An empty rectangle still counts as a point: a zero-sized one at (0, 0) joined with {10, 10, 5,
// 5} gives {0, 0, 15, 15}.
DorodRect DorodRectUnion(const DorodRect& a, const DorodRect& b)
{
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double bottom = std::max(a.y + a.height, b.y + b.height);
    return DorodRect{left, top, right - left, bottom - top};
}

// Views do not own their subviews. The destructor cuts the links both ways, otherwise the parent's
// list would hold a dead pointer and a subview destroyed later would search the list of a dead
// parent.
HeadlessView::~HeadlessView()
{
    removeFromSuperview();
    for (HeadlessView* subview : m_Subviews)
    {
        subview->m_ListedIn = nullptr;
        subview->m_Superview = nullptr;
    }
}

void HeadlessView::setFrame(const DorodRect& frame)
{
    m_Frame = frame;
    origin = DorodPoint{frame.x, frame.y};
    boundsWidth = frame.width;
    boundsHeight = frame.height;
    // The layer is made on demand by sharedLayer, which takes the bounds of that moment, so there
    // may be nothing to update yet. Only its size in points follows the frame here; the pixel size
    // passed to its constructor is not touched.
    if (m_Layer != nullptr)
    {
        m_Layer->boundsWidth = frame.width;
        m_Layer->boundsHeight = frame.height;
    }
}

const std::shared_ptr<HeadlessLayer>& HeadlessView::sharedLayer()
{
    if (m_Layer == nullptr)
    {
        // The constructor gets pixels, the two fields below get points: a view 320 wide at scale 2
        // passes 640 and then stores 320. The scale is read on the first call and not again here.
        m_Layer = std::make_shared<HeadlessLayer>(viewLayerClass(), boundsWidth * contentScaleFactor,
                                                  boundsHeight * contentScaleFactor);
        m_Layer->boundsWidth = boundsWidth;
        m_Layer->boundsHeight = boundsHeight;
    }
    return m_Layer;
}

HeadlessLayer& HeadlessView::layer()
{
    return *sharedLayer();
}

// A parent of this type is remembered but keeps no list entry for this view, so m_ListedIn stays
// null and the parent's destruction does not clear m_Superview.
void HeadlessView::addToView(UIView* parent)
{
    removeFromSuperview();
    m_Superview = parent;
}

void HeadlessView::addToView(HeadlessView* parent)
{
    // Leaving the old parent first keeps a view in one list at a time. Adding it again to the same
    // parent moves it to the end of the list.
    removeFromSuperview();
    m_Superview = parent;
    // Null and the view itself are recorded as the superview but not listed, so no view appears
    // among its own subviews.
    if (parent == nullptr || parent == this)
        return;
    m_ListedIn = parent;
    parent->m_Subviews.push_back(this);
}

void HeadlessView::removeFromSuperview()
{
    if (m_ListedIn != nullptr)
    {
        std::vector<HeadlessView*>& list = m_ListedIn->m_Subviews;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_ListedIn = nullptr;
    }
    m_Superview = nullptr;
}

std::unique_ptr<HeadlessView> HeadlessView::snapshotViewAfterScreenUpdates(bool afterUpdates) const
{
    (void)afterUpdates;
    // The snapshot has the frame and the flag but no subviews, picture or parent. The caller owns
    // it.
    std::unique_ptr<HeadlessView> snapshot = std::make_unique<HeadlessView>(m_Frame);
    snapshot->isSnapshot = true;
    return snapshot;
}

bool HeadlessView::isFirstResponder() const
{
    return g_HeadlessFirstResponder != nullptr && static_cast<const HeadlessView*>(g_HeadlessFirstResponder) == this;
}

HeadlessTextInput::~HeadlessTextInput()
{
    // Clears the pointer without didEndEditing or keyboard notifications: the derived part of the
    // object is already destroyed at this point.
    if (g_HeadlessFirstResponder == this)
        g_HeadlessFirstResponder = nullptr;
}

// Setting text from code asks no delegate and posts nothing, unlike typeText. The caret goes to
// the end, counted in UTF-16 units.
void HeadlessTextInput::setText(const std::string& text)
{
    m_Text = text;
    m_SelectionStart = HeadlessUtf16Length(m_Text);
    m_SelectionLength = 0;
}

void HeadlessTextInput::selectAll()
{
    m_SelectionStart = 0;
    m_SelectionLength = HeadlessUtf16Length(m_Text);
}

void HeadlessTextInput::insertText(const std::string& text)
{
    // The selection is in UTF-16 units but the string is edited in bytes. With a one-byte letter,
    // a four-byte character and another letter, a selection of start 1 and length 2 becomes bytes
    // 1 to 5; inserting "x" there leaves three letters and the caret at 2.
    const size_t from = HeadlessByteOffsetOfUnits(m_Text, m_SelectionStart);
    const size_t to = HeadlessByteOffsetOfUnits(m_Text, m_SelectionStart + m_SelectionLength);
    m_Text.replace(from, to - from, text);
    // The start is counted again from the byte offset, which is limited to the text, so a
    // selection start past the end does not survive the edit.
    m_SelectionStart = HeadlessUtf16Length(m_Text.substr(0, from)) + HeadlessUtf16Length(text);
    m_SelectionLength = 0;
}

bool HeadlessTextInput::becomeFirstResponder()
{
    if (g_HeadlessFirstResponder == this)
        return true;
    // A refusal comes before any change, so the previous editor keeps the focus.
    if (!shouldBeginEditing())
        return false;
    // Another editor hands over; the keyboard stays up.
    HeadlessTextInput* previous = g_HeadlessFirstResponder;
    // The new responder is in place before the old one is told that it has ended, so a listener
    // that asks for the first responder sees the new one.
    g_HeadlessFirstResponder = this;
    if (previous != nullptr)
        previous->didEndEditing();
    PostKeyboardNotification(kUIKeyboardDidChangeFrameNotification, g_HeadlessKeyboardFrame);
    // A listener of the frame change may have resigned or moved the focus. Announcing the keyboard
    // for this input would then be out of date; the call still returns true.
    if (g_HeadlessFirstResponder == this)
        PostKeyboardNotification(kUIKeyboardDidShowNotification, g_HeadlessKeyboardFrame);
    return true;
}

bool HeadlessTextInput::resignFirstResponder()
{
    // Resigning without the focus is a success with nothing to do. With the pointer cleared before
    // didEndEditing, a listener that resigns again ends here instead of posting everything twice.
    if (g_HeadlessFirstResponder != this)
        return true;
    g_HeadlessFirstResponder = nullptr;
    didEndEditing();
    // The keyboard slides out below the screen.
    DorodRect gone = g_HeadlessKeyboardFrame;
    // Moves a copy, so the next editor gets the keyboard at its usual place. The default frame
    // goes from y 352 to 568.
    gone.y += gone.height;
    PostKeyboardNotification(kUIKeyboardWillHideNotification, gone);
    PostKeyboardNotification(kUIKeyboardDidChangeFrameNotification, gone);
    return true;
}

bool HeadlessTextInput::typeText(const std::string& text)
{
    // The delegate is asked while the text is still the old one, and it is not asked at all when
    // this input lacks the focus.
    if (g_HeadlessFirstResponder != this || !shouldChange(text))
        return false;
    insertText(text);
    return true;
}

void UITextField::removeConstraint(NSLayoutConstraint* c)
{
    constraints.erase(std::remove(constraints.begin(), constraints.end(), c), constraints.end());
}

// The delegate's answer is ignored and the focus stays, unless the delegate itself resigns it.
void UITextField::pressReturn()
{
    if (delegate != nullptr)
        delegate->textFieldShouldReturn(this);
}

bool UITextField::shouldChange(const std::string& replacement)
{
    // Without a delegate every change is allowed.
    return delegate == nullptr || delegate->textFieldShouldChangeCharacters(this, replacement);
}

void UITextField::didEndEditing()
{
    HeadlessNotification notification;
    notification.name = kUITextFieldTextDidEndEditingNotification;
    // The field is passed as the object so that a listener can tell which field ended.
    notification.object = this;
    GetHeadlessNotificationCenter().Post(notification);
}

bool UITextView::shouldBeginEditing()
{
    return delegate == nullptr || delegate->textViewShouldBeginEditing(this);
}

bool UITextView::shouldChange(const std::string& replacement)
{
    return delegate == nullptr || delegate->textViewShouldChangeText(this, replacement);
}

// Runs the first matching item that has an action; a match without one is skipped and the search
// goes on. It returns right after the action, since the loop's iterators may no longer be valid by
// then.
bool UIToolbar::tapSystemItem(int64_t systemItem)
{
    for (const UIBarButtonItem& item : items)
    {
        if (item.systemItem == systemItem && item.action)
        {
            // A copy: the action may replace the items.
            const std::function<void()> action = item.action;
            action();
            return true;
        }
    }
    return false;
}

// The source is asked on each call and wins when it returns a view. The view from
// SetHeadlessGLView is the fallback when the source is unset or returns null;
// HeadlessGLViewSetHere reads that one directly.
UIView* DorodGetGLView()
{
    if (g_HeadlessGLViewSource != nullptr)
        if (UIView* view = g_HeadlessGLViewSource())
            return view;
    return g_HeadlessGLView;
}

UIView* HeadlessGLViewSetHere()
{
    return g_HeadlessGLView;
}

void SetHeadlessGLViewSource(UIView* (*source)())
{
    g_HeadlessGLViewSource = source;
}

void SetHeadlessGLView(UIView* view)
{
    g_HeadlessGLView = view;
}

void SetHeadlessKeyboardFrame(const DorodRect& frame)
{
    // Nothing is posted here, even with the keyboard up. The next focus change uses the new frame.
    g_HeadlessKeyboardFrame = frame;
}

DorodRect GetHeadlessKeyboardFrame()
{
    return g_HeadlessKeyboardFrame;
}

HeadlessTextInput* HeadlessFirstResponder()
{
    return g_HeadlessFirstResponder;
}

bool HeadlessKeyboardType(const std::string& text)
{
    // False means that no input has the focus or that its delegate refused the text.
    return g_HeadlessFirstResponder != nullptr && g_HeadlessFirstResponder->typeText(text);
}

bool HeadlessKeyboardSubmit()
{
    HeadlessTextInput* input = g_HeadlessFirstResponder;
    if (input == nullptr)
        return false;
    // A toolbar action takes precedence over the return key. An input that is not a UITextField
    // has no fallback, so without a matching toolbar item the result is false.
    if (input->toolbar != nullptr && input->toolbar->tapSystemItem(0))
        return true;
    if (UITextField* field = dynamic_cast<UITextField*>(input))
    {
        field->pressReturn();
        return true;
    }
    return false;
}

bool HeadlessKeyboardCancel()
{
    HeadlessTextInput* input = g_HeadlessFirstResponder;
    return input != nullptr && input->toolbar != nullptr && input->toolbar->tapSystemItem(1);
}

DorodAffineTransform DorodAffineTransformMakeRotation(double angle)
{
    DorodAffineTransform t;
    // Points multiply from the left, x' = a*x + c*y + tx and y' = b*x + d*y + ty, so a quarter
    // turn takes (1, 0) to (0, 1).
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -std::sin(angle);
    t.d = std::cos(angle);
    return t;
}

// Applies t1 first, then t2, and the order matters: moving by 10 and then scaling by 2 gives tx =
// 20, while scaling first gives tx = 10.
DorodAffineTransform DorodAffineTransformConcat(const DorodAffineTransform& t1, const DorodAffineTransform& t2)
{
    DorodAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

DorodAffineTransform DorodAffineTransformInvert(const DorodAffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    // A transform that cannot be inverted comes back unchanged, as in Core Graphics, so a caller
    // that must know has to test the determinant itself.
    if (det == 0.0 || !std::isfinite(det))
        return t;
    DorodAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // The translation is undone in the inverted axes: a scale of 2 with tx = 10 has determinant 4
    // and inverts to a scale of 0.5 with tx = -20 / 4 = -5.
    r.tx = (t.c * t.ty - t.d * t.tx) / det;
    r.ty = (t.b * t.tx - t.a * t.ty) / det;
    return r;
}

namespace
{
bool g_HeadlessViewAnimations = true;
int64_t g_HeadlessDeviceIdiom = 0;

// A side in points at scale, as whole pixels.
int32_t HeadlessMainScreenPixels(double points, double scale)
{
    // Halves round up. Less than one pixel, more than 1e9 or NaN gives 0, which also keeps the
    // conversion to int32_t in range.
    const double pixels = std::floor(points * scale + 0.5);
    return pixels >= 1.0 && pixels <= 1.0e9 ? static_cast<int32_t>(pixels) : 0;
}
} // namespace

// The main screen is the screens' list's first (HeadlessScreen.h): its
// pixels and scale are the one record; bounds are the pixels over the scale.
void SetHeadlessMainScreenScale(double scale)
{
    HeadlessScreen* main = HeadlessMainScreen();
    // The size in points must be read before the scale changes, because it is computed from the
    // pixels and the old scale. A screen of 640 by 1136 at 2 is 320 by 568 points, and at 3 it
    // becomes 960 by 1704.
    const DorodRect bounds = HeadlessMainScreenBounds();
    // Zero, negative and NaN scales become 1, since HeadlessMainScreenBounds divides by this
    // value.
    main->scale = scale > 0.0 ? static_cast<float>(scale) : 1.0f;
    main->nativeWidth = HeadlessMainScreenPixels(bounds.width, main->scale);
    main->nativeHeight = HeadlessMainScreenPixels(bounds.height, main->scale);
}

double HeadlessMainScreenScale()
{
    return static_cast<double>(HeadlessMainScreen()->scale);
}

void SetHeadlessMainScreenBounds(double width, double height)
{
    HeadlessScreen* main = HeadlessMainScreen();
    // Whole pixels are stored, so a size may read back slightly different: 100.3 points at scale 2
    // become 201 pixels, which is 100.5 points.
    main->nativeWidth = HeadlessMainScreenPixels(width, main->scale);
    main->nativeHeight = HeadlessMainScreenPixels(height, main->scale);
}

DorodRect HeadlessMainScreenBounds()
{
    const HeadlessScreen* main = HeadlessMainScreen();
    const double scale = static_cast<double>(main->scale);
    return DorodRect{0.0, 0.0, main->nativeWidth / scale, main->nativeHeight / scale};
}

void SetHeadlessDeviceIdiom(int64_t idiom)
{
    g_HeadlessDeviceIdiom = idiom;
}

int64_t HeadlessDeviceIdiom()
{
    return g_HeadlessDeviceIdiom;
}

void HeadlessSetViewAnimationsEnabled(bool enabled)
{
    g_HeadlessViewAnimations = enabled;
}

bool HeadlessViewAnimationsEnabled()
{
    return g_HeadlessViewAnimations;
}

void UIViewControllerTransitionCoordinator::Complete()
{
    std::vector<std::function<void()>> completions;
    // Emptying the member first means that each completion runs once, and that one added while
    // these run waits for a later call instead of disturbing the loop.
    completions.swap(m_Completions);
    for (const std::function<void()>& completion : completions)
        completion();
}

namespace
{
// Empty defaults, so that looking up a rotation method on the base class finds something callable.
// These functions take the controller first and no selector.
void UIKitWillRotate(UIViewController*, int64_t, double) {}
void UIKitDidRotate(UIViewController*, int64_t) {}
void UIKitTransition(UIViewController*, double, double, UIViewControllerTransitionCoordinator*) {}

// IMP must be the exact function type under which the selector's method was added. The cast checks
// nothing, and a call through the wrong type is undefined behaviour.
template <class IMP>
IMP FindRotationMethod(const UIViewController* controller, const char* selector)
{
    const HeadlessObjCMethod* method = HeadlessClassGetInstanceMethod(controller->objcClass(), selector);
    return method != nullptr ? reinterpret_cast<IMP>(method->imp) : nullptr;
}
} // namespace

HeadlessObjCClass& HeadlessUIViewControllerClass()
{
    // The class is built on the first call and lives until the process ends. Its methods are added
    // inside the initializer, so no caller sees it half filled.
    static HeadlessObjCClass* const cls = [] {
        static HeadlessObjCClass made("UIViewController", nullptr);
        HeadlessClassAddMethod(&made, UIViewController::kWillRotateSelector,
                               reinterpret_cast<HeadlessIMP>(&UIKitWillRotate), "v32@0:8q16d24");
        HeadlessClassAddMethod(&made, UIViewController::kDidRotateSelector,
                               reinterpret_cast<HeadlessIMP>(&UIKitDidRotate), "v24@0:8q16");
        HeadlessClassAddMethod(&made, UIViewController::kTransitionSelector,
                               reinterpret_cast<HeadlessIMP>(&UIKitTransition), "v40@0:8{CGSize=dd}16@32");
        return &made;
    }();
    return *cls;
}

const HeadlessObjCClass* UIViewController::objcClass() const
{
    return &HeadlessUIViewControllerClass();
}

void UIViewController::willRotateToInterfaceOrientation(int64_t orientation, double duration)
{
    // The method is looked up by selector on every call, so one added to the class at run time is
    // found from the next turn on. Without a method nothing happens.
    if (const WillRotateIMP imp = FindRotationMethod<WillRotateIMP>(this, kWillRotateSelector))
        imp(this, orientation, duration);
}

void UIViewController::didRotateFromInterfaceOrientation(int64_t fromOrientation)
{
    if (const DidRotateIMP imp = FindRotationMethod<DidRotateIMP>(this, kDidRotateSelector))
        imp(this, fromOrientation);
}

void UIViewController::viewWillTransitionToSize(double width, double height,
                                                UIViewControllerTransitionCoordinator* coordinator)
{
    if (const TransitionIMP imp = FindRotationMethod<TransitionIMP>(this, kTransitionSelector))
        imp(this, width, height, coordinator);
}

namespace
{
UIWindow* g_HeadlessKeyWindow = nullptr;
int64_t g_HeadlessDeviceOrientation = 1;
int g_HeadlessOrientationNotificationBegins = 0;
int64_t g_HeadlessStatusBarOrientation = 1;
int g_HeadlessTransactionDepth = 0;
int g_HeadlessTransactionCommits = 0;

// The orientation a new root shows in: the interface's (the status bar's)
// when it supports it, else the first it supports (portrait without any);
// turning to the device is attemptRotationToDeviceOrientation's.
int64_t HeadlessOrientationFor(UIViewController* controller)
{
    // Bit n of the mask stands for orientation n. With a mask of 24 (bits 3 and 4) and the
    // interface at 1, the loop picks 3.
    const uint32_t mask = controller->supportedInterfaceOrientations();
    if (g_HeadlessStatusBarOrientation >= 1 && g_HeadlessStatusBarOrientation <= 4 &&
        (mask & (1u << g_HeadlessStatusBarOrientation)) != 0)
        return g_HeadlessStatusBarOrientation;
    for (int64_t o = 1; o <= 4; ++o)
    {
        if ((mask & (1u << o)) != 0)
            return o;
    }
    return 1;
}

// The turn from one interface orientation to another (each's rotation of the
// portrait interface: 2 by pi, 3 by a quarter, 4 by minus a quarter).
DorodAffineTransform HeadlessTurnBetween(int64_t from, int64_t to)
{
    const double quarter = 1.57079632679489661923;
    auto rotationOf = [quarter](int64_t o) {
        return o == 2 ? 2.0 * quarter : (o == 3 ? quarter : (o == 4 ? -quarter : 0.0));
    };
    // The difference may exceed half a turn, which the matrix does not show: 2 to 4 gives minus
    // three quarters, the same as plus one quarter.
    return DorodAffineTransformMakeRotation(rotationOf(to) - rotationOf(from));
}
} // namespace

UIWindow::~UIWindow()
{
    // Later turns reach the window through this pointer, so it must not outlive the window.
    if (g_HeadlessKeyWindow == this)
        g_HeadlessKeyWindow = nullptr;
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    // Setting the same controller again sends no appearance callbacks.
    if (m_RootViewController == controller)
        return;
    UIViewController* old = m_RootViewController;
    // The old controller hears that it will disappear while it is still the root, and that it has
    // disappeared once the new one is in place. The window deletes neither.
    if (old != nullptr)
        old->viewWillDisappear(false);
    m_RootViewController = controller;
    if (old != nullptr)
        old->viewDidDisappear(false);
    if (controller == nullptr)
        return;
    // The orientation is settled before the appearance and layout callbacks, so they already see
    // the final value. With a null root the status bar keeps its orientation.
    controller->interfaceOrientation = HeadlessOrientationFor(controller);
    g_HeadlessStatusBarOrientation = controller->interfaceOrientation;
    controller->viewWillAppear(false);
    controller->viewWillLayoutSubviews();
    controller->viewDidLayoutSubviews();
    controller->viewDidAppear(false);
}

void UIWindow::makeKeyAndVisible()
{
    hidden = false;
    keyAndVisible = true;
    // The latest window to call this receives the device turns.
    g_HeadlessKeyWindow = this;
}

UIWindow* HeadlessKeyWindow()
{
    return g_HeadlessKeyWindow;
}

int64_t HeadlessDeviceOrientation()
{
    return g_HeadlessDeviceOrientation;
}

void SetHeadlessStatusBarOrientation(int64_t orientation)
{
    // Turns nothing by itself; it is the first choice of orientation for the next root controller.
    g_HeadlessStatusBarOrientation = orientation;
}

int64_t HeadlessStatusBarOrientation()
{
    return g_HeadlessStatusBarOrientation;
}

void HeadlessBeginGeneratingDeviceOrientationNotifications()
{
    ++g_HeadlessOrientationNotificationBegins;
}

void HeadlessEndGeneratingDeviceOrientationNotifications()
{
    // Begins and ends nest, so generation stops with the last end. A surplus end is ignored and
    // cannot cancel a later begin.
    if (g_HeadlessOrientationNotificationBegins > 0)
        --g_HeadlessOrientationNotificationBegins;
}

bool HeadlessIsGeneratingDeviceOrientationNotifications()
{
    return g_HeadlessOrientationNotificationBegins > 0;
}

void HeadlessRotateDevice(int64_t orientation)
{
    // Other values are dropped, which also keeps the orientation valid as a bit number in the
    // supported mask.
    if (orientation < 1 || orientation > 4)
        return;
    // Stored even if the controller refuses the turn, so that a later attempt can still carry it
    // out.
    g_HeadlessDeviceOrientation = orientation;
    HeadlessAttemptRotationToDeviceOrientation();
}

// Turns the interface to the stored device orientation if the root allows and supports it.
// Handlers called before the change see the old orientation and window size; the completions and
// the final handler see the new ones.
void HeadlessAttemptRotationToDeviceOrientation()
{
    UIWindow* window = g_HeadlessKeyWindow;
    UIViewController* root = window != nullptr ? window->rootViewController() : nullptr;
    if (root == nullptr || !root->shouldAutorotate())
        return;
    const int64_t to = g_HeadlessDeviceOrientation;
    const int64_t from = root->interfaceOrientation;
    if (from == to || (root->supportedInterfaceOrientations() & (1u << to)) == 0)
        return;
    // Lives on the stack until this function returns, so a handler may add completions to it but
    // must not keep the pointer.
    UIViewControllerTransitionCoordinator coordinator;
    coordinator.targetTransform = HeadlessTurnBetween(from, to);
    // A quarter turn swaps the sides.
    const bool quarter = ((from <= 2) != (to <= 2));
    // Both are copied before setFrame replaces them.
    const double width = window->frame().width, height = window->frame().height;
    // Systems from 8.0 send the size transition, earlier ones the rotation
    // pair: a class has the handlers of one road installed.
    root->viewWillTransitionToSize(quarter ? height : width, quarter ? width : height, &coordinator);
    root->willRotateToInterfaceOrientation(to, 0.3);
    root->interfaceOrientation = to;
    g_HeadlessStatusBarOrientation = to;
    if (quarter)
        window->setFrame(DorodRect{window->frame().x, window->frame().y, height, width});
    // Runs after the orientation and the frame have changed, so completions can measure the turned
    // window.
    coordinator.Complete();
    root->didRotateFromInterfaceOrientation(from);
}

void HeadlessTransactionBegin()
{
    ++g_HeadlessTransactionDepth;
}

void HeadlessTransactionCommit()
{
    if (g_HeadlessTransactionDepth > 0)
        --g_HeadlessTransactionDepth;
    // Counts every commit, even one without a begin, while the depth stops at zero.
    ++g_HeadlessTransactionCommits;
}

int HeadlessTransactionDepth()
{
    return g_HeadlessTransactionDepth;
}

int HeadlessTransactionCommits()
{
    return g_HeadlessTransactionCommits;
}

namespace
{
bool g_HeadlessStatusBarHidden = true;
} // namespace

void SetHeadlessStatusBarHidden(bool hidden)
{
    g_HeadlessStatusBarHidden = hidden;
}

bool HeadlessStatusBarHidden()
{
    return g_HeadlessStatusBarHidden;
}

// Reports the start and then either the finish or the failure, all before it returns. The delegate
// is tested before each callback, since an earlier one may have removed it. After a failure both
// the URL and the HTML are empty.
void UIWebView::loadRequest(const std::string& url)
{
    m_LoadedURL.clear();
    m_HTML.clear();
    if (delegate != nullptr)
        delegate->webViewDidStartLoad(this);
    static const char kFileScheme[] = "file://";
    const bool file = url.compare(0, sizeof(kFileScheme) - 1, kFileScheme) == 0;
    struct stat info;
    // Only a regular file counts as loaded, so a folder fails. The contents are not read, and the
    // path is used as written, without decoding percent escapes.
    if (file && ::stat(url.c_str() + sizeof(kFileScheme) - 1, &info) == 0 && S_ISREG(info.st_mode))
    {
        m_LoadedURL = url;
        if (delegate != nullptr)
            delegate->webViewDidFinishLoad(this);
        return;
    }
    if (delegate != nullptr)
        delegate->webViewDidFailLoad(this, file ? "The requested URL was not found on this server."
                                                : "The URL can't be shown.");
}

void UIWebView::loadHTMLString(const std::string& html)
{
    // Clearing the URL keeps at most one of the two filled. No delegate callback is sent for a
    // string.
    m_LoadedURL.clear();
    m_HTML = html;
}
