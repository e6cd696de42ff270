/*
 * Turns a ship's state into renderer and material settings. Setters apply a change at once or
 * record it in flags, timers and counters, which Update then advances through three independent
 * steps. Awake has to run before the colour cycle is used, because it looks up the shader property
 * ids that the cycle writes through.
 */
#include "Managed/Game/Units/UnitVisual.h"

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/Shader.h"
#include "Managed/DorodEngine/Time.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector4.h"
#include "Managed/Game/Units/FrameTime.h"

namespace SpaceShooter
{
namespace
{
using DorodEngine::Object_o;

// The five tilt levels, strong left to strong right.
constexpr int32_t kVisualStrongNegative = 0;
constexpr int32_t kVisualNegative = 1;
constexpr int32_t kVisualNeutral = 2;
constexpr int32_t kVisualPositive = 3;
constexpr int32_t kVisualStrongPositive = 4;

constexpr float kVisualBlinkStep = 0.04f;
constexpr float kVisualCycleStep = 0.03f;

const DorodEngine::Vector4_v kVisualCycle[6] = {
    {1.0f, 0.0f, 0.0f, 1.0f},         {1.0f, 0.92156863f, 0.015686275f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
    {0.5f, 0.5f, 0.5f, 1.0f},         {0.0f, 0.0f, 1.0f, 1.0f},                {1.0f, 1.0f, 1.0f, 1.0f},
};

// Gives null for a missing array or one too short for the level. Only the upper bound is tested,
// so level must be 0 or more.
DorodEngine::Sprite_o* VisualSpriteAt(vo::Array<DorodEngine::Sprite_o*>* sprites, int32_t level)
{
    if (sprites == nullptr || level >= static_cast<int32_t>(sprites->maxLength))
        return nullptr;
    return sprites->Data()[level];
}
} // namespace

void UnitVisual_o::Awake()
{
    const vo_Statics* st = vo_GetStatics();
    flashColourId = DorodEngine::Shader_o::PropertyToID(st->flashColourName);
    flashAmountId = DorodEngine::Shader_o::PropertyToID(st->flashAmountName);
    DorodEngine::Transform_o* child = get_transform()->Find(st->animatorChild);
    if (Object_o::op_Implicit(child))
        animator = DorodEngine::GameObject_GetComponentOf<DorodEngine::Animator_o>(child->get_gameObject());
    // Zero tilt picks the neutral sprites, and the next call brings the overlay renderer in line
    // with the stored overlayVisible.
    SetTilt(0.0f);
    SetOverlayVisible(overlayVisible);
}

void UnitVisual_o::Update()
{
    BlinkStep();
    CycleStep();
    OverlayStep();
}

void UnitVisual_o::SetTilt(float x)
{
    // Without a body renderer the overlay sprite stays as it was too.
    if (!Object_o::op_Implicit(bodyRenderer))
        return;
    int32_t level = kVisualNeutral;
    // The outer threshold is tested before the inner one on each side, since 0.7 also passes x >=
    // 0.1. A tilt of 0.3 fails 0.5, passes 0.1 and gives level 3.
    if (x >= 0.5f)
        level = kVisualStrongPositive;
    else if (x >= 0.1f)
        level = kVisualPositive;
    else if (x <= -0.5f)
        level = kVisualStrongNegative;
    else if (x <= -0.1f)
        level = kVisualNegative;
    SetSprites(VisualSpriteAt(bodySprites, level), VisualSpriteAt(overlaySprites, level));
}

void UnitVisual_o::SetSprites(DorodEngine::Sprite_o* body, DorodEngine::Sprite_o* overlay)
{
    if (Object_o::op_Implicit(bodyRenderer))
        bodyRenderer->set_sprite(body);
    if (Object_o::op_Implicit(overlayRenderer))
        overlayRenderer->set_sprite(overlay);
}

void UnitVisual_o::SetOverlayVisible(bool on)
{
    // Stored even without a renderer. overlayTimer is untouched, so a countdown already running
    // still hides the overlay when it ends.
    overlayVisible = on;
    if (Object_o::op_Implicit(overlayRenderer))
        overlayRenderer->set_enabled(on);
}

void UnitVisual_o::ShowOverlayFor(float seconds)
{
    // Replaces any time left instead of adding to it.
    overlayTimer = seconds;
    SetOverlayVisible(true);
}

void UnitVisual_o::SetAnimatorBool(bool on)
{
    if (Object_o::op_Implicit(animator))
        animator->SetBool(vo_GetStatics()->animatorFlag, on);
}

void UnitVisual_o::SetBlink(bool on)
{
    blinking = on;
    if (on)
    {
        // Zero makes the elapsed time equal to the whole game time, so once that reaches 0.04 s
        // the next BlinkStep acts without waiting, starting at alpha 0.6.
        lastBlinkTime = 0.0f;
        blinkCount = 0;
    }
    else if (Object_o::op_Implicit(bodyRenderer))
    {
        bodyRenderer->set_color(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

DorodEngine::Material_o* UnitVisual_o::BodyMaterial()
{
    if (!Object_o::op_Implicit(bodyRenderer))
        return nullptr;
    auto* material = static_cast<DorodEngine::Material_o*>(bodyRenderer->get_material());
    return Object_o::op_Implicit(material) ? material : nullptr;
}

void UnitVisual_o::SetColourCycle(bool on)
{
    cycling = on;
    if (on)
    {
        lastCycleTime = 0.0f;
        cycleCount = 0;
    }
    // The flag and counters are already set here, so a missing material does not stop CycleStep
    // from trying again on later updates.
    DorodEngine::Material_o* material = BodyMaterial();
    if (material == nullptr)
        return;
    if (on)
    {
        material->SetFloat(flashAmountId, 0.5f);
        return;
    }
    // Entry 5 is the white one.
    material->SetVector(flashColourId, kVisualCycle[5]);
    material->SetFloat(flashAmountId, 0.0f);
}

void UnitVisual_o::SetHighlight(bool)
{
}

void UnitVisual_o::BlinkStep()
{
    if (!blinking || !Object_o::op_Implicit(bodyRenderer))
        return;
    const float now = DorodEngine::Time_o::get_time();
    if (now - lastBlinkTime < kVisualBlinkStep)
        return;
    bodyRenderer->set_color(DorodEngine::Color_v{1.0f, 1.0f, 1.0f, blinkCount % 2 == 0 ? 0.6f : 0.4f});
    // Taking now, not the last time plus the step, means a long frame causes one change with no
    // catching up. With 0.016 s frames the alpha changes every third frame, after 0.048 s.
    lastBlinkTime = now;
    ++blinkCount;
}

void UnitVisual_o::CycleStep()
{
    if (!cycling)
        return;
    DorodEngine::Material_o* material = BodyMaterial();
    if (material == nullptr)
        return;
    const float now = DorodEngine::Time_o::get_time();
    if (now - lastCycleTime < kVisualCycleStep)
        return;
    // The count only grows while cycling; unsigned keeps its wrap defined.
    material->SetVector(flashColourId, kVisualCycle[static_cast<uint32_t>(cycleCount) % 6u]);
    lastCycleTime = now;
    ++cycleCount;
}

void UnitVisual_o::OverlayStep()
{
    // A timer at zero means no countdown, so an overlay switched on through SetOverlayVisible
    // alone stays visible.
    if (!(overlayTimer > 0.0f))
        return;
    overlayTimer -= FrameTime_o::get_SmoothDeltaTime();
    if (overlayTimer <= 0.0f)
        SetOverlayVisible(false);
}
} // namespace SpaceShooter
