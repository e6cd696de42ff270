// SpaceShooter.PrefabList: a list of prefabs carried by a member prefab: a
// formation's member k uses element k modulo the list's length.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PrefabList, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<DorodEngine::GameObject_o*>*, prefabs));
} // namespace SpaceShooter
