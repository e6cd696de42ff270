#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"

#include "Managed/DorodEngine/IMGUIModule/Event.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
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

// Mathf.Clamp: the minimum is tested first.
float GUILayoutClamp(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

float GUILayoutClamp01(float value)
{
    return GUILayoutClamp(value, 0.0f, 1.0f);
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

// ---- Measuring ----------------------------------------------------------------------------

void GUILayoutGroup_o::CalcWidth()
{
    GUIStyle_o* style = get_style();
    const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
    const int32_t count = entries->Count();
    if (count == 0)
    {
        maxWidth = minWidth = float(padding.left + padding.right);
        return;
    }
    int32_t outerLeft = 0;
    int32_t outerRight = 0;
    contentMinWidth = 0;
    contentMaxWidth = 0;
    stretchChildCountX = 0;
    bool first = true;
    if (!isVertical)
    {
        int32_t lastRight = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            GUILayoutEntryCalcWidth(e);
            if (GUILayoutEntryIsSpace(e))
            {
                contentMinWidth += e->minWidth;
                contentMaxWidth += e->maxWidth;
            }
            else
            {
                const GUILayoutSides m = GUILayoutEntrySides(e);
                const float gap = first ? 0.0f : float(std::max(lastRight, m.left));
                contentMinWidth += e->minWidth + spacing + gap;
                contentMaxWidth += e->maxWidth + spacing + gap;
                lastRight = m.right;
                first = false;
            }
            stretchChildCountX += e->stretchWidth;
        }
        contentMinWidth -= spacing;
        contentMaxWidth -= spacing;
        outerLeft = GUILayoutEntrySides(entries->At(0)).left;
        outerRight = lastRight;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            GUILayoutEntryCalcWidth(e);
            if (!GUILayoutEntryIsSpace(e))
            {
                const GUILayoutSides m = GUILayoutEntrySides(e);
                outerLeft = first ? m.left : std::min(outerLeft, m.left);
                outerRight = first ? m.right : std::min(outerRight, m.right);
                contentMinWidth = std::max(e->minWidth + float(m.left + m.right), contentMinWidth);
                contentMaxWidth = std::max(e->maxWidth + float(m.left + m.right), contentMaxWidth);
                first = false;
            }
            stretchChildCountX += e->stretchWidth;
        }
        contentMinWidth -= float(outerLeft + outerRight);
        contentMaxWidth -= float(outerLeft + outerRight);
    }

    float leftPadding;
    float rightPadding;
    if (style == GUIStyle_o::get_none() && !heightOptionGiven)
    {
        RectOffset_set_left(margin, outerLeft);
        RectOffset_set_right(margin, outerRight);
        leftPadding = rightPadding = 0;
    }
    else
    {
        leftPadding = float(std::max(padding.left, outerLeft));
        rightPadding = float(std::max(padding.right, outerRight));
    }
    minWidth = std::max(minWidth, contentMinWidth + leftPadding + rightPadding);
    if (maxWidth == 0)
    {
        stretchWidth += stretchChildCountX + (style->get_stretchWidth() ? 1 : 0);
        maxWidth = contentMaxWidth + leftPadding + rightPadding;
    }
    else
    {
        stretchWidth = 0;
    }
    maxWidth = std::max(maxWidth, minWidth);
    if (style->get_fixedWidth() != 0)
    {
        maxWidth = minWidth = style->get_fixedWidth();
        stretchWidth = 0;
    }
}

