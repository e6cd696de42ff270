// SpaceShooter.EffectSpawner: spawns pooled effect prefabs at a world
// position, at once for a delay of 0 or less, else once game time reaches
// now + delay (checked each frame, in the order queued). A missing prefab
// is ignored. Reached through Singleton<EffectSpawner> (made on first use).
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_STRUCT(PendingEffectSpawn, kGameAssembly, "SpaceShooter", vo::kClassPublic | vo::kClassSealed,
    FIELD(Public, float, dueTime),
    FIELD(Public, DorodEngine::GameObject_o*, prefab),
    FIELD(Public, DorodEngine::Vector3_v, position));

using PendingEffectList = vo::List<PendingEffectSpawn_v>;

VO_MANAGED_CLASS(EffectSpawner, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public | NonSerialized, PendingEffectList*, queue, PendingEffectList::New()),
    METHOD(Public, void, Spawn, (DorodEngine::GameObject_o * prefab, float delay, DorodEngine::Vector3_v position)),
    METHOD(Public, DorodEngine::GameObject_o*, SpawnNow, (DorodEngine::GameObject_o * prefab,
                                                         DorodEngine::Vector3_v position)),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
