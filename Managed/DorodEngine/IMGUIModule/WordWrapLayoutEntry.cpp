/*
 * Layout runs in a fixed order here: the constructor applies the options and saves the height
 * bounds they gave, CalcWidth fills whichever width bounds are still zero, and CalcHeight measures
 * at rect.m_Width, so a width must be assigned before it. Zero stands for an unset bound
 * throughout.
 */
#include "Managed/DorodEngine/IMGUIModule/WordWrapLayoutEntry.h"

#include "Platform/ScriptingRuntime/VoException.h"

namespace DorodEngine
{
void WordWrapLayoutEntry_o::Constructor(GUIStyle_o* style, GUIContent_o* content, GUILayoutOptionArray* options)
{
    auto* copy = static_cast<GUIContent_o*>(vo::ObjectNewChecked(GUIContent_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUIContent_o::*)(GUIContent_o*)>(&GUIContent_o::Constructor)>::Call(copy,
                                                                                                            content);
    m_Content = copy;
    GUILayoutEntryApplyOptions(this, options);
    // CalcHeight overwrites minHeight and maxHeight, so the option bounds are saved first;
    // otherwise one measurement would pass for a forced bound and the height would stop following
    // the width.
    m_ForcedMinHeight = minHeight;
    m_ForcedMaxHeight = maxHeight;
}

void WordWrapLayoutEntry_o::CalcWidth()
{
    // This tests the live fields, so nonzero widths measured once are kept by later calls.
    if (minWidth != 0 && maxWidth != 0)
        return;
    float measuredMin = 0;
    float measuredMax = 0;
    get_style()->CalcMinMaxWidth(m_Content, &measuredMin, &measuredMax);
    if (minWidth == 0)
        minWidth = measuredMin;
    if (maxWidth == 0)
        maxWidth = measuredMax;
}

void WordWrapLayoutEntry_o::CalcHeight()
{
    if (m_ForcedMinHeight != 0 && m_ForcedMaxHeight != 0)
        return;
    const float measured = get_style()->CalcHeight(m_Content, rect.m_Width);
    // With only a maximum of 200 forced, the minimum takes the measured height and the maximum
    // stays 200.
    minHeight = m_ForcedMinHeight != 0 ? m_ForcedMinHeight : measured;
    maxHeight = m_ForcedMaxHeight != 0 ? m_ForcedMaxHeight : measured;
}

WordWrapLayoutEntry_o* NewWordWrapLayoutEntry(GUIStyle_o* style, GUIContent_o* content, GUILayoutOptionArray* options)
{
    auto* entry = static_cast<WordWrapLayoutEntry_o*>(vo::ObjectNewChecked(WordWrapLayoutEntry_o::vo_Class()));
    vo::ConstructorThunk<&WordWrapLayoutEntry_o::Constructor>::Call(entry, style, content, options);
    return entry;
}
} // namespace DorodEngine
