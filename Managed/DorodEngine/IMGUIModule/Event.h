// DorodEngine.Event: the managed face of one native GUI event record, which
// it owns (made by Init from the constructors, destroyed by Cleanup from the
// finaliser). Every property goes through a native; the class adds the
// class-wide current event and the engine's master event, the derived
// tests, a key event built from a short description ("#a", "^&up", "f5"),
// value equality, its hash and a text form.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(Event, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    FIELD(Private | NonSerialized, intptr_t, m_NativePtr),
    STATIC_FIELD(Private, Event_o*, s_Current),
    STATIC_FIELD(Private, Event_o*, s_MasterEvent),
    // A record for display 0, and for displayIndex.
    CTOR(Public, ()),
    CTOR(Public, (int32_t displayIndex)),
    METHOD(Protected | Virtual, void, Finalize, ()),
    METHOD(Private, void, Init, (int32_t displayIndex)),
    METHOD(Private, void, Cleanup, ()),
    METHOD(Public | SpecialName, int32_t, get_rawType, ()),
    // The stored type after its GUI state's filtering (11 for a control
    // that must not see it).
    METHOD(Public | SpecialName, int32_t, get_type, ()),
    METHOD(Public | SpecialName, void, set_type, (int32_t value)),
    METHOD(Public | SpecialName, Vector2_v, get_mousePosition, ()),
    METHOD(Private, void, Internal_GetMousePosition, (Vector2_v* value)),
    METHOD(Public | SpecialName, int32_t, get_modifiers, ()),
    METHOD(Public | SpecialName, void, set_modifiers, (int32_t value)),
    METHOD(Public | SpecialName, int32_t, get_clickCount, ()),
    METHOD(Public | SpecialName, char16_t, get_character, ()),
    METHOD(Public | SpecialName, void, set_character, (char16_t value)),
    METHOD(Public | SpecialName, vo::Vo2ZozString*, get_commandName, ()),
    METHOD(Public | SpecialName, int32_t, get_keyCode, ()),
    METHOD(Public | SpecialName, void, set_keyCode, (int32_t value)),
    METHOD(Public | SpecialName, void, set_displayIndex, (int32_t value)),
    METHOD(Public | SpecialName, bool, get_isShiftDown, ()),
    METHOD(Public | SpecialName, bool, get_isAltDown, ()),
    METHOD(Public | SpecialName, bool, get_isKeyEvent, ()),
    METHOD(Public | SpecialName, bool, get_isMouseEvent, ()),
    STATIC_METHOD(Public | SpecialName, Event_o*, get_current, ()),
    // The engine's master event, made on first use, for displayIndex
    // becomes current here and in the display's native GUI state.
    STATIC_METHOD(Private, void, Internal_MakeMasterEventCurrent, (int32_t displayIndex)),
    STATIC_METHOD(Private, void, Internal_SetNativeEvent, (intptr_t native)),
    METHOD(Private, void, Internal_Use, ()),
    // Marks the event used; on a repaint or layout event with a warning.
    METHOD(Public, void, Use, ()),
    // The oldest queued input event into outEvent; false for none.
    STATIC_METHOD(Public, bool, PopEvent, (Event_o* outEvent)),
    // A key-down event from a description: modifier markers "#" Shift, "^"
    // Control, "&" Alt, "%" Command, then a key name of the table, one
    // character, or else an error and key code 0.
    STATIC_METHOD(Public, Event_o*, KeyboardEventFromString, (vo::Vo2ZozString* key)),
    METHOD(Public | Virtual, int32_t, GetHashCode, ()),
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* obj)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

// new Event(displayIndex).
Event_o* NewEvent(int32_t displayIndex = 0);

// GUI code reads Event.current.type at every layout request of every event:
// both are inline so that the read is the native call alone.
inline Event_o* Event_o::get_current()
{
    return Event_o::vo_GetStatics()->s_Current;
}

inline int32_t Event_o::get_type()
{
    typedef int32_t (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Event::get_type()")(this);
}
} // namespace DorodEngine
