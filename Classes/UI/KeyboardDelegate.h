// The on-screen keyboard: one KeyboardDelegate owns a one-line text field
// (hosted in a toolbar with Done and Cancel) and a multi-line text view (with
// such a toolbar as its accessory), shows one of them above the system
// keyboard, follows the keyboard's notifications to place it, keeps the
// editing status (editing, done, canceled, lost focus), refuses typed text
// holding an emoji, and answers the engine's queries. The engine reaches it
// through the services' keyboard calls (Classes/Dorod/DorodShellServices.h),
// which InstallDorodKeyboard points here. Main thread.
#pragma once

#include "Platform/HeadlessApplication/HeadlessRunLoop.h"
#include "Platform/HeadlessApplication/HeadlessUIKit.h"
#include "Runtime/Utilities/CoreString.h"

#include <cstdint>
#include <memory>
#include <string>

// What setKeyboardParams: takes, by address.
struct KeyboardParams
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

struct CreateToolbarResult
{
    std::unique_ptr<UIToolbar> toolbar;
};

class KeyboardDelegate : public UITextFieldDelegate, public UITextViewDelegate
{
public:
    // Once at launch; a second call reports through the assertion handler
    // and keeps the instance.
    static void Initialize();
    // The instance, made when there is none.
    static KeyboardDelegate* Instance();
    // The instance or null (the C calls that must not make one).
    static KeyboardDelegate* Existing();
    // Around interface rotations: while rotating, the system keyboard's
    // hiding leaves the state alone.
    static void StartReorientation();
    static void FinishReorientation();
    // Drops the instance (tests; the device keeps it for the process).
    static void DestroyInstanceForTests();

    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void setKeyboardParams(const KeyboardParams& params);
    void show() { showUI(); }
    void hide() { hideUI(); }
    void showUI();
    void hideUI();
    void textInputDone();
    void textInputCancel();
    void textInputLostFocus();
    void updateInputHidden();
    void shouldHideInput(bool hide);
    void systemHideKeyboard();
    void positionInput(const DorodRect& keyboard, double x, double y);

    // The notification handlers.
    void keyboardDidShow(const HeadlessNotification& notification);
    void keyboardWillHide(const HeadlessNotification& notification);
    void keyboardDidChangeFrame(const HeadlessNotification& notification);

    // The editors' delegate calls.
    bool textFieldShouldReturn(UITextField* field) override;
    bool textFieldShouldChangeCharacters(UITextField* field, const std::string& replacement) override;
    bool textViewShouldBeginEditing(UITextView* view) override;
    bool textViewShouldChangeText(UITextView* view, const std::string& replacement) override;

    DorodRect queryArea() const;
    void querySelection(int64_t& location, int64_t& length) const;
    core::string getText() const;
    void setText(const char* text);

    bool active() const { return _active; }
    int32_t status() const { return _status; }
    bool canGetSelection() const { return _canGetSelection; }
    bool inputHidden() const { return _inputHidden; }
    bool rotating() const { return _rotating; }

    // The views, for the stand-in's user and tests.
    UITextField& textField() { return *m_TextField; }
    UITextView& textView() { return *m_TextView; }
    UIToolbar& fieldToolbar() { return *m_FieldToolbar; }
    UIToolbar& viewToolbar() { return *m_ViewToolbar; }
    HeadlessView* editView() const { return m_EditView; }
    HeadlessTextInput* inputView() const { return m_InputView; }
    const NSLayoutConstraint& widthConstraint() const { return m_WidthConstraint; }

private:
    CreateToolbarResult createToolbarWithView(HeadlessView* view);
    void setTextInputTraits(HeadlessTextInput& editor, const KeyboardParams& params, int64_t capitalization);
    void setTextWorkaround(HeadlessTextInput& editor, const char* text);
    HeadlessTextInput& editorInUse() const;
    // The keyboard rectangle of a notification in the game view's
    // coordinates; false when it has none.
    bool keyboardRectOf(const HeadlessNotification& notification, DorodRect& r) const;

    std::unique_ptr<UITextView> m_TextView;
    std::unique_ptr<UIToolbar> m_ViewToolbar;
    NSLayoutConstraint m_WidthConstraint;
    std::unique_ptr<UITextField> m_TextField;
    std::unique_ptr<UIToolbar> m_FieldToolbar;
    HeadlessTextInput* m_InputView = nullptr;
    HeadlessView* m_EditView = nullptr;
    DorodRect _area;
    std::string m_InitialText;
    int64_t m_KeyboardType = 0;
    bool _multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    int32_t _status = 0;
    bool _rotating = false;
    bool _canGetSelection = false;
    int m_Observers[4] = {0, 0, 0, 0};
};

// Whether text (UTF-8; bad bytes read as U+FFFD) holds an emoji: a composed
// character sequence that is a supplementary-plane pictograph, a keycap
// sequence or one of the symbols emoji presentations take.
bool KeyboardTextContainsEmoji(const char* text, size_t length);

// The shell's C calls over the instance.
void DorodKeyboardShowWithParams(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                 const char* text, const char* placeholder);

// Points the services' keyboard calls at the instance (which Initialize
// makes), and takes them off again.
void InstallDorodKeyboard();
void UninstallDorodKeyboard();
