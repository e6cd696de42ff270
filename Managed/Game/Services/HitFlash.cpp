/*
 * Blinks an overlay on one ColorMixer layer by switching between an idle and a flashing state.
 * Flash only writes an end time; the next idle update sees it above zero and enters flashing,
 * whose updates step the colours until game time reaches the end. Going back to idle zeroes the
 * end time, so flashUntil doubles as the flag for a flash in progress.
 */
#include "Managed/Game/Services/HitFlash.h"

#include "Managed/DorodEngine/Time.h"

namespace SpaceShooter
{
using DorodEngine::Color_v;
using DorodEngine::Time_o;

namespace
{
StateAction_o* HitFlashAction(HitFlash_o* flash, const char* method)
{
    return static_cast<StateAction_o*>(
        vo::DelegateCreate(StateAction_o::vo_Class(), flash, vo::ClassGetMethod(HitFlash_o::vo_Class(), method, 0)));
}

constexpr float kFlashLength = 0.2f;
constexpr float kFlashStepInterval = 0.05f;
constexpr float kFlashAmount = 0.7f;
} // namespace

void HitFlash_o::Constructor(DorodEngine::GameObject_o* target)
{
    controller = ColorMixer_o::GetOrAdd(target);
    layer = vo::NullCheck(controller)->AddLayer();
    enterIdle = HitFlashAction(this, "EnterIdle");
    updateIdle = HitFlashAction(this, "UpdateIdle");
    enterFlashing = HitFlashAction(this, "EnterFlashing");
    updateFlashing = HitFlashAction(this, "UpdateFlashing");
    // Entering idle resets the layer through Stop, so the layer and the actions have to be set
    // before this.
    states.SetState(enterIdle, updateIdle);
}

void HitFlash_o::Finalize()
{
    if (controller != nullptr && layer != nullptr)
        controller->RemoveLayer(layer);
}

void HitFlash_o::AddRenderers(DorodEngine::GameObject_o* target)
{
    controller->AddObject(target);
}

void HitFlash_o::AddRenderersOf(vo::Array<DorodEngine::GameObject_o*>* targets)
{
    if (targets == nullptr)
        return;
    for (uintptr_t i = 0; i < targets->maxLength; ++i)
        controller->AddObject(targets->At(i));
}

void HitFlash_o::Update()
{
    states.Update();
}

void HitFlash_o::Flash()
{
    // A call during a flash only moves the end: calls at 1.0 s and 1.1 s end it at 1.3 s, with the
    // colour cycle undisturbed.
    flashUntil = Time_o::get_time() + kFlashLength;
}

// Leaves the state alone. If flashing, the next update may still take a step, but it then finds
// game time past 0 and enters idle, which resets the layer again.
void HitFlash_o::Stop()
{
    flashUntil = 0.0f;
    layer->Reset();
}

void HitFlash_o::ClearTint()
{
    layer->Reset();
}

// Shares the layer with the flash, so a tint set here lasts until the next step or reset.
void HitFlash_o::SetTint(Color_v color, float amount)
{
    layer->SetOverlay(color, amount);
}

void HitFlash_o::EnterIdle()
{
    Stop();
}

void HitFlash_o::UpdateIdle()
{
    if (flashUntil > 0.0f)
        states.SetState(enterFlashing, updateFlashing);
}

void HitFlash_o::EnterFlashing()
{
    // Far enough in the past that the first flashing update steps at once.
    lastStep = -999.0f;
}

void HitFlash_o::UpdateFlashing()
{
    const float now = Time_o::get_unscaledTime();
    if (now - lastStep >= kFlashStepInterval)
    {
        // Set to now, not advanced by the interval: a 0.1 s frame takes one step and the missed
        // one is dropped.
        lastStep = now;
        Step();
    }
    if (Time_o::get_time() >= flashUntil)
        states.SetState(enterIdle, updateIdle);
}

void HitFlash_o::Step()
{
    // Counted before the switch, so a new object starts at case 1; remainders 2 and 5 are the
    // cleared steps.
    ++stepCount;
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

ColorLayer_o* HitFlash_o::get_Layer()
{
    return layer;
}

int32_t HitFlash_o::get_StepCount()
{
    return stepCount;
}

// True from the Flash call itself, and until an update returns to idle, even if the end time has
// already passed.
bool HitFlash_o::get_IsFlashing()
{
    return flashUntil > 0.0f;
}
} // namespace SpaceShooter
