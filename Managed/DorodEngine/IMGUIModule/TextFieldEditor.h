// DorodEngine.TextFieldEditor: what one text field keeps between events,
// cached per control ID in the GUI's state objects. The field hands it its
// text, rectangle, style and ID on every call; the editor follows keyboard
// focus, keeps caret and anchor inside the text, scrolls so that the cursor
// stays visible and holds the field's on-screen keyboard.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/TouchScreenKeyboard.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(TextFieldEditor, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    FIELD(Public, TouchScreenKeyboard_o*, keyboardOnScreen),
    FIELD(Public, int32_t, controlID),
    FIELD(Public, GUIStyle_o*, style, GUIStyle_o::get_none()),
    FIELD(Public, bool, multiline),
    FIELD(Public, bool, hasFocus),
    FIELD(Public, Vector2_v, scrollOffset),
    FIELD(Private, GUIContent_o*, m_Content, NewGUIContent(nullptr)),
    FIELD(Private, Rect_v, m_Position),
    FIELD(Private, int32_t, m_CursorIndex),
    FIELD(Private, int32_t, m_SelectIndex),
    FIELD(Private, bool, m_RevealCursor),
    FIELD(Public, Vector2_v, graphicalCursorPos),
    // The text and indices as the field last handed them over.
    FIELD(Public, vo::Vo2ZozString*, oldText),
    FIELD(Public, int32_t, oldPos),
    FIELD(Public, int32_t, oldSelectPos),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_text, ()),
    // Null becomes the empty text; caret and anchor are clamped to it.
    METHOD(Public | SpecialName, void, set_text, (vo::Vo2ZozString* value)),
    METHOD(Public | SpecialName, Rect_v, get_position, ()),
    // A new rectangle scrolls afresh; the same one changes nothing.
    METHOD(Public | SpecialName, void, set_position, (Rect_v value)),
    METHOD(Public | SpecialName, int32_t, get_cursorIndex, ()),
    METHOD(Public | SpecialName, void, set_cursorIndex, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_selectIndex, ()),
    METHOD(Public | SpecialName, void, set_selectIndex, (int32_t value)),
    METHOD(Public, void, SelectAll, ()),
    METHOD(Public | Virtual, void, OnFocus, ()),
    METHOD(Public | Virtual, void, OnLostFocus, ()),
    // Gains or loses focus as GUIUtility.keyboardControl says.
    METHOD(Public | Virtual, void, FollowKeyboardFocus, ()),
    // Rescrolls except on repaint and layout events; NullReferenceException
    // for null.
    METHOD(Public, void, RefreshScrollForEvent, (Event_o* evt)),
    METHOD(Public, void, UpdateScrollOffset, ()));
} // namespace DorodEngine
