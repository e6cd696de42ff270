// The on-screen keyboard through the calls the engine makes: opened, shown by
// the next frame's request, placed by the system keyboard's notifications,
// typed into (emoji refused), ended by Done, Cancel or a hide, and answering
// with or without an instance; a multi-line editor's height by screen
// density.
#include "Classes/UI/KeyboardDelegate.h"

#include "Classes/Dorod/DorodDeviceQueries.h"
#include "Classes/Dorod/DorodShellServices.h"
#include "Classes/Dorod/DorodVersionFlags.h"
#include "Classes/DorodAppController.h"
#include "Platform/HeadlessApplication/HeadlessRunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_KeyboardFailures;

void RecordKeyboardFailure(const char*, const char*, int, const char* description)
{
    g_KeyboardFailures.push_back(description);
}

// A device of a given generation (its screen density follows).
class KeyboardTestDevice : public DorodShellServices
{
public:
    int32_t GetDeviceGeneration() override { return generation; }
    int32_t generation = 9;
};

void ExpectRect(const DorodRect& r, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
}

class KeyboardDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_KeyboardFailures.clear();
        m_PreviousHandler = SetHeadlessAssertionHandler(&RecordKeyboardFailure);
        m_GameView.boundsWidth = 320.0;
        m_GameView.boundsHeight = 480.0;
        SetHeadlessGLView(&m_GameView);
        SetHeadlessKeyboardFrame(DorodRect{0.0, 264.0, 320.0, 216.0});
        SetDorodShellServices(&m_Device);
        ResetDorodDeviceQueries();
        m_Was11 = iosVersionAtLeast_11_0;
        iosVersionAtLeast_11_0 = true;
        InstallDorodKeyboard();
        KeyboardDelegate::DestroyInstanceForTests();
    }
    void TearDown() override
    {
        KeyboardDelegate::DestroyInstanceForTests();
        UninstallDorodKeyboard();
        iosVersionAtLeast_11_0 = m_Was11;
        SetDorodShellServices(nullptr);
        ResetDorodDeviceQueries();
        SetHeadlessGLView(nullptr);
        SetHeadlessAssertionHandler(m_PreviousHandler);
    }

    // The engine opens the keyboard; the next frame delivers the show.
    void Open(const char* text, int32_t type, bool multiline = false, bool autocorrection = true, bool alert = false)
    {
        DorodKeyboardShowParams params;
        params.keyboardType = type;
        params.autocorrection = autocorrection;
        params.multiline = multiline;
        params.alert = alert;
        params.text = text;
        params.placeholder = "Name";
        GetDorodShellServices().KeyboardShowWithParams(params);
        DorodDeliverUIEvents();
    }
    KeyboardDelegate& Keyboard() { return *KeyboardDelegate::Instance(); }

    UIView m_GameView;
    KeyboardTestDevice m_Device;
    HeadlessAssertionHandler m_PreviousHandler = nullptr;
    bool m_Was11 = true;
};

