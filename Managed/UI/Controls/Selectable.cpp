/*
 * Turns pointer, selection and property changes into one visible state, and picks the neighbour a
 * move event goes to. Event handlers first update the pointer and selection flags, then
 * EvaluateAndTransitionToSelectionState derives the stored state, and ApplySelectionState shows it
 * through DoStateTransition. Property setters skip the middle step and show the stored state
 * again. Disabled is never stored: it is substituted while showing, so the state underneath
 * survives. Enabled controls share the static s_List, which OnEnable and OnDisable maintain and
 * FindSelectable searches in list order.
 */
#include "Managed/UI/Controls/Selectable.h"

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Quaternion.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/Utility/EngineObjectNull.h"
#include "Managed/UI/Utility/SetPropertyUtility.h"

#include <limits>

namespace DorodEngine::UI
{
namespace
{
// Finds the method entry by signature and name on Selectable's own class. The name and signature
// must match a METHOD declaration in the header. Each caller keeps the result in a function-local
// static, so the lookup runs once per wrapper.
template <class Sig> const vo::MethodInfo* SelectableSlot(const char* name)
{
    return vo::FindMethod<Sig>(Selectable_o::vo_Class(), name);
}

// Null and zero-length names both count as unset, and the null test must come first because the
// length is read from the object.
bool SelectableTriggerNameSet(vo::Vo2ZozString* name)
{
    return name != nullptr && name->length > 0;
}
} // namespace

// Dispatches on the receiver's actual type, so a derived control that overrides IsInteractable
// also decides for the code here that asks through this wrapper. FindSelectable relies on this for
// candidates of other types.
bool Selectable_IsInteractable(Selectable_o* self)
{
    static const vo::MethodInfo* s_Method = SelectableSlot<bool()>("IsInteractable");
    return vo::CallVirtual<bool()>(vo::NullCheck(self), s_Method);
}

void Selectable_DoStateTransition(Selectable_o* self, Selectable_SelectionState state, bool instant)
{
    static const vo::MethodInfo* s_Method =
        SelectableSlot<void(Selectable_SelectionState, bool)>("DoStateTransition");
    vo::CallVirtual<void(Selectable_SelectionState, bool)>(vo::NullCheck(self), s_Method, state, instant);
}

void Selectable_InstantClearState(Selectable_o* self)
{
    static const vo::MethodInfo* s_Method = SelectableSlot<void()>("InstantClearState");
    vo::CallVirtual<void()>(vo::NullCheck(self), s_Method);
}

Selectable_o* Selectable_FindSelectableOnLeft(Selectable_o* self)
{
    static const vo::MethodInfo* s_Method = SelectableSlot<Selectable_o*()>("FindSelectableOnLeft");
    return vo::CallVirtual<Selectable_o*()>(vo::NullCheck(self), s_Method);
}

Selectable_o* Selectable_FindSelectableOnRight(Selectable_o* self)
{
    static const vo::MethodInfo* s_Method = SelectableSlot<Selectable_o*()>("FindSelectableOnRight");
    return vo::CallVirtual<Selectable_o*()>(vo::NullCheck(self), s_Method);
}

Selectable_o* Selectable_FindSelectableOnUp(Selectable_o* self)
{
    static const vo::MethodInfo* s_Method = SelectableSlot<Selectable_o*()>("FindSelectableOnUp");
    return vo::CallVirtual<Selectable_o*()>(vo::NullCheck(self), s_Method);
}

Selectable_o* Selectable_FindSelectableOnDown(Selectable_o* self)
{
    static const vo::MethodInfo* s_Method = SelectableSlot<Selectable_o*()>("FindSelectableOnDown");
    return vo::CallVirtual<Selectable_o*()>(vo::NullCheck(self), s_Method);
}

void Selectable_o::Constructor() {}

SelectableList* Selectable_o::get_allSelectables()
{
    return vo_GetStatics()->s_List;
}

Navigation_v Selectable_o::get_navigation()
{
    return m_Navigation;
}

// SetStruct takes the field by reference and its result tells whether there is something to show.
// The other struct and class setters follow the same pattern.
void Selectable_o::set_navigation(Navigation_v value)
{
    if (SetPropertyUtility_o::SetStruct(m_Navigation, value))
        OnSetProperty();
}

Selectable_Transition Selectable_o::get_transition()
{
    return m_Transition;
}

void Selectable_o::set_transition(Selectable_Transition value)
{
    if (SetPropertyUtility_o::SetStruct(m_Transition, value))
        OnSetProperty();
}

ColorBlock_v Selectable_o::get_colors()
{
    return m_Colors;
}

// The new block is already stored when the state is shown again, so the change fades with the new
// block's own fadeDuration, and a duration of 0 shows it at once.
void Selectable_o::set_colors(ColorBlock_v value)
{
    if (SetPropertyUtility_o::SetStruct(m_Colors, value))
        OnSetProperty();
}

SpriteState_v Selectable_o::get_spriteState()
{
    return m_SpriteState;
}

void Selectable_o::set_spriteState(SpriteState_v value)
{
    if (SetPropertyUtility_o::SetStruct(m_SpriteState, value))
        OnSetProperty();
}

AnimationTriggers_o* Selectable_o::get_animationTriggers()
{
    return m_AnimationTriggers;
}

void Selectable_o::set_animationTriggers(AnimationTriggers_o* value)
{
    if (SetPropertyUtility_o::SetClass(m_AnimationTriggers, value))
        OnSetProperty();
}

Graphic_o* Selectable_o::get_targetGraphic()
{
    return m_TargetGraphic;
}

void Selectable_o::set_targetGraphic(Graphic_o* value)
{
    if (SetPropertyUtility_o::SetClass(m_TargetGraphic, value))
        OnSetProperty();
}

bool Selectable_o::get_interactable()
{
    return m_Interactable;
}

void Selectable_o::set_interactable(bool value)
{
    // From here on m_Interactable holds the new value, and both branches below read it as such.
    if (!SetPropertyUtility_o::SetStruct(m_Interactable, value))
        return;
    if (!m_Interactable)
    {
        // A control that can no longer be used must not keep the selection. The comparison limits
        // this to the case where this object is the selected one, so another control's selection
        // is left alone.
        EventSystem_o* current = EventSystem_o::get_current();
        if (!IsNull(current) && Object_o::op_Equality(current->get_currentSelectedGameObject(), get_gameObject()))
            current->SetSelectedGameObject(nullptr);
    }
    // While the control was off, events still changed the flags but
    // EvaluateAndTransitionToSelectionState returned early, so the stored state may be stale. It
    // is derived again before being shown; with no event, hovering or being selected is enough for
    // Highlighted.
    if (m_Interactable)
        UpdateSelectionState(nullptr);
    ApplySelectionState(false);
}

bool Selectable_o::get_isPointerInside() { return m_IsPointerInside; }
void Selectable_o::set_isPointerInside(bool value) { m_IsPointerInside = value; }
bool Selectable_o::get_isPointerDown() { return m_IsPointerDown; }
void Selectable_o::set_isPointerDown(bool value) { m_IsPointerDown = value; }
bool Selectable_o::get_hasSelection() { return m_HasSelection; }
void Selectable_o::set_hasSelection(bool value) { m_HasSelection = value; }

Image_o* Selectable_o::get_image()
{
    return vo::As<Image_o>(m_TargetGraphic);
}

void Selectable_o::set_image(Image_o* value)
{
    m_TargetGraphic = value;
}

// Looked up on the object at each call and not cached, so an animator added later is found.
Animator_o* Selectable_o::get_animator()
{
    return GetComponent<Animator_o>();
}

Selectable_SelectionState Selectable_o::get_currentSelectionState()
{
    return m_CurrentSelectionState;
}

void Selectable_o::Awake()
{
    // A target that is already set wins; only an empty one falls back to a graphic on the same
    // object. A graphic added after Awake is therefore not picked up here.
    if (IsNull(m_TargetGraphic))
        m_TargetGraphic = GetComponent<Graphic_o>();
}

// Walks from this object towards the root and combines the canvas groups it meets. With no group
// on the way, interaction stays allowed.
void Selectable_o::OnCanvasGroupChanged()
{
    bool allowed = true;
    Transform_o* t = get_transform();
    while (!IsNull(t))
    {
        // One list is reused for each level, so the walk needs no new list per ancestor.
        t->GetComponents(vo::ClassGetSystemType(CanvasGroup_o::vo_Class()), m_CanvasGroupCache);
        bool stopAfterThisLevel = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->Count(); ++i)
        {
            CanvasGroup_o* group = vo::NullCheck(m_CanvasGroupCache->At(i));
            // A single forbidding group settles the answer, since nothing further up can set
            // allowed back to true.
            if (!group->interactable())
            {
                allowed = false;
                stopAfterThisLevel = true;
            }
            // The flag ends the walk only after this level: the remaining groups on the same
            // object are still examined, and one of them can still forbid.
            if (group->ignoreParentGroups())
                stopAfterThisLevel = true;
        }
        if (stopAfterThisLevel)
            break;
        t = t->parent();
    }
    // Only a change is shown. Unlike set_interactable this does not derive the state again, so
    // when the groups allow interaction once more the control returns to the state evaluated last.
    if (allowed != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = allowed;
        OnSetProperty();
    }
}

