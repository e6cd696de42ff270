/*
 * Draws one power slot as a bar, a flashing icon and a ready mark. Bind registers the view with a
 * slot; charge gains then only set a target that Tick approaches frame by frame, while a running
 * power's remaining time is shown at once. Both ways end in SetValue, which sets the bar's height,
 * the full sound and the images. Sliding has a state machine of its own, so a view can move and
 * fill at the same time.
 */
#include "Managed/Game/Hud/PowerSlotView.h"

#include "Managed/DorodEngine/Component.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Mathf.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/Game/Audio/GameAudio.h"
#include "Managed/Game/Core/ScriptHelpers.h"
#include "Managed/Game/Services/Singleton.h"

namespace SpaceShooter
{
using DorodEngine::Object_o;

namespace
{
constexpr float kSlotFlashTime = 0.2f;
// Percentage points a second: a step from 40 to 60 takes 0.2 s.
constexpr float kSlotFillRate = 100.0f;
constexpr float kSlotSlideSpeed = 500.0f;
// The bar's height is the base plus a share of this span: 36 when empty, 88 at half and 140 when
// full, if no curve bends it.
constexpr float kSlotBarSpan = 104.0f;
constexpr float kSlotBarBase = 36.0f;

// The image's material replaced by its own copy; the copy, or null without
// a material.
DorodEngine::Material_o* OwnSlotMaterial(DorodEngine::UI::Image_o* image)
{
    if (!Object_o::op_Implicit(image))
        return nullptr;
    DorodEngine::Material_o* shared = image->get_material();
    if (!Object_o::op_Implicit(shared))
        return nullptr;
    // Several images can share one material, so the flasher gets a copy and its changes stay with
    // this image.
    DorodEngine::Material_o* copy = DorodEngine::Object_InstantiateOf(shared);
    image->set_material(copy);
    return copy;
}

void ShowSlotImage(DorodEngine::UI::Image_o* image, bool shown)
{
    if (Object_o::op_Implicit(image))
        image->set_enabled(shown);
}
} // namespace

void PowerSlotView_o::Awake()
{
    rect = DorodEngine::Component_GetComponentOf<DorodEngine::RectTransform_o>(this);
}

void PowerSlotView_o::Start()
{
    iconBlinker = vo::New<MaterialFlasher_o>(OwnSlotMaterial(iconImage));
    barBlinker = vo::New<MaterialFlasher_o>(OwnSlotMaterial(barImage));
    targetValue = 0.0f;
    tickMachine.SetState(nullptr, Action(this, "Tick"));
}

void PowerSlotView_o::Update()
{
    tickMachine.Update();
    moveMachine.Update();
}

void PowerSlotView_o::Bind(PowerSlot_o* s)
{
    // Binding the same slot again changes nothing, so its listeners aren't added twice.
    if (s == slot)
        return;
    if (slot != nullptr)
        slot->RemoveListeners(stateHandler, valueHandler);
    if (s == nullptr)
    {
        slot = nullptr;
        return;
    }
    // The delegates are created once and kept, so the later RemoveListeners call gets the same
    // pair that was added.
    if (stateHandler == nullptr)
    {
        stateHandler = PowerSlotHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSlotStateChanged", 1));
        valueHandler = PowerSlotHandler_o::New(this, vo::ClassGetMethod(vo_Class(), "OnSlotValueChanged", 1));
    }
    s->AddListeners(stateHandler, valueHandler);
    slot = s;
    targetValue = s->get_ChargePercent();
    // Shows the new slot's charge at once, without a fill animation from the old slot's value.
    SetValue(targetValue);
    if (s->get_Active())
    {
        active = true;
        if (barBlinker != nullptr)
            barBlinker->SetActive(true);
    }
}

void PowerSlotView_o::Unbind()
{
    Bind(nullptr);
}

void PowerSlotView_o::SetTargetValue(float v)
{
    targetValue = v;
}

void PowerSlotView_o::SetValue(float v)
{
    if (!Object_o::op_Implicit(barRect))
        return;
    // The sound belongs to the step that reaches 100: going from 95 to 100 plays it, setting 100
    // again does not.
    if (v >= 100.0f && shownValue < v)
        Singleton<GameAudio_o>::get_Instance()->PlayPresetSound1();
    shownValue = v;
    // The curve works on 0 to 1, so the percentage is scaled down first; without a curve the share
    // is used as it is.
    const float factor = barCurve != nullptr ? barCurve->Evaluate(v * 0.01f) : v * 0.01f;
    DorodEngine::Vector2_v size = barRect->get_sizeDelta();
    size.y = factor * kSlotBarSpan + kSlotBarBase;
    barRect->set_sizeDelta(size);
    // The exact comparison holds because MoveTowards ends on the target itself. While the power is
    // on the bar stays visible, even at 100.
    const bool ready = !active && v == 100.0f;
    ShowSlotImage(barImage, !ready);
    ShowSlotImage(readyImage, ready);
}

void PowerSlotView_o::SetHighlight(bool on)
{
    auto* animator = DorodEngine::Component_GetComponentOf<DorodEngine::Animator_o>(this);
    if (Object_o::op_Implicit(animator))
        animator->SetBool(VO_LITERAL("Highlight"), on);
}

// Only whether the duration is above zero matters: the slide then runs at the fixed speed, so its
// time depends on the distance.
void PowerSlotView_o::MoveTo(float duration, float x, float y)
{
    if (duration > 0.0f)
    {
        moveTarget = DorodEngine::Vector2_v{x, y};
        moveMachine.SetState(nullptr, Action(this, "MoveStep"));
        return;
    }
    if (Object_o::op_Implicit(rect))
        rect->set_anchoredPosition(DorodEngine::Vector2_v{x, y});
    // Ends a slide still under way; its next step would otherwise pull the view off towards the
    // old target.
    moveMachine.Clear();
}

void PowerSlotView_o::OnSlotStateChanged(PowerSlot_o* s)
{
    if (s == nullptr)
        return;
    targetValue = s->get_TimePercent();
    SetValue(targetValue);
    const bool on = s->get_Active();
    // The blinker is touched only when the state really changes, so repeated events leave a
    // running blink alone.
    if (on != active)
    {
        active = on;
        if (barBlinker != nullptr)
            barBlinker->SetActive(on);
    }
}

void PowerSlotView_o::OnSlotValueChanged(PowerSlot_o* s)
{
    if (s == nullptr)
        return;
    // A running power is shown by its remaining time and an idle slot by its charge. Only the
    // charge gets the flash and the gradual fill.
    if (s->get_Active())
    {
        targetValue = s->get_TimePercent();
        SetValue(targetValue);
        return;
    }
    targetValue = s->get_ChargePercent();
    if (iconBlinker != nullptr)
        iconBlinker->SetActive(true);
    // Another gain during a flash sets the full 0.2 s again, so quick gains join into one longer
    // flash.
    flashTime = kSlotFlashTime;
}

void PowerSlotView_o::Tick()
{
    const float dt = DorodEngine::Time_o::get_deltaTime();
    if (flashTime > 0.0f)
    {
        if (iconBlinker != nullptr)
            iconBlinker->Update();
        flashTime -= dt;
        if (flashTime <= 0.0f && iconBlinker != nullptr)
            iconBlinker->SetActive(false);
    }
    if (barBlinker != nullptr)
        barBlinker->Update();
    // At 0.05 s a frame the bar moves by at most 5 points and stops on the target without passing
    // it; once they are equal, SetValue is no longer called from here.
    if (shownValue != targetValue)
        SetValue(DorodEngine::Mathf_v::MoveTowards(shownValue, targetValue, dt * kSlotFillRate));
}

void PowerSlotView_o::MoveStep()
{
    // Without a rectangle there is nothing to move, so the slide ends here and isn't tried again
    // each frame.
    if (!Object_o::op_Implicit(rect))
    {
        moveMachine.Clear();
        return;
    }
    const DorodEngine::Vector2_v next = DorodEngine::Vector2_v::MoveTowards(
        rect->get_anchoredPosition(), moveTarget, DorodEngine::Time_o::get_deltaTime() * kSlotSlideSpeed);
    rect->set_anchoredPosition(next);
    // The last step lands exactly on the target, so comparing for equality is enough to end the
    // slide.
    if (next.x == moveTarget.x && next.y == moveTarget.y)
        moveMachine.Clear();
}

float PowerSlotView_o::get_ShownValue()
{
    return shownValue;
}

float PowerSlotView_o::get_TargetValue()
{
    return targetValue;
}

bool PowerSlotView_o::get_IsFlashing()
{
    // False as well before Start has created the flasher.
    return iconBlinker != nullptr && iconBlinker->get_IsActive();
}

bool PowerSlotView_o::get_IsBlinking()
{
    return barBlinker != nullptr && barBlinker->get_IsActive();
}

PowerSlot_o* PowerSlotView_o::get_Slot()
{
    return slot;
}
} // namespace SpaceShooter
