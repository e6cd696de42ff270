#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace DorodEngine
{
namespace
{
// The four sides of a margin or padding record, read once.
struct GUILayoutSides
{
    int32_t left, right, top, bottom;
};

// Read from the native offset record (four 32-bit integers left, right,
// top, bottom) directly: margins are read for every entry in both passes.
GUILayoutSides GUILayoutSidesOf(RectOffset_o* offset)
{
    const auto* sides = reinterpret_cast<const int32_t*>(vo::NullCheck(offset)->nativeRectOffset);
    if (sides == nullptr)
        vo::RaiseNullReferenceException();
    return {sides[0], sides[1], sides[2], sides[3]};
}

} // namespace

constexpr intptr_t kGUILayoutFirstCapacity = 8;

GUILayoutEntryList* NewGUILayoutEntryList()
{
    static vo::ClassInfo* const s_ListClass = vo::ListClassGet(GUILayoutEntry_o::vo_Class());
    return static_cast<GUILayoutEntryList*>(vo::ObjectNewChecked(s_ListClass));
}

bool GUILayoutEntryIsSpace(GUILayoutEntry_o* entry)
{
    static auto* const s_Statics = GUILayoutUtility_o::vo_GetStatics();
    GUIStyle_o* space = s_Statics->s_SpaceStyle;
    return space != nullptr && entry->get_style() == space;
}

void GUILayoutGroup_o::Constructor()
{
}

GUILayoutGroup_o* NewGUILayoutGroup()
{
    auto* group = static_cast<GUILayoutGroup_o*>(vo::ObjectNewChecked(GUILayoutGroup_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUILayoutGroup_o::*)()>(&GUILayoutGroup_o::Constructor)>::Call(group);
    return group;
}

RectOffset_o* GUILayoutGroup_o::get_margin()
{
    if (margin == nullptr)
    {
        // The view borrows the four sides, laid out as a native offset
        // record (left, right, top, bottom), and keeps the group alive.
        static_assert(sizeof(m_MarginLeft) == 4 && sizeof(m_MarginBottom) == 4, "32-bit sides");
        const auto base = reinterpret_cast<uintptr_t>(&m_MarginLeft);
        if (reinterpret_cast<uintptr_t>(&m_MarginRight) != base + 4 ||
            reinterpret_cast<uintptr_t>(&m_MarginTop) != base + 8 ||
            reinterpret_cast<uintptr_t>(&m_MarginBottom) != base + 12)
            vo::Raise(vo::CreateException(vo::corlib::InvalidOperationException(),
                                          "The layout group's margin sides are not one record."));
        auto* view = static_cast<RectOffset_o*>(vo::ObjectNewChecked(RectOffset_o::vo_Class()));
        view->Constructor(this, intptr_t(base));
        margin = view;
    }
    return margin;
}

void GUILayoutGroup_o::ApplyStyleSettings(GUIStyle_o* style)
{
    // The entry's settings copy the style's margin into the four sides,
    // which are the group's own margin.
    GUILayoutEntry_o::ApplyStyleSettings(style);
}

void GUILayoutGroup_o::ApplyOptions(GUILayoutOptionArray* options)
{
    if (options == nullptr)
        return;
    GUILayoutEntry_o::ApplyOptions(options);
    for (uintptr_t i = 0; i < vo::ArrayLength(options); ++i)
    {
        GUILayoutOption_o* option = vo::NullCheck(options->At(i));
        switch (option->type)
        {
        case kGUILayoutFixedWidth:
        case kGUILayoutMinWidth:
        case kGUILayoutMaxWidth:
            widthOptionGiven = true;
            break;
        case kGUILayoutFixedHeight:
        case kGUILayoutMinHeight:
        case kGUILayoutMaxHeight:
            heightOptionGiven = true;
            break;
        case kGUILayoutSpacing:
            spacing = float(GUILayoutOptionInt(option));
            break;
        default:
            break;
        }
    }
}

void GUILayoutGroup_o::ResetCursor()
{
    cursor = 0;
}

GUILayoutEntry_o* GUILayoutGroup_o::GetNext()
{
    if (cursor < entries->Count())
        return entries->At(cursor++);
    Event_o* current = Event_o::get_current();
    const std::string message = "Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                                std::to_string(entries->Count()) + " controls when doing event type " +
                                std::to_string(current != nullptr ? current->get_rawType() : -1) +
                                ": the GUI code asked for more rectangles than it did in the layout event";
    vo::Raise(vo::CreateException(vo::corlib::ArgumentException(), message.c_str()));
}

void GUILayoutGroup_o::Add(GUILayoutEntry_o* e)
{
    // A run of controls mostly holds more than the list's first four: its
    // first items array holds eight, which spares a row its second array
    // and its copy in every layout event.
    GUILayoutEntryList* list = vo::NullCheck(entries);
    if (list->_items == nullptr || list->_items->maxLength == 0)
        list->_items = vo::Array<GUILayoutEntry_o*>::New(kGUILayoutFirstCapacity);
    list->Add(e);
}

// ---- Measuring and placing -----------------------------------------------------------------

// One direction of measuring and placing. Along the run the children's sizes
// add up with the larger neighbouring margin between them and the group's
// spacing; across it the largest child counts (widths with their margins,
// heights without). Placing along shares the sizes between the children's
// bounds by interpolation and the room beyond their maximums by stretch
// weight, with rounded positions and sizes; placing across spans every child
// over the group less its margins, clamped to its bounds when it does not
// stretch.
struct GUILayoutAxis
{
    float GUILayoutEntry_o::*minSize;
    float GUILayoutEntry_o::*maxSize;
    int32_t GUILayoutEntry_o::*stretch;
    int32_t GUILayoutSides::*lead;
    int32_t GUILayoutSides::*trail;
    float GUILayoutGroup_o::*contentMin;
    float GUILayoutGroup_o::*contentMax;
    int32_t GUILayoutGroup_o::*stretchCount;
    // The option flag that stops this direction's margin adoption.
    bool GUILayoutGroup_o::*crossOptionGiven;
    bool (GUIStyle_o::*styleStretch)();
    float (GUIStyle_o::*styleFixed)();
    // Widths (true) or heights; the across measure of widths counts the
    // children's margins, that of heights does not.
    bool horizontal;
};

namespace
{
constexpr GUILayoutAxis kGUILayoutHorizontalAxis{
    &GUILayoutEntry_o::minWidth,        &GUILayoutEntry_o::maxWidth,        &GUILayoutEntry_o::stretchWidth,
    &GUILayoutSides::left,              &GUILayoutSides::right,             &GUILayoutGroup_o::contentMinWidth,
    &GUILayoutGroup_o::contentMaxWidth, &GUILayoutGroup_o::stretchChildCountX, &GUILayoutGroup_o::heightOptionGiven,
    &GUIStyle_o::get_stretchWidth,      &GUIStyle_o::get_fixedWidth,        true};
constexpr GUILayoutAxis kGUILayoutVerticalAxis{
    &GUILayoutEntry_o::minHeight,        &GUILayoutEntry_o::maxHeight,        &GUILayoutEntry_o::stretchHeight,
    &GUILayoutSides::top,                &GUILayoutSides::bottom,             &GUILayoutGroup_o::contentMinHeight,
    &GUILayoutGroup_o::contentMaxHeight, &GUILayoutGroup_o::stretchChildCountY, &GUILayoutGroup_o::widthOptionGiven,
    &GUIStyle_o::get_stretchHeight,      &GUIStyle_o::get_fixedHeight,        false};

// What a pass needs to tell the children apart, looked up once per pass
// (on entering it from outside) and handed down to the plain groups it
// reaches: plain entries (by far the most) and plain groups are served
// without the virtual look-up, plain entries from the margin kept in the
// entry; the empty style and the space style are compared by reference.
struct GUILayoutPassKinds
{
    vo::ClassInfo* plainEntry;
    vo::ClassInfo* plainGroup;
    GUIStyle_o* space;
    GUIStyle_o* none;

    GUILayoutPassKinds()
    {
        struct Builtin
        {
            vo::ClassInfo* entry = GUILayoutEntry_o::vo_Class();
            vo::ClassInfo* group = GUILayoutGroup_o::vo_Class();
            decltype(GUILayoutUtility_o::vo_GetStatics()) utility = GUILayoutUtility_o::vo_GetStatics();
        };
        static const Builtin s_Builtin;
        plainEntry = s_Builtin.entry;
        plainGroup = s_Builtin.group;
        space = s_Builtin.utility->s_SpaceStyle;
        none = GUIStyle_o::get_none();
    }

    bool IsSpace(GUILayoutEntry_o* e) const { return space != nullptr && e->m_Style == space; }

    GUILayoutSides Sides(GUILayoutEntry_o* e) const
    {
        // A plain entry's sides are its style's margin, a plain group's its
        // own margin.
        if (e->klass == plainEntry || e->klass == plainGroup) [[likely]]
            return {e->m_MarginLeft, e->m_MarginRight, e->m_MarginTop, e->m_MarginBottom};
        return OtherSides(e);
    }
    [[gnu::noinline]] static GUILayoutSides OtherSides(GUILayoutEntry_o* e)
    {
        return GUILayoutSidesOf(GUILayoutEntryMargin(e));
    }

    template <const GUILayoutAxis& axis>
    void Measure(GUILayoutEntry_o* e) const
    {
        if (e->klass == plainEntry) [[likely]]
            return;
        MeasureOther<axis>(e);
    }
    // A group or an entry of a derived class, kept out of the walk's line so
    // that its sums stay in registers past plain entries.
    template <const GUILayoutAxis& axis>
    [[gnu::noinline]] void MeasureOther(GUILayoutEntry_o* e) const;

    template <const GUILayoutAxis& axis>
    void Place(GUILayoutEntry_o* e, float position, float size) const
    {
        if (e->klass == plainEntry) [[likely]]
        {
            if (axis.horizontal)
            {
                e->rect.m_XMin = position;
                e->rect.m_Width = size;
            }
            else
            {
                e->rect.m_YMin = position;
                e->rect.m_Height = size;
            }
            return;
        }
        PlaceOther<axis>(e, position, size);
    }
    // A group or an entry of a derived class, out of the walk's line as for
    // measuring.
    template <const GUILayoutAxis& axis>
    [[gnu::noinline]] void PlaceOther(GUILayoutEntry_o* e, float position, float size) const;
};

// Math.Round's half to even in the default rounding mode, without a call:
// adding and taking away 2^23 leaves the nearest integer (ties to even) of a
// float below 2^23 in magnitude; larger floats are integers already, and NaN
// passes through.
inline float GUILayoutRoundHalfToEven(float value)
{
    constexpr float kTwoTo23 = 8388608.0f;
    const float magnitude = std::fabs(value);
    if (!(magnitude < kTwoTo23))
        return value;
    return std::copysign((magnitude + kTwoTo23) - kTwoTo23, value);
}

// One child's bounds, weight and margins along an axis, read in line from
// the child as the walk reaches it: for plain entries (by far the most) no
// call is made, so the run's sums stay in registers.
struct GUILayoutChildFacts
{
    float minSize, maxSize;
    int32_t lead, trail, stretch;
    bool space;
};

template <const GUILayoutAxis& axis>
inline GUILayoutChildFacts GUILayoutFactsOf(const GUILayoutPassKinds& kinds, GUILayoutEntry_o* e)
{
    GUILayoutChildFacts f;
    f.minSize = e->*axis.minSize;
    f.maxSize = e->*axis.maxSize;
    f.stretch = e->*axis.stretch;
    f.space = kinds.IsSpace(e);
    if (f.space)
    {
        f.lead = f.trail = 0;
        return f;
    }
    const GUILayoutSides m = kinds.Sides(e);
    f.lead = m.*axis.lead;
    f.trail = m.*axis.trail;
    return f;
}

inline float GUILayoutClamp(float value, float low, float high)
{
    // The minimum is tested first.
    if (value < low)
        return low;
    return value > high ? high : value;
}

// The axis is a template argument so that its members fold into the code.
template <const GUILayoutAxis& axis>
void GUILayoutMeasure(GUILayoutGroup_o* group, bool along, const GUILayoutPassKinds& kinds)
{
    GUIStyle_o* style = group->get_style();
    GUILayoutEntryList* entries = group->entries;
    const int32_t count = entries->Count();
    if (count == 0)
    {
        const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
        group->*axis.maxSize = group->*axis.minSize = float(padding.*axis.lead + padding.*axis.trail);
        return;
    }
    // Summed in locals (the children's passes do not read them) and stored
    // after the walk.
    float contentMin;
    float contentMax;
    int32_t stretchCount;
    const float spacing = group->spacing;
    int32_t outerLead = 0;
    int32_t outerTrail = 0;
    contentMin = 0;
    contentMax = 0;
    stretchCount = 0;
    bool first = true;
    if (along)
    {
        int32_t lastTrail = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            // A child's measure reads and writes only the child and its own
            // entries.
            kinds.Measure<axis>(e);
            const GUILayoutChildFacts f = GUILayoutFactsOf<axis>(kinds, e);
            if (f.space)
            {
                contentMin += f.minSize;
                contentMax += f.maxSize;
            }
            else
            {
                const float gap = first ? 0.0f : float(std::max(lastTrail, f.lead));
                contentMin += f.minSize + spacing + gap;
                contentMax += f.maxSize + spacing + gap;
                lastTrail = f.trail;
                first = false;
            }
            stretchCount += f.stretch;
        }
        contentMin -= spacing;
        contentMax -= spacing;
        outerLead = kinds.Sides(entries->At(0)).*axis.lead;
        outerTrail = lastTrail;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            kinds.Measure<axis>(e);
            const GUILayoutChildFacts f = GUILayoutFactsOf<axis>(kinds, e);
            if (!f.space)
            {
                outerLead = first ? f.lead : std::min(outerLead, f.lead);
                outerTrail = first ? f.trail : std::min(outerTrail, f.trail);
                const float margins = axis.horizontal ? float(f.lead + f.trail) : 0.0f;
                contentMin = std::max(f.minSize + margins, contentMin);
                contentMax = std::max(f.maxSize + margins, contentMax);
                first = false;
            }
            stretchCount += f.stretch;
        }
        if (axis.horizontal)
        {
            contentMin -= float(outerLead + outerTrail);
            contentMax -= float(outerLead + outerTrail);
        }
    }

    group->*axis.contentMin = contentMin;
    group->*axis.contentMax = contentMax;
    group->*axis.stretchCount = stretchCount;

    float leadPadding;
    float trailPadding;
    if (style == kinds.none && !(group->*axis.crossOptionGiven))
    {
        GUILayoutSides own{};
        own.*axis.lead = outerLead;
        own.*axis.trail = outerTrail;
        if (axis.horizontal)
        {
            group->m_MarginLeft = own.left;
            group->m_MarginRight = own.right;
        }
        else
        {
            group->m_MarginTop = own.top;
            group->m_MarginBottom = own.bottom;
        }
        leadPadding = trailPadding = 0;
    }
    else
    {
        // The padding counts only for a group that does not adopt.
        const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
        leadPadding = float(std::max(padding.*axis.lead, outerLead));
        trailPadding = float(std::max(padding.*axis.trail, outerTrail));
    }
    float& minSize = group->*axis.minSize;
    float& maxSize = group->*axis.maxSize;
    int32_t& stretch = group->*axis.stretch;
    minSize = std::max(minSize, contentMin + leadPadding + trailPadding);
    if (maxSize == 0)
    {
        stretch += stretchCount + ((style->*axis.styleStretch)() ? 1 : 0);
        maxSize = contentMax + leadPadding + trailPadding;
    }
    else
    {
        stretch = 0;
    }
    maxSize = std::max(maxSize, minSize);
    const float fixed = (style->*axis.styleFixed)();
    if (fixed != 0)
    {
        maxSize = minSize = fixed;
        stretch = 0;
    }
}
} // namespace

