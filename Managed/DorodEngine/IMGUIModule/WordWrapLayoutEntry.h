// DorodEngine.WordWrapLayoutEntry: the layout entry of a request whose
// style's height depends on its width (wrapping text). Its width range is
// measured from the content; its height only once the horizontal pass has
// given it a width. Bounds set by options are kept and not measured.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUILayoutEntry.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(WordWrapLayoutEntry, GUILayoutEntry_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassSealed,
    // A copy of the requested content.
    FIELD(Private, GUIContent_o*, m_Content),
    // The height bounds the options gave, 0 for none.
    FIELD(Private, float, m_ForcedMinHeight),
    FIELD(Private, float, m_ForcedMaxHeight),
    CTOR(Public, (GUIStyle_o* style, GUIContent_o* content, GUILayoutOptionArray* options),
         (0.0f, 0.0f, 0.0f, 0.0f, style)),
    METHOD(Public | Virtual, void, CalcWidth, ()),
    METHOD(Public | Virtual, void, CalcHeight, ()));

WordWrapLayoutEntry_o* NewWordWrapLayoutEntry(GUIStyle_o* style, GUIContent_o* content, GUILayoutOptionArray* options);
} // namespace DorodEngine
