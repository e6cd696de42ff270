/*
 * Turns a value, a handle size and a direction into anchors on the handle's rectangle, and turns
 * drags and track presses back into a new value. Pointer input ends in Set, which clamps and
 * stores the raw value, then moves the handle and raises the event if the value counts as changed.
 * The steps are applied on reading, in get_value, so m_Value stays unrounded. Placement and
 * dragging need m_ContainerRect, so CacheContainerRect has to run before UpdateHandle when the
 * handle changes. The flag m_PointerDownNotDragging is how a release or a drag ends the paging
 * coroutine.
 */
#include "Managed/UI/Controls/Scrollbar.h"

#include "Managed/UI/Controls/AxisControlMoves.h"
#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/YieldInstruction.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>

namespace DorodEngine::UI
{
namespace
{
// The handle's four anchor components.
constexpr int32_t kScrollbarDrivenAnchors = 0xF00;

// Returns a reference, so UpdateHandle can write one component through it. Index 0 is x and
// anything else y, which matches Horizontal = 0 and Vertical = 1 in Scrollbar_Axis.
float& ScrollbarAxisOf(Vector2_v& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

namespace
{
vo::Vo2ZozArray* ScrollbarRequiredComponents()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 1);
    auto* required = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array))[0] = required;
    return array;
}
} // namespace

void Scrollbar_Hook(vo::ClassInfo* klass)
{
    // Hands over the function, not a finished array, so the attribute object is created only when
    // the generator is called.
    vo::SetClassAttributeGenerator(klass, &ScrollbarRequiredComponents);
}

void Scrollbar_ScrollEvent_Hook(vo::ClassInfo* klass)
{
    // The class declaration can name only the open generic DorodEvent1_o as base; the hook
    // replaces it with the float instantiation.
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), vo::corlib::Single());
}

void Scrollbar_ScrollEvent_o::Constructor() {}

void Scrollbar_o::Constructor() {}

RectTransform_o* Scrollbar_o::get_handleRect() { return m_HandleRect; }

void Scrollbar_o::set_handleRect(RectTransform_o* value)
{
    if (SetPropertyUtility_o::SetClass(m_HandleRect, value))
    {
        // The container comes from the new handle's parent, so it is looked up before UpdateHandle
        // places the handle in it.
        CacheContainerRect();
        UpdateHandle();
    }
}

Scrollbar_Direction Scrollbar_o::get_direction() { return m_Direction; }

void Scrollbar_o::set_direction(Scrollbar_Direction value)
{
    // Only the handle moves, for example to the mirrored place; the value stays the same and no
    // event is raised.
    if (SetPropertyUtility_o::SetStruct(m_Direction, value))
        UpdateHandle();
}

float Scrollbar_o::get_value()
{
    float val = m_Value;
    // Snaps to the nearest of m_NumberOfSteps evenly spaced values that include both ends. With 5
    // steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. Counts of 1 or less leave the value
    // continuous, which also keeps the divisor above zero.
    if (m_NumberOfSteps > 1)
        val = Mathf::Round(val * static_cast<float>(m_NumberOfSteps - 1)) / static_cast<float>(m_NumberOfSteps - 1);
    return val;
}

void Scrollbar_o::set_value(float value)
{
    Set(value);
}

float Scrollbar_o::get_size() { return m_Size; }

void Scrollbar_o::set_size(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a bar whose size is already 1
    // changes nothing.
    if (SetPropertyUtility_o::SetStruct(m_Size, Mathf::Clamp01(value)))
        UpdateHandle();
}

int32_t Scrollbar_o::get_numberOfSteps() { return m_NumberOfSteps; }

void Scrollbar_o::set_numberOfSteps(int32_t value)
{
    if (SetPropertyUtility_o::SetStruct(m_NumberOfSteps, value))
    {
        // Set compares the raw value with its newly stepped form, so it raises the event only if
        // the new steps move the value off m_Value. It may return early, yet the handle can still
        // need moving: raw 0.375 reads 0.5 with 5 steps and 0.375 with none. Hence the separate
        // UpdateHandle.
        Set(m_Value);
        UpdateHandle();
    }
}

