// DorodEngine.UI.Slider: the selectable that holds a value between a minimum
// and a maximum (optionally whole numbers, halves to even), shows it by the
// anchors of a fill rect and a handle rect (or a filled fill image's fill
// amount), and changes it by presses, drags (from the first movement) and
// moves along its axis. A press on the handle keeps the value (the grab
// offset); a press beside it jumps there. A canvas element whose rebuilds do
// nothing.
//
// A fill image of the filled type takes the normalized value as its fill
// amount, its rect's anchors kept full.
//
// A value that is not a finite number (a caller's or stored data) is taken as
// the minimum, with a warning naming the object: NaN would pass every clamp
// and spread through the anchors into the layout.
//
// Stored scene data: m_FillRect, m_HandleRect, m_Direction, m_MinValue,
// m_MaxValue, m_WholeNumbers, m_Value, m_OnValueChanged.
#pragma once

#include "Managed/DorodEngine/DorodEvent1.h"
#include "Managed/DorodEngine/DrivenRectTransformTracker.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Core/ICanvasElement.h"

namespace DorodEngine::UI
{
struct Slider_o;
enum class Slider_Direction : int32_t;
enum class Slider_Axis : int32_t;

// Slider/SliderEvent: DorodEvent<float>.
void Slider_SliderEvent_Hook(vo::ClassInfo* klass);
VO_MANAGED_CLASS(Slider_SliderEvent, DorodEvent1_o, kUIAssembly, "", vo::kClassNestedPublic | vo::kClassSerializable,
    NESTED(Slider_o, "SliderEvent"),
    CTOR(Public, ()),
    HOOK(Slider_SliderEvent_Hook));

VO_MANAGED_CLASS(Slider, Selectable_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IDragHandler_o, IInitializePotentialDragHandler_o, ICanvasElement_o),
    FIELD(Private, RectTransform_o*, m_FillRect),
    FIELD_ATTRIBUTES(m_FillRect, SerializeField_o),
    FIELD(Private, RectTransform_o*, m_HandleRect),
    FIELD_ATTRIBUTES(m_HandleRect, SerializeField_o),
    FIELD(Private, Slider_Direction, m_Direction),
    FIELD_ATTRIBUTES(m_Direction, SerializeField_o),
    FIELD(Private, float, m_MinValue),
    FIELD_ATTRIBUTES(m_MinValue, SerializeField_o),
    FIELD(Private, float, m_MaxValue, 1.0f),
    FIELD_ATTRIBUTES(m_MaxValue, SerializeField_o),
    FIELD(Private, bool, m_WholeNumbers),
    FIELD_ATTRIBUTES(m_WholeNumbers, SerializeField_o),
    FIELD(Protected, float, m_Value),
    FIELD_ATTRIBUTES(m_Value, SerializeField_o),
    FIELD(Private, Slider_SliderEvent_o*, m_OnValueChanged, vo::New<Slider_SliderEvent_o>()),
    FIELD_ATTRIBUTES(m_OnValueChanged, SerializeField_o),
    FIELD(Private | NonSerialized, Image_o*, m_FillImage),
    FIELD(Private | NonSerialized, Transform_o*, m_FillTransform),
    FIELD(Private | NonSerialized, RectTransform_o*, m_FillContainerRect),
    FIELD(Private | NonSerialized, Transform_o*, m_HandleTransform),
    FIELD(Private | NonSerialized, RectTransform_o*, m_HandleContainerRect),
    FIELD(Private | NonSerialized, Vector2_v, m_Offset),
    FIELD(Private | NonSerialized, DrivenRectTransformTracker_v, m_Tracker),
    CTOR(Protected, ()),
    PROPERTY(Public, RectTransform_o*, fillRect, get, set),
    PROPERTY(Public, RectTransform_o*, handleRect, get, set),
    PROPERTY(Public, Slider_Direction, direction, get, set),
    PROPERTY(Public, float, minValue, get, set),
    PROPERTY(Public, float, maxValue, get, set),
    PROPERTY(Public, bool, wholeNumbers, get, set),
    METHOD(Public | Virtual | NewSlot | SpecialName, float, get_value, ()),
    METHOD(Public | Virtual | NewSlot | SpecialName, void, set_value, (float value)),
    PROPERTY(Public, float, normalizedValue, get, set),
    PROPERTY(Public, Slider_SliderEvent_o*, onValueChanged, get, set),
    PROPERTY(Private, float, stepSize, get),
    METHOD(Public | Virtual | NewSlot, void, Rebuild, (CanvasUpdate_v executing)),
    METHOD(Public | Virtual | NewSlot, void, LayoutComplete, ()),
    METHOD(Public | Virtual | NewSlot, void, GraphicUpdateComplete, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Private, void, UpdateCachedReferences, ()),
    METHOD(Private, float, ClampValue, (float input)),
    METHOD(Public, void, Set, (float input)),
    METHOD(Protected | Virtual | NewSlot, void, Set, (float input, bool sendCallback)),
    METHOD(Protected | Virtual, void, OnRectTransformDimensionsChange, ()),
    PROPERTY(Private, Slider_Axis, axis, get),
    PROPERTY(Private, bool, reverseValue, get),
    METHOD(Private, void, UpdateVisuals, ()),
    METHOD(Private, void, UpdateDrag, (PointerEventData_o * eventData, Camera_o* cam)),
    METHOD(Private, bool, MayDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual, void, OnPointerDown, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnDrag, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual, void, OnMove, (AxisEventData_o * eventData)),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnLeft, ()),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnRight, ()),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnUp, ()),
    METHOD(Public | Virtual, Selectable_o*, FindSelectableOnDown, ()),
    METHOD(Public | Virtual | NewSlot, void, OnInitializePotentialDrag, (PointerEventData_o * eventData)),
    METHOD(Public, void, SetDirection, (Slider_Direction direction, bool includeRectLayouts)));

VO_MANAGED_ENUM(Slider_Direction, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Slider_o, "Direction"), VALUE(LeftToRight, 0), VALUE(RightToLeft, 1), VALUE(BottomToTop, 2),
    VALUE(TopToBottom, 3));
VO_MANAGED_ENUM(Slider_Axis, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Slider_o, "Axis"), VALUE(Horizontal, 0), VALUE(Vertical, 1));
} // namespace DorodEngine::UI
