// SpaceShooter.EnemyList: the live game entities (each adds and removes
// itself). A least form: the list; the entities come with the gameplay
// components.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using EntityList = vo::List<DorodEngine::MonoBehaviour_o*>;

VO_MANAGED_CLASS(EnemyList, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, EntityList*, entities, EntityList::New()),
    CTOR(Public, ()),
    METHOD(Public | SpecialName, int32_t, get_Count, ()));
} // namespace SpaceShooter
