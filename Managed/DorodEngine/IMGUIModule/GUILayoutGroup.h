// DorodEngine.GUILayoutGroup: a horizontal or vertical run of layout
// entries, itself an entry of its parent. Widths are measured first
// (CalcWidth) and placed (SetHorizontal), then heights (CalcHeight,
// SetVertical). Along the run the children's sizes add up with the larger
// of two neighbouring margins between them and the group's spacing; across
// it the largest child counts. A group with the empty style takes its
// children's outer margins as its own, so that its parent applies them.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUILayoutEntry.h"

namespace DorodEngine
{
using GUILayoutEntryList = vo::List<GUILayoutEntry_o*>;

// new List<GUILayoutEntry>(): every group of every layout event makes one,
// so the list class is looked up once.
GUILayoutEntryList* NewGUILayoutEntryList();

VO_MANAGED_CLASS(GUILayoutGroup, GUILayoutEntry_o, kIMGUIModuleAssembly, "DorodEngine", 0,
    FIELD(Public, GUILayoutEntryList*, entries, NewGUILayoutEntryList()),
    FIELD(Public, bool, isVertical, true),
    // Children are placed from 0 instead of the group's own x and y.
    FIELD(Public, bool, placeFromOrigin),
    FIELD(Public, float, spacing),
    // The window whose top-level group this is; -1 for any other group.
    FIELD(Public, int32_t, windowId, -1),
    FIELD(Private, int32_t, cursor),
    FIELD(Protected, int32_t, stretchChildCountX, 100),
    FIELD(Protected, int32_t, stretchChildCountY, 100),
    FIELD(Protected, bool, widthOptionGiven),
    FIELD(Protected, bool, heightOptionGiven),
    FIELD(Protected, float, contentMinWidth, 100.0f),
    FIELD(Protected, float, contentMaxWidth, 100.0f),
    FIELD(Protected, float, contentMinHeight, 100.0f),
    FIELD(Protected, float, contentMaxHeight, 100.0f),
    // The group's own margin is kept in the four margin sides it inherits
    // (all 0 in a new group), which the measuring and placing passes read
    // and write; this record is made on the margin getter's first call as a
    // view of those sides, so that reads and writes through it are the
    // group's.
    FIELD(Private, RectOffset_o*, margin),
    CTOR(Public, (), (0.0f, 0.0f, 0.0f, 0.0f, GUIStyle_o::get_none())),
    METHOD(Public | Virtual | SpecialName, RectOffset_o*, get_margin, ()),
    METHOD(Protected | Virtual, void, ApplyStyleSettings, (GUIStyle_o* style)),
    METHOD(Public | Virtual, void, ApplyOptions, (GUILayoutOptionArray* options)),
    METHOD(Public, void, ResetCursor, ()),
    // The next entry in request order; ArgumentException past the last.
    METHOD(Public, GUILayoutEntry_o*, GetNext, ()),
    METHOD(Public, void, Add, (GUILayoutEntry_o* e)),
    METHOD(Public | Virtual, void, CalcWidth, ()),
    METHOD(Public | Virtual, void, SetHorizontal, (float x, float width)),
    METHOD(Public | Virtual, void, CalcHeight, ()),
    METHOD(Public | Virtual, void, SetVertical, (float y, float height)),
    METHOD(Public | Virtual, vo::Vo2ZozString*, ToString, ()));

GUILayoutGroup_o* NewGUILayoutGroup();
// Measures and places a top-level group over the given room: widths
// (CalcWidth, then SetHorizontal from 0 over the room clamped to the
// group's largest width), then heights the same way. A group of a derived
// class is reached through its overrides.
void GUILayoutLayoutTopGroup(GUILayoutGroup_o* top, float width, float height);
// Whether entry is a space (its style is the layout utility's space style).
bool GUILayoutEntryIsSpace(GUILayoutEntry_o* entry);
} // namespace DorodEngine
