// SpaceShooter.DroneSpawnRequest: what EscortDrone::Spawn hands the object
// pool's callback: the spawn point, owner, ready action, target and angle
// offset. Apply(object) parents the new drone to the spawn point's parent,
// puts it at the spawn point with its Euler angles plus (0, 0, offset), and
// gives its EscortDrone the owner, ready action and target.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Transform.h"
#include "Managed/Game/Enemies/DroneCallback.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(DroneSpawnRequest, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::Transform_o*, spawnPoint),
    FIELD(Public, GameEntity_o*, owner),
    FIELD(Public, DroneCallback_o*, onReady),
    FIELD(Public, GameUnit_o*, target),
    FIELD(Public, float, angleOffset),
    METHOD(Public, void, Apply, (DorodEngine::GameObject_o * spawned)));
} // namespace SpaceShooter
