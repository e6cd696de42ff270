// DorodEngine.UI.HorizontalOrVerticalLayoutGroup: the line groups' settings
// and algorithm. On the line axis (0 for a row, 1 for a column) the totals
// sum the children's sizes with spacing between them; on the cross axis
// they take the largest. A child's sizes come from LayoutUtility when the
// group controls that size, else its sizeDelta is its min and preferred
// size with flexible 0; force expand raises the flexible size to 1.
//
// Placing on the line axis: below the minimum total every child gets its
// minimum; between the minimum and preferred totals all grow by the same
// fraction; above the preferred total the rest is shared by flexible
// weight; with no flexible weight the row keeps preferred sizes and is
// aligned as one block. On the cross axis each child gets the inner size,
// held to at least its minimum and at most its preferred size (the full
// size when it is flexible). Children whose size is not controlled keep it
// and are aligned inside their slot.
//
// Stored scene data: m_Spacing, m_ChildForceExpandWidth,
// m_ChildForceExpandHeight, m_ChildControlWidth, m_ChildControlHeight.
#pragma once

#include "Managed/UI/Layout/LayoutGroup.h"

namespace DorodEngine::UI
{
VO_MANAGED_CLASS(HorizontalOrVerticalLayoutGroup, LayoutGroup_o, kUIAssembly, "DorodEngine.UI",
                 vo::kClassPublic | vo::kClassAbstract,
    FIELD(Protected, float, m_Spacing, 0.0f),
    FIELD_ATTRIBUTES(m_Spacing, SerializeField_o),
    FIELD(Protected, bool, m_ChildForceExpandWidth, true),
    FIELD_ATTRIBUTES(m_ChildForceExpandWidth, SerializeField_o),
    FIELD(Protected, bool, m_ChildForceExpandHeight, true),
    FIELD_ATTRIBUTES(m_ChildForceExpandHeight, SerializeField_o),
    FIELD(Protected, bool, m_ChildControlWidth, true),
    FIELD_ATTRIBUTES(m_ChildControlWidth, SerializeField_o),
    FIELD(Protected, bool, m_ChildControlHeight, true),
    FIELD_ATTRIBUTES(m_ChildControlHeight, SerializeField_o),
    CTOR(Protected, ()),
    PROPERTY(Public, float, spacing, get, set),
    PROPERTY(Public, bool, childForceExpandWidth, get, set),
    PROPERTY(Public, bool, childForceExpandHeight, get, set),
    PROPERTY(Public, bool, childControlWidth, get, set),
    PROPERTY(Public, bool, childControlHeight, get, set),
    METHOD(Protected, void, CalcAlongAxis, (int32_t axis, bool isVertical)),
    METHOD(Protected, void, SetChildrenAlongAxis, (int32_t axis, bool isVertical)),
    STATIC_METHOD(Private, void, GetChildSizes,
                  (RectTransform_o * child, int32_t axis, bool controlSize, bool childForceExpand, float* min,
                   float* preferred, float* flexible)));
} // namespace DorodEngine::UI
