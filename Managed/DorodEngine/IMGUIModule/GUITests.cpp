// GUI, GUIContent and TextFieldEditor over the engine's natives: the pass
// check of the controls, the shared temporary content and its clearing at
// the end of a pass, boxes keeping control IDs aligned between layout and
// repaint, buttons clicked by a mouse press and release, text fields cutting
// to their maximum length, masking secure text and handing the on-screen
// keyboard from field to field, the editor's indices, focus and scroll, and
// windows run through the native windows: their frames, dragging and the
// exceptions of their functions.
#include "Managed/DorodEngine/IMGUIModule/GUI.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/IMGUIModule/TextFieldEditor.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Runtime/Camera/BlitTestShaders.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/GUITexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipPainting.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/InternalCallsMarshalling.h"
#include "Runtime/Mono/Testing/ManagedExceptionTesting.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace guifunctiontests
{
using namespace DorodEngine;

constexpr const char* kGUIFunctionTestAssembly = "GUIFunctionTestScripts.dll";

// A window's drawing function: records the window ID and the skin it ran
// with.
VO_MANAGED_CLASS(WindowScript, vo::Object_o, kGUIFunctionTestAssembly, "", vo::kClassPublic,
    STATIC_FIELD(Public, int32_t, s_DrawnID, -1),
    STATIC_FIELD(Public, GUISkin_o*, s_DrawnSkin),
    STATIC_METHOD(Public, void, DrawWindow, (int32_t id)),
    STATIC_METHOD(Public, void, DragWholeWindow, (int32_t id)),
    STATIC_METHOD(Public, void, ThrowInWindow, (int32_t id)),
    STATIC_METHOD(Public, void, ExitInGroup, (int32_t id)));
VO_DEFINE_TYPE(WindowScript_o);
void WindowScript_o::DrawWindow(int32_t id)
{
    vo_GetStatics()->s_DrawnID = id;
    vo_GetStatics()->s_DrawnSkin = GUI_o::get_skin();
}
void WindowScript_o::DragWholeWindow(int32_t)
{
    GUI_o::DragWindow();
}
void WindowScript_o::ThrowInWindow(int32_t)
{
    vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "thrown in a window"));
}
// Leaves the pass from inside an area it opened, as a control ending the
// GUI early does.
void WindowScript_o::ExitInGroup(int32_t)
{
    GUIState& state = *GetGUIState(0);
    Vector2f scroll(0.0f, 0.0f);
    state.GetClipState().Push(state.GetCurrentEvent(), Rectf(0, 0, 10, 10), scroll, Vector2f(0, 0));
    vo::Raise(vo::CreateException(GUIExitException_o::vo_Class(), "leaving the GUI"));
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
    EXPECT_EQ(EditorOf(52)->get_caretIndex(), 0);
    EXPECT_EQ(EditorOf(52)->get_anchorIndex(), 3);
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
    // Nested in GUI, as the natives' signatures name it.
    EXPECT_STREQ(vo::ClassGetFullName(GUI_WindowFunction_o::vo_Class()), "DorodEngine.GUI/WindowFunction");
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

// ---- Windows through the native windows ------------------------------------------------

struct WindowFrameDraw
{
    std::string material;
    float rect[4];
};
std::vector<WindowFrameDraw> g_WindowFrameDraws;

int RecordWindowFrameDraw(Material& material, int, GlobalShaderState&)
{
    static FastPropertyName rectName;
    if (!rectName.IsValid())
        rectName.Init("_Rect");
    WindowFrameDraw draw{material.GetShader() != nullptr ? material.GetShader()->GetName() : "", {0, 0, 0, 0}};
    const ShaderPropertySheet& sheet = material.GetSharedMaterialData()->properties;
    const int index = sheet.FindPropertyIndex(rectName.index, kShaderPropVector);
    if (index >= 0)
        sheet.GetVectorAt(index, draw.rect);
    g_WindowFrameDraws.push_back(draw);
    return 0x0D;
}

// Windows declared by GUI.Window and run by the native windows with the
// module's calls; backgrounds are recorded as they reach DrawGUITexture
// through clip materials found by name on a null device.
class ManagedGUIWindowTest : public ManagedGUITest
{
protected:
    void SetUp() override
    {
        ManagedGUITest::SetUp();
        GraphicsCaps caps = GfxDeviceNull::GetDefaultCaps();
        m_Device.reset(new GfxDeviceNull(&caps));
        SetGfxDevice(m_Device.get());
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(TypeOf<ScriptMapper>(), TypeOf<ScriptMapper>(), 0,
                                                              kMemBaseObject, kCreateObjectDefault));
        for (const char* name : {"Hidden/Internal-GUITextureClip", "Hidden/Internal-GUITextureClipText"})
            m_Mapper->AddShader(PPtr<Shader>(MakeBlitTestShader(m_Objects, name, 1, true)), name);
        SetGameManager(kScriptMapper, m_Mapper);
        SetGUITexturePassApplyFunc(&RecordWindowFrameDraw);
        g_WindowFrameDraws.clear();
        InstallIMGUIWindowCalls();
        // This program has no built-in font: the first measure of the process
        // reports it, once. It is reported here, outside the tests' counts of
        // what the window functions log, whichever test measures first.
        LogCapture missingFont;
        GetGUIBuiltinDefaultFont();
    }
    void TearDown() override
    {
        SetGUIWindowManagedCalls(GUIWindowManagedCalls());
        SetGUITexturePassApplyFunc(nullptr);
        DestroyGUIClipResources();
        SetGameManager(kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        SetGfxDevice(nullptr);
        ManagedGUITest::TearDown();
    }

    Texture2D* MakeTexture()
    {
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(TypeOf<Texture2D>(), TypeOf<Texture2D>(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture);
        texture->Reset();
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0);
        return texture;
    }
    static GUI_WindowFunction_o* WindowFunction(const char* method)
    {
        return static_cast<GUI_WindowFunction_o*>(vo::DelegateCreate(
            GUI_WindowFunction_o::vo_Class(), nullptr, vo::ClassGetMethod(WindowScript_o::vo_Class(), method, 1)));
    }
    static GUIStyle& NativeStyle(GUIStyle_o* style) { return *static_cast<GUIStyle*>(GetScriptingNativePtrField(style)); }

    // One event as the dispatch runs it for a behaviour in front of no
    // window: the windows' routing, the OnGUI declaring window 3 at rect
    // with func, and for layout and repaint the windows' own pass. The
    // declaration's result.
    Rect_v WindowEvent(int32_t type, float x, float y, GUI_WindowFunction_o* func, const Rect_v& rect)
    {
        BeginEvent(type, x, y);
        GUIState& state = *GetGUIState(0);
        GUIClipState& clip = state.GetClipState();
        BeginWindows(state, false);
        clip.BeginOnGUI(state.GetCurrentEvent());
        const Rect_v placed = GUI_o::Window(3, rect, func, vo::StringNew("Title"));
        clip.EndOnGUI(state.GetCurrentEvent());
        if (type == 8 || type == 7)
        {
            clip.BeginOnGUI(state.GetCurrentEvent());
            EndWindows(state, false);
            clip.EndOnGUI(state.GetCurrentEvent());
        }
        return placed;
    }

    std::unique_ptr<GfxDeviceNull> m_Device;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(ManagedGUIWindowTest, AWindowDrawsItsFrameWithTheSkinsWindowStyleOnRepaintOnly)
{
    LogCapture log;
    // Only the on state has a background: the frame shows once the window
    // is focused.
    NativeStyle(m_Skin->get_window()).states[kGUIStyleOnNormal].background = MakeTexture()->GetInstanceID();
    GUI_WindowFunction_o* func = WindowFunction("DrawWindow");
    const Rect_v rect{10, 20, 100, 50};
    WindowEvent(8, 0, 0, func, rect);
    WindowEvent(7, 0, 0, func, rect);
    EXPECT_TRUE(g_WindowFrameDraws.empty());
    WindowEvent(0, 30, 30, func, rect);
    ASSERT_EQ(GetGUIState(0)->GetWindowState()->focusedWindowID, 3);
    WindowEvent(8, 30, 30, func, rect);
    EXPECT_TRUE(g_WindowFrameDraws.empty());
    WindowScript_o::vo_GetStatics()->s_DrawnID = -1;
    WindowEvent(7, 30, 30, func, rect);
    ASSERT_EQ(g_WindowFrameDraws.size(), 1u);
    EXPECT_EQ(g_WindowFrameDraws[0].material, "Hidden/Internal-GUITextureClip");
    EXPECT_EQ(g_WindowFrameDraws[0].rect[0], 10.0f);
    EXPECT_EQ(g_WindowFrameDraws[0].rect[1], 20.0f);
    EXPECT_EQ(g_WindowFrameDraws[0].rect[2], 100.0f);
    EXPECT_EQ(g_WindowFrameDraws[0].rect[3], 50.0f);
    // The title went through the one static content; the function ran after.
    EXPECT_TRUE(GetGUIStaticContent().text == u"Title");
    EXPECT_EQ(WindowScript_o::vo_GetStatics()->s_DrawnID, 3);
}

TEST_F(ManagedGUIWindowTest, DragWindowWithoutARectangleDragsByTheWholeWindow)
{
    GUI_WindowFunction_o* func = WindowFunction("DragWholeWindow");
    // The caller keeps what each declaration returns, as scripts do.
    Rect_v rect{50, 50, 100, 80};
    rect = WindowEvent(8, 0, 0, func, rect);
    // The bottom-right corner, far from any title bar.
    rect = WindowEvent(0, 149, 129, func, rect);
    EXPECT_EQ(GetGUIState(0)->GetCurrentEvent().GetType(), kGUIEventUsed);
    EXPECT_NE(GetGUIState(0)->GetHotControl(), 0);
    rect = WindowEvent(3, 169, 149, func, rect);
    EXPECT_EQ(rect, (Rect_v{70, 70, 100, 80}));
    rect = WindowEvent(1, 169, 149, func, rect);
    EXPECT_EQ(GetGUIState(0)->GetHotControl(), 0);
    EXPECT_EQ(WindowEvent(8, 169, 149, func, rect), (Rect_v{70, 70, 100, 80}));
}

TEST_F(ManagedGUIWindowTest, AWindowFunctionsExceptionIsLoggedUnlessItLeavesTheGUI)
{
    struct Case
    {
        const char* method;
        const char* message;
        bool logged;
    } cases[] = {{"ThrowInWindow", "thrown in a window", true}, {"ExitInGroup", "leaving the GUI", false}};
    for (const Case& c : cases)
    {
        LogCapture log;
        GUI_WindowFunction_o* func = WindowFunction(c.method);
        WindowEvent(8, 0, 0, func, Rect_v{0, 0, 100, 100});
        WindowEvent(7, 0, 0, func, Rect_v{0, 0, 100, 100});
        EXPECT_EQ(log.Contains(LogType_Exception, c.message), c.logged) << c.method;
        // Once for each of the two events, or not at all.
        EXPECT_EQ(log.Count(), c.logged ? 2u : 0u) << c.method;
        // The window's state is undone, the area the function left open too.
        EXPECT_EQ(GetGUIState(0)->GetWindowState()->currentWindow, nullptr);
        EXPECT_EQ(GetGUIState(0)->GetObjectState(), &m_Ids);
        EXPECT_EQ(GetGUIState(0)->GetClipState().GetCount(), 0u);
    }
}

// ---- TextFieldEditor ------------------------------------------------------------------

TEST_F(ManagedGUITest, TheEditorKeepsItsIndicesInsideTheText)
{
    auto* editor = static_cast<TextFieldEditor_o*>(vo::ObjectNewChecked(TextFieldEditor_o::vo_Class()));
    vo::ConstructorThunk<&TextFieldEditor_o::Constructor>::Call(editor);
    EXPECT_EQ(editor->style, GUIStyle_o::get_none());
    editor->set_text(nullptr);
    EXPECT_EQ(managedtesting::Utf8(editor->get_text()), "");
    EXPECT_EQ(editor->get_caretIndex(), 0);
    EXPECT_EQ(editor->get_anchorIndex(), 0);

    editor->set_text(vo::StringNew("abcdef"));
    editor->set_caretIndex(5);
    editor->set_anchorIndex(9);
    EXPECT_EQ(editor->get_anchorIndex(), 6);
    EXPECT_TRUE(editor->m_RevealCursor);
    editor->m_RevealCursor = false;
    editor->set_text(vo::StringNew("ab"));
    EXPECT_EQ(editor->get_caretIndex(), 2);
    EXPECT_EQ(editor->get_anchorIndex(), 2);
    EXPECT_FALSE(editor->m_RevealCursor);
    editor->set_caretIndex(-4);
    EXPECT_EQ(editor->get_caretIndex(), 0);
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
        editor->set_caretIndex(2);
        editor->set_anchorIndex(3);
        editor->multiline = c.multiline;
        editor->controlID = 77;
        GUIUtility_o::set_keyboardControl(77);
        editor->FollowKeyboardFocus();
        EXPECT_TRUE(editor->hasFocus);
        EXPECT_EQ(editor->get_caretIndex(), c.cursor) << c.multiline;
        EXPECT_EQ(editor->get_anchorIndex(), c.anchor) << c.multiline;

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
    editor->set_caretIndex(2);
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
