// SpaceShooter.BossWeapon: the orbiting boss's shooting, four patterns on a
// GameTimer, each firing the boss's emitters with the boss's object as
// owner. To fire an emitter is to set its z angle (world or local) and call
// its Fire.
//
// - FireAimed: 4 ticks, 1 run, 0.15 s apart; tick 0 picks the registry's
//   first unit; each tick aims at it while it lives, else at the point 2.7
//   from the centre opposite the boss.
// - FireSpread(n, from, to): 10 ticks a run, runs for ever, 0.2 s apart;
//   ticks 0 and 1 fire n shots from `from` to `to` evenly. A count of 1
//   fires one shot at `from` (the even spacing would divide by zero).
// - FireRing(n, from, to): the same shots, 7 ticks a run, 0.3 s apart.
// - FireSweep(from, to): 6 ticks, 6 runs, 0.2 s apart; ticks 0 to 2 fire
//   every side emitter at the local angle `from`, left before right at each
//   index; after tick 2 the two angles change places.
#pragma once

#include "Managed/DorodEngine/GameObject.h"
#include "Managed/DorodEngine/Vector3.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/GameUnit.h"
#include "Managed/Game/Services/GameTimer.h"
#include "Managed/Game/Weapons/ShotEmitter.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct BossController_o;

VO_MANAGED_CLASS(BossWeapon, vo::Object_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Vo2ZozObject*, owner),
    FIELD(Public, GameTimer_o*, timer),
    FIELD(Private, GameUnit_o*, aimTarget),
    FIELD(Private, int32_t, count),
    FIELD(Private, float, from),
    FIELD(Private, float, to),
    CTOR(Public, (vo::Vo2ZozObject * controller)),
    METHOD(Public, void, FireAimed, ()),
    METHOD(Public, void, FireSpread, (int32_t n, float first, float last)),
    METHOD(Public, void, FireRing, (int32_t n, float first, float last)),
    METHOD(Public, void, FireSweep, (float first, float last)),
    METHOD(Public, void, Stop, ()),
    METHOD(Public | SpecialName, bool, get_IsBusy, ()),
    METHOD(Public, void, Update, ()),
    STATIC_METHOD(Public, void, FireAt,
                  (DorodEngine::GameObject_o * ownerObject, ShotEmitter_o* emitter, DorodEngine::Vector3_v point)),
    STATIC_METHOD(Public, void, FireWithAngle,
                  (DorodEngine::GameObject_o * ownerObject, ShotEmitter_o* emitter, float angle)),
    STATIC_METHOD(Public, void, FireWithLocalAngle,
                  (DorodEngine::GameObject_o * ownerObject, ShotEmitter_o* emitter, float angle)),
    METHOD(Private, void, OnAimedTick, (int32_t tick)),
    METHOD(Private, void, OnSpreadTick, (int32_t tick)),
    METHOD(Private, void, OnSweepTick, (int32_t tick)));
} // namespace SpaceShooter
