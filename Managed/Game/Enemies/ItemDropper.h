// SpaceShooter.ItemDropper: leaves an item behind, in its least form: Drop
// spawns itemPrefab through the object pool at a world position when a draw
// of Random.value falls below chance (1: always). Nothing without a prefab.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ItemDropper, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, itemPrefab),
    FIELD(Public, float, chance, 1.0f),
    METHOD(Public, DorodEngine::GameObject_o*, Drop, (DorodEngine::Vector3_v position)));
} // namespace SpaceShooter
