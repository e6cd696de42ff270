/*
 * Gives a new instance its four default trigger names, exposes them through plain accessors and
 * marks their backing fields as serialized. The hook works on class metadata, the constructor on
 * one instance.
 */
#include "Managed/UI/Utility/AnimationTriggers.h"

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine::UI
{
void AnimationTriggers_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    // Fields are identified by name as text, so renaming one means changing it here too; the
    // compiler can't notice a mismatch.
    for (const char* name : {"m_NormalTrigger", "m_HighlightedTrigger", "m_PressedTrigger", "m_DisabledTrigger"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

void AnimationTriggers_o::Constructor()
{
    vo_Statics* statics = vo_GetStatics();
    m_NormalTrigger = statics->kDefaultNormalAnimName;
    // The default named Selected feeds the highlighted state; its text is "Highlighted".
    m_HighlightedTrigger = statics->kDefaultSelectedAnimName;
    m_PressedTrigger = statics->kDefaultPressedAnimName;
    m_DisabledTrigger = statics->kDefaultDisabledAnimName;
}

vo::Vo2ZozString* AnimationTriggers_o::get_normalTrigger() { return m_NormalTrigger; }
// The reference is stored unchecked, so null replaces the default name.
void AnimationTriggers_o::set_normalTrigger(vo::Vo2ZozString* value) { m_NormalTrigger = value; }
vo::Vo2ZozString* AnimationTriggers_o::get_highlightedTrigger() { return m_HighlightedTrigger; }
void AnimationTriggers_o::set_highlightedTrigger(vo::Vo2ZozString* value) { m_HighlightedTrigger = value; }
vo::Vo2ZozString* AnimationTriggers_o::get_pressedTrigger() { return m_PressedTrigger; }
void AnimationTriggers_o::set_pressedTrigger(vo::Vo2ZozString* value) { m_PressedTrigger = value; }
vo::Vo2ZozString* AnimationTriggers_o::get_disabledTrigger() { return m_DisabledTrigger; }
void AnimationTriggers_o::set_disabledTrigger(vo::Vo2ZozString* value) { m_DisabledTrigger = value; }
} // namespace DorodEngine::UI
