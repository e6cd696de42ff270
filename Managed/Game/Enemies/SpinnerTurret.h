// SpaceShooter.SpinnerTurret: a turret circling the centre on its polar
// record with a swinging angular speed (360 degrees a second squared in
// spinDirection, within +-60 degrees a second), firing symmetric fans from
// six weapons (0-2 on one side, 3-5 mirrored).
//
// - Start: the volley timer, 10 ticks a run without end, from 0.1 s every
//   0.1 s; ticks 0 to 2 of each run fire the wide fan.
// - Reverse (bound to the entity's hit event): turns the swing round, at
//   most once a second. FireNarrow: the narrow fan, for outside callers.
// - Progress: (now - start) / duration clamped to [0, 1], or 1 for a
//   duration of 0 or less; at 1 the base's done flag is raised.
// - A fan fires weapons 0, 3, 1, 4, 2, 5 in turn through their rate limit;
//   an array of fewer than six stops the fan at the first missing index
//   with an index failure, after the shots before it.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/Game/Entity/BasicBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Weapons/WeaponComponent.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
using WeaponComponentArray = vo::Array<WeaponComponent_o*>;

VO_MANAGED_CLASS(SpinnerTurret, BasicBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, float, duration),
    FIELD(Public, WeaponComponentArray*, weapons),
    FIELD(Public | NonSerialized, float, startTime),
    FIELD(Public | NonSerialized, GameEntity_o*, entity),
    FIELD(Public | NonSerialized, GameTimer_o*, volleyTimer, vo::New<GameTimer_o>()),
    FIELD(Public | NonSerialized, float, spinDirection, 1.0f),
    FIELD(Public | NonSerialized, float, spinSpeed),
    FIELD(Public | NonSerialized, float, lastReverse, -999.0f),
    METHOD(Private, void, Awake, ()),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()),
    METHOD(Public, float, Progress, ()),
    METHOD(Public, void, Reverse, ()),
    METHOD(Public, void, OnHit, (IEntityLink_o * shooter)),
    METHOD(Public, void, OnVolleyTick, (int32_t tick)),
    METHOD(Public, void, FireNarrow, ()),
    METHOD(Public, void, FireWide, ()),
    METHOD(Private, void, FireFan, (bool wide)));
} // namespace SpaceShooter
