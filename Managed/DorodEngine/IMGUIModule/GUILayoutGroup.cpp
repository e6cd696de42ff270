#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"

#include <algorithm>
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

GUILayoutSides GUILayoutEntrySides(GUILayoutEntry_o* entry)
{
    return GUILayoutSidesOf(GUILayoutEntryMargin(entry));
}

} // namespace

RectOffset_o* NewGUILayoutGroupMargin()
{
    auto* offset = static_cast<RectOffset_o*>(vo::ObjectNewChecked(RectOffset_o::vo_Class()));
    RectOffset__ctor(offset);
    return offset;
}

bool GUILayoutEntryIsSpace(GUILayoutEntry_o* entry)
{
    static auto* const s_Statics = GUILayoutUtility_o::vo_GetStatics();
    GUIStyle_o* space = s_Statics->s_SpaceStyle;
    return space != nullptr && entry->get_style() == space;
}

void GUILayoutGroup_o::Constructor()
{
    GUILayoutEntry_o::Constructor(0, 0, 0, 0, GUIStyle_o::get_none());
}

GUILayoutGroup_o* NewGUILayoutGroup()
{
    auto* group = static_cast<GUILayoutGroup_o*>(vo::ObjectNewChecked(GUILayoutGroup_o::vo_Class()));
    vo::ConstructorThunk<static_cast<void (GUILayoutGroup_o::*)()>(&GUILayoutGroup_o::Constructor)>::Call(group);
    return group;
}

RectOffset_o* GUILayoutGroup_o::get_margin()
{
    return margin;
}

void GUILayoutGroup_o::ApplyStyleSettings(GUIStyle_o* style)
{
    GUILayoutEntry_o::ApplyStyleSettings(style);
    // The margin is made by the field initialiser, before the base
    // constructor applies the first style.
    if (margin == nullptr)
        margin = NewGUILayoutGroupMargin();
    GUILayoutSides sides = GUILayoutSidesOf(style->get_margin());
    RectOffset_set_left(margin, sides.left);
    RectOffset_set_right(margin, sides.right);
    RectOffset_set_top(margin, sides.top);
    RectOffset_set_bottom(margin, sides.bottom);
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
    entries->Add(e);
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
    void (*measure)(GUILayoutEntry_o*);
    void (*place)(GUILayoutEntry_o*, float, float);
    // Whether the across measure counts the children's margins.
    bool acrossWithMargins;
};

namespace
{
const GUILayoutAxis kGUILayoutHorizontalAxis{
    &GUILayoutEntry_o::minWidth,        &GUILayoutEntry_o::maxWidth,        &GUILayoutEntry_o::stretchWidth,
    &GUILayoutSides::left,              &GUILayoutSides::right,             &GUILayoutGroup_o::contentMinWidth,
    &GUILayoutGroup_o::contentMaxWidth, &GUILayoutGroup_o::stretchChildCountX, &GUILayoutGroup_o::heightOptionGiven,
    &GUIStyle_o::get_stretchWidth,      &GUIStyle_o::get_fixedWidth,        &GUILayoutEntryCalcWidth,
    &GUILayoutEntrySetHorizontal,       true};
const GUILayoutAxis kGUILayoutVerticalAxis{
    &GUILayoutEntry_o::minHeight,        &GUILayoutEntry_o::maxHeight,        &GUILayoutEntry_o::stretchHeight,
    &GUILayoutSides::top,                &GUILayoutSides::bottom,             &GUILayoutGroup_o::contentMinHeight,
    &GUILayoutGroup_o::contentMaxHeight, &GUILayoutGroup_o::stretchChildCountY, &GUILayoutGroup_o::widthOptionGiven,
    &GUIStyle_o::get_stretchHeight,      &GUIStyle_o::get_fixedHeight,        &GUILayoutEntryCalcHeight,
    &GUILayoutEntrySetVertical,          false};

void GUILayoutMeasure(GUILayoutGroup_o* group, const GUILayoutAxis& axis, bool along)
{
    GUIStyle_o* style = group->get_style();
    const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
    GUILayoutEntryList* entries = group->entries;
    const int32_t count = entries->Count();
    if (count == 0)
    {
        group->*axis.maxSize = group->*axis.minSize = float(padding.*axis.lead + padding.*axis.trail);
        return;
    }
    float& contentMin = group->*axis.contentMin;
    float& contentMax = group->*axis.contentMax;
    int32_t& stretchCount = group->*axis.stretchCount;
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
            axis.measure(e);
            if (GUILayoutEntryIsSpace(e))
            {
                contentMin += e->*axis.minSize;
                contentMax += e->*axis.maxSize;
            }
            else
            {
                const GUILayoutSides m = GUILayoutEntrySides(e);
                const float gap = first ? 0.0f : float(std::max(lastTrail, m.*axis.lead));
                contentMin += e->*axis.minSize + group->spacing + gap;
                contentMax += e->*axis.maxSize + group->spacing + gap;
                lastTrail = m.*axis.trail;
                first = false;
            }
            stretchCount += e->*axis.stretch;
        }
        contentMin -= group->spacing;
        contentMax -= group->spacing;
        outerLead = GUILayoutEntrySides(entries->At(0)).*axis.lead;
        outerTrail = lastTrail;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            axis.measure(e);
            if (!GUILayoutEntryIsSpace(e))
            {
                const GUILayoutSides m = GUILayoutEntrySides(e);
                outerLead = first ? m.*axis.lead : std::min(outerLead, m.*axis.lead);
                outerTrail = first ? m.*axis.trail : std::min(outerTrail, m.*axis.trail);
                const float margins = axis.acrossWithMargins ? float(m.*axis.lead + m.*axis.trail) : 0.0f;
                contentMin = std::max(e->*axis.minSize + margins, contentMin);
                contentMax = std::max(e->*axis.maxSize + margins, contentMax);
                first = false;
            }
            stretchCount += e->*axis.stretch;
        }
        if (axis.acrossWithMargins)
        {
            contentMin -= float(outerLead + outerTrail);
            contentMax -= float(outerLead + outerTrail);
        }
    }

    float leadPadding;
    float trailPadding;
    if (style == GUIStyle_o::get_none() && !(group->*axis.crossOptionGiven))
    {
        GUILayoutSides own{};
        own.*axis.lead = outerLead;
        own.*axis.trail = outerTrail;
        if (axis.acrossWithMargins)
        {
            RectOffset_set_left(group->margin, own.left);
            RectOffset_set_right(group->margin, own.right);
        }
        else
        {
            RectOffset_set_top(group->margin, own.top);
            RectOffset_set_bottom(group->margin, own.bottom);
        }
        leadPadding = trailPadding = 0;
    }
    else
    {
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
    GUILayoutMeasure(this, kGUILayoutHorizontalAxis, !isVertical);
}

