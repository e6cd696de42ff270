// DorodEngine.Input: keys, mouse buttons, axes, touches and composition text.
#pragma once

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Managed/DorodEngine/Touch.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace DorodEngine
{
// One static object reference, null from the class constructor on.
VO_MANAGED_CLASS(Input, vo::Object_o, kCoreModuleAssembly, "DorodEngine", vo::kClassPublic | vo::kClassSealed,
    NO_CTOR(),
    STATIC_FIELD(Private, vo::Vo2ZozObject*, m_MainGyro, nullptr),
    // ArgumentException "Invalid KeyCode enum." outside 0..669; key 0 is false.
    STATIC_METHOD(Private, bool, GetKeyUpInt, (int32_t key)),
    STATIC_METHOD(Private, bool, GetKeyDownInt, (int32_t key)),
    // ArgumentException "Invalid mouse button index." outside 0..6.
    STATIC_METHOD(Public, bool, GetMouseButton, (int32_t button)),
    STATIC_METHOD(Public, bool, GetMouseButtonDown, (int32_t button)),
    STATIC_METHOD(Public, bool, GetMouseButtonUp, (int32_t button)),
    STATIC_METHOD(Public, float, GetAxis, (vo::Vo2ZozString* axisName)),
    STATIC_METHOD(Public, float, GetAxisRaw, (vo::Vo2ZozString* axisName)),
    STATIC_METHOD(Public, bool, GetButtonDown, (vo::Vo2ZozString* buttonName)),
    // The shell's controllers, then the input manager's names.
    STATIC_METHOD(Public, vo::Vo2ZozArray*, GetJoystickNames, ()),
    STATIC_METHOD(Private, void, INTERNAL_get_mousePosition, (Vector3_v* value)),
    STATIC_METHOD(Private, void, INTERNAL_get_mouseScrollDelta, (Vector2_v* value)),
    STATIC_METHOD(Public | SpecialName, bool, get_mousePresent, ()),
    // ArgumentException "Index out of bounds." outside the frame's touches.
    STATIC_METHOD(Private, void, INTERNAL_CALL_GetTouch, (int32_t index, Touch_v* value)),
    STATIC_METHOD(Public | SpecialName, int32_t, get_touchCount, ()),
    STATIC_METHOD(Public | SpecialName, bool, get_touchSupported, ()),
    STATIC_METHOD(Public | SpecialName, int32_t, get_imeCompositionMode, ()),
    STATIC_METHOD(Public | SpecialName, void, set_imeCompositionMode, (int32_t value)),
    STATIC_METHOD(Public | SpecialName, vo::Vo2ZozString*, get_compositionString, ()),
    STATIC_METHOD(Private, void, INTERNAL_get_compositionCursorPos, (Vector2_v* value)),
    STATIC_METHOD(Private, void, INTERNAL_set_compositionCursorPos, (Vector2_v* value)),
    // The public members over the internal calls above.
    STATIC_METHOD(Public, bool, GetKeyUp, (int32_t key)),
    STATIC_METHOD(Public, bool, GetKeyDown, (int32_t key)),
    STATIC_METHOD(Public | SpecialName, Vector3_v, get_mousePosition, ()),
    STATIC_METHOD(Public | SpecialName, Vector2_v, get_mouseScrollDelta, ()),
    // The frame's touch index.
    STATIC_METHOD(Public, Touch_v, GetTouch, (int32_t index)),
    STATIC_METHOD(Public | SpecialName, Vector2_v, get_compositionCursorPos, ()),
    STATIC_METHOD(Public | SpecialName, void, set_compositionCursorPos, (Vector2_v value)));

// Asked three times each by every mouse dispatch: inline.
inline bool Input_o::GetMouseButton(int32_t button)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetMouseButton(System.Int32)")(button));
}

inline bool Input_o::GetMouseButtonDown(int32_t button)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetMouseButtonDown(System.Int32)")(button));
}
} // namespace DorodEngine
