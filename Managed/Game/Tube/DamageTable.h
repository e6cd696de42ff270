// SpaceShooter.DamageTable: an enemy's damage multipliers by damage kind.
// Apply multiplies a hit by every pair of its kind, in array order; a kind
// without pairs keeps its damage.
#pragma once

#include "Managed/DorodEngine/MonoBehaviour.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/Tube/DamagePair.h"
#include "Platform/ScriptingRuntime/VoClassMacros.h"

#include <cstdint>

namespace SpaceShooter
{
VO_MANAGED_CLASS(DamageTable, DorodEngine::MonoBehaviour_o, kGameAssembly, "SpaceShooter", vo::kClassPublic,
    FIELD(Public, vo::Array<DamagePair_v>*, pairs),
    METHOD(Public, float, Apply, (int32_t kind, float damage)));
} // namespace SpaceShooter