TEST(KeyboardEmojiFilter, RefusesEmojiSequencesOnly)
{
    struct Case
    {
        const char* text;
        bool emoji;
    };
    const Case cases[] = {
        {"plain text, 123", false},
        {"", false},
        {"\xF0\x9F\x98\x80", true},                  // U+1F600 smiling face
        {"ab\xF0\x9F\x98\x80", true},                // after plain text
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", true},  // flag: two regional indicators
        {"1\xE2\x83\xA3", true},                     // keycap: a digit and U+20E3
        {"\xE2\x9D\xA4", true},                      // U+2764 heavy black heart
        {"\xE2\x9D\xA4\xEF\xB8\x8F", true},          // U+2764 with its emoji selector
        {"\xC2\xA9", true},                          // U+00A9 copyright sign
        {"\xE3\x8A\x99", true},                      // U+3299, the table's last
        {"\xE2\x99\x80", false},                     // U+2640 female sign
        {"\xE2\x93\x82", false},                     // U+24C2 circled M
        {"\xE2\x9D\xA5", false},                     // U+2765, just past U+2763-U+2764
        {"\xF0\x9F\xA8\x80", false},                 // U+1FA00, past U+1F9FF
        {"\xF0\x9D\x80\x80", true},                  // U+1D000, the range's first
        {"\xED\xA0\xBD", false},                     // an encoded lone surrogate: bad bytes
        {"\xFF\xFE", false},                         // bytes that are no UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyboardTextContainsEmoji(c.text, std::char_traits<char>::length(c.text)), c.emoji) << c.text;
    EXPECT_FALSE(KeyboardTextContainsEmoji(nullptr, 4));
}

TEST_F(KeyboardDelegateTest, OpensOnTheNextFrameAndIsPlacedAboveTheKeyboard)
{
    DorodKeyboardShowParams params;
    params.keyboardType = 7;
    params.autocorrection = false;
    params.alert = true;
    params.secure = true;
    params.text = "hello";
    params.placeholder = "Your e-mail";
    GetDorodShellServices().KeyboardShowWithParams(params);
    KeyboardDelegate& keyboard = Keyboard();
    // Open but not shown until the frame delivers the request.
    EXPECT_TRUE(DorodKeyboardIsActive());
    EXPECT_FALSE(DorodKeyboardIsDone());
    EXPECT_EQ(HeadlessFirstResponder(), nullptr);
    const DorodTextInputTraits& traits = keyboard.textField().traits;
    EXPECT_EQ(traits.keyboardType, 7);
    EXPECT_EQ(traits.autocorrectionType, 1);
    EXPECT_EQ(traits.keyboardAppearance, 1);
    EXPECT_EQ(traits.autocapitalizationType, 0);
    EXPECT_TRUE(traits.secureTextEntry);
    EXPECT_EQ(keyboard.textField().placeholder, "Your e-mail");

    DorodDeliverUIEvents();
    EXPECT_EQ(HeadlessFirstResponder(), &keyboard.textField());
    EXPECT_EQ(keyboard.editView(), &keyboard.fieldToolbar());
    EXPECT_EQ(keyboard.editView()->superview(), &m_GameView);
    EXPECT_FALSE(keyboard.editView()->hidden);
    // The toolbar sits on the keyboard's top edge (480 - 216 = 264); the
    // field leaves 174 points for Done and Cancel.
    ExpectRect(keyboard.fieldToolbar().frame(), 0.0, 224.0, 320.0, 40.0);
    EXPECT_DOUBLE_EQ(keyboard.textField().frame().width, 146.0);
    EXPECT_DOUBLE_EQ(keyboard.widthConstraint().constant, 146.0);
    ExpectRect(keyboard.queryArea(), 0.0, 224.0, 320.0, 256.0);

    EXPECT_TRUE(HeadlessKeyboardType(" w\xC3\xB6rld"));
    EXPECT_FALSE(HeadlessKeyboardType("\xF0\x9F\x98\x80"));
    EXPECT_EQ(DorodKeyboardGetText(), "hello w\xC3\xB6rld");
    int32_t start = -1, length = -1;
    DorodKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 11);  // UTF-16 units
    EXPECT_EQ(length, 0);

    EXPECT_TRUE(HeadlessKeyboardSubmit());
    EXPECT_TRUE(DorodKeyboardIsDone());
    EXPECT_FALSE(DorodKeyboardWasCanceled());
    EXPECT_FALSE(DorodKeyboardIsActive());
    EXPECT_EQ(HeadlessFirstResponder(), nullptr);
    EXPECT_TRUE(keyboard.editView()->hidden);
    EXPECT_EQ(keyboard.editView()->superview(), nullptr);
    ExpectRect(keyboard.queryArea(), 0.0, 0.0, 0.0, 0.0);
    // A hide from the engine after Done keeps Done.
    DorodKeyboardHide();
    EXPECT_EQ(keyboard.status(), 1);
    EXPECT_EQ(DorodKeyboardGetText(), "hello w\xC3\xB6rld");
    EXPECT_TRUE(g_KeyboardFailures.empty());
}

TEST_F(KeyboardDelegateTest, CancelLostFocusAndReopen)
{
    Open("initial", 0);
    HeadlessKeyboardType(" typed");
    EXPECT_TRUE(HeadlessKeyboardCancel());
    EXPECT_TRUE(DorodKeyboardIsDone());
    EXPECT_TRUE(DorodKeyboardWasCanceled());
    EXPECT_FALSE(DorodKeyboardIsActive());
    EXPECT_EQ(DorodKeyboardGetText(), "initial");

    // Reopening edits again; a hide from the engine is a lost focus.
    Open("second", 2);
    EXPECT_EQ(Keyboard().status(), 0);
    EXPECT_TRUE(DorodKeyboardIsActive());
    DorodKeyboardHide();
    EXPECT_EQ(Keyboard().status(), 3);
    EXPECT_TRUE(DorodKeyboardIsDone());
    EXPECT_FALSE(DorodKeyboardWasCanceled());
    EXPECT_EQ(DorodKeyboardGetText(), "second");

    // Opening over an open keyboard ends the first one.
    Open("third", 0);
    Open("fourth", 0);
    EXPECT_EQ(HeadlessFirstResponder(), &Keyboard().textField());
    EXPECT_EQ(DorodKeyboardGetText(), "fourth");
    EXPECT_EQ(Keyboard().status(), 0);
}

