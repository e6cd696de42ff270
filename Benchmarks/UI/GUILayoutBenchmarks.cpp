// Automatic layout: measuring and placing a tree of 500 entries in 50
// horizontal groups under one vertical group (margins, stretch weights and
// half-to-even rounding as the layout groups do them) against the same
// rectangles computed by plain loops over arrays.
#include "Benchmarks/BenchmarkRatio.h"
#include "Benchmarks/UI/GUIBenchmarkScripting.h"
#include "Managed/DorodEngine/CoreModule.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutGroup.h"
#include "Managed/DorodEngine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/DorodEngine/IMGUIModule/IMGUIModule.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Testing/EngineTestStartup.h"
#include "Runtime/Engine/RegisterAllInternalCalls.h"
#include "Runtime/Engine/RegisterManagedAssemblies.h"
#include "Runtime/Mono/MonoManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Builds one managed layout tree from a fixed random seed and times the layout groups' four calls
// on it: measure widths, place widths, measure heights, place heights. A template flag picks the
// baseline, either plain loops over arrays filled with the same numbers or a direct walk over the
// same managed tree. Before timing, each variant runs both computations once and compares the
// results exactly; a difference skips the benchmark. In both, measuring must come before placing
// on an axis, and the managed groups must be reset before each run because measuring builds on the
// bounds it finds.
constexpr int kLayoutBenchGroups = 50;
constexpr int kLayoutBenchEntriesPerGroup = 10;
// An upper limit that this tree does not reach: an entry is at most 39 + 19 = 58 wide and a gap at
// most 5, so a row's entries need at most 10 * 58 + 9 * 5 = 625. The column is therefore placed at
// its own maximum width.
constexpr float kLayoutBenchWidth = 900.0f;

void StartLayoutBenchScripting()
{
    StartGUIBenchmarkScripting();
}

// One entry of the plain tree: bounds, stretch, margins, and the placed x,
// width, y and height.
struct LayoutBenchItem
{
    float minW, maxW, minH, maxH;
    int stretch;
    // The entries built below have top and bottom at zero, and Run stacks the rows with no
    // vertical margin between them.
    int left, right, top, bottom;
    float x, w, y, h;
};

// The plain computation of the same tree: each row sums its entries with the
// larger neighbouring margin between them and shares the room beyond by
// weight; the column stacks the rows.
struct LayoutBenchPlain
{
    // Entries are stored row after row, so entry i of row r is at r * 10 + i. Run relies on this
    // order and on complete rows.
    std::vector<LayoutBenchItem> items;
    // The vectors with one value per row must be sized to the number of rows before Run, which
    // writes by index and does not grow them.
    std::vector<float> rowMin, rowMax, rowY, rowH;
    std::vector<int> rowStretch, rowLeft, rowRight;