Scrollbar_ScrollEvent_o* Scrollbar_o::get_onValueChanged() { return m_OnValueChanged; }
void Scrollbar_o::set_onValueChanged(Scrollbar_ScrollEvent_o* value) { m_OnValueChanged = value; }

float Scrollbar_o::get_stepSize()
{
    // The gap between two neighbouring steps, 0.25 for 5 steps, or a tenth of the range when the
    // value is continuous.
    return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f;
}

void Scrollbar_o::Rebuild(CanvasUpdate_v) {}
void Scrollbar_o::LayoutComplete() {}
void Scrollbar_o::GraphicUpdateComplete() {}

void Scrollbar_o::OnEnable()
{
    Selectable_o::OnEnable();
    CacheContainerRect();
    // Puts the stored value through the finite check and the clamp without notifying listeners.
    // Set skips the handle when the value is unchanged, so UpdateHandle is called on its own
    // afterwards.
    Set(m_Value, false);
    UpdateHandle();
}

void Scrollbar_o::OnDisable()
{
    m_Tracker.Clear();
    Selectable_o::OnDisable();
}

// The result is kept until OnEnable or a different handle refreshes it. A missing handle or parent
// leaves it null, which turns UpdateHandle and dragging into no-ops.
void Scrollbar_o::CacheContainerRect()
{
    if (!IsNull(m_HandleRect) && !IsNull(m_HandleRect->parent()))
        m_ContainerRect = m_HandleRect->parent()->GetComponent<RectTransform_o>();
    else
        m_ContainerRect = nullptr;
}

void Scrollbar_o::Set(float input)
{
    Set(input, true);
}

void Scrollbar_o::Set(float input, bool sendCallback)
{
    if (!std::isfinite(input))
    {
        Debug_o::LogWarning(vo::Concat("Scrollbar '", get_name(), "': a value ", input,
                                       " that is not a finite number is taken as 0"),
                            this);
        // Positive infinity becomes 0 as well, where the clamp alone would have made it 1.
        input = 0.0f;
    }
    const float currentValue = m_Value;
    m_Value = Mathf::Clamp01(input);
    // The old raw value is compared with the new stepped one. With 5 steps, going from raw 0.3 to
    // 0.26 still counts as a change, since 0.3 differs from 0.25. The new raw value is already
    // stored when this returns early.
    if (currentValue == get_value())
        return;
    // The handle moves before the event, so listeners that look at it see the new position.
    UpdateHandle();
    if (sendCallback)
    {
        UISystemProfilerApi_o::AddMarker(VO_LITERAL("Scrollbar.value"), this);
        float argument = get_value();
        DorodEvent1_Invoke(vo::NullCheck(m_OnValueChanged), &argument);
    }
}

void Scrollbar_o::OnRectTransformDimensionsChange()
{
    UIBehaviour_o::OnRectTransformDimensionsChange();
    if (UIBehaviour_IsActive(this))
        UpdateHandle();
}

Scrollbar_Axis Scrollbar_o::get_axis()
{
    return m_Direction == Scrollbar_Direction::LeftToRight || m_Direction == Scrollbar_Direction::RightToLeft
               ? Scrollbar_Axis::Horizontal
               : Scrollbar_Axis::Vertical;
}

bool Scrollbar_o::get_reverseValue()
{
    return m_Direction == Scrollbar_Direction::RightToLeft || m_Direction == Scrollbar_Direction::TopToBottom;
}

