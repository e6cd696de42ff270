// SpaceShooter.EntityData: a game entity's settings record, saved with the
// entity's own settings. A new record has 1 hit point, contact damage 1 and
// a score value of 10: the hit points of a new life, the amount its relay
// deals to what it touches, the spawn and hit sounds, the action run at its
// death (on the effect anchor, else the entity's object), the stage timer's
// weight, the score paid out in shares on hits and in full on death, the
// kill and group bonuses, the death and group-clear effects with their
// delay, whether it drives the stage timer (tracked) and whether it is left
// out of the scene's live count and the enemy list (uncounted).
//
// SpaceShooter.EntityAction: an asset whose Run(object) the game's
// subclasses fill in; the base does nothing.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/ScriptableObject.h"
#include "Managed/Game/Entity/EffectScheduler.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(EntityAction, DorodEngine::ScriptableObject_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    METHOD(Public | Virtual, void, Run, (DorodEngine::GameObject_o * target)));

VO_MANAGED_CLASS(EntityData, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSerializable,
    FIELD(Public, int32_t, hitPoints, 1),
    FIELD(Public, int32_t, contactDamage, 1),
    FIELD(Public, vo::Vo2ZozString*, spawnSound),
    FIELD(Public, vo::Vo2ZozString*, hitSound),
    FIELD(Public, EntityAction_o*, deathAction),
    FIELD(Public, int32_t, stageWeight),
    FIELD(Public, int32_t, scoreValue, 10),
    FIELD(Public, int32_t, killBonus),
    FIELD(Public, int32_t, groupBonus),
    FIELD(Public, float, effectDelay),
    FIELD(Public, BurstSpawner_o*, deathEffect),
    FIELD(Public, BurstSpawner_o*, groupClearEffect),
    FIELD(Public, bool, tracked),
    FIELD(Public, bool, uncounted));
} // namespace SpaceShooter