    // Works in two sweeps over the rows. The first finds each row's bounds and the column's
    // margins and bounds; the second can start only then, because a row's room depends on the
    // widest row and on the smallest outer margins of all rows.
    void Run(float width)
    {
        const int rows = kLayoutBenchGroups;
        const int n = kLayoutBenchEntriesPerGroup;
        float columnMin = 0, columnMax = 0;
        int columnLeft = 0, columnRight = 0;
        for (int r = 0; r < rows; ++r)
        {
            LayoutBenchItem* row = &items[size_t(r * n)];
            float lo = 0, hi = 0;
            int stretch = 0, lastRight = 0;
            for (int i = 0; i < n; ++i)
            {
                // Neighbouring margins overlap instead of adding up: a right margin of 4 followed
                // by a left margin of 5 leaves a gap of 5. The first entry has no gap, as its left
                // margin becomes the row's own.
                const float gap = i == 0 ? 0.0f : float(std::max(lastRight, row[i].left));
                lo += row[i].minW + gap;
                hi += row[i].maxW + gap;
                lastRight = row[i].right;
                stretch += row[i].stretch;
            }
            rowMin[size_t(r)] = lo;
            rowMax[size_t(r)] = hi;
            rowStretch[size_t(r)] = stretch;
            rowLeft[size_t(r)] = row[0].left;
            rowRight[size_t(r)] = lastRight;
            // The column takes the smallest outer margins among its rows. The first row sets the
            // value, since starting the minimum from zero would always give zero.
            columnLeft = r == 0 ? row[0].left : std::min(columnLeft, row[0].left);
            columnRight = r == 0 ? lastRight : std::min(columnRight, lastRight);
            // Here a row counts with its own outer margins, so that rows with different margins
            // compare fairly. The column's share is taken off again after the loop.
            columnMin = std::max(columnMin, lo + float(row[0].left + lastRight));
            columnMax = std::max(columnMax, hi + float(row[0].left + lastRight));
        }
        columnMax -= float(columnLeft + columnRight);
        // The column's minimum still contains the outer margins while its maximum has already lost
        // them, hence the subtraction on one side only.
        const float placed = std::min(width, std::max(columnMax, columnMin - float(columnLeft + columnRight)));
        float y = 0;
        for (int r = 0; r < rows; ++r)
        {
            LayoutBenchItem* row = &items[size_t(r * n)];
            const float rowX = float(rowLeft[size_t(r)] - columnLeft);
            // Turns the column's width into this row's: with 400 placed, column margins 2 + 1 and
            // row margins 5 + 4, the row has 400 + 3 - 9 = 394.
            const float available =
                placed + float(columnLeft + columnRight) - float(rowLeft[size_t(r)] + rowRight[size_t(r)]);
            const float lo = rowMin[size_t(r)], hi = rowMax[size_t(r)];
            // How far entries grow from minimum to maximum. With bounds 200 and 300 and 250
            // available, t is 0.5 and an entry of 20 to 30 gets 25. Equal bounds are caught first
            // because they would divide by zero.
            const float t = lo == hi ? 0.0f : std::clamp((available - lo) / (hi - lo), 0.0f, 1.0f);
            // Room beyond the maximum is shared by weight, and only when some entry has a weight:
            // 30 left over with a total weight of 3 adds 10 per unit.
            const float extra = available > hi && rowStretch[size_t(r)] > 0
                                    ? (available - hi) / float(rowStretch[size_t(r)])
                                    : 0.0f;
            float x = rowX;
            int lastRight = 0;
            float height = 0;
            for (int i = 0; i < n; ++i)
            {
                const float w = row[i].minW + (row[i].maxW - row[i].minW) * t + extra * float(row[i].stretch);
                // The first entry gets no margin here because the row's x already accounts for it.
                x += float(std::max(lastRight, i == 0 ? 0 : row[i].left));
                lastRight = row[i].right;
                // Only the stored values are rounded. The running x keeps its fraction, so
                // rounding errors do not add up along the row.
                row[i].x = std::nearbyint(x);
                row[i].w = std::nearbyint(w);
                x += w;
                height = std::max(height, row[i].maxH);
            }
            rowY[size_t(r)] = y;
            rowH[size_t(r)] = height;
            // A second loop over the entries; each keeps its own height and is not stretched to
            // the height of the row.
            for (int i = 0; i < n; ++i)
            {
                row[i].y = y;
                row[i].h = row[i].maxH;
            }
            y += height;
        }
    }
};

// The four passes the layout groups' rules require, written straight over
// the same managed tree (the column's list of rows, each row's list of
// entries, every field read where the entry keeps it): a group is told from
// an entry by its class (the least a virtual measure or place can cost), a
// space by its style, and the arithmetic is the groups' own; there is no
// other dispatch, no buffering of a run's facts and no generality beyond
// groups of the empty style over plain entries and groups, which is what
// this tree holds (checked before timing).
struct LayoutBenchRequired
{
    DorodEngine::GUIStyle_o* none;
    // May be null, in which case IsSpace is false for every entry.
    DorodEngine::GUIStyle_o* space;
    vo::ClassInfo* groupClass;

