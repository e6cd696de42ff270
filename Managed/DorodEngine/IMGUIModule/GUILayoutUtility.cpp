/*
 * Records rectangle requests as a tree of entries in the layout event and reads that tree back, in
 * the same order, in later events. Begin or BeginWindow picks the cache of a behaviour or window
 * and copies its two pointers into the active cache, which the other calls work on. Both then
 * share one stack list, but the picked cache's rootGroup stays at the top of the tree while the
 * active one's moves to the innermost open group. Blocks must therefore be closed with
 * EndLayoutGroup before Layout runs, because Layout measures whatever group the active cache
 * holds.
 */
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUIUtility.h"
#include "Managed/DorodEngine/IMGUIModule/WordWrapLayoutEntry.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Screen.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <string>

namespace DorodEngine
{
namespace
{
constexpr int32_t kGUILayoutEventLayout = 8;
constexpr int32_t kGUILayoutEventUsed = 12;

inline int32_t GUILayoutCurrentEventType()
{
    return vo::NullCheck(Event_o::get_current())->get_type();
}

LayoutCache_o* NewLayoutCache(int32_t id)
{
    auto* cache = static_cast<LayoutCache_o*>(vo::ObjectNewChecked(LayoutCache_o::vo_Class()));
    vo::ConstructorThunk<&LayoutCache_o::Constructor>::Call(cache);
    cache->id = id;
    return cache;
}

// The parameter refers to the static field itself, so the new cache is stored there and later
// calls find it.
__attribute__((noinline)) LayoutCache_o* GUILayoutMakeActiveCache(LayoutCache_o*& active)
{
    if (active == nullptr)
        active = NewLayoutCache(0);
    return active;
}

// Every block and rectangle request reaches the active cache: inline, with
// its first making out of line.
inline LayoutCache_o* GUILayoutActiveCache()
{
    auto* statics = GUILayoutUtility_o::vo_GetStatics();
    return statics->activeCache != nullptr ? statics->activeCache : GUILayoutMakeActiveCache(statics->activeCache);
}

// A new top-level group for the cache and for active (the active cache,
// which has just taken the cache's fields), with the cache's stack emptied.
GUILayoutGroup_o* GUILayoutRestartTree(LayoutCache_o* cache, LayoutCache_o* active)
{
    GUILayoutGroup_o* top = NewGUILayoutGroup();
    cache->rootGroup = top;
    active->rootGroup = top;
    // The list is emptied, not replaced: the active cache points to the same object and would
    // otherwise go on pushing to the old one.
    cache->openGroups->Clear();
    return top;
}

} // namespace

// Relies on the field initialisers having made both the group and the list. The top-level group
// goes to the bottom of the stack, so that closing a first block finds it again.
void LayoutCache_o::Constructor()
{
    openGroups->Add(rootGroup);
}

// The innermost open group, which is the top of the tree only while no block is open.
GUILayoutGroup_o* GUILayoutUtilityTopGroup()
{
    return GUILayoutActiveCache()->rootGroup;
}

namespace
{
// The first choice of an ID: the dictionary (made on first use) gets a new
// cache for it. Kept out of line, so that choosing a known cache stays short.
__attribute__((noinline)) LayoutCache_o* GUILayoutAddCache(LayoutCacheDictionary*& caches, int32_t id)
{
    if (caches == nullptr)
        caches = LayoutCacheDictionary::New();
    LayoutCache_o* cache = nullptr;
    if (!caches->TryGetValue(id, &cache))
    {
        cache = NewLayoutCache(id);
        caches->Add(id, cache);
    }
    return cache;
}

// SelectLayoutCache on the class's statics; the active cache comes back
// through active.
inline LayoutCache_o* GUILayoutSelectCache(GUILayoutUtility_o::vo_Statics* statics, int32_t instanceID,
                                           bool isWindow, LayoutCache_o*& active)
{
    // Separate dictionaries let a window ID equal an instance ID without sharing its tree. The
    // reference lets GUILayoutAddCache store a newly made dictionary in the static field.
    LayoutCacheDictionary*& caches = isWindow ? statics->windowCaches : statics->behaviourCaches;
    LayoutCache_o* cache = nullptr;
    if (caches == nullptr || !caches->TryGetValue(instanceID, &cache))
        cache = GUILayoutAddCache(caches, instanceID);
    active = statics->activeCache != nullptr ? statics->activeCache : GUILayoutMakeActiveCache(statics->activeCache);
    // Only pointers are copied. Opening a block later moves active->rootGroup, while
    // cache->rootGroup keeps the top of the tree for the next event to rewind.
    active->rootGroup = cache->rootGroup;
    active->openGroups = cache->openGroups;
    return cache;
}
} // namespace

// More than a lookup: the chosen tree also becomes the active one, and an unknown ID gets a new
// cache.
LayoutCache_o* GUILayoutUtility_o::SelectLayoutCache(int32_t instanceID, bool isWindow)
{
    // Every pass chooses its cache twice: the class's statics are reached once.
    LayoutCache_o* active = nullptr;
    return GUILayoutSelectCache(GUILayoutUtility_o::vo_GetStatics(), instanceID, isWindow, active);
}

// Only the layout event replaces the tree. Other events leave the stack as they find it, so a pass
// must close as many blocks as it opens for the stack to hold just the top-level group here.
void GUILayoutUtility_o::Begin(int32_t instanceID)
{
    LayoutCache_o* active = nullptr;
    LayoutCache_o* cache = GUILayoutSelectCache(GUILayoutUtility_o::vo_GetStatics(), instanceID, false, active);
    if (GUILayoutCurrentEventType() == kGUILayoutEventLayout)
    {
        cache->openGroups->Add(GUILayoutRestartTree(cache, active));
    }
    else
    {
        // Every event after the layout one reads the tree from its first
        // entry, also when no layout event ran in between.
        if (cache->rootGroup != nullptr)
            cache->rootGroup->ResetCursor();
    }
}

void GUILayoutUtility_o::BeginWindow(int32_t windowID, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    LayoutCache_o* active = nullptr;
    LayoutCache_o* cache = GUILayoutSelectCache(GUILayoutUtility_o::vo_GetStatics(), windowID, true, active);
    if (GUILayoutCurrentEventType() == kGUILayoutEventLayout)
    {
        GUILayoutGroup_o* top = GUILayoutRestartTree(cache, active);
        top->set_style(style);
        top->windowId = windowID;
        // Applied after the style, so that an option wins where both set the same value.
        if (options != nullptr)
            GUILayoutEntryApplyOptions(top, options);
        cache->openGroups->Add(top);
    }
    else if (cache->rootGroup != nullptr)
    {
        cache->rootGroup->ResetCursor();
    }
}

void GUILayoutUtility_o::Layout()
{
    GUILayoutGroup_o* top = vo::NullCheck(GUILayoutActiveCache()->rootGroup);
    // BeginWindow stores the window's ID in its group; such a group is placed by its own limits,
    // not by the screen's size.
    if (top->windowId != -1)
    {
        LayoutSingleGroup(top);
        return;
    }
    const float pixelsPerPoint = GUIUtility_o::get_pixelsPerPoint();
    GUILayoutLayoutTopGroup(top, float(Screen_o::get_width()) / pixelsPerPoint,
                            float(Screen_o::get_height()) / pixelsPerPoint);
}

// The limits are read before the measuring calls, which replace them with the size of the
// contents; the measured maximum is then clamped to the earlier limits. With Width(200) both
// limits are 200, so contents 40 wide give 200. With no width forced both are 0, and so is the
// result.
void GUILayoutUtility_o::LayoutSingleGroup(GUILayoutGroup_o* i)
{
    vo::NullCheck(i);
    float low = i->minWidth;
    float high = i->maxWidth;
    // Width is measured and set before height, because word-wrapped text only has a height once
    // its width is known.
    GUILayoutEntryCalcWidth(i);
    GUILayoutEntrySetHorizontal(i, i->rect.m_XMin, Mathf_v::Clamp(i->maxWidth, low, high));
    low = i->minHeight;
    high = i->maxHeight;
    GUILayoutEntryCalcHeight(i);
    GUILayoutEntrySetVertical(i, i->rect.m_YMin, Mathf_v::Clamp(i->maxHeight, low, high));
}

namespace
{
// BeginLayoutGroup; styleIsNone tells whether style is the empty style.
__attribute__((always_inline)) inline GUILayoutGroup_o*
GUILayoutBeginGroup(GUIStyle_o* style, bool styleIsNone, GUILayoutOptionArray* options, vo::ClassInfo* groupClass)
{
    LayoutCache_o* active = GUILayoutActiveCache();
    GUILayoutGroup_o* group;
    const int32_t type = GUILayoutCurrentEventType();
    // A used event builds new groups as well: GetRect no longer advances the cursor then, so the
    // next recorded entry need not be the one that belongs to this block.
    if (type == kGUILayoutEventLayout || type == kGUILayoutEventUsed)
    {
        if (groupClass == GUILayoutGroup_o::vo_Class())
        {
            group = NewGUILayoutGroup();
        }
        else
        {
            // Other classes are built by reflection. A null class is refused with the same
            // exception as an unrelated one.
            if (groupClass == nullptr || !vo::ClassIsSubclassOf(groupClass, GUILayoutGroup_o::vo_Class(), false))
                vo::Raise(vo::CreateException(vo::corlib::ArgumentException(),
                                              "The layout group type must be GUILayoutGroup or derived from it"));
            const vo::MethodInfo* constructor = vo::ClassGetMethod(groupClass, ".ctor", 0);
            if (constructor == nullptr)
                vo::RaiseMissingMethodException("the layout group type has no parameterless constructor");
            group = static_cast<GUILayoutGroup_o*>(vo::ObjectNewChecked(groupClass));
            vo::Vo2ZozObject* exception = nullptr;
            // An exception from the constructor comes back through the last argument and is raised
            // again below, before the group can join the tree.
            vo::RuntimeInvoke(constructor, group, nullptr, &exception);
            if (exception != nullptr)
                vo::RaiseObject(exception);
        }
        // A plain group was just built with the empty style's settings
        // applied; setting that style again would store the same values.
        if (!styleIsNone || groupClass != GUILayoutGroup_o::vo_Class())
            group->set_style(style);
        if (options != nullptr)
            GUILayoutEntryApplyOptions(group, options);
        // Must come before active->rootGroup changes below, or the group would be added to itself.
        vo::NullCheck(active->rootGroup)->Add(group);
    }
    else
    {
        GUILayoutEntry_o* next = vo::NullCheck(active->rootGroup)->GetNext();
        group = static_cast<GUILayoutGroup_o*>(vo::IsInst(next, GUILayoutGroup_o::vo_Class()));
        if (group == nullptr)
        {
            const std::string message = "GUILayout: Mismatched LayoutGroup." + std::to_string(type) +
                                        ": a block was asked for where the layout event recorded a control";
            vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
        }
        // GetNext moved the parent's cursor past this block; the block's own cursor may still
        // stand where an earlier event left it.
        group->ResetCursor();
    }
    // The parent stays below the new group, which is how EndLayoutGroup gets back to it: [top,
    // row] becomes [top].
    active->openGroups->Add(group);
    active->rootGroup = group;
    return group;
}
} // namespace

GUILayoutGroup_o* GUILayoutUtilityBeginLayoutGroup(GUIStyle_o* style, GUILayoutOptionArray* options,
                                                   vo::ClassInfo* groupClass)
{
    return GUILayoutBeginGroup(style, style == GUIStyle_o::get_none(), options, groupClass);
}

GUILayoutGroup_o* GUILayoutUtilityBeginPlainGroup(GUIStyle_o* style, bool styleIsNone, GUILayoutOptionArray* options)
{
    return GUILayoutBeginGroup(style, styleIsNone, options, GUILayoutGroup_o::vo_Class());
}

GUILayoutGroup_o* GUILayoutUtility_o::BeginLayoutGroup(GUIStyle_o* style, GUILayoutOptionArray* options,
                                                      vo::Vo2ZozReflectionType* layoutType)
{
    // A missing type becomes a null class, which raises in the layout and used events; in other
    // events the class is not looked at.
    vo::ClassInfo* groupClass =
        layoutType != nullptr && layoutType->type != nullptr ? layoutType->type->klass : nullptr;
    return GUILayoutUtilityBeginLayoutGroup(style, options, groupClass);
}

void GUILayoutUtility_o::EndLayoutGroup()
{
    LayoutCache_o* active = GUILayoutActiveCache();
    GUILayoutGroupList* stack = vo::NullCheck(active->openGroups);
    if (stack->Count() == 0)
        vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(), "Stack empty."));
    stack->RemoveAt(stack->Count() - 1);
    // Closing the last group leaves no receiver, so a request in the layout event then raises
    // through NullCheck.
    active->rootGroup = stack->Count() > 0 ? stack->At(stack->Count() - 1) : nullptr;
}

