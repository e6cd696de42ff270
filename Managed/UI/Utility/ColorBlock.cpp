/*
 * Stores a control's state colours, multiplier and fade time, builds the stock block and compares
 * blocks. Both operators and the boxed Equals end in the typed Equals, so a change to what counts
 * as equal belongs there alone.
 */
#include "Managed/UI/Utility/ColorBlock.h"

#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine::UI
{
void ColorBlock_Hook(vo::ClassInfo* klass)
{
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    // A new field must be listed here by its exact name to get its attribute from this hook.
    for (const char* name : {"m_NormalColor", "m_HighlightedColor", "m_PressedColor", "m_DisabledColor",
                             "m_ColorMultiplier", "m_FadeDuration"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

Color_v ColorBlock_v::get_normalColor() { return m_NormalColor; }
void ColorBlock_v::set_normalColor(Color_v value) { m_NormalColor = value; }
Color_v ColorBlock_v::get_highlightedColor() { return m_HighlightedColor; }
void ColorBlock_v::set_highlightedColor(Color_v value) { m_HighlightedColor = value; }
Color_v ColorBlock_v::get_pressedColor() { return m_PressedColor; }
void ColorBlock_v::set_pressedColor(Color_v value) { m_PressedColor = value; }
Color_v ColorBlock_v::get_disabledColor() { return m_DisabledColor; }
void ColorBlock_v::set_disabledColor(Color_v value) { m_DisabledColor = value; }
float ColorBlock_v::get_colorMultiplier() { return m_ColorMultiplier; }
void ColorBlock_v::set_colorMultiplier(float value) { m_ColorMultiplier = value; }
float ColorBlock_v::get_fadeDuration() { return m_FadeDuration; }
void ColorBlock_v::set_fadeDuration(float value) { m_FadeDuration = value; }

ColorBlock_v ColorBlock_v::get_defaultColorBlock()
{
    ColorBlock_v block{};
    block.m_NormalColor = MakeColor(255.0f / 255.0f, 255.0f / 255.0f, 255.0f / 255.0f, 255.0f / 255.0f);
    block.m_HighlightedColor = MakeColor(245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 255.0f / 255.0f);
    block.m_PressedColor = MakeColor(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 255.0f / 255.0f);
    // The one translucent colour: 128 / 255 is about 0.5 alpha, over the same grey as pressed, 200
    // / 255 or about 0.78.
    block.m_DisabledColor = MakeColor(200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock_v::Equals(vo::Vo2ZozObject* obj)
{
    // Null is tested first because the class is read through obj; the class must match before the
    // unboxed data is read as a ColorBlock.
    if (obj == nullptr || obj->klass != ColorBlock_v::vo_Class())
        return false;
    return Equals(*static_cast<const ColorBlock_v*>(vo::Unbox(obj)));
}

bool ColorBlock_v::Equals(ColorBlock_v other)
{
    // The colour test is approximate, so A may equal B and B equal C while A differs from C. A NaN
    // multiplier or fade makes a block unequal even to itself.
    return m_NormalColor == other.m_NormalColor && m_HighlightedColor == other.m_HighlightedColor &&
           m_PressedColor == other.m_PressedColor && m_DisabledColor == other.m_DisabledColor &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool ColorBlock_v::op_Equality(ColorBlock_v point1, ColorBlock_v point2)
{
    return point1.Equals(point2);
}

bool ColorBlock_v::op_Inequality(ColorBlock_v point1, ColorBlock_v point2)
{
    // Negating Equals keeps the two operators opposite, even with NaN.
    return !point1.Equals(point2);
}
} // namespace DorodEngine::UI