void GUILayoutGroup_o::CalcWidth()
{
    GUILayoutMeasure<kGUILayoutHorizontalAxis>(this, !isVertical, GUILayoutPassKinds());
}

void GUILayoutGroup_o::CalcHeight()
{
    GUILayoutMeasure<kGUILayoutVerticalAxis>(this, isVertical, GUILayoutPassKinds());
}

namespace
{
template <const GUILayoutAxis& axis>
void GUILayoutPlaceAlong(GUILayoutGroup_o* group, float position, float size, float contentMin, float contentMax,
                         int32_t stretchCount, const GUILayoutPassKinds& kinds)
{
    GUIStyle_o* style = group->get_style();
    GUILayoutEntryList* entries = group->entries;
    const int32_t count = entries->Count();
    if (style != kinds.none)
    {
        const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
        float leadPadding = float(padding.*axis.lead);
        float trailPadding = float(padding.*axis.trail);
        if (count != 0)
        {
            leadPadding = std::max(leadPadding, float(kinds.Sides(entries->At(0)).*axis.lead));
            trailPadding = std::max(trailPadding, float(kinds.Sides(entries->At(count - 1)).*axis.trail));
        }
        position += leadPadding;
        size -= leadPadding + trailPadding;
    }
    const float available = size - group->spacing * float(count - 1);
    float t = 0;
    if (contentMin != contentMax)
        t = Mathf_v::Clamp01((available - contentMin) / (contentMax - contentMin));
    float extraPerWeight = 0;
    if (available > contentMax && stretchCount > 0)
        extraPerWeight = (available - contentMax) / float(stretchCount);
    const float spacing = group->spacing;
    int32_t lastTrail = 0;
    bool first = true;
    // Each child's bounds are read as it is reached, then it is placed.
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry_o* e = entries->At(i);
        const GUILayoutChildFacts f = GUILayoutFactsOf<axis>(kinds, e);
        const float entrySize = f.minSize + (f.maxSize - f.minSize) * t + extraPerWeight * float(f.stretch);
        if (!f.space)
        {
            const int32_t lead = first ? 0 : f.lead;
            position += float(std::max(lastTrail, lead));
            lastTrail = f.trail;
            first = false;
        }
        kinds.Place<axis>(e, GUILayoutRoundHalfToEven(position), GUILayoutRoundHalfToEven(entrySize));
        position += entrySize + spacing;
    }
}

