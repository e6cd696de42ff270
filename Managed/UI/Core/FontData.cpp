/*
 * Holds the font settings of a text, marks them for serialization and supplies a set of defaults.
 * The setters store what they are given; the size limits are applied only after loading, in
 * OnAfterDeserialize. There the font size is settled first, because it bounds the other two sizes.
 */
#include "Managed/UI/Core/FontData.h"

#include "Platform/ScriptingRuntime/VoMetadataHooks.h"

namespace DorodEngine::UI
{
namespace
{
// Lower bound first, as the loader's clamp is written.
int32_t FontDataClamp(int32_t value, int32_t min, int32_t max)
{
    // The lower bound wins when the bounds cross: 5 between 20 and 10 gives 20. The calls in this
    // class keep min at or below max.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}
} // namespace

// Attaches the SerializeField attribute to the fields by name. The names are plain strings that
// the compiler cannot check, so a renamed field has to be renamed here too.
void FontData_Hook(vo::ClassInfo* klass)
{
    // Static, so the array is still there after the hook returns.
    static vo::ClassInfo* s_Serialized[1];
    s_Serialized[0] = SerializeField_o::vo_Class();
    for (const char* name : {"m_Font", "m_FontSize", "m_FontStyle", "m_BestFit", "m_MinSize", "m_MaxSize",
                             "m_Alignment", "m_AlignByGeometry", "m_RichText", "m_HorizontalOverflow",
                             "m_VerticalOverflow", "m_LineSpacing"})
        vo::SetFieldAttributes(klass, name, s_Serialized, 1);
}

FontData_o* FontData_o::get_defaultFontData()
{
    // A new object on each call, so a caller may change its copy without touching anyone else's
    // defaults. The font itself is not set here.
    auto* data = vo::New<FontData_o>();
    data->m_FontSize = 14;
    data->m_LineSpacing = 1.0f;
    data->m_FontStyle.value__ = static_cast<int32_t>(FontStyle::Normal);
    data->m_BestFit = false;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_Alignment.value__ = static_cast<int32_t>(TextAnchor::UpperLeft);
    data->m_HorizontalOverflow = 0;
    data->m_VerticalOverflow = 0;
    data->m_RichText = true;
    data->m_AlignByGeometry = false;
    return data;
}

Font_o* FontData_o::get_font() { return m_Font; }
void FontData_o::set_font(Font_o* value) { m_Font = value; }
int32_t FontData_o::get_fontSize() { return m_FontSize; }
void FontData_o::set_fontSize(int32_t value) { m_FontSize = value; }
FontStyle_v FontData_o::get_fontStyle() { return m_FontStyle; }
void FontData_o::set_fontStyle(FontStyle_v value) { m_FontStyle = value; }
bool FontData_o::get_bestFit() { return m_BestFit; }
void FontData_o::set_bestFit(bool value) { m_BestFit = value; }
int32_t FontData_o::get_minSize() { return m_MinSize; }
void FontData_o::set_minSize(int32_t value) { m_MinSize = value; }
int32_t FontData_o::get_maxSize() { return m_MaxSize; }
void FontData_o::set_maxSize(int32_t value) { m_MaxSize = value; }
TextAnchor_v FontData_o::get_alignment() { return m_Alignment; }
void FontData_o::set_alignment(TextAnchor_v value) { m_Alignment = value; }
bool FontData_o::get_alignByGeometry() { return m_AlignByGeometry; }
void FontData_o::set_alignByGeometry(bool value) { m_AlignByGeometry = value; }
bool FontData_o::get_richText() { return m_RichText; }
void FontData_o::set_richText(bool value) { m_RichText = value; }
int32_t FontData_o::get_horizontalOverflow() { return m_HorizontalOverflow; }
void FontData_o::set_horizontalOverflow(int32_t value) { m_HorizontalOverflow = value; }
int32_t FontData_o::get_verticalOverflow() { return m_VerticalOverflow; }
void FontData_o::set_verticalOverflow(int32_t value) { m_VerticalOverflow = value; }
float FontData_o::get_lineSpacing() { return m_LineSpacing; }
void FontData_o::set_lineSpacing(float value) { m_LineSpacing = value; }

void FontData_o::OnBeforeSerialize() {}

void FontData_o::OnAfterDeserialize()
{
    // The order matters. Loaded sizes of 400 with min 350 and max 100 become 300, then min 300,
    // then max 300, so min <= size <= max holds afterwards.
    m_FontSize = FontDataClamp(m_FontSize, 0, 300);
    m_MinSize = FontDataClamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = FontDataClamp(m_MaxSize, m_FontSize, 300);
}
} // namespace DorodEngine::UI
