// DorodEngine.UI.ToggleGroup: makes its enabled toggles mutually exclusive:
// turning one on turns the others off and, unless switching off is allowed,
// the last one that is on stays on. A toggle is listed while it is enabled,
// in registration order.
//
// Stored scene data: m_AllowSwitchOff.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ScriptingRuntime/VoSequence.h"

namespace DorodEngine::UI
{
struct Toggle_o;
using ToggleList = vo::List<Toggle_o*>;

ToggleList* ToggleGroup_NewList();

VO_MANAGED_CLASS(ToggleGroup, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    FIELD(Private, bool, m_AllowSwitchOff),
    FIELD_ATTRIBUTES(m_AllowSwitchOff, SerializeField_o),
    FIELD(Private | NonSerialized, ToggleList*, m_Toggles, ToggleGroup_NewList()),
    CTOR(Protected, ()),
    PROPERTY(Public, bool, allowSwitchOff, get, set),
    METHOD(Private, void, ValidateToggleIsInGroup, (Toggle_o * toggle)),
    // Turns every other listed toggle off, each with its own event; raises
    // ArgumentException for a toggle that is not listed.
    METHOD(Public, void, NotifyToggleOn, (Toggle_o * toggle)),
    METHOD(Public, void, UnregisterToggle, (Toggle_o * toggle)),
    METHOD(Public, void, RegisterToggle, (Toggle_o * toggle)),
    METHOD(Public, bool, AnyTogglesOn, ()),
    // The listed toggles that are on, in list order, found as the walk goes.
    METHOD(Public, vo::LazySequence<Toggle_o*>*, ActiveToggles, ()),
    METHOD(Public, void, SetAllTogglesOff, ()),
    // Tests read the list.
    CPP(ToggleList* toggles() const { return m_Toggles; }));
} // namespace DorodEngine::UI