    // Rounds to a whole number with ties to even by pushing the fraction out of the float: from
    // 2^23 on, neighbouring floats are 1 apart. So 2.5 becomes 8388610 and then 2, while 3.5
    // becomes 8388612 and then 4. This needs the default rounding mode and a compiler that does
    // not cancel the addition against the subtraction.
    static float Round(float value)
    {
        constexpr float kTwoTo23 = 8388608.0f;
        const float magnitude = std::fabs(value);
        // Written as a negated comparison so that NaN also leaves here, along with values too
        // large to have a fraction.
        if (!(magnitude < kTwoTo23))
            return value;
        return std::copysign((magnitude + kTwoTo23) - kTwoTo23, value);
    }
    // Compares the exact class, so an object of a derived class would be walked as a plain entry.
    // The tree check before timing rules such objects out.
    bool IsGroup(DorodEngine::GUILayoutEntry_o* e) const { return e->klass == groupClass; }
    bool IsSpace(DorodEngine::GUILayoutEntry_o* e) const { return space != nullptr && e->m_Style == space; }

    // Measures a group on one axis, widths for H true and heights for H false. It recurses into
    // child groups as it meets them, because a child's bounds, weight and margins are read right
    // after and must be final by then.
    template <bool H>
    void Measure(DorodEngine::GUILayoutGroup_o* g)
    {
        using namespace DorodEngine;
        GUILayoutEntryList* entries = g->entries;
        const int32_t count = entries->Count();
        // True when the entries follow one another on this axis, as widths do in a row. Sizes are
        // then summed; on the other axis the largest one counts.
        const bool along = H ? !g->isVertical : g->isVertical;
        float cmin = 0, cmax = 0;
        int32_t stretch = 0, outerLead = 0, outerTrail = 0, lastTrail = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            if (IsGroup(e)) [[unlikely]]
                MeasureGroup<H>(static_cast<GUILayoutGroup_o*>(e));
            const float lo = H ? e->minWidth : e->minHeight;
            const float hi = H ? e->maxWidth : e->maxHeight;
            stretch += H ? e->stretchWidth : e->stretchHeight;
            const bool isSpace = IsSpace(e);
            const int32_t lead = isSpace ? 0 : (H ? e->m_MarginLeft : e->m_MarginTop);
            const int32_t trail = isSpace ? 0 : (H ? e->m_MarginRight : e->m_MarginBottom);
            if (along)
            {
                // Tests the index and not the flag: if a space opens the group, the group's
                // leading margin is 0 even when the next entry has one.
                if (i == 0)
                    outerLead = lead;
                // A space adds its size without margin or spacing and leaves lastTrail alone, so
                // the margins of the entries around it still overlap.
                if (isSpace)
                {
                    cmin += lo;
                    cmax += hi;
                    continue;
                }
                const float gap = first ? 0.0f : float(std::max(lastTrail, lead));
                // Adds spacing once per entry, one more than there are gaps; the surplus is taken
                // off after the loop. Ten entries with a spacing of 2 add 20 and end at 18.
                cmin += lo + g->spacing + gap;
                cmax += hi + g->spacing + gap;
                lastTrail = trail;
                first = false;
            }
            else if (!isSpace)
            {
                outerLead = first ? lead : std::min(outerLead, lead);
                outerTrail = first ? trail : std::min(outerTrail, trail);
                // Across the group, margins count towards the size for widths only. The
                // subtraction after the loop is limited to widths for the same reason.
                const float margins = H ? float(lead + trail) : 0.0f;
                cmin = std::max(lo + margins, cmin);
                cmax = std::max(hi + margins, cmax);
                first = false;
            }
        }
        if (along)
        {
            cmin -= g->spacing;
            cmax -= g->spacing;
            outerTrail = lastTrail;
        }
        else if (H)
        {
            cmin -= float(outerLead + outerTrail);
            cmax -= float(outerLead + outerTrail);
        }
        (H ? g->contentMinWidth : g->contentMinHeight) = cmin;
        (H ? g->contentMaxWidth : g->contentMaxHeight) = cmax;
        (H ? g->stretchChildCountX : g->stretchChildCountY) = stretch;
        // The empty style without a cross option: the group adopts the
        // outer margins and has no padding.
        (H ? g->m_MarginLeft : g->m_MarginTop) = outerLead;
        (H ? g->m_MarginRight : g->m_MarginBottom) = outerTrail;
        float& minSize = H ? g->minWidth : g->minHeight;
        float& maxSize = H ? g->maxWidth : g->maxHeight;
        int32_t& weight = H ? g->stretchWidth : g->stretchHeight;
        GUIStyle_o* style = g->get_style();
        minSize = std::max(minSize, cmin);
        // A maximum of 0 means that none was given, so the content decides and the weights add up.
        // Any other value is taken as a limit and removes the stretch. A maximum left from an
        // earlier run would therefore be mistaken for a limit, which is why the groups are reset
        // before each run.
        if (maxSize == 0)
        {
            weight += stretch + ((H ? style->get_stretchWidth() : style->get_stretchHeight()) ? 1 : 0);
            maxSize = cmax;
        }
        else
            weight = 0;
        // Keeps the maximum from falling below the minimum, which wins when the two conflict.
        maxSize = std::max(maxSize, minSize);
        const float fixed = H ? style->get_fixedWidth() : style->get_fixedHeight();
        // A fixed size in the style overrides both bounds and any stretch found above; 0 stands
        // for no fixed size.
        if (fixed != 0)
        {
            maxSize = minSize = fixed;
            weight = 0;
        }
    }

    // Stores the rectangle on one axis and, for a group, passes the same position and size on to
    // its children.
    template <bool H>
    void Place(DorodEngine::GUILayoutEntry_o* e, float position, float size)
    {
        if (H)
        {
            e->rect.m_XMin = position;
            e->rect.m_Width = size;
        }
        else
        {
            e->rect.m_YMin = position;
            e->rect.m_Height = size;
        }
        if (IsGroup(e)) [[unlikely]]
            PlaceGroup<H>(static_cast<DorodEngine::GUILayoutGroup_o*>(e), position, size);
    }
    // The calls into a child group, out of the walk's line so that its sums
    // stay in registers past entries.
    template <bool H>
    [[gnu::noinline]] void MeasureGroup(DorodEngine::GUILayoutGroup_o* g)
    {
        Measure<H>(g);
    }
    template <bool H>
    [[gnu::noinline]] void PlaceGroup(DorodEngine::GUILayoutGroup_o* g, float position, float size)
    {
        PlaceChildren<H>(g, position, size);
    }

    // Along the axis, shares the size among the entries one after another; across it, gives each
    // entry the whole size less its margins. It uses the content bounds, weights and margins that
    // Measure left in the group.
    template <bool H>
    void PlaceChildren(DorodEngine::GUILayoutGroup_o* g, float position, float size)
    {
        using namespace DorodEngine;
        GUILayoutEntryList* entries = g->entries;
        const int32_t count = entries->Count();
        if (!H && count == 0)
            return;
        // For such a group the children's positions count from the group's own edge and not from
        // the parent's.
        if (g->placeFromOrigin)
            position = 0;
        const bool along = H ? !g->isVertical : g->isVertical;
        if (along)
        {
            const float cmin = H ? g->contentMinWidth : g->contentMinHeight;
            const float cmax = H ? g->contentMaxWidth : g->contentMaxHeight;
            const int32_t weights = H ? g->stretchChildCountX : g->stretchChildCountY;
            // Takes out one spacing per gap before the rest is compared with the content bounds.
            const float available = size - g->spacing * float(count - 1);
            const float t = cmin == cmax ? 0.0f : std::clamp((available - cmin) / (cmax - cmin), 0.0f, 1.0f);
            const float extra = available > cmax && weights > 0 ? (available - cmax) / float(weights) : 0.0f;
            int32_t lastTrail = 0;
            bool first = true;
            for (int32_t i = 0; i < count; ++i)
            {
                GUILayoutEntry_o* e = entries->At(i);
                const float lo = H ? e->minWidth : e->minHeight;
                const float hi = H ? e->maxWidth : e->maxHeight;
                const float entrySize = lo + (hi - lo) * t + extra * float(H ? e->stretchWidth : e->stretchHeight);
                if (!IsSpace(e))
                {
                    // The first entry's leading margin is already part of the group's own margin,
                    // so adding it here would count it twice.
                    const int32_t lead = first ? 0 : (H ? e->m_MarginLeft : e->m_MarginTop);
                    position += float(std::max(lastTrail, lead));
                    lastTrail = H ? e->m_MarginRight : e->m_MarginBottom;
                    first = false;
                }
                // Position and size are rounded separately for storage while the running position
                // stays exact. Without margins or spacing, entries of 10.5 are stored at 0, 10 and
                // 21, each 10 wide.
                Place<H>(e, Round(position), Round(entrySize));
                position += entrySize + g->spacing;
            }
            return;
        }
        // The size passed in excludes the group's margins, and a child is moved by the difference
        // to its own. With group margins 2 and 1, child margins 5 and 1 and a size of 400, the
        // child gets 400 + 3 - 6 = 397 and starts 3 further in.
        const int32_t ownLead = H ? g->m_MarginLeft : g->m_MarginTop;
        const int32_t ownSum = ownLead + (H ? g->m_MarginRight : g->m_MarginBottom);
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry_o* e = entries->At(i);
            const int32_t lead = H ? e->m_MarginLeft : e->m_MarginTop;
            const int32_t sum = lead + (H ? e->m_MarginRight : e->m_MarginBottom);
            float entrySize = size + float(ownSum) - float(sum);
            // An entry without a weight is held within its bounds, while a weighted one takes all
            // the room even beyond its maximum.
            if ((H ? e->stretchWidth : e->stretchHeight) == 0)
            {
                const float lo = H ? e->minWidth : e->minHeight;
                const float hi = H ? e->maxWidth : e->maxHeight;
                entrySize = entrySize < lo ? lo : (entrySize > hi ? hi : entrySize);
            }
            Place<H>(e, position - float(ownLead) + float(lead), entrySize);
        }
    }

    // Each Measure fills in the bounds that the following Place reads, so the order is fixed. The
    // width is capped by the column's measured maximum; the height is that maximum itself.
    void Run(DorodEngine::GUILayoutGroup_o* column, float width)
    {
        Measure<true>(column);
        Place<true>(column, 0, std::min(width, column->maxWidth));
        Measure<false>(column);
        Place<false>(column, 0, column->maxHeight);
    }
};

