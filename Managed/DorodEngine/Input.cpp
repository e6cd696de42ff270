#include "Managed/DorodEngine/Input.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool Input_GetKeyUpInt(int32_t key)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetKeyUpInt(DorodEngine.KeyCode)")(key));
}

bool Input_GetKeyDownInt(int32_t key)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetKeyDownInt(DorodEngine.KeyCode)")(key));
}

bool Input_GetMouseButton(int32_t button)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetMouseButton(System.Int32)")(button));
}

bool Input_GetMouseButtonDown(int32_t button)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetMouseButtonDown(System.Int32)")(button));
}

bool Input_GetMouseButtonUp(int32_t button)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetMouseButtonUp(System.Int32)")(button));
}

float Input_GetAxis(vo::Vo2ZozString* axisName)
{
    typedef float (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetAxis(System.String)")(axisName);
}

float Input_GetAxisRaw(vo::Vo2ZozString* axisName)
{
    typedef float (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetAxisRaw(System.String)")(axisName);
}

bool Input_GetButtonDown(vo::Vo2ZozString* buttonName)
{
    typedef int32_t (*Native)(vo::Vo2ZozString*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetButtonDown(System.String)")(buttonName));
}

vo::Vo2ZozArray* Input_GetJoystickNames()
{
    typedef vo::Vo2ZozArray* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetJoystickNames()")();
}

void Input_INTERNAL_get_mousePosition(Vector3_v* value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_get_mousePosition(DorodEngine.Vector3&)")(static_cast<void*>(value));
}

void Input_INTERNAL_get_mouseScrollDelta(Vector2_v* value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_get_mouseScrollDelta(DorodEngine.Vector2&)")(static_cast<void*>(value));
}

bool Input_get_mousePresent()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_mousePresent()")());
}

void Input_INTERNAL_CALL_GetTouch(int32_t index, Touch_v* value)
{
    typedef void (*Native)(int32_t, void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,DorodEngine.Touch&)")(index, static_cast<void*>(value));
}

int32_t Input_get_touchCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_touchCount()")();
}

bool Input_get_touchSupported()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_touchSupported()")());
}

int32_t Input_get_imeCompositionMode()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_imeCompositionMode()")();
}

void Input_set_imeCompositionMode(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::set_imeCompositionMode(DorodEngine.IMECompositionMode)")(value);
}

vo::Vo2ZozString* Input_get_compositionString()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_compositionString()")();
}

void Input_INTERNAL_get_compositionCursorPos(Vector2_v* value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_get_compositionCursorPos(DorodEngine.Vector2&)")(static_cast<void*>(value));
}

void Input_INTERNAL_set_compositionCursorPos(Vector2_v* value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_set_compositionCursorPos(DorodEngine.Vector2&)")(static_cast<void*>(value));
}

bool Input_GetKeyUp(int32_t key)
{
    return Input_GetKeyUpInt(key);
}

bool Input_GetKeyDown(int32_t key)
{
    return Input_GetKeyDownInt(key);
}

Vector3_v Input_get_mousePosition()
{
    return InternalCallWithResult<Vector3_v>(&Input_INTERNAL_get_mousePosition);
}

Vector2_v Input_get_mouseScrollDelta()
{
    return InternalCallWithResult<Vector2_v>(&Input_INTERNAL_get_mouseScrollDelta);
}

Touch_v Input_GetTouch(int32_t index)
{
    return InternalCallWithResult<Touch_v>(&Input_INTERNAL_CALL_GetTouch, index);
}

Vector2_v Input_get_compositionCursorPos()
{
    return InternalCallWithResult<Vector2_v>(&Input_INTERNAL_get_compositionCursorPos);
}

void Input_set_compositionCursorPos(Vector2_v value)
{
    Input_INTERNAL_set_compositionCursorPos(&value);
}

#define INPUT_METHODS(METHOD) \
    METHOD(GetKeyUpInt, Input_GetKeyUpInt, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(GetKeyDownInt, Input_GetKeyDownInt, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(GetMouseButton, Input_GetMouseButton, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetMouseButtonDown, Input_GetMouseButtonDown, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetMouseButtonUp, Input_GetMouseButtonUp, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetAxis, Input_GetAxis, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetAxisRaw, Input_GetAxisRaw, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetButtonDown, Input_GetButtonDown, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetJoystickNames, Input_GetJoystickNames, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(INTERNAL_get_mousePosition, Input_INTERNAL_get_mousePosition, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(INTERNAL_get_mouseScrollDelta, Input_INTERNAL_get_mouseScrollDelta, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(get_mousePresent, Input_get_mousePresent, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(INTERNAL_CALL_GetTouch, Input_INTERNAL_CALL_GetTouch, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(get_touchCount, Input_get_touchCount, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_touchSupported, Input_get_touchSupported, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_imeCompositionMode, Input_get_imeCompositionMode, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(set_imeCompositionMode, Input_set_imeCompositionMode, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_compositionString, Input_get_compositionString, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(INTERNAL_get_compositionCursorPos, Input_INTERNAL_get_compositionCursorPos, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(INTERNAL_set_compositionCursorPos, Input_INTERNAL_set_compositionCursorPos, vo::kMethodPrivate | vo::kMethodStatic) \
    METHOD(GetKeyUp, Input_GetKeyUp, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(GetKeyDown, Input_GetKeyDown, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(get_mousePosition, Input_get_mousePosition, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(get_mouseScrollDelta, Input_get_mouseScrollDelta, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(GetTouch, Input_GetTouch, vo::kMethodPublic | vo::kMethodStatic) \
    METHOD(get_compositionCursorPos, Input_get_compositionCursorPos, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName) \
    METHOD(set_compositionCursorPos, Input_set_compositionCursorPos, vo::kMethodPublic | vo::kMethodStatic | vo::kMethodSpecialName)
VO_DEFINE_CLASS(Input_o, vo::NoStatics, kCoreModuleAssembly, "DorodEngine", "Input", vo::ObjectParent,
                vo::kClassPublic | vo::kClassSealed, VO_NO_FIELDS, INPUT_METHODS, nullptr)
} // namespace DorodEngine
