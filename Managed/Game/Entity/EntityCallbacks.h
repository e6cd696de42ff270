// The game entity's delegate types: EntityCallback (the owner link found on
// the hitter or the killer, null for one that carries none), FinishCallback
// (the object of an entity a behaviour finishes), EntityEvent (the entity
// that finished or left play), SpawnCallback (no arguments),
// UnitKillCallback and UnitHitCallback (the player unit behind a kill, a
// non-lethal hit) and
// DeathCheck (whether a hit may take the last hit point; a multicast check
// answers with its last member).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Entity/IEntityLink.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

namespace SpaceShooter
{
struct GameEntity_o;
VO_MANAGED_DELEGATE(EntityCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(IEntityLink_o*));
VO_MANAGED_DELEGATE(FinishCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(DorodEngine::GameObject_o*));
VO_MANAGED_DELEGATE(EntityEvent, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(GameEntity_o*));
VO_MANAGED_DELEGATE(SpawnCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void());
VO_MANAGED_DELEGATE(UnitKillCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(GameUnit_o*));
VO_MANAGED_DELEGATE(UnitHitCallback, kGameAssembly, "SpaceShooter", vo::kClassPublic, void(GameUnit_o*));
VO_MANAGED_DELEGATE(DeathCheck, kGameAssembly, "SpaceShooter", vo::kClassPublic, bool());
} // namespace SpaceShooter
