// SpaceShooter.LevelCatalogue: the catalogue prefab's component: the default
// stage-entrance prefab (made when a scene has no tagged entrance) and the
// ordered level names, each the resource "Levels/<name>" holding a Level
// prefab. prefabs is the older least form's list, kept for its readers.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using GameObjectArray = vo::Array<DorodEngine::GameObject_o*>;
using LevelNameArray = vo::Array<vo::Vo2ZozString*>;

VO_MANAGED_CLASS(LevelCatalogue, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameObjectArray*, prefabs),
    FIELD(Public, DorodEngine::GameObject_o*, defaultEntrance),
    FIELD(Public, LevelNameArray*, levelNames),
    METHOD(Public | SpecialName, int32_t, get_LevelCount, ()));
} // namespace SpaceShooter
