// SpaceShooter.RatedShotEmitter: an emitter that fires when a script asks,
// at most fireRate shots a second. A least form until the tube's shots:
// Fire(shooter) fails without a shot prefab or while game time is below
// lastFireTime + get_Interval (1 / fireRate; -1, no limit, for a rate of 0
// or less); otherwise it notes the time and spawns the prefab through the
// object pool at the emitter's position and rotation; a DepthProjectile
// shot is launched along the emitter's heading (its x axis) at shotSpeed.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(RatedShotEmitter, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, float, fireRate, 1.0f),
    FIELD(Public, float, shotSpeed, 100.0f),
    FIELD(Public | NonSerialized, float, lastFireTime),
    METHOD(Public | SpecialName, float, get_Interval, ()),
    METHOD(Public, bool, Fire, (DorodEngine::GameObject_o * shooter)));
} // namespace SpaceShooter
