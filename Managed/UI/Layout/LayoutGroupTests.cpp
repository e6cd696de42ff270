// The layout group base and the line groups over hand-worked layouts: the
// start offset and alignment, which children take part, when a group marks
// itself dirty, the root test; rows and columns sharing min, preferred and
// flexible sizes with spacing and padding, the cross axis, children whose
// size the group does not control; and invariants over random rows.
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/ILayoutSelfController.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Managed/UI/Testing/UILayoutTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace layoutgrouptest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;
using uitest::Box;

// Sets its group's spacing from inside the layout pass, and counts passes.
VO_MANAGED_CLASS(SpacingChanger, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ILayoutController_o, ILayoutSelfController_o),
    FIELD(Public, int32_t, m_Passes),
    FIELD(Public, float, m_Spacing),
    METHOD(Public, void, SetLayoutHorizontal, ()),
    METHOD(Public, void, SetLayoutVertical, ()));
VO_DEFINE_TYPE(layoutgrouptest::SpacingChanger_o);

void SpacingChanger_o::SetLayoutHorizontal()
{
    ++m_Passes;
    GetComponent<HorizontalLayoutGroup_o>()->set_spacing(m_Spacing);
}
void SpacingChanger_o::SetLayoutVertical() {}

class LayoutGroupTest : public uitest::UILayoutTest
{
protected:
    HorizontalLayoutGroup_o* Row(RectTransform_o*& rect, float width, float height, float spacing = 0.0f)
    {
        rect = Rect("Row", nullptr, width, height);
        auto* group = On<HorizontalLayoutGroup_o>(rect);
        group->set_spacing(spacing);
        return group;
    }
};

TEST_F(LayoutGroupTest, StartOffsetAlignsTheContentInsideThePaddedRect)
{
    struct Case
    {
        int32_t alignment, axis;
        float width, height;
        int32_t left, right, top, bottom;
        float content, offset;
    } cases[] = {
        // Middle centre, 100 units of surplus, left padding 10: 10 + 100 × 0.5.
        {4, 0, 220, 50, 10, 10, 0, 0, 100, 60},
        // Lower right on the vertical axis: 5 + (200 − 160) × 1.
        {8, 1, 50, 200, 0, 0, 5, 5, 150, 45},
        // Upper left keeps the padding; the surplus is not used.
        {0, 0, 300, 50, 7, 3, 0, 0, 10, 7},
        {0, 1, 50, 300, 0, 0, 9, 1, 10, 9},
        // Centred content wider than the group overflows on both sides.
        {1, 0, 100, 50, 0, 0, 0, 0, 140, -20},
        // Right (column 2) and middle (row 1) alignment.
        {5, 0, 100, 50, 0, 0, 0, 0, 40, 60},
        {5, 1, 100, 50, 0, 0, 0, 0, 40, 5},
    };
    for (const Case& c : cases)
    {
        RectTransform_o* rect = nullptr;
        HorizontalLayoutGroup_o* group = Row(rect, c.width, c.height);
        group->set_padding(vo::New<RectOffset_o>(c.left, c.right, c.top, c.bottom));
        group->set_childAlignment(TextAnchor_v{c.alignment});
        EXPECT_FLOAT_EQ(c.offset, group->GetStartOffset(c.axis, c.content))
            << "alignment " << c.alignment << " axis " << c.axis;
    }
}

TEST_F(LayoutGroupTest, InactiveChildrenAndChildrenThatAllTheirIgnorersLeaveOutTakeNoPart)
{
    RectTransform_o* row = nullptr;
    HorizontalLayoutGroup_o* group = Row(row, 300, 50, 10);
    group->set_childForceExpandWidth(false);
    RectTransform_o* a = Rect("A", row, 0, 0);
    Sizes(a, 20, 20, 0);
    RectTransform_o* inactive = Rect("Inactive", row, 0, 0);
    Sizes(inactive, 20, 20, 0);
    inactive->get_gameObject()->SetActive(false);
    RectTransform_o* mixed = Rect("Mixed", row, 0, 0);
    Sizes(mixed, 20, 20, 0)->set_ignoreLayout(true);
    On<LayoutElement_o>(mixed)->set_ignoreLayout(false);
    RectTransform_o* ignored = Rect("Ignored", row, 0, 0);
    Sizes(ignored, 20, 20, 0)->set_ignoreLayout(true);
    LayoutElement_o* second = On<LayoutElement_o>(ignored);
    second->set_ignoreLayout(true);
    // An ignorer's enabled state is not read.
    second->set_enabled(false);

    Rebuild(row);
    RectTransformList* children = group->rectChildren();
    ASSERT_EQ(2, children->Count());
    EXPECT_EQ(a, children->At(0));
    EXPECT_EQ(mixed, children->At(1));
    // Two children of 20 and one spacing between them.
    EXPECT_FLOAT_EQ(50.0f, group->get_minWidth());
    EXPECT_FLOAT_EQ(50.0f, group->get_preferredWidth());
    // Force expand makes it flexible on the cross axis: the full 50.
    EXPECT_EQ((Box{30, 0, 20, 50}), Placed(mixed));
}

