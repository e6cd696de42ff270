/*
 * Flashes an object by cycling colours through one layer of its ColorMixer. A two-state machine
 * drives it: Flash only sets an end time, the idle update sees that and switches to flashing, and
 * the flashing update steps the colours until the time is reached. Update must therefore be called
 * regularly for a flash to appear or end.
 */
#include "Managed/Game/Services/FlashTint.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
using DorodEngine::Color_v;
using DorodEngine::Time_o;

namespace
{
StateAction_o* FlashTintAction(FlashTint_o* flash, const char* method)
{
    return static_cast<StateAction_o*>(
        vo::DelegateCreate(StateAction_o::vo_Class(), flash, vo::ClassGetMethod(FlashTint_o::vo_Class(), method, 0)));
}

constexpr float kFlashLength = 0.2f;
constexpr float kFlashStepInterval = 0.05f;
constexpr float kFlashAmount = 0.7f;
} // namespace

void FlashTint_o::Constructor(DorodEngine::GameObject_o* target)
{
    controller = ColorMixer_o::GetOrAdd(target);
    layer = vo::NullCheck(controller)->AddLayer();
    enterIdle = FlashTintAction(this, "EnterIdle");
    updateIdle = FlashTintAction(this, "UpdateIdle");
    enterFlashing = FlashTintAction(this, "EnterFlashing");
    updateFlashing = FlashTintAction(this, "UpdateFlashing");
    states.SetState(enterIdle, updateIdle);
}

void FlashTint_o::Finalize()
{
    // The constructor may not have got as far as setting both fields, hence the null checks.
    if (controller != nullptr && layer != nullptr)
        controller->RemoveLayer(layer);
}

void FlashTint_o::AddRenderers(DorodEngine::GameObject_o* target)
{
    controller->AddRenderers(target);
}

void FlashTint_o::AddRenderersOf(vo::Array<DorodEngine::GameObject_o*>* targets)
{
    if (targets == nullptr)
        return;
    for (uintptr_t i = 0; i < targets->maxLength; ++i)
        controller->AddRenderers(targets->At(i));
}

void FlashTint_o::Update()
{
    states.Update();
}

void FlashTint_o::Flash()
{
    // Calling this during a flash moves its end to 0.2 seconds from now; the colour cycle is not
    // restarted.
    flashUntil = Time_o::get_time() + kFlashLength;
}

void FlashTint_o::Stop()
{
    // Zero means no flash is wanted. Entering idle comes through here too; otherwise UpdateIdle
    // would see the old end time and start flashing again.
    flashUntil = 0.0f;
    layer->Reset();
}

void FlashTint_o::ClearTint()
{
    layer->Reset();
}

void FlashTint_o::SetTint(Color_v color, float amount)
{
    layer->SetOverlay(color, amount);
}

void FlashTint_o::EnterIdle()
{
    Stop();
}

void FlashTint_o::UpdateIdle()
{
    if (flashUntil > 0.0f)
        states.SetState(enterFlashing, updateFlashing);
}

void FlashTint_o::EnterFlashing()
{
    // A time far in the past, so the first flashing update takes a colour step at once.
    lastStep = -999.0f;
}

void FlashTint_o::UpdateFlashing()
{
    // Steps are paced in unscaled time, while the flash's end is measured in scaled time.
    const float now = Time_o::get_unscaledTime();
    if (now - lastStep >= kFlashStepInterval)
    {
        lastStep = now;
        Step();
    }
    if (Time_o::get_time() >= flashUntil)
        states.SetState(enterIdle, updateIdle);
}

void FlashTint_o::Step()
{
    ++stepCount;
    // The cycle is two colours, a gap, two colours, a gap: remainders 2 and 5 clear the layer. The
    // count carries on from one flash to the next, so a flash need not begin with the same colour.
    switch (stepCount % 6)
    {
    case 0:
        layer->SetOverlay(Color_v{255.0f / 255.0f, 60.0f / 255.0f, 100.0f / 255.0f, 1.0f}, kFlashAmount);
        break;
    case 1:
        layer->SetOverlay(Color_v{220.0f / 255.0f, 200.0f / 255.0f, 100.0f / 255.0f, 1.0f}, kFlashAmount);
        break;
    case 3:
        layer->SetOverlay(Color_v{200.0f / 255.0f, 100.0f / 255.0f, 255.0f / 255.0f, 1.0f}, kFlashAmount);
        break;
    case 4:
        layer->SetOverlay(Color_v{1.0f, 1.0f, 1.0f, 1.0f}, kFlashAmount);
        break;
    default:
        layer->Reset();
        break;
    }
}

ColorLayer_o* FlashTint_o::get_Layer()
{
    return layer;
}

int32_t FlashTint_o::get_StepCount()
{
    return stepCount;
}

bool FlashTint_o::get_IsFlashing()
{
    return flashUntil > 0.0f;
}
} // namespace SpaceShooter