void GUILayoutGroup_o::CalcHeight()
{
    GUIStyle_o* style = get_style();
    const GUILayoutSides padding = GUILayoutSidesOf(style->get_padding());
    const int32_t count = entries->Count();
    if (count == 0)
    {
        maxHeight = minHeight = float(padding.top + padding.bottom);
        return;
    }
    int32_t outerTop = 0;
    int32_t outerBottom = 0;
    contentMinHeight = 0;
    contentMaxHeight = 0;
    stretchChildCountY = 0;
    bool first = true;
    if (isVertical)
    {
        int32_t lastBottom = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            GUILayoutEntryCalcHeight(e);
            if (GUILayoutEntryIsSpace(e))
            {
                contentMinHeight += e->minHeight;
                contentMaxHeight += e->maxHeight;
            }
            else
            {
                const GUILayoutSides m = GUILayoutEntrySides(e);
                const float gap = first ? 0.0f : float(std::max(lastBottom, m.top));
                contentMinHeight += e->minHeight + spacing + gap;
                contentMaxHeight += e->maxHeight + spacing + gap;
                lastBottom = m.bottom;
                first = false;
            }
            stretchChildCountY += e->stretchHeight;
        }
        contentMinHeight -= spacing;
        contentMaxHeight -= spacing;
        outerTop = GUILayoutEntrySides(entries->At(0)).top;
        outerBottom = lastBottom;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            GUILayoutEntryCalcHeight(e);
            if (!GUILayoutEntryIsSpace(e))
            {
                const GUILayoutSides m = GUILayoutEntrySides(e);
                outerTop = first ? m.top : std::min(outerTop, m.top);
                outerBottom = first ? m.bottom : std::min(outerBottom, m.bottom);
                contentMinHeight = std::max(e->minHeight, contentMinHeight);
                contentMaxHeight = std::max(e->maxHeight, contentMaxHeight);
                first = false;
            }
            stretchChildCountY += e->stretchHeight;
        }
    }

    float topPadding;
    float bottomPadding;
    if (style == GUIStyle_o::get_none() && !widthOptionGiven)
    {
        RectOffset_set_top(margin, outerTop);
        RectOffset_set_bottom(margin, outerBottom);
        topPadding = bottomPadding = 0;
    }
    else
    {
        topPadding = float(std::max(padding.top, outerTop));
        bottomPadding = float(std::max(padding.bottom, outerBottom));
    }
    minHeight = std::max(minHeight, contentMinHeight + topPadding + bottomPadding);
    if (maxHeight == 0)
    {
        stretchHeight += stretchChildCountY + (style->get_stretchHeight() ? 1 : 0);
        maxHeight = contentMaxHeight + topPadding + bottomPadding;
    }
    else
    {
        stretchHeight = 0;
    }
    maxHeight = std::max(maxHeight, minHeight);
    if (style->get_fixedHeight() != 0)
    {
        maxHeight = minHeight = style->get_fixedHeight();
        stretchHeight = 0;
    }
}

// ---- Placing ------------------------------------------------------------------------------

// One direction of placement: along the run the sizes between the
// children's bounds are shared by interpolation and the room beyond their
// maximums by stretch weight, with rounded positions and sizes; across it
// every child spans the group less its margins, clamped to its bounds when
// it does not stretch.
struct GUILayoutAxis
{
    float GUILayoutEntry_o::*minSize;
    float GUILayoutEntry_o::*maxSize;
    int32_t GUILayoutEntry_o::*stretch;
    int32_t GUILayoutSides::*lead;
    int32_t GUILayoutSides::*trail;
    void (*place)(GUILayoutEntry_o*, float, float);
};

namespace
{
const GUILayoutAxis kGUILayoutHorizontalAxis{&GUILayoutEntry_o::minWidth,    &GUILayoutEntry_o::maxWidth,
                                             &GUILayoutEntry_o::stretchWidth, &GUILayoutSides::left,
                                             &GUILayoutSides::right,          &GUILayoutEntrySetHorizontal};
const GUILayoutAxis kGUILayoutVerticalAxis{&GUILayoutEntry_o::minHeight,    &GUILayoutEntry_o::maxHeight,
                                           &GUILayoutEntry_o::stretchHeight, &GUILayoutSides::top,
                                           &GUILayoutSides::bottom,          &GUILayoutEntrySetVertical};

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
        t = GUILayoutClamp01((available - contentMin) / (contentMax - contentMin));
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
            entrySize = GUILayoutClamp(entrySize, e->*axis.minSize, e->*axis.maxSize);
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