// Every entry's and group's placed rectangle and every group's measure, in
// tree order, for comparing two computations of the same tree.
std::vector<float> LayoutBenchSnapshot(DorodEngine::GUILayoutGroup_o* column)
{
    using namespace DorodEngine;
    // One flat list of floats, so that two snapshots can be compared with a single vector
    // comparison, exactly and without tolerance.
    std::vector<float> out;
    auto add = [&out](GUILayoutEntry_o* e) {
        out.insert(out.end(), {e->rect.m_XMin, e->rect.m_YMin, e->rect.m_Width, e->rect.m_Height, e->minWidth,
                               e->maxWidth, e->minHeight, e->maxHeight, float(e->stretchWidth),
                               float(e->stretchHeight)});
    };
    add(column);
    for (int32_t r = 0; r < column->entries->Count(); ++r)
    {
        // The cast is unchecked; it holds because the benchmark adds nothing but groups to the
        // column.
        auto* row = static_cast<GUILayoutGroup_o*>(column->entries->At(r));
        add(row);
        out.insert(out.end(), {row->contentMinWidth, row->contentMaxWidth, row->contentMinHeight,
                               row->contentMaxHeight, float(row->m_MarginLeft), float(row->m_MarginRight),
                               float(row->m_MarginTop), float(row->m_MarginBottom)});
        for (int32_t i = 0; i < row->entries->Count(); ++i)
            add(row->entries->At(i));
    }
    return out;
}

