/*
 * Collects the children a layout group arranges, keeps the totals computed for them and places
 * them. A pass starts with CalculateLayoutInputHorizontal, which refills the child list and clears
 * the tracker. Totals then go in through SetLayoutInputForAxis and come out through the size
 * getters, and placement uses GetStartOffset and SetChildAlongAxis. The horizontal calculation has
 * to come first because both axes share the one child list. Property changes and the notifications
 * go through SetDirty, except disabling, which calls LayoutRebuilder itself.
 */
#include "Managed/UI/Layout/LayoutGroup.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/ILayoutIgnorer.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Utility/ListPool.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

namespace DorodEngine::UI
{
namespace
{
vo::Vo2ZozArray* LayoutGroupAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 2);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    items[1] = vo::New<DisallowMultipleInclusionAttribute_o>();
    return array;
}

// True when the child is left out: it has ignorers and all of them answer
// true (asking stops at the first false; their enabled state is not read).
bool LayoutGroupChildIgnored(RectTransform_o* child, ComponentList* ignorers)
{
    child->GetComponents(vo::ClassGetSystemType(ILayoutIgnorer_o::vo_Class()), ignorers);
    // Starting from the count keeps a child without ignorers in the layout; with an empty list the
    // loop alone would never answer false.
    bool ignored = ignorers->Count() > 0;
    // Slot 0 is get_ignoreLayout, the interface's only operation. Answers of true then false end
    // with false, so one dissenting ignorer keeps the child.
    for (int32_t i = 0; ignored && i < ignorers->Count(); ++i)
        ignored = vo::CallInterface<bool()>(vo::NullCheck(ignorers->At(i)), ILayoutIgnorer_o::vo_Class(), 0);
    return ignored;
}
} // namespace

void LayoutGroup_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &LayoutGroupAttributes);
}

void LayoutGroup_o::Constructor()
{
    // GetStartOffset reads the padding with no fallback, so a group must not start without a
    // record.
    if (m_Padding == nullptr)
        m_Padding = vo::New<RectOffset_o>();
}

RectOffset_o* LayoutGroup_o::get_padding()
{
    return m_Padding;
}

void LayoutGroup_o::set_padding(RectOffset_o* value)
{
    // Setting the same record again after editing its numbers in place counts as no change and
    // marks nothing.
    SetProperty(m_Padding, value);
}

TextAnchor_v LayoutGroup_o::get_childAlignment()
{
    return m_ChildAlignment;
}

void LayoutGroup_o::set_childAlignment(TextAnchor_v value)
{
    SetProperty(m_ChildAlignment, value);
}

RectTransform_o* LayoutGroup_o::get_rectTransform()
{
    // The rect is looked up on first use and kept, and looked up again if the kept reference tests
    // false.
    if (!Object_o::op_Implicit(m_Rect))
        m_Rect = GetComponent<RectTransform_o>();
    return m_Rect;
}

RectTransformList* LayoutGroup_o::get_rectChildren()
{
    return m_RectChildren;
}

bool LayoutGroup_o::get_isRootLayoutGroup()
{
    Transform_o* parent = get_transform()->parent();
    if (parent == nullptr)
        return true;
    // Only the direct parent is asked: a group two levels up, with a plain object between, still
    // leaves this one a root.
    return parent->GetComponent(vo::ClassGetSystemType(ILayoutGroup_o::vo_Class())) == nullptr;
}

void LayoutGroup_o::CalculateLayoutInputHorizontal()
{
    m_RectChildren->Clear();
    // One pooled list serves every child in the loop and goes back to the pool after the last, so
    // no reference to it may be kept.
    ComponentList* ignorers = ListPool<Component_o*>::Get();
    RectTransform_o* rect = get_rectTransform();
    const int32_t count = vo::NullCheck(rect)->childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        RectTransform_o* child = vo::As<RectTransform_o>(rect->GetChild(i));
        // A child whose transform is not a RectTransform comes out of the cast as null and is
        // skipped here too.
        if (!Object_o::op_Implicit(child) || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        if (!LayoutGroupChildIgnored(child, ignorers))
            m_RectChildren->Add(child);
    }
    ListPool<Component_o*>::Release(ignorers);
    // Children that dropped out since the last pass must not stay recorded as driven;
    // SetChildAlongAxis records the current ones again, adding up over both axes.
    m_Tracker.Clear();
}

// Nothing is computed on reading: this and the size getters below return what
// SetLayoutInputForAxis last stored, so they are only as fresh as the last calculation of their
// axis.
float LayoutGroup_o::get_minWidth()
{
    return GetTotalMinSize(0);
}
float LayoutGroup_o::get_preferredWidth()
{
    return GetTotalPreferredSize(0);
}
float LayoutGroup_o::get_flexibleWidth()
{
    return GetTotalFlexibleSize(0);
}
float LayoutGroup_o::get_minHeight()
{
    return GetTotalMinSize(1);
}
float LayoutGroup_o::get_preferredHeight()
{
    return GetTotalPreferredSize(1);
}
float LayoutGroup_o::get_flexibleHeight()
{
    return GetTotalFlexibleSize(1);
}
int32_t LayoutGroup_o::get_layoutPriority()
{
    // Below the default priority 1 of LayoutElement, so sizes set by hand on the same object
    // override the group's totals.
    return 0;
}

