// SpaceShooter.EnemyList: the enemies in play, which the game director keeps
// for game-wide actions (a bomb that hurts every enemy, clearing the field).
// No duplicates; members that died or were destroyed stay until removed and
// are skipped by every operation on the members (a destroyed one, or one
// without hit points). KillAll and DamageAll walk from the last member to
// the first, since a kill can take members off the list: an index no longer
// below the count is skipped. DamageAll deals each member its own hit points
// with its own object as the hitter (no unit is paid); KillAll kills each,
// then empties the list.
#pragma once

#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using EntityList = vo::List<GameEntity_o*>;

VO_MANAGED_CLASS(EnemyList, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, EntityList*, enemies, EntityList::New()),
    CTOR(Public, ()),
    METHOD(Public, void, Add, (GameEntity_o * entity)),
    METHOD(Public, void, Remove, (GameEntity_o * entity)),
    METHOD(Public, void, Clear, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public, int32_t, CountAlive, ()),
    METHOD(Public, void, KillAll, ()),
    METHOD(Public, void, DamageAll, ()));
} // namespace SpaceShooter
