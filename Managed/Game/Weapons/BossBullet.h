// SpaceShooter.BossBullet: a pooled shot. Its shooter writes its velocity
// (world units a second) and its owner; every frame it moves by velocity x
// deltaTime from where it is. Its trigger damages the game entity it meets
// (on the collider's object or a parent) by damage, unless that entity is
// its owner's.
#pragma once

#include "Managed/DorodEngine/Physics2DModule/Collider2D.h"
#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(BossBullet, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, DorodEngine::Vector3_v, velocity),
    FIELD(Public, int32_t, damage, 1),
    FIELD(Public | NonSerialized, DorodEngine::GameObject_o*, owner),
    FIELD(Private | NonSerialized, DorodEngine::Transform_o*, cachedTransform),
    METHOD(Private, void, Update, ()),
    METHOD(Private, void, OnTriggerEnter2D, (DorodEngine::Collider2D_o * other)));
} // namespace SpaceShooter
