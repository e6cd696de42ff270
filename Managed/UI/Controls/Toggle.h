// DorodEngine.UI.Toggle: the selectable with an on/off state that a click or
// a submit flips. Its check mark (graphic) fades in or out over 0.1 s of
// unscaled time (or jumps, with the None transition), and onValueChanged
// reports the new state. In a toggle group the group's rules apply while the
// toggle is active. A canvas element whose rebuilds do nothing.
//
// Stored scene data: toggleTransition, graphic, m_Group, onValueChanged,
// m_IsOn (formerly "m_IsActive").
#pragma once

#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Controls/ToggleGroup.h"
#include "Managed/UI/Core/ICanvasElement.h"

namespace DorodEngine::UI
{
enum class Toggle_ToggleTransition : int32_t;

// Toggle/ToggleEvent: DorodEvent<bool>.
void Toggle_ToggleEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(Toggle_ToggleEvent, DorodEvent1_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Toggle_o, "ToggleEvent"),
    CTOR(Public, ()),
    HOOK(Toggle_ToggleEvent_Hook));

VO_MANAGED_CLASS(Toggle, Selectable_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IPointerClickHandler_o, ISubmitHandler_o, ICanvasElement_o),
    FIELD(Public, Toggle_ToggleTransition, toggleTransition, static_cast<Toggle_ToggleTransition>(1)),
    FIELD(Public, Graphic_o*, graphic),
    FIELD(Private, ToggleGroup_o*, m_Group),
    FIELD_ATTRIBUTES(m_Group, SerializeField_o),
    FIELD(Public, Toggle_ToggleEvent_o*, onValueChanged, vo::New<Toggle_ToggleEvent_o>()),
    FIELD(Private, bool, m_IsOn),
    FIELD_ATTRIBUTES(m_IsOn, SerializeField_o),
    CTOR(Protected, ()),
    METHOD(Public | Virtual | NewSlot, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Public | Virtual | NewSlot, void, LayoutComplete, ()),
    METHOD(Public | Virtual | NewSlot, void, GraphicUpdateComplete, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Protected | Virtual, void, Start, ()),
    PROPERTY(Public, ToggleGroup_o*, group, get, set),
    METHOD(Private, void, SetToggleGroup, (ToggleGroup_o * newGroup, bool setMemberValue)),
    PROPERTY(Public, bool, isOn, get, set),
    METHOD(Private, void, Set, (bool value)),
    METHOD(Private, void, Set, (bool value, bool sendCallback)),
    METHOD(Private, void, PlayEffect, (bool instant)),
    METHOD(Private, void, InternalToggle, ()),
    METHOD(Public | Virtual | NewSlot, void, OnPointerClick, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnSubmit, (BaseEventData_o * eventData)));

VO_MANAGED_ENUM(Toggle_ToggleTransition, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Toggle_o, "ToggleTransition"), VALUE(None, 0), VALUE(Fade, 1));
} // namespace DorodEngine::UI
