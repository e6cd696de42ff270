// SpaceShooter.BossBench: a bench for one boss placed in a scene by hand, as
// a level would hold it: at start it puts its unit (when set) in the unit
// registry's first slot, for the boss to aim at, and spawns the boss's
// entity through its virtual spawn; every logInterval seconds (0: never)
// it logs the boss's hit points, with the shots of shotPrefab out of the
// object pool and the percent its health gauge shows when those are set
// ("BossBench: <boss> has 80 of 80, 8 shots out, gauge 100 at 5").
// A missing boss logs an error once and the bench does nothing.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/Entity/GameEntity.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Hud/EntityHealthGauge.h"
#include "Managed/Game/Units/GameUnit.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
VO_MANAGED_CLASS(BossBench, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, GameEntity_o*, boss),
    FIELD(Public, GameUnit_o*, unit),
    FIELD(Public, float, logInterval),
    FIELD(Public, DorodEngine::GameObject_o*, shotPrefab),
    FIELD(Public, EntityHealthGauge_o*, gauge),
    FIELD(Public | NonSerialized, float, nextLog),
    METHOD(Private, void, Start, ()),
    METHOD(Private, void, Update, ()));
} // namespace SpaceShooter