// Whether the tree is what the required steps are written for: groups of
// the empty style without options over plain entries.
bool LayoutBenchTreeFitsRequiredSteps(DorodEngine::GUILayoutGroup_o* column)
{
    using namespace DorodEngine;
    // The class is tested first, so the fields of a group are read only from objects that are
    // groups. An empty group is refused as well.
    auto plainGroup = [](GUILayoutEntry_o* e) {
        auto* g = static_cast<GUILayoutGroup_o*>(e);
        return e->klass == GUILayoutGroup_o::vo_Class() && g->get_style() == GUIStyle_o::get_none() &&
               !g->widthOptionGiven && !g->heightOptionGiven && g->entries->Count() > 0;
    };
    if (!plainGroup(column))
        return false;
    for (int32_t r = 0; r < column->entries->Count(); ++r)
    {
        GUILayoutEntry_o* row = column->entries->At(r);
        if (!plainGroup(row))
            return false;
        // A group nested inside a row is refused too, although the walk itself could descend into
        // it.
        GUILayoutEntryList* entries = static_cast<GUILayoutGroup_o*>(row)->entries;
        for (int32_t i = 0; i < entries->Count(); ++i)
            if (entries->At(i)->klass != GUILayoutEntry_o::vo_Class())
                return false;
    }
    return true;
}

