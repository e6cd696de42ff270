/*
 * Moves a content rectangle within a view in answer to drags, the wheel, scroll bars and its own
 * velocity, and lays out the bars around the view. The work rests on two boxes in the view's local
 * space, m_ViewBounds and m_ContentBounds, which must be measured before offsets, normalized
 * positions or bar sizes are taken from them. Input handlers move the content; LateUpdate adds
 * spring and inertia, then refreshes the bars and raises the event if anything differs from the
 * remembered state. Rebuild caches bar geometry before layout, the two SetLayout methods use it,
 * and Rebuild measures again afterwards.
 */
#include "Managed/UI/Controls/ScrollRect.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/CoreAttributes.h"
#include "Managed/DorodEngine/EngineAttributes.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/UI/Core/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/UIModule/Canvas.h"
#include "Managed/UI/UIModule/RectTransformUtility.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoCustomAttributes.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoReflection.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cmath>
#include <limits>

namespace DorodEngine::UI
{
namespace
{
// What the scroll rect drives: the viewport's anchors, size and position;
// each bar's anchors, size and position along its own axis.
constexpr int32_t kScrollRectDrivenViewport = 0x3F06;
constexpr int32_t kScrollRectDrivenHorizontalBar = 0x1502;
constexpr int32_t kScrollRectDrivenVerticalBar = 0x2A04;

// Gives a reference, so that loops over the axes can write x (axis 0) or y (any other value) in
// place.
float& ScrollRectAxis(Vector2_v& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
float ScrollRectAxisOf(const Vector3_v& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
float& ScrollRectAxis3(Vector3_v& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

Bounds_v ScrollRectBounds(Vector3_v center, Vector3_v size)
{
    Bounds_v bounds{};
    bounds.Constructor(center, size);
    return bounds;
}

bool ScrollRectFinite(const Vector2_v& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The axis-aligned box of the four corners taken into the view's space.
Bounds_v ScrollRectBoundsOfCorners(vo::Array<Vector3_v>* corners, Matrix4x4_v& worldToLocal)
{
    // The limits start inverted, so the first corner replaces both of them.
    const float big = std::numeric_limits<float>::max();
    Vector3_v vMin{big, big, big};
    Vector3_v vMax{-big, -big, -big};
    const Vector3_v* c = corners->Data();
    for (int i = 0; i < 4; ++i)
    {
        const Vector3_v v = worldToLocal.MultiplyPoint3x4(c[i]);
        vMin = Vector3_v::Min(v, vMin);
        vMax = Vector3_v::Max(v, vMax);
    }
    // An empty box placed at the minimum and stretched to the maximum yields the right centre and
    // size without computing them here.
    Bounds_v bounds = ScrollRectBounds(vMin, Vector3_v{0.0f, 0.0f, 0.0f});
    bounds.Encapsulate(vMax);
    return bounds;
}

// Content smaller than the view on an axis counts as the view's size there,
// grown away from its pivot.
void ScrollRectExpandContentToView(const Bounds_v& viewBounds, Vector2_v pivot, Vector3_v& contentSize,
                                   Vector3_v& contentCenter)
{
    Bounds_v view = viewBounds;
    const Vector3_v viewSize = view.get_size();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float excess = ScrollRectAxisOf(viewSize, axis) - ScrollRectAxisOf(contentSize, axis);
        if (excess > 0.0f)
        {
            // The centre moves so that the pivot point stays put. With a view of 100, content from
            // 0 to 60 and pivot 0, the excess is 40 and the centre goes from 30 to 50, so the box
            // spans 0 to 100.
            ScrollRectAxis3(contentCenter, axis) -= excess * (ScrollRectAxis(pivot, axis) - 0.5f);
            ScrollRectAxis3(contentSize, axis) = ScrollRectAxisOf(viewSize, axis);
        }
    }
}

vo::Vo2ZozArray* ScrollRectAttributes()
{
    vo::Vo2ZozArray* array = vo::ArrayNew(vo::corlib::Attribute(), 2);
    auto** items = reinterpret_cast<vo::Vo2ZozObject**>(vo::ArrayData(array));
    items[0] = vo::New<RequiredComponentAttribute_o>(vo::ClassGetSystemType(RectTransform_o::vo_Class()));
    items[1] = vo::New<DisallowMultipleInclusionAttribute_o>();
    return array;
}

ICanvasElement_o* ScrollRectAsElement(ScrollRect_o* self)
{
    return static_cast<ICanvasElement_o*>(static_cast<vo::Vo2ZozObject*>(self));
}

// A listener of a bar's value: the scroll rect's setter of that axis.
DorodAction1_o* ScrollRectBarListener(ScrollRect_o* self, const char* method)
{
    // The action type is closed over a float argument and the setter is found by its name and its
    // one parameter, then bound to this scroll rect.
    vo::ClassInfo* klass = vo::GenericClassGet(DorodAction1_o::vo_Class(), vo::corlib::Single());
    return static_cast<DorodAction1_o*>(
        vo::DelegateCreate(klass, self, vo::ClassGetMethod(ScrollRect_o::vo_Class(), method, 1)));
}

// These must match the names of the two ScrollRect_o methods exactly, since they are looked up at
// run time; renaming a method means changing its string as well.
constexpr const char* kHorizontalSetter = "SetHorizontalNormalizedPosition";
constexpr const char* kVerticalSetter = "SetVerticalNormalizedPosition";

void ScrollRectListen(ScrollRect_o* self, Scrollbar_o* bar, const char* method)
{
    if (!IsNull(bar))
        vo::NullCheck(bar->get_onValueChanged())->AddListener(ScrollRectBarListener(self, method));
}

// The delegate given here is a new object, not the one that was added, so the listener has to be
// matched by target and method.
void ScrollRectStopListening(ScrollRect_o* self, Scrollbar_o* bar, const char* method)
{
    if (!IsNull(bar))
        vo::NullCheck(bar->get_onValueChanged())->RemoveListener(ScrollRectBarListener(self, method));
}
} // namespace

void ScrollRect_Hook(vo::ClassInfo* klass)
{
    vo::SetClassAttributeGenerator(klass, &ScrollRectAttributes);
}

void ScrollRect_ScrollRectEvent_Hook(vo::ClassInfo* klass)
{
    // The event carries a Vector2, which is why LateUpdate passes the address of one when it
    // invokes it.
    klass->parent = vo::GenericClassGet(DorodEvent1_o::vo_Class(), Vector2_v::vo_Class());
}

void ScrollRect_ScrollRectEvent_o::Constructor() {}

void ScrollRect_o::Constructor() {}

// ---- Properties.

RectTransform_o* ScrollRect_o::get_content() { return m_Content; }
// Needs no dirty mark for the motion itself: LateUpdate measures the content afresh each time it
// runs.
void ScrollRect_o::set_content(RectTransform_o* value) { m_Content = value; }
bool ScrollRect_o::get_horizontal() { return m_Horizontal; }
void ScrollRect_o::set_horizontal(bool value) { m_Horizontal = value; }
bool ScrollRect_o::get_vertical() { return m_Vertical; }
void ScrollRect_o::set_vertical(bool value) { m_Vertical = value; }
ScrollRect_MovementType ScrollRect_o::get_movementType() { return m_MovementType; }
void ScrollRect_o::set_movementType(ScrollRect_MovementType value) { m_MovementType = value; }
float ScrollRect_o::get_elasticity() { return m_Elasticity; }
void ScrollRect_o::set_elasticity(float value) { m_Elasticity = value; }
bool ScrollRect_o::get_inertia() { return m_Inertia; }
void ScrollRect_o::set_inertia(bool value) { m_Inertia = value; }
float ScrollRect_o::get_decelerationRate() { return m_DecelerationRate; }
void ScrollRect_o::set_decelerationRate(float value) { m_DecelerationRate = value; }
float ScrollRect_o::get_scrollSensitivity() { return m_ScrollSensitivity; }
void ScrollRect_o::set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
RectTransform_o* ScrollRect_o::get_viewport() { return m_Viewport; }

void ScrollRect_o::set_viewport(RectTransform_o* value)
{
    m_Viewport = value;
    SetDirtyWithRecache();
}

Scrollbar_o* ScrollRect_o::get_horizontalScrollbar() { return m_HorizontalScrollbar; }

void ScrollRect_o::set_horizontalScrollbar(Scrollbar_o* value)
{
    // The old bar must be released before the field is overwritten; afterwards nothing here would
    // refer to it, and it would go on driving this scroll rect.
    ScrollRectStopListening(this, m_HorizontalScrollbar, kHorizontalSetter);
    m_HorizontalScrollbar = value;
    ScrollRectListen(this, m_HorizontalScrollbar, kHorizontalSetter);
    SetDirtyWithRecache();
}

Scrollbar_o* ScrollRect_o::get_verticalScrollbar() { return m_VerticalScrollbar; }

void ScrollRect_o::set_verticalScrollbar(Scrollbar_o* value)
{
    ScrollRectStopListening(this, m_VerticalScrollbar, kVerticalSetter);
    m_VerticalScrollbar = value;
    ScrollRectListen(this, m_VerticalScrollbar, kVerticalSetter);
    SetDirtyWithRecache();
}

ScrollRect_ScrollbarVisibility ScrollRect_o::get_horizontalScrollbarVisibility()
{
    return m_HorizontalScrollbarVisibility;
}
void ScrollRect_o::set_horizontalScrollbarVisibility(ScrollRect_ScrollbarVisibility value)
{
    // The flags that let a bar shrink the viewport are derived from this value in
    // CacheScrollbarLayout, so the change needs the recache and not just a new layout.
    m_HorizontalScrollbarVisibility = value;
    SetDirtyWithRecache();
}
ScrollRect_ScrollbarVisibility ScrollRect_o::get_verticalScrollbarVisibility() { return m_VerticalScrollbarVisibility; }
void ScrollRect_o::set_verticalScrollbarVisibility(ScrollRect_ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyWithRecache();
}
float ScrollRect_o::get_horizontalScrollbarSpacing() { return m_HorizontalScrollbarSpacing; }
void ScrollRect_o::set_horizontalScrollbarSpacing(float value)
{
    // Spacing is read directly during the layout pass and isn't part of the cached bar data, so
    // SetDirty is enough.
    m_HorizontalScrollbarSpacing = value;
    SetDirty();
}
float ScrollRect_o::get_verticalScrollbarSpacing() { return m_VerticalScrollbarSpacing; }
void ScrollRect_o::set_verticalScrollbarSpacing(float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}
ScrollRect_ScrollRectEvent_o* ScrollRect_o::get_onValueChanged() { return m_OnValueChanged; }
void ScrollRect_o::set_onValueChanged(ScrollRect_ScrollRectEvent_o* value) { m_OnValueChanged = value; }

RectTransform_o* ScrollRect_o::get_viewRect()
{
    // Resolved on first use: the assigned viewport if there is one, otherwise this object's own
    // rectangle. The result is kept and looked up again only once it is null.
    if (IsNull(m_ViewRect))
        m_ViewRect = m_Viewport;
    if (IsNull(m_ViewRect))
        m_ViewRect = static_cast<RectTransform_o*>(vo::CastClass(get_transform(), RectTransform_o::vo_Class()));
    return m_ViewRect;
}

Vector2_v ScrollRect_o::get_velocity() { return m_Velocity; }
void ScrollRect_o::set_velocity(Vector2_v value) { m_Velocity = value; }

RectTransform_o* ScrollRect_o::get_rectTransform()
{
    if (IsNull(m_RectTransform))
        m_RectTransform = GetComponent<RectTransform_o>();
    return m_RectTransform;
}

// ---- Canvas element and lifecycle.

void ScrollRect_o::Rebuild(CanvasUpdate_v executing)
{
    // The layout methods read the cached bar rectangles, sizes and expand flags, so these are
    // refreshed before layout begins.
    if (executing == CanvasUpdate::Prelayout)
        CacheScrollbarLayout();
    if (executing == CanvasUpdate::PostLayout)
    {
        // Bars are set from fresh bounds. Remembering the state afterwards keeps the rebuild alone
        // from looking like a scroll to the next LateUpdate, and the flag spares
        // EnsureLayoutRebuilt a forced update.
        UpdateBounds();
        UpdateScrollbars(Vector2_v{0.0f, 0.0f});
        RememberPreviousState();
        m_LayoutRebuilt = true;
    }
}

void ScrollRect_o::LayoutComplete() {}
void ScrollRect_o::GraphicUpdateComplete() {}

void ScrollRect_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    ScrollRectListen(this, m_HorizontalScrollbar, kHorizontalSetter);
    ScrollRectListen(this, m_VerticalScrollbar, kVerticalSetter);
    // Registering makes the canvas update call Rebuild, which fills the bar cache and the bounds.
    CanvasUpdateRegistry_o::RegisterCanvasElementForLayoutRebuild(ScrollRectAsElement(this));
}

void ScrollRect_o::OnDisable()
{
    CanvasUpdateRegistry_o::UnRegisterCanvasElementForRebuild(ScrollRectAsElement(this));
    ScrollRectStopListening(this, m_HorizontalScrollbar, kHorizontalSetter);
    ScrollRectStopListening(this, m_VerticalScrollbar, kVerticalSetter);
    // Clearing the flag makes the first use after enabling force a layout again, and the zero
    // velocity below keeps an old glide from resuming.
    m_LayoutRebuilt = false;
    m_Tracker.Clear();
    m_Velocity = Vector2_v{0.0f, 0.0f};
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour_o::OnDisable();
}

bool ScrollRect_o::IsActive()
{
    // Content is required for being active, so a scroll rect without one reports itself inactive
    // even when its object is enabled.
    return UIBehaviour_o::IsActive() && !IsNull(m_Content);
}

void ScrollRect_o::OnRectTransformDimensionsChange()
{
    SetDirty();
}

void ScrollRect_o::EnsureLayoutRebuilt()
{
    // Bounds mean little before the first layout after enabling, so one is forced here. During a
    // running layout rebuild this is skipped, as forcing the canvases would start an update inside
    // the update.
    if (!m_LayoutRebuilt && !CanvasUpdateRegistry_o::IsRebuildingLayout())
        Canvas_o::ForceUpdateCanvases();
}

void ScrollRect_o::StopMovement()
{
    m_Velocity = Vector2_v{0.0f, 0.0f};
}

// ---- Pointer events.

void ScrollRect_o::OnInitializePotentialDrag(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    // A press alone halts a gliding content, before any drag has begun.
    m_Velocity = Vector2_v{0.0f, 0.0f};
}

void ScrollRect_o::OnBeginDrag(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    if (!UIBehaviour_IsActive(this))
        return;
    // A drag is defined by two anchors taken together: the cursor in the view's local space and
    // the content's position at that moment. OnDrag derives each later position from them.
    UpdateBounds();
    m_DragStartCursor = Vector2_v{0.0f, 0.0f};
    RectTransformUtility_o::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position(),
                                                               eventData->pressEventCamera(), &m_DragStartCursor);
    m_DragStartContentPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect_o::OnEndDrag(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    // The velocity is left as it is, so with inertia on, the content glides on at the speed
    // LateUpdate measured during the drag.
    m_Dragging = false;
}

void ScrollRect_o::OnDrag(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    if (!UIBehaviour_IsActive(this))
        return;
    Vector2_v localCursor{0.0f, 0.0f};
    if (!RectTransformUtility_o::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->position(),
                                                                    eventData->pressEventCamera(), &localCursor))
        return;
    UpdateBounds();
    // Worked out from the start of the drag rather than from the previous event, so rounding
    // doesn't add up and the content keeps its place under the cursor.
    Vector2_v position = m_DragStartContentPosition + (localCursor - m_DragStartCursor);
    // The bounds describe the content where it is now, so the offset is asked for the step from
    // there to the wanted position.
    const Vector2_v offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    // Adding the full offset stops the content at the edge. For Elastic, part of the overshoot is
    // given back below, so the content follows the cursor past the edge with growing resistance.
    position = position + offset;
    if (m_MovementType == ScrollRect_MovementType::Elastic)
    {
        const Vector3_v viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x -= RubberBandOffset(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= RubberBandOffset(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect_o::OnScroll(PointerEventData_o* eventData)
{
    if (!UIBehaviour_IsActive(this))
        return;
    EnsureLayoutRebuilt();
    UpdateBounds();
    Vector2_v delta = vo::NullCheck(eventData)->scrollDelta();
    // Anchored positions grow upwards, so the sign is turned to make a positive wheel step move
    // the content down.
    delta.y = -delta.y;
    // With a single axis enabled, the stronger component of the wheel drives it, so a sideways
    // wheel can scroll a vertical list: (3, -1) becomes (0, 3).
    if (m_Vertical && !m_Horizontal)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2_v anchored = m_Content->get_anchoredPosition();
    Vector2_v position = anchored + delta * m_ScrollSensitivity;
    // Clamped is the one mode corrected at once; in Elastic the wheel may push past the edge and
    // LateUpdate pulls the content back.
    if (m_MovementType == ScrollRect_MovementType::Clamped)
        position = position + CalculateOffset(position - anchored);
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect_o::SetContentAnchoredPosition(Vector2_v position)
{
    RectTransform_o* content = vo::NullCheck(m_Content);
    const Vector2_v current = content->get_anchoredPosition();
    // A disabled axis keeps its current coordinate, so callers may pass a full position without
    // checking the flags.
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    // Writing only on a real change avoids touching the transform, and measuring afterwards keeps
    // m_ContentBounds in step with the new position.
    if (position != current)
    {
        content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// ---- Per-frame motion.

void ScrollRect_o::LateUpdate()
{
    if (IsNull(m_Content))
        return;
    // The order matters: layout has to exist before visibility and bounds are judged, and the
    // offset below is taken from the bounds just measured.
    EnsureLayoutRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds();
    // Unscaled time keeps the scrolling independent of the time scale, so it also runs while that
    // is zero.
    const float deltaTime = Time_o::get_unscaledDeltaTime();
    const Vector2_v zero{0.0f, 0.0f};
    // With no extra movement, this is how far the content already lies outside its allowed range.
    Vector2_v offset = CalculateOffset(zero);
    if (!m_Dragging && (offset != zero || m_Velocity != zero))
    {
        const Vector2_v anchored = m_Content->get_anchoredPosition();
        Vector2_v position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            // A reference into m_Velocity, so each branch below stores its new speed directly.
            float& velocity = ScrollRectAxis(m_Velocity, axis);
            const float axisOffset = ScrollRectAxis(offset, axis);
            // An axis past its edge is sprung back and ignores inertia; the target is the current
            // position plus the offset, and m_Elasticity is the smoothing time. Speeds below 1
            // become 0 so that the motion comes to an end.
            if (m_MovementType == ScrollRect_MovementType::Elastic && axisOffset != 0.0f)
            {
                float speed = velocity;
                const float current = ScrollRectAxis(position, axis);
                ScrollRectAxis(position, axis) =
                    Mathf_v::SmoothDamp(current, current + axisOffset, &speed, m_Elasticity,
                                        std::numeric_limits<float>::infinity(), deltaTime);
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                velocity = speed;
            }
            else if (m_Inertia)
            {
                // Raising the rate to the elapsed time makes the slowdown independent of the frame
                // rate: a rate of 0.135 leaves 13.5% of the speed after one second, whether in 30
                // frames or 60.
                velocity *= Mathf_v::Pow(m_DecelerationRate, deltaTime);
                if (std::fabs(velocity) < 1.0f)
                    velocity = 0.0f;
                ScrollRectAxis(position, axis) += velocity * deltaTime;
            }
            else
                velocity = 0.0f;
        }
        if (m_Velocity != zero)
        {
            // The limit is tested on the position about to be set, so a fast glide ends at the
            // edge instead of overshooting for a frame. The new offset also goes to
            // UpdateScrollbars below.
            if (m_MovementType == ScrollRect_MovementType::Clamped)
            {
                offset = CalculateOffset(position - anchored);
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }
    // During a drag the speed is estimated from the distance moved since the remembered position.
    // A zero time step is left out because of the division.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        const Vector2_v newVelocity = (m_Content->get_anchoredPosition() - m_PrevContentPosition) / deltaTime;
        // A tiny time step can still overflow the quotient; such a value is dropped, as it would
        // stay in m_Velocity through the blending.
        if (ScrollRectFinite(newVelocity))
        {
            const Vector3_v from{m_Velocity.x, m_Velocity.y, 0.0f};
            const Vector3_v to{newVelocity.x, newVelocity.y, 0.0f};
            // Blending evens out jerky pointer input: a frame of 0.02 s takes 20% of the new speed
            // and keeps 80% of the old.
            const Vector3_v smoothed = Vector3_v::Lerp(from, to, deltaTime * 10.0f);
            m_Velocity = Vector2_v{smoothed.x, smoothed.y};
        }
    }
    // Compares with the last remembered state, so changes of view size or content size are
    // reported as well as movement.
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds ||
        m_Content->get_anchoredPosition() != m_PrevContentPosition)
    {
        UpdateScrollbars(offset);
        UISystemProfilerApi_o::AddMarker(VO_LITERAL("ScrollRect.value"), this);
        Vector2_v position = get_normalizedPosition();
        DorodEvent1_Invoke(vo::NullCheck(m_OnValueChanged), &position);
        // Done after the listeners, so a move that a handler makes through the normalized position
        // is included in the remembered state.
        RememberPreviousState();
    }
}

void ScrollRect_o::RememberPreviousState()
{
    // Rebuild can get here without content, hence the zero position.
    m_PrevContentPosition = IsNull(m_Content) ? Vector2_v{0.0f, 0.0f} : m_Content->get_anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// ---- Normalized positions.

Vector2_v ScrollRect_o::get_normalizedPosition()
{
    return Vector2_v{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
}

void ScrollRect_o::set_normalizedPosition(Vector2_v value)
{
    // The second call reads the content's position again, so it keeps what the first one wrote for
    // x.
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

namespace
{
// Tells which share of the hidden length lies before the view's lower edge. For a view from 0 to
// 100 and content from -50 to 250 this is 50 / 200 = 0.25.
float ScrollRectNormalizedOf(const Bounds_v& view, const Bounds_v& content, int32_t axis)
{
    Bounds_v v = view;
    Bounds_v c = content;
    const float contentSize = ScrollRectAxisOf(c.get_size(), axis);
    const float viewSize = ScrollRectAxisOf(v.get_size(), axis);
    const float viewMin = ScrollRectAxisOf(v.get_min(), axis);
    const float contentMin = ScrollRectAxisOf(c.get_min(), axis);
    // Nothing is hidden when the content fits, and the division would be by zero or a negative
    // length, so the answer is one of the two ends.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / (contentSize - viewSize);
}
} // namespace

float ScrollRect_o::get_horizontalNormalizedPosition()
{
    // Measured on each read, so a caller gets the present position even between two LateUpdates.
    UpdateBounds();
    return ScrollRectNormalizedOf(m_ViewBounds, m_ContentBounds, 0);
}

void ScrollRect_o::set_horizontalNormalizedPosition(float value)
{
    SetNormalizedPosition(value, 0);
}

float ScrollRect_o::get_verticalNormalizedPosition()
{
    UpdateBounds();
    return ScrollRectNormalizedOf(m_ViewBounds, m_ContentBounds, 1);
}

void ScrollRect_o::set_verticalNormalizedPosition(float value)
{
    SetNormalizedPosition(value, 1);
}

// Reached by name through the bar listeners, and does the same as the property setter for that
// axis.
void ScrollRect_o::SetHorizontalNormalizedPosition(float value)
{
    SetNormalizedPosition(value, 0);
}

void ScrollRect_o::SetVerticalNormalizedPosition(float value)
{
    SetNormalizedPosition(value, 1);
}

// The reverse of ScrollRectNormalizedOf. The value isn't clamped, so one outside 0 to 1 places the
// content beyond an edge, and the axis flags aren't consulted.
void ScrollRect_o::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutRebuilt();
    UpdateBounds();
    const float hidden = ScrollRectAxisOf(m_ContentBounds.get_size(), axis) - ScrollRectAxisOf(m_ViewBounds.get_size(), axis);
    // For a view from 0 to 100, content 300 long and value 0.25, 200 are hidden and the content's
    // lower edge belongs at -50.
    const float wantedMin = ScrollRectAxisOf(m_ViewBounds.get_min(), axis) - value * hidden;
    RectTransform_o* content = vo::NullCheck(m_Content);
    Vector3_v localPosition = content->get_localPosition();
    // Shifts the local position by the distance between the wanted lower edge and the present one.
    const float newLocal =
        ScrollRectAxisOf(localPosition, axis) + wantedMin - ScrollRectAxisOf(m_ContentBounds.get_min(), axis);
    // Differences up to 0.01 are ignored, which keeps rounding in values coming back from a bar
    // from moving the content.
    if (std::fabs(ScrollRectAxisOf(localPosition, axis) - newLocal) > 0.01f)
    {
        ScrollRectAxis3(localPosition, axis) = newLocal;
        content->set_localPosition(localPosition);
        // Otherwise inertia would carry the content away from the position just asked for; the
        // other axis keeps its speed.
        ScrollRectAxis(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

// ---- Bounds.

void ScrollRect_o::UpdateBounds()
{
    Rect_v view = get_viewRect()->get_rect();
    const Vector2_v viewCenter = view.get_center();
    const Vector2_v viewSize = view.get_size();
    // The rectangle is already in the view's local space, the same space GetContentBounds converts
    // the content into, so the two boxes can be compared directly.
    m_ViewBounds = ScrollRectBounds(Vector3_v{viewCenter.x, viewCenter.y, 0.0f}, Vector3_v{viewSize.x, viewSize.y, 0.0f});
    m_ContentBounds = GetContentBounds();
    if (IsNull(m_Content))
        return;
    Vector3_v contentSize = m_ContentBounds.get_size();
    Vector3_v contentCenter = m_ContentBounds.get_center();
    // From here on m_ContentBounds is at least as large as the view on x and y, so small content
    // leaves no hidden length and comes to rest according to its pivot.
    ScrollRectExpandContentToView(m_ViewBounds, m_Content->get_pivot(), contentSize, contentCenter);
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentCenter);
}

Bounds_v ScrollRect_o::GetContentBounds()
{
    if (IsNull(m_Content))
        return Bounds_v{};
    // m_Corners is a buffer reused for each measurement and must hold four corners. They come in
    // world space and are brought into the view's space below.
    m_Content->GetWorldCornersRow(m_Corners);
    Matrix4x4_v worldToLocal = get_viewRect()->worldToLocalMatrix();
    return ScrollRectBoundsOfCorners(m_Corners, worldToLocal);
}

Vector2_v ScrollRect_o::CalculateOffset(Vector2_v delta)
{
    return OffsetToView(m_ViewBounds, m_ContentBounds, m_Horizontal, m_Vertical, m_MovementType, delta);
}

Vector2_v ScrollRect_o::OffsetToView(Bounds_v viewBounds, Bounds_v contentBounds, bool horizontal, bool vertical,
                                     ScrollRect_MovementType movementType, Vector2_v delta)
{
    // The result is what must be added, after moving by delta, to close a gap at an edge. For a
    // view from 0 to 100 and content from 0 to 300, delta 20 gives -20 and delta -250 gives 50. A
    // disabled axis stays at 0.
    Vector2_v offset{0.0f, 0.0f};
    if (movementType == ScrollRect_MovementType::Unrestricted)
        return offset;
    const Vector3_v contentMin = contentBounds.get_min();
    const Vector3_v contentMax = contentBounds.get_max();
    const Vector3_v viewMin = viewBounds.get_min();
    const Vector3_v viewMax = viewBounds.get_max();
    Vector2_v min{contentMin.x, contentMin.y};
    Vector2_v max{contentMax.x, contentMax.y};
    if (horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        // The left edge is tested first here and the top edge first on the vertical axis, which
        // decides where content smaller than the view is aligned.
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}

float ScrollRect_o::RubberBandOffset(float overStretch, float viewSize)
{
    // Turns an overshoot into the part actually shown, which grows ever more slowly and stays
    // below the view size. An overshoot of 100 in a view of 200 shows 200 * (1 - 1 / 1.275), about
    // 43; the sign is kept.
    const float sign = overStretch >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// ---- Scroll bars and layout.

void ScrollRect_o::UpdateScrollbars(Vector2_v offset)
{
    if (!IsNull(m_HorizontalScrollbar))
    {
        const float contentWidth = m_ContentBounds.get_size().x;
        // The handle shows the visible share of the content and shrinks as the content is pulled
        // past an edge: a view of 100 over content of 400 gives 0.25, and with an offset of 20 it
        // gives 0.2. Content without width fills the bar, which avoids dividing by zero.
        m_HorizontalScrollbar->set_size(
            contentWidth > 0.0f
                ? Mathf_v::Clamp01((m_ViewBounds.get_size().x - std::fabs(offset.x)) / contentWidth)
                : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (!IsNull(m_VerticalScrollbar))
    {
        const float contentHeight = m_ContentBounds.get_size().y;
        m_VerticalScrollbar->set_size(
            contentHeight > 0.0f
                ? Mathf_v::Clamp01((m_ViewBounds.get_size().y - std::fabs(offset.y)) / contentHeight)
                : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

void ScrollRect_o::CacheScrollbarLayout()
{
    m_HorizontalScrollbarRect =
        IsNull(m_HorizontalScrollbar) ? nullptr : vo::As<RectTransform_o>(m_HorizontalScrollbar->get_transform());
    m_VerticalScrollbarRect =
        IsNull(m_VerticalScrollbar) ? nullptr : vo::As<RectTransform_o>(m_VerticalScrollbar->get_transform());
    Transform_o* own = get_transform();
    // A bar may shrink the viewport only if the view and the existing bars are direct children of
    // this object, since the layout places them against the same parent. Without a separate
    // viewport the view is this object itself, not its child, so the expand flags stay off.
    const bool viewIsChild = get_viewRect()->parent() == own;
    const bool horizontalIsChild = IsNull(m_HorizontalScrollbarRect) || m_HorizontalScrollbarRect->parent() == own;
    const bool verticalIsChild = IsNull(m_VerticalScrollbarRect) || m_VerticalScrollbarRect->parent() == own;
    const bool allAreChildren = viewIsChild && horizontalIsChild && verticalIsChild;
    m_HorizontalBarExpandsView = allAreChildren && !IsNull(m_HorizontalScrollbarRect) &&
                                 m_HorizontalScrollbarVisibility == ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VerticalBarExpandsView = allAreChildren && !IsNull(m_VerticalScrollbarRect) &&
                               m_VerticalScrollbarVisibility == ScrollRect_ScrollbarVisibility::AutoHideAndExpandViewport;
    // Sizes are taken once per rebuild; the layout pass uses them as insets and a missing bar
    // counts as 0.
    m_HorizontalBarHeight = IsNull(m_HorizontalScrollbarRect) ? 0.0f : m_HorizontalScrollbarRect->get_rect().get_height();
    m_VerticalBarWidth = IsNull(m_VerticalScrollbarRect) ? 0.0f : m_VerticalScrollbarRect->get_rect().get_width();
}

bool ScrollRect_o::get_horizontalScrollingNeeded()
{
    // Outside play mode scrolling counts as needed, so auto-hidden bars remain visible there.
    if (!Application_o::isPlaying())
        return true;
    // Relies on bounds measured earlier by the caller. The margin of 0.01 keeps rounding noise
    // from switching a bar on.
    return m_ContentBounds.get_size().x - m_ViewBounds.get_size().x > 0.01f;
}

bool ScrollRect_o::get_verticalScrollingNeeded()
{
    if (!Application_o::isPlaying())
        return true;
    return m_ContentBounds.get_size().y - m_ViewBounds.get_size().y > 0.01f;
}

void ScrollRect_o::CalculateLayoutInputHorizontal() {}
void ScrollRect_o::CalculateLayoutInputVertical() {}
// A negative size tells the layout system that this element states no wish of its own, so the size
// of the content doesn't leak out to a parent layout.
float ScrollRect_o::get_minWidth() { return -1.0f; }
float ScrollRect_o::get_preferredWidth() { return -1.0f; }
float ScrollRect_o::get_flexibleWidth() { return -1.0f; }
float ScrollRect_o::get_minHeight() { return -1.0f; }
float ScrollRect_o::get_preferredHeight() { return -1.0f; }
float ScrollRect_o::get_flexibleHeight() { return -1.0f; }
int32_t ScrollRect_o::get_layoutPriority() { return -1; }

namespace
{
// The viewport's and the content's bounds as the layout pass measures them:
// the content not grown to the view.
void ScrollRectMeasure(RectTransform_o* view, Bounds_v& viewBounds, Bounds_v& contentBounds,
                       RectTransform_o* content, vo::Array<Vector3_v>* corners)
{
    Rect_v rect = view->get_rect();
    const Vector2_v center = rect.get_center();
    const Vector2_v size = rect.get_size();
    viewBounds = ScrollRectBounds(Vector3_v{center.x, center.y, 0.0f}, Vector3_v{size.x, size.y, 0.0f});
    if (IsNull(content))
    {
        // Empty bounds make the content no larger than the view, so in play mode no bar is found
        // necessary.
        contentBounds = Bounds_v{};
        return;
    }
    content->GetWorldCornersRow(corners);
    Matrix4x4_v worldToLocal = view->worldToLocalMatrix();
    contentBounds = ScrollRectBoundsOfCorners(corners, worldToLocal);
}
} // namespace

void ScrollRect_o::SetLayoutHorizontal()
{
    // Driven properties are registered anew in each pass, so a bar or viewport that is no longer
    // driven is released.
    m_Tracker.Clear();
    if (m_HorizontalBarExpandsView || m_VerticalBarExpandsView)
    {
        RectTransform_o* view = get_viewRect();
        m_Tracker.Add(this, view, kScrollRectDrivenViewport);
        // The view is first stretched over the whole parent, so the need for bars is judged as if
        // none were there. The content is laid out at that size before it is measured.
        view->set_anchorMin(Vector2_v{0.0f, 0.0f});
        view->set_anchorMax(Vector2_v{1.0f, 1.0f});
        view->set_sizeDelta(Vector2_v{0.0f, 0.0f});
        view->set_anchoredPosition(Vector2_v{0.0f, 0.0f});
        LayoutRebuilder_o::ForceRebuildLayoutImmediate(m_Content);
        ScrollRectMeasure(view, m_ViewBounds, m_ContentBounds, m_Content, m_Corners);
    }
    if (m_VerticalBarExpandsView && get_verticalScrollingNeeded())
    {
        RectTransform_o* view = get_viewRect();
        // With stretched anchors a negative size delta is an inset: a bar 20 wide with spacing 5
        // narrows the view by 25. Narrower content may grow taller, so it is laid out and measured
        // again.
        view->set_sizeDelta(Vector2_v{-(m_VerticalBarWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
        LayoutRebuilder_o::ForceRebuildLayoutImmediate(m_Content);
        ScrollRectMeasure(view, m_ViewBounds, m_ContentBounds, m_Content, m_Corners);
    }
    if (m_HorizontalBarExpandsView && get_horizontalScrollingNeeded())
    {
        RectTransform_o* view = get_viewRect();
        // Only the height changes here, and x keeps the inset the vertical bar may have set above.
        view->set_sizeDelta(Vector2_v{view->get_sizeDelta().x, -(m_HorizontalBarHeight + m_HorizontalScrollbarSpacing)});
        ScrollRectMeasure(view, m_ViewBounds, m_ContentBounds, m_Content, m_Corners);
    }
    // Height lost to the horizontal bar can create a need for the vertical one. For a 100 by 100
    // view, content of 120 by 95 and a 20 high bar, 80 of height remain for 95. The test on
    // sizeDelta limits this to the case where the vertical inset hasn't been applied yet.
    if (m_VerticalBarExpandsView && get_verticalScrollingNeeded())
    {
        RectTransform_o* view = get_viewRect();
        const Vector2_v sizeDelta = view->get_sizeDelta();
        if (sizeDelta.x == 0.0f && sizeDelta.y < 0.0f)
            view->set_sizeDelta(Vector2_v{-(m_VerticalBarWidth + m_VerticalScrollbarSpacing), sizeDelta.y});
    }
}

void ScrollRect_o::SetLayoutVertical()
{
    // Runs after the horizontal pass, whose insets and bounds decide how long each bar is; the
    // bounds are then measured once more for the final view.
    DriveScrollbarRects();
    ScrollRectMeasure(get_viewRect(), m_ViewBounds, m_ContentBounds, m_Content, m_Corners);
}

void ScrollRect_o::DriveScrollbarRects()
{
    // The flags cross over: the horizontal bar's length depends on whether the vertical bar takes
    // room from the view, and the reverse holds further down.
    if (m_VerticalBarExpandsView && !IsNull(m_HorizontalScrollbar) && !IsNull(m_HorizontalScrollbarRect))
    {
        RectTransform_o* bar = m_HorizontalScrollbarRect;
        m_Tracker.Add(this, bar, kScrollRectDrivenHorizontalBar);
        bar->set_anchorMin(Vector2_v{0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2_v{1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2_v{0.0f, bar->get_anchoredPosition().y});
        // The bar is shortened by the same inset as the view, which leaves the corner free for the
        // vertical bar. If that one isn't needed, the bar runs the full width.
        const float width = get_verticalScrollingNeeded() ? -(m_VerticalBarWidth + m_VerticalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2_v{width, bar->get_sizeDelta().y});
    }
    if (m_HorizontalBarExpandsView && !IsNull(m_VerticalScrollbar) && !IsNull(m_VerticalScrollbarRect))
    {
        RectTransform_o* bar = m_VerticalScrollbarRect;
        m_Tracker.Add(this, bar, kScrollRectDrivenVerticalBar);
        // Only the values along the bar's length are driven; x is read back and written unchanged,
        // so its placement across the axis stays as set elsewhere.
        bar->set_anchorMin(Vector2_v{bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax(Vector2_v{bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition(Vector2_v{bar->get_anchoredPosition().x, 0.0f});
        const float height =
            get_horizontalScrollingNeeded() ? -(m_HorizontalBarHeight + m_HorizontalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2_v{bar->get_sizeDelta().x, height});
    }
}

void ScrollRect_o::UpdateScrollbarVisibility()
{
    ApplyScrollbarVisibility(get_verticalScrollingNeeded(), m_Vertical, m_VerticalScrollbarVisibility,
                             m_VerticalScrollbar);
    ApplyScrollbarVisibility(get_horizontalScrollingNeeded(), m_Horizontal, m_HorizontalScrollbarVisibility,
                             m_HorizontalScrollbar);
}

void ScrollRect_o::ApplyScrollbarVisibility(bool needed, bool axisEnabled, ScrollRect_ScrollbarVisibility visibility,
                                            Scrollbar_o* bar)
{
    if (IsNull(bar))
        return;
    // A permanent bar follows the axis switch alone, whereas both auto-hide modes follow the need
    // for scrolling and don't look at the switch.
    const bool wanted = visibility == ScrollRect_ScrollbarVisibility::Permanent ? axisEnabled : needed;
    GameObject_o* go = bar->get_gameObject();
    // Switching only on a difference avoids activation work in each frame, since LateUpdate comes
    // here every time it has content.
    if (go->get_activeSelf() != wanted)
        go->SetActive(wanted);
}

void ScrollRect_o::SetDirty()
{
    // Changes made while inactive need no mark, because OnEnable registers for a rebuild itself.
    if (!UIBehaviour_IsActive(this))
        return;
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
}

void ScrollRect_o::SetDirtyWithRecache()
{
    if (!UIBehaviour_IsActive(this))
        return;
    // This registration leads to Rebuild, whose Prelayout step refreshes the bar cache; marking
    // the layout alone, as SetDirty does, wouldn't request that.
    CanvasUpdateRegistry_o::RegisterCanvasElementForLayoutRebuild(ScrollRectAsElement(this));
    LayoutRebuilder_o::MarkLayoutForRebuild(get_rectTransform());
}
} // namespace DorodEngine::UI