TEST_F(LayoutGroupTest, SettersMarkTheLayoutOnlyOnAChange)
{
    RectTransform_o* row = nullptr;
    HorizontalLayoutGroup_o* group = Row(row, 100, 100);
    Canvas_o::SendWillRenderCanvases();
    ASSERT_TRUE(QueuedRoots().empty());

    group->set_childAlignment(group->get_childAlignment());
    group->set_spacing(0.0f);
    group->set_childControlWidth(true);
    EXPECT_TRUE(QueuedRoots().empty());
    group->set_spacing(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(std::vector<RectTransform_o*>{row}, QueuedRoots());
    Canvas_o::SendWillRenderCanvases();
    // NaN equals NaN for the change test.
    group->set_spacing(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(QueuedRoots().empty());

    // A new padding record with the same numbers is a change.
    RectOffset_o* padding = group->get_padding();
    group->set_padding(padding);
    EXPECT_TRUE(QueuedRoots().empty());
    group->set_padding(vo::New<RectOffset_o>(0, 0, 0, 0));
    EXPECT_EQ(std::vector<RectTransform_o*>{row}, QueuedRoots());
    Canvas_o::SendWillRenderCanvases();

    // A disabled group marks nothing; disabling asks for a rebuild at once.
    group->set_enabled(false);
    EXPECT_EQ(std::vector<RectTransform_o*>{}, QueuedRoots());
    group->set_spacing(5.0f);
    EXPECT_TRUE(QueuedRoots().empty());
    group->set_enabled(true);
    EXPECT_EQ(std::vector<RectTransform_o*>{row}, QueuedRoots());
}

TEST_F(LayoutGroupTest, AChangeWhileTheRegistryLaysOutIsMarkedOneFrameLater)
{
    RectTransform_o* row = nullptr;
    Row(row, 100, 100);
    auto* changer = On<SpacingChanger_o>(row);
    changer->m_Spacing = 4.0f;
    LayoutRebuilder_o::MarkLayoutForRebuild(row);
    Canvas_o::SendWillRenderCanvases();
    EXPECT_EQ(1, changer->m_Passes);
    // The change inside the pass queued nothing.
    EXPECT_TRUE(QueuedRoots().empty());
    // The deferred mark comes with the next frame's coroutines, and that
    // frame's render rebuilds (the spacing is unchanged then).
    Frame();
    EXPECT_EQ(2, changer->m_Passes);
    Frame();
    EXPECT_EQ(2, changer->m_Passes);
}

TEST_F(LayoutGroupTest, AGroupUnderAnyGroupIsNoRootAndLeavesItsDimensionsToThatGroup)
{
    RectTransform_o* outer = Rect("Outer", nullptr, 300, 300);
    auto* outerGroup = On<VerticalLayoutGroup_o>(outer);
    RectTransform_o* inner = Rect("Inner", outer, 100, 100);
    auto* innerGroup = On<HorizontalLayoutGroup_o>(inner);
    EXPECT_TRUE(outerGroup->isRoot());
    EXPECT_FALSE(innerGroup->isRoot());
    outerGroup->set_enabled(false);
    EXPECT_FALSE(innerGroup->isRoot());
    Canvas_o::SendWillRenderCanvases();

    // The inner group under a disabled parent group: its own size change
    // marks nothing.
    inner->set_sizeDelta(MakeVector2(120, 100));
    EXPECT_TRUE(QueuedRoots().empty());
    // A root group marks itself when its size changes.
    outer->set_sizeDelta(MakeVector2(200, 300));
    EXPECT_TRUE(QueuedRoots().empty());
    outerGroup->set_enabled(true);
    Canvas_o::SendWillRenderCanvases();
    outer->set_sizeDelta(MakeVector2(250, 300));
    EXPECT_EQ(std::vector<RectTransform_o*>{outer}, QueuedRoots());
}

TEST_F(LayoutGroupTest, AChangeOfChildrenMarksTheGroupAndOneGroupSitsOnAnObject)
{
    RectTransform_o* row = nullptr;
    Row(row, 100, 100);
    Canvas_o::SendWillRenderCanvases();
    RectTransform_o* child = Rect("Child", nullptr, 10, 10);
    Canvas_o::SendWillRenderCanvases();
    child->SetParent(row);
    EXPECT_EQ(std::vector<RectTransform_o*>{row}, QueuedRoots());
    Canvas_o::SendWillRenderCanvases();

    // Any second group of the family is refused.
    EXPECT_EQ(nullptr, On<VerticalLayoutGroup_o>(row));
    EXPECT_EQ(nullptr, On<HorizontalLayoutGroup_o>(row));
    EXPECT_NE(nullptr, row->GetComponent<HorizontalLayoutGroup_o>());
}

// Hand-worked rows: two children, the group's size and settings, where the
// children go.
TEST_F(LayoutGroupTest, RowsShareMinPreferredAndFlexibleSizes)
{
    struct Case
    {
        const char* what;
        float width, spacing;
        bool forceExpand;
        float min, preferred;  // each child's (no element when both are -1)
        Box first, second;
        float totalMin, totalPreferred, totalFlexible;
    } cases[] = {
        {"force expand shares the width", 300, 10, true, -1, -1, {0, 0, 145, 50}, {155, 0, 145, 50}, 10, 10, 2},
        {"no flexible weight keeps the block at the start", 300, 10, false, -1, -1, {0, 0, 0, 50}, {10, 0, 0, 50},
         10, 10, 0},
        {"halfway between the totals", 150, 0, false, 50, 100, {0, 0, 75, 50}, {75, 0, 75, 50}, 100, 200, 0},
        {"below the min total every child keeps its min", 80, 0, false, 50, 100, {0, 0, 50, 50}, {50, 0, 50, 50},
         100, 200, 0},
        {"above the preferred total the rest goes by weight", 300, 0, true, 50, 100, {0, 0, 150, 50},
         {150, 0, 150, 50}, 100, 200, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RectTransform_o* row = nullptr;
        HorizontalLayoutGroup_o* group = Row(row, c.width, 50, c.spacing);
        group->set_childForceExpandWidth(c.forceExpand);
        RectTransform_o* a = Rect("A", row, 0, 0);
        RectTransform_o* b = Rect("B", row, 0, 0);
        if (c.min >= 0)
        {
            Sizes(a, c.min, c.preferred, 0);
            Sizes(b, c.min, c.preferred, 0);
        }
        Rebuild(row);
        EXPECT_EQ(c.first, Placed(a));
        EXPECT_EQ(c.second, Placed(b));
        EXPECT_FLOAT_EQ(c.totalMin, group->get_minWidth());
        EXPECT_FLOAT_EQ(c.totalPreferred, group->get_preferredWidth());
        EXPECT_FLOAT_EQ(c.totalFlexible, group->get_flexibleWidth());
    }
}

TEST_F(LayoutGroupTest, TheCrossAxisTakesTheInnerSizeHeldBetweenMinAndPreferred)
{
    struct Case
    {
        const char* what;
        int32_t alignment;
        int32_t top, bottom;
        float min, preferred, flexible;
        Box placed;
    } cases[] = {
        {"preferred height at the top", 0, 0, 0, 0, 40, 0, {0, 0, 0, 40}},
        {"middle alignment", 3, 0, 0, 0, 40, 0, {0, 30, 0, 40}},
        {"lower alignment", 6, 0, 0, 0, 40, 0, {0, 60, 0, 40}},
        {"a flexible child fills the padded height", 0, 5, 5, 20, 40, 1, {0, 5, 0, 90}},
        {"but not below its min", 3, 5, 5, 120, 130, 1, {0, -10, 0, 120}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RectTransform_o* row = nullptr;
        HorizontalLayoutGroup_o* group = Row(row, 100, 100);
        group->set_childForceExpandWidth(false);
        group->set_childForceExpandHeight(false);
        group->set_childAlignment(TextAnchor_v{c.alignment});
        group->set_padding(vo::New<RectOffset_o>(0, 0, c.top, c.bottom));
        RectTransform_o* child = Rect("Child", row, 0, 0);
        auto* element = On<LayoutElement_o>(child);
        element->set_minHeight(c.min);
        element->set_preferredHeight(c.preferred);
        element->set_flexibleHeight(c.flexible);
        Rebuild(row);
        const Box placed = Placed(child);
        EXPECT_FLOAT_EQ(c.placed.top, placed.top);
        EXPECT_FLOAT_EQ(c.placed.height, placed.height);
        EXPECT_FLOAT_EQ(c.min + static_cast<float>(c.top + c.bottom), group->get_minHeight());
    }
}

TEST_F(LayoutGroupTest, UncontrolledChildrenKeepTheirSizeAndAreAlignedInTheirSlot)
{
    RectTransform_o* row = nullptr;
    HorizontalLayoutGroup_o* group = Row(row, 300, 100);
    group->set_childControlWidth(false);
    group->set_childControlHeight(false);
    group->set_childAlignment(TextAnchor_v{4});
    RectTransform_o* child = Rect("Child", row, 30, 20);
    // Min and preferred are its own 30 × 20 (force expand makes it flexible).
    Sizes(child, 200, 200, 0);
    Rebuild(row);
    EXPECT_FLOAT_EQ(30.0f, group->get_preferredWidth());
    EXPECT_FLOAT_EQ(1.0f, group->get_flexibleWidth());
    // Its slot is the whole 300 × 100; centred inside it.
    EXPECT_EQ((Box{135, 40, 30, 20}), Placed(child));
}

TEST_F(LayoutGroupTest, ColumnsAndEmptyGroups)
{
    RectTransform_o* column = Rect("Column", nullptr, 50, 300);
    auto* group = On<VerticalLayoutGroup_o>(column);
    group->set_spacing(10.0f);
    RectTransform_o* a = Rect("A", column, 0, 0);
    RectTransform_o* b = Rect("B", column, 0, 0);
    Rebuild(column);
    EXPECT_EQ((Box{0, 0, 50, 145}), Placed(a));
    EXPECT_EQ((Box{0, 155, 50, 145}), Placed(b));

    // No children: min and preferred are the padding, flexible 0.
    RectTransform_o* empty = Rect("Empty", nullptr, 50, 50);
    auto* emptyGroup = On<HorizontalLayoutGroup_o>(empty);
    emptyGroup->set_padding(vo::New<RectOffset_o>(3, 4, 5, 6));
    emptyGroup->set_spacing(10.0f);
    Rebuild(empty);
    EXPECT_FLOAT_EQ(7.0f, emptyGroup->get_minWidth());
    EXPECT_FLOAT_EQ(7.0f, emptyGroup->get_preferredWidth());
    EXPECT_FLOAT_EQ(0.0f, emptyGroup->get_flexibleWidth());
    EXPECT_FLOAT_EQ(11.0f, emptyGroup->get_minHeight());
    EXPECT_FLOAT_EQ(11.0f, emptyGroup->get_preferredHeight());
}

// Random rows: children keep sibling order with exactly one spacing between
// neighbours; with flexible weight and room above the preferred total they
// fill the inner width; between the totals each lies between its min and
// preferred size.
TEST_F(LayoutGroupTest, RandomRowsKeepOrderAndFillOrInterpolate)
{
    std::mt19937 random(20261230u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 60; ++round)
    {
        const int count = 1 + static_cast<int>(random() % 5u);
        const float spacing = std::floor(unit(random) * 10.0f);
        const int32_t left = static_cast<int32_t>(random() % 8u);
        const int32_t right = static_cast<int32_t>(random() % 8u);
        const bool expand = (random() & 1u) != 0;
        RectTransform_o* row = nullptr;
        HorizontalLayoutGroup_o* group = Row(row, 0, 40, spacing);
        group->set_padding(vo::New<RectOffset_o>(left, right, 0, 0));
        group->set_childForceExpandWidth(expand);
        std::vector<RectTransform_o*> children;
        std::vector<float> mins, preferreds;
        for (int i = 0; i < count; ++i)
        {
            RectTransform_o* child = Rect("Child", row, 0, 0);
            const float min = std::floor(unit(random) * 50.0f);
            const float preferred = min + std::floor(unit(random) * 50.0f);
            Sizes(child, min, preferred, (random() % 3u == 0u) ? std::floor(unit(random) * 3.0f) : 0.0f);
            children.push_back(child);
            mins.push_back(min);
            preferreds.push_back(preferred);
        }
        Rebuild(row);
        const float totalMin = group->get_minWidth();
        const float totalPreferred = group->get_preferredWidth();
        const float width = std::floor(unit(random) * (totalPreferred + 100.0f));
        row->set_sizeDelta(MakeVector2(width, 40));
        Rebuild(row);
        SCOPED_TRACE(testing::Message() << "round " << round << " width " << width << " totals " << totalMin
                                        << "/" << totalPreferred);

        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const Box box = Placed(children[i]);
            sum += box.width;
            if (i > 0)
            {
                const Box previous = Placed(children[i - 1]);
                EXPECT_NEAR(previous.left + previous.width + spacing, box.left, 1e-3f);
            }
            if (width >= totalMin && width <= totalPreferred)
            {
                EXPECT_GE(box.width, mins[i] - 1e-3f);
                EXPECT_LE(box.width, preferreds[i] + 1e-3f);
            }
        }
        if (group->get_flexibleWidth() > 0.0f && width > totalPreferred)
        {
            EXPECT_NEAR(width - static_cast<float>(left + right), sum + spacing * static_cast<float>(count - 1),
                        1e-2f);
        }
    }
}
} // namespace layoutgrouptest
