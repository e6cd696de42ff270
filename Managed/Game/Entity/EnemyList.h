// SpaceShooter.EnemyList: the live game entities (each adds and removes
// itself). A least form: the list and the damage-all operation (last to
// first, each live entity with positive hit points damaged by its hit points
// with its own object as the source).
#pragma once

#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using EntityList = vo::List<GameEntity_o*>;

VO_MANAGED_CLASS(EnemyList, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, EntityList*, entities, EntityList::New()),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()),
    METHOD(Public, void, DamageAll, ()));
} // namespace SpaceShooter
