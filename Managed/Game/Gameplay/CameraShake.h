// SpaceShooter.CameraShake: the one shake strength of the game, owned by the
// director. A shake request only raises it; each frame it decays by 0.2 per
// second of scaled time down to 0, and every change is pushed to the
// registered targets (ShakeTarget, the behaviour on the object that moves),
// by index up to the count read before the loop.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/ShakeTarget.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using ShakeTargetList = vo::List<ShakeTarget_o*>;

VO_MANAGED_CLASS(CameraShake, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private, ShakeTargetList*, targets, ShakeTargetList::New()),
    FIELD(Private, float, strength),
    METHOD(Public | SpecialName, float, get_Strength, ()),
    // Once a frame, from the director's update.
    METHOD(Public, void, Tick, ()),
    METHOD(Public, void, TickWith, (float deltaTime)),
    METHOD(Public, void, Shake, (float value)),
    METHOD(Public, void, Stop, ()),
    METHOD(Public, void, Register, (ShakeTarget_o* target)),
    METHOD(Public, void, Broadcast, (float value)));
} // namespace SpaceShooter
