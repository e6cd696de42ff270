// DorodEngine.GUILayoutUtility: the layout trees of automatic layout
// between the events of a GUI pass, one cache per behaviour (by instance ID)
// and one per window (by window ID). In the layout event every request is
// recorded as an entry of the innermost open group and answered with the
// placeholder (0, 0, 1, 1); at the end of the pass or of a window function
// the tree is measured and placed; every later event is answered, request
// by request, with the placed rectangles.
#pragma once

#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Platform/ScriptingRuntime/VoDictionary.h"
#include "Platform/ScriptingRuntime/VoReflection.h"

namespace DorodEngine
{
using GUILayoutGroupList = vo::List<GUILayoutGroup_o*>;

// One layout tree: the group receiving requests now and the open groups,
// innermost last; a new cache holds a new top-level group.
VO_MANAGED_CLASS(LayoutCache, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassSealed,
    // The behaviour's instance ID or the window's ID the cache is kept for.
    FIELD(Public, int32_t, id),
    FIELD(Public, GUILayoutGroup_o*, rootGroup, NewGUILayoutGroup()),
    FIELD(Public, GUILayoutGroupList*, openGroups, GUILayoutGroupList::New()),
    CTOR(Public, ()));

using LayoutCacheDictionary = vo::Dictionary<int32_t, LayoutCache_o*>;

VO_MANAGED_CLASS(GUILayoutUtility, vo::Object_o, kIMGUIModuleAssembly, "DorodEngine", vo::kClassPublic,
    // Caches are kept for the life of the process.
    STATIC_FIELD(Private, LayoutCacheDictionary*, behaviourCaches),
    STATIC_FIELD(Private, LayoutCacheDictionary*, windowCaches),
    STATIC_FIELD(Public, LayoutCache_o*, activeCache),
    STATIC_FIELD(Private, Rect_v, layoutPlaceholderRect, MakeRect(0, 0, 1, 1)),
    STATIC_FIELD(Public, GUIStyle_o*, s_SpaceStyle),
    STATIC_METHOD(Public, LayoutCache_o*, SelectLayoutCache, (int32_t instanceID, bool isWindow)),
    STATIC_METHOD(Public, void, Begin, (int32_t instanceID)),
    STATIC_METHOD(Public, void, BeginWindow, (int32_t windowID, GUIStyle_o* style, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, void, Layout, ()),
    STATIC_METHOD(Public, void, LayoutSingleGroup, (GUILayoutGroup_o* i)),
    // ArgumentException for a type that is not a layout group.
    STATIC_METHOD(Public, GUILayoutGroup_o*, BeginLayoutGroup, (GUIStyle_o* style, GUILayoutOptionArray* options, vo::Vo2ZozReflectionType* layoutType)),
    STATIC_METHOD(Public, void, EndLayoutGroup, ()),
    STATIC_METHOD(Public, Rect_v, GetRect, (GUIContent_o* content, GUIStyle_o* style)),
    STATIC_METHOD(Public, Rect_v, GetRect, (GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)),
    STATIC_METHOD(Public, Rect_v, GetRect, (float width, float height, GUIStyle_o* style, GUILayoutOptionArray* options)),
    // The marker style of spaces; its stretch-width flag is cleared on
    // every access.
    STATIC_METHOD(Public | SpecialName, GUIStyle_o*, get_spaceStyle, ()));

// The group that receives requests now (the active cache's), or null.
GUILayoutGroup_o* GUILayoutUtilityTopGroup();
// GetRect(content, style, options) for a caller that has just checked that
// it runs inside OnGUI.
Rect_v GUILayoutUtilityGetRectInGUIPass(GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options);
// BeginLayoutGroup with the group's class instead of its type object.
GUILayoutGroup_o* GUILayoutUtilityBeginLayoutGroup(GUIStyle_o* style, GUILayoutOptionArray* options,
                                                   vo::ClassInfo* groupClass);
// BeginLayoutGroup of a plain group, for a caller that already knows whether
// style is the empty style.
GUILayoutGroup_o* GUILayoutUtilityBeginPlainGroup(GUIStyle_o* style, bool styleIsNone, GUILayoutOptionArray* options);
} // namespace DorodEngine
