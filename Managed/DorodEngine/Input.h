// DorodEngine.Input: keys, mouse buttons, axes, touches and composition text.
#pragma once

#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Managed/DorodEngine/Touch.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"

#include <cstdint>

namespace DorodEngine
{
struct Input_o : vo::Vo2ZozObject
{
    VO_CLASS();
};

// ArgumentException "Invalid KeyCode enum." outside 0..669; key 0 is false.
bool Input_GetKeyUpInt(int32_t key);
bool Input_GetKeyDownInt(int32_t key);
// ArgumentException "Invalid mouse button index." outside 0..6.
bool Input_GetMouseButton(int32_t button);
bool Input_GetMouseButtonDown(int32_t button);
bool Input_GetMouseButtonUp(int32_t button);
float Input_GetAxis(vo::Vo2ZozString* axisName);
float Input_GetAxisRaw(vo::Vo2ZozString* axisName);
bool Input_GetButtonDown(vo::Vo2ZozString* buttonName);
// The shell's controllers, then the input manager's names.
vo::Vo2ZozArray* Input_GetJoystickNames();
void Input_INTERNAL_get_mousePosition(Vector3_v* value);
void Input_INTERNAL_get_mouseScrollDelta(Vector2_v* value);
bool Input_get_mousePresent();
// ArgumentException "Index out of bounds." outside the frame's touches.
void Input_INTERNAL_CALL_GetTouch(int32_t index, Touch_v* value);
int32_t Input_get_touchCount();
bool Input_get_touchSupported();
int32_t Input_get_imeCompositionMode();
void Input_set_imeCompositionMode(int32_t value);
vo::Vo2ZozString* Input_get_compositionString();
void Input_INTERNAL_get_compositionCursorPos(Vector2_v* value);
void Input_INTERNAL_set_compositionCursorPos(Vector2_v* value);

// The public members over the internal calls above.
bool Input_GetKeyUp(int32_t key);
bool Input_GetKeyDown(int32_t key);
Vector3_v Input_get_mousePosition();
Vector2_v Input_get_mouseScrollDelta();
// The frame's touch index.
Touch_v Input_GetTouch(int32_t index);
Vector2_v Input_get_compositionCursorPos();
void Input_set_compositionCursorPos(Vector2_v value);
} // namespace DorodEngine