TEST_F(KeyboardDelegateTest, HiddenInputByKeyboardType)
{
    struct Case
    {
        int32_t type;
        bool hidden;
    };
    // The number pad, phone pad, name-phone pad and decimal pad keep their
    // editor; engine type 8 is UIKit's 0.
    const Case cases[] = {{0, true}, {3, true}, {4, false}, {5, false}, {6, false}, {8, true}, {10, true}};
    for (const Case& c : cases)
    {
        DorodKeyboardSetInputHidden(true);
        Open("", c.type);
        KeyboardDelegate& keyboard = Keyboard();
        EXPECT_EQ(keyboard.fieldToolbar().hidden, c.hidden) << c.type;
        EXPECT_EQ(keyboard.textField().hidden, c.hidden) << c.type;
        EXPECT_EQ(keyboard.textField().traits.returnKeyType, c.hidden ? 9 : 0) << c.type;
        // Shown again while open.
        DorodKeyboardSetInputHidden(false);
        EXPECT_FALSE(keyboard.fieldToolbar().hidden) << c.type;
        EXPECT_EQ(keyboard.textField().traits.returnKeyType, 0) << c.type;
        HeadlessKeyboardSubmit();
    }
}

TEST_F(KeyboardDelegateTest, KeyboardBelowTheViewHidesTheEditorUnlessRotating)
{
    Open("x", 0);
    KeyboardDelegate& keyboard = Keyboard();
    HeadlessNotification below;
    below.name = kUIKeyboardDidChangeFrameNotification;
    below.userInfo[kUIKeyboardFrameEndUserInfoKey] = DorodStringFromRect(DorodRect{0.0, 480.0, 320.0, 216.0});

    KeyboardDelegate::StartReorientation();
    EXPECT_TRUE(keyboard.rotating());
    GetHeadlessNotificationCenter().Post(below);
    EXPECT_FALSE(keyboard.editView()->hidden);
    EXPECT_TRUE(keyboard.active());
    KeyboardDelegate::FinishReorientation();

    GetHeadlessNotificationCenter().Post(below);
    EXPECT_TRUE(keyboard.editView()->hidden);
    ExpectRect(keyboard.queryArea(), 0.0, 0.0, 0.0, 0.0);
    // The toolbar is never first responder: the keyboard reads as closed.
    EXPECT_FALSE(keyboard.active());

    // A notification without a frame changes nothing else.
    HeadlessNotification empty;
    empty.name = kUIKeyboardDidShowNotification;
    GetHeadlessNotificationCenter().Post(empty);
    EXPECT_TRUE(keyboard.editView()->hidden);
}

TEST_F(KeyboardDelegateTest, MultiLineEditorHeightByScreenDensity)
{
    struct Case
    {
        int32_t generation;
        double height;
    };
    // Generation 9 is a 326 DPI phone, 12 a 264 DPI tablet.
    const Case cases[] = {{9, 75.0}, {12, 100.0}};
    for (const Case& c : cases)
    {
        m_Device.generation = c.generation;
        ResetDorodDeviceQueries();
        Open("line one", 0, true);
        KeyboardDelegate& keyboard = Keyboard();
        EXPECT_EQ(keyboard.editView(), &keyboard.textView());
        EXPECT_EQ(keyboard.textView().inputAccessoryView, &keyboard.viewToolbar());
        ExpectRect(keyboard.textView().frame(), 0.0, 264.0 - c.height, 320.0, c.height);
        EXPECT_TRUE(HeadlessKeyboardType("\nline two"));
        EXPECT_EQ(DorodKeyboardGetText(), "line one\nline two");
        HeadlessKeyboardSubmit();
        EXPECT_EQ(keyboard.status(), 1);
    }
}

TEST_F(KeyboardDelegateTest, WithoutAnInstanceAndASecondOne)
{
    EXPECT_FALSE(DorodKeyboardIsActive());
    EXPECT_FALSE(DorodKeyboardIsDone());
    EXPECT_FALSE(DorodKeyboardWasCanceled());
    EXPECT_FALSE(DorodKeyboardCanGetSelection());
    int32_t start = -1, length = -1;
    DorodKeyboardGetSelection(&start, &length);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    DorodKeyboardShow();
    DorodKeyboardHide();
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);

    KeyboardDelegate::Initialize();
    EXPECT_TRUE(DorodKeyboardCanGetSelection());
    KeyboardDelegate* first = KeyboardDelegate::Existing();
    KeyboardDelegate::Initialize();
    EXPECT_EQ(KeyboardDelegate::Existing(), first);
    ASSERT_EQ(g_KeyboardFailures.size(), 1u);
    EXPECT_EQ(g_KeyboardFailures[0], "[KeyboardDelegate Initialize] called after creating keyboard");
}
} // namespace
