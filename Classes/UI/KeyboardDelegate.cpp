/*
 * Runs a text-entry session with the on-screen keyboard through one lazily created delegate that
 * owns a single-line field and a multiline text view. The engine reaches it through a table of
 * free functions: opening stores the parameters in the delegate, then requests the show, which
 * focuses the still hidden editor. Keyboard notifications then supply the frame, and positioning
 * against it places the editor and reveals it unless hiding was requested. Done, cancel and lost
 * focus each record a status before hiding, and later text queries depend on that status.
 * Replacement text is screened for emoji, using ICU to split it into user-perceived characters.
 */
#include "Classes/UI/KeyboardDelegate.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodTouchInput.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/DorodAppController.h"
#include "Classes/DorodShellStart.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <climits>

namespace
{
// Stays null until Initialize() or Instance() runs. Callers that must not create a keyboard as a
// side effect go through Existing() and handle null.
std::unique_ptr<KeyboardDelegate> keyboardInstance;
// Kept outside the delegate, so a request made before any keyboard exists is still there when
// setKeyboardParams reads it.
bool hideInputRequested = false;
// Marks a request that updateInputHidden has yet to apply; that method clears it.
bool hideInputPending = false;

// The symbols that count as emoji on their own (first unit of a sequence).
struct KeyboardEmojiRange
{
    char16_t first, last;
};
// Holds single UTF-16 units only, with inclusive bounds. Symbols above U+FFFF arrive as surrogate
// pairs and are judged by a numeric range in KeyboardSequenceIsEmoji instead.
const KeyboardEmojiRange kKeyboardEmojiSymbols[] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139}, {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328},
    {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6},
    {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611},
    {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623},
    {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B},
    {0x267F, 0x267F}, {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C},
    {0x26A0, 0x26A1}, {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4}, {0x26E9, 0x26EA},
    {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702}, {0x2705, 0x2705},
    {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744},
    {0x2747, 0x2747}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757},
    {0x2763, 0x2764}, {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
    {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

bool KeyboardIsEmojiSymbol(char16_t h)
{
    for (const KeyboardEmojiRange& range : kKeyboardEmojiSymbols)
    {
        if (h >= range.first && h <= range.last)
            return true;
    }
    return false;
}

// Judges a whole sequence by its first one or two units; later units, such as joiners or
// modifiers, do not affect the result. The caller must therefore pass a pointer to the start of a
// character, not into the middle of a surrogate pair.
bool KeyboardSequenceIsEmoji(const char16_t* units, int32_t count)
{
    if (count <= 0)
        return false;
    const char16_t h = units[0];
    // Zero stands in for a missing second unit, so a one-unit sequence never reads past its end.
    const char16_t l = count > 1 ? units[1] : 0;
    const bool highSurrogate = h >= 0xD800 && h <= 0xDBFF;
    if (highSurrogate)
    {
        // A lone high surrogate is none.
        if (count < 2)
            return false;
        // Standard surrogate decoding. For the pair D83D DE00: 0x3D * 1024 is 0xF400, the low half
        // adds 0x200, and with 0x10000 the result is 0x1F600, which lies in the accepted range.
        const int32_t codePoint = 0x10000 + (h - 0xD800) * 1024 + (l - 0xDC00);
        // The range is wider than pictures: the musical clef U+1D11E counts as emoji too, while
        // the ideograph U+20000 lies above it and passes.
        return codePoint >= 0x1D000 && codePoint <= 0x1F9FF;
    }
    // U+20E3 is the combining enclosing keycap. It turns a plain character such as "1", which is
    // not in the table, into an emoji, so it is tested before the table lookup.
    if (count >= 2 && l == 0x20E3)
        return true;
    return KeyboardIsEmojiSymbol(h);
}

// UIKit's keyboard types 3, 7 and 10 (URL, e-mail address, web search) take
// no capitals.
int64_t KeyboardCapitalization(int64_t keyboardType)
{
    return keyboardType == 3 || keyboardType == 7 || keyboardType == 10 ? 0 : 2;
}

// Engine types 0 to 10 map to the same UIKit number, except that 8 becomes 0. Values outside the
// range also fall back to 0, so -1 and 11 both give the default keyboard.
int64_t KeyboardUIKitType(int32_t engineType)
{
    if (engineType < 0 || engineType > 10)
        return 0;
    return engineType == 8 ? 0 : engineType;
}

UIView* KeyboardGameView()
{
    return DorodGetGLView();
}

// UIKit has safe areas only from iOS 11 on; older systems get zero insets, which leaves the layout
// arithmetic in positionInput unchanged.
DorodEdgeInsets KeyboardSafeInsets(const UIView* view)
{
    if (!iosVersionAtLeast_11_0)
        return DorodEdgeInsets{0.0, 0.0, 0.0, 0.0};
    return DorodSafeAreaInsets(view);
}

// The services' keyboard calls, over the instance.
void KeyboardOpen(const DorodKeyboardShowParams& p)
{
    // The parameters must be in place before the show request, because showing uses the editor
    // that setKeyboardParams selects. The string pointers borrow from p and are needed only during
    // this call.
    DorodKeyboardShowWithParams(p.keyboardType, p.autocorrection, p.multiline, p.secure, p.alert, p.text.c_str(),
                                p.placeholder.c_str());
    DorodRequestKeyboardShow();
}

core::string KeyboardGetText()
{
    return KeyboardDelegate::Instance()->getText();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance()->setText(text);
}

// Takes effect at once when a session is active. Otherwise the flags wait: setKeyboardParams reads
// the request for the next session, and positionInput applies it through updateInputHidden.
void KeyboardSetInputHidden(bool hidden)
{
    hideInputRequested = hidden;
    hideInputPending = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    if (keyboard != nullptr && keyboard->active())
        keyboard->updateInputHidden();
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->active();
}

// True for every way a session can end: done (1), canceled (2) and lost focus (3). Callers tell a
// cancel apart with KeyboardWasCanceled.
bool KeyboardIsDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->status() != 0;
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->status() == 2;
}

bool KeyboardCanGetSelection()
{
    return KeyboardDelegate::Existing() != nullptr;
}

void KeyboardShow()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->show();
}

