// SpaceShooter.KillLogger: an add-on beside a GameEntity that writes each
// kill of the entity by a player's ship to the game log, once the kill has
// paid: the entity's name, the ship's, the score the kill was worth (the
// record's score value and kill bonus) and the stage's score after it:
//
//     KillLogger: Raider(Clone) shot down by Ship 1: 100 points, stage score 400
//
// It hooks the entity's kill-by-unit event when it wakes; without an entity
// beside it, it logs nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(KillLogger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    METHOD(Private, void, Awake, ()),
    METHOD(Public, void, OnKilledByUnit, (GameUnit_o * unit)));
} // namespace SpaceShooter
