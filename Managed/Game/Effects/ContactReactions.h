// What reacts when its object's CollisionRelay receives an amount (each adds
// its handler to the relay on wake):
//
// SpaceShooter.HitSound: plays soundPath (an empty path plays nothing).
// SpaceShooter.HitBlink: restarts a blink (BlinkTimer, half-period 0.1 s)
//   of the child named childName ("Sprite"), advanced every frame; without
//   such a child there is nothing to blink.
// SpaceShooter.Destructible: hit points from 10 (again on each enable)
//   counted down by each amount, floored at 0; the first update at 0
//   switches the object off and marks -1, after which hits change nothing.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Effects/BlinkTimer.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

#define DOROD_CONTACT_HANDLER \
    METHOD(Public, void, OnHit, (DorodEngine::GameObject_o * self, DorodEngine::GameObject_o* other, int32_t amount))

namespace SpaceShooter
{
VO_MANAGED_CLASS(HitSound, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, soundPath),
    METHOD(Private, void, Awake, ()),
    DOROD_CONTACT_HANDLER);

VO_MANAGED_CLASS(HitBlink, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozString*, childName, VO_LITERAL("Sprite")),
    FIELD(Public | NonSerialized, BlinkTimer_o*, blinker),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Update, ()),
    DOROD_CONTACT_HANDLER);

VO_MANAGED_CLASS(Destructible, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, hitPoints, 10),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, ResetHitPoints, ()),
    DOROD_CONTACT_HANDLER);
} // namespace SpaceShooter