void LayoutGroup_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    SetDirty();
}

void LayoutGroup_o::OnDisable()
{
    m_Tracker.Clear();
    // SetDirty would drop the request for a component that no longer counts as active, so the
    // rebuild is asked for directly.
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour_o::OnDisable();
}

void LayoutGroup_o::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutGroup_o::OnRectTransformDimensionsChange()
{
    UIBehaviour_o::OnRectTransformDimensionsChange();
    // A nested group is sized by its parent's layout, so reacting to that here would ask for
    // another rebuild after each placement.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup_o::OnTransformChildrenChanged()
{
    SetDirty();
}

float LayoutGroup_o::GetTotalMinSize(int32_t axis)
{
    return m_TotalMinSize.get_Item(axis);
}
float LayoutGroup_o::GetTotalPreferredSize(int32_t axis)
{
    return m_TotalPreferredSize.get_Item(axis);
}
float LayoutGroup_o::GetTotalFlexibleSize(int32_t axis)
{
    return m_TotalFlexibleSize.get_Item(axis);
}

// Width 200, padding 10 left and 20 right, content 100: the surplus is 200 - 130 = 70, and centred
// alignment starts at 10 + 70 * 0.5 = 45. When the content does not fit, the surplus is negative:
// at width 100 the start is 10 - 15 = -5, so centred content overflows on both sides.
float LayoutGroup_o::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    RectOffset_o* padding = vo::NullCheck(m_Padding);
    const float requiredSpace =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const Rect_v rect = get_rectTransform()->get_rect();
    const float available = axis == 0 ? rect.m_Width : rect.m_Height;
    const float surplus = available - requiredSpace;
    const float alignment = GetAlignmentOnAxis(axis);
    return static_cast<float>(axis == 0 ? padding->get_left() : padding->get_top()) + surplus * alignment;
}

float LayoutGroup_o::GetAlignmentOnAxis(int32_t axis)
{
    // Values outside 0..8 (stored data) keep the integer arithmetic; the
    // divisor is a constant.
    const int32_t value = m_ChildAlignment.value__;
    // Value 5 gives 5 % 3 = 2, so 1.0 on axis 0, and 5 / 3 = 1, so 0.5 on axis 1.
    if (axis == 0)
        return static_cast<float>(value % 3) * 0.5f;
    return static_cast<float>(value / 3) * 0.5f;
}

void LayoutGroup_o::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

void LayoutGroup_o::SetChildAlongAxis(RectTransform_o* rect, int32_t axis, float pos)
{
    if (!Object_o::op_Implicit(rect))
        return;
    m_Tracker.Add(this, rect, kDrivenAnchors | (axis == 0 ? kDrivenAnchoredPositionX : kDrivenAnchoredPositionY));
    // The child's own size is read and passed back unchanged, which is why the size is left out of
    // the driven flags above.
    const float size = rect->get_sizeDelta().get_Item(axis);
    rect->PlaceAgainstParentEdge(axis == 0 ? kRectEdgeLeft : kRectEdgeTop, pos, size);
}

void LayoutGroup_o::SetChildAlongAxis(RectTransform_o* rect, int32_t axis, float pos, float size)
{
    if (!Object_o::op_Implicit(rect))
        return;
    // Here the group decides the size as well, so the sizeDelta of this axis is recorded as driven
    // along with the position.
    m_Tracker.Add(this, rect,
                  kDrivenAnchors | (axis == 0 ? kDrivenAnchoredPositionX | kDrivenSizeDeltaX
                                              : kDrivenAnchoredPositionY | kDrivenSizeDeltaY));
    rect->PlaceAgainstParentEdge(axis == 0 ? kRectEdgeLeft : kRectEdgeTop, pos, size);
}

void LayoutGroup_o::SetDirty()
{
    if (!UIBehaviour_IsActive(this))
        return;
    // A mark made while the layout queue is being worked through waits, so the running rebuild
    // does not queue itself again.
    if (CanvasUpdateRegistry_o::IsRebuildingLayout())
        StartCoroutine(DelayedSetDirty(get_rectTransform()));
    else
        LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
}

// Static and given the rect as an argument, so after the wait it reads nothing from the group and
// does not ask again whether it is active.
vo::Enumerator LayoutGroup_o::DelayedSetDirty(RectTransform_o* rectTransform)
{
    co_yield nullptr;
    LayoutRebuilder_o::MarkLayoutForRebuild(rectTransform);
}
} // namespace DorodEngine::UI
