// SpaceShooter.SpawnTrigger: the companion of a spawner that asks it for a
// spawn, in its least form: the spawn-request event (kind 0 a random point,
// 1 at a target object, 2 at a given point; the source whose owner link
// the spawned object inherits; the target; the point) and RequestSpawn,
// which raises it and answers its last listener's answer (false without
// listeners).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"
#include "Platform/ScriptingRuntime/VoManagedDelegate.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_DELEGATE(SpawnRequestEvent, kGameAssembly, "SpaceShooter", vo::kClassPublic,
                    bool(int32_t, DorodEngine::GameObject_o*, DorodEngine::GameObject_o*, float, float, float));

VO_MANAGED_CLASS(SpawnTrigger, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, SpawnRequestEvent_o*, spawnRequested),
    METHOD(Public, bool, RequestSpawn,
           (int32_t kind, DorodEngine::GameObject_o* source, DorodEngine::GameObject_o* target, float x, float y,
            float z)));

inline bool SpawnTrigger_o::RequestSpawn(int32_t kind, DorodEngine::GameObject_o* source,
                                         DorodEngine::GameObject_o* target, float x, float y, float z)
{
    return spawnRequested != nullptr && spawnRequested->Invoke(kind, source, target, x, y, z);
}
} // namespace SpaceShooter
