// SpaceShooter.UnitVisual: how a ship is drawn. Its body and overlay sprites
// come in five tilt levels (strong left, left, level, right, strong right);
// SetTilt picks one by the thresholds 0.5, 0.1, -0.5 and -0.1, tested in that
// order. The overlay is shown or hidden, or shown for a time that runs down
// on the smoothed frame time (FrameTime). Two effects run in the update on
// the body renderer: the blink (its colour's alpha 0.6 and 0.4 in turn every
// 0.04 s; off restores white at once) and the colour cycle (red, yellow,
// magenta, grey, blue, white every 0.03 s into the material's flash colour,
// flash amount 0.5 while on; off sets white and 0). SetAnimatorBool sets the
// flag of the animator on the child "Rig"; SetHighlight takes a flag and does
// nothing with it. Destroyed renderers are skipped.
#pragma once

#include "Managed/DorodEngine/AnimationModule/Animator.h"
#include "Managed/DorodEngine/Material.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Sprite.h"
#include "Managed/DorodEngine/SpriteRenderer.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(UnitVisual, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<DorodEngine::Sprite_o*>*, bodySprites),
    FIELD(Public, vo::Array<DorodEngine::Sprite_o*>*, overlaySprites),
    FIELD(Public, DorodEngine::SpriteRenderer_o*, bodyRenderer),
    FIELD(Public, DorodEngine::SpriteRenderer_o*, overlayRenderer),
    FIELD(Public | NonSerialized, DorodEngine::Animator_o*, animator),
    FIELD(Public | NonSerialized, int32_t, flashColourId),
    FIELD(Public | NonSerialized, int32_t, flashAmountId),
    FIELD(Public, bool, overlayVisible),
    FIELD(Public | NonSerialized, bool, blinking),
    FIELD(Public | NonSerialized, float, lastBlinkTime),
    FIELD(Public | NonSerialized, int32_t, blinkCount),
    FIELD(Public | NonSerialized, bool, cycling),
    FIELD(Public | NonSerialized, float, lastCycleTime),
    FIELD(Public | NonSerialized, int32_t, cycleCount),
    FIELD(Public | NonSerialized, float, overlayTimer),
    STATIC_FIELD(Public, vo::Vo2ZozString*, flashColourName, VO_LITERAL("_FlashColor")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, flashAmountName, VO_LITERAL("_FlashAmount")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, animatorChild, VO_LITERAL("Rig")),
    STATIC_FIELD(Public, vo::Vo2ZozString*, animatorFlag, VO_LITERAL("Active")),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, SetTilt, (float x)),
    METHOD(Public, void, SetSprites, (DorodEngine::Sprite_o * body, DorodEngine::Sprite_o* overlay)),
    METHOD(Public, void, SetOverlayVisible, (bool on)),
    METHOD(Public, void, ShowOverlayFor, (float seconds)),
    METHOD(Public, void, SetAnimatorBool, (bool on)),
    METHOD(Public, void, SetBlink, (bool on)),
    METHOD(Public, void, SetColourCycle, (bool on)),
    METHOD(Public, void, SetHighlight, (bool on)),
    CPP(DorodEngine::Material_o* BodyMaterial(); void BlinkStep(); void CycleStep(); void OverlayStep();));
} // namespace SpaceShooter
