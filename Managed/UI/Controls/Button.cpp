/*
 * Turns a left click or a submit into one call of the click event. Both handlers go through Press,
 * which does nothing while the button is inactive or not interactable; a submit then also shows
 * the pressed state and starts a coroutine that ends it.
 */
#include "Managed/UI/Controls/Button.h"

#include "Managed/DorodEngine/Time.h"
#include "Managed/UI/UIModule/UISystemProfilerApi.h"

namespace DorodEngine::UI
{
void Button_ButtonClickedEvent_o::Constructor() {}

void Button_o::Constructor() {}

Button_ButtonClickedEvent_o* Button_o::get_onClick()
{
    return m_OnClick;
}

void Button_o::set_onClick(Button_ButtonClickedEvent_o* value)
{
    m_OnClick = value;
}

void Button_o::Press()
{
    if (!UIBehaviour_IsActive(this) || !Selectable_IsInteractable(this))
        return;
    UISystemProfilerApi_o::AddMarker(VO_LITERAL("Button.onClick"), this);
    vo::NullCheck(m_OnClick)->Invoke();
}

void Button_o::OnPointerClick(PointerEventData_o* eventData)
{
    if (vo::NullCheck(eventData)->button() != PointerEventData_InputButton::Left)
        return;
    Press();
}

void Button_o::OnSubmit(BaseEventData_o* eventData)
{
    Press();
    // The listeners have just run and may have disabled the button, so the check in Press no
    // longer holds.
    if (!UIBehaviour_IsActive(this) || !Selectable_IsInteractable(this))
        return;
    Selectable_DoStateTransition(this, Selectable_SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

vo::Enumerator Button_o::OnFinishSubmit()
{
    const float fadeTime = get_colors().fadeDuration();
    float elapsedTime = 0.0f;
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time_o::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is read after the wait, so changes made meanwhile are shown.
    Selectable_DoStateTransition(this, currentSelectionState(), false);
}
} // namespace DorodEngine::UI
