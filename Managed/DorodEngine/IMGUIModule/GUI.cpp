/*
 * Runs the immediate-mode controls, whose calls are repeated for each event and act by the current
 * event's type. Short overloads fill in the content, the style or both, then reach a full overload
 * that requires a GUI pass; labels, buttons and windows go on to natives, while boxes and text
 * fields are handled here. A text field's state outlives the call in an editor found by control
 * ID, and the statics hold the current skin and the field last clicked. CallWindowDelegate sets up
 * layout and skin around a window's function.
 */
#include "Managed/DorodEngine/IMGUIModule/GUI.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayout.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/IMGUIModule/TextFieldEditor.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

#include <vector>

namespace DorodEngine
{
namespace
{
constexpr int32_t kGUIEventMouseDown = 0;
constexpr int32_t kGUIEventRepaint = 7;
constexpr int32_t kGUIEventLayout = 8;
constexpr int32_t kGUIFocusKeyboard = 1;
constexpr int32_t kGUIFocusPassive = 2;

int32_t GUICurrentEventType()
{
    return vo::NullCheck(Event_o::get_current())->get_type();
}

vo::Vo2ZozReflectionType* GUITextFieldEditorType()
{
    return vo::ClassGetSystemType(TextFieldEditor_o::vo_Class());
}

TextFieldEditor_o* GUITextFieldEditorFor(int32_t id)
{
    // The cast holds because the object is asked for by the editor's own type. State goes by
    // control ID, so a field whose ID changes gets another editor.
    return static_cast<TextFieldEditor_o*>(GUIUtility_o::GetStateObject(GUITextFieldEditorType(), id));
}

// The first maxLength characters of text when maxLength is 0 or more and
// the text is longer; else text.
vo::Vo2ZozString* GUICutToMaxLength(vo::Vo2ZozString* text, int32_t maxLength)
{
    // A negative limit means none; TextField without maxLength passes -1. A limit of 4 turns
    // "abcdef" into "abcd", and text within the limit comes back as the same object.
    if (text == nullptr || maxLength < 0 || text->length <= maxLength)
        return text;
    return vo::StringNewUTF16(text->chars, maxLength);
}
} // namespace

int32_t GUIBoxControlHint()
{
    // FNV-1a of the box's fixed name.
    uint32_t hash = 2166136261u;
    // Each byte is XORed in before the multiplication, and the unsigned product wraps at 32 bits.
    // Changing the text changes the hint.
    for (const char* c = "DorodEngine.GUI.Box"; *c != '\0'; ++c)
        hash = (hash ^ uint8_t(*c)) * 16777619u;
    return int32_t(hash);
}

// ---- Settings ---------------------------------------------------------------------------

void GUI_o::set_changed(bool value)
{
    typedef void (*Native)(bool);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::set_changed(System.Boolean)")(value);
}

void GUI_o::set_depth(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::set_depth(System.Int32)")(value);
}

GUISkin_o* GUI_o::get_skin()
{
    GUIUtility_o::RequireGUIPass();
    return vo_GetStatics()->s_Skin;
}

void GUI_o::set_skin(GUISkin_o* value)
{
    GUIUtility_o::RequireGUIPass();
    DoSetSkin(value);
}

void GUI_o::DoSetSkin(GUISkin_o* newSkin)
{
    // A skin that does not pass op_Implicit is replaced by the default skin.
    if (!DorodEngine::Object_o::op_Implicit(newSkin))
        newSkin = GUIUtility_o::GetDefaultSkin();
    vo_GetStatics()->s_Skin = newSkin;
    // The default skin may itself be null; then null is stored and no skin is made current.
    if (newSkin != nullptr)
        newSkin->MakeCurrent();
}

// ---- Labels, boxes and buttons ----------------------------------------------------------

void GUI_o::Label(Rect_v position, vo::Vo2ZozString* text)
{
    // The style comes from s_Skin directly, not through get_skin, so the null check on the skin
    // runs before the full overload's pass check.
    Label(position, GUIContent_o::Temp(text), vo::NullCheck(vo_GetStatics()->s_Skin)->get_label());
}

void GUI_o::Label(Rect_v position, GUIContent_o* content)
{
    Label(position, content, vo::NullCheck(vo_GetStatics()->s_Skin)->get_label());
}

void GUI_o::Label(Rect_v position, vo::Vo2ZozString* text, GUIStyle_o* style)
{
    Label(position, GUIContent_o::Temp(text), style);
}

void GUI_o::Label(Rect_v position, GUIContent_o* content, GUIStyle_o* style)
{
    GUIUtility_o::RequireGUIPass();
    GUILabelInGUIPass(position, content, style);
}

// Makes no pass check of its own: the caller must already be inside a GUI pass, as Label ensures.
// The native gets the address of this call's copy of position, valid only until the call returns.
void GUILabelInGUIPass(Rect_v position, GUIContent_o* content, GUIStyle_o* style)
{
    typedef void (*Native)(Rect_v*, GUIContent_o*, intptr_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::INTERNAL_CALL_DoLabel(DorodEngine.Rect&,DorodEngine.GUIContent,System.IntPtr)")(
        &position, content, vo::NullCheck(style)->m_NativePtr);
}

void GUI_o::Box(Rect_v position, vo::Vo2ZozString* text)
{
    Box(position, GUIContent_o::Temp(text), vo::NullCheck(vo_GetStatics()->s_Skin)->get_box());
}

void GUI_o::Box(Rect_v position, GUIContent_o* content)
{
    Box(position, content, vo::NullCheck(vo_GetStatics()->s_Skin)->get_box());
}

void GUI_o::Box(Rect_v position, vo::Vo2ZozString* text, GUIStyle_o* style)
{
    Box(position, GUIContent_o::Temp(text), style);
}

void GUI_o::Box(Rect_v position, GUIContent_o* content, GUIStyle_o* style)
{
    GUIUtility_o::RequireGUIPass();
    // Asked on every event so that the IDs of later controls stay the same
    // in layout and repaint.
    const int32_t id = GUIUtility_o::GetControlID(vo_GetStatics()->boxControlHint, kGUIFocusPassive);
    // On other events the box does no more than take its ID, and style is not touched.
    if (GUICurrentEventType() == kGUIEventRepaint)
        vo::NullCheck(style)->Draw(position, content, id, false);
}

bool GUI_o::Button(Rect_v position, vo::Vo2ZozString* text)
{
    return Button(position, GUIContent_o::Temp(text), vo::NullCheck(vo_GetStatics()->s_Skin)->get_button());
}

bool GUI_o::Button(Rect_v position, GUIContent_o* content)
{
    return Button(position, content, vo::NullCheck(vo_GetStatics()->s_Skin)->get_button());
}

bool GUI_o::Button(Rect_v position, vo::Vo2ZozString* text, GUIStyle_o* style)
{
    return Button(position, GUIContent_o::Temp(text), style);
}

bool GUI_o::Button(Rect_v position, GUIContent_o* content, GUIStyle_o* style)
{
    GUIUtility_o::RequireGUIPass();
    return GUIButtonInGUIPass(position, content, style);
}

bool GUIButtonInGUIPass(Rect_v position, GUIContent_o* content, GUIStyle_o* style)
{
    typedef bool (*Native)(Rect_v*, GUIContent_o*, intptr_t);
    return VO_INTERNAL_CALL(
        Native, "DorodEngine.GUI::INTERNAL_CALL_DoButton(DorodEngine.Rect&,DorodEngine.GUIContent,System.IntPtr)")(
        &position, content, vo::NullCheck(style)->m_NativePtr);
}

// ---- Text fields ------------------------------------------------------------------------

vo::Vo2ZozString* GUI_o::TextField(Rect_v position, vo::Vo2ZozString* text)
{
    return TextField(position, text, -1, vo::NullCheck(vo_GetStatics()->s_Skin)->get_textField());
}

vo::Vo2ZozString* GUI_o::TextField(Rect_v position, vo::Vo2ZozString* text, int32_t maxLength)
{
    return TextField(position, text, maxLength, vo::NullCheck(vo_GetStatics()->s_Skin)->get_textField());
}

vo::Vo2ZozString* GUI_o::TextField(Rect_v position, vo::Vo2ZozString* text, int32_t maxLength, GUIStyle_o* style)
{
    GUIUtility_o::RequireGUIPass();
    const int32_t id = GUIUtility_o::GetControlID(vo_GetStatics()->s_TextFieldHint, kGUIFocusKeyboard);
    GUIContent_o* content = GUIContent_o::Temp(text);
    DoTextField(position, id, content, false, maxLength, style);
    // Read back from content because DoTextField writes the shortened text, or the on-screen
    // keyboard's, into it.
    return content->get_text();
}

void GUI_o::DoTextField(Rect_v position, int32_t id, GUIContent_o* content, bool multiline, int32_t maxLength,
                        GUIStyle_o* style)
{
    DoTextField(position, id, content, multiline, maxLength, style, nullptr, u'\0');
}

void GUI_o::DoTextField(Rect_v position, int32_t id, GUIContent_o* content, bool multiline, int32_t maxLength,
                        GUIStyle_o* style, vo::Vo2ZozString* secureText, char16_t maskChar)
{
    GUIUtility_o::RequireGUIPass();
    vo::NullCheck(content);
    // Cut first, so that the editor, the drawing and the caller's result all start from the same
    // limited text.
    content->set_text(GUICutToMaxLength(content->get_text(), maxLength));

    TextFieldEditor_o* editor = GUITextFieldEditorFor(id);
    editor->set_text(content->get_text());
    editor->oldText = content->get_text();
    // Read after set_text, so the saved caret and anchor are those that go with this call's text.
    editor->oldPos = editor->get_caretIndex();
    editor->oldSelectPos = editor->get_anchorIndex();
    editor->set_position(position);
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->FollowKeyboardFocus();

    Event_o* current = Event_o::get_current();
    const int32_t type = vo::NullCheck(current)->get_type();
    if (type == kGUIEventRepaint)
    {
        // While an on-screen keyboard is attached, its text replaces the content on each repaint,
        // under the same limit. Once it reports done it is detached, so the next repaint shows the
        // caller's text again, and the changed flag is set.
        if (TouchScreenKeyboard_o* keyboard = editor->keyboardOnScreen)
        {
            content->set_text(GUICutToMaxLength(keyboard->get_text(), maxLength));
            if (keyboard->get_done())
            {
                editor->keyboardOnScreen = nullptr;
                set_changed(true);
            }
        }
        // Keeps the real text while the mask sits in content for Draw. Without putting it back
        // afterwards, the caller would receive the mask as the field's text.
        vo::Vo2ZozString* shown = content->get_text();
        if (secureText != nullptr)
            content->set_text(PasswordFieldGetStrToShow(shown, maskChar));
        vo::NullCheck(style)->Draw(position, content, id, false);
        content->set_text(shown);
    }
    else if (type == kGUIEventMouseDown)
    {
        if (position.Contains(current->get_mousePosition()))
        {
            GUIUtility_o::set_hotControl(id);
            const int32_t previous = vo_GetStatics()->hotTextFieldId;
            // -1 stands for no earlier field. If field 12 was clicked last and 15 is clicked now,
            // the editor of 12 drops its keyboard before 15 is recorded, so a later repaint of 12
            // no longer takes text from it.
            if (previous != -1 && previous != id)
                GUITextFieldEditorFor(previous)->keyboardOnScreen = nullptr;
            vo_GetStatics()->hotTextFieldId = id;
            if (GUIUtility_o::get_keyboardControl() != id)
                GUIUtility_o::set_keyboardControl(id);
            // For a password field the keyboard is opened on secureText, and the last argument
            // marks the entry as secure.
            editor->keyboardOnScreen = TouchScreenKeyboard_o::Open(
                secureText != nullptr ? secureText : content->get_text(), 0, true, multiline, secureText != nullptr);
            // A used event is no longer a mouse-down, so controls called later in the pass do not
            // take the same click.
            current->Use();
        }
    }
    // Runs for every event type; after a click inside the field it is given the event already
    // used.
    editor->RefreshScrollForEvent(current);
}

vo::Vo2ZozString* GUI_o::PasswordFieldGetStrToShow(vo::Vo2ZozString* password, char16_t maskChar)
{
    const int32_t type = GUICurrentEventType();
    // Other event types, and null, get the argument back unmasked. On repaint and mouse-down "abc"
    // with '*' becomes "***": the length stays, so character positions still match.
    if (password == nullptr || (type != kGUIEventRepaint && type != kGUIEventMouseDown))
        return password;
    std::vector<char16_t> masked(size_t(password->length), maskChar);
    return vo::StringNewUTF16(masked.data(), password->length);
}

// ---- Windows ----------------------------------------------------------------------------

Rect_v GUI_o::Window(int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, vo::Vo2ZozString* text)
{
    GUIUtility_o::RequireGUIPass();
    GUISkin_o* skin = vo::NullCheck(vo_GetStatics()->s_Skin);
    return DoWindow(id, clientRect, func, GUIContent_o::Temp(text), skin->get_window(), skin, true);
}

Rect_v GUI_o::ModalWindow(int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, vo::Vo2ZozString* text,
                          GUIStyle_o* style)
{
    GUIUtility_o::RequireGUIPass();
    return DoModalWindow(id, clientRect, func, GUIContent_o::Temp(text), style, vo_GetStatics()->s_Skin);
}

Rect_v GUI_o::DoWindow(int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, GUIContent_o* title,
                       GUIStyle_o* style, GUISkin_o* skin, bool forceRectOnLayout)
{
    typedef void (*Native)(int32_t, int32_t, Rect_v*, GUI_WindowFunction_o*, GUIContent_o*, GUIStyle_o*, GUISkin_o*,
                           bool, Rect_v*);
    // The native writes the window's rectangle here through its last argument. clientRect is a
    // copy, so the caller's own rectangle stays as it was and must be updated from the return
    // value.
    Rect_v result{};
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::INTERNAL_CALL_Internal_DoWindow(System.Int32,System.Int32,DorodEngine.Rect&,"
                             "DorodEngine.GUI/WindowFunction,DorodEngine.GUIContent,DorodEngine.GUIStyle,"
                             "DorodEngine.GUISkin,System.Boolean,DorodEngine.Rect&)")(
        id, GUIUtility_o::vo_GetStatics()->s_OriginalID, &clientRect, func, title, style, skin, forceRectOnLayout,
        &result);
    return result;
}

Rect_v GUI_o::DoModalWindow(int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, GUIContent_o* content,
                            GUIStyle_o* style, GUISkin_o* skin)
{
    typedef void (*Native)(int32_t, int32_t, Rect_v*, GUI_WindowFunction_o*, GUIContent_o*, GUIStyle_o*, GUISkin_o*,
                           Rect_v*);
    Rect_v result{};
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow(System.Int32,System.Int32,"
                             "DorodEngine.Rect&,DorodEngine.GUI/WindowFunction,DorodEngine.GUIContent,"
                             "DorodEngine.GUIStyle,DorodEngine.GUISkin,DorodEngine.Rect&)")(
        id, GUIUtility_o::vo_GetStatics()->s_OriginalID, &clientRect, func, content, style, skin, &result);
    return result;
}

void GUI_o::DragWindow(Rect_v position)
{
    typedef void (*Native)(Rect_v*);
    VO_INTERNAL_CALL(Native, "DorodEngine.GUI::INTERNAL_CALL_DragWindow(DorodEngine.Rect&)")(&position);
}

void GUI_o::DragWindow()
{
    // An area from the origin, 10000 wide and high, stands for the whole window.
    DragWindow(Rect_v{0.0f, 0.0f, 10000.0f, 10000.0f});
}

void GUI_o::CallWindowDelegate(GUI_WindowFunction_o* func, int32_t id, int32_t, GUISkin_o* skin, int32_t forceRect,
                               float width, float height, GUIStyle_o* style)
{
    GUILayoutUtility_o::SelectLayoutCache(id, true);
    GUISkin_o* remembered = get_skin();
    // Read before func runs, since a control in it may use the event and so change its type. The
    // stored answer keeps the choice of BeginWindow and the closing Layout in step.
    const bool layout = vo::NullCheck(Event_o::get_current())->get_type() == kGUIEventLayout;
    // A non-zero forceRect with width 200 and height 100 passes both as fixed layout options; zero
    // passes none.
    if (layout)
        GUILayoutUtility_o::BeginWindow(
            id, style,
            forceRect != 0 ? GUILayoutOptions({GUILayout_o::Width(width), GUILayout_o::Height(height)}) : nullptr);
    else
        GUILayoutUtility_o::BeginWindow(id, GUIStyle_o::get_none(), nullptr);
    set_skin(skin);
    vo::NullCheck(func)->Invoke(id);
    // Must follow func, whose controls make their layout requests while it runs.
    if (layout)
        GUILayoutUtility_o::Layout();
    // Controls after the window get the earlier skin back, whatever func set.
    set_skin(remembered);
}

// ---- GUI/WindowFunction -----------------------------------------------------------------

// Nested in GUI, under the name "WindowFunction".
void GUI_WindowFunction_Hook(vo::ClassInfo* klass)
{
    // The native signatures above spell this type "DorodEngine.GUI/WindowFunction", so both the
    // short name and the declaring type have to be set.
    klass->name = "WindowFunction";
    klass->declaringType = GUI_o::vo_Class();
}
} // namespace DorodEngine
