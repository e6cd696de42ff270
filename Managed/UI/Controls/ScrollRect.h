// DorodEngine.UI.ScrollRect: the scroll view. It moves one child rect, the
// content, inside a view rect (the viewport, or its own rect without one):
// by left-button drags that follow the pointer from where the drag began,
// by the wheel (y negated; a one-axis view takes the larger component), by
// inertia after release (the speed keeps decelerationRate of itself per
// second of unscaled time and stops below 1), by an elastic spring
// (SmoothDamp over elasticity seconds) that pulls over-scrolled content back,
// and by normalized positions (0..1 per axis, moving the content's local
// position only when it is more than 0.01 away). Content smaller than the
// view counts as grown to the view about its pivot. Every change of the
// bounds or of the content's position is reported once per frame with the
// normalized position.
//
// Scroll bars: each bar's value listens to the view's normalized position on
// its axis and is fed back with its size (the visible share) and value; a bar
// is shown permanently (while its axis is enabled) or only while its axis
// needs scrolling; an auto-hiding bar may shrink the viewport to make room
// for itself when the viewport and the bars are direct children. As a
// layout group it fits the viewport and places the bars in the layout passes,
// and reports no size wishes (-1 each).
//
// A zero or negative unscaled frame time while dragging leaves the drag
// speed as it was (no division by it), and so does an estimate that is not
// finite: the content would otherwise coast to NaN after release.
//
// Stored scene data: m_Content, m_Horizontal, m_Vertical, m_MovementType,
// m_Elasticity, m_Inertia, m_DecelerationRate, m_ScrollSensitivity,
// m_Viewport, m_HorizontalScrollbar, m_VerticalScrollbar,
// m_HorizontalScrollbarVisibility, m_VerticalScrollbarVisibility,
// m_HorizontalScrollbarSpacing, m_VerticalScrollbarSpacing, m_OnValueChanged.
// Needs a RectTransform; one per object.
#pragma once

#include "Managed/DorodEngine/Bounds.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/DorodEngine/Matrix4x4.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Core/ICanvasElement.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/ILayoutElement.h"
#include "Managed/UI/Layout/ILayoutGroup.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
struct ScrollRect_o;
enum class ScrollRect_MovementType : int32_t;
enum class ScrollRect_ScrollbarVisibility : int32_t;

// ScrollRect/ScrollRectEvent: DorodEvent<Vector2>.
void ScrollRect_ScrollRectEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(ScrollRect_ScrollRectEvent, DorodEvent1_o, kUIAssembly, "",
                 vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(ScrollRect_o, "ScrollRectEvent"),
    CTOR(Public, ()),
    HOOK(ScrollRect_ScrollRectEvent_Hook));

