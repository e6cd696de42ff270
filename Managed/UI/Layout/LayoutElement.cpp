/*
 * Holds layout sizes set by hand and reports them unchanged. A setter stores its value through
 * SetPropertyUtility and, only when that changed the field, calls SetDirty, which asks
 * LayoutRebuilder to rebuild around this object's rect. The enable, parent, animation and canvas
 * notifications take the same path without comparing anything. Both calculate operations are
 * empty, so the getters need no earlier call to be valid.
 */
#include "Managed/UI/Layout/LayoutElement.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
vo::Vo2ZozArray* LayoutElementAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    return array;
}
} // namespace

void LayoutElement_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &LayoutElementAttributes);
}

void LayoutElement_o::Constructor() {}

// SetStruct takes the field itself, writes it and answers whether it changed, so setting a min
// width of 10 over 10 queues no rebuild while 12 over 10 does.
#define LAYOUT_ELEMENT_PROPERTY(type, name, field)                                                                   \
    type LayoutElement_o::get_##name() { return field; }                                                             \
    void LayoutElement_o::set_##name(type value)                                                                     \
    {                                                                                                                \
        if (SetPropertyUtility_o::SetStruct(field, value))                                                           \
            SetDirty();                                                                                              \
    }
LAYOUT_ELEMENT_PROPERTY(bool, ignoreLayout, m_IgnoreLayout)
LAYOUT_ELEMENT_PROPERTY(float, minWidth, m_MinWidth)
LAYOUT_ELEMENT_PROPERTY(float, minHeight, m_MinHeight)
LAYOUT_ELEMENT_PROPERTY(float, preferredWidth, m_PreferredWidth)
LAYOUT_ELEMENT_PROPERTY(float, preferredHeight, m_PreferredHeight)
LAYOUT_ELEMENT_PROPERTY(float, flexibleWidth, m_FlexibleWidth)
LAYOUT_ELEMENT_PROPERTY(float, flexibleHeight, m_FlexibleHeight)
LAYOUT_ELEMENT_PROPERTY(int32_t, layoutPriority, m_LayoutPriority)
#undef LAYOUT_ELEMENT_PROPERTY

void LayoutElement_o::CalculateLayoutInputHorizontal() {}
void LayoutElement_o::CalculateLayoutInputVertical() {}

void LayoutElement_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    SetDirty();
}

void LayoutElement_o::OnTransformParentChanged()
{
    SetDirty();
}

void LayoutElement_o::OnDidApplyAnimationProperties()
{
    SetDirty();
}

// Runs while the object still has its old parent, so the group it leaves is queued;
// OnTransformParentChanged then does the same for the one it joins.
void LayoutElement_o::OnBeforeTransformParentChanged()
{
    SetDirty();
}

void LayoutElement_o::OnCanvasHierarchyChanged()
{
    SetDirty();
}

void LayoutElement_o::SetDirty()
{
    // A size set while inactive is stored but queues nothing; the mark made by OnEnable brings it
    // into the layout later.
    if (!UIBehaviour_IsActive(this))
        return;
    LayoutRebuilder_o::MarkLayoutForRebuild(vo::As<RectTransform_o>(get_transform()));
}
} // namespace DorodEngine::UI
