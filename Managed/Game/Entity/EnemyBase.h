// SpaceShooter.EnemyBase: the plain enemy, a GameEntity that is in the game
// director's enemy list while it is in play (unless its settings are
// uncounted), so that game-wide actions reach it. Its spawn enters the list,
// then starts the entity's life; it leaves the list when disabled. Placed at
// the top of a scene, it sends itself and its children the pool's spawn
// message at start.
#pragma once

#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(EnemyBase, GameEntity_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Private, void, Start, ()),
    // The object pool's spawn message: Spawn.
    METHOD(Private, void, OnSpawned, ()),
    // Into the enemy list, then the entity's spawn.
    METHOD(Public | Virtual, void, Spawn, ()),
    METHOD(Private, void, OnDisable, ()),
    METHOD(Public, void, LeaveList, ()));
} // namespace SpaceShooter