template <const GUILayoutAxis& axis>
void GUILayoutPlaceAcross(GUILayoutGroup_o* group, float position, float size, const GUILayoutPassKinds& kinds)
{
    GUIStyle_o* style = group->get_style();
    GUILayoutEntryList* entries = group->entries;
    const int32_t count = entries->Count();
    const bool plain = style == kinds.none;
    const GUILayoutSides own =
        plain ? GUILayoutSides{group->m_MarginLeft, group->m_MarginRight, group->m_MarginTop, group->m_MarginBottom}
              : GUILayoutSidesOf(style->get_padding());
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry_o* e = entries->At(i);
        const GUILayoutSides m = kinds.Sides(e);
        float entryPosition;
        float entrySize;
        if (plain)
        {
            entryPosition = position - float(own.*axis.lead) + float(m.*axis.lead);
            entrySize = size + float(own.*axis.lead + own.*axis.trail) - float(m.*axis.lead + m.*axis.trail);
        }
        else
        {
            const int32_t lead = std::max(m.*axis.lead, own.*axis.lead);
            const int32_t trail = std::max(m.*axis.trail, own.*axis.trail);
            entryPosition = position + float(lead);
            entrySize = size - float(trail) - float(lead);
        }
        if (e->*axis.stretch == 0)
            entrySize = GUILayoutClamp(entrySize, e->*axis.minSize, e->*axis.maxSize);
        kinds.Place<axis>(e, entryPosition, entrySize);
    }
}
} // namespace

