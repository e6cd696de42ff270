// The layout element: its stored sizes against the other elements of its
// object by priority, unset sizes leaving them to the others, and marking
// the parent group's layout only on a change or a notification.
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/VerticalLayoutGroup.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/Testing/UILayoutTestFixture.h"

#include <gtest/gtest.h>

namespace layoutelementtest
{
using namespace DorodEngine;
using namespace DorodEngine::UI;

// A script's element: its min and preferred sizes are m_Size, and each
// question of one grows it by one, so how often they are asked shows in the
// layout; it sets no flexible size.
VO_MANAGED_CLASS(GrowingElement, MonoBehaviour_o, uitest::kUITestAssembly, "UITests", vo::kClassPublic,
    INTERFACES(ILayoutElement_o),
    FIELD(Public, float, m_Size),
    METHOD(Public, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | SpecialName, float, get_minWidth, ()),
    METHOD(Public | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | SpecialName, float, get_minHeight, ()),
    METHOD(Public | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | SpecialName, int32_t, get_layoutPriority, ()));
VO_DEFINE_TYPE(layoutelementtest::GrowingElement_o);

void GrowingElement_o::CalculateLayoutInputHorizontal() {}
void GrowingElement_o::CalculateLayoutInputVertical() {}
float GrowingElement_o::get_minWidth()
{
    return m_Size++;
}
float GrowingElement_o::get_preferredWidth()
{
    return m_Size++;
}
float GrowingElement_o::get_flexibleWidth()
{
    return -1.0f;
}
float GrowingElement_o::get_minHeight()
{
    return m_Size++;
}
float GrowingElement_o::get_preferredHeight()
{
    return m_Size++;
}
float GrowingElement_o::get_flexibleHeight()
{
    return -1.0f;
}
int32_t GrowingElement_o::get_layoutPriority()
{
    return 1;
}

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

TEST_F(LayoutElementTest, PlainElementsAnswerTheThreeSizesAtOnceAsTheSeparateQuestionsDo)
{
    struct Element
    {
        int32_t priority;
        float min, preferred, flexible;
        bool enabled = true;
    };
    struct Case
    {
        const char* what;
        std::vector<Element> elements;
        float min, preferred, flexible;
    } cases[] = {
        {"each size by its own highest setting priority",
         {{1, 50, 60, -1}, {1, 80, 70, 2}, {2, 10, -1, -1}},
         10,
         70,
         2},
        {"a disabled element takes no part", {{1, 50, 100, 0}, {3, 90, 90, 5, false}}, 50, 100, 0},
        {"the preferred size is at least the min", {{1, 100, 60, 2}}, 100, 100, 2},
        {"nothing set", {{1, -1, -1, -1}}, 0, 0, 0},
        {"no element", {}, 0, 0, 0},
        {"ties go to the larger value", {{0, 5, 5, 1}, {0, 5, 9, 0}}, 5, 9, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RectTransform_o* rect = Rect("Measured", nullptr, 10, 10);
        for (const Element& e : c.elements)
        {
            // Heights are the widths doubled.
            auto* element = On<LayoutElement_o>(rect);
            element->set_layoutPriority(e.priority);
            element->set_minWidth(e.min);
            element->set_preferredWidth(e.preferred);
            element->set_flexibleWidth(e.flexible);
            element->set_minHeight(e.min < 0 ? e.min : 2 * e.min);
            element->set_preferredHeight(e.preferred < 0 ? e.preferred : 2 * e.preferred);
            element->set_flexibleHeight(e.flexible < 0 ? e.flexible : 2 * e.flexible);
            element->set_enabled(e.enabled);
        }
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            const float scale = axis == 0 ? 1.0f : 2.0f;
            float min = -7, preferred = -7, flexible = -7;
            ASSERT_TRUE(LayoutUtility_TryGetPlainSizes(rect, axis, &min, &preferred, &flexible));
            EXPECT_EQ(c.min * scale, min);
            EXPECT_EQ(c.preferred * scale, preferred);
            EXPECT_EQ(c.flexible * scale, flexible);
            EXPECT_EQ(LayoutUtility_o::GetMinSize(rect, axis), min);
            EXPECT_EQ(LayoutUtility_o::GetPreferredSize(rect, axis), preferred);
            EXPECT_EQ(LayoutUtility_o::GetFlexibleSize(rect, axis), flexible);
        }
    }
    float min = -7, preferred = -7, flexible = -7;
    ASSERT_TRUE(LayoutUtility_TryGetPlainSizes(nullptr, 0, &min, &preferred, &flexible));
    EXPECT_EQ(0.0f, min + preferred + flexible);
}

TEST_F(LayoutElementTest, AScriptElementBesideAPlainOneIsAskedEachQuestion)
{
    RectTransform_o* column = Rect("Column", nullptr, 100, 1000);
    auto* group = On<VerticalLayoutGroup_o>(column);
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
    RectTransform_o* child = Rect("Child", column, 0, 0);
    Sizes(child, 1, 2, 0);
    auto* growing = On<GrowingElement_o>(child);
    growing->m_Size = 10;

    float min = -7, preferred = -7, flexible = -7;
    EXPECT_FALSE(LayoutUtility_TryGetPlainSizes(child, 0, &min, &preferred, &flexible));
    EXPECT_EQ(-7.0f, min + preferred + flexible + 14.0f);
    EXPECT_EQ(10.0f, growing->m_Size);

    // Each pass over the child asks min, then min and preferred: 10 to 12
    // in the horizontal calculation, 13 to 15 in the horizontal placement
    // (width: the preferred 15), 16 to 18 in the vertical calculation
    // (totals 16 and 18) and 19 to 21 in the vertical placement (height: the
    // preferred 21, the column having room).
    Rebuild(column);
    EXPECT_EQ(22.0f, growing->m_Size);
    EXPECT_EQ(15.0f, child->get_sizeDelta().x);
    EXPECT_EQ(21.0f, child->get_sizeDelta().y);
}
} // namespace layoutelementtest
