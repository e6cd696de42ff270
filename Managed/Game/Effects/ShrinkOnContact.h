// SpaceShooter.ShrinkOnContact: an obstacle that shrinks when its contacts
// deal damage and grows back: 0.03 of scale lost per damage point (through
// its object's contact-damage relay), 0.2 regained a second, always between
// 0.3 and 1; each spawn starts at 1. The scale goes to `target`. Main
// thread.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShrinkOnContact, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Private | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, float, scale),
    FIELD(Public, float, shrinkPerDamage, 0.03f),
    FIELD(Public, float, growPerSecond, 0.2f),
    FIELD(Public, DorodEngine::Transform_o*, target),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, OnEnable, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, void, OnContactDamage, (DorodEngine::GameObject_o * own, DorodEngine::GameObject_o* other, int32_t damage)),
    METHOD(Public, void, ApplyScale, (float x)));
} // namespace SpaceShooter