namespace
{
// SetHorizontal (widths) or SetVertical of a group.
template <const GUILayoutAxis& axis>
void GUILayoutPlace(GUILayoutGroup_o* group, float position, float size, const GUILayoutPassKinds& kinds)
{
    if (axis.horizontal)
    {
        group->GUILayoutEntry_o::SetHorizontal(position, size);
    }
    else
    {
        group->GUILayoutEntry_o::SetVertical(position, size);
        if (group->entries->Count() == 0)
            return;
    }
    if (group->placeFromOrigin)
        position = 0;
    if (axis.horizontal != group->isVertical)
        GUILayoutPlaceAlong<axis>(group, position, size, group->*axis.contentMin, group->*axis.contentMax,
                                  group->*axis.stretchCount, kinds);
    else
        GUILayoutPlaceAcross<axis>(group, position, size, kinds);
}

template <const GUILayoutAxis& axis>
void GUILayoutPassKinds::MeasureOther(GUILayoutEntry_o* e) const
{
    if (e->klass == plainGroup)
    {
        auto* group = static_cast<GUILayoutGroup_o*>(e);
        return GUILayoutMeasure<axis>(group, axis.horizontal != group->isVertical, *this);
    }
    return axis.horizontal ? GUILayoutEntryCalcWidth(e) : GUILayoutEntryCalcHeight(e);
}

template <const GUILayoutAxis& axis>
void GUILayoutPassKinds::PlaceOther(GUILayoutEntry_o* e, float position, float size) const
{
    if (e->klass == plainGroup)
        return GUILayoutPlace<axis>(static_cast<GUILayoutGroup_o*>(e), position, size, *this);
    return axis.horizontal ? GUILayoutEntrySetHorizontal(e, position, size)
                           : GUILayoutEntrySetVertical(e, position, size);
}
} // namespace

