// GUI, GUIContent and TextFieldEditor over the engine's natives: the pass
// check of the controls, the shared temporary content and its clearing at
// the end of a pass, boxes keeping control IDs aligned between layout and
// repaint, buttons clicked by a mouse press and release, text fields cutting
// to their maximum length, masking secure text and handing the on-screen
// keyboard from field to field, and the editor's indices, focus and scroll.
#include "Managed/DorodEngine/IMGUIModule/GUI.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/IMGUIModule/TextFieldEditor.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

namespace guifunctiontests
{
using namespace DorodEngine;

constexpr const char* kGUIFunctionTestAssembly = "GUIFunctionTestScripts.dll";

// A window's drawing function: records the window ID and the skin it ran
// with.
VO_MANAGED_CLASS(WindowScript, vo::Object_o, kGUIFunctionTestAssembly, "", vo::kClassPublic,
    STATIC_FIELD(Public, int32_t, s_DrawnID, -1),
    STATIC_FIELD(Public, GUISkin_o*, s_DrawnSkin),
    STATIC_METHOD(Public, void, DrawWindow, (int32_t id)));
void WindowScript_o::DrawWindow(int32_t id)
{
    vo_GetStatics()->s_DrawnID = id;
    vo_GetStatics()->s_DrawnSkin = GUI_o::get_skin();
}

constexpr const char* kGUIPassError = "System.ArgumentException: You can only call GUI functions from inside OnGUI.";

class ManagedGUITest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite()
    {
        StartEngineScripting(kIMGUIModuleAssembly, &RegisterIMGUIModuleClasses);
        vo::RegisterAssemblyClasses(kGUIFunctionTestAssembly);
    }
    void SetUp() override
    {
        ASSERT_NE(s_Manager, nullptr);
        CreateGUIStates();
        Event_o::Internal_MakeMasterEventCurrent(0);
        m_Skin = ScriptableObject_CreateInstanceOf<GUISkin_o>();
        for (int32_t i = 0; i < kGUISkinStandardStyleCount; ++i)
            (&m_Skin->m_box)[i] = NewGUIStyle();
        GUI_o::vo_GetStatics()->s_Skin = m_Skin;
        GUI_o::vo_GetStatics()->hotTextFieldId = -1;
    }
    void TearDown() override
    {
        if (m_InPass)
            GetGUIState(0)->EndObjectState();
        GUI_o::vo_GetStatics()->s_Skin = nullptr;
        GUISkin_o::vo_GetStatics()->current = nullptr;
        GetGUIState(0)->SetExternalEvent(nullptr);
        DestroyGUIStates();
        EngineScriptingTest::TearDown();
    }
    // One event of a pass: the object state restarts its control IDs.
    void BeginEvent(int32_t type, float mouseX = 0.0f, float mouseY = 0.0f)
    {
        GUIState& state = *GetGUIState(0);
        if (m_InPass)
            state.EndObjectState();
        state.BeginObjectState(m_Ids);
        m_InPass = true;
        state.SetMouseInsideVisibleRect(true);
        GUIEvent& event = state.GetCurrentEvent();
        event.SetType(type);
        event.mousePosition = Vector2f(mouseX, mouseY);
    }
    static TextFieldEditor_o* EditorOf(int32_t id)
    {
        return static_cast<TextFieldEditor_o*>(
            GUIUtility_o::GetStateObject(vo::ClassGetSystemType(TextFieldEditor_o::vo_Class()), id));
    }

    GUISkin_o* m_Skin = nullptr;
    ControlIDState m_Ids;
    bool m_InPass = false;
};

TEST_F(ManagedGUITest, ControlsOutsideAPassRaiseThePassErrorAndNullStylesRaiseNullReference)
{
    const Rect_v rect{0, 0, 10, 10};
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::Label(rect, vo::StringNew("x")); }), kGUIPassError);
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::Button(rect, vo::StringNew("x")); }), kGUIPassError);
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::Box(rect, vo::StringNew("x")); }), kGUIPassError);
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::get_skin(); }), kGUIPassError);
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::DoTextField(rect, 1, NewGUIContent(nullptr), false, -1, nullptr); }),
              kGUIPassError);
    BeginEvent(8);
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::Label(rect, vo::StringNew("x"), static_cast<GUIStyle_o*>(nullptr)); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(managedtesting::Raised([&] { GUI_o::Label(rect, vo::StringNew("x")); }), "");
}

