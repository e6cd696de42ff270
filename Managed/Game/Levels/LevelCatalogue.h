// SpaceShooter.LevelCatalogue: the level prefabs the level controller
// instantiates when a scene lacks a tagged object. A least form: the list.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using GameObjectArray = vo::Array<DorodEngine::GameObject_o*>;

VO_MANAGED_CLASS(LevelCatalogue, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameObjectArray*, prefabs));
} // namespace SpaceShooter
