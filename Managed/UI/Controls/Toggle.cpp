/*
 * Changes made through the property, a click or a submit all end in the two-argument Set, which
 * stores the value, lets an active toggle's group correct it, starts the fade and then sends the
 * event. SetToggleGroup serves enabling, disabling and moving between groups. It registers before
 * it notifies, because the group raises an exception for a toggle it does not list. The group
 * answers by calling set_isOn on its other toggles, so Set runs nested.
 */
#include "Managed/UI/Controls/Toggle.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine::UI
{
void Toggle_ToggleEvent_Hook(vo::ClassInfo* klass)
{
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), vo::corlib::Boolean());
}

void Toggle_ToggleEvent_o::Constructor() {}

void Toggle_o::Constructor() {}

void Toggle_o::Rebuild(CanvasUpdate_v) {}
void Toggle_o::LayoutComplete() {}
void Toggle_o::GraphicUpdateComplete() {}

void Toggle_o::OnEnable()
{
    Selectable_o::OnEnable();
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle_o::OnDisable()
{
    // m_Group itself is left as it is, so the next OnEnable can register with the same group.
    SetToggleGroup(nullptr, false);
    Selectable_o::OnDisable();
}

void Toggle_o::OnDidApplyAnimationProperties()
{
    if (!IsNull(graphic))
    {
        const bool oldValue = !Mathf::Approximately(graphic->canvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != oldValue)
        {
            // Flipping the field first gets Set past its equality test: with m_IsOn true and alpha
            // 0, the field becomes false here and Set(true) turns it back on.
            m_IsOn = oldValue;
            Set(!oldValue);
        }
    }
    Selectable_o::OnDidApplyAnimationProperties();
}

void Toggle_o::Start()
{
    PlayEffect(true);
}

ToggleGroup_o* Toggle_o::get_group()
{
    return m_Group;
}

void Toggle_o::set_group(ToggleGroup_o* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle_o::SetToggleGroup(ToggleGroup_o* newGroup, bool setMemberValue)
{
    ToggleGroup_o* oldGroup = m_Group;
    if (!IsNull(m_Group))
        m_Group->UnregisterToggle(this);
    if (setMemberValue)
        m_Group = newGroup;
    if (!IsNull(newGroup) && UIBehaviour_IsActive(this))
        newGroup->RegisterToggle(this);
    // OnEnable passes the group already held, so a toggle that is on rejoins without switching the
    // others off.
    if (!IsNull(newGroup) && Object_o::op_Inequality(newGroup, oldGroup) && m_IsOn && UIBehaviour_IsActive(this))
        newGroup->NotifyToggleOn(this);
}

bool Toggle_o::get_isOn()
{
    return m_IsOn;
}

void Toggle_o::set_isOn(bool value)
{
    Set(value);
}

void Toggle_o::Set(bool value)
{
    Set(value, true);
}

void Toggle_o::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (!IsNull(m_Group) && UIBehaviour_IsActive(this))
    {
        // Unless the group allows it, the last toggle on cannot go off: Set(false) ends as true
        // here, and the event still goes out.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == Toggle_ToggleTransition::None);
    if (sendCallback)
    {
        UISystemProfilerApi_o::AddMarker(VO_LITERAL("Toggle.value"), this);
        // The group may have overruled value, so the event carries the stored state.
        bool argument = m_IsOn;
        DorodEvent1_Invoke(vo::NullCheck(onValueChanged), &argument);
    }
}

void Toggle_o::PlayEffect(bool instant)
{
    if (IsNull(graphic))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle_o::InternalToggle()
{
    if (!UIBehaviour_IsActive(this) || !Selectable_IsInteractable(this))
        return;
    set_isOn(!m_IsOn);
}

void Toggle_o::OnPointerClick(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    InternalToggle();
}

void Toggle_o::OnSubmit(BaseEventData_o*)
{
    InternalToggle();
}
} // namespace DorodEngine::UI