TEST_F(ManagedGUITest, TheSharedTemporaryHoldsTheLastTextAndIsClearedAtTheEndOfThePass)
{
    BeginEvent(8);
    GUIContent_o* first = GUIContent_o::Temp(vo::StringNew("one"));
    GUI_o::Label(Rect_v{0, 0, 10, 10}, vo::StringNew("two"));
    EXPECT_EQ(managedtesting::Utf8(first->get_text()), "two");
    EXPECT_EQ(first, GUIContent_o::Temp(vo::StringNew("three")));
    GetGUIState(0)->EndObjectState();
    m_InPass = false;
    GUIUtility_o::EndGUI(0);
    EXPECT_EQ(first->get_text(), nullptr);
    EXPECT_EQ(managedtesting::Utf8(GUIContent_o::vo_GetStatics()->none->get_text()), "");

    // The copy constructor takes all three fields.
    GUIContent_o* source = NewGUIContent(vo::StringNew("a"));
    source->set_tooltip(vo::StringNew("tip"));
    auto* copy = static_cast<GUIContent_o*>(vo::ObjectNewChecked(GUIContent_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUIContent_o::*)(GUIContent_o*)>(&GUIContent_o::Constructor)>::Call(copy,
                                                                                                           source);
    EXPECT_EQ(managedtesting::Utf8(copy->m_Text), "a");
    EXPECT_EQ(managedtesting::Utf8(copy->m_Tooltip), "tip");
}

TEST_F(ManagedGUITest, ABoxAsksForItsControlIDOnEveryEvent)
{
    int32_t afterBox[2];
    const int32_t types[2] = {8, 7};
    for (int i = 0; i < 2; ++i)
    {
        BeginEvent(types[i]);
        GUI_o::Box(Rect_v{0, 0, 10, 10}, vo::StringNew("box"));
        EXPECT_EQ(m_Ids.nextIndex, 1) << types[i];
        afterBox[i] = GUIUtility_o::GetControlID(2);
    }
    EXPECT_EQ(afterBox[0], afterBox[1]);
}

TEST_F(ManagedGUITest, AButtonClicksOnlyWhenPressedAndReleasedInside)
{
    struct Case
    {
        float upX;
        bool clicked;
    } cases[] = {{15.0f, true}, {90.0f, false}};
    const Rect_v rect{10, 10, 20, 20};
    for (const Case& c : cases)
    {
        BeginEvent(0, 15.0f, 15.0f);
        EXPECT_FALSE(GUI_o::Button(rect, vo::StringNew("Go")));
        EXPECT_NE(GUIUtility_o::get_hotControl(), 0);
        BeginEvent(1, c.upX, 15.0f);
        EXPECT_EQ(GUI_o::Button(rect, vo::StringNew("Go")), c.clicked) << c.upX;
        EXPECT_EQ(GUIUtility_o::get_hotControl(), 0);
    }
    // A press outside does not take the mouse.
    BeginEvent(0, 50.0f, 50.0f);
    GUI_o::Button(rect, vo::StringNew("Go"));
    EXPECT_EQ(GUIUtility_o::get_hotControl(), 0);
}

TEST_F(ManagedGUITest, ATextFieldCutsToItsMaximumLengthAndMasksSecureText)
{
    BeginEvent(8);
    GUIStyle_o* style = m_Skin->get_textField();
    struct Case
    {
        int32_t maxLength;
        const char* left;
    } cases[] = {{3, "abc"}, {-1, "abcdef"}, {0, ""}, {6, "abcdef"}};
    for (const Case& c : cases)
    {
        GUIContent_o* content = NewGUIContent(vo::StringNew("abcdef"));
        GUI_o::DoTextField(Rect_v{0, 0, 50, 20}, 40, content, false, c.maxLength, style);
        EXPECT_EQ(managedtesting::Utf8(content->get_text()), c.left) << c.maxLength;
        EXPECT_EQ(managedtesting::Utf8(EditorOf(40)->get_text()), c.left);
    }

    // Masked on repaint and mouse down only; the content keeps its text.
    BeginEvent(7);
    EXPECT_EQ(managedtesting::Utf8(GUI_o::PasswordFieldGetStrToShow(vo::StringNew("abc"), u'*')), "***");
    GUIContent_o* secure = NewGUIContent(vo::StringNew("abc"));
    GUI_o::DoTextField(Rect_v{0, 0, 50, 20}, 41, secure, false, -1, style, vo::StringNew("abc"), u'*');
    EXPECT_EQ(managedtesting::Utf8(secure->get_text()), "abc");
    BeginEvent(8);
    EXPECT_EQ(managedtesting::Utf8(GUI_o::PasswordFieldGetStrToShow(vo::StringNew("abc"), u'*')), "abc");
}

TEST_F(ManagedGUITest, PressingASecondTextFieldTakesTheKeyboardFromTheFirst)
{
    GUIStyle_o* style = m_Skin->get_textField();
    const Rect_v first{0, 0, 50, 20};
    const Rect_v second{0, 30, 50, 20};
    BeginEvent(0, 5.0f, 5.0f);
    GUI_o::DoTextField(first, 51, NewGUIContent(vo::StringNew("one")), false, -1, style);
    EXPECT_EQ(GUI_o::vo_GetStatics()->hotTextFieldId, 51);
    EXPECT_EQ(GUIUtility_o::get_keyboardControl(), 51);
    EXPECT_EQ(GUIUtility_o::get_hotControl(), 51);
    ASSERT_NE(EditorOf(51)->keyboardOnScreen, nullptr);
    EXPECT_EQ(GetGUIState(0)->GetCurrentEvent().GetType(), 12);

    BeginEvent(0, 5.0f, 35.0f);
    GUI_o::DoTextField(first, 51, NewGUIContent(vo::StringNew("one")), false, -1, style);
    GUI_o::DoTextField(second, 52, NewGUIContent(vo::StringNew("two")), false, -1, style);
    EXPECT_EQ(EditorOf(51)->keyboardOnScreen, nullptr);
    ASSERT_NE(EditorOf(52)->keyboardOnScreen, nullptr);
    EXPECT_EQ(GUI_o::vo_GetStatics()->hotTextFieldId, 52);
    EXPECT_EQ(GUIUtility_o::get_keyboardControl(), 52);
    // On the next event the first field loses focus with the keyboard
    // control and the second (single line) selects its whole text; the
    // repaint takes the open keyboard's text (this program's keyboard has
    // none) and keeps the unfinished keyboard.
    BeginEvent(7);
    GUI_o::DoTextField(first, 51, NewGUIContent(vo::StringNew("one")), false, -1, style);
    GUIContent_o* shown = NewGUIContent(vo::StringNew("two"));
    GUI_o::DoTextField(second, 52, shown, false, -1, style);
    EXPECT_FALSE(EditorOf(51)->hasFocus);
    EXPECT_TRUE(EditorOf(52)->hasFocus);
    EXPECT_EQ(EditorOf(52)->get_cursorIndex(), 0);
    EXPECT_EQ(EditorOf(52)->get_selectIndex(), 3);
    EXPECT_EQ(managedtesting::Utf8(shown->get_text()), "");
    EXPECT_NE(EditorOf(52)->keyboardOnScreen, nullptr);
}

TEST_F(ManagedGUITest, DragWindowOutsideAWindowAndTheSkinSetterFallBackQuietly)
{
    BeginEvent(7);
    // No window is running: nothing to drag, nothing raised.
    EXPECT_EQ(managedtesting::Raised([] { GUI_o::DragWindow(); }), "");
    // No built-in skin in this program: null and a destroyed skin select none.
    GUI_o::set_skin(nullptr);
    EXPECT_EQ(GUI_o::get_skin(), nullptr);
    GUI_o::set_skin(m_Skin);
    EXPECT_EQ(GUI_o::get_skin(), m_Skin);
    EXPECT_EQ(GUISkin_o::vo_GetStatics()->current, m_Skin);
    EXPECT_EQ(GUIBoxControlHint(), GUI_o::vo_GetStatics()->boxControlHint);
}

TEST_F(ManagedGUITest, AWindowFunctionRunsWithTheWindowsSkinWhichIsRestoredAfterIt)
{
    auto* func = static_cast<GUI_WindowFunction_o*>(vo::DelegateCreate(
        GUI_WindowFunction_o::vo_Class(), nullptr, vo::ClassGetMethod(WindowScript_o::vo_Class(), "DrawWindow", 1)));
    ASSERT_NE(func, nullptr);
    GUISkin_o* windowSkin = ScriptableObject_CreateInstanceOf<GUISkin_o>();
    BeginEvent(7);
    GUI_o::CallWindowDelegate(func, 9, 0, windowSkin, 0, 0.0f, 0.0f, GUIStyle_o::get_none());
    EXPECT_EQ(WindowScript_o::vo_GetStatics()->s_DrawnID, 9);
    EXPECT_EQ(WindowScript_o::vo_GetStatics()->s_DrawnSkin, windowSkin);
    EXPECT_EQ(GUI_o::get_skin(), m_Skin);
    EXPECT_EQ(managedtesting::Raised([&] {
                  GUI_o::CallWindowDelegate(nullptr, 9, 0, windowSkin, 0, 0.0f, 0.0f, GUIStyle_o::get_none());
              }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
    // A window asks the native windows for its rectangle after this event.
    const Rect_v placed = GUI_o::Window(4, Rect_v{10, 20, 100, 50}, func, vo::StringNew("Title"));
    EXPECT_EQ(placed, (Rect_v{10, 20, 100, 50}));
}

// ---- TextFieldEditor ------------------------------------------------------------------

TEST_F(ManagedGUITest, TheEditorKeepsItsIndicesInsideTheText)
{
    auto* editor = static_cast<TextFieldEditor_o*>(vo::ObjectNewChecked(TextFieldEditor_o::vo_Class()));
    vo::ConstructorThunk<&TextFieldEditor_o::Constructor>::Call(editor);
    EXPECT_EQ(editor->style, GUIStyle_o::get_none());
    editor->set_text(nullptr);
    EXPECT_EQ(managedtesting::Utf8(editor->get_text()), "");
    EXPECT_EQ(editor->get_cursorIndex(), 0);
    EXPECT_EQ(editor->get_selectIndex(), 0);

    editor->set_text(vo::StringNew("abcdef"));
    editor->set_cursorIndex(5);
    editor->set_selectIndex(9);
    EXPECT_EQ(editor->get_selectIndex(), 6);
    EXPECT_TRUE(editor->m_RevealCursor);
    editor->m_RevealCursor = false;
    editor->set_text(vo::StringNew("ab"));
    EXPECT_EQ(editor->get_cursorIndex(), 2);
    EXPECT_EQ(editor->get_selectIndex(), 2);
    EXPECT_FALSE(editor->m_RevealCursor);
    editor->set_cursorIndex(-4);
    EXPECT_EQ(editor->get_cursorIndex(), 0);
}

TEST_F(ManagedGUITest, TheEditorFollowsKeyboardFocusBySingleAndMultiLineRules)
{
    struct Case
    {
        bool multiline;
        int32_t cursor;
        int32_t anchor;
    } cases[] = {{false, 0, 4}, {true, 0, 0}};
    for (const Case& c : cases)
    {
        auto* editor = static_cast<TextFieldEditor_o*>(vo::ObjectNewChecked(TextFieldEditor_o::vo_Class()));
        vo::ConstructorThunk<&TextFieldEditor_o::Constructor>::Call(editor);
        editor->set_text(vo::StringNew("text"));
        editor->set_cursorIndex(2);
        editor->set_selectIndex(3);
        editor->multiline = c.multiline;
        editor->controlID = 77;
        GUIUtility_o::set_keyboardControl(77);
        editor->FollowKeyboardFocus();
        EXPECT_TRUE(editor->hasFocus);
        EXPECT_EQ(editor->get_cursorIndex(), c.cursor) << c.multiline;
        EXPECT_EQ(editor->get_selectIndex(), c.anchor) << c.multiline;

        editor->scrollOffset = Vector2_v{5.0f, 6.0f};
        GUIUtility_o::set_keyboardControl(0);
        editor->FollowKeyboardFocus();
        EXPECT_FALSE(editor->hasFocus);
        EXPECT_EQ(editor->scrollOffset, (Vector2_v{0.0f, 0.0f}));
    }
}

TEST_F(ManagedGUITest, TheEditorScrollsOnlyForANewRectangleAndNotForNarrowContent)
{
    auto* editor = static_cast<TextFieldEditor_o*>(vo::ObjectNewChecked(TextFieldEditor_o::vo_Class()));
    vo::ConstructorThunk<&TextFieldEditor_o::Constructor>::Call(editor);
    editor->style = NewGUIStyle();
    editor->set_text(vo::StringNew("ab"));
    editor->set_cursorIndex(2);
    // Content (no font: nothing measured) narrower and lower than the field.
    editor->scrollOffset = Vector2_v{30.0f, 40.0f};
    editor->set_position(Rect_v{0, 0, 100, 20});
    EXPECT_EQ(editor->scrollOffset, (Vector2_v{0.0f, 0.0f}));
    EXPECT_FALSE(editor->m_RevealCursor);
    // The same rectangle again: no recomputation.
    editor->scrollOffset = Vector2_v{30.0f, 40.0f};
    editor->set_position(Rect_v{0, 0, 100, 20});
    EXPECT_EQ(editor->scrollOffset, (Vector2_v{30.0f, 40.0f}));
    // Repaint and layout leave the offset; other events recompute it.
    Event_o* current = Event_o::get_current();
    current->set_type(7);
    editor->RefreshScrollForEvent(current);
    EXPECT_EQ(editor->scrollOffset, (Vector2_v{30.0f, 40.0f}));
    current->set_type(4);
    editor->RefreshScrollForEvent(current);
    EXPECT_EQ(editor->scrollOffset, (Vector2_v{0.0f, 0.0f}));
    EXPECT_EQ(managedtesting::Raised([&] { editor->RefreshScrollForEvent(nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object.");
}
} // namespace guifunctiontests