void GUILayoutGroup_o::CalcHeight()
{
    GUILayoutMeasure(this, kGUILayoutVerticalAxis, isVertical);
}

namespace
{
void GUILayoutPlaceAlong(GUILayoutGroup_o* group, const GUILayoutAxis& axis, float position, float size,
                         float contentMin, float contentMax, int32_t stretchCount)
{
    GUIStyle_o* style = group->get_style();
    GUILayoutEntryList* entries = group->entries;
    const int32_t count = entries->Count();
    if (style != GUIStyle_o::get_none())
    {
        const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
        float leadPadding = float(padding.*axis.lead);
        float trailPadding = float(padding.*axis.trail);
        if (count != 0)
        {
            leadPadding = std::max(leadPadding, float(GUILayoutEntrySides(entries->At(0)).*axis.lead));
            trailPadding = std::max(trailPadding, float(GUILayoutEntrySides(entries->At(count - 1)).*axis.trail));
        }
        position += leadPadding;
        size -= leadPadding + trailPadding;
    }
    const float available = size - group->spacing * float(count - 1);
    float t = 0;
    if (contentMin != contentMax)
        t = Mathf_Clamp01((available - contentMin) / (contentMax - contentMin));
    float extraPerWeight = 0;
    if (available > contentMax && stretchCount > 0)
        extraPerWeight = (available - contentMax) / float(stretchCount);
    int32_t lastTrail = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry_o* e = entries->At(i);
        const float low = e->*axis.minSize;
        const float entrySize = low + (e->*axis.maxSize - low) * t + extraPerWeight * float(e->*axis.stretch);
        if (!GUILayoutEntryIsSpace(e))
        {
            const GUILayoutSides m = GUILayoutEntrySides(e);
            const int32_t lead = first ? 0 : m.*axis.lead;
            position += float(std::max(lastTrail, lead));
            lastTrail = m.*axis.trail;
            first = false;
        }
        axis.place(e, GUIStyleRoundHalfToEven(position), GUIStyleRoundHalfToEven(entrySize));
        position += entrySize + group->spacing;
    }
}

void GUILayoutPlaceAcross(GUILayoutGroup_o* group, const GUILayoutAxis& axis, float position, float size)
{
    GUIStyle_o* style = group->get_style();
    GUILayoutEntryList* entries = group->entries;
    const int32_t count = entries->Count();
    const bool plain = style == GUIStyle_o::get_none();
    const GUILayoutSides own = GUILayoutSidesOf(plain ? group->get_margin() : style->get_padding());
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry_o* e = entries->At(i);
        const GUILayoutSides m = GUILayoutEntrySides(e);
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
            entrySize = Mathf_Clamp(entrySize, e->*axis.minSize, e->*axis.maxSize);
        axis.place(e, entryPosition, entrySize);
    }
}
} // namespace

void GUILayoutGroup_o::SetHorizontal(float x, float width)
{
    GUILayoutEntry_o::SetHorizontal(x, width);
    if (placeFromOrigin)
        x = 0;
    if (!isVertical)
        GUILayoutPlaceAlong(this, kGUILayoutHorizontalAxis, x, width, contentMinWidth, contentMaxWidth,
                            stretchChildCountX);
    else
        GUILayoutPlaceAcross(this, kGUILayoutHorizontalAxis, x, width);
}

void GUILayoutGroup_o::SetVertical(float y, float height)
{
    GUILayoutEntry_o::SetVertical(y, height);
    if (entries->Count() == 0)
        return;
    if (placeFromOrigin)
        y = 0;
    if (isVertical)
        GUILayoutPlaceAlong(this, kGUILayoutVerticalAxis, y, height, contentMinHeight, contentMaxHeight,
                            stretchChildCountY);
    else
        GUILayoutPlaceAcross(this, kGUILayoutVerticalAxis, y, height);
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
