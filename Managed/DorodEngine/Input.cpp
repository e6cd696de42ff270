/*
 * Passes input queries from managed code to the engine's natives and keeps no state of its own.
 * Scalars, strings and arrays are returned directly by the native, while vectors and touches
 * travel through an address: the public member supplies storage, and a private INTERNAL_ wrapper
 * hands its address to the native. The constant text in each wrapper selects the native, so it
 * must match the registered name exactly.
 */
#include "Managed/DorodEngine/Input.h"

#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/InternalCallConventions.h"

namespace DorodEngine
{
bool Input_o::GetKeyUpInt(int32_t key)
{
    // The native is declared with a 32-bit result, not bool, because that is how booleans cross
    // this boundary; FromInternalBool turns any nonzero value into true.
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetKeyUpInt(System.Int32)")(key));
}

bool Input_o::GetKeyDownInt(int32_t key)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetKeyDownInt(System.Int32)")(key));
}

bool Input_o::GetMouseButtonUp(int32_t button)
{
    typedef int32_t (*Native)(int32_t);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetMouseButtonUp(System.Int32)")(button));
}

float Input_o::GetAxis(vo::Vo2ZozString* axisName)
{
    typedef float (*Native)(vo::Vo2ZozString*);
    // A float needs no conversion in either direction, so the native's value is returned
    // unchanged.
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetAxis(System.String)")(axisName);
}

float Input_o::GetAxisRaw(vo::Vo2ZozString* axisName)
{
    typedef float (*Native)(vo::Vo2ZozString*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetAxisRaw(System.String)")(axisName);
}

bool Input_o::GetButtonDown(vo::Vo2ZozString* buttonName)
{
    typedef int32_t (*Native)(vo::Vo2ZozString*);
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetButtonDown(System.String)")(buttonName));
}

vo::Vo2ZozArray* Input_o::GetJoystickNames()
{
    typedef vo::Vo2ZozArray* (*Native)();
    // The array reference is handed on as received, without a copy or a check for null.
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::GetJoystickNames()")();
}

void Input_o::INTERNAL_get_mousePosition(Vector3_v* value)
{
    typedef void (*Native)(void*);
    // The out parameter crosses as an untyped address, so value must point to storage for a whole
    // Vector3_v.
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_get_mousePosition(DorodEngine.Vector3&)")(static_cast<void*>(value));
}

void Input_o::INTERNAL_get_mouseScrollDelta(Vector2_v* value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_get_mouseScrollDelta(DorodEngine.Vector2&)")(static_cast<void*>(value));
}

bool Input_o::get_mousePresent()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_mousePresent()")());
}

void Input_o::INTERNAL_CALL_GetTouch(int32_t index, Touch_v* value)
{
    typedef void (*Native)(int32_t, void*);
    // The index comes before the result address; InternalCallWithResult relies on this order
    // because it appends the address last.
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,DorodEngine.Touch&)")(index, static_cast<void*>(value));
}

int32_t Input_o::get_touchCount()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_touchCount()")();
}

bool Input_o::get_touchSupported()
{
    typedef int32_t (*Native)();
    return FromInternalBool(VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_touchSupported()")());
}

// The mode crosses as a plain 32-bit integer in both directions, although the setter's signature
// text names the enum type.
int32_t Input_o::get_imeCompositionMode()
{
    typedef int32_t (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_imeCompositionMode()")();
}

void Input_o::set_imeCompositionMode(int32_t value)
{
    typedef void (*Native)(int32_t);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::set_imeCompositionMode(DorodEngine.IMECompositionMode)")(value);
}

vo::Vo2ZozString* Input_o::get_compositionString()
{
    typedef vo::Vo2ZozString* (*Native)();
    return VO_INTERNAL_CALL(Native, "DorodEngine.Input::get_compositionString()")();
}

void Input_o::INTERNAL_get_compositionCursorPos(Vector2_v* value)
{
    typedef void (*Native)(void*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_get_compositionCursorPos(DorodEngine.Vector2&)")(static_cast<void*>(value));
}

void Input_o::INTERNAL_set_compositionCursorPos(Vector2_v* value)
{
    typedef void (*Native)(void*);
    // Although this is a setter, the native takes the vector by address, as the getter does.
    VO_INTERNAL_CALL(Native, "DorodEngine.Input::INTERNAL_set_compositionCursorPos(DorodEngine.Vector2&)")(static_cast<void*>(value));
}

bool Input_o::GetKeyUp(int32_t key)
{
    // The key code is not checked here; a value outside the accepted range raises in the internal
    // call.
    return Input_o::GetKeyUpInt(key);
}

bool Input_o::GetKeyDown(int32_t key)
{
    return Input_o::GetKeyDownInt(key);
}

Vector3_v Input_o::get_mousePosition()
{
    // The helper zero-fills a local vector, lets the native write into it and returns it, so a
    // native that writes nothing yields (0, 0, 0).
    return InternalCallWithResult<Vector3_v>(&Input_o::INTERNAL_get_mousePosition);
}

Vector2_v Input_o::get_mouseScrollDelta()
{
    return InternalCallWithResult<Vector2_v>(&Input_o::INTERNAL_get_mouseScrollDelta);
}

Touch_v Input_o::GetTouch(int32_t index)
{
    // For index 2 the helper calls INTERNAL_CALL_GetTouch(2, &result) and returns the filled
    // local.
    return InternalCallWithResult<Touch_v>(&Input_o::INTERNAL_CALL_GetTouch, index);
}

Vector2_v Input_o::get_compositionCursorPos()
{
    return InternalCallWithResult<Vector2_v>(&Input_o::INTERNAL_get_compositionCursorPos);
}

void Input_o::set_compositionCursorPos(Vector2_v value)
{
    // The parameter is already this call's own copy, so its address can be passed on without
    // another local; it is valid only until the call returns.
    Input_o::INTERNAL_set_compositionCursorPos(&value);
}
} // namespace DorodEngine
