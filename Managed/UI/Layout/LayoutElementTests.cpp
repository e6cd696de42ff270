// The layout element: its stored sizes against the other elements of its
// object by priority, unset sizes leaving them to the others, and marking
// the parent group's layout only on a change or a notification.
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/Testing/UILayoutTestFixture.h"

#include <gtest/gtest.h>

namespace layoutelementtest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

class LayoutElementTest : public uitest::UILayoutTest
{
};

TEST_F(LayoutElementTest, SetSizesWinByPriorityAndUnsetOnesLeaveTheOthersTheirs)
{
    // A row whose own sizes (priority 0) come from one child of 300.
    RectTransform_o* row = Rect("Row", nullptr, 100, 100);
    On<HorizontalLayoutGroup_o>(row);
    Sizes(Rect("Child", row, 0, 0), 100, 300, 0);
    auto* element = On<LayoutElement_o>(row);
    Rebuild(row);
    // Nothing set: the group's sizes.
    EXPECT_FLOAT_EQ(300.0f, LayoutUtility_o::GetPreferredWidth(row));
    EXPECT_FLOAT_EQ(100.0f, LayoutUtility_o::GetMinWidth(row));
    EXPECT_FLOAT_EQ(1.0f, LayoutUtility_o::GetFlexibleWidth(row));

    element->set_preferredWidth(200.0f);
    EXPECT_FLOAT_EQ(200.0f, LayoutUtility_o::GetPreferredWidth(row));
    // At the same priority the larger value wins.
    element->set_layoutPriority(0);
    EXPECT_FLOAT_EQ(300.0f, LayoutUtility_o::GetPreferredWidth(row));
    element->set_flexibleWidth(0.0f);
    EXPECT_FLOAT_EQ(1.0f, LayoutUtility_o::GetFlexibleWidth(row));
    element->set_layoutPriority(2);
    EXPECT_FLOAT_EQ(0.0f, LayoutUtility_o::GetFlexibleWidth(row));
    EXPECT_FLOAT_EQ(100.0f, LayoutUtility_o::GetMinWidth(row));
    EXPECT_FLOAT_EQ(200.0f, LayoutUtility_o::GetPreferredWidth(row));
}

TEST_F(LayoutElementTest, ItMarksItsGroupOnAChangeOnly)
{
    RectTransform_o* row = Rect("Row", nullptr, 100, 100);
    On<HorizontalLayoutGroup_o>(row);
    RectTransform_o* child = Rect("Child", row, 0, 0);
    LayoutElement_o* element = Sizes(child, 10, 20, 0);
    Canvas_o::SendWillRenderCanvases();

    element->set_minWidth(10.0f);
    element->set_ignoreLayout(false);
    element->set_layoutPriority(1);
    EXPECT_TRUE(QueuedRoots().empty());
    element->set_minWidth(12.0f);
    EXPECT_EQ(std::vector<RectTransform_o*>{row}, QueuedRoots());
    Canvas_o::SendWillRenderCanvases();

    // Disabled, it marks nothing; enabling marks.
    element->set_enabled(false);
    Canvas_o::SendWillRenderCanvases();
    element->set_preferredWidth(50.0f);
    EXPECT_TRUE(QueuedRoots().empty());
    element->set_enabled(true);
    EXPECT_EQ(std::vector<RectTransform_o*>{row}, QueuedRoots());
    Canvas_o::SendWillRenderCanvases();

    // Moving to another row marks both.
    RectTransform_o* other = Rect("Other", nullptr, 100, 100);
    On<HorizontalLayoutGroup_o>(other);
    Canvas_o::SendWillRenderCanvases();
    child->SetParent(other);
    EXPECT_EQ((std::vector<RectTransform_o*>{row, other}), QueuedRoots());
}
} // namespace layoutelementtest
