// SpaceShooter.CameraShake: the one shake strength of the game, owned by the
// director. A shake request only raises it; each frame it decays by 0.2 per
// second of scaled time down to 0, and every change is pushed to the
// registered targets. The targets (the behaviour on the object that moves)
// come with the gameplay components: here their strength only.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShakeTarget, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, float, strength),
    METHOD(Public | SpecialName, float, get_Strength, ()),
    METHOD(Public | SpecialName, void, set_Strength, (float value)));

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
