// SpaceShooter.LevelObjective: one objective of a level: a statistic kind,
// its target value, and the statistic's current value for the running stage.
// A least form: the current value is what the stage last stored here (the
// stage record with its statistics comes with the levels). GetValue is the
// virtual value that objective groups override.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
struct LevelObjective_o;
// The virtual GetValue of any objective (its override).
int32_t LevelObjective_GetValueVirtual(LevelObjective_o* objective);

VO_MANAGED_CLASS(LevelObjective, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, int32_t, kind),
    FIELD(Public, int32_t, target),
    FIELD(Public | NonSerialized, int32_t, statistic),
    METHOD(Public, int32_t, GetStatistic, ()),
    METHOD(Public | Virtual | NewSlot, int32_t, GetValue, ()));
} // namespace SpaceShooter