// kRequired: the baseline is the required steps over the same tree instead
// of the plain loops over arrays.
template <bool kRequired>
void BM_GUILayoutTreeMeasureAndPlace(benchmark::State& state)
{
    using namespace DorodEngine;
    StartLayoutBenchScripting();
    // The fixed seed gives both variants the same sequence of draws and so the same tree.
    std::srand(7);
    GUILayoutGroup_o* column = NewGUILayoutGroup();
    std::vector<GUILayoutGroup_o*> rows;
    LayoutBenchPlain plain;
    std::vector<GUIStyle_o*> styles;
    // Styles 0 and 2 stretch, 1 and 3 do not. Margins run from 2 left and 4 right in style 0 to 5
    // left and 1 right in style 3, so neighbours have unequal margins to overlap.
    for (int s = 0; s < 4; ++s)
    {
        GUIStyle_o* style = NewGUIStyle();
        style->set_stretchWidth(s % 2 == 0);
        style->get_margin()->set_left(2 + s);
        style->get_margin()->set_right(4 - s);
        styles.push_back(style);
    }
    // The strong handle keeps the column alive, and with it the rows and entries it refers to.
    // Each way out from here on has to free it.
    const uint32_t keep = vo::GCHandleNew(column, vo::kGCHandleKindStrong);
    for (int r = 0; r < kLayoutBenchGroups; ++r)
    {
        GUILayoutGroup_o* row = NewGUILayoutGroup();
        row->isVertical = false;
        column->Add(row);
        rows.push_back(row);
        for (int i = 0; i < kLayoutBenchEntriesPerGroup; ++i)
        {
            // Each draw is a statement of its own, which fixes their order; as arguments of one
            // call they could be evaluated in any order.
            const int s = std::rand() % 4;
            const float minW = float(10 + std::rand() % 30);
            const float maxW = minW + float(std::rand() % 20);
            const float h = float(12 + std::rand() % 8);
            row->Add(NewGUILayoutEntry(minW, maxW, h, h, styles[size_t(s)], nullptr));
            // Repeats the weight and margins of style s by formula. A change to the styles above
            // must be made here too, or the comparison before timing fails.
            plain.items.push_back({minW, maxW, h, h, s % 2 == 0 ? 1 : 0, 2 + s, 4 - s, 0, 0, 0, 0, 0, 0});
        }
    }
    plain.rowMin.resize(kLayoutBenchGroups);
    plain.rowMax.resize(kLayoutBenchGroups);
    plain.rowY.resize(kLayoutBenchGroups);
    plain.rowH.resize(kLayoutBenchGroups);
    plain.rowStretch.resize(kLayoutBenchGroups);
    plain.rowLeft.resize(kLayoutBenchGroups);
    plain.rowRight.resize(kLayoutBenchGroups);

    auto engine = [&] {
        // A layout event builds its groups afresh; these start again from
        // a new group's bounds and weights.
        auto fresh = [](GUILayoutGroup_o* group) {
            group->minWidth = group->maxWidth = group->minHeight = group->maxHeight = 0;
            group->stretchWidth = 1;
            group->stretchHeight = 0;
        };
        fresh(column);
        for (GUILayoutGroup_o* row : rows)
            fresh(row);
        GUILayoutEntryCalcWidth(column);
        // Reads the column's maximum width after the measuring call has set it; the height two
        // lines below works the same way.
        GUILayoutEntrySetHorizontal(column, 0, std::min(kLayoutBenchWidth, column->maxWidth));
        GUILayoutEntryCalcHeight(column);
        GUILayoutEntrySetVertical(column, 0, column->maxHeight);
        benchmark::DoNotOptimize(column->rect);
    };
    LayoutBenchRequired required{GUIStyle_o::get_none(), GUILayoutUtility_o::vo_GetStatics()->s_SpaceStyle,
                                 GUILayoutGroup_o::vo_Class()};
    auto baseline = [&] {
        if constexpr (kRequired)
        {
            // The same reset as in the engine path. Measure adds to the weight it finds, so
            // without this each run would start from the last one's result.
            column->minWidth = column->maxWidth = column->minHeight = column->maxHeight = 0;
            column->stretchWidth = 1;
            column->stretchHeight = 0;
            for (GUILayoutGroup_o* row : rows)
            {
                row->minWidth = row->maxWidth = row->minHeight = row->maxHeight = 0;
                row->stretchWidth = 1;
                row->stretchHeight = 0;
            }
            required.Run(column, kLayoutBenchWidth);
            benchmark::DoNotOptimize(column->rect);
        }
        else
        {
            plain.Run(kLayoutBenchWidth);
            benchmark::DoNotOptimize(plain.items.data());
        }
    };
    if constexpr (kRequired)
    {
        // Both leave the same tree behind.
        engine();
        const std::vector<float> byEngine = LayoutBenchSnapshot(column);
        baseline();
        // The tree check comes first: agreement would prove little if the tree held cases the
        // direct walk does not cover.
        if (!LayoutBenchTreeFitsRequiredSteps(column) || LayoutBenchSnapshot(column) != byEngine)
        {
            state.SkipWithError("the required steps disagree with the layout groups");
            vo::GCHandleFree(keep);
            return;
        }
    }
    // Runs both once before timing. For the plain loops this also fills in the rectangles compared
    // below; in the other variant that loop does not execute.
    engine();
    baseline();
    // The two computations agree entry for entry in x and width.
    for (int r = 0; !kRequired && r < kLayoutBenchGroups; ++r)
        for (int i = 0; i < kLayoutBenchEntriesPerGroup; ++i)
        {
            const GUILayoutEntry_o* e = rows[size_t(r)]->entries->At(i);
            // Entry 3 of row 2 is item 23. Exact comparison works because both sides store whole
            // numbers rounded with ties to even.
            const LayoutBenchItem& p = plain.items[size_t(r * kLayoutBenchEntriesPerGroup + i)];
            if (e->rect.m_XMin != p.x || e->rect.m_Width != p.w)
            {
                state.SkipWithError("the plain computation disagrees with the layout groups");
                vo::GCHandleFree(keep);
                return;
            }
        }
    BenchmarkRatio::Run(state, 1, engine, baseline);
    vo::GCHandleFree(keep);
}
// The explicit names keep the template argument out of the reported names and tell the two
// baselines apart.
BENCHMARK(BM_GUILayoutTreeMeasureAndPlace<false>)->Name("BM_GUILayoutTreeMeasureAndPlace")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GUILayoutTreeMeasureAndPlace<true>)
    ->Name("BM_GUILayoutTreeMeasureAndPlaceAgainstRequiredSteps")
    ->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
