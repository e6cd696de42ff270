/*
 * Keeps a number inside its limits and shows it through the anchors of a fill and a handle.
 * Setters, drags and enabling lead to Set, which clamps, stores, redraws and then tells the
 * listeners. The rects are placed inside their parents, so UpdateCachedReferences has to find
 * those containers before UpdateVisuals or UpdateDrag can work. Animation can write the stored
 * value directly, and OnDidApplyAnimationProperties then brings value, picture and listeners back
 * together.
 */
#include "Managed/UI/Controls/Slider.h"

#include "Managed/UI/Controls/AxisControlMoves.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace DorodEngine::UI
{
namespace
{
// The anchors the slider drives.
constexpr int32_t kSliderDrivenAnchors = 0xF00;

// Returns a reference, so callers can assign one component as well as read it. Index 0 matches
// Slider_Axis::Horizontal.
float& SliderAxisOf(Vector2_v& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

bool SliderFillImageIsFilled(Image_o* image)
{
    return image->type() == Image_Type::Filled;
}
} // namespace

// Replaces the generic base named in the class declaration with that event closed over a single
// float.
void Slider_SliderEvent_Hook(vo::ClassInfo* klass)
{
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), vo::corlib::Single());
}

void Slider_SliderEvent_o::Constructor() {}

void Slider_o::Constructor() {}

RectTransform_o* Slider_o::get_fillRect() { return m_FillRect; }

