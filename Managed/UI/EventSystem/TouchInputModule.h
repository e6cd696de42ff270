// DorodEngine.UI.TouchInputModule: the older touch-only input module,
// obsolete ("TouchInputModule is no longer required as Touch input is now
// handled in StandaloneInputModule."). Touches are pressed, released, moved
// and dragged as in the standalone module; without touch support the left
// mouse button stands in for one touch. It sends no navigation events and
// does not check focus while processing.
//
// m_ForceModuleActive is also read from data stored as
// "m_AllowActivationOnStandalone"; allowActivationOnStandalone is its
// obsolete alias ("allowActivationOnStandalone has been deprecated. Use
// forceModuleActive instead (DorodUpgradable) -> forceModuleActive").
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/PointerInputModule.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(TouchInputModule, PointerInputModule_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, Vector2_v, m_LastMousePosition),
    FIELD(Private, Vector2_v, m_MousePosition),
    FIELD(Private, PointerEventData_o*, m_InputPointerEvent),
    FIELD(Private, bool, m_ForceModuleActive),
    FIELD_ATTRIBUTES(m_ForceModuleActive, SerializeField_o),
    CTOR(Protected, ()),
    PROPERTY(Public, bool, allowActivationOnStandalone, get, set),
    PROPERTY(Public, bool, forceModuleActive, get, set),
    METHOD(Public | Virtual, void, UpdateModule, ()),
    METHOD(Public | Virtual, bool, IsModuleSupported, ()),
    METHOD(Public | Virtual, bool, ShouldActivateModule, ()),
    METHOD(Private, bool, UseFakeInput, ()),
    METHOD(Public | Virtual, void, Process, ()),
    METHOD(Private, void, FakeTouches, ()),
    METHOD(Private, void, ProcessTouchEvents, ()),
    METHOD(Protected, void, ProcessTouchPress, (PointerEventData_o * pointerEvent, bool pressed, bool released)),
    METHOD(Public | Virtual, void, DeactivateModule, ()),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));
} // namespace DorodEngine::UI
