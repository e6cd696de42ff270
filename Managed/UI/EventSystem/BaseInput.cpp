/*
 * Offers the engine's input in two ways: as virtual members that forward to the static Input_o,
 * and as free functions that call those members on a given receiver. A free function finds the
 * BaseInput method by name and signature once, then dispatches virtually, so a derived component's
 * override answers instead of the forwarding body. The component adds no state of its own; what
 * the setters change belongs to Input_o.
 */
#include "Managed/UI/EventSystem/BaseInput.h"

#include "Managed/DorodEngine/Input.h"

namespace DorodEngine::UI
{
vo::Vo2ZozString* BaseInput_o::get_compositionString()
{
    return Input_o::get_compositionString();
}

int32_t BaseInput_o::get_imeCompositionMode()
{
    return Input_o::get_imeCompositionMode();
}

// The mode is set on Input_o and not on this component, so it is shared with whatever else goes
// through Input_o.
void BaseInput_o::set_imeCompositionMode(int32_t value)
{
    Input_o::set_imeCompositionMode(value);
}

Vector2_v BaseInput_o::get_compositionCursorPos()
{
    return Input_o::get_compositionCursorPos();
}

void BaseInput_o::set_compositionCursorPos(Vector2_v value)
{
    Input_o::set_compositionCursorPos(value);
}

bool BaseInput_o::get_mousePresent()
{
    return Input_o::get_mousePresent();
}

bool BaseInput_o::GetMouseButtonDown(int32_t button)
{
    return Input_o::GetMouseButtonDown(button);
}

bool BaseInput_o::GetMouseButtonUp(int32_t button)
{
    return Input_o::GetMouseButtonUp(button);
}

bool BaseInput_o::GetMouseButton(int32_t button)
{
    return Input_o::GetMouseButton(button);
}

Vector2_v BaseInput_o::get_mousePosition()
{
    const Vector3_v position = Input_o::get_mousePosition();
    return Vector2_v{position.x, position.y};
}

Vector2_v BaseInput_o::get_mouseScrollDelta()
{
    return Input_o::get_mouseScrollDelta();
}

bool BaseInput_o::get_touchSupported()
{
    return Input_o::get_touchSupported();
}

int32_t BaseInput_o::get_touchCount()
{
    return Input_o::get_touchCount();
}

// The index goes on as given, with no check against get_touchCount here.
Touch_v BaseInput_o::GetTouch(int32_t index)
{
    return Input_o::GetTouch(index);
}

float BaseInput_o::GetAxisRaw(vo::Vo2ZozString* axisName)
{
    return Input_o::GetAxisRaw(axisName);
}

bool BaseInput_o::GetButtonDown(vo::Vo2ZozString* buttonName)
{
    return Input_o::GetButtonDown(buttonName);
}

namespace
{
// Looks the member up on BaseInput itself, whatever the receiver's class, so one result serves
// every receiver. Sig gives the return and parameter types and has to match the member's
// declaration in the class.
template <class Sig> const vo::MethodInfo* BaseInputMember(const char* name)
{
    return vo::FindMethod<Sig>(BaseInput_o::vo_Class(), name);
}
} // namespace

// Expands to the whole body of a function whose receiver is named self. The static belongs to the
// function around it, so each wrapper keeps its own method and looks it up on its first call only.
// The ## drops the comma when there are no arguments, and the return also suits void signatures,
// since the call is then a void expression.
#define DOROD_BASEINPUT_CALL(Sig, name, ...)                               \
    static const vo::MethodInfo* s_Method = BaseInputMember<Sig>(name);             \
    return vo::CallVirtual<Sig>(vo::NullCheck(self), s_Method, ##__VA_ARGS__)

// Properties are looked up under their accessor names, hence the get_ prefix. Renaming a member in
// the class means changing the string here too.
vo::Vo2ZozString* BaseInput_CompositionString(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(vo::Vo2ZozString*(), "get_compositionString");
}

int32_t BaseInput_ImeCompositionMode(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(int32_t(), "get_imeCompositionMode");
}

void BaseInput_SetImeCompositionMode(BaseInput_o* self, int32_t value)
{
    DOROD_BASEINPUT_CALL(void(int32_t), "set_imeCompositionMode", value);
}

Vector2_v BaseInput_CompositionCursorPos(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(Vector2_v(), "get_compositionCursorPos");
}

void BaseInput_SetCompositionCursorPos(BaseInput_o* self, Vector2_v value)
{
    DOROD_BASEINPUT_CALL(void(Vector2_v), "set_compositionCursorPos", value);
}

bool BaseInput_MousePresent(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(bool(), "get_mousePresent");
}

bool BaseInput_GetMouseButtonDown(BaseInput_o* self, int32_t button)
{
    DOROD_BASEINPUT_CALL(bool(int32_t), "GetMouseButtonDown", button);
}

bool BaseInput_GetMouseButtonUp(BaseInput_o* self, int32_t button)
{
    DOROD_BASEINPUT_CALL(bool(int32_t), "GetMouseButtonUp", button);
}

bool BaseInput_GetMouseButton(BaseInput_o* self, int32_t button)
{
    DOROD_BASEINPUT_CALL(bool(int32_t), "GetMouseButton", button);
}

Vector2_v BaseInput_MousePosition(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(Vector2_v(), "get_mousePosition");
}

Vector2_v BaseInput_MouseScrollDelta(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(Vector2_v(), "get_mouseScrollDelta");
}

bool BaseInput_TouchSupported(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(bool(), "get_touchSupported");
}

int32_t BaseInput_TouchCount(BaseInput_o* self)
{
    DOROD_BASEINPUT_CALL(int32_t(), "get_touchCount");
}

Touch_v BaseInput_GetTouch(BaseInput_o* self, int32_t index)
{
    DOROD_BASEINPUT_CALL(Touch_v(int32_t), "GetTouch", index);
}

float BaseInput_GetAxisRaw(BaseInput_o* self, vo::Vo2ZozString* axisName)
{
    DOROD_BASEINPUT_CALL(float(vo::Vo2ZozString*), "GetAxisRaw", axisName);
}

bool BaseInput_GetButtonDown(BaseInput_o* self, vo::Vo2ZozString* buttonName)
{
    DOROD_BASEINPUT_CALL(bool(vo::Vo2ZozString*), "GetButtonDown", buttonName);
}

#undef DOROD_BASEINPUT_CALL
} // namespace DorodEngine::UI