Rect_v GUILayoutUtility_o::GetRect(GUIContent_o* content, GUIStyle_o* style)
{
    return GetRect(content, style, nullptr);
}

Rect_v GUILayoutUtility_o::GetRect(GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    GUIUtility_o::RequireGUIPass();
    return GUILayoutUtilityGetRectInGUIPass(content, style, options);
}

Rect_v GUILayoutUtilityGetRectInGUIPass(GUIContent_o* content, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    const int32_t type = GUILayoutCurrentEventType();
    // Every control of every event asks: the class's statics are reached once.
    auto* statics = GUILayoutUtility_o::vo_GetStatics();
    LayoutCache_o* active =
        statics->activeCache != nullptr ? statics->activeCache : GUILayoutMakeActiveCache(statics->activeCache);
    // Tested before the group is, so a used event neither moves the cursor nor needs an open
    // group.
    if (type == kGUILayoutEventUsed)
        return statics->layoutPlaceholderRect;
    if (type != kGUILayoutEventLayout)
        return vo::NullCheck(active->rootGroup)->GetNext()->rect;
    GUILayoutGroup_o* group = vo::NullCheck(active->rootGroup);
    vo::NullCheck(style);
    // The height of wrapping text is unknown until a width is set, so the entry takes the content
    // along instead of a finished size.
    if (style->get_heightDependsOnWidth())
    {
        group->Add(NewWordWrapLayoutEntry(style, content, options));
    }
    else
    {
        // A constraint stays 0 without a matching option, and the last of several counts. Other
        // kinds of option are passed over here and reach the entry through options.
        Vector2_v constraints{0, 0};
        if (options != nullptr)
            for (uintptr_t i = 0; i < vo::ArrayLength(options); ++i)
            {
                GUILayoutOption_o* option = vo::NullCheck(options->At(i));
                if (option->type == kGUILayoutMaxWidth)
                    constraints.x = GUILayoutOptionFloat(option);
                else if (option->type == kGUILayoutMaxHeight)
                    constraints.y = GUILayoutOptionFloat(option);
            }
        const Vector2_v size = style->CalcSizeWithConstraints(content, constraints);
        // Minimum and maximum are passed as equal, so content measured as 50 by 20 asks for
        // exactly that before style and options have their say.
        group->Add(NewGUILayoutEntry(size.x, size.x, size.y, size.y, style, options));
    }
    return statics->layoutPlaceholderRect;
}

Rect_v GUILayoutUtility_o::GetRect(float width, float height, GUIStyle_o* style, GUILayoutOptionArray* options)
{
    const int32_t type = GUILayoutCurrentEventType();
    LayoutCache_o* active = GUILayoutActiveCache();
    if (type == kGUILayoutEventUsed)
        return vo_GetStatics()->layoutPlaceholderRect;
    if (type != kGUILayoutEventLayout)
        return vo::NullCheck(active->rootGroup)->GetNext()->rect;
    vo::NullCheck(active->rootGroup)->Add(NewGUILayoutEntry(width, width, height, height, style, options));
    return vo_GetStatics()->layoutPlaceholderRect;
}

// One object, made on first use, is shared by all callers, so other changes made to it persist.
GUIStyle_o* GUILayoutUtility_o::get_spaceStyle()
{
    auto* statics = vo_GetStatics();
    if (statics->s_SpaceStyle == nullptr)
        statics->s_SpaceStyle = NewGUIStyle();
    statics->s_SpaceStyle->set_stretchWidth(false);
    return statics->s_SpaceStyle;
}
} // namespace DorodEngine