void KeyboardHide()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->textInputLostFocus();
}

// Limits a 64-bit position to 0..INT32_MAX: -1 becomes 0 and 5000000000 becomes 2147483647, where
// a bare cast would give an unrelated number.
int32_t KeyboardClampToInt32(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : (value < 0 ? 0 : static_cast<int32_t>(value));
}

void KeyboardGetSelection(int32_t& start, int32_t& length)
{
    // Both results are set first, so the caller gets an empty selection at 0 when no keyboard
    // exists.
    start = 0;
    length = 0;
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
    {
        int64_t location = 0, count = 0;
        keyboard->querySelection(location, count);
        start = KeyboardClampToInt32(location);
        length = KeyboardClampToInt32(count);
    }
}

// Entries are matched by position, so their order must follow the members of
// DorodKeyboardFunctions. Several share one signature, for example the four bool queries, and
// swapping those would compile without a warning.
const DorodKeyboardFunctions kKeyboardFunctions = {
    &KeyboardOpen,      &KeyboardGetText,         &KeyboardSetText, &KeyboardSetInputHidden,
    &KeyboardIsActive,  &KeyboardIsDone,          &KeyboardWasCanceled, &KeyboardCanGetSelection,
    &KeyboardShow,      &KeyboardHide,            &KeyboardGetSelection,
};
} // namespace

bool KeyboardTextContainsEmoji(const char* text, size_t length)
{
    if (text == nullptr || length == 0)
        return false;
    // StringPiece takes a 32-bit length, so anything beyond INT32_MAX bytes is cut off and not
    // examined.
    if (length > static_cast<size_t>(INT32_MAX))
        length = static_cast<size_t>(INT32_MAX);
    const icu::UnicodeString units =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text, static_cast<int32_t>(length)));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Points into units and is not necessarily null-terminated, so both loops below work with
    // explicit lengths.
    const char16_t* buffer = units.getBuffer();
    if (U_FAILURE(status) || breaks == nullptr)
    {
        // Without the iterator every code point is a sequence of its own.
        for (int32_t i = 0; i < units.length(); i = units.moveIndex32(i, 1))
        {
            if (KeyboardSequenceIsEmoji(buffer + i, units.moveIndex32(i, 1) - i))
                return true;
        }
        return false;
    }
    breaks->setText(units);
    int32_t start = breaks->first();
    // Each pass covers the units from start up to but excluding end. For "a" followed by U+1F600
    // the boundaries are 0, 1 and 3, giving sequences of one and two units; the second one ends
    // the search with true.
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
    {
        if (KeyboardSequenceIsEmoji(buffer + start, end - start))
            return true;
    }
    return false;
}

