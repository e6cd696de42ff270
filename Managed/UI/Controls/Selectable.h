// DorodEngine.UI.Selectable: the base of every interactive control. It lists
// every enabled selectable (allSelectables, in enabling order: the live list,
// which callers must not change), decides whether the control may be used
// (its own interactable flag and the canvas groups above it), tracks its
// state (normal, highlighted, pressed, disabled) from pointer and selection
// events, shows that state by tinting its target graphic, swapping the
// target image's sprite or setting an animator trigger, and finds the
// neighbour that move events select.
//
// Stored scene data: m_Navigation ("navigation"), m_Transition
// ("transition"), m_Colors ("colors"), m_SpriteState ("spriteState"),
// m_AnimationTriggers ("animationTriggers"), m_Interactable, m_TargetGraphic
// ("highlightGraphic", "m_HighlightGraphic").
//
// The animation transition sets triggers only on an active, enabled animator
// with bound playables; no animator binds playables yet, so it shows nothing.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/RectTransform.h"
#include "Managed/DorodEngine/SerializationAttributes.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/Vector2.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/UI/Core/Graphic.h"
#include "Managed/UI/Core/Image.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/UIModule/CanvasGroup.h"
#include "Managed/UI/Utility/AnimationTriggers.h"
#include "Managed/UI/Utility/ColorBlock.h"
#include "Managed/UI/Utility/Navigation.h"
#include "Managed/UI/Utility/SpriteState.h"
#include "Platform/ScriptingRuntime/VoManagedEnum.h"