void Slider_o::set_fillRect(RectTransform_o* value)
{
    if (SetPropertyUtility_o::SetClass(m_FillRect, value))
    {
        // The containers are looked up first, because UpdateVisuals decides from the cached
        // container whether there is a fill to place.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

RectTransform_o* Slider_o::get_handleRect() { return m_HandleRect; }

void Slider_o::set_handleRect(RectTransform_o* value)
{
    if (SetPropertyUtility_o::SetClass(m_HandleRect, value))
    {
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

Slider_Direction Slider_o::get_direction() { return m_Direction; }

void Slider_o::set_direction(Slider_Direction value)
{
    if (SetPropertyUtility_o::SetStruct(m_Direction, value))
        UpdateVisuals();
}

float Slider_o::get_minValue() { return m_MinValue; }

void Slider_o::set_minValue(float value)
{
    if (SetPropertyUtility_o::SetStruct(m_MinValue, value))
    {
        // Set returns early when the value still fits the new limit, yet its position can change:
        // 0.5 in 0..1 sits at 0.5, but at a third once the minimum is 0.25. UpdateVisuals
        // therefore runs regardless.
        Set(m_Value);
        UpdateVisuals();
    }
}

float Slider_o::get_maxValue() { return m_MaxValue; }

void Slider_o::set_maxValue(float value)
{
    if (SetPropertyUtility_o::SetStruct(m_MaxValue, value))
    {
        Set(m_Value);
        UpdateVisuals();
    }
}

bool Slider_o::get_wholeNumbers() { return m_WholeNumbers; }

void Slider_o::set_wholeNumbers(bool value)
{
    if (SetPropertyUtility_o::SetStruct(m_WholeNumbers, value))
    {
        Set(m_Value);
        UpdateVisuals();
    }
}

float Slider_o::get_value()
{
    // Rounds on reading too, since loaded data can hold a fraction that has not been through
    // ClampValue.
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

void Slider_o::set_value(float value)
{
    Set(value);
}

float Slider_o::get_normalizedValue()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::Clamp01(Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value()));
}

void Slider_o::set_normalizedValue(float value)
{
    // Goes through set_value, so a dragged position is clamped, rounded and reported: 0.26 of
    // 0..10 with whole numbers ends as 3.
    set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value));
}

Slider_SliderEvent_o* Slider_o::get_onValueChanged() { return m_OnValueChanged; }
void Slider_o::set_onValueChanged(Slider_SliderEvent_o* value) { m_OnValueChanged = value; }

float Slider_o::get_stepSize()
{
    // A tenth of the range otherwise: 0..1 steps by 0.1, and 0..0.5 by 0.05.
    return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f;
}

void Slider_o::Rebuild(CanvasUpdate_v) {}
void Slider_o::LayoutComplete() {}
void Slider_o::GraphicUpdateComplete() {}

void Slider_o::OnEnable()
{
    Selectable_o::OnEnable();
    UpdateCachedReferences();
    // Clamps the loaded value without a callback. Set skips drawing when that value was already in
    // range, so UpdateVisuals has to follow.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider_o::OnDisable()
{
    m_Tracker.Clear();
    Selectable_o::OnDisable();
}

void Slider_o::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    // The old position is read back from the visuals below, before UpdateVisuals overwrites them.
    // Starting from the current position means that a slider with neither container reports no
    // change.
    float oldNormalizedValue = get_normalizedValue();
    const int32_t a = static_cast<int32_t>(get_axis());
    if (!IsNull(m_FillContainerRect))
    {
        if (!IsNull(m_FillImage) && SliderFillImageIsFilled(m_FillImage))
            oldNormalizedValue = m_FillImage->fillAmount();
        else
        {
            // A reversed fill is pinned at 1 and moves its minimum, so a minimum of 0.75 reads
            // back as 0.25.
            Vector2_v anchor = get_reverseValue() ? m_FillRect->get_anchorMin() : m_FillRect->get_anchorMax();
            oldNormalizedValue = get_reverseValue() ? 1.0f - SliderAxisOf(anchor, a) : SliderAxisOf(anchor, a);
        }
    }
    else if (!IsNull(m_HandleContainerRect))
    {
        Vector2_v anchor = m_HandleRect->get_anchorMin();
        oldNormalizedValue = get_reverseValue() ? 1.0f - SliderAxisOf(anchor, a) : SliderAxisOf(anchor, a);
    }
    UpdateVisuals();
    if (oldNormalizedValue != get_normalizedValue())
    {
        UISystemProfilerApi_o::AddMarker(VO_LITERAL("Slider.value"), this);
        float argument = m_Value;
        DorodEvent1_Invoke(vo::NullCheck(m_OnValueChanged), &argument);
    }
}

void Slider_o::UpdateCachedReferences()
{
    if (!IsNull(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        // The image is cached here, so one added to the same fill rect later goes unnoticed until
        // the next lookup.
        m_FillImage = m_FillRect->GetComponent<Image_o>();
        if (!IsNull(m_FillTransform->parent()))
            m_FillContainerRect = m_FillTransform->parent()->GetComponent<RectTransform_o>();
    }
    else
    {
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (!IsNull(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        if (!IsNull(m_HandleTransform->parent()))
            m_HandleContainerRect = m_HandleTransform->parent()->GetComponent<RectTransform_o>();
    }
    else
    {
        m_HandleContainerRect = nullptr;
    }
}

float Slider_o::ClampValue(float input)
{
    // Catches infinities as well as NaN: plus infinity becomes the minimum, not the maximum.
    if (!std::isfinite(input))
    {
        Debug_o::LogWarning(vo::Concat("Slider '", get_name(), "': a value ", input,
                                       " that is not a finite number is taken as the minimum"),
                            this);
        input = m_MinValue;
    }
    // Clamps before rounding: 11 in 0..10 becomes 10, and 2.5 with whole numbers becomes 2.
    float newValue = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        newValue = Mathf::Round(newValue);
    return newValue;
}

void Slider_o::Set(float input)
{
    Set(input, true);
}

void Slider_o::Set(float input, bool sendCallback)
{
    const float newValue = ClampValue(input);
    // An unchanged result ends here without drawing or event, so pushing against a limit stays
    // silent.
    if (m_Value == newValue)
        return;
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
    {
        UISystemProfilerApi_o::AddMarker(VO_LITERAL("Slider.value"), this);
        float argument = newValue;
        DorodEvent1_Invoke(vo::NullCheck(m_OnValueChanged), &argument);
    }
}

void Slider_o::OnRectTransformDimensionsChange()
{
    UIBehaviour_o::OnRectTransformDimensionsChange();
    if (UIBehaviour_IsActive(this))
        UpdateVisuals();
}

Slider_Axis Slider_o::get_axis()
{
    return m_Direction == Slider_Direction::LeftToRight || m_Direction == Slider_Direction::RightToLeft
               ? Slider_Axis::Horizontal
               : Slider_Axis::Vertical;
}

bool Slider_o::get_reverseValue()
{
    // Anchors count rightwards and upwards, so these two directions run against them and 0.25 is
    // drawn at 0.75.
    return m_Direction == Slider_Direction::RightToLeft || m_Direction == Slider_Direction::TopToBottom;
}

void Slider_o::UpdateVisuals()
{
    m_Tracker.Clear();
    const int32_t a = static_cast<int32_t>(get_axis());
    const float n = get_normalizedValue();
    if (!IsNull(m_FillContainerRect))
    {
        m_Tracker.Add(this, m_FillRect, kSliderDrivenAnchors);
        // Starts from full stretch and changes just the slider's axis. At 0.25, left to right
        // covers 0..0.25 and right to left 0.75..1. A filled image keeps the full stretch and
        // takes 0.25 in either sense.
        Vector2_v anchorMin{0.0f, 0.0f};
        Vector2_v anchorMax{1.0f, 1.0f};
        if (!IsNull(m_FillImage) && SliderFillImageIsFilled(m_FillImage))
            m_FillImage->set_fillAmount(n);
        else if (get_reverseValue())
            SliderAxisOf(anchorMin, a) = 1.0f - n;
        else
            SliderAxisOf(anchorMax, a) = n;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (!IsNull(m_HandleContainerRect))
    {
        m_Tracker.Add(this, m_HandleRect, kSliderDrivenAnchors);
        Vector2_v anchorMin{0.0f, 0.0f};
        Vector2_v anchorMax{1.0f, 1.0f};
        // Both anchors meet at one point along the axis, so the handle keeps its own size there
        // and slides with the value.
        SliderAxisOf(anchorMin, a) = SliderAxisOf(anchorMax, a) = get_reverseValue() ? 1.0f - n : n;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

void Slider_o::UpdateDrag(PointerEventData_o* eventData, Camera_o* cam)
{
    RectTransform_o* clickRect = m_HandleContainerRect != nullptr ? m_HandleContainerRect : m_FillContainerRect;
    if (IsNull(clickRect))
        return;
    const int32_t a = static_cast<int32_t>(get_axis());
    Rect_v rect = clickRect->get_rect();
    Vector2_v size = rect.get_size();
    // The negated comparison turns away a NaN size along with zero and negative ones, before the
    // division below.
    if (!(SliderAxisOf(size, a) > 0.0f))
        return;
    Vector2_v localCursor{0.0f, 0.0f};
    if (!RectTransformUtility_o::ScreenPointToLocalPointInRectangle(clickRect, vo::NullCheck(eventData)->position(),
                                                                    cam, &localCursor))
        return;
    // Moves the origin from the pivot to the rect's corner. On a track 200 wide, a cursor at 125
    // with a grab offset of 5 gives 120 / 200 = 0.6.
    localCursor -= rect.get_position();
    Vector2_v offsetCursor = localCursor - m_Offset;
    const float val = Mathf::Clamp01(SliderAxisOf(offsetCursor, a) / SliderAxisOf(size, a));
    set_normalizedValue(get_reverseValue() ? 1.0f - val : val);
}

bool Slider_o::MayDrag(PointerEventData_o* eventData)
{
    // The event is checked last, so a null one is reached only on an active, interactable slider.
    // Callers use eventData unchecked after a true result.
    return UIBehaviour_IsActive(this) && Selectable_IsInteractable(this) &&
           vo::NullCheck(eventData)->button() == PointerEventData_InputButton::Left;
}

void Slider_o::OnPointerDown(PointerEventData_o* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable_o::OnPointerDown(eventData);
    // Clears the offset of an earlier grab, which would otherwise shift a jump on the track.
    m_Offset = Vector2_v{0.0f, 0.0f};
    if (!IsNull(m_HandleContainerRect) &&
        RectTransformUtility_o::RectangleContainsScreenPoint(m_HandleRect, eventData->position(),
                                                             eventData->enterEventCamera()))
    {
        Vector2_v localMousePos{0.0f, 0.0f};
        if (RectTransformUtility_o::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position(),
                                                                       eventData->pressEventCamera(), &localMousePos))
            m_Offset = localMousePos;
    }
    else
    {
        UpdateDrag(eventData, eventData->pressEventCamera());
    }
}

void Slider_o::OnDrag(PointerEventData_o* eventData)
{
    if (!MayDrag(eventData))
        return;
    UpdateDrag(eventData, eventData->pressEventCamera());
}

void Slider_o::OnMove(AxisEventData_o* eventData)
{
    AxisControlOnMove(this, eventData, get_axis() == Slider_Axis::Horizontal);
}

Selectable_o* Slider_o::FindSelectableOnLeft()
{
    // Null withholds the neighbour along the slider's own axis, leaving that move to change the
    // value.
    return AxisControlHidesNeighbour(this, get_axis() == Slider_Axis::Horizontal) ? nullptr : Selectable_o::FindSelectableOnLeft();
}

Selectable_o* Slider_o::FindSelectableOnRight()
{
    return AxisControlHidesNeighbour(this, get_axis() == Slider_Axis::Horizontal) ? nullptr : Selectable_o::FindSelectableOnRight();
}

Selectable_o* Slider_o::FindSelectableOnUp()
{
    return AxisControlHidesNeighbour(this, get_axis() == Slider_Axis::Vertical) ? nullptr : Selectable_o::FindSelectableOnUp();
}

Selectable_o* Slider_o::FindSelectableOnDown()
{
    return AxisControlHidesNeighbour(this, get_axis() == Slider_Axis::Vertical) ? nullptr : Selectable_o::FindSelectableOnDown();
}

void Slider_o::OnInitializePotentialDrag(PointerEventData_o* eventData)
{
    vo::NullCheck(eventData)->set_useDragThreshold(false);
}

void Slider_o::SetDirection(Slider_Direction value, bool includeRectLayouts)
{
    // Both are derived from m_Direction, so they are read before set_direction overwrites it.
    const Slider_Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(value);
    if (!includeRectLayouts)
        return;
    RectTransform_o* rect = vo::As<RectTransform_o>(get_transform());
    // The swap comes first because the mirroring below uses the new axis. Left to right into top
    // to bottom needs both steps; right to left into top to bottom just swaps, as both are
    // reversed.
    if (get_axis() != oldAxis)
        RectTransformUtility_o::FlipLayoutAxes(rect, true, true);
    if (get_reverseValue() != oldReverse)
        RectTransformUtility_o::FlipLayoutOnAxis(rect, static_cast<int32_t>(get_axis()), true, true);
}
} // namespace DorodEngine::UI