void Selectable_o::OnDidApplyAnimationProperties()
{
    // No old value is compared here, so the state is shown again each time the message arrives.
    OnSetProperty();
}

void Selectable_o::OnEnable()
{
    UIBehaviour_o::OnEnable();
    // Appending puts a control that was disabled and enabled again at the end of the list, which
    // matters because FindSelectable keeps the earlier of two equal scores.
    vo_GetStatics()->s_List->Add(this);
    // Only the selection flag is consulted, because OnDisable's clear has reset the pointer flags.
    // Showing it with instant set avoids a visible fade from the cleared look.
    m_CurrentSelectionState =
        m_HasSelection ? Selectable_SelectionState::Highlighted : Selectable_SelectionState::Normal;
    ApplySelectionState(true);
}

void Selectable_o::OnDisable()
{
    // The control leaves the list before its look is cleared, so a search started from then on no
    // longer finds it.
    vo_GetStatics()->s_List->Remove(this);
    Selectable_InstantClearState(this);
    UIBehaviour_o::OnDisable();
}

bool Selectable_o::IsInteractable()
{
    // Both conditions are needed: the interactable property can read true while a canvas group
    // above makes this answer false.
    return m_GroupsAllowInteraction && m_Interactable;
}

// Resets the flags and the look but leaves m_CurrentSelectionState as it was; OnEnable assigns
// that field anew.
void Selectable_o::InstantClearState()
{
    // Read ahead of the switch, so m_AnimationTriggers has to be non-null under every transition,
    // not just Animation.
    vo::Vo2ZozString* triggerName = vo::NullCheck(m_AnimationTriggers)->normalTrigger();
    m_IsPointerInside = false;
    m_IsPointerDown = false;
    m_HasSelection = false;
    switch (m_Transition)
    {
    case Selectable_Transition::ColorTint:
        // Plain white, without colorMultiplier: a multiplier of 2 still clears to (1, 1, 1, 1).
        StartColorTween(Color_v{1.0f, 1.0f, 1.0f, 1.0f}, true);
        break;
    case Selectable_Transition::SpriteSwap:
        // Null removes the override, so the image shows its own sprite again.
        DoSpriteSwap(nullptr);
        break;
    case Selectable_Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

// Works in two steps: pick colour, sprite and trigger for the state, then use the one that the
// transition calls for. The state passed in is not stored, so calling this directly changes the
// look but not currentSelectionState.
void Selectable_o::DoStateTransition(Selectable_SelectionState state, bool instant)
{
    Color_v tintColor;
    Sprite_o* transitionSprite;
    vo::Vo2ZozString* triggerName;
    AnimationTriggers_o* triggers = vo::NullCheck(m_AnimationTriggers);
    switch (state)
    {
    case Selectable_SelectionState::Normal:
        tintColor = m_Colors.normalColor();
        transitionSprite = nullptr;
        triggerName = triggers->normalTrigger();
        break;
    case Selectable_SelectionState::Highlighted:
        tintColor = m_Colors.highlightedColor();
        transitionSprite = m_SpriteState.highlightedSprite();
        triggerName = triggers->highlightedTrigger();
        break;
    case Selectable_SelectionState::Pressed:
        tintColor = m_Colors.pressedColor();
        transitionSprite = m_SpriteState.pressedSprite();
        triggerName = triggers->pressedTrigger();
        break;
    case Selectable_SelectionState::Disabled:
        tintColor = m_Colors.disabledColor();
        transitionSprite = m_SpriteState.disabledSprite();
        triggerName = triggers->disabledTrigger();
        break;
    // A value outside the four states gets opaque black and no sprite rather than uninitialised
    // locals.
    default:
        tintColor = Color_v{0.0f, 0.0f, 0.0f, 1.0f};
        transitionSprite = nullptr;
        triggerName = vo::StringNew("");
        break;
    }
    // An inactive object keeps the look it has, which is normally the cleared one that OnDisable
    // left.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Selectable_Transition::ColorTint:
        // The multiplier applies to alpha too: (0.1, 0.05, 0.02, 0.1) with a multiplier of 10
        // becomes (1, 0.5, 0.2, 1). Only this transition makes use of instant; the sprite and
        // trigger cases take effect without a fade.
        StartColorTween(tintColor * m_Colors.colorMultiplier(), instant);
        break;
    case Selectable_Transition::SpriteSwap:
        DoSpriteSwap(transitionSprite);
        break;
    case Selectable_Transition::Animation:
        TriggerAnimation(triggerName);
        break;
    default:
        break;
    }
}

Selectable_o* Selectable_o::FindSelectableOnLeft()
{
    // Explicit navigation answers with the stored target as it is, even when null or disabled, and
    // never falls back to a search. Navigate checks later whether the target is active.
    if (m_Navigation.mode() == Navigation_Mode::Explicit)
        return m_Navigation.selectOnLeft();
    // The mode is tested as a bit mask, so a mode carrying the bits of both axes passes here and
    // in the vertical searches.
    if ((static_cast<int32_t>(m_Navigation.mode()) & static_cast<int32_t>(Navigation_Mode::Horizontal)) != 0)
        return FindSelectable(get_transform()->rotation() * Vector3_v{-1.0f, 0.0f, 0.0f});
    return nullptr;
}

Selectable_o* Selectable_o::FindSelectableOnRight()
{
    if (m_Navigation.mode() == Navigation_Mode::Explicit)
        return m_Navigation.selectOnRight();
    if ((static_cast<int32_t>(m_Navigation.mode()) & static_cast<int32_t>(Navigation_Mode::Horizontal)) != 0)
        return FindSelectable(get_transform()->rotation() * Vector3_v{1.0f, 0.0f, 0.0f});
    return nullptr;
}

Selectable_o* Selectable_o::FindSelectableOnUp()
{
    if (m_Navigation.mode() == Navigation_Mode::Explicit)
        return m_Navigation.selectOnUp();
    if ((static_cast<int32_t>(m_Navigation.mode()) & static_cast<int32_t>(Navigation_Mode::Vertical)) != 0)
        return FindSelectable(get_transform()->rotation() * Vector3_v{0.0f, 1.0f, 0.0f});
    return nullptr;
}

Selectable_o* Selectable_o::FindSelectableOnDown()
{
    if (m_Navigation.mode() == Navigation_Mode::Explicit)
        return m_Navigation.selectOnDown();
    if ((static_cast<int32_t>(m_Navigation.mode()) & static_cast<int32_t>(Navigation_Mode::Vertical)) != 0)
        return FindSelectable(get_transform()->rotation() * Vector3_v{0.0f, -1.0f, 0.0f});
    return nullptr;
}

// Asks through the virtual wrappers, so a derived control can redirect or block a direction by
// overriding the matching method. Any other direction does nothing.
void Selectable_o::OnMove(AxisEventData_o* eventData)
{
    switch (vo::NullCheck(eventData)->moveDir())
    {
    case MoveDirection::Left:
        Navigate(eventData, Selectable_FindSelectableOnLeft(this));
        break;
    case MoveDirection::Up:
        Navigate(eventData, Selectable_FindSelectableOnUp(this));
        break;
    case MoveDirection::Right:
        Navigate(eventData, Selectable_FindSelectableOnRight(this));
        break;
    case MoveDirection::Down:
        Navigate(eventData, Selectable_FindSelectableOnDown(this));
        break;
    default:
        break;
    }
}

void Selectable_o::OnPointerDown(PointerEventData_o* eventData)
{
    // Other buttons leave the flags, the selection and the look untouched.
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    EventSystem_o* current = EventSystem_o::get_current();
    // Selecting comes before m_IsPointerDown is set, so the evaluation in OnSelect still sees the
    // pointer as up; the evaluation at the end then has the last word. Navigation mode None means
    // that a press does not select the control.
    if (Selectable_IsInteractable(this) && m_Navigation.mode() != Navigation_Mode::None && !IsNull(current))
        current->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control cannot be used, so the flag is right when it becomes usable
    // again.
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable_o::OnPointerUp(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// Takes any pointer regardless of button; the event is passed on because its pressed object
// decides whether hovering highlights.
void Selectable_o::OnPointerEnter(PointerEventData_o* eventData)
{
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable_o::OnPointerExit(PointerEventData_o* eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable_o::OnSelect(BaseEventData_o* eventData)
{
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable_o::OnDeselect(BaseEventData_o* eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

// Only asks the event system. m_HasSelection changes when OnSelect arrives, not here. The request
// is dropped when a selection is already in progress, as when it comes from another object's
// OnSelect.
void Selectable_o::Select()
{
    EventSystem_o* current = EventSystem_o::get_current();
    if (IsNull(current) || current->alreadySelecting())
        return;
    current->SetSelectedGameObject(get_gameObject());
}

void Selectable_o::OnSetProperty()
{
    ApplySelectionState(false);
}

bool Selectable_o::IsPressed()
{
    // Both flags are required, so dragging a held pointer off the control ends the pressed look,
    // and dragging it back restores it.
    return UIBehaviour_IsActive(this) && m_IsPointerInside && m_IsPointerDown;
}

bool Selectable_o::IsPressedObsolete(BaseEventData_o*)
{
    return IsPressed();
}

bool Selectable_o::IsHighlighted(BaseEventData_o* eventData)
{
    // Pressed takes precedence. It also means that the combination of down and inside never
    // reaches the pointer cases below.
    if (!UIBehaviour_IsActive(this) || IsPressed())
        return false;
    bool selected = m_HasSelection;
    if (auto* pointer = vo::As<PointerEventData_o>(eventData))
    {
        GameObject_o* press = pointer->pointerPress();
        GameObject_o* me = get_gameObject();
        // Three pointer cases highlight: held but dragged off after pressing this object, released
        // inside with this object still the pressed one, and plain hovering with nothing pressed.
        // Hovering while the event names another pressed object does not, unless the control is
        // selected.
        selected |= (m_IsPointerDown && !m_IsPointerInside && Object_o::op_Equality(press, me)) ||
                    (!m_IsPointerDown && m_IsPointerInside && Object_o::op_Equality(press, me)) ||
                    (!m_IsPointerDown && m_IsPointerInside && Object_o::op_Equality(press, nullptr));
    }
    else
    {
        // Without pointer data there is no pressed object to compare, so being inside is enough
        // and being held outside is not.
        selected |= m_IsPointerInside;
    }
    return selected;
}

// Stores Pressed, Highlighted or Normal, tested in that order, and shows nothing itself.
void Selectable_o::UpdateSelectionState(BaseEventData_o* eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = Selectable_SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = Selectable_SelectionState::Highlighted;
    else
        m_CurrentSelectionState = Selectable_SelectionState::Normal;
}

void Selectable_o::EvaluateAndTransitionToSelectionState(BaseEventData_o* eventData)
{
    // The flags were already updated by the caller; only the stored state and the look are left
    // alone for a control that is inactive or cannot be used.
    if (!UIBehaviour_IsActive(this) || !Selectable_IsInteractable(this))
        return;
    UpdateSelectionState(eventData);
    ApplySelectionState(false);
}

void Selectable_o::ApplySelectionState(bool instant)
{
    Selectable_SelectionState state = m_CurrentSelectionState;
    // Replaces a local copy only, so the stored state comes back once interaction is allowed. An
    // inactive control passes its stored state on unchanged.
    if (UIBehaviour_IsActive(this) && !Selectable_IsInteractable(this))
        state = Selectable_SelectionState::Disabled;
    Selectable_DoStateTransition(this, state, instant);
}

void Selectable_o::StartColorTween(Color_v targetColor, bool instant)
{
    if (IsNull(m_TargetGraphic))
        return;
    // With these arguments the fade also runs while the time scale is 0, and alpha fades along
    // with the colour channels.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.fadeDuration(), true, true);
}

void Selectable_o::DoSpriteSwap(Sprite_o* newSprite)
{
    Image_o* target = get_image();
    if (IsNull(target))
        return;
    target->set_overrideSprite(newSprite);
}

// Does nothing unless an active, enabled animator with bound playables exists and the name is set.
void Selectable_o::TriggerAnimation(vo::Vo2ZozString* triggername)
{
    if (m_Transition != Selectable_Transition::Animation)
        return;
    Animator_o* target = get_animator();
    if (IsNull(target) || !target->get_isActiveAndEnabled() || !target->hasBoundPlayables() ||
        !SelectableTriggerNameSet(triggername))
        return;
    AnimationTriggers_o* triggers = vo::NullCheck(m_AnimationTriggers);
    // Triggers left pending by earlier states are cleared first, so that an old one cannot fire
    // after the new one. SetTrigger has to come last, because triggername is usually one of the
    // four being reset.
    target->ResetTrigger(triggers->normalTrigger());
    target->ResetTrigger(triggers->pressedTrigger());
    target->ResetTrigger(triggers->highlightedTrigger());
    target->ResetTrigger(triggers->disabledTrigger());
    target->SetTrigger(triggername);
}

// Casts from the edge of this rect towards dir, given in world space, and returns the listed
// control with the best mix of alignment and closeness, or null when none lies ahead.
Selectable_o* Selectable_o::FindSelectable(Vector3_v dir)
{
    dir = dir.normalized();
    Transform_o* own = get_transform();
    // GetPointOnRectEdge works in the rect's own axes, so the world direction is turned back by
    // the control's rotation, and the resulting point is then taken to world space.
    const Vector3_v localDir = Quaternion_v::Inverse(own->rotation()) * dir;
    const Vector3_v pos =
        own->TransformPoint(GetPointOnRectEdge(vo::As<RectTransform_o>(own), Vector2_v{localDir.x, localDir.y}));
    float maxScore = -std::numeric_limits<float>::infinity();
    Selectable_o* bestPick = nullptr;
    SelectableList* list = vo_GetStatics()->s_List;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        Selectable_o* sel = list->At(i);
        if (sel == this || IsNull(sel))
            continue;
        // A candidate must be usable and take part in navigation itself, whatever this control's
        // own mode is.
        if (!Selectable_IsInteractable(sel) || sel->m_Navigation.mode() == Navigation_Mode::None)
            continue;
        Transform_o* selTransform = sel->get_transform();
        // A transform that is not a RectTransform is measured from its origin.
        Vector3_v selCenter{0.0f, 0.0f, 0.0f};
        if (auto* selRect = vo::As<RectTransform_o>(selTransform))
        {
            const Vector2_v center = selRect->get_rect().get_center();
            selCenter = Vector3_v{center.x, center.y, 0.0f};
        }
        const Vector3_v myVector = selTransform->TransformPoint(selCenter) - pos;
        const float dot = Vector3_v::Dot(dir, myVector);
        // Drops candidates beside or behind the edge point. One lying exactly on that point also
        // gives 0 and is dropped, which keeps the division below from dividing by zero.
        if (dot <= 0.0f)
            continue;
        // Equals the cosine of the angle divided by the distance. From the edge point, an offset
        // of (30, 0) scores 30 / 900 = 0.033 for a move right, while (30, 30) scores 30 / 1800 =
        // 0.017.
        const float score = dot / myVector.sqrMagnitude();
        // The strict comparison leaves the first of several equal candidates in place.
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

Vector3_v Selectable_o::GetPointOnRectEdge(RectTransform_o* rect, Vector2_v dir)
{
    if (IsNull(rect))
        return Vector3_v{0.0f, 0.0f, 0.0f};
    // A zero direction skips the division and yields the rect's centre.
    if (dir != Vector2_v{0.0f, 0.0f})
    {
        const float ax = dir.x < 0.0f ? -dir.x : dir.x;
        const float ay = dir.y < 0.0f ? -dir.y : dir.y;
        // Scales the larger component to 1 or -1 so the point lands on the border. (0.6, 0.8)
        // becomes (0.75, 1); on a 20 by 20 rect centred on (10, 10) that gives (17.5, 20), on the
        // top edge.
        dir = dir / (ax > ay ? ax : ay);
    }
    Rect_v r = rect->get_rect();
    const Vector2_v center = r.get_center();
    const Vector2_v size = r.get_size();
    const Vector2_v point = center + Vector2_v::Scale(size, dir * 0.5f);
    return Vector3_v{point.x, point.y, 0.0f};
}

void Selectable_o::Navigate(AxisEventData_o* eventData, Selectable_o* sel)
{
    // Leaves the selection where it is when there is no neighbour or it is inactive, which can
    // happen with an explicit target.
    if (!IsNull(sel) && UIBehaviour_IsActive(sel))
        vo::NullCheck(eventData)->set_selectedObject(sel->get_gameObject());
}
} // namespace DorodEngine::UI