namespace DorodEngine::UI
{
enum class Selectable_Transition : int32_t;
enum class Selectable_SelectionState : int32_t;

using SelectableList = vo::List<struct Selectable_o*>;
using CanvasGroupList = vo::List<CanvasGroup_o*>;

VO_MANAGED_CLASS(Selectable, UIBehaviour_o, kUIAssembly, "DorodEngine.UI", vo::kClassPublic,
    INTERFACES(IMoveHandler_o, IPointerDownHandler_o, IPointerUpHandler_o, IPointerEnterHandler_o,
               IPointerExitHandler_o, ISelectHandler_o, IDeselectHandler_o),
    STATIC_FIELD(Protected, SelectableList*, s_List, SelectableList::New()),
    FIELD(Private, Navigation_v, m_Navigation, Navigation_v::get_defaultNavigation()),
    FIELD_ATTRIBUTES(m_Navigation, SerializeField_o),
    FIELD(Private, Selectable_Transition, m_Transition, static_cast<Selectable_Transition>(1)),
    FIELD_ATTRIBUTES(m_Transition, SerializeField_o),
    FIELD(Private, ColorBlock_v, m_Colors, ColorBlock_v::get_defaultColorBlock()),
    FIELD_ATTRIBUTES(m_Colors, SerializeField_o),
    FIELD(Private, SpriteState_v, m_SpriteState),
    FIELD_ATTRIBUTES(m_SpriteState, SerializeField_o),
    FIELD(Private, AnimationTriggers_o*, m_AnimationTriggers, vo::New<AnimationTriggers_o>()),
    FIELD_ATTRIBUTES(m_AnimationTriggers, SerializeField_o),
    FIELD(Private, bool, m_Interactable, true),
    FIELD_ATTRIBUTES(m_Interactable, SerializeField_o),
    FIELD(Private, Graphic_o*, m_TargetGraphic),
    FIELD_ATTRIBUTES(m_TargetGraphic, SerializeField_o),
    FIELD(Private | NonSerialized, bool, m_GroupsAllowInteraction, true),
    FIELD(Private | NonSerialized, Selectable_SelectionState, m_CurrentSelectionState),
    FIELD(Private | NonSerialized, bool, m_IsPointerInside),
    FIELD(Private | NonSerialized, bool, m_IsPointerDown),
    FIELD(Private | NonSerialized, bool, m_HasSelection),
    FIELD(Private | NonSerialized, CanvasGroupList*, m_CanvasGroupCache, CanvasGroupList::New()),
    CTOR(Protected, ()),
    STATIC_PROPERTY(Public, SelectableList*, allSelectables, get),
    PROPERTY(Public, Navigation_v, navigation, get, set),
    PROPERTY(Public, Selectable_Transition, transition, get, set),
    PROPERTY(Public, ColorBlock_v, colors, get, set),
    PROPERTY(Public, SpriteState_v, spriteState, get, set),
    PROPERTY(Public, AnimationTriggers_o*, animationTriggers, get, set),
    PROPERTY(Public, Graphic_o*, targetGraphic, get, set),
    PROPERTY(Public, bool, interactable, get, set),
    PROPERTY(Protected, bool, isPointerInside, get, set),
    PROPERTY(Protected, bool, isPointerDown, get, set),
    PROPERTY(Protected, bool, hasSelection, get, set),
    // The target graphic when it is an Image; setting stores the target
    // graphic without re-evaluating the state.
    PROPERTY(Public, Image_o*, image, get, set),
    PROPERTY(Public, Animator_o*, animator, get),
    PROPERTY(Protected, Selectable_SelectionState, currentSelectionState, get),
    // The overrides of UIBehaviour's messages.
    METHOD(Protected | Virtual, void, Awake, ()),
    METHOD(Protected | Virtual, void, OnCanvasGroupChanged, ()),
    METHOD(Protected | Virtual, void, OnDidApplyAnimationProperties, ()),
    METHOD(Protected | Virtual, void, OnEnable, ()),
    METHOD(Protected | Virtual, void, OnDisable, ()),
    // The virtual slots of selectables, in order.
    METHOD(Public | Virtual | NewSlot, bool, IsInteractable, ()),
    METHOD(Protected | Virtual | NewSlot, void, InstantClearState, ()),
    METHOD(Protected | Virtual | NewSlot, void, DoStateTransition, (Selectable_SelectionState state, bool instant)),
    METHOD(Public | Virtual | NewSlot, Selectable_o*, FindSelectableOnLeft, ()),
    METHOD(Public | Virtual | NewSlot, Selectable_o*, FindSelectableOnRight, ()),
    METHOD(Public | Virtual | NewSlot, Selectable_o*, FindSelectableOnUp, ()),
    METHOD(Public | Virtual | NewSlot, Selectable_o*, FindSelectableOnDown, ()),
    METHOD(Public | Virtual | NewSlot, void, OnMove, (AxisEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnPointerDown, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnPointerUp, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnPointerEnter, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnPointerExit, (PointerEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnSelect, (BaseEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, OnDeselect, (BaseEventData_o * eventData)),
    METHOD(Public | Virtual | NewSlot, void, Select, ()),
    // The rest.
    METHOD(Private, void, OnSetProperty, ()),
    METHOD(Protected, bool, IsPressed, ()),
    // Obsolete ("Is Pressed no longer requires eventData"): the argument is ignored.
    METHOD_AS(Protected, bool, IsPressedObsolete, IsPressed, (BaseEventData_o * eventData)),
    METHOD(Protected, bool, IsHighlighted, (BaseEventData_o * eventData)),
    METHOD(Protected, void, UpdateSelectionState, (BaseEventData_o * eventData)),
    METHOD(Private, void, EvaluateAndTransitionToSelectionState, (BaseEventData_o * eventData)),
    METHOD(Private, void, ApplySelectionState, (bool instant)),
    METHOD(Private, void, StartColorTween, (Color_v targetColor, bool instant)),
    METHOD(Private, void, DoSpriteSwap, (Sprite_o * newSprite)),
    METHOD(Private, void, TriggerAnimation, (vo::Vo2ZozString * triggername)),
    METHOD(Public, Selectable_o*, FindSelectable, (Vector3_v dir)),
    STATIC_METHOD(Private, Vector3_v, GetPointOnRectEdge, (RectTransform_o * rect, Vector2_v dir)),
    METHOD(Private, void, Navigate, (AxisEventData_o * eventData, Selectable_o* sel)));

VO_MANAGED_ENUM(Selectable_Transition, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Selectable_o, "Transition"), VALUE(None, 0), VALUE(ColorTint, 1), VALUE(SpriteSwap, 2), VALUE(Animation, 3));
VO_MANAGED_ENUM(Selectable_SelectionState, int32_t, kUIAssembly, "", vo::kClassNestedPublic,
    NESTED(Selectable_o, "SelectionState"), VALUE(Normal, 0), VALUE(Highlighted, 1), VALUE(Pressed, 2),
    VALUE(Disabled, 3));

// The receiver's overrides (virtual calls), as the selectables' own code calls them.
bool Selectable_IsInteractable(Selectable_o* self);
void Selectable_DoStateTransition(Selectable_o* self, Selectable_SelectionState state, bool instant);
void Selectable_InstantClearState(Selectable_o* self);
Selectable_o* Selectable_FindSelectableOnLeft(Selectable_o* self);
Selectable_o* Selectable_FindSelectableOnRight(Selectable_o* self);
Selectable_o* Selectable_FindSelectableOnUp(Selectable_o* self);
Selectable_o* Selectable_FindSelectableOnDown(Selectable_o* self);
} // namespace DorodEngine::UI
