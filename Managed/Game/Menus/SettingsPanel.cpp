/*
 * Builds a drop-down in code when the panel starts, instead of taking a finished one from the
 * scene. The sprites set on the panel go into the default-control factory, and the object it
 * returns is placed, given its options and wired to a logger. get_difficulty hands out the result,
 * which is unset until Start has run.
 */
#include "Managed/Game/Menus/SettingsPanel.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/DorodAction.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Menus/UIEventLog.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace SpaceShooter
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

void SettingsPanel_o::Start()
{
    DefaultControls_Resources_v resources{};
    resources.standard = m_Standard;
    resources.background = m_Background;
    resources.inputField = m_InputField;
    resources.knob = m_Knob;
    resources.checkmark = m_Checkmark;
    resources.dropdown = m_Dropdown;
    resources.mask = m_Mask;
    GameObject_o* go = DefaultControls_o::CreateDropdown(resources);
    go->set_name(VO_LITERAL("Difficulty"));
    // Without a row the drop-down goes directly under the panel.
    Transform_o* parent = Object_o::op_Equality(m_Row, nullptr) ? get_transform() : m_Row;
    go->get_transform()->SetParent(parent, false);
    go->set_layer(parent->gameObject()->get_layer());

    m_Difficulty = Component_GetComponentOf<Dropdown_o>(go->get_transform());
    // Emptied first so that the list holds just the three options below.
    m_Difficulty->ClearOptions();
    auto* options = vo::List<vo::Vo2ZozString*>::New();
    for (const char* option : {"Easy", "Normal", "Hard"})
        options->Add(vo::StringNew(option));
    m_Difficulty->AddOptions(options);

    UIEventLog_o* log = GameObject_AddComponentOf<UIEventLog_o>(go);
    log->m_Label = VO_LITERAL("Difficulty");
    // The listener takes an int, so the generic action is closed over Int32 and LogInt is found by
    // that same signature. Choosing "Hard" passes 2.
    vo::ClassInfo* actionClass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Int32());
    static const vo::MethodInfo* s_LogInt = vo::FindMethod<void(int32_t)>(UIEventLog_o::vo_Class(), "LogInt");
    m_Difficulty->onValueChanged()->AddListener(
        static_cast<DorodAction1_o*>(vo::DelegateCreate(actionClass, log, s_LogInt)));
}

Dropdown_o* SettingsPanel_o::get_difficulty()
{
    return m_Difficulty;
}
} // namespace SpaceShooter
