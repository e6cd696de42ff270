/*
 * Implements the layout shared by rows and columns, where isVertical names the stacking direction
 * and axis the one being worked on. CalcAlongAxis gathers child sizes into totals, and
 * SetChildrenAlongAxis reads those totals back to divide the real size, so it needs the
 * calculation for the same axis to have run first. Both obtain child sizes from GetChildSizes with
 * the same flags, which keeps the totals in step with the sizes handed out.
 */
#include "Managed/UI/Layout/HorizontalOrVerticalLayoutGroup.h"

#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/Layout/LayoutUtility.h"

namespace DorodEngine::UI
{
void HorizontalOrVerticalLayoutGroup_o::Constructor() {}

float HorizontalOrVerticalLayoutGroup_o::get_spacing()
{
    return m_Spacing;
}
void HorizontalOrVerticalLayoutGroup_o::set_spacing(float value)
{
    SetProperty(m_Spacing, value);
}
bool HorizontalOrVerticalLayoutGroup_o::get_childForceExpandWidth()
{
    return m_ChildForceExpandWidth;
}
void HorizontalOrVerticalLayoutGroup_o::set_childForceExpandWidth(bool value)
{
    SetProperty(m_ChildForceExpandWidth, value);
}
bool HorizontalOrVerticalLayoutGroup_o::get_childForceExpandHeight()
{
    return m_ChildForceExpandHeight;
}
void HorizontalOrVerticalLayoutGroup_o::set_childForceExpandHeight(bool value)
{
    SetProperty(m_ChildForceExpandHeight, value);
}
bool HorizontalOrVerticalLayoutGroup_o::get_childControlWidth()
{
    return m_ChildControlWidth;
}
void HorizontalOrVerticalLayoutGroup_o::set_childControlWidth(bool value)
{
    SetProperty(m_ChildControlWidth, value);
}
bool HorizontalOrVerticalLayoutGroup_o::get_childControlHeight()
{
    return m_ChildControlHeight;
}
void HorizontalOrVerticalLayoutGroup_o::set_childControlHeight(bool value)
{
    SetProperty(m_ChildControlHeight, value);
}

void HorizontalOrVerticalLayoutGroup_o::GetChildSizes(RectTransform_o* child, int32_t axis, bool controlSize,
                                                      bool childForceExpand, float* min, float* preferred,
                                                      float* flexible)
{
    // A controlled child is measured by its layout sizes. An uncontrolled one reports its
    // sizeDelta as both minimum and preferred, so it can neither shrink nor grow by itself.
    if (controlSize)
    {
        // One call fills all three sizes when it can; when it returns false, the separate queries
        // set every output instead.
        if (!LayoutUtility_TryGetPlainSizes(child, axis, min, preferred, flexible))
        {
            *min = LayoutUtility_o::GetMinSize(child, axis);
            *preferred = LayoutUtility_o::GetPreferredSize(child, axis);
            *flexible = LayoutUtility_o::GetFlexibleSize(child, axis);
        }
    }
    else
    {
        *min = vo::NullCheck(child)->get_sizeDelta().get_Item(axis);
        *preferred = *min;
        *flexible = 0.0f;
    }
    // Raises the weight to at least 1 without flattening larger ones: a child with 0 gets 1, a
    // child with 3 keeps 3.
    if (childForceExpand)
        *flexible = Mathf::Max(*flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup_o::CalcAlongAxis(int32_t axis, bool isVertical)
{
    RectOffset_o* padding = vo::NullCheck(m_Padding);
    const float combinedPadding = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool childForceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;

    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True for the cross axis, which is y in a row and x in a column.
    const bool alongOtherAxis = isVertical != (axis == 1);
    RectTransformList* children = get_rectChildren();
    const int32_t count = children->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        GetChildSizes(children->At(i), axis, controlSize, childForceExpand, &min, &preferred, &flexible);
        if (alongOtherAxis)
        {
            // Across the stack the children overlap in extent, so the largest one decides. Padding
            // is added per child because the running total already starts with it.
            totalMin = Mathf::Max(min + combinedPadding, totalMin);
            totalPreferred = Mathf::Max(preferred + combinedPadding, totalPreferred);
            totalFlexible = Mathf::Max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing after each child, and the last one is removed here: padding 8,
    // children of 50 and 30 and spacing 10 give 108 - 10 = 98. An empty group has none to remove
    // and keeps just its padding.
    if (!alongOtherAxis && count > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // Keeps the preferred total from falling below the minimum, so the range interpolated over in
    // SetChildrenAlongAxis is not negative.
    totalPreferred = Mathf::Max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup_o::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    RectOffset_o* padding = vo::NullCheck(m_Padding);
    const Rect_v rect = get_rectTransform()->get_rect();
    const float size = axis == 0 ? rect.m_Width : rect.m_Height;
    const float combinedPadding = static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool childForceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    RectTransformList* children = get_rectChildren();
    const int32_t count = children->Count();

    if (alongOtherAxis)
    {
        const float innerSize = size - combinedPadding;
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform_o* child = children->At(i);
            float min = 0.0f;
            float preferred = 0.0f;
            float flexible = 0.0f;
            GetChildSizes(child, axis, controlSize, childForceExpand, &min, &preferred, &flexible);
            // A flexible child may fill the inner size, others stop at their preferred size: with
            // 100 inside and a preferred size of 60, they get 100 and 60. The minimum is checked
            // first, so a child that needs more than the inner size overflows.
            const float upper = flexible > 0.0f ? size : preferred;
            float space = innerSize;
            if (space < min)
                space = min;
            else if (space > upper)
                space = upper;
            const float startOffset = GetStartOffset(axis, space);
            if (controlSize)
                SetChildAlongAxis(child, axis, startOffset, space);
            else
            {
                // The child keeps its own size and is shifted inside its slot: a slot of 100, a
                // child of 60 and an alignment of 0.5 give an offset of 20.
                const float offsetInCell = (space - child->get_sizeDelta().get_Item(axis)) * alignmentOnAxis;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top());
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // Only a stack with nothing flexible leaves spare room to align in. Padding is taken off
    // because GetStartOffset expects the content size without it.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - combinedPadding);

    float minMaxLerp = 0.0f;
    // Equal totals would divide by zero, so the factor stays 0. Otherwise it says how far children
    // grow from minimum to preferred: totals of 100 and 200 in a size of 150 give 0.5. Below the
    // minimum it clamps to 0 and the children overflow.
    if (totalMin != totalPreferred)
        minMaxLerp = Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    float itemFlexibleMultiplier = 0.0f;
    // Room beyond the preferred total is shared by weight: 100 spare over a total weight of 4 is
    // 25 per unit, so a child of weight 3 gains 75.
    if (size > totalPreferred && totalFlexible > 0.0f)
        itemFlexibleMultiplier = (size - totalPreferred) / totalFlexible;

    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform_o* child = children->At(i);
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        GetChildSizes(child, axis, controlSize, childForceExpand, &min, &preferred, &flexible);
        const float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
        {
            const float offsetInCell = (childSize - child->get_sizeDelta().get_Item(axis)) * alignmentOnAxis;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the slot rather than the child's own size, so uncontrolled children keep to
        // the computed spacing.
        pos += childSize + m_Spacing;
    }
}
} // namespace DorodEngine::UI
