// SpaceShooter.PoolDespawnTimer: returns its object to the object pool at a
// scheduled time. A least form: Schedule(effect, delay) sets the time to now
// + delay; at that time the effect (when flagged: its effect prefab spawned
// at the object's place, if it has one) runs and the object is despawned.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(PoolDespawnTimer, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, effectPrefab),
    FIELD(Public | NonSerialized, bool, scheduled),
    FIELD(Public | NonSerialized, bool, withEffect),
    FIELD(Public | NonSerialized, float, triggerTime),
    METHOD(Public, void, Schedule, (bool effect, float delay)),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