void Scrollbar_o::UpdateHandle()
{
    // Clearing first releases the anchors driven by the previous call, even when there is no
    // container and nothing new is driven.
    m_Tracker.Clear();
    if (IsNull(m_ContainerRect))
        return;
    m_Tracker.Add(this, m_HandleRect, kScrollbarDrivenAnchors);
    Vector2_v anchorMin{0.0f, 0.0f};
    Vector2_v anchorMax{1.0f, 1.0f};
    // The handle's near edge can travel only over the part of the track it does not cover. For
    // value 0.25 and size 0.2 the movement is 0.2, giving anchors 0.2 to 0.4, or 0.6 to 0.8 when
    // reversed. The other axis keeps 0 to 1 and so fills the container.
    const float movement = get_value() * (1.0f - m_Size);
    const int32_t a = static_cast<int32_t>(get_axis());
    if (get_reverseValue())
    {
        ScrollbarAxisOf(anchorMin, a) = 1.0f - movement - m_Size;
        ScrollbarAxisOf(anchorMax, a) = 1.0f - movement;
    }
    else
    {
        ScrollbarAxisOf(anchorMin, a) = movement;
        ScrollbarAxisOf(anchorMax, a) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

void Scrollbar_o::DragHandleTo(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    if (IsNull(m_ContainerRect))
        return;
    Vector2_v localCursor{0.0f, 0.0f};
    if (!RectTransformUtility_o::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->position(),
                                                                    eventData->pressEventCamera(), &localCursor))
        return;
    Rect_v containerRect = m_ContainerRect->get_rect();
    Rect_v handleRect = vo::NullCheck(m_HandleRect)->get_rect();
    // Subtracting the grab offset turns the cursor position into the handle's centre, measured
    // from the container's lower corner.
    const Vector2_v handleCenterRelativeToContainerCorner = localCursor - m_DragOffset - containerRect.get_position();
    // Taking sizeDelta off the size leaves the stretch between the anchors, and half of that leads
    // from centre to corner. With a 200 wide container, size 0.2 and a centre at 116, the corner
    // is at 96 and the value 96 / 160 = 0.6.
    const Vector2_v handleCorner = handleCenterRelativeToContainerCorner -
                                   (handleRect.get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const Vector2_v containerSize = containerRect.get_size();
    const float parentSize = get_axis() == Scrollbar_Axis::Horizontal ? containerSize.x : containerSize.y;
    const float remainingSize = parentSize * (1.0f - m_Size);
    // A handle as long as the track, or an empty container, has no room to slide; returning here
    // avoids a division by zero and keeps the value.
    if (remainingSize <= 0.0f)
        return;
    switch (m_Direction)
    {
    case Scrollbar_Direction::LeftToRight:
        Set(handleCorner.x / remainingSize);
        break;
    case Scrollbar_Direction::RightToLeft:
        Set(1.0f - handleCorner.x / remainingSize);
        break;
    case Scrollbar_Direction::BottomToTop:
        Set(handleCorner.y / remainingSize);
        break;
    case Scrollbar_Direction::TopToBottom:
        Set(1.0f - handleCorner.y / remainingSize);
        break;
    default:
        break;
    }
}

bool Scrollbar_o::MayDrag(PointerEventData_o* eventData)
{
    return UIBehaviour_IsActive(this) && Selectable_IsInteractable(this) &&
           vo::NullCheck(eventData)->button() == PointerEventData_InputButton::Left;
}

void Scrollbar_o::OnBeginDrag(PointerEventData_o* eventData)
{
    // Cleared before the checks, so the page repeat ends even if this drag is then refused.
    m_PointerDownNotDragging = false;
    if (!MayDrag(eventData) || IsNull(m_ContainerRect))
        return;
    // A drag that starts outside the handle keeps this zero offset, so the handle's centre goes to
    // the cursor.
    m_DragOffset = Vector2_v{0.0f, 0.0f};
    if (RectTransformUtility_o::RectangleContainsScreenPoint(m_HandleRect, eventData->position(),
                                                             eventData->enterEventCamera()))
    {
        Vector2_v localMousePos{0.0f, 0.0f};
        if (RectTransformUtility_o::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position(),
                                                                       eventData->pressEventCamera(), &localMousePos))
        {
            Rect_v handle = m_HandleRect->get_rect();
            m_DragOffset = localMousePos - handle.get_center();
        }
    }
}

void Scrollbar_o::OnDrag(PointerEventData_o* eventData)
{
    if (!MayDrag(eventData))
        return;
    if (!IsNull(m_ContainerRect))
        DragHandleTo(eventData);
}

void Scrollbar_o::OnPointerDown(PointerEventData_o* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable_o::OnPointerDown(eventData);
    // Must be set before StartCoroutine: the first pass of ClickRepeat runs inside that call and
    // would find the loop condition false.
    m_PointerDownNotDragging = true;
    m_ClickRepeatRoutine = StartCoroutine(ClickRepeat(eventData));
}

vo::Enumerator Scrollbar_o::ClickRepeat(PointerEventData_o* eventData)
{
    while (m_PointerDownNotDragging)
    {
        // The position is read again on each pass. Once the handle lies under the pointer, paging
        // pauses but the loop keeps waiting.
        if (!RectTransformUtility_o::RectangleContainsScreenPoint(m_HandleRect, eventData->position(),
                                                                  eventData->enterEventCamera()))
        {
            Vector2_v localMousePos{0.0f, 0.0f};
            if (RectTransformUtility_o::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->position(),
                                                                           eventData->pressEventCamera(),
                                                                           &localMousePos))
            {
                // The point is in the handle's own space, so its sign tells on which side of the
                // handle's pivot the press lies. On a reversed bar the lower side holds the larger
                // values, hence the flipped change.
                const float axisCoordinate = ScrollbarAxisOf(localMousePos, static_cast<int32_t>(get_axis()));
                float change = axisCoordinate < 0.0f ? -m_Size : m_Size;
                if (get_reverseValue())
                    change = -change;
                set_value(get_value() + change);
            }
        }
        co_yield NewWaitForEndOfFrame();
    }
    StopCoroutine(m_ClickRepeatRoutine);
}