void ScrollRect_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(ScrollRect, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IInitializePotentialDragHandler_o, IBeginDragHandler_o, IEndDragHandler_o, IDragHandler_o,
               IScrollHandler_o, ICanvasElement_o, ILayoutElement_o, ILayoutGroup_o),
    FIELD(Private, RectTransform_o*, m_Content),
    FIELD_ATTRIBUTES(m_Content, SerializeField_o),
    FIELD(Private, bool, m_Horizontal, true),
    FIELD_ATTRIBUTES(m_Horizontal, SerializeField_o),
    FIELD(Private, bool, m_Vertical, true),
    FIELD_ATTRIBUTES(m_Vertical, SerializeField_o),
    FIELD(Private, ScrollRect_MovementType, m_MovementType, static_cast<ScrollRect_MovementType>(1)),
    FIELD_ATTRIBUTES(m_MovementType, SerializeField_o),
    FIELD(Private, float, m_Elasticity, 0.1f),
    FIELD_ATTRIBUTES(m_Elasticity, SerializeField_o),
    FIELD(Private, bool, m_Inertia, true),
    FIELD_ATTRIBUTES(m_Inertia, SerializeField_o),
    FIELD(Private, float, m_DecelerationRate, 0.135f),
    FIELD_ATTRIBUTES(m_DecelerationRate, SerializeField_o),
    FIELD(Private, float, m_ScrollSensitivity, 1.0f),
    FIELD_ATTRIBUTES(m_ScrollSensitivity, SerializeField_o),
    FIELD(Private, RectTransform_o*, m_Viewport),
    FIELD_ATTRIBUTES(m_Viewport, SerializeField_o),
    FIELD(Private, Scrollbar_o*, m_HorizontalScrollbar),
    FIELD_ATTRIBUTES(m_HorizontalScrollbar, SerializeField_o),
    FIELD(Private, Scrollbar_o*, m_VerticalScrollbar),
    FIELD_ATTRIBUTES(m_VerticalScrollbar, SerializeField_o),
    FIELD(Private, ScrollRect_ScrollbarVisibility, m_HorizontalScrollbarVisibility),
    FIELD_ATTRIBUTES(m_HorizontalScrollbarVisibility, SerializeField_o),
    FIELD(Private, ScrollRect_ScrollbarVisibility, m_VerticalScrollbarVisibility),
    FIELD_ATTRIBUTES(m_VerticalScrollbarVisibility, SerializeField_o),
    FIELD(Private, float, m_HorizontalScrollbarSpacing),
    FIELD_ATTRIBUTES(m_HorizontalScrollbarSpacing, SerializeField_o),
    FIELD(Private, float, m_VerticalScrollbarSpacing),
    FIELD_ATTRIBUTES(m_VerticalScrollbarSpacing, SerializeField_o),
    FIELD(Private, ScrollRect_ScrollRectEvent_o*, m_OnValueChanged, vo::New<ScrollRect_ScrollRectEvent_o>()),
    FIELD_ATTRIBUTES(m_OnValueChanged, SerializeField_o),
    FIELD(Private | NonSerialized, Vector2_v, m_DragStartCursor),
    FIELD(Private | NonSerialized, Vector2_v, m_DragStartContentPosition),
    FIELD(Private | NonSerialized, RectTransform_o*, m_ViewRect),
    FIELD(Private | NonSerialized, Bounds_v, m_ContentBounds),
    FIELD(Private | NonSerialized, Bounds_v, m_ViewBounds),
    FIELD(Private | NonSerialized, Vector2_v, m_Velocity),
    FIELD(Private | NonSerialized, bool, m_Dragging),
    FIELD(Private | NonSerialized, Vector2_v, m_PrevContentPosition),
    FIELD(Private | NonSerialized, Bounds_v, m_PrevContentBounds),
    FIELD(Private | NonSerialized, Bounds_v, m_PrevViewBounds),
    FIELD(Private | NonSerialized, bool, m_LayoutRebuilt),
    FIELD(Private | NonSerialized, bool, m_HorizontalBarExpandsView),
    FIELD(Private | NonSerialized, bool, m_VerticalBarExpandsView),
    FIELD(Private | NonSerialized, float, m_HorizontalBarHeight),
    FIELD(Private | NonSerialized, float, m_VerticalBarWidth),
    FIELD(Private | NonSerialized, RectTransform_o*, m_RectTransform),
    FIELD(Private | NonSerialized, RectTransform_o*, m_HorizontalScrollbarRect),
    FIELD(Private | NonSerialized, RectTransform_o*, m_VerticalScrollbarRect),
    FIELD(Private | NonSerialized, DrivenRectTransformTracker_v, m_Tracker),
    FIELD(Private | NonSerialized, vo::Array<Vector3_v>*, m_Corners, vo::Array<Vector3_v>::New(4)),
    CTOR(Protected, ()),
    PROPERTY(Public, RectTransform_o*, content, get, set),
    PROPERTY(Public, bool, horizontal, get, set),
    PROPERTY(Public, bool, vertical, get, set),
    PROPERTY(Public, ScrollRect_MovementType, movementType, get, set),
    PROPERTY(Public, float, elasticity, get, set),
    PROPERTY(Public, bool, inertia, get, set),
    PROPERTY(Public, float, decelerationRate, get, set),
    PROPERTY(Public, float, scrollSensitivity, get, set),
    PROPERTY(Public, RectTransform_o*, viewport, get, set),
    PROPERTY(Public, Scrollbar_o*, horizontalScrollbar, get, set),
    PROPERTY(Public, Scrollbar_o*, verticalScrollbar, get, set),
    PROPERTY(Public, ScrollRect_ScrollbarVisibility, horizontalScrollbarVisibility, get, set),
    PROPERTY(Public, ScrollRect_ScrollbarVisibility, verticalScrollbarVisibility, get, set),
    PROPERTY(Public, float, horizontalScrollbarSpacing, get, set),
    PROPERTY(Public, float, verticalScrollbarSpacing, get, set),
    PROPERTY(Public, ScrollRect_ScrollRectEvent_o*, onValueChanged, get, set),
    PROPERTY(Public, RectTransform_o*, viewRect, get),
    PROPERTY(Public, Vector2_v, velocity, get, set),
    PROPERTY(Public, RectTransform_o*, rectTransform, get),
    METHOD(Public | Virtual | NewSlot, void, SetContentAnchoredPosition, (Vector2_v position)),
    METHOD(Public | Virtual | NewSlot, void, SetNormalizedPosition, (float value, int32_t axis)),
    METHOD(Public | Virtual | NewSlot, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Public | Virtual | NewSlot, void, LayoutComplete, ()),
    METHOD(Public | Virtual | NewSlot, void, GraphicUpdateComplete, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Public | Virtual, bool, IsActive, ()),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    METHOD(Public, void, StopMovement, ()),
    METHOD(Public | Virtual | NewSlot, void, OnInitializePotentialDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnBeginDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnEndDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnScroll, (PointerEventData_o * eventData)),
    METHOD(Private, void, LateUpdate, ()),
    PROPERTY(Public, Vector2_v, normalizedPosition, get, set),
    PROPERTY(Public, float, horizontalNormalizedPosition, get, set),
    PROPERTY(Public, float, verticalNormalizedPosition, get, set),
    METHOD(Private, void, SetHorizontalNormalizedPosition, (float value)),
    METHOD(Private, void, SetVerticalNormalizedPosition, (float value)),
    METHOD(Public, void, UpdateBounds, ()),
    METHOD(Private, Bounds_v, GetContentBounds, ()),
    METHOD(Public, Vector2_v, CalculateOffset, (Vector2_v delta)),
    STATIC_METHOD(Public, Vector2_v, OffsetToView,
                  (Bounds_v viewBounds, Bounds_v contentBounds, bool horizontal, bool vertical,
                   ScrollRect_MovementType movementType, Vector2_v delta)),
    STATIC_METHOD(Public, float, RubberBandOffset, (float overStretch, float viewSize)),
    METHOD(Private, void, EnsureLayoutRebuilt, ()),
    METHOD(Private, void, RememberPreviousState, ()),
    METHOD(Private, void, UpdateScrollbars, (Vector2_v offset)),
    METHOD(Private, void, CacheScrollbarLayout, ()),
    PROPERTY(Public, bool, horizontalScrollingNeeded, get),
    PROPERTY(Public, bool, verticalScrollingNeeded, get),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, CalculateLayoutInputVertical, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleWidth, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_minHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_preferredHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_flexibleHeight, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, int32_t, get_layoutPriority, ()),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutHorizontal, ()),
    METHOD(Public | Virtual | NewSlot, void, SetLayoutVertical, ()),
    METHOD(Private, void, DriveScrollbarRects, ()),
    METHOD(Private, void, UpdateScrollbarVisibility, ()),
    STATIC_METHOD(Private, void, ApplyScrollbarVisibility,
                  (bool needed, bool axisEnabled, ScrollRect_ScrollbarVisibility visibility, Scrollbar_o* bar)),
    METHOD(Protected, void, SetDirty, ()),
    METHOD(Protected, void, SetDirtyWithRecache, ()),
    HOOK(ScrollRect_Hook),
    CPP(// What the tests read of the state the Parts keep private.
        Bounds_v contentBounds() const { return m_ContentBounds; }
        Bounds_v viewBounds() const { return m_ViewBounds; }
        bool dragging() const { return m_Dragging; }
        bool horizontalBarExpandsView() const { return m_HorizontalBarExpandsView; }
        bool verticalBarExpandsView() const { return m_VerticalBarExpandsView; }));

VO_MANAGED_ENUM(ScrollRect_MovementType, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(ScrollRect_o, "MovementType"), VALUE(Unrestricted, 0), VALUE(Elastic, 1), VALUE(Clamped, 2));
VO_MANAGED_ENUM(ScrollRect_ScrollbarVisibility, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(ScrollRect_o, "ScrollbarVisibility"), VALUE(Permanent, 0), VALUE(AutoHide, 1),
    VALUE(AutoHideAndExpandViewport, 2));
} // namespace DorodEngine::UI
