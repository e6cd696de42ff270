// DorodEngine.GUIUtility: control identity and focus for the immediate-mode
// GUI, and the managed side of one GUI pass, which the native module drives
// by name (BeginGUI, then the behaviour's OnGUI, then EndGUI, or
// EndGUIFromException when OnGUI raised). GUITargetAttribute names the
// displays an OnGUI method runs on; GUIExitException ends a pass quietly.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUISkin.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine
{
// System.Attribute and System.Exception as bases of the classes below.
struct GUIAttributeBase : vo::Vo2ZozObject
{
    static vo::ClassInfo* vo_Class();
};
struct GUIExceptionBase : vo::Vo2ZozException
{
    static vo::ClassInfo* vo_Class();
};

VO_MANAGED_CLASS(GUIExitException, GUIExceptionBase, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic);

VO_MANAGED_CLASS(GUITargetAttribute, GUIAttributeBase, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    // One bit per display.
    FIELD(Public, int32_t, displayMask),
    CTOR(Public, ()),
    CTOR(Public, (int32_t displayIndex)),
    // The display mask of the first GUITargetAttribute (exactly that type) on
    // the instance method methodName of type; -1 for no method or none.
    STATIC_METHOD(Private, int32_t, GetGUITargetAttrValue, (vo::Vo2ZozReflectionType* klass, vo::Vo2ZozString* methodName)));

VO_MANAGED_CLASS(GUIUtility, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    STATIC_FIELD(Private, int32_t, s_SkinMode),
    STATIC_FIELD(Private, int32_t, s_OriginalID),
    // Hooks for containers of GUI code; none is set by the engine.
    STATIC_FIELD(Public, vo::Vo2ZozDelegate*, takeCapture),
    STATIC_FIELD(Public, vo::Vo2ZozDelegate*, releaseCapture),
    // (instance ID, native event) -> bool.
    STATIC_FIELD(Public, vo::Vo2ZozDelegate*, processEvent),
    // (exception) -> bool.
    STATIC_FIELD(Public, vo::Vo2ZozDelegate*, endContainerGUIFromException),
    STATIC_METHOD(Public | SpecialName, float, get_pixelsPerPoint, ()),
    STATIC_METHOD(Public, int32_t, GetControlID, (int32_t hint, int32_t focus)),
    STATIC_METHOD(Public, int32_t, GetControlID, (int32_t focus)),
    // The state object of type t cached for controlID, or a new one.
    STATIC_METHOD(Public, vo::Vo2ZozObject*, GetStateObject, (vo::Vo2ZozReflectionType* t, int32_t controlID)),
    STATIC_METHOD(Public | SpecialName, int32_t, get_hotControl, ()),
    // The capture hooks run before the value is stored.
    STATIC_METHOD(Public | SpecialName, void, set_hotControl, (int32_t value)),
    STATIC_METHOD(Public | SpecialName, int32_t, get_keyboardControl, ()),
    STATIC_METHOD(Public | SpecialName, void, set_keyboardControl, (int32_t value)),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_systemCopyBuffer, ()),
    STATIC_METHOD(Public | SpecialName, void, set_systemCopyBuffer, (vo::Vo2ZozString* value)),
    STATIC_METHOD(Public | SpecialName, void, set_textFieldInput, (bool value)),
    STATIC_METHOD(Public, void, TakeCapture, ()),
    STATIC_METHOD(Public, void, RemoveCapture, ()),
    // The native default skin for the skin mode of the last BeginGUI.
    STATIC_METHOD(Public, GUISkin_o*, GetDefaultSkin, ()),
    STATIC_METHOD(Public, bool, ProcessEvent, (int32_t instanceID, intptr_t nativeEventPtr)),
    STATIC_METHOD(Public, void, BeginGUI, (int32_t skinMode, int32_t instanceID, int32_t useGUILayout)),
    // Always leaves the native side exited, also when its layout raised.
    STATIC_METHOD(Public, void, EndGUI, (int32_t layoutType)),
    STATIC_METHOD(Public, bool, EndGUIFromException, (vo::Vo2ZozException* exception)),
    STATIC_METHOD(Public, bool, EndContainerGUIFromException, (vo::Vo2ZozException* exception)),
    // The default skin made current, GUI.changed false.
    STATIC_METHOD(Public, void, ResetGlobalState, ()),
    // A GUIExitException, looked through target-invocation wrappers.
    STATIC_METHOD(Public, bool, IsGUIExitException, (vo::Vo2ZozException* exception)),
    // ArgumentException outside a GUI pass.
    STATIC_METHOD(Public, void, RequireGUIPass, ()),
    STATIC_METHOD(Public | SpecialName, int32_t, get_guiDepth, ()),
    STATIC_METHOD(Private, void, Internal_ExitGUI, ()));
} // namespace DorodEngine
