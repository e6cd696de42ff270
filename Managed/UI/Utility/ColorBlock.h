// DorodEngine.UI.ColorBlock: the tint colours and fade time of a control's
// colour-tint transition, a value type persisted with the control. A block
// made without defaultColorBlock is all zeros. Two blocks are equal when their
// four colours are equal under the engine's approximate colour equality and
// the multiplier and fade duration are exactly equal.
#pragma once

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/UI/UIModule.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace DorodEngine::UI
{
void ColorBlock_Hook(vo::ClassInfo* klass);

VO_MANAGED_STRUCT(ColorBlock, kUIAssembly, "DorodEngine.UI",
                  vo::kClassPublic | vo::kClassSealed | vo::kClassSerializable,
    FIELD(Private, Color_v, m_NormalColor),
    FIELD(Private, Color_v, m_HighlightedColor),
    FIELD(Private, Color_v, m_PressedColor),
    FIELD(Private, Color_v, m_DisabledColor),
    // The editor keeps it within 1 to 5; the setter stores anything.
    FIELD(Private, float, m_ColorMultiplier),
    FIELD(Private, float, m_FadeDuration),
    FIELD_ATTRIBUTES(m_NormalColor, SerializeField_o),
    FIELD_ATTRIBUTES(m_HighlightedColor, SerializeField_o),
    FIELD_ATTRIBUTES(m_PressedColor, SerializeField_o),
    FIELD_ATTRIBUTES(m_DisabledColor, SerializeField_o),
    FIELD_ATTRIBUTES(m_ColorMultiplier, SerializeField_o),
    FIELD_ATTRIBUTES(m_FadeDuration, SerializeField_o),
    PROPERTY(Public, Color_v, normalColor, get, set),
    PROPERTY(Public, Color_v, highlightedColor, get, set),
    PROPERTY(Public, Color_v, pressedColor, get, set),
    PROPERTY(Public, Color_v, disabledColor, get, set),
    PROPERTY(Public, float, colorMultiplier, get, set),
    PROPERTY(Public, float, fadeDuration, get, set),
    // White, 245, 200 and 200 with alpha 128, over 255; multiplier 1, fade 0.1 s.
    STATIC_PROPERTY(Public, ColorBlock_v, defaultColorBlock, get),
    // False for null and for anything but a boxed ColorBlock.
    METHOD(Public | Virtual, bool, Equals, (vo::Vo2ZozObject* obj)),
    METHOD(Public, bool, Equals, (ColorBlock_v other)),
    STATIC_METHOD(Public | SpecialName, bool, op_Equality, (ColorBlock_v point1, ColorBlock_v point2)),
    STATIC_METHOD(Public | SpecialName, bool, op_Inequality, (ColorBlock_v point1, ColorBlock_v point2)),
    HOOK(ColorBlock_Hook));

inline bool operator==(const ColorBlock_v& a, const ColorBlock_v& b) { return ColorBlock_v::op_Equality(a, b); }
inline bool operator!=(const ColorBlock_v& a, const ColorBlock_v& b) { return ColorBlock_v::op_Inequality(a, b); }
} // namespace DorodEngine::UI
