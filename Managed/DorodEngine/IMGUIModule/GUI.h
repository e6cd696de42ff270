// DorodEngine.GUI: the immediate-mode controls scripts call from OnGUI with
// explicit rectangles (labels, buttons, boxes, text fields, windows) and the
// class-wide settings: the current skin, kept here, and the changed flag and
// depth, which live in the native GUI state. Every control checks that a GUI
// pass is running before it draws or handles input.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUIContent.h"
#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/Rect.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace DorodEngine
{
// The hint every box passes for its control ID: the same on every pass.
int32_t GUIBoxControlHint();

// GUI/WindowFunction: a window's drawing function, given the window ID;
// invoking it runs its whole chain, earliest first.
void GUI_WindowFunction_Hook(vo::ClassInfo* klass);
VO_MANAGED_DELEGATE(GUI_WindowFunction, kIMGUIModuleAssembly, "", vo::kClassNestedPublic, void(int32_t),
                    GUI_WindowFunction_Hook);

VO_MANAGED_CLASS(GUI, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    STATIC_FIELD(Private, GUISkin_o*, s_Skin),
    // The text field whose on-screen keyboard is open; -1 for none.
    STATIC_FIELD(Public, int32_t, hotTextFieldId, -1),
    STATIC_FIELD(Private, int32_t, boxControlHint, GUIBoxControlHint()),
    STATIC_FIELD(Private, int32_t, s_TextFieldHint, GUIBoxControlHint() ^ 0x5446),
    STATIC_METHOD(Public | SpecialName, void, set_changed, (bool value)),
    STATIC_METHOD(Public | SpecialName, void, set_depth, (int32_t value)),
    STATIC_METHOD(Public | SpecialName, GUISkin_o*, get_skin, ()),
    // Null or a destroyed skin selects the default skin.
    STATIC_METHOD(Public | SpecialName, void, set_skin, (GUISkin_o* value)),
    STATIC_METHOD(Public, void, DoSetSkin, (GUISkin_o* newSkin)),
    STATIC_METHOD(Public, void, Label, (Rect_v position, vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, void, Label, (Rect_v position, GUIContent_o* content)),
    STATIC_METHOD(Public, void, Label, (Rect_v position, vo::Vo2ZozString* text, GUIStyle_o* style)),
    STATIC_METHOD(Public, void, Label, (Rect_v position, GUIContent_o* content, GUIStyle_o* style)),
    STATIC_METHOD(Public, void, Box, (Rect_v position, vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, void, Box, (Rect_v position, GUIContent_o* content)),
    STATIC_METHOD(Public, void, Box, (Rect_v position, vo::Vo2ZozString* text, GUIStyle_o* style)),
    STATIC_METHOD(Public, void, Box, (Rect_v position, GUIContent_o* content, GUIStyle_o* style)),
    STATIC_METHOD(Public, bool, Button, (Rect_v position, vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, bool, Button, (Rect_v position, GUIContent_o* content)),
    STATIC_METHOD(Public, bool, Button, (Rect_v position, vo::Vo2ZozString* text, GUIStyle_o* style)),
    STATIC_METHOD(Public, bool, Button, (Rect_v position, GUIContent_o* content, GUIStyle_o* style)),
    // The edited text; maxLength below 0 for no limit.
    STATIC_METHOD(Public, vo::Vo2ZozString*, TextField, (Rect_v position, vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, TextField, (Rect_v position, vo::Vo2ZozString* text, int32_t maxLength)),
    STATIC_METHOD(Public, vo::Vo2ZozString*, TextField,
                  (Rect_v position, vo::Vo2ZozString* text, int32_t maxLength, GUIStyle_o* style)),
    STATIC_METHOD(Public, void, DoTextField,
                  (Rect_v position, int32_t id, GUIContent_o* content, bool multiline, int32_t maxLength,
                   GUIStyle_o* style)),
    // secureText, when not null, is what the keyboard edits; the field then
    // draws maskChar once per character.
    STATIC_METHOD(Public, void, DoTextField,
                  (Rect_v position, int32_t id, GUIContent_o* content, bool multiline, int32_t maxLength,
                   GUIStyle_o* style, vo::Vo2ZozString* secureText, char16_t maskChar)),
    STATIC_METHOD(Private, vo::Vo2ZozString*, PasswordFieldGetStrToShow,
                  (vo::Vo2ZozString* password, char16_t maskChar)),
    // The window's rectangle after this event.
    STATIC_METHOD(Public, Rect_v, Window,
                  (int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, vo::Vo2ZozString* text)),
    STATIC_METHOD(Public, Rect_v, ModalWindow,
                  (int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, vo::Vo2ZozString* text, GUIStyle_o* style)),
    STATIC_METHOD(Private, Rect_v, DoWindow,
                  (int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, GUIContent_o* title, GUIStyle_o* style,
                   GUISkin_o* skin, bool forceRectOnLayout)),
    STATIC_METHOD(Private, Rect_v, DoModalWindow,
                  (int32_t id, Rect_v clientRect, GUI_WindowFunction_o* func, GUIContent_o* content, GUIStyle_o* style,
                   GUISkin_o* skin)),
    STATIC_METHOD(Public, void, DragWindow, (Rect_v position)),
    // The whole window drags.
    STATIC_METHOD(Public, void, DragWindow, ()),
    // Run by the native windows to draw one window; an exception of func
    // leaves the skin as func left it.
    STATIC_METHOD(Private, void, CallWindowDelegate,
                  (GUI_WindowFunction_o* func, int32_t id, int32_t instanceID, GUISkin_o* skin, int32_t forceRect,
                   float width, float height, GUIStyle_o* style)));
// Label and Button with a style, for a caller that has just checked that it
// runs inside OnGUI.
void GUILabelInGUIPass(Rect_v position, GUIContent_o* content, GUIStyle_o* style);
bool GUIButtonInGUIPass(Rect_v position, GUIContent_o* content, GUIStyle_o* style);
} // namespace DorodEngine
