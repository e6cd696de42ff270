// SpaceShooter.ShotEmitter: a boss's emitter. Fire(owner) spawns one shot
// (shotPrefab through the object pool) at the emitter's position, turned to
// its world z angle, flying at shotSpeed along that angle for owner.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(ShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, shotSpeed, 3.0f),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * owner)));
} // namespace SpaceShooter
