// DorodEngine.UI.AnimationTriggers: the animator trigger names of a
// control's animation transition, one per state; a reference type, shared by
// reference. The names match the trigger parameters of the content's
// animator controllers.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
void AnimationTriggers_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(AnimationTriggers, vo::Object_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassSerializable,
    STATIC_FIELD(Private | InitOnly, vo::Vo2ZozString*, kDefaultNormalAnimName, VO_LITERAL("Normal")),
    STATIC_FIELD(Private | InitOnly, vo::Vo2ZozString*, kDefaultSelectedAnimName, VO_LITERAL("Highlighted")),
    STATIC_FIELD(Private | InitOnly, vo::Vo2ZozString*, kDefaultPressedAnimName, VO_LITERAL("Pressed")),
    STATIC_FIELD(Private | InitOnly, vo::Vo2ZozString*, kDefaultDisabledAnimName, VO_LITERAL("Disabled")),
    FIELD(Private, vo::Vo2ZozString*, m_NormalTrigger),
    FIELD(Private, vo::Vo2ZozString*, m_HighlightedTrigger),
    FIELD(Private, vo::Vo2ZozString*, m_PressedTrigger),
    FIELD(Private, vo::Vo2ZozString*, m_DisabledTrigger),
    FIELD_ATTRIBUTES(m_NormalTrigger, SerializeField_o),
    FIELD_ATTRIBUTES(m_HighlightedTrigger, SerializeField_o),
    FIELD_ATTRIBUTES(m_PressedTrigger, SerializeField_o),
    FIELD_ATTRIBUTES(m_DisabledTrigger, SerializeField_o),
    // Each trigger its state's default name.
    CTOR(Public, ()),
    PROPERTY(Public, vo::Vo2ZozString*, normalTrigger, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, highlightedTrigger, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, pressedTrigger, get, set),
    PROPERTY(Public, vo::Vo2ZozString*, disabledTrigger, get, set),
    HOOK(AnimationTriggers_Hook));
} // namespace DorodEngine::UI
