// DorodEngine.UI.Scrollbar: the selectable scroll bar. It places its handle
// inside the handle's parent (the container) by the handle's anchors: value
// (0..1) the position, size (0..1) the handle's share of the track, and
// numberOfSteps above 1 quantizes the value (halves to even). The handle is
// dragged (from the first movement, keeping the grab offset), a press on the
// track beside the handle pages towards the press by the handle's size once
// a frame at the end of the frame while held, and moves along the axis step
// the value. A canvas element whose rebuilds do nothing.
//
// A value that is not a finite number is taken as 0, with a warning naming
// the object: NaN would pass the clamp and spread through the anchors.
//
// Stored scene data: m_HandleRect, m_Direction, m_Value, m_Size,
// m_NumberOfSteps, m_OnValueChanged.
#pragma once

#include "Managed/DorodEngine/Coroutine.h"
#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/ICanvasElement.h"
#include "Platform/ScriptingRuntime/VoCoroutine.h"

namespace DorodEngine::UI
{
struct Scrollbar_o;
enum class Scrollbar_Direction : int32_t;
enum class Scrollbar_Axis : int32_t;

// Scrollbar/ScrollEvent: DorodEvent<float>.
void Scrollbar_ScrollEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(Scrollbar_ScrollEvent, DorodEvent1_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Scrollbar_o, "ScrollEvent"),
    CTOR(Public, ()),
    HOOK(Scrollbar_ScrollEvent_Hook));

// A scroll bar requires a RectTransform on its object.
void Scrollbar_Hook(vo::ClassInfo* klass);

VO_MANAGED_CLASS(Scrollbar, Selectable_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IBeginDragHandler_o, IDragHandler_o, IInitializePotentialDragHandler_o, ICanvasElement_o),
    FIELD(Private, RectTransform_o*, m_HandleRect),
    FIELD_ATTRIBUTES(m_HandleRect, SerializeField_o),
    FIELD(Private, Scrollbar_Direction, m_Direction),
    FIELD_ATTRIBUTES(m_Direction, SerializeField_o),
    FIELD(Private, float, m_Value),
    FIELD_ATTRIBUTES(m_Value, SerializeField_o),
    FIELD(Private, float, m_Size, 0.2f),
    FIELD_ATTRIBUTES(m_Size, SerializeField_o),
    FIELD(Private, int32_t, m_NumberOfSteps),
    FIELD_ATTRIBUTES(m_NumberOfSteps, SerializeField_o),
    FIELD(Private, Scrollbar_ScrollEvent_o*, m_OnValueChanged, vo::New<Scrollbar_ScrollEvent_o>()),
    FIELD_ATTRIBUTES(m_OnValueChanged, SerializeField_o),
    FIELD(Private | NonSerialized, RectTransform_o*, m_ContainerRect),
    FIELD(Private | NonSerialized, Vector2_v, m_DragOffset),
    FIELD(Private | NonSerialized, DrivenRectTransformTracker_v, m_Tracker),
    FIELD(Private | NonSerialized, Coroutine_o*, m_ClickRepeatRoutine),
    FIELD(Private | NonSerialized, bool, m_PointerDownNotDragging),
    CTOR(Protected, ()),
    PROPERTY(Public, RectTransform_o*, handleRect, get, set),
    PROPERTY(Public, Scrollbar_Direction, direction, get, set),
    PROPERTY(Public, float, value, get, set),
    PROPERTY(Public, float, size, get, set),
    PROPERTY(Public, int32_t, numberOfSteps, get, set),
    PROPERTY(Public, Scrollbar_ScrollEvent_o*, onValueChanged, get, set),
    PROPERTY(Private, float, stepSize, get),
    METHOD(Public | Virtual | NewSlot, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Public | Virtual | NewSlot, void, LayoutComplete, ()),
    METHOD(Public | Virtual | NewSlot, void, GraphicUpdateComplete, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Private, void, CacheContainerRect, ()),
    METHOD(Public, void, Set, (float input)),
    METHOD(Private, void, Set, (float input, bool sendCallback)),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    PROPERTY(Private, Scrollbar_Axis, axis, get),
    PROPERTY(Private, bool, reverseValue, get),
    METHOD(Private, void, UpdateHandle, ()),
    METHOD(Private, void, DragHandleTo, (PointerEventData_o * eventData)),
    METHOD(Private, bool, MayDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnBeginDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual, void, OnPointerDown, (PointerEventData_o * eventData)),
    METHOD(Protected, vo::Enumerator, ClickRepeat, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual, void, OnPointerUp, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual, void, OnMove, (AxisEventData_o * eventData)),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnLeft, ()),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnRight, ()),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnUp, ()),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnDown, ()),
    METHOD(Public | Virtual | NewSlot, void, OnInitializePotentialDrag, (PointerEventData_o * eventData)),
    METHOD(Public, void, SetDirection, (Scrollbar_Direction direction, bool includeRectLayouts)),
    HOOK(Scrollbar_Hook));

VO_MANAGED_ENUM(Scrollbar_Direction, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Scrollbar_o, "Direction"), VALUE(LeftToRight, 0), VALUE(RightToLeft, 1), VALUE(BottomToTop, 2),
    VALUE(TopToBottom, 3));
VO_MANAGED_ENUM(Scrollbar_Axis, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Scrollbar_o, "Axis"), VALUE(Horizontal, 0), VALUE(Vertical, 1));
} // namespace DorodEngine::UI
