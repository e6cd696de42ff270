// DorodEngine.UI.BaseInput: the component through which the input modules
// and the input field read raw input. Each member is virtual and here
// forwards to DorodEngine.Input, so that a derived component installed as a
// module's input override feeds other input (recorded, simulated,
// remapped) into the whole UI. The composition mode is the engine's
// IMECompositionMode as its integer.
//
// Its sixteen virtual members follow UIBehaviour's thirteen slots in this
// order: compositionString, imeCompositionMode (get, set),
// compositionCursorPos (get, set), mousePresent, GetMouseButtonDown,
// GetMouseButtonUp, GetMouseButton, mousePosition (the engine's without z),
// mouseScrollDelta, touchSupported, touchCount, GetTouch, GetAxisRaw,
// GetButtonDown. The BaseInput_* functions call the receiver's override.
#pragma once

#include "Managed/DorodEngine/Touch.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(BaseInput, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    METHOD(Public | Virtual | NewSlot | SpecialName, vo::Vo2ZozString*, get_compositionString, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_imeCompositionMode, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_imeCompositionMode, (int32_t value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, Vector2_v, get_compositionCursorPos, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_compositionCursorPos, (Vector2_v value)),
    METHOD(Public | Virtual | NewSlot | SpecialName, bool, get_mousePresent, ()),
    METHOD(Public | Virtual | NewSlot, bool, GetMouseButtonDown, (int32_t button)),
    METHOD(Public | Virtual | NewSlot, bool, GetMouseButtonUp, (int32_t button)),
    METHOD(Public | Virtual | NewSlot, bool, GetMouseButton, (int32_t button)),
    METHOD(Public | Virtual | NewSlot | SpecialName, Vector2_v, get_mousePosition, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, Vector2_v, get_mouseScrollDelta, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, bool, get_touchSupported, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_touchCount, ()),
    METHOD(Public | Virtual | NewSlot, Touch_v, GetTouch, (int32_t index)),
    METHOD(Public | Virtual | NewSlot, float, GetAxisRaw, (vo::Vo2ZozString * axisName)),
    METHOD(Public | Virtual | NewSlot, bool, GetButtonDown, (vo::Vo2ZozString * buttonName)));

// The receiver's overrides (virtual calls; a null receiver raises
// NullReferenceException).
vo::Vo2ZozString* BaseInput_CompositionString(BaseInput_o* self);
int32_t BaseInput_ImeCompositionMode(BaseInput_o* self);
void BaseInput_SetImeCompositionMode(BaseInput_o* self, int32_t value);
Vector2_v BaseInput_CompositionCursorPos(BaseInput_o* self);
void BaseInput_SetCompositionCursorPos(BaseInput_o* self, Vector2_v value);
bool BaseInput_MousePresent(BaseInput_o* self);
bool BaseInput_GetMouseButtonDown(BaseInput_o* self, int32_t button);
bool BaseInput_GetMouseButtonUp(BaseInput_o* self, int32_t button);
bool BaseInput_GetMouseButton(BaseInput_o* self, int32_t button);
Vector2_v BaseInput_MousePosition(BaseInput_o* self);
Vector2_v BaseInput_MouseScrollDelta(BaseInput_o* self);
bool BaseInput_TouchSupported(BaseInput_o* self);
int32_t BaseInput_TouchCount(BaseInput_o* self);
Touch_v BaseInput_GetTouch(BaseInput_o* self, int32_t index);
float BaseInput_GetAxisRaw(BaseInput_o* self, vo::Vo2ZozString* axisName);
bool BaseInput_GetButtonDown(BaseInput_o* self, vo::Vo2ZozString* buttonName);
} // namespace DorodEngine::UI