void KeyboardDelegate::Initialize()
{
    if (keyboardInstance != nullptr)
    {
        HeadlessHandleFailure("+[KeyboardDelegate Initialize]", __FILE__, __LINE__,
                              "[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    // The pointer is assigned only after the constructor has finished, so the constructor's
    // single-instance check still sees null here.
    keyboardInstance = std::make_unique<KeyboardDelegate>();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (keyboardInstance == nullptr)
        keyboardInstance = std::make_unique<KeyboardDelegate>();
    return keyboardInstance.get();
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return keyboardInstance.get();
}

// Only an active session is marked. While the mark is set, systemHideKeyboard does nothing, so a
// keyboard that goes away during a rotation neither ends the session nor clears its area.
void KeyboardDelegate::StartReorientation()
{
    if (keyboardInstance != nullptr && keyboardInstance->_active)
        keyboardInstance->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (keyboardInstance != nullptr)
        keyboardInstance->_rotating = false;
}

// Clears the hide request along with the instance, since those flags live outside it and would
// otherwise carry over into the next keyboard.
void KeyboardDelegate::DestroyInstanceForTests()
{
    keyboardInstance.reset();
    hideInputRequested = false;
    hideInputPending = false;
}

KeyboardDelegate::KeyboardDelegate()
{
    if (keyboardInstance != nullptr)
        HeadlessHandleFailure("-[KeyboardDelegate init]", __FILE__, __LINE__,
                              "You can have only one instance of KeyboardDelegate");

    m_TextView = std::make_unique<UITextView>(DorodRect{0.0, 480.0, 480.0, 30.0});
    m_TextView->delegate = this;
    m_TextView->fontSize = 18.0;
    m_TextView->hidden = true;

    m_TextField = std::make_unique<UITextField>(DorodRect{0.0, 0.0, 120.0, 30.0});
    m_TextField->delegate = this;
    m_TextField->borderStyle = 3;
    m_TextField->fontSize = 20.0;
    m_TextField->clearButtonMode = 1;
    // Starts at the field's own width; positionInput later keeps the constant and the frame equal.
    m_WidthConstraint.constant = m_TextField->frame().width;
    m_TextField->addConstraint(&m_WidthConstraint);

    // The text view's toolbar carries only the two buttons, while the field's toolbar also hosts
    // the field itself. The field must therefore exist before the second call.
    m_ViewToolbar = createToolbarWithView(nullptr).toolbar;
    m_FieldToolbar = createToolbarWithView(m_TextField.get()).toolbar;
    m_TextField->toolbar = m_FieldToolbar.get();

    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    // The callbacks capture this, so the tokens are kept for the destructor to remove before the
    // object goes away.
    m_Observers[0] = center.AddObserver(kUIKeyboardDidShowNotification,
                                        [this](const HeadlessNotification& n) { keyboardDidShow(n); });
    m_Observers[1] = center.AddObserver(kUIKeyboardWillHideNotification,
                                        [this](const HeadlessNotification& n) { keyboardWillHide(n); });
    m_Observers[2] = center.AddObserver(kUIKeyboardDidChangeFrameNotification,
                                        [this](const HeadlessNotification& n) { keyboardDidChangeFrame(n); });
    // Catches a field that stops editing by any route. textInputDone keeps a status that is
    // already set, so a cancel is not turned into a normal finish.
    m_Observers[3] = center.AddObserver(kUITextFieldTextDidEndEditingNotification,
                                        [this](const HeadlessNotification&) { textInputDone(); });
}

KeyboardDelegate::~KeyboardDelegate()
{
    HeadlessNotificationCenter& center = GetHeadlessNotificationCenter();
    for (int token : m_Observers)
        center.RemoveObserver(token);
    // The editors may not outlive their delegate as first responder.
    if (HeadlessFirstResponder() == m_TextField.get() || HeadlessFirstResponder() == m_TextView.get())
    {
        // Delegates are detached before the focus is given up, so that resigning does not call
        // back into an object that is being destroyed.
        m_TextField->delegate = nullptr;
        m_TextView->delegate = nullptr;
        HeadlessFirstResponder()->resignFirstResponder();
    }
    DorodSetViewTouchProcessing(m_ViewToolbar.get(), 2);
    DorodSetViewTouchProcessing(m_FieldToolbar.get(), 2);
}

// Builds a toolbar with the optional view first, then done, then cancel. The button actions
// capture this, so the toolbar must not be used after the delegate is gone.
CreateToolbarResult KeyboardDelegate::createToolbarWithView(HeadlessView* view)
{
    CreateToolbarResult result;
    result.toolbar = std::make_unique<UIToolbar>(DorodRect{0.0, 160.0, 320.0, 40.0});
    // Taps on the toolbar are the toolbar's, not the game's.
    DorodSetViewTouchProcessing(result.toolbar.get(), 0);
    result.toolbar->hidden = false;
    if (view != nullptr)
    {
        UIBarButtonItem custom;
        custom.customView = view;
        result.toolbar->items.push_back(custom);
    }
    UIBarButtonItem done;
    done.systemItem = 0;
    done.action = [this] { textInputDone(); };
    result.toolbar->items.push_back(done);
    UIBarButtonItem cancel;
    cancel.systemItem = 1;
    cancel.action = [this] { textInputCancel(); };
    result.toolbar->items.push_back(cancel);
    return result;
}

void KeyboardDelegate::setTextInputTraits(HeadlessTextInput& editor, const KeyboardParams& params,
                                          int64_t capitalization)
{
    editor.traits.keyboardType = params.keyboardType;
    editor.traits.autocorrectionType = params.autocorrectionType;
    editor.traits.secureTextEntry = params.secure;
    editor.traits.keyboardAppearance = params.keyboardAppearance;
    editor.traits.autocapitalizationType = capitalization;
}

// Prepares a session without showing it. An active session is hidden first, while m_EditView and
// m_InputView still refer to its editor; the status is reset only afterwards, so the old outcome
// does not leak into the new session.
void KeyboardDelegate::setKeyboardParams(const KeyboardParams& p)
{
    if (_active)
        hide();
    // Kept for the whole session because getText returns it after a cancel.
    m_InitialText = p.text != nullptr ? p.text : "";
    _multiline = p.multiline;
    m_KeyboardType = p.keyboardType;
    const int64_t capitalization = KeyboardCapitalization(p.keyboardType);
    if (_multiline)
    {
        m_TextView->setText(m_InitialText);
        setTextInputTraits(*m_TextView, p, capitalization);
    }
    else
    {
        m_TextField->setText(m_InitialText);
        setTextInputTraits(*m_TextField, p, capitalization);
        m_TextField->placeholder = p.placeholder != nullptr ? p.placeholder : "";
    }
    // m_InputView takes the typing and m_EditView is what gets placed on screen. For multiline
    // both are the text view; for a single line the field sits inside its toolbar, so the toolbar
    // is placed.
    m_InputView = _multiline ? static_cast<HeadlessTextInput*>(m_TextView.get()) : m_TextField.get();
    m_EditView = _multiline ? static_cast<HeadlessView*>(m_TextView.get()) : m_FieldToolbar.get();
    // Depends on m_KeyboardType, which must already hold the new type.
    shouldHideInput(hideInputRequested);
    _status = 0;
    _active = true;
}

void KeyboardDelegate::showUI()
{
    if (m_EditView == nullptr)
        return;
    // Added hidden because the keyboard's frame is not known yet. positionInput reveals it once a
    // notification has delivered that frame.
    m_EditView->hidden = true;
    m_EditView->addToView(KeyboardGameView());
    m_InputView->becomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (m_EditView == nullptr)
        return;
    m_InputView->resignFirstResponder();
    m_EditView->removeFromSuperview();
    m_EditView->hidden = true;
}

// Reached from the done button, the return key and the end-editing notification. Only a session
// still at status 0 becomes done, so repeated calls and earlier cancels are harmless to the
// result.
void KeyboardDelegate::textInputDone()
{
    if (_status == 0)
        _status = 1;
    hide();
}

// Unlike the other two endings, this overwrites any earlier status, so getText gives back the
// initial text.
void KeyboardDelegate::textInputCancel()
{
    _status = 2;
    hide();
}

void KeyboardDelegate::textInputLostFocus()
{
    if (_status == 0)
        _status = 3;
    hide();
}

bool KeyboardDelegate::textFieldShouldReturn(UITextField*)
{
    textInputDone();
    return true;
}

// The text view has no toolbar around it as the field does, so its buttons are attached above the
// keyboard when editing begins.
bool KeyboardDelegate::textViewShouldBeginEditing(UITextView* view)
{
    view->inputAccessoryView = m_ViewToolbar.get();
    view->toolbar = m_ViewToolbar.get();
    return true;
}

// The replacement is accepted or refused as a whole: pasting "ok" together with an emoji inserts
// nothing. Deletions arrive as an empty replacement and pass.
bool KeyboardDelegate::textFieldShouldChangeCharacters(UITextField*, const std::string& replacement)
{
    return !KeyboardTextContainsEmoji(replacement.data(), replacement.size());
}

bool KeyboardDelegate::textViewShouldChangeText(UITextView*, const std::string& replacement)
{
    return !KeyboardTextContainsEmoji(replacement.data(), replacement.size());
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    // The number pad, phone pad, name-phone pad and decimal pad (4, 5, 6, 8)
    // keep their editor.
    const int64_t t = m_KeyboardType;
    _inputHidden = hide && (t == 0 || t == 1 || t == 2 || t == 3 || t == 7 || t == 9 || t == 10);
}

// Brings both views in line with _inputHidden, first folding in a waiting request. It also runs at
// the end of positionInput, which is how an editor added hidden by showUI becomes visible.
void KeyboardDelegate::updateInputHidden()
{
    if (hideInputPending)
    {
        shouldHideInput(hideInputRequested);
        hideInputPending = false;
    }
    m_TextField->traits.returnKeyType = _inputHidden ? 9 : 0;
    if (m_EditView != nullptr)
        m_EditView->hidden = _inputHidden;
    if (m_InputView != nullptr)
        m_InputView->hidden = _inputHidden;
}

// Returns false when the frame entry is absent or cannot be parsed; r must not be used then. With
// a view origin of (0, 20), a keyboard at window y 500 ends up at 480. Without a game view, window
// coordinates are kept.
bool KeyboardDelegate::keyboardRectOf(const HeadlessNotification& notification, DorodRect& r) const
{
    const auto entry = notification.userInfo.find(kUIKeyboardFrameEndUserInfoKey);
    if (entry == notification.userInfo.end() || !DorodRectFromString(entry->second, r))
        return false;
    // From the window into the game view's coordinates.
    if (const UIView* view = KeyboardGameView())
    {
        r.x -= view->origin.x;
        r.y -= view->origin.y;
    }
    return true;
}

void KeyboardDelegate::keyboardDidShow(const HeadlessNotification& notification)
{
    DorodRect r;
    if (notification.userInfo.empty() || m_InputView == nullptr || !keyboardRectOf(notification, r))
        return;
    const UIView* view = KeyboardGameView();
    const double viewHeight = view != nullptr ? view->boundsHeight : 0.0;
    // The top edge is computed from the height, as for a keyboard docked at the bottom, and not
    // from r.y. A view 667 high with a keyboard of 260 gives y = 407.
    positionInput(r, r.x, viewHeight - r.height);
    _active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const HeadlessNotification& notification)
{
    // Set before the frame is examined, so that systemHideKeyboard below can replace it when the
    // keyboard has in fact left the view.
    _active = true;
    DorodRect r;
    if (!keyboardRectOf(notification, r))
        return;
    const UIView* view = KeyboardGameView();
    const double viewHeight = view != nullptr ? view->boundsHeight : 0.0;
    // A top edge at or below the view's bottom means the keyboard is off screen: in a view 667
    // high, y = 667 hides and y = 407 positions.
    if (r.y >= viewHeight)
        systemHideKeyboard();
    else
        positionInput(r, r.x, viewHeight - r.height);
}

void KeyboardDelegate::keyboardWillHide(const HeadlessNotification&)
{
    systemHideKeyboard();
}

void KeyboardDelegate::systemHideKeyboard()
{
    if (_rotating)
        return;
    // A multiline text view that still holds the focus keeps the session active even though it is
    // hidden next.
    _active = m_EditView != nullptr && m_EditView->isFirstResponder();
    if (m_EditView != nullptr)
        m_EditView->hidden = true;
    _area = DorodRect{};
}

// r supplies the size, while x and y give the keyboard's corner in the view; the editor is placed
// directly above y. With y = 407, the single-line toolbar covers 367 to 407, and a 75-high text
// view starts at 332.
void KeyboardDelegate::positionInput(const DorodRect& r, double x, double y)
{
    if (m_EditView == nullptr || m_InputView == nullptr)
        return;
    const DorodEdgeInsets insets = KeyboardSafeInsets(KeyboardGameView());
    if (_multiline)
    {
        const double h = DorodDeviceDPI() > 300 ? 75.0 : 100.0;
        m_EditView->setFrame(DorodRect{insets.left, y - h, r.width - insets.left - insets.right, h});
    }
    else
    {
        m_EditView->setFrame(DorodRect{0.0, y - 40.0, r.width, 40.0});
        // The constraint comes off while the frame changes and returns with the same width, so the
        // two do not disagree. For a keyboard 812 wide and insets of 44 on each side, the field
        // gets 812 - 88 - 174 = 550.
        m_TextField->removeConstraint(&m_WidthConstraint);
        DorodRect field = m_InputView->frame();
        field.width = r.width - insets.left - insets.right - 174.0;
        m_InputView->setFrame(field);
        m_WidthConstraint.constant = field.width;
        m_TextField->addConstraint(&m_WidthConstraint);
    }
    // Records the keyboard alone; queryArea adds the editor on demand.
    _area = DorodRect{x, y, r.width, r.height};
    updateInputHidden();
}

// A hidden editor covers nothing, so only the keyboard counts then. Otherwise a keyboard at y 407
// of height 260 and a toolbar at y 367 of height 40 join into one area from 367 with height 300.
DorodRect KeyboardDelegate::queryArea() const
{
    if (m_EditView == nullptr || m_EditView->hidden)
        return _area;
    return DorodRectUnion(_area, m_EditView->frame());
}

// Both editors are created in the constructor, so this is valid even before setKeyboardParams has
// chosen one.
HeadlessTextInput& KeyboardDelegate::editorInUse() const
{
    return _multiline ? static_cast<HeadlessTextInput&>(*m_TextView) : *m_TextField;
}

void KeyboardDelegate::querySelection(int64_t& location, int64_t& length) const
{
    const HeadlessTextInput& editor = editorInUse();
    location = editor.selectionStart();
    length = editor.selectionLength();
}

core::string KeyboardDelegate::getText() const
{
    if (_status == 2)
        return core::string(m_InitialText.c_str());
    const std::string& text = editorInUse().text();
    return core::string(text.c_str());
}

void KeyboardDelegate::setTextWorkaround(HeadlessTextInput& editor, const char* text)
{
    editor.selectAll();
    editor.insertText(text);
}

// Null is treated as empty text. m_InitialText stays as it was, so a later cancel still returns
// the text the session was opened with.
void KeyboardDelegate::setText(const char* text)
{
    const char* value = text != nullptr ? text : "";
    HeadlessTextInput& editor = editorInUse();
    // True on iOS 7 alone. There the text is first inserted over a full selection, and the plain
    // assignment follows as on other versions.
    if (iosVersionAtLeast_7_0 && !iosVersionAtLeast_8_0)
        setTextWorkaround(editor, value);
    editor.setText(value);
}

// Translates the engine's arguments and stores them, creating the delegate if needed. It does not
// bring up the keyboard; KeyboardOpen requests that separately.
void DorodKeyboardShowWithParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                 const char* text, const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = KeyboardUIKitType(keyboardType);
    // The sense is reversed: enabled autocorrection becomes 0, disabled becomes 1.
    params.autocorrectionType = autocorrection ? 0 : 1;
    params.keyboardAppearance = alert ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance()->setKeyboardParams(params);
}

// Hands over a pointer to a table with static storage, so it stays valid for as long as it is
// installed.
void InstallDorodKeyboard()
{
    SetDorodKeyboardFunctions(&kKeyboardFunctions);
}

// Detaches the function table only; an existing delegate and its session state remain.
void UninstallDorodKeyboard()
{
    SetDorodKeyboardFunctions(nullptr);
}
