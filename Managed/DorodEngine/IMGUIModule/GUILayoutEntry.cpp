/*
 * Holds the size limits, stretch weights, margins and final rectangle of one item in the layout
 * tree, and dispatches calls on such items. A constructor stores the limits, applies the style,
 * then applies any options, so options override what the style chose. Later the Set methods write
 * the placed rectangle, one axis at a time. The free functions are the entry points for an item of
 * any class: they call the built-in classes directly where they can and go through a virtual
 * look-up for the rest.
 */
#include "Managed/DorodEngine/IMGUIModule/GUILayoutEntry.h"

#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"

#include "Platform/ScriptingRuntime/VoCall.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <cstdio>
#include <string>

namespace DorodEngine
{
namespace
{
// Finds a method of the base class by name and parameter count, raising a missing-method exception
// if there is none. Callers keep the result in a function-local static, so the search runs once
// per method, and CallVirtual then picks the override for the entry at hand.
const vo::MethodInfo* GUILayoutEntryVirtual(const char* name, int parameterCount)
{
    const vo::MethodInfo* method = vo::ClassGetMethod(GUILayoutEntry_o::vo_Class(), name, parameterCount);
    if (method == nullptr)
        vo::RaiseMissingMethodException(name);
    return method;
}

// A plain entry (by far the most common in a tree) is served without the
// virtual look-up.
bool GUILayoutEntryIsPlain(GUILayoutEntry_o* entry)
{
    static vo::ClassInfo* const s_Plain = GUILayoutEntry_o::vo_Class();
    // Compares the exact class, so a derived entry, groups included, fails the test and takes the
    // virtual path. A null entry raises here, which covers the callers too.
    return vo::NullCheck(entry)->klass == s_Plain;
}

// The two built-in classes, looked up together.
struct GUILayoutBuiltinClasses
{
    vo::ClassInfo* entry = GUILayoutEntry_o::vo_Class();
    vo::ClassInfo* group = GUILayoutGroup_o::vo_Class();
};

// Keeps ASCII and writes one '?' for every other UTF-16 unit, so a character stored as a surrogate
// pair gives two. Null gives an empty string.
std::string GUILayoutEntryUtf8(vo::Vo2ZozString* text)
{
    std::string out;
    if (text == nullptr)
        return out;
    for (int32_t i = 0; i < text->length; ++i)
        out += text->chars[i] < 0x80 ? char(text->chars[i]) : '?';
    return out;
}
} // namespace

// Accepts a null style and uses the shared none style instead, unlike the overload with options,
// which raises.
void GUILayoutEntry_o::Constructor(float minW, float maxW, float minH, float maxH, GUIStyle_o* style)
{
    rect = MakeRect(0, 0, 0, 0);
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    if (style == nullptr)
        style = GUIStyle_o::get_none();
    set_style(style);
}

void GUILayoutEntry_o::Constructor(float minW, float maxW, float minH, float maxH, GUIStyle_o* style,
                                   GUILayoutOptionArray* options)
{
    rect = MakeRect(0, 0, 0, 0);
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    // The style comes before the options: applying it overwrites both stretch fields, so the
    // reverse order would lose an ExpandWidth or a fixed Width's cleared stretch.
    set_style(vo::NullCheck(style));
    GUILayoutEntryApplyOptions(this, options);
}

GUIStyle_o* GUILayoutEntry_o::get_style()
{
    return m_Style;
}

void GUILayoutEntry_o::set_style(GUIStyle_o* value)
{
    // Stored before the dispatch, so an override of ApplyStyleSettings already finds the new style
    // in the field.
    m_Style = value;
    GUILayoutEntryApplyStyleSettings(this, value);
}

RectOffset_o* GUILayoutEntry_o::get_margin()
{
    return m_Style->get_margin();
}

// A plain entry has nothing to compute, as its limits were settled at construction.
// GUILayoutEntryCalcWidth and GUILayoutEntryCalcHeight rely on these empty bodies and return early
// for plain entries.
void GUILayoutEntry_o::CalcWidth() {}

void GUILayoutEntry_o::CalcHeight() {}

// Takes the width as given, without clamping it to minWidth and maxWidth; the caller has to
// respect the limits.
void GUILayoutEntry_o::SetHorizontal(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry_o::SetVertical(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

// Derives the stretch fields and margins from a style. A nonzero fixed size wins over the stretch
// flag: stretchWidth set with a fixedWidth of 80 gives 0. The margins are copied as integers, so a
// later change to the style's offsets shows in these fields only after the style is applied again.
void GUILayoutEntry_o::ApplyStyleSettings(GUIStyle_o* style)
{
    vo::NullCheck(style);
    // The flag first: a style that does not stretch (most do not stretch
    // in height) needs no fixed size read (the reads have no effects and
    // fail alike).
    stretchWidth = style->get_stretchWidth() && style->get_fixedWidth() == 0.0f ? 1 : 0;
    stretchHeight = style->get_stretchHeight() && style->get_fixedHeight() == 0.0f ? 1 : 0;
    // The native offset record: four 32-bit integers left, right, top,
    // bottom.
    const auto* margin = reinterpret_cast<const int32_t*>(vo::NullCheck(style->get_margin())->nativeRectOffset);
    if (margin == nullptr)
        vo::RaiseNullReferenceException();
    m_MarginLeft = margin[0];
    m_MarginRight = margin[1];
    m_MarginTop = margin[2];
    m_MarginBottom = margin[3];
    m_Style = style;
}

// Applies the options in array order, so a later one can undo an earlier one: Width(100) then
// MinWidth(150) ends with both limits at 150. Null means no options and also skips the final
// adjustment, while an empty array still runs it.
void GUILayoutEntry_o::ApplyOptions(GUILayoutOptionArray* options)
{
    if (options == nullptr)
        return;
    for (uintptr_t i = 0; i < vo::ArrayLength(options); ++i)
    {
        // A null element raises, with the options before it already applied.
        GUILayoutOption_o* option = vo::NullCheck(options->At(i));
        switch (option->type)
        {
        case kGUILayoutFixedWidth:
            minWidth = maxWidth = GUILayoutOptionFloat(option);
            stretchWidth = 0;
            break;
        case kGUILayoutFixedHeight:
            minHeight = maxHeight = GUILayoutOptionFloat(option);
            stretchHeight = 0;
            break;
        case kGUILayoutMinWidth:
            minWidth = GUILayoutOptionFloat(option);
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        // The newest limit wins over the older one: a minimum of 120 followed by a maximum of 80
        // gives 80 for both. A maximum also stops stretching, which a minimum does not.
        case kGUILayoutMaxWidth:
            maxWidth = GUILayoutOptionFloat(option);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case kGUILayoutMinHeight:
            minHeight = GUILayoutOptionFloat(option);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case kGUILayoutMaxHeight:
            maxHeight = GUILayoutOptionFloat(option);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        // Stored as a weight rather than a flag, so the 10000 of a flexible space arrives
        // unchanged.
        case kGUILayoutStretchWidth:
            stretchWidth = GUILayoutOptionInt(option);
            break;
        case kGUILayoutStretchHeight:
            stretchHeight = GUILayoutOptionInt(option);
            break;
        // Other option types have no effect on an entry.
        default:
            break;
        }
    }
    // Covers limits that came in through the constructor: 50 and 30 become 50 and 50. A maximum of
    // 0 is exempt and stays 0 even under a larger minimum.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

// Describes an entry on one line, with each range as start and end: x 10 and width 80 print as
// "x:10-90". A "+" marks an axis that stretches. A null style or an empty name prints as
// "<unnamed>".
std::string GUILayoutEntryBaseText(GUILayoutEntry_o* entry)
{
    std::string name = GUILayoutEntryUtf8(entry->m_Style != nullptr ? entry->m_Style->get_name() : nullptr);
    if (name.empty())
        name = "<unnamed>";
    char buffer[256];
    // Bounded by the buffer: a long style or class name cuts the line off at 255 characters.
    std::snprintf(buffer, sizeof buffer, "%s-%s (x:%g-%g, y:%g-%g)   -   W: %g-%g%s, H: %g-%g%s",
                  name.c_str(), vo::ClassGetFullName(entry->klass), double(entry->rect.m_XMin),
                  double(entry->rect.m_XMin + entry->rect.m_Width), double(entry->rect.m_YMin),
                  double(entry->rect.m_YMin + entry->rect.m_Height), double(entry->minWidth), double(entry->maxWidth),
                  entry->stretchWidth != 0 ? "+" : "", double(entry->minHeight), double(entry->maxHeight),
                  entry->stretchHeight != 0 ? "+" : "");
    // The shared indent becomes leading spaces, and a negative one counts as 0, as it would
    // otherwise turn into a huge size_t.
    return std::string(size_t(GUILayoutEntry_o::vo_GetStatics()->indent > 0 ? GUILayoutEntry_o::vo_GetStatics()->indent : 0), ' ') + buffer;
}

vo::Vo2ZozString* GUILayoutEntry_o::ToString()
{
    return vo::StringNew(GUILayoutEntryBaseText(this).c_str());
}

// Allocates an entry and runs the constructor that takes options, so a null style raises here too;
// the alias selects that overload.
GUILayoutEntry_o* NewGUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_o* style,
                                    GUILayoutOptionArray* options)
{
    auto* entry = static_cast<GUILayoutEntry_o*>(vo::ObjectNewChecked(GUILayoutEntry_o::vo_Class()));
    using WithOptions = void (GUILayoutEntry_o::*)(float, float, float, float, GUIStyle_o*, GUILayoutOptionArray*);
    vo::ConstructorThunk<static_cast<WithOptions>(&GUILayoutEntry_o::Constructor)>::Call(entry, minWidth, maxWidth,
                                                                                         minHeight, maxHeight, style,
                                                                                         options);
    return entry;
}

// A plain entry answers from its style directly; another class may return a margin of its own
// through its override.
RectOffset_o* GUILayoutEntryMargin(GUILayoutEntry_o* entry)
{
    if (GUILayoutEntryIsPlain(entry))
        return entry->get_margin();
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("get_margin", 0);
    return vo::CallVirtual<RectOffset_o*()>(entry, s_Method);
}

void GUILayoutEntryCalcWidth(GUILayoutEntry_o* entry)
{
    if (GUILayoutEntryIsPlain(entry))
        return;
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("CalcWidth", 0);
    vo::CallVirtual<void()>(entry, s_Method);
}

void GUILayoutEntryCalcHeight(GUILayoutEntry_o* entry)
{
    if (GUILayoutEntryIsPlain(entry))
        return;
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("CalcHeight", 0);
    vo::CallVirtual<void()>(entry, s_Method);
}

void GUILayoutEntrySetHorizontal(GUILayoutEntry_o* entry, float x, float width)
{
    if (GUILayoutEntryIsPlain(entry))
        return entry->SetHorizontal(x, width);
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("SetHorizontal", 2);
    vo::CallVirtual<void(float, float)>(entry, s_Method, x, width);
}

void GUILayoutEntrySetVertical(GUILayoutEntry_o* entry, float y, float height)
{
    if (GUILayoutEntryIsPlain(entry))
        return entry->SetVertical(y, height);
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("SetVertical", 2);
    vo::CallVirtual<void(float, float)>(entry, s_Method, y, height);
}

void GUILayoutEntryApplyStyleSettings(GUILayoutEntry_o* entry, GUIStyle_o* style)
{
    // Every request of a layout event makes an entry or a group and applies
    // its style: the two built-in classes are served without the virtual
    // look-up (a group's settings are the entry's).
    static const GUILayoutBuiltinClasses s_Builtin;
    vo::ClassInfo* const klass = vo::NullCheck(entry)->klass;
    // The qualified call runs the base version for groups as well, so giving GUILayoutGroup its
    // own ApplyStyleSettings would have no effect until this test changes.
    if (klass == s_Builtin.entry || klass == s_Builtin.group)
        return entry->GUILayoutEntry_o::ApplyStyleSettings(style);
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("ApplyStyleSettings", 1);
    vo::CallVirtual<void(GUIStyle_o*)>(entry, s_Method, style);
}

void GUILayoutEntryApplyOptions(GUILayoutEntry_o* entry, GUILayoutOptionArray* options)
{
    static const GUILayoutBuiltinClasses s_Builtin;
    vo::ClassInfo* const klass = vo::NullCheck(entry)->klass;
    if (klass == s_Builtin.entry)
        return entry->ApplyOptions(options);
    // Groups have their own ApplyOptions, so they need the cast; calling it through the entry type
    // would run the entry's version.
    if (klass == s_Builtin.group)
        return static_cast<GUILayoutGroup_o*>(entry)->ApplyOptions(options);
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("ApplyOptions", 1);
    vo::CallVirtual<void(GUILayoutOptionArray*)>(entry, s_Method, options);
}

// Has no shortcut for the built-in classes: each call is dispatched virtually, so a class with its
// own ToString supplies the text.
vo::Vo2ZozString* GUILayoutEntryText(GUILayoutEntry_o* entry)
{
    static const vo::MethodInfo* s_Method = GUILayoutEntryVirtual("ToString", 0);
    return vo::CallVirtual<vo::Vo2ZozString*()>(entry, s_Method);
}
} // namespace DorodEngine
