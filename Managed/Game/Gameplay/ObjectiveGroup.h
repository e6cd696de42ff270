// SpaceShooter.ObjectiveGroup: a level objective owning child objectives.
// Its value is the larger of its own statistic and the sum of the
// children's targets. Check compares its target with that value: true when
// the target is below it, false when equal, and when the target is above it
// whether the value reaches the own statistic (always so, the value never
// being below it): so true for every value other than the target.
#pragma once

#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Gameplay/LevelObjective.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

namespace SpaceShooter
{
using LevelObjectiveList = vo::List<LevelObjective_o*>;

VO_MANAGED_CLASS(ObjectiveGroup, LevelObjective_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, LevelObjectiveList*, children),
    METHOD(Public | Virtual, int32_t, GetValue, ()),
    METHOD(Public, bool, Check, ()));
} // namespace SpaceShooter