void GUILayoutLayoutTopGroup(GUILayoutGroup_o* top, float width, float height)
{
    const GUILayoutPassKinds kinds;
    if (vo::NullCheck(top)->klass != kinds.plainGroup)
    {
        GUILayoutEntryCalcWidth(top);
        GUILayoutEntrySetHorizontal(top, 0, std::min(width, top->maxWidth));
        GUILayoutEntryCalcHeight(top);
        GUILayoutEntrySetVertical(top, 0, std::min(height, top->maxHeight));
        return;
    }
    // A plain group's four passes, as its own methods would run them, with
    // the pass's kinds looked up once.
    GUILayoutMeasure<kGUILayoutHorizontalAxis>(top, !top->isVertical, kinds);
    GUILayoutPlace<kGUILayoutHorizontalAxis>(top, 0, std::min(width, top->maxWidth), kinds);
    GUILayoutMeasure<kGUILayoutVerticalAxis>(top, top->isVertical, kinds);
    GUILayoutPlace<kGUILayoutVerticalAxis>(top, 0, std::min(height, top->maxHeight), kinds);
}

void GUILayoutGroup_o::SetHorizontal(float x, float width)
{
    GUILayoutPlace<kGUILayoutHorizontalAxis>(this, x, width, GUILayoutPassKinds());
}

void GUILayoutGroup_o::SetVertical(float y, float height)
{
    GUILayoutPlace<kGUILayoutVerticalAxis>(this, y, height, GUILayoutPassKinds());
}

vo::Vo2ZozString* GUILayoutGroup_o::ToString()
{
    auto* statics = GUILayoutEntry_o::vo_GetStatics();
    std::string text = GUILayoutEntryBaseText(this) + " contentMinHeight: " + std::to_string(contentMinHeight) + " {\n";
    statics->indent += 4;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        vo::Vo2ZozString* line = GUILayoutEntryText(entries->At(i));
        for (int32_t c = 0; line != nullptr && c < line->length; ++c)
            text += line->chars[c] < 0x80 ? char(line->chars[c]) : '?';
        text += '\n';
    }
    statics->indent -= 4;
    text += std::string(size_t(std::max(statics->indent, 0)), ' ') + "}";
    return vo::StringNew(text.c_str());
}
} // namespace DorodEngine