void Scrollbar_o::OnPointerUp(PointerEventData_o* eventData)
{
    Selectable_o::OnPointerUp(eventData);
    // ClickRepeat is not stopped here; it sees the flag when it next resumes and leaves its loop.
    m_PointerDownNotDragging = false;
}

void Scrollbar_o::OnMove(AxisEventData_o* eventData)
{
    AxisControlOnMove(this, eventData, get_axis() == Scrollbar_Axis::Horizontal);
}

Selectable_o* Scrollbar_o::FindSelectableOnLeft()
{
    // The helper is told whether this side lies along the bar's own axis: Horizontal for left and
    // right, Vertical for up and down. When it answers true, navigation finds no neighbour on that
    // side.
    return AxisControlHidesNeighbour(this, get_axis() == Scrollbar_Axis::Horizontal) ? nullptr : Selectable_o::FindSelectableOnLeft();
}

Selectable_o* Scrollbar_o::FindSelectableOnRight()
{
    return AxisControlHidesNeighbour(this, get_axis() == Scrollbar_Axis::Horizontal) ? nullptr : Selectable_o::FindSelectableOnRight();
}

Selectable_o* Scrollbar_o::FindSelectableOnUp()
{
    return AxisControlHidesNeighbour(this, get_axis() == Scrollbar_Axis::Vertical) ? nullptr : Selectable_o::FindSelectableOnUp();
}

Selectable_o* Scrollbar_o::FindSelectableOnDown()
{
    return AxisControlHidesNeighbour(this, get_axis() == Scrollbar_Axis::Vertical) ? nullptr : Selectable_o::FindSelectableOnDown();
}

void Scrollbar_o::OnInitializePotentialDrag(PointerEventData_o* eventData)
{
    vo::NullCheck(eventData)->set_useDragThreshold(false);
}

void Scrollbar_o::SetDirection(Scrollbar_Direction value, bool includeRectLayouts)
{
    // Both are derived from m_Direction, so they have to be read before set_direction overwrites
    // it.
    const Scrollbar_Axis oldAxis = get_axis();
    const bool oldReverse = get_reverseValue();
    set_direction(value);
    if (!includeRectLayouts)
        return;
    RectTransform_o* rect = vo::As<RectTransform_o>(get_transform());
    if (get_axis() != oldAxis)
        RectTransformUtility_o::FlipLayoutAxes(rect, true, true);
    // Uses the new axis, after any swap of axes. Going from LeftToRight to TopToBottom does both
    // flips, the second one vertically.
    if (get_reverseValue() != oldReverse)
        RectTransformUtility_o::FlipLayoutOnAxis(rect, static_cast<int32_t>(get_axis()), true, true);
}
} // namespace DorodEngine::UI
