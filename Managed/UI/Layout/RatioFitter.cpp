/*
 * Recomputes a rect's size from its aspect ratio the moment something changes. The property
 * setters and OnEnable go through SetDirty, dimension changes come in directly, and both routes
 * end in UpdateRect, which does all the sizing. UpdateRect first gives up what m_Tracker holds,
 * then records the properties it is about to drive and writes them. The layout-pass methods are
 * empty because no work is left for them.
 */
#include "Managed/UI/Layout/RatioFitter.h"

#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"

#include <cmath>

namespace DorodEngine::UI
{
namespace
{
vo::Vo2ZozArray* AspectRatioFitterAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 2);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    items[1] = vo::New<DisallowMultipleInclusionAttribute_o>();
    return array;
}
} // namespace

void AspectRatioFitter_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &AspectRatioFitterAttributes);
}

void AspectRatioFitter_o::Constructor() {}

AspectRatioFitter_AspectMode_v AspectRatioFitter_o::get_aspectMode()
{
    return m_AspectMode;
}
void AspectRatioFitter_o::set_aspectMode(AspectRatioFitter_AspectMode_v value)
{
    if (SetPropertyUtility_o::SetStruct(m_AspectMode, value))
        SetDirty();
}
float AspectRatioFitter_o::get_aspectRatio()
{
    return m_AspectRatio;
}
void AspectRatioFitter_o::set_aspectRatio(float value)
{
    if (SetPropertyUtility_o::SetStruct(m_AspectRatio, value))
        SetDirty();
}

RectTransform_o* AspectRatioFitter_o::get_rectTransform()
{
    if (!Object_o::op_Implicit(m_Rect))
        m_Rect = GetComponent<RectTransform_o>();
    return m_Rect;
}

void AspectRatioFitter_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    SetDirty();
}

void AspectRatioFitter_o::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour_o::OnDisable();
}

void AspectRatioFitter_o::OnRectTransformDimensionsChange()
{
    UpdateRect();
}

void AspectRatioFitter_o::UpdateRect()
{
    if (!UIBehaviour_IsActive(this))
        return;
    // Cleared before the checks below, so a switch to None or to an unusable ratio also gives up
    // the driven properties.
    m_Tracker.Clear();
    const int32_t mode = m_AspectMode.value__;
    // Stored data can hold a number outside the enum; such values act like None, which leaves the
    // default case below to mean 3 or 4 only.
    if (mode < 1 || mode > 4)
        return;
    const float ratio = m_AspectRatio;
    // Written as a negated test so that NaN, for which the comparison is false, is caught too.
    if (!(ratio > 0.0f) || !std::isfinite(ratio))
    {
        // A ratio of 0 would give infinite sizes, a negative one negative
        // sizes.
        if (!m_UnusableRatioReported)
        {
            m_UnusableRatioReported = true;
            Debug_o::LogWarning(vo::Concat(klass->name, " on '", get_name(), "': aspect ratio ", ratio,
                                           " is not above 0; the rect is left as it is"),
                                this);
        }
        return;
    }
    RectTransform_o* rect = vo::NullCheck(get_rectTransform());
    switch (mode)
    {
    case 1:
        m_Tracker.Add(this, rect, kDrivenSizeDeltaY);
        rect->SetSizeKeepingAnchors(kRectAxisVertical, rect->get_rect().m_Width / ratio);
        break;
    case 2:
        m_Tracker.Add(this, rect, kDrivenSizeDeltaX);
        rect->SetSizeKeepingAnchors(kRectAxisHorizontal, rect->get_rect().m_Height * ratio);
        break;
    default:
    {
        m_Tracker.Add(this, rect, kDrivenAnchors | kDrivenAnchoredPosition | kDrivenSizeDelta);
        rect->set_anchorMin(Vector2_v::zero());
        rect->set_anchorMax(Vector2_v::one());
        rect->set_anchoredPosition(Vector2_v::zero());
        // An axis left at 0 spans the whole parent, since the anchors are now stretched from
        // corner to corner; just one axis is corrected below.
        Vector2_v sizeDelta = Vector2_v::zero();
        const Vector2_v parentSize = GetParentSize();
        const bool wide = parentSize.y * ratio < parentSize.x;
        // A 400 x 200 parent at ratio 1 is wide. Mode 3 keeps the height and gets sizeDelta.x =
        // 200 - 400 = -200, a 200 x 200 rect; mode 4 keeps the width and gets sizeDelta.y = 400 -
        // 200 = 200, a 400 x 400 rect.
        if (wide != (mode == 3))
            sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / ratio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * ratio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    }
}

// The anchors already span part of the parent and the delta is what remains, so new anchors must
// be set before this is called.
float AspectRatioFitter_o::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    RectTransform_o* rect = get_rectTransform();
    return size - GetParentSize().get_Item(axis) *
                      (rect->get_anchorMax().get_Item(axis) - rect->get_anchorMin().get_Item(axis));
}

Vector2_v AspectRatioFitter_o::GetParentSize()
{
    auto* parent = vo::As<RectTransform_o>(get_rectTransform()->parent());
    if (!Object_o::op_Implicit(parent))
        return Vector2_v::zero();
    const Rect_v rect = parent->get_rect();
    return MakeVector2(rect.m_Width, rect.m_Height);
}

void AspectRatioFitter_o::SetLayoutHorizontal() {}
void AspectRatioFitter_o::SetLayoutVertical() {}

void AspectRatioFitter_o::SetDirty()
{
    UpdateRect();
}
} // namespace DorodEngine::UI
