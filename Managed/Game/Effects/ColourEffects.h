// Colour changes over time on a UI graphic (the first in the object or its
// children; without one the timing still runs and nothing is coloured).
//
// SpaceShooter.ColourRotation: four colours, 0.08 s each, a cycle of 0.32 s
//   from its last Restart (on enable), in game or unscaled time.
// SpaceShooter.GlowFlash: Play glows for `duration` through RampColour of
//   25 x the time since the start (dark grey through red and yellow to
//   white every 0.12 s), then restores the graphic's colour at wake.
// SpaceShooter.HitFlashOnContact: a hit flash (HitFlash, 0.2 s) of its own
//   object each time the object's CollisionRelay delivers a contact while
//   the component is active and enabled.
// SpaceShooter.MaterialFlashDriver: blinks the own renderer's material
//   (MaterialFlasher) from each enable, with its interval and jitter;
//   nothing without a renderer.
#pragma once

#include "Managed/DorodEngine/Color.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Core/StateMachine.h"
#include "Managed/Game/Effects/MaterialFlasher.h"
#include "Managed/Game/Entity/CollisionRelay.h"
#include "Managed/Game/Services/HitFlash.h"
#include "Managed/UI/Core/Graphic.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ColourRotation, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, bool, useUnscaledTime),
    FIELD(Public | NonSerialized, DorodEngine::UI::Graphic_o*, graphic),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, vo::Array<DorodEngine::Color_v>*, colours),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Restart, ()),
    METHOD(Public, DorodEngine::Color_v, ColorAt, (float t, float step)),
    METHOD(Public, float, Now, ()));

VO_MANAGED_CLASS(GlowFlash, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, duration, 0.5f),
    FIELD(Public | NonSerialized, DorodEngine::UI::Graphic_o*, graphic),
    FIELD(Public | NonSerialized, DorodEngine::Color_v, restColour),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Private | NonSerialized, StateMachine_v, flashState),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, Play, ()),
    METHOD(Public, void, BeginGlow, ()),
    METHOD(Public, void, UpdateGlow, ()),
    METHOD(Public, void, RestoreColour, ()),
    METHOD(Public, void, Rest, ()),
    STATIC_METHOD(Public, DorodEngine::Color_v, RampColour, (float x)));

VO_MANAGED_CLASS(HitFlashOnContact, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, CollisionRelay_o*, relay),
    FIELD(Public | NonSerialized, HitFlash_o*, flash),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnContact, (DorodEngine::GameObject_o * self, DorodEngine::GameObject_o* other, int32_t amount)));

VO_MANAGED_CLASS(MaterialFlashDriver, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, interval, 0.03f),
    FIELD(Public, float, jitter),
    FIELD(Public | NonSerialized, MaterialFlasher_o*, flasher),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Public, void, Begin, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
