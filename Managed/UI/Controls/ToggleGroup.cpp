/*
 * Keeps the list of registered toggles and enforces exclusivity by calling set_isOn on them. Each
 * such call comes back through Toggle's Set, which may ask AnyTogglesOn and allowSwitchOff before
 * it accepts an off state. A toggle therefore has to be registered, and already marked on, before
 * it calls NotifyToggleOn.
 */
#include "Managed/UI/Controls/ToggleGroup.h"

#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <string>

namespace DorodEngine::UI
{
namespace
{
std::string ToggleGroupUtf8(vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    // A UTF-16 unit needs at most 3 UTF-8 bytes, so a name of 5 units gets 16 bytes, then is cut
    // to the length written.
    std::string utf8(static_cast<size_t>(s->length) * 3 + 1, '\0');
    utf8.resize(vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), utf8.data()));
    return utf8;
}

vo::Sequence<Toggle_o*> ToggleGroup_ActiveTogglesBody(ToggleGroup_o* self)
{
    ToggleList* toggles = self->toggles();
    // Count and state are read as the walk advances, so changes made between steps show up.
    for (int32_t i = 0; i < toggles->Count(); ++i)
    {
        Toggle_o* toggle = toggles->At(i);
        if (vo::NullCheck(toggle)->isOn())
            co_yield toggle;
    }
}
} // namespace

ToggleList* ToggleGroup_NewList()
{
    return ToggleList::New();
}

void ToggleGroup_o::Constructor() {}

bool ToggleGroup_o::get_allowSwitchOff()
{
    return m_AllowSwitchOff;
}

void ToggleGroup_o::set_allowSwitchOff(bool value)
{
    m_AllowSwitchOff = value;
}

void ToggleGroup_o::ValidateToggleIsInGroup(Toggle_o* toggle)
{
    if (IsNull(toggle) || !m_Toggles->Contains(toggle))
    {
        const std::string toggleName = IsNull(toggle) ? std::string("null") : ToggleGroupUtf8(toggle->get_name());
        const std::string message =
            "Toggle " + toggleName + " is not part of ToggleGroup " + ToggleGroupUtf8(get_name());
        vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
    }
}

void ToggleGroup_o::NotifyToggleOn(Toggle_o* toggle)
{
    ValidateToggleIsInGroup(toggle);
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        Toggle_o* other = m_Toggles->At(i);
        if (Object_o::op_Equality(other, toggle))
            continue;
        // The notifying toggle is already on, so AnyTogglesOn is true and the other toggle's Set
        // accepts the off state. The other's event precedes the notifier's own.
        vo::NullCheck(other)->set_isOn(false);
    }
}

void ToggleGroup_o::UnregisterToggle(Toggle_o* toggle)
{
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

void ToggleGroup_o::RegisterToggle(Toggle_o* toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

bool ToggleGroup_o::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if (vo::NullCheck(m_Toggles->At(i))->isOn())
            return true;
    return false;
}

vo::LazySequence<Toggle_o*>* ToggleGroup_o::ActiveToggles()
{
    return vo::MakeSequence<&ToggleGroup_ActiveTogglesBody>(this);
}

void ToggleGroup_o::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Without this, Set would turn the last toggle back on when the group forbids switching off.
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        vo::NullCheck(m_Toggles->At(i))->set_isOn(false);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
} // namespace DorodEngine::UI
