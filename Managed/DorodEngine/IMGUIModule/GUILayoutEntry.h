// DorodEngine.GUILayoutEntry: one rectangle asked for by automatic layout,
// with its width and height bounds, stretch weights, the style whose
// margins, fixed sizes and stretch flags count, and the rectangle placed at
// the end of the layout event. Groups and word-wrapped entries derive from
// it; the measuring and placing operations are virtual and reached through
// the GUILayoutEntry... functions below.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUILayoutOption.h"
#include "Managed/DorodEngine/IMGUIModule/GUIStyle.h"
#include "Managed/DorodEngine/Rect.h"
#include "Managed/DorodEngine/RectOffset.h"

namespace DorodEngine
{
VO_MANAGED_CLASS(GUILayoutEntry, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", 0,
    FIELD(Public, float, minWidth),
    FIELD(Public, float, maxWidth),
    FIELD(Public, float, minHeight),
    FIELD(Public, float, maxHeight),
    FIELD(Public, Rect_v, rect),
    FIELD(Public, int32_t, stretchWidth),
    FIELD(Public, int32_t, stretchHeight),
    FIELD(Private, GUIStyle_o*, m_Style),
    // The style's margin as it stood when the style was applied: the
    // measuring and placing passes read it for every entry, and the layout
    // event that made the entry is the one that measures it. A group keeps
    // its own margin here (its margin getter is a view of these four).
    FIELD(Private | NonSerialized, int32_t, m_MarginLeft),
    FIELD(Private | NonSerialized, int32_t, m_MarginRight),
    FIELD(Private | NonSerialized, int32_t, m_MarginTop),
    FIELD(Private | NonSerialized, int32_t, m_MarginBottom),
    // The indentation of the text forms.
    STATIC_FIELD(Protected, int32_t, indent),
    // A null style is GUIStyle.none.
    CTOR(Public, (float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_o* style)),
    CTOR(Public, (float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_o* style, GUILayoutOptionArray* options)),
    METHOD(Public | SpecialName, GUIStyle_o*, get_style, ()),
    // Stores the style and applies its settings.
    METHOD(Public | SpecialName, void, set_style, (GUIStyle_o* value)),
    METHOD(Public | Virtual | SpecialName, RectOffset_o*, get_margin, ()),
    METHOD(Public | Virtual, void, CalcWidth, ()),
    METHOD(Public | Virtual, void, CalcHeight, ()),
    METHOD(Public | Virtual, void, SetHorizontal, (float x, float width)),
    METHOD(Public | Virtual, void, SetVertical, (float y, float height)),
    METHOD(Protected | Virtual, void, ApplyStyleSettings, (GUIStyle_o* style)),
    METHOD(Public | Virtual, void, ApplyOptions, (GUILayoutOptionArray* options)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

GUILayoutEntry_o* NewGUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_o* style,
                                    GUILayoutOptionArray* options);

// The virtual operations, dispatched on the entry's class.
RectOffset_o* GUILayoutEntryMargin(GUILayoutEntry_o* entry);
void GUILayoutEntryCalcWidth(GUILayoutEntry_o* entry);
void GUILayoutEntryCalcHeight(GUILayoutEntry_o* entry);
void GUILayoutEntrySetHorizontal(GUILayoutEntry_o* entry, float x, float width);
void GUILayoutEntrySetVertical(GUILayoutEntry_o* entry, float y, float height);
void GUILayoutEntryApplyStyleSettings(GUILayoutEntry_o* entry, GUIStyle_o* style);
void GUILayoutEntryApplyOptions(GUILayoutEntry_o* entry, GUILayoutOptionArray* options);
vo::Vo2ZozString* GUILayoutEntryText(GUILayoutEntry_o* entry);
// The text form without the entry's class-specific additions.
std::string GUILayoutEntryBaseText(GUILayoutEntry_o* entry);
} // namespace DorodEngine
