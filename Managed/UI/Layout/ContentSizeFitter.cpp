/*
 * Drives the width, the height or both of a rect from the sizes LayoutUtility reports. Setting
 * changes and dimension changes only mark the rect through SetDirty; the sizing happens in
 * SetLayoutHorizontal and SetLayoutVertical. The horizontal call has to come first, because it
 * clears the tracker that both then add to.
 */
#include "Managed/UI/Layout/ContentSizeFitter.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
vo::Vo2ZozArray* ContentSizeFitterAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    return array;
}
} // namespace

void ContentSizeFitter_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &ContentSizeFitterAttributes);
}

void ContentSizeFitter_o::Constructor() {}

ContentSizeFitter_FitMode_v ContentSizeFitter_o::get_horizontalFit()
{
    return m_HorizontalFit;
}
void ContentSizeFitter_o::set_horizontalFit(ContentSizeFitter_FitMode_v value)
{
    if (SetPropertyUtility_o::SetStruct(m_HorizontalFit, value))
        SetDirty();
}
ContentSizeFitter_FitMode_v ContentSizeFitter_o::get_verticalFit()
{
    return m_VerticalFit;
}
void ContentSizeFitter_o::set_verticalFit(ContentSizeFitter_FitMode_v value)
{
    if (SetPropertyUtility_o::SetStruct(m_VerticalFit, value))
        SetDirty();
}

RectTransform_o* ContentSizeFitter_o::get_rectTransform()
{
    // Looked up on first use, and again if the cached reference no longer tests true.
    if (!Object_o::op_Implicit(m_Rect))
        m_Rect = GetComponent<RectTransform_o>();
    return m_Rect;
}

void ContentSizeFitter_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    SetDirty();
}

void ContentSizeFitter_o::OnDisable()
{
    m_Tracker.Clear();
    // Calls the rebuilder directly, since SetDirty drops the request when the component is not
    // active.
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour_o::OnDisable();
}

void ContentSizeFitter_o::OnRectTransformDimensionsChange()
{
    SetDirty();
}

void ContentSizeFitter_o::HandleSelfFittingAlongAxis(int32_t axis)
{
    const int32_t fit = axis == 0 ? m_HorizontalFit.value__ : m_VerticalFit.value__;
    RectTransform_o* rect = get_rectTransform();
    if (fit == 0)
    {
        // Registers the rect with no driven properties and leaves its size untouched.
        m_Tracker.Add(this, rect, kDrivenNone);
        return;
    }
    m_Tracker.Add(this, rect, axis == 0 ? kDrivenSizeDeltaX : kDrivenSizeDeltaY);
    // A nonzero fit other than 1 takes the preferred size. m_Rect is current here because
    // get_rectTransform has just refreshed it.
    const float size = fit == 1 ? LayoutUtility_o::GetMinSize(m_Rect, axis) : LayoutUtility_o::GetPreferredSize(m_Rect, axis);
    vo::NullCheck(rect)->SetSizeKeepingAnchors(axis, size);
}

void ContentSizeFitter_o::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter_o::SetLayoutVertical()
{
    // No Clear here: it would drop the width entry the horizontal pass has just added.
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter_o::SetDirty()
{
    // A request made while inactive is not lost, as OnEnable marks the layout again.
    if (!UIBehaviour_IsActive(this))
        return;
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
}
} // namespace DorodEngine::UI
