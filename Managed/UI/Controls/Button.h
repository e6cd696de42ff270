// DorodEngine.UI.Button: the selectable that invokes its click event on a
// left click or a submit. A submit shows the pressed state for one fade time
// (unscaled) and then the stored state again, through a coroutine of its own.
//
// Stored scene data: m_OnClick (formerly "onClick"), with its listeners.
#pragma once

#include "Managed/DorodEngine/DorodEvent.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace DorodEngine::UI
{
struct Button_o;

// Button/ButtonClickedEvent: an engine event without arguments.
VO_MANAGED_CLASS(Button_ButtonClickedEvent, DorodEvent_o, kUIAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Button_o, "ButtonClickedEvent"),
    CTOR(Public, ()));

VO_MANAGED_CLASS(Button, Selectable_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IPointerClickHandler_o, ISubmitHandler_o),
    FIELD(Private, Button_ButtonClickedEvent_o*, m_OnClick, vo::New<Button_ButtonClickedEvent_o>()),
    FIELD_ATTRIBUTES(m_OnClick, SerializeField_o),
    CTOR(Protected, ()),
    PROPERTY(Public, Button_ButtonClickedEvent_o*, onClick, get, set),
    METHOD(Private, void, Press, ()),
    METHOD(Public | Virtual | NewSlot, void, OnPointerClick, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnSubmit, (BaseEventData_o * eventData)),
    METHOD(Private, vo::Enumerator, OnFinishSubmit, ()));
} // namespace DorodEngine::UI
