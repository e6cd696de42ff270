// SpaceShooter.ChildShooter: a shooter kept among a mover's children. A
// least form until the rate shooters: Fire(source) spawns its shot prefab
// through the object pool at the source's place when at least 1 / fireRate
// seconds of game time have passed since its last shot (a rate of 0 or less
// sets no limit) and it has a prefab; returns whether it fired.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(ChildShooter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, fireRate),
    FIELD(Public | NonSerialized, float, lastShot, -1000000.0f),
    FIELD(Public | NonSerialized, int32_t, asked),
    FIELD(Public | NonSerialized, int32_t, fired),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * source)));
} // namespace SpaceShooter
